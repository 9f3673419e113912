// SPDX-License-Identifier: GPL-3.0-or-later
// What the Schedule 16 forms print, read back from the pages printed from
// the screen: the era year of every date whole (令10, not 令1), line 18 of
// (二) as (16) − (17) for an old asset held at 1 yen, and no English word
// where a lease asset has no kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include "../../appui/AppUiTestSupport.h"
#include "../../printing/PdfTools.h"
#include "Beppyou16PrintSupport.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assets/BaseSettingData.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "ledger/KanjouMas.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "printing/PrinterDefaults.h"
#include "printing/RecordingSurface.h"
#include "reports/beppyou16/Beppyou16Report.h"
#include "reports/beppyou16/TVROutputBeppyou16.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "support/CompanyFixture.h"

// A namespace of its own keeps these helpers apart from those of the other
// tests compiled together with this file.
namespace beppyou16_lines_test {

namespace {

using beppyou16_print::closeScreen;
using beppyou16_print::closeScreens;

// The accounts of the register and the method each one's assets take.
struct AccountDef {
    int code;
    const char *name;
    int method;
};
const AccountDef kAccounts[] = {
    {160, "工具器具備品", 1}, {170, "機械装置", 2},     {180, "一括償却資産", 6},
    {190, "リース資産", 5},   {200, "少額資産", 8},     {210, "開業費", 10},
};

struct LineAsset {
    int account, acquired;
    double cost, opening = 0;
    bool withoutKind = false;
};

// A started program with a company of the period given, whose register
// holds the assets given, recomputed by the engine.
struct LinesCompany {
    TestDir dir;
    StartedProgram program{dir};
    CMainFrame *frame = TestApp().mainFrame();
    bool ready = false;

