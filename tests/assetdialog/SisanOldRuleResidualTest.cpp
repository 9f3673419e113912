// SPDX-License-Identifier: GPL-3.0-or-later
// Assets bought before 2007-04-01 registered in the asset dialog of a new
// company (table version 2) with its default account attributes untouched:
// the residual of 10 % (耐用年数省令 別表第十一), the stop at 5 % of the cost
// and then the rest down to 1 yen over 60 months (法人税法施行令 第61条第1項
// 第1号, 第2項), year after year through the roll-forward of the next-year
// update; and residual rates typed as 0, which still stop at the memo value.
//
// As the tax office explains the old rules: an asset whose accumulated
// depreciation reaches 95 % of its cost stops there, and from the next year
// on takes (5 % of the cost - 1 yen) x months / 60 until 1 yen is left.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "DialogCompany.h"
#include "assetdialog/SisanPropertyCommands.h"
#include "assetdialog/SisanRegistration.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "controls/DateCtrl.h"
#include "controls/ImageButton.h"
#include "controls/TVRCCB2.h"
#include "controls/TVREditEx.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"

// A namespace of its own: the test programs compile their sources together.
namespace oldrule {
namespace {

constexpr int kBuilding = 201;  // 建物: 定額法 by default
constexpr int kFixtures = 208;  // 器具及び備品: 定率法 by default
constexpr int kF12 = 7037;

// Control ids of the cells read and typed.
constexpr int kName = 21020, kAcquired = 21040, kQuantity = 21060, kCost = 21070,
              kLife = 21160, kRate = 21190, kZanzonRitsu = 21420, kZanzon = 21430, kGendoRitsu = 21440,
              kGendo = 21450, kBibou = 21460, kOpening = 21470, kBase = 21510, kAmount = 21530,
              kTaken = 21600, kClosing = 21710;

struct YearRow {
    double opening, taken, closing;
};

struct OldRuleAsset : ::testing::Test {
    QTemporaryDir dir;
    // A corporation of 2024-04-01 to 2025-03-31 on the general chart.
    NewCompanyDefaults co{20240401, 20250331};
    LedgerAccounts ledger{{kBuilding, "建物", "ﾀﾃﾓﾉ", 1}, {kFixtures, "工具器具備品", "ｷｸﾞ", 1}};
    std::unique_ptr<CTVRSisanPropertyDlg> dlg;

