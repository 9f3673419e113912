// SPDX-License-Identifier: GPL-3.0-or-later
// The asset record dialog on screen (offscreen platform): cells found by
// their control ids, typed into as a user would, recalculated through the
// engine; layout per method and input mode; keys and the modified state.
#include <gtest/gtest.h>

#include <QDir>

#include <QFontMetrics>

#include <algorithm>
#include <array>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "DialogCompany.h"
#include "EngineWorld.h"
#include "assetdialog/SisanAmountCell.h"
#include "assetdialog/SisanPropertyCommands.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "assets/TaiyounensuuData.h"
#include "controls/DateCtrl.h"
#include "controls/ImageButton.h"
#include "controls/TVRCCB2.h"
#include "controls/TVREditEx.h"
#include "controls/TVRSyuruiCombo.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "support/KeyTyping.h"
#include "support/TestSupport.h"

namespace {


QApplication *testApp()
{
    static int argc = 1;
    static char name[] = "assetdialog_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
    return app ? app : qobject_cast<QApplication *>(QApplication::instance());
}

// Text as the input method commits it (kana and kanji arrive whole).
void commitText(QWidget *edit, const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(edit, &commit);
}

struct DialogTest : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<EngineWorld> w;
    std::unique_ptr<LedgerAccounts> ledger;
    std::unique_ptr<CTVRSisanPropertyDlg> dlg;

