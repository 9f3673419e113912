// SPDX-License-Identifier: GPL-3.0-or-later
// The sale and disposal dialog (506) and the four depreciation sub-dialogs
// (509, 657, 510, 656) driven through their controls, offscreen. With
// TAVRO_SCREENSHOT_DIR set, each is saved there as it first shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "UsedLifeCases.h"
#include "DialogCompany.h"
#include "assetdialog/TVRSisanPropertyJobaikyakuDlg.h"
#include "assetdialog/TVRSisanPropertySubDialogs.h"
#include "assets/BaseSettingData.h"
#include "controls/DateCtrl.h"
#include "controls/TVREditEx.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"

namespace {

// Does nothing unless the variable is set. The result of saving is ignored, so an unwritable
// folder does not fail a test.
void screenshot(QWidget *w, const char *file)
{
    if (const QString shots = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR"); !shots.isEmpty())
        w->grab().save(QDir(shots).filePath(QString::fromLatin1(file)));
}

// Replaces an edit's text as the user would: focus, select all, type.
void type(QWidget *edit, const QString &text)
{
    edit->setFocus();
    // The cast is unchecked: the widget passed in must be a line edit.
    static_cast<QLineEdit *>(edit)->selectAll();
    // Deleting comes as its own key press, so typing an empty text still empties the field. Real
    // key events also raise Qt's textEdited signal, which setText does not.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Saves the global company data and settings, puts known values in their place and restores them
// afterwards. Tests may therefore change AppData freely without affecting others in the same
// process.
struct SubDialogs : ::testing::Test {
    void SetUp() override
    {
        // Comes first because Qt widgets cannot be created without an application object.
        EnsureTestApplication();
        CompanyInfo &info = AppData().m_companyInfo;
        savedStart = info.periodStart;
        savedEnd = info.periodEnd;
        savedKojin = info.kojinFlag;
        savedSettings = AppData().kihonSettei();
        info.periodStart = 20240401;
        info.periodEnd = 20250331;
        info.kojinFlag = 0;
        AppData().kihonSettei() = CBaseSettingData();
    }
    // GoogleTest runs this even after a failed ASSERT, so a sole-proprietor flag set halfway
    // through a test does not leak.
    void TearDown() override
    {
        CompanyInfo &info = AppData().m_companyInfo;
        info.periodStart = savedStart;
        info.periodEnd = savedEnd;
        info.kojinFlag = savedKojin;
        AppData().kihonSettei() = savedSettings;
    }
    int savedStart = 0, savedEnd = 0;
    uint8_t savedKojin = 0;
    CBaseSettingData savedSettings;
};

// Returns the reasons in list order, so a comparison checks their sequence as well as which ones
// are offered.
QStringList reasons(const CTVRSisanProperty_JobaikyakuDlg &d)
{
    QStringList out;
    auto *box = d.Control<QComboBox>(CTVRSisanProperty_JobaikyakuDlg::kIdReason);
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Opens the dialog for a whole quantity of 10. Flags such as m_bIkkatsu must be set before this
// call, because OnInitDialog turns the members into control states.
void prepare(CTVRSisanProperty_JobaikyakuDlg &d)
{
    d.m_strSisanCode = QStringLiteral("15");
    d.m_strSisanName = QStringLiteral("複合機");
    d.m_nZentaiSuuryou = 10;
    d.m_nSyutokuDate = 20200401;
    d.m_nGenshouDate = 20200401;
    d.OnInitDialog();
    // Shown rather than run modally, so the test goes on and can operate the controls itself.
    d.show();
}

} // namespace

TEST_F(SubDialogs, SaleDialogSellsPartOfAnAsset)
{
    AppData().kihonSettei().Ikkatsusyoukyaku = 1; // 税抜経理
    CTVRSisanProperty_JobaikyakuDlg d;
    prepare(d);
    using D = CTVRSisanProperty_JobaikyakuDlg;
    EXPECT_EQ(d.Control<QLabel>(7050)->text(), QStringLiteral("15"));
    EXPECT_TRUE(d.Control<QRadioButton>(D::kIdZenbu)->isChecked());
    // With the whole asset selected the quantity is fixed, so its field stays locked until a part
    // is chosen.
    EXPECT_FALSE(d.Control(D::kIdQuantity)->isEnabled());
    EXPECT_EQ(reasons(d), (QStringList{"除却", "売却", "有姿除却", "その他"}));
    EXPECT_TRUE(d.Control<QRadioButton>(D::kIdShinai)->isChecked()); // the caller's preset 1
    EXPECT_TRUE(d.Control(D::kIdCalcLabel)->isHidden()); // no reason yet

    d.Control<QComboBox>(D::kIdReason)->setCurrentIndex(1); // 売却
    EXPECT_FALSE(d.Control(D::kIdSaleLabel)->isHidden());
    EXPECT_TRUE(d.Control(D::kIdDisposalLabel)->isHidden());
    EXPECT_EQ(d.Control<QLabel>(D::kIdSaleLabel)->text(), QStringLiteral("売却金額(税抜)"));
    EXPECT_FALSE(d.Control(D::kIdSuru)->isHidden());

    // Changing from the whole to a part must unlock the quantity without losing the reason already
    // chosen.
    d.Control<QRadioButton>(D::kIdIchibu)->click();
    EXPECT_TRUE(d.Control(D::kIdQuantity)->isEnabled());
    EXPECT_EQ(d.Control<QComboBox>(D::kIdReason)->currentText(), QStringLiteral("売却")); // kept
    type(d.Control(D::kIdQuantity), QStringLiteral("3"));
    type(d.Control(D::kIdAmount), QStringLiteral("50000"));
    d.DateCtrl()->SetDate(20240930);
    d.Control<QRadioButton>(D::kIdSuru)->click();
    screenshot(&d, "sale-disposal-dialog-506.png");

    // Enter in a field does not close the dialog.
    QTest::keyClick(d.Control(D::kIdAmount), Qt::Key_Return);
    // Qt dialogs normally pass Enter to their default button; still being visible shows that this
    // one did not.
    EXPECT_TRUE(d.isVisible());
    // Installed just before OK, so a count of 0 means that no input check complained.
    ScriptedMessageBoxes boxes;
    d.Control<QPushButton>(D::kIdOk)->click();
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.m_bIchibu, 1);
    EXPECT_EQ(d.m_nSuuryou, 3);
    // The stored reason is one more than the list index: 売却 was chosen at index 1 and comes back
    // as 2.
    EXPECT_EQ(d.m_nGenshouRiyuu, 2);
    EXPECT_EQ(d.m_dKingaku, 50000);
    EXPECT_EQ(d.m_nSyoukyakuKeisan, 1);
    EXPECT_EQ(d.m_nGenshouDate, 20240930);
}

TEST_F(SubDialogs, SaleDialogRules)
{
    using D = CTVRSisanProperty_JobaikyakuDlg;
    {
        // 一括償却: only 売却 of the whole, する preselected, しない disabled;
        // a part lists every reason.
        D d;
        // Set before prepare, so that the first filling of the reason list already follows the
        // restriction.
        d.m_bIkkatsu = true;
        prepare(d);
        EXPECT_EQ(reasons(d), QStringList{"売却"});
        EXPECT_TRUE(d.Control<QRadioButton>(D::kIdSuru)->isChecked());
        EXPECT_FALSE(d.Control(D::kIdShinai)->isEnabled());
        d.Control<QRadioButton>(D::kIdIchibu)->click();
        // The restriction belongs to the whole asset only, so choosing a part brings back all four
        // reasons.
        EXPECT_EQ(reasons(d).size(), 4);
    }
    {
        // Disposed in place before: no 有姿除却, no calculation row; a part
        // equal to the whole is the whole.
        D d;
        d.m_bYuushiZumi = true;
        prepare(d);
        EXPECT_EQ(reasons(d), (QStringList{"除却", "売却", "その他"}));
        // Index 0 is 除却 here as in the full list; only the entries after the missing 有姿除却 move up.
        d.Control<QComboBox>(D::kIdReason)->setCurrentIndex(0);
        EXPECT_TRUE(d.Control(D::kIdSuru)->isHidden());
        d.Control<QRadioButton>(D::kIdIchibu)->click();
        type(d.Control(D::kIdQuantity), QStringLiteral("10"));
        d.DateCtrl()->SetDate(20240930);
        d.Control<QPushButton>(D::kIdOk)->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // A part was selected, but 10 typed out of 10 leaves nothing over, so the flag comes back
        // as 0.
        EXPECT_EQ(d.m_bIchibu, 0);
        EXPECT_EQ(d.m_nSyoukyakuKeisan, 0); // the preset しない
    }
    {
        // 全部 after a typed part restores the whole quantity; no reason and
        // no amount report the last check only.
        D d;
        prepare(d);
        d.Control<QRadioButton>(D::kIdIchibu)->click();
        type(d.Control(D::kIdQuantity), QStringLiteral("4"));
        d.Control<QRadioButton>(D::kIdZenbu)->click();
        // The typed 4 must not survive the return to the whole asset, or OK would work with a
        // stale quantity.
        EXPECT_EQ(d.Control<CTVREditEx>(D::kIdQuantity)->GetInt(), 10);
        // Both the reason and the amount are now missing, yet only one message, the one about the
        // amount, may appear.
        d.Control<CTVREditEx>(D::kIdAmount)->Clear();
        d.DateCtrl()->SetDate(20240930);
        ScriptedMessageBoxes boxes;
        d.Control<QPushButton>(D::kIdOk)->click();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("売却金額を指定してください\n(11660-8)"));
        // A refused OK leaves the dialog open for correction.
        EXPECT_TRUE(d.isVisible());
    }
}

TEST_F(SubDialogs, DecliningBalanceDecision)
{
    using D = CTVRSisanProperty_TeiritsuhouHanteiKeisanDlg;
    D d;
    // The rates are scaled integers: 200 is shown as 0.200 (thousandths) and 4448 as 0.04448
    // (hundred-thousandths).
    d.m_nSyoukyakuRitsu = 200;
    d.m_nHosyouRitsu = 4448;
    // Equal amounts are the boundary: the ordinary amount still counts as the limit because it is
    // not below the guarantee.
    d.m_dTyouseimaeSyoukyakugaku = 44480;
    d.m_dSyoukyakuHosyougaku = 44480;
    d.OnInitDialog();
    d.show();
    EXPECT_EQ(d.Control<QLineEdit>(9297)->text(), QStringLiteral("0.200"));
    EXPECT_EQ(d.Control<QLineEdit>(9296)->text(), QStringLiteral("0.04448"));
    EXPECT_EQ(d.Control<QLineEdit>(9255)->text(), QStringLiteral("44,480"));
    EXPECT_TRUE(d.Control(7047)->isVisible());
    EXPECT_FALSE(d.Control(7048)->isVisible());
    EXPECT_EQ(d.Control<QLabel>(7047)->text(), QStringLiteral("調整前償却額を限度額とする。"));
    screenshot(&d, "declining-balance-decision-509.png");

    D below;
    // One yen under the guarantee of 44,480 is enough to swap the two result labels and bring up
    // 7117.
    below.m_dTyouseimaeSyoukyakugaku = 44479;
    below.m_dSyoukyakuHosyougaku = 44480;
    below.OnInitDialog();
    below.show();
    EXPECT_FALSE(below.Control(7047)->isVisible());
    EXPECT_TRUE(below.Control(7048)->isVisible());
    EXPECT_TRUE(below.Control(7117)->isVisible());

    // Set before the third dialog is initialised, since the wording for a sole proprietor differs.
    // TearDown puts the flag back.
    AppData().m_companyInfo.kojinFlag = 1;
    D sole;
    sole.OnInitDialog(); // 0 and 0: the ordinary amount is the limit
    EXPECT_EQ(sole.Control<QLabel>(7047)->text(), QStringLiteral("調整前償却額による。"));
    // This dialog is never shown, so isVisible would be false whatever its state. isHidden tells
    // whether the label itself was hidden.
    EXPECT_FALSE(sole.Control(7047)->isHidden());
}

TEST_F(SubDialogs, UsedAssetLifeEstimate)
{
    using D = CTVRSisanProperty_TyuukosisanTaiyounensuuMitsumoriDlg;
    D d;
    d.m_dKeisanmaeTaiyounensuu = 10;
    // 48 months open as 4 years. The estimate is the 6 years left plus 20% of 4, so 6.8, cut to 6.
    d.m_dKeikaTsukisuu = 48;
    d.OnInitDialog();
    d.show();
    EXPECT_TRUE(d.Control<QRadioButton>(D::kIdInput)->isChecked());
    EXPECT_EQ(d.Control<QLineEdit>(D::kIdYears)->text(), QStringLiteral("4"));
    EXPECT_EQ(d.Control<QLineEdit>(D::kIdResult)->text(), QStringLiteral("6"));
    screenshot(&d, "used-asset-life-estimate-657.png");

    // Enter moves from the years to the months, then to OK.
    d.Control(D::kIdYears)->setFocus();
    QTest::keyClick(d.Control(D::kIdYears), Qt::Key_Return);
    // Asks the dialog for its own focus child, which does not depend on the window being active on
    // the desktop.
    EXPECT_EQ(d.focusWidget(), d.Control(D::kIdMonths));
    EXPECT_TRUE(d.isVisible());

    // 10 years and 1 month make 121 months, one more than the 120 of a 10-year life, so OK must
    // refuse.
    type(d.Control(D::kIdYears), QStringLiteral("10"));
    type(d.Control(D::kIdMonths), QStringLiteral("1"));
    {
        ScriptedMessageBoxes boxes;
        d.Control<QPushButton>(D::kIdOk)->click();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown()[0].text,
                  QStringLiteral("経過年数が計算前耐用年数を超える場合は耐用年数経過済みをチェックしてください。\n(11660-12)"));
    }
    // Exactly 120 months is still allowed as typed input. Nothing is left of the life, so the
    // result is 20% of 10 years, which is 2.
    type(d.Control(D::kIdMonths), QStringLiteral("0"));
    EXPECT_EQ(d.Control<QLineEdit>(D::kIdResult)->text(), QStringLiteral("2"));
    d.Control<QPushButton>(D::kIdOk)->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Years and months are joined again on OK: 10 x 12 + 0.
    EXPECT_EQ(d.m_dKeikaTsukisuu, 120);