    void SetUp() override
    {
        EnsureTestApplication();
        CProfile::SetProfileFile(dir.filePath(QStringLiteral("profile.ini")));
    }
    void TearDown() override
    {
        dlg.reset();
        CProfile::SetProfileFile(QString());
    }
    QString text(int id) const { return FindDialogControl<CTVREditEx>(*dlg, id)->text(); }
    void type(int id, const QString &value) { TypeIntoDialog(*dlg, id, value); }
    struct Shown {
        int id;
        const char *text;
    };
    void expectShown(std::initializer_list<Shown> cells) const
    {
        for (const Shown &c : cells)
            EXPECT_EQ(text(c.id), QString::fromUtf8(c.text)) << c.id;
    }
    // A date typed part by part, Tab after each: era number, era year,
    // month, day. The dialog drops the part typed first into an empty date
    // as the cursor leaves it, so the era is typed once more at the end.
    void typeDate(int id, int era, int year, int month, int day)
    {
        auto *date = FindDialogControl<CDateCtrl>(*dlg, id);
        date->GetPart(0)->setFocus();
        ProcessPostedEvents();
        for (int value : {era, year, month, day}) {
            QWidget *part = QApplication::focusWidget();
            QTest::keyClicks(part, QString::number(value));
            QTest::keyClick(part, Qt::Key_Tab);
            ProcessPostedEvents();
        }
        CTVREditEx *eraPart = date->GetPart(0);
        eraPart->setFocus();
        ProcessPostedEvents();
        eraPart->selectAll();
        QTest::keyClicks(eraPart, QString::number(era));
        QTest::keyClick(eraPart, Qt::Key_Tab);
        ProcessPostedEvents();
    }
    // A new asset entered in the dialog as a user does: name, account,
    // 取得年月日 平成18年4月1日, cost, life and the book value at the start of
    // the year; the rest is the defaults'.
    void enter(int account, double cost, int life, double opening)
    {
        CSisanData *p = AddSisanPlaceholder(*co.w.list);
        dlg = std::make_unique<CTVRSisanPropertyDlg>(nullptr, &co.w.life);
        dlg->m_pSisanList = co.w.list.get();
        dlg->m_pKamokuAttrs = &co.w.attrs;
        dlg->m_pSisan = p;
        dlg->m_pNewEntry = p;
        dlg->m_nEditMode = CTVRSisanPropertyDlg::kNewAsset;
        InstallSisanPropertyCommands(*dlg);
        dlg->show();
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        ProcessPostedEvents();
        type(kName, QStringLiteral("金庫"));
        auto *picker = FindDialogControl<CTVRCCB2>(*dlg, 21030);
        picker->CodeEdit()->setFocus();
        ProcessPostedEvents();
        QTest::keyClicks(picker->CodeEdit(), QString::number(account));
        QTest::keyClick(picker->CodeEdit(), Qt::Key_Return);
        ProcessPostedEvents();
        typeDate(kAcquired, 4, 18, 4, 1);
        type(kQuantity, QStringLiteral("1"));
        type(kCost, QString::number(qint64(cost)));
        type(kLife, QString::number(life));
        type(kOpening, QString::number(qint64(opening)));
        const CSisanData &r = dlg->Work().GetWorkRecord();
        ASSERT_EQ(r.GetInt(SF_KANJOU_KAMOKU), account);
        ASSERT_EQ(r.GetInt(SF_SYUTOKU_DATE), 20060401);
        ASSERT_EQ(r.GetInt(SF_KYOUYOU_DATE), 20060401);
    }
    // F12 registers the entry in the company file, F12 again (nothing
    // changed) closes the dialog; the register is read back from the file.
    void registerAndClose()
    {
        ScriptedMessageBoxes boxes;
        auto *f12 = FindDialogControl<CImageButton>(*dlg, kF12);
        f12->click();
        ProcessPostedEvents();
        f12->click();
        ProcessPostedEvents();
        for (const ScriptedMessageBoxes::Shown &b : boxes.shown())
            ADD_FAILURE() << "unexpected message: " << b.text.toStdString();
        EXPECT_FALSE(dlg->isVisible());
        dlg.reset();
        auto stored = std::make_unique<CSisanDataList>();
        stored->SetTableName(CSisanDataList::kTableSisan);
        ASSERT_TRUE(stored->Load(co.company.dbFile()));
        ASSERT_EQ(stored->GetCount(), 1);
        co.w.list = std::move(stored);
    }
    // The registered asset's years, the first the one entered, each later
    // one rolled forward from the year before as the next-year update does.
    void expectYears(const std::vector<YearRow> &rows)
    {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i > 0)
                co.w.rollForward();
            SCOPED_TRACE(testing::Message() << "fiscal year " << co.w.start() / 10000);
            const CSisanData &a = co.w.asset();
            EXPECT_EQ(a.GetAmount(SF_KISYU_BOKA), rows[i].opening);
            EXPECT_EQ(a.GetAmount(SF_TOUKI_SYOUKYAKUGAKU), rows[i].taken);
            EXPECT_EQ(a.GetAmount(SF_KIMATSU_BOKA), rows[i].closing);
        }
    }
};

// The year that reaches the limit of 100,001, then the years after it:
// (100,001 - 1) x 12 / 60 = 20,000 a year, five years to 1 yen, then
// nothing.
std::vector<YearRow> limitThenSixtyMonths(YearRow limitYear)
{
    return {limitYear,          {100001, 20000, 80001}, {80001, 20000, 60001}, {60001, 20000, 40001},
            {40001, 20000, 20001}, {20001, 20000, 1},   {1, 0, 1}};
}

} // namespace