    void SetUp() override
    {
        testApp();
        CProfile::SetProfileFile(dir.filePath(QStringLiteral("profile.ini")));
    }
    void TearDown() override
    {
        dlg.reset();
        ledger.reset();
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
        ProcessPostedEvents();
    }
    template <class W = CTVREditEx> W *control(int id) const
    {
        return FindDialogControl<W>(*dlg, id);
    }
    QString text(int id) const { return control(id)->text(); }
    // Types into an edit as a user does and leaves it (commits the value).
    void type(int id, const QString &value)
    {
        CTVREditEx *e = control(id);
        e->setFocus();
        ProcessPostedEvents();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, value);
        control(id == 21020 ? 21010 : 21020)->setFocus();
        ProcessPostedEvents();
    }
    bool shown(int field) const { return dlg->Cell(field).IsVisible(); }
    CTVRCCB2 *accountPicker() const { return control<CTVRCCB2>(21030); }
    // The codes the account picker's drop-down lists, top down.
    QList<int> listedAccounts() const
    {
        QList<int> codes;
        CTVRCCB2 *c = accountPicker();
        for (int i = 0; c->IsDroppedDown() && i < c->List()->count(); ++i)
            codes << c->GetItemCode(c->List()->item(i)->data(Qt::UserRole).toInt());
        return codes;
    }
    // Types into the account picker's code edit as a user does: digits and
    // letters key by key, Japanese through the input method.
    void typeAccount(const QString &typed)
    {
        CTVREditEx *e = accountPicker()->CodeEdit();
        e->setFocus();
        ProcessPostedEvents();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        bool ascii = true;
        for (QChar ch : typed)
            ascii = ascii && ch.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(e, typed);
        else
            commitText(e, typed);
        ProcessPostedEvents();
    }
    // The kind picker's entry chosen with the keyboard: Space opens the
    // drop-down, the arrows walk to the entry, Enter takes it.
    void pickKind(int code)
    {
        auto *picker = control<CTVRSyuruiCombo>(21100);
        picker->setFocus();
        ProcessPostedEvents();
        QTest::keyClick(picker, Qt::Key_Space);
        ProcessPostedEvents();
        QWidget *drop = picker->dropDown();
        ASSERT_TRUE(drop->isVisible());
        for (int i = 0; i < 3000 && !(picker->m_pEntry && picker->m_pEntry->GetCode() == code); ++i)
            QTest::keyClick(drop, Qt::Key_Down);
        ASSERT_TRUE(picker->m_pEntry && picker->m_pEntry->GetCode() == code) << code;
        QTest::keyClick(drop, Qt::Key_Return);
        ProcessPostedEvents();
    }
    // A list entry chosen with the arrow keys on the focused list.
    void pickListEntry(int id, const QString &text)
    {
        auto *list = control<QComboBox>(id);
        list->setFocus();
        ProcessPostedEvents();
        for (int i = 0; i < list->count() && list->currentText() != text; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        ProcessPostedEvents();
        ASSERT_EQ(list->currentText(), text) << id;
    }
    QStringList entries(int id) const
    {
        QStringList out;
        const auto *list = control<QComboBox>(id);
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }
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

// A change repaints only what the layout moved or the change touched: what
// the screen shows after each change is what the dialog drawn afresh shows,
// for changes that move cells (another method, 中古資産) and for those that
// leave the layout as it was (a cost, a name).
TEST_F(DialogTest, TheScreenAfterEachChangeIsTheDialogDrawnAfresh)
{
    open(corporation());
    // A caret that does not blink stands where both drawings put it.
    const int flash = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    const auto onScreenIsFresh = [this](const char *step) {
        ProcessPostedEvents();
        const QImage screen =
            QGuiApplication::primaryScreen()->grabWindow(dlg->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage fresh = dlg->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(screen.size(), fresh.size()) << step;
        EXPECT_TRUE(screen == fresh) << step;
        if (const QByteArray shots = qgetenv("TAVRO_SCREENSHOT_DIR"); !shots.isEmpty() && step == std::string("中古資産"))
            screen.save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("asset-dialog-after-typing.png")));
    };
    onScreenIsFresh("opened");
    type(21070, QStringLiteral("2000000"));
    onScreenIsFresh("a cost");
    control(21020)->setFocus();
    ProcessPostedEvents();
    control(21020)->selectAll();
    commitText(control(21020), QStringLiteral("新しい名前"));
    control(21010)->setFocus();
    onScreenIsFresh("a name");
    // Acquired a year before the period: cells change their enabled look
    // while the dialog keeps its size.
    const auto enabledCells = [this] {
        std::array<bool, kSisanFieldCount> e{};
        for (int f = 0; f < kSisanFieldCount; ++f)
            e[size_t(f)] = dlg->Cell(f).enabled;
        return e;
    };
    const auto enabledBefore = enabledCells();
    const QSize sizeBefore = dlg->size();
    QWidget *yearSpin = dlg->Cell(SF_SYUTOKU_DATE).DateCtrl()->findChild<QWidget *>(QStringLiteral("1101"));
    ASSERT_NE(yearSpin, nullptr);
    QTest::mouseClick(yearSpin, Qt::LeftButton, Qt::NoModifier, QPoint(yearSpin->width() / 2, yearSpin->height() - 2));
    onScreenIsFresh("acquired a year earlier");
    EXPECT_EQ(dlg->Cell(SF_SYUTOKU_DATE).DateCtrl()->GetDate(), 20220401);
    EXPECT_EQ(dlg->size(), sizeBefore);
    EXPECT_NE(enabledCells(), enabledBefore);
    const std::array<bool, kSisanFieldCount> before = [this] {
        std::array<bool, kSisanFieldCount> s{};
        for (int f = 0; f < kSisanFieldCount; ++f)
            s[size_t(f)] = shown(f);
        return s;
    }();
    QComboBox *method = dlg->Cell(SF_SYOUKYAKU_HOUHOU).Combo();
    method->setFocus();
    ProcessPostedEvents();
    QTest::keyClick(method, Qt::Key_Up);
    control(21020)->setFocus();
    onScreenIsFresh("another method");
    QAbstractButton *used = dlg->Cell(SF_TYUUKO_SISAN).Button();
    used->setFocus();
    ProcessPostedEvents();
    QTest::keyClick(used, Qt::Key_Space);
    onScreenIsFresh("中古資産");
    bool moved = false;
    for (int f = 0; f < kSisanFieldCount; ++f)
        moved = moved || before[size_t(f)] != shown(f);
    EXPECT_TRUE(moved) << "the method and 中古資産 show other cells";
    QApplication::setCursorFlashTime(flash);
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
    ProcessPostedEvents();
    QTest::keyClick(life, Qt::Key_Delete);
    ProcessPostedEvents();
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

// The account picker offers the ledger's active accounts that have
// depreciation attributes, with their names, and finds them by code, by
// reading (as typed through the input method too) and by name.
TEST_F(DialogTest, AccountPickerListsActiveAccountsByNameAndFindsThemByReadingAndName)
{
    ledger = std::make_unique<LedgerAccounts>(std::initializer_list<LedgerAccounts::Account>{
        {kAccount, "工具器具備品", "ｺｳｸﾞｷｸﾞ", 1},
        {202, "建物附属設備", "ﾌｿﾞｸ", 1},
        {204, "機械装置", "ｷｶｲ", 0},  // inactive: hidden although it has attributes
        {301, "売掛金", "ｳﾘｶｹｷﾝ", 1}, // no attributes: nothing to depreciate
    });
    CSisanData *a = corporation();
    w->attrs.AddNew(202, 1, -1, 1, 0, 0, 1);
    w->attrs.AddNew(204, 1, -1, 1, 0, 0, 1);
    open(a);
    CTVRCCB2 *picker = accountPicker();
    ASSERT_EQ(picker->GetCount(), 2);
    EXPECT_EQ(picker->GetItemCode(0), kAccount);
    EXPECT_EQ(picker->GetItemName(0), QStringLiteral("工具器具備品"));
    EXPECT_EQ(picker->GetItemCode(1), 202);
    EXPECT_EQ(picker->GetItemName(1), QStringLiteral("建物附属設備"));
    EXPECT_EQ(picker->GetItemSearchKey(1), QStringLiteral("ﾌｿﾞｸ"));
    EXPECT_EQ(dlg->Cell(SF_KANJOU_KAMOKU).GetText(), QStringLiteral("工具器具備品")); // the face

    struct Case {
        const char *typed;
        QList<int> listed;
    };
    const Case cases[] = {
        {"20", {202}},        {"ﾌｿﾞ", {202}},   {"ふぞ", {202}},  {"フゾク", {202}}, {"附属", {202}},
        {"器具", {kAccount}}, {"ｷｶｲ", {}},      {"機械", {}},     {"ｳﾘ", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        typeAccount(QString::fromUtf8(c.typed));
        EXPECT_EQ(listedAccounts(), c.listed);
    }

    // Enter takes the account found by its reading; its name shows.
    typeAccount(QStringLiteral("ふぞく"));
    QTest::keyClick(accountPicker()->CodeEdit(), Qt::Key_Return);
    ProcessPostedEvents();
    EXPECT_EQ(dlg->Work().GetWorkRecord().GetInt(SF_KANJOU_KAMOKU), 202);
    EXPECT_EQ(dlg->Cell(SF_KANJOU_KAMOKU).GetText(), QStringLiteral("建物附属設備"));
    EXPECT_EQ(accountPicker()->CodeEdit()->text(), QStringLiteral("202"));
    EXPECT_TRUE(dlg->IsModified());
}

// 種類, 構造 and 細目 chosen level by level in every version of the life
// tables: each choice fills the next list and 耐用年数 follows the table.
TEST_F(DialogTest, KindStructureAndDetailFillTheNextListAndTheLife)
{
    struct Path {
        int start, end, version, kind;
        const char *structure;
        const char *detail; // null: the life sits on the structure
        int life;
    };
    const Path paths[] = {
        {20240401, 20250331, 2, 201020000, "電気設備（照明設備を含む。）", "その他のもの", 15},
        {20240401, 20250331, 2, 201080000, "事務機器及び通信機器",
         "電子計算機／パーソナルコンピュータ（サーバー用のものを除く。）", 4},
        {20240401, 20250331, 2, 201020000, "給排水又は衛生設備及びガス設備", nullptr, 15},
        {20100401, 20110331, 1, 101020000, "電気設備（照明設備を含む。）", "蓄電池電源設備", 6},
        {20070401, 20080331, 0, 86, "電気設備（照明設備を含む。）", "その他のもの", 15},
        {20070401, 20080331, 0, 368, "事務機器及び通信機器",
         "複写機、計算機（電子計算機を除く。）、金銭登録機、タイムレコーダーその他これらに類するもの", 5},
    };
    for (const Path &p : paths) {
        SCOPED_TRACE(p.kind);
        w = std::make_unique<EngineWorld>(p.start, p.end);
        ASSERT_TRUE(w->life.LoadFrom(TestDataDir() + QLatin1Char('/')));
        ASSERT_EQ(w->life.GetCurrentVersion(), p.version);
        w->attrs.AddNew(202, 1, -1, 1, 0, 0, 1);    // the asset's account: no kind of its own
        w->attrs.AddNew(900, 1, p.kind, 1, 0, 0, 1); // the kind's method: 定額法
        CSisanData *a = w->addAsset(202, p.start, 1000000);
        w->recalc();
        open(a);
        EXPECT_TRUE(entries(21110).isEmpty());

        pickKind(p.kind);
        const QStringList structures = entries(21110);
        ASSERT_FALSE(structures.isEmpty());
        EXPECT_EQ(structures.first(), QString());
        EXPECT_TRUE(structures.contains(QString::fromUtf8(p.structure)));
        EXPECT_TRUE(entries(21120).isEmpty()); // no structure yet

        pickListEntry(21110, QString::fromUtf8(p.structure));
        if (p.detail) {
            const QStringList details = entries(21120);
            EXPECT_GT(details.size(), 2);
            EXPECT_TRUE(details.contains(QString::fromUtf8(p.detail)));
            pickListEntry(21120, QString::fromUtf8(p.detail));
        } else {
            EXPECT_EQ(entries(21120), QStringList{QString()}); // nothing below the structure
        }
        EXPECT_EQ(text(21160), QString::number(p.life));
        const CSisanData &r = dlg->Work().GetWorkRecord();
        EXPECT_EQ(r.GetInt(SF_SYURUI), p.kind);
        EXPECT_EQ(control<QComboBox>(21110)->currentData().toInt(), r.GetInt(SF_KOUZOU));
        EXPECT_NE(r.GetInt(SF_KOUZOU), -1);
        EXPECT_EQ(r.GetInt(SF_SAIMOKU) != -1, p.detail != nullptr);
        EXPECT_EQ(r.GetInt(SF_TAIYOUNENSUU), p.life);
        EXPECT_EQ(r.GetInt(SF_SYOUKYAKU_HOUHOU), 1);
        dlg.reset();
    }
}

// Another kind drops the structure and detail its lists no longer offer,
// and the life they gave goes with them.
TEST_F(DialogTest, AnotherKindDropsTheStructureAndDetailOfTheFormerOne)
{
    w = std::make_unique<EngineWorld>(20240401, 20250331);
    ASSERT_TRUE(w->life.LoadFrom(TestDataDir() + QLatin1Char('/')));
    w->attrs.AddNew(202, 1, -1, 1, 0, 0, 1);
    w->attrs.AddNew(900, 1, 201020000, 1, 0, 0, 1);
    CSisanData *a = w->addAsset(202, 20240401, 1000000);
    w->recalc();
    open(a);
    pickKind(201020000);
    pickListEntry(21110, QStringLiteral("電気設備（照明設備を含む。）"));
    pickListEntry(21120, QStringLiteral("その他のもの"));
    ASSERT_EQ(text(21160), QStringLiteral("15"));

    pickKind(201080000); // 器具及び備品
    const CSisanData &r = dlg->Work().GetWorkRecord();
    EXPECT_EQ(r.GetInt(SF_KOUZOU), -1);
    EXPECT_EQ(r.GetInt(SF_SAIMOKU), -1);
    EXPECT_TRUE(entries(21110).contains(QStringLiteral("事務機器及び通信機器")));
    EXPECT_LE(control<QComboBox>(21110)->currentIndex(), 0);
    EXPECT_TRUE(entries(21120).isEmpty());
    EXPECT_NE(r.GetInt(SF_TAIYOUNENSUU), 15);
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
        ProcessPostedEvents();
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
            ProcessPostedEvents();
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
    ProcessPostedEvents();
    EXPECT_TRUE(dlg->IsSimpleMode());
    EXPECT_EQ(control<CImageButton>(7035)->text(), QStringLiteral("詳細入力"));
    for (int f : {8, 20, 61, 62, 69})
        EXPECT_FALSE(shown(f)) << f;
    for (int f : {1, 2, 7, 16, 19, 68})
        EXPECT_TRUE(shown(f)) << f;
    EXPECT_EQ(CProfile().GetProfileString(QStringLiteral("TVRSisanPropertyDlg"), QStringLiteral("SimpleMode")),
              QStringLiteral("1"));
    QTest::keyClick(control(21020), Qt::Key_F9);
    ProcessPostedEvents();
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
    for (int f : {97, 98, 99, 103, 106, 107, int(SF_KYOUYOU_DATE)})
        EXPECT_TRUE(shown(f)) << f;

    type(21263, QStringLiteral("30"));
    EXPECT_EQ(text(21266), QStringLiteral("3.3")); // 家事 share follows
}

// A sole proprietor's 定額法 asset (5 years, 0.200) of 1,200,000 bought in
// December: typed as usual, 供用年月日 follows each 取得年月日 typed and the
// months count from it; 供用年月日 typed as the next January leaves nothing
// to 2025 (所得税法施行令 第132条 第1項: the months from the day of first
// use), stays when 取得年月日 is typed again, and is stored with F12. The
// next year takes all twelve months.
TEST_F(DialogTest, SoleProprietorCountsTheMonthsFromTheTypedFirstUse)
{
    w = std::make_unique<EngineWorld>(20250101, 20251231, true);
    w->addKind(kAccount, kKind, 5, 1, 0, 0, 1); // 定額法 5 years
    CSisanData *a = w->addAsset(kAccount, 20251215, 1200000);
    w->recalc();
    const auto western = AppData().m_companyInfo.westernCalendar;
    AppData().m_companyInfo.westernCalendar = 1;
    open(a);
    CDateCtrl *acquired = dlg->Cell(SF_SYUTOKU_DATE).DateCtrl();
    CDateCtrl *firstUse = dlg->Cell(SF_KYOUYOU_DATE).DateCtrl();
    ASSERT_NE(acquired, nullptr);
    ASSERT_NE(firstUse, nullptr);
    ASSERT_TRUE(firstUse->isVisible());
    auto typeDate = [&](CDateCtrl *date, const char *keys) {
        QTest::mouseClick(date->GetPart(0), Qt::LeftButton);
        ProcessPostedEvents();
        TypeIntoFocusAtPace(keys, -1);
    };
    auto taken = [&] { return dlg->Cell(SF_TOUKI_SYOUKYAKU_GENDOGAKU).AmountCell()->Edit()->text(); };
    EXPECT_EQ(firstUse->GetDate(), 20251215);
    EXPECT_EQ(text(21260), QStringLiteral("1"));
    EXPECT_EQ(taken(), QStringLiteral("20,000"));

    // The usual entry: 取得年月日 only.
    typeDate(acquired, "2025\t11\t1\t");
    EXPECT_EQ(firstUse->GetDate(), 20251101);
    EXPECT_EQ(text(21260), QStringLiteral("2"));
    EXPECT_EQ(taken(), QStringLiteral("40,000"));
    typeDate(acquired, "2025\t12\t15\t");
    EXPECT_EQ(firstUse->GetDate(), 20251215);
    EXPECT_EQ(text(21260), QStringLiteral("1"));

    // First used on 2026-01-05.
    typeDate(firstUse, "2026\t1\t5\t");
    EXPECT_EQ(firstUse->GetDate(), 20260105);
    EXPECT_EQ(text(21260), QStringLiteral("0"));
    EXPECT_EQ(taken(), QStringLiteral("0"));
    typeDate(acquired, "2025\t12\t20\t");
    EXPECT_EQ(firstUse->GetDate(), 20260105);
    EXPECT_EQ(dlg->Cell(SF_SYUTOKU_DATE).DateCtrl()->GetDate(), 20251220);
    EXPECT_EQ(taken(), QStringLiteral("0"));
    {
        ScriptedMessageBoxes boxes;
        QTest::keyClick(control(21020), Qt::Key_F12);
        ProcessPostedEvents();
        EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.shown().at(0).text.toStdString() : "");
    }
    AppData().m_companyInfo.westernCalendar = western;
    EXPECT_EQ(a->GetInt(SF_SYUTOKU_DATE), 20251220);
    EXPECT_EQ(a->GetInt(SF_KYOUYOU_DATE), 20260105);
    EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU), 0);
    EXPECT_EQ(a->GetAmount(SF_KIMATSU_BOKA), 1200000);
    dlg.reset();
    w->rollForward();
    w->recalc();
    EXPECT_EQ(w->asset().GetInt(SF_KYOUYOU_DATE), 20260105);
    EXPECT_EQ(w->asset().GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU), 12);
    EXPECT_EQ(w->asset().GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU), 240000);
}