    LinesCompany(int start, int end, const std::vector<LineAsset> &assets)
    {
        frame->resize(1100, 760);
        const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("別表十六"));
        {
            DaoDatabase db;
            db.Open(base + QStringLiteral(".ma1"));
            for (const AccountDef &a : kAccounts)
                AddAccount(db, a.code, QString::fromUtf8(a.name));
            db.Close();
        }
        CompanyInfo rec = FixtureRecord(QStringLiteral("株式会社テスト"));
        rec.periodStart = start;
        rec.periodEnd = end;
        WriteCompanyPart(base + QStringLiteral(".ma1"), &rec, 0);
        WriteCompanyPart(base + QStringLiteral(".ma1"), &rec, 1);
        frame->OpenCompanyPath(base);
        if (!AppData().isCompanyOpen())
            return;
        for (const AccountDef &a : kAccounts)
            if (KamokuRecord *k = AppData().kanjouMas().FindKamoku(a.code))
                k->inUse = 1;
        CTaiyounensuuData life;
        life.m_nFiscalStart = AppData().m_companyInfo.periodStart;
        life.m_nKojin = 0;
        life.Load();
        // A kind of the tables in force with a life of 4 years or more for
        // each account, the i-th such row for the i-th account (the engine
        // takes an asset's method from its kind's account attributes); a
        // declining-balance account's a machinery row instead, as the first
        // rows of the tables take straight line alone.
        const int version = CTaiyounensuuData::VersionForFiscalStart(life.m_nFiscalStart, false);
        std::vector<beppyou16_print::KindRow> kinds;
        for (int i = 0; i < life.GetCount(version) && kinds.size() < std::size(kAccounts); ++i) {
            const CTaiyounensuuItem *item = life.GetAt(version, i);
            if (item->GetAttribute() == 1 && item->GetTaiyounensuu() >= 4)
                kinds.push_back({item->GetCode()});
        }
        if (kinds.size() < std::size(kAccounts))
            return;
        for (size_t i = 0; i < std::size(kAccounts); ++i)
            if (kAccounts[i].method == 2)
                kinds[i] = beppyou16_print::machineryRow(life, version);
        if (std::any_of(kinds.begin(), kinds.end(), [](const beppyou16_print::KindRow &r) { return r.kind == -1; }))
            return;
        CKamokuAttributeList attrs;
        attrs.Load(nullptr);
        for (size_t i = 0; i < std::size(kAccounts); ++i)
            attrs.AddNew(kAccounts[i].code, 1, kinds[i].kind, kAccounts[i].method, 10, 5, 1);
        attrs.Save();
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        list.Load();
        for (const LineAsset &a : assets) {
            int method = 0;
            beppyou16_print::KindRow kind;
            for (size_t i = 0; i < std::size(kAccounts); ++i)
                if (kAccounts[i].code == a.account) {
                    method = kAccounts[i].method;
                    kind = kinds[i];
                }
            CSisanData *d = list.AddNewWithFreeSeq();
            d->SetInt(SF_SISAN_CODE, list.GetFreeCode());
            d->SetText(SF_SISAN_MEI, QStringLiteral("資産"));
            d->SetInt(SF_KANJOU_KAMOKU, a.account);
            d->SetInt(SF_SYUTOKU_DATE, a.acquired);
            d->SetInt(SF_KYOUYOU_DATE, a.acquired);
            d->SetInt(SF_SUURYOU, 1);
            d->SetInt(SF_SYURUI, a.withoutKind ? -1 : kind.kind);
            d->SetInt(SF_KOUZOU, a.withoutKind ? -1 : kind.structure);
            d->SetInt(SF_SAIMOKU, a.withoutKind ? -1 : kind.detail);
            // A kind cleared in the dialog stays cleared, and the method
            // chosen there is kept without it.
            if (a.withoutKind) {
                d->SetFieldFlag(SF_SYURUI, 1);
                d->SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
            }
            d->SetInt(SF_SYOUKYAKU_HOUHOU, method);
            if (method == 5)
                d->SetInt(SF_LEASE_TSUKISUU, 60);
            d->SetAmount(SF_SYUTOKU_KAGAKU, a.cost);
            if (a.opening > 0)
                d->SetAmount(SF_KISYU_BOKA, a.opening);
        }
        list.RecalcAll(&attrs, &life, SF_SISAN_CODE);
        list.Save();
        ready = true;
    }
    ~LinesCompany() { closeScreens(frame->mdiArea()); }
    // The screen from the menu with every form of the register selected.
    CTVROutputBeppyou16Frm *open()
    {
        QAction *action = frame->CommandAction(35015);
        if (!action)
            return nullptr;
        action->trigger();
        QApplication::processEvents();
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            if (auto *f = qobject_cast<CTVROutputBeppyou16Frm *>(w)) {
                f->view()->findChild<QPushButton *>(QStringLiteral("1095"))->click();
                return f;
            }
        return nullptr;
    }
};

using beppyou16_print::drawnCells;
using beppyou16_print::printedAmount;

// F4 on the option form prints the chosen forms into the PDF file.
void printToPdf(CTVROutputBeppyou16Frm *frm, const QString &pdf)
{
    beppyou16_print::printWithFFour(frm->view(), pdf);
}

// The first page of a form in the printed list (0: none).
int firstPageOf(const CBeppyou16Report &report, int form)
{
    for (int p = 1; p <= report.PageCount(); ++p)
        if (report.Pages()[size_t(p - 1)].first == form)
            return p;
    return 0;
}

// A date cell's text without the form's own "・" drawn beside it.
QString bare(QString text)
{
    return text.remove(QChar(u'・'));
}

// The header cells of the 事業年度 of each form: (一), (二), (四), (六), (七), (八).
constexpr int kHeaderCell[6] = {0, 305, 261, 100, 106, 90};

// A year of 令和10 and one ending on 令和10年3月31日: every form prints
// the era years of its header whole, and so the dates of its columns
// (取得年月日, 事業の用に供した年月, the periods of (八)). Printed from the
// screen to PDF; the cells read back from the pages drawn.
TEST(Beppyou16PrintedLines, EveryFormPrintsTheEraYearWhole)
{
    struct Year {
        int start, end;
        const char *header; // 自 and 至 as the cells print them
    };
    const Year years[] = {
        {20280401, 20290331, "令10|4|1|令11|3|31"},
        {20270401, 20280331, "令9|4|1|令10|3|31"},
    };
    const char *names[6] = {"(一)", "(二)", "(四)", "(六)", "(七)", "(八)"};
    for (const Year &y : years) {
        SCOPED_TRACE(y.start);
        // Each asset put to use on the 10th of the year's first month.
        const int first = y.start + 9;
        // And a lump-sum pool of the year before, a past period of the settings.
        LinesCompany company(y.start, y.end,
                             {{160, first, 1200000}, {170, first, 800000}, {180, first, 180000},
                              {190, first, 600000}, {200, first, 200000}, {210, first, 300000},
                              {180, first - 10000, 360000, 240000}});
        ASSERT_TRUE(company.ready);
        CBaseSettingData &settings = AppData().kihonSettei();
        settings.KanendoKaikeikikan00 = y.start - 10000;
        settings.KanendoKaikeikikan01 = y.end - 10000;
        CTVROutputBeppyou16Frm *frm = company.open();
        ASSERT_NE(frm, nullptr);
        // (六) too, with its page of totals.
        auto *deferred = frm->view()->findChild<QCheckBox *>(QStringLiteral("1213"));
        if (!deferred->isChecked())
            deferred->click();
        const QString pdf = company.dir.file(QStringLiteral("era.pdf"));
        printToPdf(frm, pdf);
        CBeppyou16Report &report = frm->beppyouView()->report();
        const QString era = QStringLiteral("令%1").arg(y.start / 10000 - 2018);
        for (int form = 0; form < 6; ++form) {
            SCOPED_TRACE(names[form]);
            const int page = firstPageOf(report, form);
            ASSERT_NE(page, 0);
            const QMap<int, QString> cells = drawnCells(report, page);
            QStringList header;
            for (int k = 0; k < 6; ++k)
                header << cells.value(kHeaderCell[form] + k);
            EXPECT_EQ(header.join(u'|'), QString::fromUtf8(y.header));
            // The asset's own dates in its column.
            switch (form) {
            case 0: // line 4 (slots 3-5) and 5 (slot 6) of the first column, after the cells of the header
                EXPECT_EQ(bare(cells.value(8 + 3)), era);
                EXPECT_TRUE(cells.value(8 + 6).startsWith(era + QStringLiteral("・"))) << cells.value(8 + 6).toStdString();
                break;
            case 1:
            case 2: // the same lines, slot k of the first column is cell k
                EXPECT_EQ(bare(cells.value(3)), era);
                EXPECT_TRUE(cells.value(6).startsWith(era + QStringLiteral("・"))) << cells.value(6).toStdString();
                break;
            case 4: // line 4: 事業の用に供した年月
                EXPECT_EQ(cells.value(3), QStringLiteral("令和%1年%2月").arg(y.start / 10000 - 2018).arg(y.start / 100 % 100));
                break;
            case 5: { // line 1 of the past period's column: its 自 and 至
                QStringList past;
                for (int k = 0; k < 6; ++k)
                    past << cells.value(15 + k);
                EXPECT_EQ(past.join(u'|'), QStringLiteral("令%1|4|1|令%2|3|31")
                                               .arg(y.start / 10000 - 2019)
                                               .arg(y.end / 10000 - 2019));
                break;
            }
            default:
                break;
            }
        }
        if (HaveTool(QStringLiteral("pdftotext"))) {
            const QStringList texts = PdfPageTexts(pdf);
            ASSERT_EQ(texts.size(), report.PageCount());
            for (const QString &text : texts)
                EXPECT_TRUE(text.contains(QStringLiteral("令") + QString::number(y.end / 10000 - 2018)))
                    << text.left(400).toStdString();
        }
        closeScreen(frm);
    }
}


// Old declining-balance assets (put to use in 1995, before 2007-04-01) of
// 1,800,000 (5 %: 90,000), at the 1-yen memorandum value and halfway
// through the 60 months of equal depreciation, beside a 200 % asset of
// 2022. Line 18 of (二) is (16) − (17): the book amount the year starts
// from, not the 5 % base of line 24's ((19) − 1) × months / 60.
TEST(Beppyou16PrintedLines, LineEighteenOfTheDecliningBalanceFormIsSixteenLessSeventeen)
{
    struct Case {
        const char *name;
        int acquired;
        double cost, opening;
        const char *lines; // 16|18|19 as printed
    };
    const Case cases[] = {
        {"old, at 1 yen", 19950401, 1800000, 1, "1|1|90,000"},
        {"old, in the 60 months", 19950402, 1800000, 54000, "54,000|54,000|90,000"},
        {"200 %, 2022", 20220403, 1000000, 640000, "640,000|640,000|"},
    };
    std::vector<LineAsset> assets;
    for (const Case &c : cases)
        assets.push_back({170, c.acquired, c.cost, c.opening});
    LinesCompany company(20240401, 20250331, assets);
    ASSERT_TRUE(company.ready);
    CTVROutputBeppyou16Frm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    printToPdf(frm, company.dir.file(QStringLiteral("line18.pdf")));
    CBeppyou16Report &report = frm->beppyouView()->report();
    const int page = firstPageOf(report, 1);
    ASSERT_NE(page, 0);
    const QMap<int, QString> cells = drawnCells(report, page);
    int found = 0;
    for (int column = 0; column < 5; ++column) {
        auto line = [&](int slot) { return cells.value(column * 61 + slot); };
        const int day = QString(line(5)).remove(QRegularExpression(QStringLiteral("[^0-9]"))).toInt();
        if (line(3).isEmpty() || day < 1 || day > 3)
            continue;
        const Case &c = cases[day - 1];
        SCOPED_TRACE(c.name);
        ++found;
        // Lines 16, 17, 18 and 19: slots 18, 19, 20 and 21.
        EXPECT_EQ(QStringList({line(18), line(20), line(21)}).join(u'|'), QLatin1String(c.lines));
        EXPECT_EQ(printedAmount(line(20)), printedAmount(line(18)) - printedAmount(line(19)));
    }
    EXPECT_EQ(found, 3);
    closeScreen(frm);
}

// A lease asset whose 種類 was left empty: line 1 of (四) prints no English
// word, and before the forms print the screen names the asset whose kind is
// missing (いいえ prints nothing; はい prints with the cell blank).
TEST(Beppyou16PrintedLines, ALeaseWithoutAKindPrintsNoEnglishAndIsNamedFirst)
{
    LinesCompany company(20240401, 20250331, {{190, 20240510, 600000, 0, true}, {190, 20240601, 480000}});
    ASSERT_TRUE(company.ready);
    CTVROutputBeppyou16Frm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    ASSERT_TRUE(frm->view()->findChild<QCheckBox *>(QStringLiteral("1211"))->isChecked());
    const QString pdf = company.dir.file(QStringLiteral("lease.pdf"));
    {
        ScriptedMessageBoxes boxes({IDNO});
        printToPdf(frm, pdf);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.shown().at(0).text.contains(QStringLiteral("種類"))) << boxes.shown().at(0).text.toStdString();
        EXPECT_TRUE(boxes.shown().at(0).text.contains(QStringLiteral("資産コード：1"))) << boxes.shown().at(0).text.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
    {
        ScriptedMessageBoxes boxes({IDYES});
        printToPdf(frm, pdf);
        EXPECT_EQ(boxes.count(), 1);
    }
    ASSERT_TRUE(QFile::exists(pdf));
    CBeppyou16Report &report = frm->beppyouView()->report();
    const int page = firstPageOf(report, 2);
    ASSERT_NE(page, 0);
    const QMap<int, QString> cells = drawnCells(report, page);
    // Line 1 of the two columns (slot 0; the first put to use first).
    EXPECT_EQ(cells.value(0), QString());
    EXPECT_FALSE(cells.value(52).isEmpty());
    for (const QString &text : cells)
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << text.toStdString();
    if (HaveTool(QStringLiteral("pdftotext"))) {
        EXPECT_FALSE(PdfPageTexts(pdf).join(QString()).contains(QStringLiteral("Error")));
    }
    closeScreen(frm);
}

} // namespace

} // namespace beppyou16_lines_test
