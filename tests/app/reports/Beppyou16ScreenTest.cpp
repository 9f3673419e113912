// SPDX-License-Identifier: GPL-3.0-or-later
// The Schedule 16 screen reached from the menu on a company with a small
// register: its options, the preview of the official forms, the printout
// to PDF, the choices kept per company, the short period and the
// read-only file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMap>
#include <QSet>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScreen>
#include <QPainter>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include "../../appui/AppUiTestSupport.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assets/BaseSettingData.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "ledger/KanjouMas.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "platform/prompt/MessageBoxDialog.h"
#include "printing/DllPrintDialog.h"
#include "printing/PreviewSub.h"
#include "printing/PrinterDefaults.h"
#include "printing/TVROutputBeppyou16PreviewView.h"
#include "reports/beppyou16/Beppyou16Report.h"
#include "reports/beppyou16/TVROutputBeppyou16.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "Beppyou16PrintSupport.h"
#include "TeiritsuInterimCases.h"
#include "../../printing/PdfTools.h"
#include "printing/RecordingSurface.h"

namespace {

using beppyou16_print::closeScreen;
using beppyou16_print::closeScreens;

// One asset of the register: account (160 straight-line, 170 declining
// balance, 180 lump sum), acquisition (and service) date, cost and the
// book value at the period's start of an asset of an earlier year.
struct ScreenAsset {
    int account, acquired;
    double cost, opening = 0;
    int life = 0;          // typed over the kind's life when not 0
    double fixedCost = 0;  // 定率法改定取得価額 fixed by an earlier year
    // A disposal of the whole asset: its date (-1 none), 減少理由, whether
    // the year of disposal is depreciated, and the sale amount.
    int disposed = -1, reason = 0;
    bool depreciateInYear = false;
    double sale = 0;
    // Another method than the account's (5 リース期間定額法, 8 少額特例), the
    // day of first use when not the acquisition's, a lease's months.
    int method = 0, firstUse = 0, leaseMonths = 0;
};

// A started program with a company whose register has straight-line,
// declining-balance and lump-sum assets recomputed by the engine: by
// default two of each of the first two and one lump-sum asset, of kinds
// with a life of 4 years or more; or the assets given, of kinds with the
// lives given for the three accounts.
struct ScreenCompany {
    TestDir dir;
    StartedProgram program{dir};
    CMainFrame *frame = TestApp().mainFrame();

    explicit ScreenCompany(const std::array<int, 3> &lives = {}, std::vector<ScreenAsset> assets = {})
    {
        frame->resize(1100, 760);
        const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("別表十六"));
        {
            DaoDatabase db;
            db.Open(base + QStringLiteral(".ma1"));
            AddAccount(db, 160, QStringLiteral("工具器具備品"));
            AddAccount(db, 170, QStringLiteral("機械装置"));
            AddAccount(db, 180, QStringLiteral("一括償却資産"));
            db.Close();
        }
        frame->OpenCompanyPath(base);
        if (!AppData().isCompanyOpen())
            return;
        // The accounts of the register are in use in the account master.
        for (int code : {160, 170, 180})
            if (KamokuRecord *k = AppData().kanjouMas().FindKamoku(code))
                k->inUse = 1;
        CTaiyounensuuData life;
        life.m_nFiscalStart = AppData().m_companyInfo.periodStart;
        life.m_nKojin = 0;
        life.Load();
        // Three kinds of the tables in force with a life of 4 years or
        // more, the declining-balance account's a machinery row (the first
        // rows of the tables take straight line alone); or, for the lives
        // asked for, a tangible item (別表第一, from 船舶 on: the kinds before
        // may be held to straight line) of that life, with its kind and
        // structure.
        const int version = CTaiyounensuuData::VersionForFiscalStart(life.m_nFiscalStart, false);
        std::vector<int> kinds, leaves;
        for (size_t slot = 0; slot < lives.size(); ++slot) {
            const int wanted = lives[slot];
            if (!wanted && slot == 1) {
                const beppyou16_print::KindRow row = beppyou16_print::machineryRow(life, version);
                if (row.kind != -1) {
                    kinds.push_back(row.kind);
                    leaves.push_back(row.detail != -1 ? row.detail : row.structure);
                }
                continue;
            }
            for (int i = 0; i < life.GetCount(version); ++i) {
                const CTaiyounensuuItem *item = life.GetAt(version, i);
                const int code = item->GetCode();
                const int kind = wanted ? code / 10000 * 10000 : code;
                const bool fits = wanted ? item->GetTaiyounensuu() == wanted && code / 1000000 % 100 == 1 &&
                                                  code / 10000 % 100 >= 4
                                         : item->GetAttribute() == 1 && item->GetTaiyounensuu() >= 4;
                if (fits && std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
                    kinds.push_back(kind);
                    leaves.push_back(wanted ? code : -1);
                    break;
                }
            }
        }
        if (kinds.size() < 3)
            return;
        CKamokuAttributeList attrs;
        attrs.Load(nullptr);
        attrs.AddNew(160, 1, kinds[0], 1, 10, 5, 1);
        attrs.AddNew(170, 1, kinds[1], 2, 10, 5, 1);
        attrs.AddNew(180, 1, kinds[2], 6, 10, 5, 1);
        attrs.Save();
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        list.Load();
        const int start = AppData().m_companyInfo.periodStart;
        if (assets.empty())
            assets = {{160, start + 100, 1200000}, {160, start + 300, 380000}, {170, start, 2500000},
                      {170, start + 500, 640000},  {180, start + 200, 180000}};
        for (const ScreenAsset &a : assets) {
            const int k = (a.account - 160) / 10;
            CSisanData *d = list.AddNewWithFreeSeq();
            d->SetInt(SF_SISAN_CODE, list.GetFreeCode());
            d->SetText(SF_SISAN_MEI, QStringLiteral("資産"));
            d->SetInt(SF_KANJOU_KAMOKU, a.account);
            d->SetInt(SF_SYUTOKU_DATE, a.acquired);
            d->SetInt(SF_KYOUYOU_DATE, a.firstUse ? a.firstUse : a.acquired);
            d->SetInt(SF_SUURYOU, 1);
            d->SetInt(SF_SYURUI, kinds[size_t(k)]);
            if (const int leaf = leaves[size_t(k)]; leaf != -1) {
                const int structure = leaf / 100 * 100;
                d->SetInt(SF_KOUZOU, structure != kinds[size_t(k)] ? structure : leaf);
                d->SetInt(SF_SAIMOKU, leaf % 100 != 0 ? leaf : -1);
            }
            d->SetInt(SF_SYOUKYAKU_HOUHOU, a.method ? a.method : k == 2 ? 6 : k + 1);
            if (a.method)
                d->SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1); // typed over the account's
            if (a.leaseMonths > 0)
                d->SetInt(SF_LEASE_TSUKISUU, a.leaseMonths);
            d->SetAmount(SF_SYUTOKU_KAGAKU, a.cost);
            if (a.opening > 0)
                d->SetAmount(SF_KISYU_BOKA, a.opening);
            if (a.life > 0) {
                d->SetInt(SF_TAIYOUNENSUU, a.life);
                d->SetFieldFlag(SF_TAIYOUNENSUU, 1);
            }
            if (a.fixedCost > 0)
                d->SetAmount(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU, a.fixedCost);
            if (a.disposed != -1) {
                d->SetInt(SF_GENSYOU_RIYUU, a.reason);
                d->SetInt(SF_GENSYOU_DATE, a.disposed);
                d->SetInt(SF_GENSYOU_NENDO_SYOUKYAKU, a.depreciateInYear ? 1 : 0);
                d->SetInt(SF_JOBAIKYAKU_MOTO_CODE, d->GetInt(SF_SISAN_CODE));
                d->SetAmount(SF_BAIKYAKU_KINGAKU, a.sale);
            }
        }
        list.RecalcAll(&attrs, &life, SF_SISAN_CODE);
        list.Save();
        ready = true;
    }
    ~ScreenCompany()
    {
        closeScreens(frame->mdiArea());
        AppData().m_bReadOnly = 0;
    }

    // The screen opened with the interim return chosen and every form of
    // the register selected.
    CTVROutputBeppyou16Frm *openInterim()
    {
        CTVROutputBeppyou16Frm *frm = open();
        if (frm) {
            control<QRadioButton>(frm->view(), 2486)->click();
            control<QPushButton>(frm->view(), 1095)->click();
        }
        return frm;
    }
    CTVROutputBeppyou16Frm *open()
    {
        QAction *action = frame->CommandAction(35015);
        if (!action)
            return nullptr;
        action->trigger();
        QApplication::processEvents();
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            if (auto *f = qobject_cast<CTVROutputBeppyou16Frm *>(w))
                return f;
        return nullptr;
    }
    template <typename T> static T *control(QWidget *view, int id)
    {
        return view->findChild<T *>(QString::number(id));
    }
    bool ready = false;
};

