// SPDX-License-Identifier: GPL-3.0-or-later
// The asset record dialog on screen (offscreen platform): cells found by
// their control ids, typed into as a user would, recalculated through the
// engine; layout per method and input mode; keys and the modified state.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>

#include "EngineWorld.h"
#include "assetdialog/SisanAmountCell.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "controls/DateCtrl.h"
#include "controls/ImageButton.h"
#include "controls/TVREditEx.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"

namespace {

constexpr int kAccount = 160;
constexpr int kKind = 201070000; // 工具、器具及び備品: a used asset may be ticked

QApplication *testApp()
{
    static int argc = 1;
    static char name[] = "assetdialog_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
    return app ? app : qobject_cast<QApplication *>(QApplication::instance());
}

void flush()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

struct DialogTest : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<EngineWorld> w;
    std::unique_ptr<CTVRSisanPropertyDlg> dlg;

    void SetUp() override
    {
        testApp();
        CProfile::SetProfileFile(dir.filePath(QStringLiteral("profile.ini")));
    }
    void TearDown() override
    {
        dlg.reset();
        CProfile::SetProfileFile(QString());
    }
    // A corporation with a 200% 定率法 kind of 10 years and one asset.
    CSisanData *corporation(double cost = 1000000)
    {
        w = std::make_unique<EngineWorld>(20230401, 20240331);
        w->addKind(kAccount, kKind, 10, 2, 0, 0, 1);
        CSisanData *a = w->addAsset(kAccount, 20230401, cost);
        w->recalc();
        return a;
    }
    void open(CSisanData *asset)
    {
        dlg = std::make_unique<CTVRSisanPropertyDlg>(nullptr, &w->life);
        dlg->m_pSisanList = w->list.get();
        dlg->m_pKamokuAttrs = &w->attrs;
        dlg->m_pSisan = asset;
        dlg->show();
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        flush();
    }
    template <class W = CTVREditEx> W *control(int id) const
    {
        return dlg->findChild<W *>(QString::number(id));
    }
    QString text(int id) const { return control(id)->text(); }
    // Types into an edit as a user does and leaves it (commits the value).
    void type(int id, const QString &value)
    {
        CTVREditEx *e = control(id);
        e->setFocus();
        flush();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, value);
        control(id == 21020 ? 21010 : 21020)->setFocus();
        flush();
    }
    bool shown(int field) const { return dlg->Cell(field).IsVisible(); }
};

} // namespace

TEST_F(DialogTest, ShowsTheRecordAndRecalculatesATypedCostThroughTheEngine)
{
    open(corporation());
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("資産登録修正"));
    EXPECT_EQ(text(21070), QStringLiteral("1,000,000"));
    EXPECT_EQ(text(21190), QStringLiteral("0.200"));
    EXPECT_EQ(text(21600), QStringLiteral("200,000"));
    EXPECT_EQ(control<CImageButton>(7037)->text(), QStringLiteral("閉じる"));
    EXPECT_TRUE(control<CImageButton>(6061)->isEnabled());

    type(21070, QStringLiteral("2000000"));
    EXPECT_EQ(text(21070), QStringLiteral("2,000,000"));
    EXPECT_EQ(text(21510), QStringLiteral("2,000,000")); // 償却基礎価額
    EXPECT_EQ(text(21600), QStringLiteral("400,000"));   // 当期償却額
    EXPECT_EQ(text(21710), QStringLiteral("1,600,000")); // 期末帳簿価額
    // The same figures as the engine gives the record itself.
    CSisanData copy;
    copy.CopyFrom(*dlg->m_pSisan);
    copy.SetAmount(SF_SYUTOKU_KAGAKU, 2000000);
    copy.RecalcAfterChange(SF_SYUTOKU_KAGAKU, &w->attrs, &w->life);
    EXPECT_EQ(dlg->Work().GetWorkRecord().GetAmount(SF_TOUKI_SYOUKYAKUGAKU),
              copy.GetAmount(SF_TOUKI_SYOUKYAKUGAKU));
    // Modified: register instead of close, no navigation or disposal.
    EXPECT_EQ(control<CImageButton>(7037)->text(), QStringLiteral("登  録"));
    EXPECT_EQ(control<CImageButton>(7036)->text(), QStringLiteral("中  止"));
    EXPECT_FALSE(control<CImageButton>(6061)->isEnabled());
    EXPECT_FALSE(control<CImageButton>(6058)->isEnabled());
    EXPECT_FALSE(control<CImageButton>(6063)->isEnabled());
}