TEST_F(DialogTest, UnsavedEditsAreNotDroppedWithoutAsking)
{
    open(corporation());
    type(21020, QStringLiteral("ABC"));
    ASSERT_TRUE(dlg->IsModified());
    {
        ScriptedMessageBoxes boxes({IDNO});
        dlg->close(); // the close box
        ProcessPostedEvents();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("作業を中止してもよろしいですか？"));
        EXPECT_TRUE(dlg->isVisible());
    }
    {
        // The hidden keyword asks the same.
        ScriptedMessageBoxes boxes({IDNO});
        QTest::keyClicks(control(21010), QStringLiteral("wumpyx"));
        ProcessPostedEvents();
        EXPECT_EQ(boxes.count(), 1);
        EXPECT_TRUE(dlg->isVisible());
    }
    // F11 brings the record back; nothing was stored.
    QTest::keyClick(control(21010), Qt::Key_F11);
    ProcessPostedEvents();
    EXPECT_FALSE(dlg->IsModified());
    EXPECT_EQ(text(21020), QStringLiteral("資産"));
    EXPECT_EQ(dlg->m_pSisan->GetText(SF_SISAN_MEI), QStringLiteral("資産"));
    {
        ScriptedMessageBoxes boxes;
        QTest::keyClick(dlg.get(), Qt::Key_Escape);
        ProcessPostedEvents();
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
    ProcessPostedEvents();
    EXPECT_EQ(dlg->m_pSisan, a);
    QTest::keyClick(control(21020), Qt::Key_F3);
    ProcessPostedEvents();
    EXPECT_EQ(dlg->m_pSisan, b);
    EXPECT_EQ(text(21070), QStringLiteral("300,000"));

    type(21070, QStringLiteral("400000"));
    QTest::keyClick(control(21020), Qt::Key_F2); // changes: no navigation
    ProcessPostedEvents();
    EXPECT_EQ(dlg->m_pSisan, b);
    // F12 acts on its release: the work copy goes into the asset.
    QTest::keyPress(control(21020), Qt::Key_F12);
    EXPECT_EQ(b->GetAmount(SF_SYUTOKU_KAGAKU), 300000);
    QTest::keyRelease(control(21020), Qt::Key_F12);
    ProcessPostedEvents();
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
    ProcessPostedEvents();
    EXPECT_EQ(date->GetDate(), 20230501);
    EXPECT_EQ(text(21260), QStringLiteral("11")); // 当期償却月数 through the engine
    const QPoint down(monthSpin->width() / 2, monthSpin->height() - 2);
    QTest::mouseClick(monthSpin, Qt::LeftButton, Qt::NoModifier, down);
    ProcessPostedEvents();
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

// The tax page's editors are made when the page first opens. Until then
// the list choices the dialog goes by (whether the page is filled, the
// moved-to municipality's reading, the checks before F7 and F12) must be
// those the lists show once made: for a municipality found, not found and
// none, fixed-list values in and out of range, on the first record shown
// and after F2/F3.
TEST_F(DialogTest, TaxPageMadeOnFirstUseShowsWhatItWasTakenToShow)
{
    struct Tax {
        int municipality, kind, increase, decrease, moved;
    };
    const Tax taxes[] = {
        {1, 9, 2, -1, 2},  // found (asks for the reading); kind out of range
        {5, 3, 1, 3, -1},  // not among the municipalities
        {-1, -1, 7, 0, 1}, // none; increase reason out of range
    };
    struct Case {
        std::vector<int> shown; // the first asset shown, then F3 (+1) / F2 (-1) steps
    };
    const Case cases[] = {{{0}}, {{1}}, {{2}}, {{0, +1}}, {{1, +1}}, {{2, -1, -1}}, {{0, +1, +1}}};
    const int lists[] = {SF_SHINKOKU_SHITYOUSON, SF_SZEI_SISAN_SYURUI, SF_ZOUKA_JIYUU, SF_GENSYOU_JIYUU,
                         SF_IDOU_SHITYOUSON};
    w = std::make_unique<EngineWorld>(20230401, 20240331);
    w->addKind(kAccount, kKind, 10, 2, 0, 0, 1);
    for (const Tax &t : taxes) {
        CSisanData *a = w->addAsset(kAccount, 20230401, 1000000);
        a->SetInt(SF_SHINKOKU_SHITYOUSON, t.municipality);
        a->SetInt(SF_SZEI_SISAN_SYURUI, t.kind);
        a->SetFieldFlag(SF_SZEI_SISAN_SYURUI, 1);
        a->SetInt(SF_ZOUKA_JIYUU, t.increase);
        a->SetFieldFlag(SF_ZOUKA_JIYUU, 1);
        a->SetInt(SF_GENSYOU_JIYUU, t.decrease);
        a->SetInt(SF_IDOU_SHITYOUSON, t.moved);
        a->SetText(SF_TEKIYOU_ZOUKA, QStringLiteral("摘要"));
    }
    w->recalc();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.shown));
        dlg = std::make_unique<CTVRSisanPropertyDlg>(nullptr, &w->life);
        dlg->m_pSisanList = w->list.get();
        dlg->m_pKamokuAttrs = &w->attrs;
        dlg->m_pSisan = w->list->GetAt(c.shown[0]);
        dlg->m_municipalities = {{1, QStringLiteral("1 東京都 千代田区 麹町税務署"), true, QString()},
                                 {2, QStringLiteral("2 大阪府 大阪市"), false, QStringLiteral("移動先 大阪")}};
        InstallSisanPropertyCommands(*dlg);
        dlg->show();
        ProcessPostedEvents();
        for (size_t i = 1; i < c.shown.size(); ++i)
            QTest::keyClick(dlg->focusWidget(), c.shown[i] > 0 ? Qt::Key_F3 : Qt::Key_F2);
        ProcessPostedEvents();
        std::vector<std::pair<int, int>> taken;
        for (int f : lists)
            taken.emplace_back(dlg->ShownChoice(f).index, dlg->ShownChoice(f).data);
        const bool filled = dlg->Work().IsTaxPageFilled(), reading = dlg->Work().IsFuriganaWanted();
        const bool valid = dlg->m_isValid(*dlg);
        const bool capex = dlg->FunctionButton(7)->isEnabled();
        const int difference = dlg->FindFirstDifference(dlg->m_pSisan);
        ASSERT_EQ(dlg->findChild<QComboBox *>(QStringLiteral("22000")), nullptr) << "made before it was needed";

        QTest::mouseClick(dlg.get(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 18));
        ProcessPostedEvents();
        ASSERT_EQ(dlg->Page(), 1);
        for (size_t i = 0; i < std::size(lists); ++i) {
            const QComboBox *list = dlg->Cell(lists[i]).Combo();
            ASSERT_TRUE(list && list->isVisible()) << lists[i];
            EXPECT_EQ(taken[i].first, list->currentIndex()) << lists[i];
            if (list->currentIndex() >= 0) {
                EXPECT_EQ(taken[i].second, list->currentData().toInt()) << lists[i];
            }
        }
        EXPECT_EQ(filled, dlg->Work().IsTaxPageFilled());
        EXPECT_EQ(reading, dlg->Work().IsFuriganaWanted());
        EXPECT_EQ(valid, dlg->m_isValid(*dlg));
        EXPECT_EQ(capex, dlg->FunctionButton(7)->isEnabled());
        // The record's values are in the new editors, unchanged.
        EXPECT_EQ(control(22210)->text(), QStringLiteral("摘要"));
        EXPECT_FALSE(dlg->AnyEditModified());
        EXPECT_FALSE(dlg->IsModified());
        EXPECT_EQ(dlg->FindFirstDifference(dlg->m_pSisan), difference);
    }
}