int pdfPages(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = f.readAll();
    return int(QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

void saveShot(QWidget *w, const QString &name)
{
    const QString shots = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        w->grab().save(QDir(shots).filePath(name));
}

TEST(Beppyou16Screen, FromTheMenuOptionsPreviewPdfAndTheChoicesComeBack)
{
    ScreenCompany company;
    ASSERT_TRUE(company.ready);
    CTVROutputBeppyou16Frm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("別表十六出力"));
    QWidget *view = frm->view();
    ASSERT_EQ(view->objectName(), QStringLiteral("518"));
    frm->showMaximized();
    auto check = [&](int id) { return ScreenCompany::control<QCheckBox>(view, id); };
    auto radio = [&](int id) { return ScreenCompany::control<QRadioButton>(view, id); };
    // Fresh company: nothing selected, the options of unselected forms off.
    EXPECT_FALSE(check(1175)->isChecked());
    EXPECT_FALSE(radio(3543)->isEnabled());
    EXPECT_TRUE(radio(2484)->isChecked());
    EXPECT_TRUE(radio(7059)->isChecked());

    // The button picks the forms that have assets: (一)(二)(八).
    ScreenCompany::control<QPushButton>(view, 1095)->click();
    const bool expected[6] = {true, true, false, false, false, true};
    const int ids[6] = {1175, 1200, 1211, 1213, 1214, 1215};
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(check(ids[f])->isChecked(), expected[f]) << f;
    EXPECT_TRUE(radio(3543)->isEnabled());
    EXPECT_FALSE(radio(3547)->isEnabled());
    // A radio pair: the click checks one and unchecks its partner.
    QTest::mouseClick(radio(3546), Qt::LeftButton);
    EXPECT_TRUE(radio(3546)->isChecked());
    EXPECT_FALSE(radio(6044)->isChecked());
    ScreenCompany::control<QPlainTextEdit>(view, 9255)->setPlainText(QStringLiteral("期末に一括で取得したもの"));
    // Copies by the spin: two.
    auto *spin = ScreenCompany::control<QWidget>(view, 2869);
    QTest::mouseClick(spin->findChild<QWidget *>(QStringLiteral("up")), Qt::LeftButton);
    EXPECT_EQ(ScreenCompany::control<QLineEdit>(view, 9258)->text(), QStringLiteral("2"));
    QApplication::processEvents();
    saveShot(frm, QStringLiteral("beppyou16-screen.png"));

    // F2: the preview of the official forms, two copies of three pages.
    QTest::keyClick(check(1175), Qt::Key_F2);
    QApplication::processEvents();
    auto *preview = frm->findChild<CTVROutputBeppyou16PreviewView *>();
    ASSERT_NE(preview, nullptr);
    auto *bview = frm->beppyouView();
    EXPECT_EQ(bview->report().PageCount(), 3);
    EXPECT_EQ(bview->report().Attributes().GetCount(), 3);
    EXPECT_EQ(bview->PreviewMaxPage(), 6);
    preview->OnCommand(58117); // zoom in
    preview->OnCommand(58117);
    QApplication::processEvents();
    saveShot(preview, QStringLiteral("beppyou16-preview-form1.png"));
    preview->OnCommand(58114); // next page: form (二) in totals layout
    EXPECT_EQ(preview->SourcePage(), 2);
    QApplication::processEvents();
    saveShot(preview, QStringLiteral("beppyou16-preview-form2.png"));
    preview->OnCommand(58112); // close
    QApplication::processEvents();

    // F4 to PDF: pages × copies as whole sets.
    CPrinterDefaults *defaults = GetAppDevMode();
    const QString savedPrinter = defaults->printerName;
    defaults->printerName = CPrinterDefaults::PdfPrinterName();
    const QString pdf = company.dir.file(QStringLiteral("beppyou16.pdf"));
    auto previous = CPrinterDefaults::SetPdfFileHook([pdf](const QString &) { return pdf; });
    QTest::keyClick(check(1175), Qt::Key_F4);
    QApplication::processEvents();
    CPrinterDefaults::SetPdfFileHook(previous);
    defaults->printerName = savedPrinter;
    EXPECT_EQ(pdfPages(pdf), 6);
    if (const QString shots = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR"); !shots.isEmpty())
        QFile::copy(pdf, QDir(shots).filePath(QStringLiteral("beppyou16.pdf")));

    // Closing keeps the choices; the screen opens with them again.
    closeScreen(frm);
    CTVROutputBeppyou16Frm *again = company.open();
    ASSERT_NE(again, nullptr);
    QWidget *v2 = again->view();
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(ScreenCompany::control<QCheckBox>(v2, ids[f])->isChecked(), expected[f]) << f;
    EXPECT_TRUE(ScreenCompany::control<QRadioButton>(v2, 3546)->isChecked());
    EXPECT_EQ(ScreenCompany::control<QPlainTextEdit>(v2, 9255)->toPlainText(), QStringLiteral("期末に一括で取得したもの"));
    closeScreen(again);
}

using beppyou16_print::printWithFFour;

// The interim return of a new user's company: a 15-year straight-line asset
// of an earlier year and a 5-year declining-balance one put to use on
// 2024-06-15. Printed from the menu to PDF (kept in docs/ when
// TAVRO_SCREENSHOT_DIR names it).
TEST(Beppyou16Screen, AnInterimReturnPrintsTheSixMonthsFromTheMenu)
{
    ScreenCompany company({15, 5, 0}, {{160, 20220401, 3000000, 2598000}, {170, 20240615, 600000}});
    ASSERT_TRUE(company.ready);
    CTVROutputBeppyou16Frm *frm = company.openInterim();
    ASSERT_NE(frm, nullptr);
    QWidget *view = frm->view();
    ASSERT_TRUE(ScreenCompany::control<QCheckBox>(view, 1175)->isChecked());
    ASSERT_TRUE(ScreenCompany::control<QCheckBox>(view, 1200)->isChecked());

    const QString pdf = company.dir.file(QStringLiteral("beppyou16-interim.pdf"));
    printWithFFour(view, pdf);
    EXPECT_EQ(pdfPages(pdf), 2);
    if (const QString shots = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR"); !shots.isEmpty()) {
        QFile::remove(QDir(shots).filePath(QStringLiteral("beppyou16-interim.pdf")));
        QFile::copy(pdf, QDir(shots).filePath(QStringLiteral("beppyou16-interim.pdf")));
    }

    // What the pages printed: the six months in the header, the interim
    // rate on (一), on (二) the six months' rate (the year's 0.400 × 6/12)
    // beside the year's own rate, 保証率 and the amount judged on them.
    CBeppyou16Report &report = frm->beppyouView()->report();
    EXPECT_EQ(report.ReturnEnd(), 20240930);
    const QStringList &one = report.Texts(0);
    EXPECT_EQ(one.value(29), QStringLiteral("0.034"));
    EXPECT_EQ(one.value(34), QStringLiteral("102,000"));
    const QStringList &two = report.Texts(1);
    const QStringList lines25to33 = {two.value(28), two.value(29), two.value(30), two.value(31),
                                     two.value(32), two.value(33), two.value(39)};
    EXPECT_EQ(lines25to33.join(u'|'), QStringLiteral("(0.400)|0.200|(240,000)|80,000|0.10800|64,800|80,000"));
    closeScreen(frm);
}

using beppyou16_print::drawnCells;

// The 4-year 200 % asset on both sides of its switch, in one
// interim return of 2024-04-01 to 09-30: one of 2022 at 250,000 (judged
// 250,000 × 0.500 = 125,000 ≥ 124,990: 250,000 × 0.250) and one of 2021
// at 125,000 (62,500 < 124,990: switched, 125,000 × 0.500). Form (二)
// printed from the screen to PDF; the lines read back from the page.
TEST(Beppyou16Screen, AnInterimDecliningBalanceSwitchIsJudgedOnTheYearsRate)
{
    ScreenCompany company({15, 4, 0}, {{170, 20210401, 1000000, 125000}, {170, 20220401, 1000000, 250000}});
    ASSERT_TRUE(company.ready);
    CTVROutputBeppyou16Frm *frm = company.openInterim();
    ASSERT_NE(frm, nullptr);
    QWidget *view = frm->view();

    const QString pdf = company.dir.file(QStringLiteral("interim-switch.pdf"));
    printWithFFour(view, pdf);

    CBeppyou16Report &report = frm->beppyouView()->report();
    int page = 0;
    for (int p = 1; p <= report.PageCount() && page == 0; ++p)
        if (report.Pages()[size_t(p - 1)].first == 1)
            page = p;
    ASSERT_NE(page, 0);
    // Lines 25 ( ), 25, 26 ( ), 26, 27, 28, 29, 30, 31 and 33 of the two
    // columns: slots 28-36 and 39 of a column of 61 cells.
    const QMap<int, QString> cells = drawnCells(report, page);
    auto column = [&](int c) {
        QStringList lines;
        for (int k : {28, 29, 30, 31, 32, 33, 34, 35, 36, 39})
            lines << cells.value(c * 61 + k);
        return lines.join(u'|');
    };
    // (The parentheses of 25 and 26 are drawn beside their figures.)
    EXPECT_EQ(column(0), QStringLiteral("0.500|0.250|62,500|31,250|0.12499|124,990|125,000|0.500|62,500|62,500"));
    EXPECT_EQ(column(1), QStringLiteral("0.500|0.250|125,000|62,500|0.12499|124,990||||62,500"));
    // The PDF's page carries the same figures, the judged ones in parentheses.
    if (HaveTool(QStringLiteral("pdftotext"))) {
        const QString text = PdfPageTexts(pdf).value(page - 1);
        for (const char *figure : {"25 \\( 0.500 \\) +0.250 +25 \\( 0.500 \\) +0.250", "\\( 62,500 +\\) +\\( 125,000 +\\)",
                                   " 31,250 +62,500 +93,750", "27 +0.12499 +27 +0.12499", "28 +124,990 +28 +124,990"})
            EXPECT_TRUE(text.contains(QRegularExpression(QLatin1String(figure)))) << figure;
    }
    closeScreen(frm);
}

// The hand-worked table of interim 定率法 assets (TeiritsuInterimCases.h)
// in one company of a year from 2024-04-01: each asset at the same place in
// its own year (its acquisition moved by the months between the two
// starts, on a day of its own so that its column is known by its date),
// with its life typed in. Printed from the screen; every column of form
// (二) read back from the drawn pages, and the PDF's pages counted.
TEST(Beppyou16Screen, TheInterimDecliningBalanceTableReadsBackFromThePrintedPages)
{
    constexpr int kStart = 20240401;
    auto moved = [](int date, int months) {
        const int m = date / 10000 * 12 + date / 100 % 100 - 1 + months;
        return (m / 12 * 100 + m % 12 + 1) * 100 + date % 100;
    };
    std::vector<ScreenAsset> assets;
    QMap<int, const TeiritsuInterim::Case *> byDay;
    for (const TeiritsuInterim::Case &c : TeiritsuInterim::kCases) {
        const int months = (kStart / 10000 - c.start / 10000) * 12 + kStart / 100 % 100 - c.start / 100 % 100;
        const int month = moved(c.acquired, months) / 100;
        int day = 1;
        while (byDay.contains(month % 100 * 100 + day))
            ++day;
        const int acquired = month * 100 + day;
        // The 250 % ones stay acquired before 2012-04-01 (one put to use
        // in its own six months cannot: the engine's and the form's own
        // tests hold it).
        if ((acquired < 20120401) != (c.kind == 250))
            continue;
        ASSERT_LE(day, 28);
        byDay.insert(month % 100 * 100 + day, &c);
        assets.push_back({170, acquired, c.cost, c.opening, c.life, c.fixedCost});
    }
    ASSERT_EQ(byDay.size(), int(std::size(TeiritsuInterim::kCases)) - 1);
    ScreenCompany company({15, 10, 0}, assets);
    ASSERT_TRUE(company.ready);
    CTVROutputBeppyou16Frm *frm = company.openInterim();
    ASSERT_NE(frm, nullptr);
    const QString pdf = company.dir.file(QStringLiteral("interim-table.pdf"));
    printWithFFour(frm->view(), pdf);

    CBeppyou16Report &report = frm->beppyouView()->report();
    EXPECT_EQ(pdfPages(pdf), report.PageCount());
    QSet<int> seen;
    for (int page = 1; page <= report.PageCount(); ++page) {
        if (report.Pages()[size_t(page - 1)].first != 1)
            continue;
        const QMap<int, QString> cells = drawnCells(report, page);
        for (int column = 0; column < 5; ++column) {
            auto line = [&](int k) { return cells.value(column * 61 + k); };
            // The cells' own marks (・, 年) are drawn with them.
            auto number = [&](int k) { return line(k).remove(QRegularExpression(QStringLiteral("[^0-9]"))).toInt(); };
            const int key = number(4) * 100 + number(5);
            const TeiritsuInterim::Case *c = byDay.value(key);
            if (!c)
                continue; // an empty position or the 合計 column
            SCOPED_TRACE(c->name);
            seen.insert(key);
            EXPECT_EQ(number(7), c->life);
            // The parentheses of 25 and 26 are the form's own, drawn beside.
            auto bare = [](const char *text) { return QString::fromUtf8(text).remove(u'(').remove(u')'); };
            const QStringList expected = {bare(c->annualRate), QLatin1String(c->rate), bare(c->judged),
                                          QLatin1String(c->adjusted), QLatin1String(c->guaranteeRate),
                                          QLatin1String(c->guarantee), QLatin1String(c->revisedCost),
                                          QLatin1String(c->revisedRate), QLatin1String(c->revisedAmount),
                                          QLatin1String(c->line33)};
            QStringList printed;
            for (int k : {28, 29, 30, 31, 32, 33, 34, 35, 36, 39})
                printed << line(k);
            EXPECT_EQ(printed.join(u'|'), expected.join(u'|'));
        }
    }
    EXPECT_EQ(seen.size(), byDay.size());
    closeScreen(frm);
}

// The columns of form (一), (二) or (四) as drawn on its pages (slot →
// text), by the acquisition month × 100 + day each prints in line 4; the
// 合計 column and empty positions print none and are left out.
QMap<int, QMap<int, QString>> drawnColumns(CBeppyou16Report &report, int form)
{
    const int slotCount = Beppyou16Form(form).slotCount;
    const int firstCell = form == 0 ? 8 : 0;
    QMap<int, QMap<int, QString>> columns;
    for (int page = 1; page <= report.PageCount(); ++page) {
        if (report.Pages()[size_t(page - 1)].first != form)
            continue;
        const QMap<int, QString> cells = drawnCells(report, page);
        for (int column = 0; column < Beppyou16Form(form).columns; ++column) {
            QMap<int, QString> slot;
            for (int k = 0; k < slotCount; ++k)
                slot[k] = cells.value(firstCell + column * slotCount + k);
            // The cells' own marks (・) are drawn with them.
            auto number = [&](int k) { return QString(slot[k]).remove(QRegularExpression(QStringLiteral("[^0-9]"))).toInt(); };
            if (const int key = number(4) * 100 + number(5); key != 0)
                columns[key] = slot;
        }
    }
    return columns;
}

using beppyou16_print::printedAmount;

// The 200 % asset of life 5 bought for 500,000 on 2020-04-01 (200,000,
// 120,000, 72,000 and then 54,000 a year on the revised cost 108,000) opens
// 2024 at 54,000 and is disposed of in 2024 in the ways below, each copy
// bought on a day of April 2020 of its own so that its column is known.
// The interim return of 2024-04-01 to 09-30 is that of the six months: a
// copy disposed of after 9/30 is held on that day, takes 108,000 × 0.250 =
// 27,000 and closes at 27,000 on lines 10 and 13, so that (13)+(14)+(15) =
// (16); one disposed of within the six months has no closing value and
// takes its months up to the disposal. The final return still shows every
// disposal. Printed from the screen; form (二) read back from the pages.
TEST(Beppyou16Screen, AnInterimHoldsWhatIsDisposedOfAfterItsSixMonths)
{
    struct Case {
        const char *name;
        int day; // of April 2020
        int disposed, reason;
        bool depreciateInYear;
        const char *lines; // 10|13|14|16 of the interim return
    };
    const Case cases[] = {
        {"sold on 12/20, its year depreciated", 1, 20241220, 2, true, "27,000|27,000|27,000|54,000"},
        {"sold on 12/20", 2, 20241220, 2, false, "27,000|27,000|27,000|54,000"},
        {"scrapped on the year's last day", 3, 20250331, 1, false, "27,000|27,000|27,000|54,000"},
        {"sold on the six months' last day", 6, 20240930, 2, true, "||27,000|54,000"},
        {"sold on 7/15: four months", 7, 20240715, 2, true, "||18,000|54,000"}, // 108,000 × 0.250 × 4/6
    };
    std::vector<ScreenAsset> assets;
    for (const Case &c : cases)
        assets.push_back({170, 20200400 + c.day, 500000, 54000, 0, 108000, c.disposed, c.reason, c.depreciateInYear,
                          30000});
    ScreenCompany company({15, 5, 0}, assets);
    ASSERT_TRUE(company.ready);
    CTVROutputBeppyou16Frm *frm = company.openInterim();
    ASSERT_NE(frm, nullptr);
    printWithFFour(frm->view(), company.dir.file(QStringLiteral("interim-disposals.pdf")));
    CBeppyou16Report &report = frm->beppyouView()->report();
    QMap<int, QMap<int, QString>> columns = drawnColumns(report, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(columns.contains(400 + c.day));
        const QMap<int, QString> &line = columns[400 + c.day];
        // Lines 10, 13, 14, 15 and 16: slots 11, 14, 16, 17 and 18.
        EXPECT_EQ(QStringList({line[11], line[14], line[16], line[18]}).join(u'|'), QLatin1String(c.lines));
        // A held asset's (16) is (13)+(14)+(15); a disposed one has no (13).
        if (!line[14].isEmpty()) {
            EXPECT_EQ(printedAmount(line[14]) + printedAmount(line[16]) + printedAmount(line[17]),
                      printedAmount(line[18]));
        }
    }

    // The final return, from the same screen: the disposals are the year's.
    ScreenCompany::control<QRadioButton>(frm->view(), 2484)->click();
    printWithFFour(frm->view(), company.dir.file(QStringLiteral("final-disposals.pdf")));
    columns = drawnColumns(report, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(columns[400 + c.day][11], QString());
        EXPECT_EQ(columns[400 + c.day][14], QString());
    }
    closeScreen(frm);
}

// Months of use counted by the calendar, a part of a month as one: from
// 5/31 to the six months' end on 9/30 is four whole months (a month from the
// 31st ends on the last day of a month without one), from 8/31 one; from the
// 20th the calendar months are five and two. 200 % life 5: 1,000,000 ×
// 0.200 × months / 6 on form (二); 定額法 life 14: 1,000,000 × 0.036 ×
// months / 6 on form (一). Printed from the screen and read back.
TEST(Beppyou16Screen, AnInterimCountsMonthsOfUseByTheCalendar)
{
    struct Case {
        const char *name;
        int account, firstUse, life;
        int form, amountSlot, limitSlot; // the amount for the months and the limit it makes
        const char *amount;
    };
    const Case cases[] = {
        {"200% from 5/31", 170, 20240531, 0, 1, 31, 39, "133,333"},
        {"200% from 5/20", 170, 20240520, 0, 1, 31, 39, "166,666"},
        {"定額法 14 years from 8/31", 160, 20240831, 14, 0, 30, 34, "6,000"},
        {"定額法 14 years from 8/20", 160, 20240820, 14, 0, 30, 34, "12,000"},
    };
    std::vector<ScreenAsset> assets;
    for (const Case &c : cases)
        assets.push_back({c.account, c.firstUse, 1000000, 0, c.life});
    ScreenCompany company({15, 5, 0}, assets);
    ASSERT_TRUE(company.ready);
    CTVROutputBeppyou16Frm *frm = company.openInterim();
    ASSERT_NE(frm, nullptr);
    printWithFFour(frm->view(), company.dir.file(QStringLiteral("interim-months.pdf")));
    CBeppyou16Report &report = frm->beppyouView()->report();
    const QMap<int, QMap<int, QString>> columns[2] = {drawnColumns(report, 0), drawnColumns(report, 1)};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QMap<int, QString> line = columns[c.form].value(c.firstUse % 10000);
        EXPECT_EQ(line.value(c.amountSlot), QLatin1String(c.amount));
        EXPECT_EQ(line.value(c.limitSlot), QLatin1String(c.amount));
    }
    closeScreen(frm);
}

// Form (八) of an interim return (2024-04-01 to 09-30): a pool of an earlier
// year takes the six months deemed a fiscal year (360,000 × 6/36 = 60,000),
// but the pool put to use within them the months of the fiscal year not so
// divided (法人税法施行令 第150条の2 第1項 reading 第133条の2 第1項): 180,000 ×
// 12/36 = 60,000, and its column prints 12. The pool put to use after the
// six months (10/15) stays out. The final return takes the year's 12 in
// every column. Printed from the screen; the columns read back from the
// drawn page.
TEST(Beppyou16Screen, AnInterimLumpSumFormTakesTheYearsMonthsForThePoolOfItsSixMonths)
{
    ScreenCompany company({15, 5, 0}, {{180, 20240601, 180000}, {180, 20230601, 360000, 260000}, {180, 20241015, 90000}});
    ASSERT_TRUE(company.ready);
    CBaseSettingData &settings = AppData().kihonSettei();
    const int saved[2] = {settings.KanendoKaikeikikan00, settings.KanendoKaikeikikan01};
    settings.KanendoKaikeikikan00 = 20230401;
    settings.KanendoKaikeikikan01 = 20240331;
    CTVROutputBeppyou16Frm *frm = company.openInterim();
    ASSERT_NE(frm, nullptr);
    ASSERT_TRUE(ScreenCompany::control<QCheckBox>(frm->view(), 1215)->isChecked());
    CBeppyou16Report &report = frm->beppyouView()->report();
    // Slots 6, 7 and 8 (lines 2, 3 and 4) of each column with a total,
    // drawn with the form's own 円 and 月, in the form's order.
    auto printedColumns = [&] {
        QStringList columns;
        for (int page = 1; page <= report.PageCount(); ++page) {
            if (report.Pages()[size_t(page - 1)].first != 5)
                continue;
            const QMap<int, QString> cells = drawnCells(report, page);
            for (int column = 0; column < 6; ++column)
                if (cells.value(column * 15 + 6).contains(QRegularExpression(QStringLiteral("[0-9]"))))
                    columns << QStringList({cells.value(column * 15 + 6), cells.value(column * 15 + 7),
                                            cells.value(column * 15 + 8)})
                                   .join(u'|');
        }
        return columns;
    };
    ScriptedMessageBoxes boxes;
    printWithFFour(frm->view(), company.dir.file(QStringLiteral("interim-lump-sum.pdf")));
    EXPECT_EQ(printedColumns(), QStringList({QStringLiteral("180,000円|12月|60,000円"),
                                             QStringLiteral("360,000円|6月|60,000円")}));
    ScreenCompany::control<QRadioButton>(frm->view(), 2484)->click();
    printWithFFour(frm->view(), company.dir.file(QStringLiteral("final-lump-sum.pdf")));
    EXPECT_EQ(printedColumns(), QStringList({QStringLiteral("270,000円|12月|90,000円"),
                                             QStringLiteral("360,000円|12月|120,000円")}));
    EXPECT_EQ(boxes.count(), 0);
    settings.KanendoKaikeikikan00 = saved[0];
    settings.KanendoKaikeikikan01 = saved[1];
    closeScreen(frm);
}

using beppyou16_print::SmallAssetForm;
using beppyou16_print::drawnSmallAssetForm;

// 少額減価償却資産 in an interim return (2024-04-01 to 09-30): the allowance
// is the (deemed) year's that holds the day of first use (租税特別措置法 第67条
// の5), so the asset acquired on 9/15 and first used on 10/10 has no part in
// it: (七) lists only the one first used on 6/1, and its total is that one's.
// The final return has both. Printed from the screen and read back.
TEST(Beppyou16Screen, AnInterimSmallAssetFormHasWhatWasPutToUseWithinTheSixMonths)
{
    ScreenCompany company({15, 5, 0}, {{.account = 160, .acquired = 20240601, .cost = 200000, .method = 8},
                                       {.account = 160, .acquired = 20240915, .cost = 250000, .method = 8,
                                        .firstUse = 20241010}});
    ASSERT_TRUE(company.ready);
    CTVROutputBeppyou16Frm *frm = company.openInterim();
    ASSERT_NE(frm, nullptr);
    ASSERT_TRUE(ScreenCompany::control<QCheckBox>(frm->view(), 1214)->isChecked());
    CBeppyou16Report &report = frm->beppyouView()->report();
    ScriptedMessageBoxes boxes;
    printWithFFour(frm->view(), company.dir.file(QStringLiteral("interim-small.pdf")));
    SmallAssetForm printed = drawnSmallAssetForm(report);
    ASSERT_EQ(printed.columns.size(), 1) << printed.columns.join(u' ').toStdString();
    EXPECT_TRUE(printed.columns.at(0).endsWith(QStringLiteral("|200,000"))) << printed.columns.at(0).toStdString();
    EXPECT_TRUE(printed.total.startsWith(QStringLiteral("200,000"))) << printed.total.toStdString();
    // The engine's interim figure of the late asset is nothing.
    const CSisanData *late = frm->beppyouView()->GetDocument()->m_sisanList.GetAt(1);
    EXPECT_EQ(late->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 0);

    ScreenCompany::control<QRadioButton>(frm->view(), 2484)->click();
    printWithFFour(frm->view(), company.dir.file(QStringLiteral("final-small.pdf")));
    printed = drawnSmallAssetForm(report);
    EXPECT_EQ(printed.columns.size(), 2);
    EXPECT_TRUE(printed.total.startsWith(QStringLiteral("450,000"))) << printed.total.toStdString();
    EXPECT_EQ(boxes.count(), 0);
    closeScreen(frm);
}

// リース期間定額法 in an interim return (2024-04-01 to 09-30), 600,000 over 60
// months: an asset in use within the six months counts its months from
// 取得年月日 (5/3 → 5 months, 50,000); one not yet in use on 9/30 is not
// yet depreciable (法人税法施行令 第13条) and (四) leaves it out, whether
// acquired on 5/1 (first used 11/1) or 8/20 (first used 10/1). The final
// return has all three. Printed from the screen and read back.
TEST(Beppyou16Screen, AnInterimLeaseFormLeavesOutWhatWasNotYetInUse)
{
    auto lease = [](int acquired, int firstUse) {
        return ScreenAsset{.account = 160, .acquired = acquired, .cost = 600000, .method = 5, .firstUse = firstUse,
                           .leaseMonths = 60};
    };
    ScreenCompany company({15, 5, 0}, {lease(20240503, 20240615), lease(20240501, 20241101), lease(20240820, 20241001)});
    ASSERT_TRUE(company.ready);
    CTVROutputBeppyou16Frm *frm = company.openInterim();
    ASSERT_NE(frm, nullptr);
    ASSERT_TRUE(ScreenCompany::control<QCheckBox>(frm->view(), 1211)->isChecked());
    CBeppyou16Report &report = frm->beppyouView()->report();
    ScriptedMessageBoxes boxes;
    printWithFFour(frm->view(), company.dir.file(QStringLiteral("interim-lease.pdf")));
    // Line 5 (months) and 6 (the amount) of each column: slots 31 and 32.
    auto lines = [](const QMap<int, QString> &column) {
        return QString(column.value(31)).remove(QRegularExpression(QStringLiteral("[^0-9]"))) + u'|' +
               QString(column.value(32)).remove(QRegularExpression(QStringLiteral("[^0-9,]")));
    };
    QMap<int, QMap<int, QString>> columns = drawnColumns(report, 2);
    EXPECT_EQ(columns.keys(), QList<int>({503}));
    EXPECT_EQ(lines(columns.value(503)), QStringLiteral("5|50,000"));
    const CSisanDataList &interim = frm->beppyouView()->GetDocument()->m_sisanList;
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(interim.GetAt(i)->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU), 0) << i;

    ScreenCompany::control<QRadioButton>(frm->view(), 2484)->click();
    printWithFFour(frm->view(), company.dir.file(QStringLiteral("final-lease.pdf")));
    columns = drawnColumns(report, 2);
    EXPECT_EQ(columns.keys(), QList<int>({501, 503, 820}));
    EXPECT_EQ(lines(columns.value(501)), QStringLiteral("11|110,000"));
    EXPECT_EQ(lines(columns.value(820)), QStringLiteral("8|80,000"));
    EXPECT_EQ(boxes.count(), 0);
    closeScreen(frm);
}