TEST_F(DialogTest, TypedLifeSurvivesEveryChainAndDeleteRestoresIt)
{
    open(corporation());
    type(21160, QStringLiteral("5"));
    EXPECT_TRUE(dlg->Cell(SF_TAIYOUNENSUU).IsUserChanged());
    EXPECT_EQ(text(21190), QStringLiteral("0.400"));
    EXPECT_EQ(text(21600), QStringLiteral("400,000"));
    for (const QString &cost : {QStringLiteral("3000000"), QStringLiteral("1500000")}) {
        type(21070, cost);
        EXPECT_EQ(text(21160), QStringLiteral("5"));
    }
    EXPECT_EQ(text(21600), QStringLiteral("600,000"));

    // Delete: back to the life of the kind and everything after it.
    CTVREditEx *life = control(21160);
    life->setFocus();
    flush();
    QTest::keyClick(life, Qt::Key_Delete);
    flush();
    EXPECT_FALSE(dlg->Cell(SF_TAIYOUNENSUU).IsUserChanged());
    EXPECT_EQ(text(21160), QStringLiteral("10"));
    EXPECT_EQ(text(21190), QStringLiteral("0.200"));
    EXPECT_EQ(text(21600), QStringLiteral("300,000"));
}

TEST_F(DialogTest, DuplicateAssetCodeChangesNothing)
{
    CSisanData *a = corporation();
    CSisanData *other = w->addAsset(kAccount, 20230401, 500000);
    w->recalc();
    open(a);
    const QString before68 = text(21600);
    const QString status = text(21000);
    EXPECT_EQ(dlg->Cell(SF_SYUTOKU_KAGAKU).Edit()->text(), QStringLiteral("1,000,000"));
    control(21070)->SetText(QStringLiteral("3000000")); // shown, not committed
    type(21010, QString::number(other->GetInt(SF_SISAN_CODE)));
    EXPECT_EQ(text(21600), before68);
    EXPECT_EQ(text(21000), status);
    EXPECT_FALSE(dlg->OnFieldChanged(SF_SISAN_CODE));
    EXPECT_EQ(dlg->Work().GetWorkRecord().GetInt(SF_SISAN_CODE), a->GetInt(SF_SISAN_CODE));
}

TEST_F(DialogTest, UsedAssetLifeIsTheEstimate)
{
    struct Case {
        int elapsed;
        const char *life;
        const char *rate;
    };
    const Case cases[] = {{99999999, "2", "1.000"}, {36, "7", "0.286"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.elapsed);
        CSisanData *a = corporation();
        a->SetInt(SF_TYUUKO_KEIKA_TSUKISUU, c.elapsed);
        open(a);
        ASSERT_TRUE(dlg->Cell(SF_TYUUKO_SISAN).enabled);
        QTest::mouseClick(control<QCheckBox>(21140), Qt::LeftButton);
        flush();
        EXPECT_EQ(text(21160), QString::fromLatin1(c.life));
        EXPECT_EQ(text(21190), QString::fromLatin1(c.rate));
        dlg.reset();
    }
}

// The used-asset life the dialog shows is the engine's estimate at the
// edges of the legal life and of the elapsed months.
TEST_F(DialogTest, UsedAssetLifeAtTheEdgesIsTheEngines)
{
    for (int life : {1, 2, 100, 101, 9999}) {
        for (int elapsed : {0, 11, 12, life * 12 + 1, kTyuukoWholeLifeElapsed}) {
            SCOPED_TRACE(testing::Message() << "life " << life << ", elapsed " << elapsed);
            w = std::make_unique<EngineWorld>(20230401, 20240331);
            w->addKind(kAccount, kKind, life, 1, 0, 0, 1);
            CSisanData *a = w->addAsset(kAccount, 20230401, 1000000);
            w->recalc();
            a->SetInt(SF_TYUUKO_KEIKA_TSUKISUU, elapsed);
            open(a);
            ASSERT_TRUE(dlg->Cell(SF_TYUUKO_SISAN).enabled);
            QTest::mouseClick(control<QCheckBox>(21140), Qt::LeftButton);
            flush();
            const int engine = int(EstimateTyuukoTaiyounensuu(life, elapsed, 1000000, 0, 0, 0));
            EXPECT_EQ(dlg->Work().GetWorkRecord().GetInt(SF_TAIYOUNENSUU), engine);
            EXPECT_EQ(text(21160), QString::number(engine));
            dlg.reset();
        }
    }
}