    D elapsed;
    elapsed.m_dKeisanmaeTaiyounensuu = 10;
    // A marker, not a number of months: it selects the other radio button, locks both inputs and
    // must come back unchanged.
    elapsed.m_dKeikaTsukisuu = D::kLifeElapsed;
    elapsed.OnInitDialog();
    elapsed.show();
    EXPECT_TRUE(elapsed.Control<QRadioButton>(D::kIdElapsed)->isChecked());
    EXPECT_FALSE(elapsed.Control(D::kIdYears)->isEnabled());
    EXPECT_FALSE(elapsed.Control(D::kIdMonths)->isEnabled());
    elapsed.Control<QPushButton>(D::kIdOk)->click();
    EXPECT_EQ(elapsed.m_dKeikaTsukisuu, D::kLifeElapsed);

    // No life before the estimate: no estimate, and any month is too many.
    D none;
    none.OnInitDialog();
    none.show();
    // Without a life the result stays blank; it does not show 0.
    EXPECT_EQ(none.Control<QLineEdit>(D::kIdResult)->text(), QString());
    // One month already exceeds a life of zero months, so OK has to object.
    type(none.Control(D::kIdMonths), QStringLiteral("1"));
    ScriptedMessageBoxes boxes;
    none.Control<QPushButton>(D::kIdOk)->click();
    EXPECT_EQ(boxes.count(), 1);
}