// リース期間定額法 acquired in the year before (2024-03-10, 600,000 over 60
// months, opening the year at 600,000) and first used on 2024-11-01: not
// yet in use on the six months' last day, so the interim return to
// 2024-09-30 gives it nothing and (四) leaves it out, as it leaves out one
// acquired within the year. The lease in use since 6/15 prints its five
// months; the final return has both.
TEST(Beppyou16Screen, AnInterimLeaseFormLeavesOutAnEarlierYearsLeaseNotYetInUse)
{
    auto lease = [](int acquired, int firstUse, double opening) {
        return ScreenAsset{.account = 160, .acquired = acquired, .cost = 600000, .opening = opening, .method = 5,
                           .firstUse = firstUse, .leaseMonths = 60};
    };
    ScreenCompany company({15, 5, 0}, {lease(20240310, 20241101, 600000), lease(20240503, 20240615, 0)});
    ASSERT_TRUE(company.ready);
    CTVROutputBeppyou16Frm *frm = company.openInterim();
    ASSERT_NE(frm, nullptr);
    ASSERT_TRUE(ScreenCompany::control<QCheckBox>(frm->view(), 1211)->isChecked());
    CBeppyou16Report &report = frm->beppyouView()->report();
    ScriptedMessageBoxes boxes;
    printWithFFour(frm->view(), company.dir.file(QStringLiteral("interim-earlier-lease.pdf")));
    QMap<int, QMap<int, QString>> columns = drawnColumns(report, 2);
    EXPECT_EQ(columns.keys(), QList<int>({503}));
    const CSisanData *earlier = frm->beppyouView()->GetDocument()->m_sisanList.GetAt(0);
    EXPECT_EQ(earlier->GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU), 0);
    for (int field : {SF_SANSYUTSU_SYOUKYAKUGAKU, SF_TOUKI_SYOUKYAKU_GENDOGAKU, SF_TOUKI_SYOUKYAKUGAKU})
        EXPECT_EQ(earlier->GetAmount(field), 0) << field;

    ScreenCompany::control<QRadioButton>(frm->view(), 2484)->click();
    printWithFFour(frm->view(), company.dir.file(QStringLiteral("final-earlier-lease.pdf")));
    columns = drawnColumns(report, 2);
    EXPECT_EQ(columns.keys(), QList<int>({310, 503}));
    EXPECT_EQ(boxes.count(), 0);
    closeScreen(frm);
}

