// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPainter>

#include "platform/prompt/MessageBox.h"
#include "printing/PrintDCEX.h"
#include "forms/FormLayout.h"
#include "reports/statements/KakusyuSetteiData.h"
#include "session/AppData.h"
#include "support/TestSupport.h"
#include "taxreturn/SZeiBuilder.h"
#include "taxreturn/SZeiPrint.h"

namespace {

using K = CKakusyuSetteiData;

// Fonts and widgets need the application object.
QApplication *PrintTestApp()
{
    static int argc = 1;
    static char name[] = "taxreturn_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
    return app ? app : qobject_cast<QApplication *>(QApplication::instance());
}

// A return with n increase rows and m decrease rows, attached to no list.
struct Return {
    Return(int increase, int decrease)
    {
        r.shinkokuKubun = 0;
        for (int i = 0; i < increase; ++i) {
            CSZeiZoukaRow *row = r.zoukaRows.AddRow(0);
            row->assetKind = 1;
            row->name = QStringLiteral("資産%1").arg(i);
            row->cost = 1000 * (i + 1);
            row->hyoukagaku = 500;
            row->kazeiHyoujun = 400.5;
            row->quantity = 2;
            row->reason = 1;
        }
        for (int i = 0; i < decrease; ++i)
            r.gensyouRows.AddRow(0)->cost = 10;
        r.SetItemText(szei::companyName, QStringLiteral("株式会社テスト"));
        r.SetItemText(szei::amount(0, 0), QStringLiteral("       123456"));
    }
    CSZeiShinkokusyoData r;
};

// A page drawn at one pixel per 0.1 mm.
QImage drawnPage(szei::CSZeiReturnPrinter &job, int n)
{
    QImage page(2970, 2100, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    job.DrawPage(p, n);
    return page;
}

// The inner part of a field's rectangle in a layout.
QRect fieldRect(const QString &file, int field)
{
    FormLayoutData form;
    if (!ReadFormFile(TestDataDir() + QLatin1Char('/') + file, &form))
        return {};
    for (const FormItem &item : form.items) {
        if (item.type() == kFormField && item.text.trimmed().toInt() == field) {
            const QRect r = QRect(QPoint(item.left, item.top), QPoint(item.right, item.bottom)).normalized();
            return r.adjusted(2, 2, -2, -2);
        }
    }
    return {};
}

// Dark pixels inside r.
int ink(const QImage &page, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    return n;
}

bool inked(const QImage &page, const QRect &r)
{
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (qGray(page.pixel(x, y)) < 128)
                return true;
        }
    }
    return false;
}

} // namespace

// All twelve choices on (a record never saved: every value -1), 45
// increase rows and none decreased: the return in three copies, then the
// increase sheet's three pages in each copy.
TEST(SZeiPrint, PageListFollowsTheChoices)
{
    Return ret(45, 0);
    CKakusyuSetteiData all;
    const std::vector<int> expected = {0,      10000,  20000,  100000, 100001, 100002,
                                       110000, 110001, 110002, 120000, 120001, 120002};
    EXPECT_EQ(szei::BuildPageList(all, &ret.r), expected);

    // A form box off prints none of its pages, whatever its copies say.
    CKakusyuSetteiData choices;
    choices.Set(K::SZeiPrintCheck1, 0);
    choices.Set(K::SZeiPrintCheck01, 0);
    EXPECT_EQ(szei::BuildPageList(choices, &ret.r), (std::vector<int>{0, 20000}));
    // No return: the sheets have no pages.
    EXPECT_EQ(szei::BuildPageList(all, nullptr), (std::vector<int>{0, 10000, 20000}));
    CKakusyuSetteiData none;
    for (int slot : {K::SZeiPrintCheck0, K::SZeiPrintCheck1, K::SZeiPrintCheck2})
        none.Set(slot, 0);
    EXPECT_TRUE(szei::BuildPageList(none, &ret.r).empty());
}