// The estimate the used-asset life dialog shows for the elapsed period it
// opens with is the engine's, at the edges of the life and the months.
TEST_F(SubDialogs, UsedAssetLifeEstimateAtTheEdgesIsTheEngines)
{
    using D = CTVRSisanProperty_TyuukosisanTaiyounensuuMitsumoriDlg;
    // Takes lives at and just outside 2 and 100 years, plus a very long one. The months cover
    // none, both sides of the first full year, one month past the life and the elapsed marker.
    for (int life : {1, 2, 100, 101, 9999}) {
        for (int elapsed : {0, 11, 12, life * 12 + 1, int(D::kLifeElapsed)}) {
            SCOPED_TRACE(testing::Message() << "life " << life << ", elapsed " << elapsed);
            D d;
            d.m_dKeisanmaeTaiyounensuu = life;
            // The same cost goes to the engine call below. The two results are comparable only
            // while these inputs agree.
            d.m_dSyutokuKagaku = 1000000;
            // As the asset dialog opens it with the stored months.
            d.m_dKeikaTsukisuu = elapsed;
            d.OnInitDialog();
            d.show();
            // The expected value comes from the engine, so this proves agreement, not correctness;
            // the hand-worked cases in the next test cover the figures themselves.
            const int engine = int(EstimateTyuukoTaiyounensuu(life, elapsed, 1000000, 0, 0, 0));
            EXPECT_EQ(d.Control<QLineEdit>(D::kIdResult)->text(), QString::number(engine));
        }
    }
}