// Eleven 少額減価償却資産 of 290,000, eight first used in May to September
// and three later: the final return's total 3,190,000 goes over the year's
// 3,000,000 by 190,000, the interim's 2,320,000 over the six months'
// 1,500,000 by 820,000 (租税特別措置法 第67条の5 第1項, the six months deemed
// a fiscal year by 法人税法 第72条第1項). Before (七) is previewed or printed
// the screen says so; いいえ stops it, はい prints the total as it stands
// (which assets leave the allowance is the user's choice).
TEST(Beppyou16Screen, ASmallAssetTotalOverItsLimitIsToldBeforePrinting)
{
    std::vector<ScreenAsset> assets;
    for (int firstUse : {20240510, 20240610, 20240710, 20240810, 20240905, 20240910, 20240915, 20240930, 20241010,
                         20241210, 20250310})
        assets.push_back({.account = 160, .acquired = firstUse, .cost = 290000, .method = 8});
    ScreenCompany company({15, 5, 0}, assets);
    ASSERT_TRUE(company.ready);
    CTVROutputBeppyou16Frm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    QWidget *view = frm->view();
    auto *smallAssets = ScreenCompany::control<QCheckBox>(view, 1214);
    smallAssets->click();
    ASSERT_TRUE(smallAssets->isChecked());
    const QString advice = QStringLiteral("\n別表十六(七)の合計額のうち損金算入できるのは限度額までです。"
                                          "超える分の資産は一括償却資産か通常の償却に変更してください。\n"
                                          "このまま作業を続けますか？");
    struct Case {
        const char *name;
        int radio;
        const char *message, *total;
    } const cases[] = {
        {"final", 2484,
         "少額減価償却資産の取得価額の合計額 3,190,000円 は、当期の限度額 3,000,000円 を 190,000円 超えます。",
         "3,190,000"},
        {"interim", 2486,
         "少額減価償却資産の取得価額の合計額 2,320,000円 は、中間期間の限度額 1,500,000円（6か月分） を 820,000円 "
         "超えます。",
         "2,320,000"},
    };
    CBeppyou16Report &report = frm->beppyouView()->report();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScreenCompany::control<QRadioButton>(view, c.radio)->click();
        const QString expected = QString::fromUtf8(c.message) + advice;
        {
            // いいえ: no preview, nothing printed.
            ScriptedMessageBoxes boxes({IDNO, IDNO});
            frm->SendCommand(57609);
            EXPECT_EQ(frm->findChild<CTVROutputBeppyou16PreviewView *>(), nullptr);
            const QString pdf = company.dir.file(QStringLiteral("refused-%1.pdf").arg(QLatin1String(c.name)));
            printWithFFour(view, pdf);
            EXPECT_FALSE(QFile::exists(pdf));
            ASSERT_EQ(boxes.count(), 2);
            for (const auto &shown : boxes.shown()) {
                EXPECT_EQ(shown.text, expected);
                EXPECT_EQ(shown.flags, unsigned(MB_YESNO | MB_ICONQUESTION));
            }
        }
        // はい: printed, the total as the register holds it.
        ScriptedMessageBoxes boxes({IDYES});
        const QString pdf = company.dir.file(QStringLiteral("told-%1.pdf").arg(QLatin1String(c.name)));
        printWithFFour(view, pdf);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown().at(0).text, expected);
        EXPECT_TRUE(QFile::exists(pdf));
        EXPECT_TRUE(drawnSmallAssetForm(report).total.startsWith(QLatin1String(c.total)));
    }
    closeScreen(frm);
}