TEST(SZeiPrint, OriginMasksAndInputCopy)
{
    EXPECT_EQ(szei::FormOrigin(11, 11), QPoint(0, 0));
    EXPECT_EQ(szei::FormOrigin(20, 20), QPoint(90, 90));
    EXPECT_EQ(szei::FormOrigin(10, 10), QPoint(-10, -10));
    EXPECT_EQ(szei::CopyLayerMask(0), 7);
    EXPECT_EQ(szei::CopyLayerMask(1), 10);
    EXPECT_EQ(szei::CopyLayerMask(2), 19);
    EXPECT_EQ(szei::CopyLayerMask(3), 0);
    struct Case {
        int form, field;
        bool out;
    } cases[] = {{0, 0, true},    {0, 54, true},   {0, 55, false},  {0, 105, false}, {1, 3, true},
                 {1, 4, false},   {1, 16, false},  {1, 17, true},   {1, 19, true},   {1, 20, false},
                 {1, 324, true},  {1, 327, true},  {1, 328, false}, {2, 15, false},  {2, 16, true},
                 {2, 264, true},  {2, 266, false}};
    for (const Case &c : cases)
        EXPECT_EQ(szei::IsLeftOutOfInputCopy(c.form, c.field), c.out) << c.form << " " << c.field;
}

// The texts of every page are worked out once, when the job is made.
TEST(SZeiPrint, SheetPageTexts)
{
    Return ret(45, 3);
    ret.r.zoukaTotalQty = 2;
    szei::CSZeiReturnPrinter job(ret.r, {0, 100002, 200000});
    EXPECT_EQ(job.FieldText(1, 2, 2), QStringLiteral("3"));   // pages
    EXPECT_EQ(job.FieldText(1, 2, 3), QStringLiteral("3"));   // this page
    EXPECT_EQ(job.FieldText(1, 2, 4 + 2), QStringLiteral("資産40"));
    EXPECT_EQ(job.FieldText(1, 2, 4 + 7), QStringLiteral("41000"));
    EXPECT_EQ(job.FieldText(1, 2, 4 + 13), QStringLiteral("400"));
    EXPECT_EQ(job.FieldText(1, 2, 4 + 16 * 5), QString()); // past the last row
    EXPECT_EQ(job.FieldText(1, 2, 324), QStringLiteral("10"));
    EXPECT_EQ(job.FieldText(1, 2, 325), QString::number((41 + 42 + 43 + 44 + 45) * 1000));
    EXPECT_EQ(job.FieldText(1, 2, 327), QStringLiteral("2000"));
    EXPECT_EQ(job.FieldText(2, 0, 265), QStringLiteral("30"));
    EXPECT_EQ(job.FieldText(0, 0, 14), QStringLiteral("株式会社テスト"));
    EXPECT_EQ(job.FieldText(0, 0, 85), QString()); // not built: empty item
    ret.r.shinkokuKubun = 1;
    szei::CSZeiReturnPrinter increase(ret.r, {100000});
    EXPECT_EQ(increase.FieldText(1, 0, 326), QString());
}

// Drawn on the recording surface from the shipped layouts: the 入力用 copy
// of the return leaves the company out and prints the amount grid, an
// empty amount as "0".
TEST(SZeiPrint, InputCopyOfTheReturnPrintsOnlyTheGrid)
{
    PrintTestApp();
    const QString saved = AppData().m_strProgramDataDir;
    AppData().m_strProgramDataDir = TestDataDir() + QLatin1Char('/');
    Return ret(3, 0);
    szei::CSZeiReturnPrinter job(ret.r, {0, 10000, 110000, 100000});
    ASSERT_TRUE(job.LayoutsLoaded());
    const QImage submit = drawnPage(job, 1);
    const QImage input = drawnPage(job, 2);
    const QRect company = fieldRect(QStringLiteral("tvrssz0v2.bin"), 14);
    const QRect typed = fieldRect(QStringLiteral("tvrssz0v2.bin"), 55);
    const QRect empty = fieldRect(QStringLiteral("tvrssz0v2.bin"), 57);
    ASSERT_FALSE(company.isEmpty());
    EXPECT_TRUE(inked(submit, company));
    EXPECT_FALSE(inked(input, company));
    for (const QImage *page : {&submit, &input}) {
        EXPECT_TRUE(inked(*page, typed));
        EXPECT_TRUE(inked(*page, empty)); // an empty amount prints "0"
    }
    // The sheet's 入力用 copy keeps the names and leaves out 課税標準額.
    const QImage sheet = drawnPage(job, 3);
    const QImage sheetSubmit = drawnPage(job, 4);
    const QRect name = fieldRect(QStringLiteral("tvrssz1.bin"), 4 + 2);
    const QRect taxable = fieldRect(QStringLiteral("tvrssz1.bin"), 4 + 13);
    EXPECT_TRUE(inked(sheet, name));
    // The 入力用 copy draws the ruling (layer 1), so the cell holds its box
    // lines but not the figure.
    EXPECT_LT(ink(sheet, taxable), ink(sheetSubmit, taxable));
    AppData().m_strProgramDataDir = saved;
}