// The hand-worked used-asset lives shown by the dialog: opened with the
// stored elapsed months (as the asset dialog opens it), and again with the
// years and months typed in.
TEST_F(SubDialogs, UsedAssetLifePastTheLegalLifeIsTwentyPercentOfIt)
{
    using D = CTVRSisanProperty_TyuukosisanTaiyounensuuMitsumoriDlg;
    // Checks each case twice, once from the stored months and once typed in, so both ways into the
    // calculation must give the same life.
    for (const UsedLife::Case &c : UsedLife::kCases) {
        SCOPED_TRACE(testing::Message() << "life " << c.life << ", elapsed " << c.elapsed);
        D d;
        d.m_dKeisanmaeTaiyounensuu = c.life;
        d.m_dSyutokuKagaku = 1000000;
        d.m_dKeikaTsukisuu = c.elapsed;
        d.OnInitDialog();
        d.show();
        EXPECT_EQ(d.Control<QLineEdit>(D::kIdResult)->text(), QString::number(c.years));
        // With nothing elapsed, the opening state is the whole check and the typed round is
        // skipped.
        if (c.elapsed == 0)
            continue;
        // Splits the months as the two fields expect them: 121 would become 10 and 1. OK is not
        // pressed, so periods past the life, which it refuses, can still be compared.
        type(d.Control(D::kIdYears), QString::number(c.elapsed / 12));
        type(d.Control(D::kIdMonths), QString::number(c.elapsed % 12));
        EXPECT_EQ(d.Control<QLineEdit>(D::kIdResult)->text(), QString::number(c.years));
    }
}