// F10 on the option form opens the print options (the set-up dialog in its
// options mode, with the screen's help topic), though the key bar shows
// nothing on F10.
TEST(Beppyou16Screen, FTenOpensThePrintOptions)
{
    ScreenCompany company;
    ASSERT_TRUE(company.ready);
    CTVROutputBeppyou16Frm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    int mode = -1, topic = -1;
    DialogAnswerer answer([&](QDialog *dlg) {
        if (auto *options = qobject_cast<CDllPrintDialog *>(dlg)) {
            mode = options->m_nMode;
            topic = options->m_nHelpTopic;
        }
        dlg->reject();
    });
    QTest::keyClick(ScreenCompany::control<QCheckBox>(frm->view(), 1175), Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_EQ(answer.count(), 1);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(topic, 30270);
    closeScreen(frm);
}

TEST(Beppyou16Screen, ASixMonthPeriodRefusesTheInterimReturn)
{
    ScreenCompany company;
    ASSERT_TRUE(company.ready);
    {
        CTVROutputBeppyou16Frm *frm = company.open();
        ASSERT_NE(frm, nullptr);
        ScreenCompany::control<QRadioButton>(frm->view(), 2486)->click();
        closeScreen(frm);
    }
    AppData().kihonSettei().Kaikeikikan = 6;
    CTVROutputBeppyou16Frm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    auto *interim = ScreenCompany::control<QRadioButton>(frm->view(), 2486);
    EXPECT_FALSE(interim->isEnabled());
    EXPECT_FALSE(interim->isChecked());
    EXPECT_TRUE(ScreenCompany::control<QRadioButton>(frm->view(), 2484)->isChecked());
    // Checked in code all the same: preview and print say why not.
    interim->setChecked(true);
    ScriptedMessageBoxes boxes;
    frm->SendCommand(57609);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("会計期間が半年未満なので中間決算は選択できません。\n(11720-1)"));
    EXPECT_EQ(frm->findChild<CTVROutputBeppyou16PreviewView *>(), nullptr);
    AppData().kihonSettei().Kaikeikikan = 12;
    closeScreen(frm);
}