TEST_F(DialogTest, CellsShownAndEnabledByMethodAndInputMode)
{
    open(corporation());
    ASSERT_FALSE(dlg->IsSimpleMode());
    // 定率法 in detailed input: the revised cost and the increased
    // depreciation are offered; the lease fields are not.
    for (int f : {8, 20, 21, 22, 61, 62, 69})
        EXPECT_TRUE(shown(f)) << f;
    for (int f : {17, 18, 34, 36, 49, 117, 124})
        EXPECT_FALSE(shown(f)) << f;
    EXPECT_TRUE(dlg->Cell(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU).enabled == false); // acquired in the period
    EXPECT_FALSE(dlg->Cell(SF_KAITEI_TAIYOUNENSUU).enabled);         // a 12-month period

    // F9: simple input hides the detailed-only fields, and the profile
    // remembers the choice.
    QTest::keyClick(control(21020), Qt::Key_F9);
    flush();
    EXPECT_TRUE(dlg->IsSimpleMode());
    EXPECT_EQ(control<CImageButton>(7035)->text(), QStringLiteral("詳細入力"));
    for (int f : {8, 20, 61, 62, 69})
        EXPECT_FALSE(shown(f)) << f;
    for (int f : {1, 2, 7, 16, 19, 68})
        EXPECT_TRUE(shown(f)) << f;
    EXPECT_EQ(CProfile().GetProfileString(QStringLiteral("TVRSisanPropertyDlg"), QStringLiteral("SimpleMode")),
              QStringLiteral("1"));
    QTest::keyClick(control(21020), Qt::Key_F9);
    flush();
    EXPECT_FALSE(dlg->IsSimpleMode());
    EXPECT_TRUE(shown(SF_ZOUKA_SYOUKYAKU_RITSU));

    // The tax page's cells come up with their page only.
    EXPECT_FALSE(shown(SF_SHINKOKU_SHITYOUSON) && dlg->Cell(SF_SHINKOKU_SHITYOUSON).hideCount == 0);
    dlg->SelectPage(1);
    EXPECT_TRUE(control<QComboBox>(22000)->isVisible());
    EXPECT_FALSE(control(21070)->isVisible());
    dlg->SelectPage(0);
    EXPECT_TRUE(control(21070)->isVisible());
}

TEST_F(DialogTest, SoleProprietorSplitsTheLimitOverTheBusinessKinds)
{
    w = std::make_unique<EngineWorld>(20230101, 20231231, true);
    w->addKind(kAccount, kKind, 10, 1, 0, 0, 1); // 定額法 10 years
    CSisanData *a = w->addAsset(kAccount, 20230101, 1000010);
    a->SetInt(SF_WARIAI_EIGYOU, 333);
    a->SetInt(SF_WARIAI_FUDOUSAN, 333);
    a->SetInt(SF_WARIAI_NOUGYOU, 334);
    w->recalc();
    open(a);
    EXPECT_EQ(dlg->Cell(SF_FUTSUU_SYOUKYAKU_GENDOGAKU).label.text, QStringLiteral("普通償却費"));
    EXPECT_EQ(dlg->Cell(SF_TOUKI_SYOUKYAKU_GENDOGAKU).AmountCell()->Edit()->text(),
              QStringLiteral("100,001"));
    EXPECT_EQ(text(21636), QStringLiteral("33,300")); // 営業
    EXPECT_EQ(text(21637), QStringLiteral("33,300")); // 不動産
    EXPECT_EQ(text(21638), QStringLiteral("33,401")); // 農業
    EXPECT_EQ(text(21639), QStringLiteral("0"));      // 家事消費額
    for (int f : {97, 98, 99, 103, 106, 107})
        EXPECT_TRUE(shown(f)) << f;
    EXPECT_FALSE(shown(SF_KYOUYOU_DATE));

    type(21263, QStringLiteral("30"));
    EXPECT_EQ(text(21266), QStringLiteral("3.3")); // 家事 share follows
}