// 旧定率法, life 20 (0.109), cost 2,000,020, 111,684 at the start of the
// year. Residual 10 %: 200,002; the limit 5 %: 100,001; memo value 1 yen.
// This year: 111,684 x 0.109 = 12,173.556 -> 12,173, more than the
// 111,684 - 100,001 = 11,683 left above the limit: 11,683, down to 100,001.
TEST_F(OldRuleAsset, OldDecliningBalanceStopsAtFivePercentThenTakesSixtyMonthsToOneYen)
{
    ASSERT_NO_FATAL_FAILURE(enter(kFixtures, 2000020, 20, 111684));
    EXPECT_EQ(dlg->Work().GetWorkRecord().GetInt(SF_SYOUKYAKU_HOUHOU), 2);
    expectShown({{kRate, "0.109"}, {kZanzonRitsu, "10"}, {kZanzon, "200,002"}, {kGendoRitsu, "5"},
                 {kGendo, "100,001"}, {kBibou, "1"}, {kBase, "111,684"}, {kAmount, "12,173"},
                 {kTaken, "11,683"}, {kClosing, "100,001"}});
    ASSERT_NO_FATAL_FAILURE(registerAndClose());
    expectYears(limitThenSixtyMonths({111684, 11683, 100001}));
}

// 旧定額法, life 20 (0.050), cost 2,000,020, 160,001 at the start of the
// year. The base is the cost less the residual: 2,000,020 - 200,002 =
// 1,800,018, x 0.050 = 90,000.9 -> 90,000 a year; only 160,001 - 100,001 =
// 60,000 is left above the limit.
TEST_F(OldRuleAsset, OldStraightLineStopsAtFivePercentThenTakesSixtyMonthsToOneYen)
{
    ASSERT_NO_FATAL_FAILURE(enter(kBuilding, 2000020, 20, 160001));
    EXPECT_EQ(dlg->Work().GetWorkRecord().GetInt(SF_SYOUKYAKU_HOUHOU), 1);
    expectShown({{kRate, "0.050"}, {kZanzonRitsu, "10"}, {kZanzon, "200,002"}, {kGendoRitsu, "5"},
                 {kGendo, "100,001"}, {kBibou, "1"}, {kBase, "1,800,018"}, {kAmount, "90,000"},
                 {kTaken, "60,000"}, {kClosing, "100,001"}});
    ASSERT_NO_FATAL_FAILURE(registerAndClose());
    expectYears(limitThenSixtyMonths({160001, 60000, 100001}));
}

// The same 旧定額法 asset at 60,001 with both residual rates typed as 0:
// no residual and no 5 % limit, so the base is the whole cost and a year
// is 2,000,020 x 0.050 = 100,001; but the memo value of 1 yen stays, so
// the year takes 60,000 and leaves 1 yen, and the next year takes nothing.
TEST_F(OldRuleAsset, ResidualRatesTypedAsZeroStillStopAtTheMemoValue)
{
    ASSERT_NO_FATAL_FAILURE(enter(kBuilding, 2000020, 20, 60001));
    type(kZanzonRitsu, QStringLiteral("0"));
    type(kGendoRitsu, QStringLiteral("0"));
    expectShown({{kZanzon, "0"}, {kGendo, "0"}, {kBibou, "1"}, {kBase, "2,000,020"}, {kAmount, "100,001"},
                 {kTaken, "60,000"}, {kClosing, "1"}});
    ASSERT_NO_FATAL_FAILURE(registerAndClose());
    EXPECT_EQ(co.w.asset().GetInt(SF_ZANZON_RITSU), 0);
    EXPECT_EQ(co.w.asset().GetInt(SF_GENDO_ZANZON_RITSU), 0);
    expectYears({{60001, 60000, 1}, {1, 0, 1}});
}

} // namespace oldrule