TEST(Beppyou16Screen, ALumpSumAssetOfNoPeriodAsksBeforePreviewAndPrint)
{
    ScreenCompany company;
    ASSERT_TRUE(company.ready);
    CTVROutputBeppyou16Frm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    CSisanDataList &list = frm->beppyouView()->GetDocument()->m_sisanList;
    // The lump-sum asset put to use long before any period of the settings.
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i)->GetInt(SF_SYOUKYAKU_HOUHOU) == 6)
            list.GetAt(i)->SetInt(SF_KYOUYOU_DATE, 20000101);
    auto *lumpSum = ScreenCompany::control<QCheckBox>(frm->view(), 1215);
    lumpSum->click();
    ASSERT_TRUE(lumpSum->isChecked());
    {
        ScriptedMessageBoxes boxes({IDNO, IDNO});
        frm->SendCommand(57609);
        frm->SendCommand(57607);
        ASSERT_EQ(boxes.count(), 2);
        EXPECT_TRUE(boxes.shown().at(0).text.startsWith(QStringLiteral("別表十六(八)でどこの会計期間にも")));
        EXPECT_EQ(frm->findChild<CTVROutputBeppyou16PreviewView *>(), nullptr);
    }
    lumpSum->click();
    {
        ScriptedMessageBoxes boxes;
        frm->SendCommand(57609);
        EXPECT_EQ(boxes.count(), 0);
        EXPECT_NE(frm->findChild<CTVROutputBeppyou16PreviewView *>(), nullptr);
    }
    // Closed while the preview shows: the option form goes with the frame.
    QPointer<QWidget> view = frm->view();
    closeScreen(frm);
    EXPECT_TRUE(view.isNull());
}