TEST_F(DialogTest, UnsavedEditsAreNotDroppedWithoutAsking)
{
    open(corporation());
    type(21020, QStringLiteral("ABC"));
    ASSERT_TRUE(dlg->IsModified());
    {
        ScriptedMessageBoxes boxes({IDNO});
        dlg->close(); // the close box
        flush();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("作業を中止してもよろしいですか？"));
        EXPECT_TRUE(dlg->isVisible());
    }
    {
        // The hidden keyword asks the same.
        ScriptedMessageBoxes boxes({IDNO});
        QTest::keyClicks(control(21010), QStringLiteral("wumpyx"));
        flush();
        EXPECT_EQ(boxes.count(), 1);
        EXPECT_TRUE(dlg->isVisible());
    }
    // F11 brings the record back; nothing was stored.
    QTest::keyClick(control(21010), Qt::Key_F11);
    flush();
    EXPECT_FALSE(dlg->IsModified());
    EXPECT_EQ(text(21020), QStringLiteral("資産"));
    EXPECT_EQ(dlg->m_pSisan->GetText(SF_SISAN_MEI), QStringLiteral("資産"));
    {
        ScriptedMessageBoxes boxes;
        QTest::keyClick(dlg.get(), Qt::Key_Escape);
        flush();
        EXPECT_EQ(boxes.count(), 0);
        EXPECT_FALSE(dlg->isVisible());
    }
}

TEST_F(DialogTest, NavigationAndRegistration)
{
    CSisanData *a = corporation();
    CSisanData *b = w->addAsset(kAccount, 20230401, 300000);
    w->recalc();
    open(a);
    QTest::keyClick(control(21020), Qt::Key_F2); // first row: nothing
    flush();
    EXPECT_EQ(dlg->m_pSisan, a);
    QTest::keyClick(control(21020), Qt::Key_F3);
    flush();
    EXPECT_EQ(dlg->m_pSisan, b);
    EXPECT_EQ(text(21070), QStringLiteral("300,000"));

    type(21070, QStringLiteral("400000"));
    QTest::keyClick(control(21020), Qt::Key_F2); // changes: no navigation
    flush();
    EXPECT_EQ(dlg->m_pSisan, b);
    // F12 acts on its release: the work copy goes into the asset.
    QTest::keyPress(control(21020), Qt::Key_F12);
    EXPECT_EQ(b->GetAmount(SF_SYUTOKU_KAGAKU), 300000);
    QTest::keyRelease(control(21020), Qt::Key_F12);
    flush();
    EXPECT_EQ(b->GetAmount(SF_SYUTOKU_KAGAKU), 400000);
    EXPECT_EQ(b->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 80000);
    EXPECT_FALSE(dlg->IsModified());
    EXPECT_EQ(dlg->FindFirstDifference(b), 0);
}

// A click on a date part's up arrow steps the part once, on release, and the
// dialog takes the new date like a typed one (the engine runs).
TEST_F(DialogTest, DateSpinArrowStepsAndCommits)
{
    open(corporation());
    auto *date = control<CDateCtrl>(21050); // 供用年月日: the months count from it
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->GetDate(), 20230401);
    EXPECT_EQ(text(21260), QStringLiteral("12"));
    QWidget *monthSpin = date->findChild<QWidget *>(QStringLiteral("1201"));
    ASSERT_NE(monthSpin, nullptr);
    const QPoint up(monthSpin->width() / 2, 1);
    QTest::mousePress(monthSpin, Qt::LeftButton, Qt::NoModifier, up);
    EXPECT_EQ(date->GetDate(), 20230401);
    QTest::mouseRelease(monthSpin, Qt::LeftButton, Qt::NoModifier, up);
    flush();
    EXPECT_EQ(date->GetDate(), 20230501);
    EXPECT_EQ(text(21260), QStringLiteral("11")); // 当期償却月数 through the engine
    const QPoint down(monthSpin->width() / 2, monthSpin->height() - 2);
    QTest::mouseClick(monthSpin, Qt::LeftButton, Qt::NoModifier, down);
    flush();
    EXPECT_EQ(date->GetDate(), 20230401);
    EXPECT_EQ(text(21260), QStringLiteral("12"));
}