// An edit on the first page before the tax page was ever opened: the page's
// new editors count as changed with the dialog, and F11 leaves both pages
// as the record has them.
TEST_F(DialogTest, TaxPageMadeWhileModifiedFollowsTheModifiedState)
{
    CSisanData *a = corporation();
    a->SetText(SF_TEKIYOU_ZOUKA, QStringLiteral("摘要"));
    open(a);
    type(21020, QStringLiteral("ABC"));
    ASSERT_TRUE(dlg->IsModified());
    dlg->SelectPage(1);
    ProcessPostedEvents();
    EXPECT_EQ(control(22210)->text(), QStringLiteral("摘要"));
    EXPECT_TRUE(control(22210)->IsModified());
    QTest::keyClick(control(22210), Qt::Key_F11);
    ProcessPostedEvents();
    EXPECT_FALSE(dlg->IsModified());
    EXPECT_FALSE(dlg->AnyEditModified());
    EXPECT_EQ(control(22210)->text(), QStringLiteral("摘要"));
    dlg->SelectPage(0);
    EXPECT_EQ(text(21020), a->GetText(SF_SISAN_MEI));
}

// With TAVRO_SCREENSHOT_DIR set, a filled-in asset of a corporation and of
// a sole proprietor is saved there as PNG files: both pages, and (for the
// corporation) the account picker opened over the first
// (docs/asset-dialog-*.png come from this).
TEST_F(DialogTest, ScreenshotsOfBothPages)
{
    const QByteArray dirName = qgetenv("TAVRO_SCREENSHOT_DIR");
    if (dirName.isEmpty())
        GTEST_SKIP() << "TAVRO_SCREENSHOT_DIR not set";
    ledger = std::make_unique<LedgerAccounts>(std::initializer_list<LedgerAccounts::Account>{
        {201, "建物", "ﾀﾃﾓﾉ", 1},
        {202, "建物附属設備", "ﾌｿﾞｸ", 1},
        {204, "機械装置", "ｷｶｲ", 1},
        {207, "車両運搬具", "ｼｬﾘｮｳ", 1},
        {208, "工具器具備品", "ｷｸﾞ", 1},
        {209, "土地", "ﾄﾁ", 1},
    });
    for (const bool kojin : {false, true}) {
        SCOPED_TRACE(kojin);
        const QString prefix =
            kojin ? QStringLiteral("/asset-dialog-kojin-") : QStringLiteral("/asset-dialog-");
        dlg.reset();
        w.reset();
        w = kojin ? std::make_unique<EngineWorld>(20240101, 20241231, true)
                  : std::make_unique<EngineWorld>(20240401, 20250331);
        ASSERT_TRUE(w->life.LoadFrom(TestDataDir() + QLatin1Char('/')));
        w->attrs.AddNew(201, 1, 201010000, 1, 0, 0, 1);
        w->attrs.AddNew(202, 1, 201020000, 1, 0, 0, 1);
        w->attrs.AddNew(204, 1, 202000000, 2, 0, 0, 1);
        w->attrs.AddNew(207, 1, 201060000, 2, 0, 0, 1);
        w->attrs.AddNew(208, 1, 201080000, 2, 0, 0, 1);
        w->attrs.AddNew(209, 1, -1, 0, 0, 0, 0);
        CSisanData *a = w->addAsset(208, 20240601, 1280000, 2);
        a->SetText(SF_SISAN_MEI, QStringLiteral("複合機（本社2階）"));
        a->SetInt(SF_SYURUI, 201080000);
        a->SetInt(SF_KOUZOU, 201080200);
        a->SetInt(SF_SAIMOKU, 201080205); // 複写機: 5 years
        a->SetText(SF_BIKOU, QStringLiteral("リース満了後に買取"));
        a->SetInt(SF_SHINKOKU_SHITYOUSON, 1);
        a->SetInt(SF_TOKUREI_BUNSI, 0);
        a->SetInt(SF_TOKUREI_BUNBO, 0);
        w->recalc();
        ASSERT_EQ(a->GetInt(SF_TAIYOUNENSUU), 5);
        dlg = std::make_unique<CTVRSisanPropertyDlg>(nullptr, &w->life);
        dlg->m_pSisanList = w->list.get();
        dlg->m_pKamokuAttrs = &w->attrs;
        dlg->m_pSisan = a;
        dlg->m_municipalities = {{1, QStringLiteral("1 東京都 千代田区 麹町税務署"), true, QString()}};
        dlg->show();
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        ProcessPostedEvents();
        // The municipality brings the tax page to life as a user's choice does.
        QComboBox *m = control<QComboBox>(22000);
        m->setCurrentIndex(1);
        emit m->activated(1);
        ProcessPostedEvents();
        const QString out = QString::fromLocal8Bit(dirName);
        EXPECT_TRUE(dlg->grab().save(out + prefix + QStringLiteral("basic.png")));

        if (!kojin) {
            // The account picker as a search starts (the code cleared, every
            // account listed), drawn where it shows.
            typeAccount(QString());
            CTVREditEx *code = accountPicker()->CodeEdit();
            ASSERT_TRUE(accountPicker()->IsDroppedDown());
            EXPECT_EQ(listedAccounts(), (QList<int>{201, 202, 204, 207, 208, 209}));
            QWidget *drop = accountPicker()->DropDown();
            QImage shot = dlg->grab().toImage();
            const QPoint at = dlg->mapFromGlobal(drop->mapToGlobal(QPoint(0, 0)));
            {
                QPainter painter(&shot);
                painter.drawPixmap(at, drop->grab());
            }
            EXPECT_TRUE(shot.save(out + QStringLiteral("/asset-dialog-account-picker.png")));
            QTest::keyClick(code, Qt::Key_Escape);
            ProcessPostedEvents();
        }

        QTest::mouseClick(dlg.get(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 18));
        ProcessPostedEvents();
        EXPECT_EQ(dlg->Page(), 1);
        EXPECT_TRUE(dlg->grab().save(out + prefix + QStringLiteral("tax.png")));
    }
}