// A register of a few hundred assets none of whose kinds is chosen:
// プレビュー asks about the blank cells, one line per asset, in a box that
// stays on the screen with its buttons; いいえ shows no preview.
TEST(Beppyou16Screen, TheQuestionListingEveryUnnamedKindFitsTheScreen)
{
    ScreenCompany company;
    ASSERT_TRUE(company.ready);
    {
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        list.Load();
        ASSERT_GT(list.GetCount(), 0);
        const CSisanData *model = list.GetAt(0);
        for (int i = 0; i < 300; ++i) {
            const int code = list.GetFreeCode();
            list.AddCopy(*model)->SetInt(SF_SISAN_CODE, code);
        }
        for (int i = 0; i < list.GetCount(); ++i)
            list.GetAt(i)->SetInt(SF_SYURUI, -1);
        ASSERT_TRUE(list.Save());
    }
    CTVROutputBeppyou16Frm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    // The forms that have assets.
    ScreenCompany::control<QPushButton>(frm->view(), 1095)->click();
    const MessageBoxHandler scripted = SetMessageBoxHandler(&ShowMessageBoxDialog);
    QStringList asked;
    DialogAnswerer answer([&](QDialog *d) {
        auto *box = qobject_cast<QMessageBox *>(d);
        ASSERT_NE(box, nullptr);
        asked << box->text();
        const QRect available = box->screen()->availableGeometry();
        EXPECT_LE(box->frameGeometry().height(), available.height());
        for (QAbstractButton *b : box->buttons()) {
            EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
            EXPECT_TRUE(available.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()))) << b->text().toStdString();
        }
        box->button(QMessageBox::No)->click();
    });
    frm->SendCommand(57609);
    SetMessageBoxHandler(scripted);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("別表十六に名前を印刷できない欄が有ります。"))) << asked[0].left(80).toStdString();
    EXPECT_GE(asked[0].count(QStringLiteral("の種類が選択されていません")), 300);
    EXPECT_EQ(frm->findChild<CTVROutputBeppyou16PreviewView *>(), nullptr);
}

TEST(Beppyou16Screen, AReadOnlyFileKeepsNothingAndSaysSo)
{
    ScreenCompany company;
    ASSERT_TRUE(company.ready);
    CTVROutputBeppyou16Frm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    ScreenCompany::control<QCheckBox>(frm->view(), 1200)->click();
    AppData().m_bReadOnly = 1;
    {
        ScriptedMessageBoxes boxes;
        closeScreen(frm);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("読み込み専用でオープンしているため、設定は保存されません。"));
    }
    AppData().m_bReadOnly = 0;
    CTVROutputBeppyou16Frm *again = company.open();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(ScreenCompany::control<QCheckBox>(again->view(), 1200)->isChecked());
    closeScreen(again);
}

} // namespace