// The icon buttons of the record dialog and of the asset list's print
// dialog find their pictures among the program's resources.
TEST_F(DialogTest, IconButtonsHaveTheirIcons)
{
    for (unsigned id : {386u, 387u, 388u, 389u, 3470u, 3471u}) {
        SCOPED_TRACE(id);
        CImageButton b;
        EXPECT_TRUE(b.SetIcon(id));
        EXPECT_TRUE(b.IconRect().isValid());
    }
    CImageButton none;
    EXPECT_FALSE(none.SetIcon(1u));
    open(corporation());
    EXPECT_TRUE(dlg->FunctionButton(1)->IconRect().isValid());
    EXPECT_TRUE(dlg->FunctionButton(12)->IconRect().isValid());
    EXPECT_FALSE(dlg->FunctionButton(2)->IconRect().isValid());
}

// With TAVRO_SCREENSHOT_DIR set, both pages of a filled-in asset of a
// corporation and of a sole proprietor are saved there as PNG files
// (docs/asset-dialog-*.png come from this).
TEST_F(DialogTest, ScreenshotsOfBothPages)
{
    const QByteArray dirName = qgetenv("TAVRO_SCREENSHOT_DIR");
    if (dirName.isEmpty())
        GTEST_SKIP() << "TAVRO_SCREENSHOT_DIR not set";
    for (const bool kojin : {false, true}) {
        SCOPED_TRACE(kojin);
        const QString prefix = kojin ? QStringLiteral("/asset-dialog-kojin-") : QStringLiteral("/asset-dialog-");
        dlg.reset();
        w.reset();
        w = kojin ? std::make_unique<EngineWorld>(20240101, 20241231, true)
                  : std::make_unique<EngineWorld>(20240401, 20250331);
        for (int version = 0; version < CTaiyounensuuData::kVersionCount; ++version) {
            w->life.AddItem(version, -1, 201070000, 1, 0, QStringLiteral("器具及び備品"));
            w->life.AddItem(version, 201070000, 201070100, 2, 0, QStringLiteral("事務機器及び通信機器"));
            w->life.AddItem(version, 201070100, 201070101, 3, 5, QStringLiteral("複写機、計算機"));
            w->life.AddItem(version, 201070100, 201070102, 3, 6, QStringLiteral("その他の事務機器"));
        }
        w->attrs.AddNew(kAccount, 1, 201070000, 2, 0, 0, 1);
        CSisanData *a = w->addAsset(kAccount, 20240601, 1280000, 2);
        a->SetText(SF_SISAN_MEI, QStringLiteral("複合機（本社2階）"));
        a->SetInt(SF_SYURUI, 201070000);
        a->SetInt(SF_KOUZOU, 201070100);
        a->SetInt(SF_SAIMOKU, 201070101);
        a->SetText(SF_BIKOU, QStringLiteral("リース満了後に買取"));
        a->SetInt(SF_SHINKOKU_SHITYOUSON, 1);
        a->SetInt(SF_TOKUREI_BUNSI, 0);
        a->SetInt(SF_TOKUREI_BUNBO, 0);
        w->recalc();
        dlg = std::make_unique<CTVRSisanPropertyDlg>(nullptr, &w->life);
        dlg->m_pSisanList = w->list.get();
        dlg->m_pKamokuAttrs = &w->attrs;
        dlg->m_pSisan = a;
        dlg->m_municipalities = {{1, QStringLiteral("1 東京都 千代田区 麹町税務署"), true, QString()}};
        dlg->show();
        flush();
        // The municipality brings the tax page to life as a user's choice does.
        QComboBox *m = control<QComboBox>(22000);
        m->setCurrentIndex(1);
        emit m->activated(1);
        flush();
        const QString out = QString::fromLocal8Bit(dirName);
        EXPECT_TRUE(dlg->grab().save(out + prefix + QStringLiteral("basic.png")));
        QTest::mouseClick(dlg.get(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 18));
        flush();
        EXPECT_EQ(dlg->Page(), 1);
        EXPECT_TRUE(dlg->grab().save(out + prefix + QStringLiteral("tax.png")));
    }
}