// The print draws with the screen's painters: the evaluation rows (85-105)
// only on an all-asset return (an empty one prints "0" there), a choice
// circled only when set, the 残存率 as "0." and its digits.
TEST(SZeiPrint, SamePaintersAsTheScreen)
{
    PrintTestApp();
    const QString saved = AppData().m_strProgramDataDir;
    AppData().m_strProgramDataDir = TestDataDir() + QLatin1Char('/');
    Return all(3, 0);
    all.r.SetItemText(szei::question(8, false), QStringLiteral("1"));
    all.r.zoukaRows.GetAt(0)->zanzonRitsu = 794;
    Return partial(3, 0);
    partial.r.shinkokuKubun = 1;
    szei::CSZeiReturnPrinter allJob(all.r, {0});
    szei::CSZeiReturnPrinter partialJob(partial.r, {0});
    ASSERT_TRUE(allJob.LayoutsLoaded());
    const QImage allPage = drawnPage(allJob, 1);
    const QImage partialPage = drawnPage(partialJob, 1);
    const QRect evaluation = fieldRect(QStringLiteral("tvrssz0v2.bin"), 85);
    ASSERT_FALSE(evaluation.isEmpty());
    EXPECT_GT(ink(allPage, evaluation), ink(partialPage, evaluation));
    const QRect yes = fieldRect(QStringLiteral("tvrssz0v2.bin"), 32);
    ASSERT_FALSE(yes.isEmpty());
    // The field lies over the form's own "有": the circle adds ink.
    EXPECT_GT(ink(allPage, yes), ink(partialPage, yes));
    // The sheet's 残存率 text is the row's value; the painter writes "0.".
    szei::CSZeiReturnPrinter sheet(all.r, {100000});
    EXPECT_EQ(sheet.FieldText(1, 0, 4 + 9), QStringLiteral("794"));
    AppData().m_strProgramDataDir = saved;
}

// Dialog 667: a form's copy boxes follow its own box; each click stores
// the twelve states.
TEST(SZeiPrint, SettingsDialogEnablesCopiesWithTheirForm)
{
    PrintTestApp();
    QStringList shown;
    SetMessageBoxHandler([&](const QString &text, const QString &, unsigned) {
        shown << text;
        return IDOK;
    });
    CKakusyuSetteiData choices;
    choices.Set(K::SZeiPrintCheck2, 0);
    CPrintDCEX dc;
    CTVRSZeiShinkokusyoPrintSetupDlg dlg(choices, dc);
    auto box = [&](int id) { return dlg.findChild<QCheckBox *>(QString::number(id)); };
    ASSERT_TRUE(box(1175) && box(1186));
    EXPECT_TRUE(box(1176)->isEnabled());
    EXPECT_FALSE(box(1183)->isChecked());
    EXPECT_FALSE(box(1184)->isEnabled());
    EXPECT_TRUE(box(1184)->isChecked());
    EXPECT_EQ(box(1179)->text(), QStringLiteral("増加全資産明細"));
    box(1175)->click();
    EXPECT_FALSE(box(1176)->isEnabled());
    EXPECT_EQ(choices.Get(K::SZeiPrintCheck0), 0);
    EXPECT_EQ(choices.Get(K::SZeiPrintCheck00), 1);
    EXPECT_EQ(choices.Get(K::SZeiPrintCheck2), 0);
    SetMessageBoxHandler(nullptr);
}