TEST_F(SubDialogs, ExtraOrSpecialDepreciation)
{
    using D = CTVRSisanProperty_WarimashiTokubetsuNyuuryoku;
    D d;
    // Three separate figures: the ceiling for the limit, the base for special depreciation and the
    // base for extra depreciation. They differ so that a mix-up shows in the results.
    d.m_dJougengaku = 500000;
    d.m_dTokubetsuKiso = 1000000;
    d.m_dWarimashiKiso = 90000;
    // Article and branch share one number, branch x 10000 + article: 60042 is article 42, branch
    // 6.
    d.m_dJoukou = 60042;
    d.m_dKou = 1;
    d.OnInitDialog();
    d.show();
    EXPECT_TRUE(d.Control<QRadioButton>(D::kIdTokubetsu)->isChecked());
    EXPECT_EQ(d.Control<QLineEdit>(D::kIdArticle)->text(), QStringLiteral("42"));
    EXPECT_EQ(d.Control<QLineEdit>(D::kIdBranch)->text(), QStringLiteral("6"));
    type(d.Control(D::kIdRate), QStringLiteral("30"));
    // Special depreciation takes 30% of 1,000,000, which is below the ceiling of 500,000.
    EXPECT_EQ(d.Control<QLineEdit>(D::kIdLimit)->text(), QStringLiteral("300,000"));
    // Switching the type recalculates the limit from the other base with the rate kept: 30% of
    // 90,000 is 27,000.
    d.Control<QRadioButton>(D::kIdWarimashi)->click();
    EXPECT_EQ(d.Control<QLineEdit>(D::kIdLimit)->text(), QStringLiteral("27,000"));
    d.Control<QRadioButton>(D::kIdTokubetsu)->click();
    screenshot(&d, "extra-special-depreciation-510.png");
    // Enter walks the inputs and never closes.
    d.Control(D::kIdArticle)->setFocus();
    QTest::keyClick(d.Control(D::kIdArticle), Qt::Key_Return);
    EXPECT_EQ(d.focusWidget(), d.Control(D::kIdParagraph));
    // An amount typed into the limit clears the percentage.
    type(d.Control(D::kIdLimit), QStringLiteral("250000"));
    // The typed 250,000 is no longer 30% of the base, so keeping the rate would leave two
    // contradictory inputs.
    EXPECT_EQ(d.Control<QLineEdit>(D::kIdRate)->text(), QStringLiteral("0"));
    d.Control<QPushButton>(D::kIdOk)->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.m_dSyubetsu, 0);
    // The two fields are joined again on OK: 6 x 10000 + 42.
    EXPECT_EQ(d.m_dJoukou, 60042);
    EXPECT_EQ(d.m_dKou, 1);
    EXPECT_EQ(d.m_dRitsu, 0);
    EXPECT_EQ(d.m_dGendogaku, 250000);
    // The depreciation amount follows the typed limit, though nothing was entered for it
    // separately.
    EXPECT_EQ(d.m_dSyoukyakugaku, 250000);

    // Below a negative ceiling nothing passes, 0 included.
    D neg;
    // The untouched limit of 0 is still greater than -1, so even an empty entry is over the
    // ceiling.
    neg.m_dJougengaku = -1;
    neg.OnInitDialog();
    neg.show();
    ScriptedMessageBoxes boxes;
    neg.Control<QPushButton>(D::kIdOk)->click();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("限度額の値が最大とを超えています。\n(11660-13)"));
    EXPECT_NE(neg.result(), QDialog::Accepted);
}

TEST_F(SubDialogs, InheritedBalance)
{
    CTVRSouzokuInputDlg d;
    d.m_dKisyuBoka = 500000;
    d.m_dKaiteiSyutokuKagaku = 123456;
    // Locks only the revised acquisition cost; the opening book value stays editable.
    d.m_bKaiteiInput = false;
    d.OnInitDialog();
    d.show();
    EXPECT_FALSE(d.Control(CTVRSouzokuInputDlg::kIdKaitei)->isEnabled());
    EXPECT_FALSE(d.Control(CTVRSouzokuInputDlg::kIdKaiteiLabel)->isEnabled());
    screenshot(&d, "inherited-balance-656.png");
    type(d.Control(CTVRSouzokuInputDlg::kIdKisyuBoka), QStringLiteral("480000"));
    // Here Enter accepts the dialog, unlike the sale, used-life and extra depreciation dialogs,
    // where it stays in the form.
    QTest::keyClick(d.Control(CTVRSouzokuInputDlg::kIdKisyuBoka), Qt::Key_Return); // Enter is OK
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.m_dKisyuBoka, 480000);
    // The locked field's value is handed back as it came in, not reset to 0.
    EXPECT_EQ(d.m_dKaiteiSyutokuKagaku, 123456);
}