// A 少額 asset's balance of the period's allowance: a sole proprietor's
// goes into 必要経費 (租税特別措置法 第28条の2), a corporation's into 損金,
// and the caption says which, whole in the label's room.
TEST_F(DialogTest, SmallAssetBalanceCaptionSaysWhereTheAmountGoes)
{
    struct Case {
        const char *name;
        bool sole;
        const char16_t *caption;
    } const cases[] = {
        {"corporation", false, u"損金算入可能額残高"},
        {"sole proprietor", true, u"必要経費算入可能額"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dlg.reset();
        w.reset(); // the company of the previous case restored first
        w = std::make_unique<EngineWorld>(20240101, 20241231, c.sole);
        w->addKind(kAccount, kKind, 4, 1, 0, 0, 1);
        CSisanData *a = w->addAsset(kAccount, 20240501, 200000);
        a->SetInt(SF_SYOUKYAKU_HOUHOU, 8); // 少額特例償却, chosen for the asset
        a->SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
        w->recalc();
        open(a);
        EXPECT_TRUE(shown(SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA));
        const CSisanPropertyCaption &label = dlg->Cell(SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA).label;
        EXPECT_EQ(label.text, QString::fromUtf16(c.caption));
        // Drawn whole in the room the label has.
        EXPECT_LE(QFontMetrics(dlg->font()).horizontalAdvance(label.text), label.rect.width());
        if (const QString shots = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR"); !shots.isEmpty())
            dlg->grab().save(QDir(shots).filePath(c.sole ? QStringLiteral("asset-dialog-kojin-small-asset.png")
                                                          : QStringLiteral("asset-dialog-small-asset.png")));
    }
}
