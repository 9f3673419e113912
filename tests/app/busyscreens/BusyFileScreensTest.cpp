// SPDX-License-Identifier: GPL-3.0-or-later
// Screens reached as a user reaches them while another program holds the
// company file (its write lock taken): each says once, naming the file and
// the cause, that it could not read it; none opens anything to edit that it
// could not register, and the file stays as it was. Once the other program
// lets go, the same screen opens with what is stored.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <initializer_list>
#include <memory>

#include "../assetscreens/ScreenTestSupport.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assets/KamokuAttributeList.h"
#include "assetscreens/TVRKamokuAttribute.h"
#include "assetscreens/TVRKamokuAttributeWnd.h"
#include "ledger/KanjouMas.h"
#include "framework/DocTemplate.h"
#include "navigator/MainMenuView2.h"
#include "navigator/NaviMemo.h"
#include "navigator/NaviPanes.h"
#include "platform/dao/DaoBusyTimeout.h"
#include "platform/prompt/MessageBox.h"
#include "reports/statements/KakusyuSetteiData.h"
#include "reports/statements/TVROutputMeisai.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "support/CompanyFixture.h"
#include "support/HeldFile.h"
#include "support/TestSupport.h"

namespace {

constexpr int kCmdKamokuAttributes = 35008, kCmdMeisai = 35011;
constexpr int kCmdCancel = 32835;

QStringList texts(const ScriptedMessageBoxes &boxes)
{
    QStringList out;
    for (const auto &b : boxes.shown())
        out << b.text;
    return out;
}

// The screens of a kind open in the main frame.
template<class Frm>
int openScreens(CMainFrame *frame)
{
    int n = 0;
    for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
        if (qobject_cast<Frm *>(w))
            ++n;
    return n;
}

class BusyFileScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A held file is given up at once instead of after the full wait,
        // also by the session's own connection.
        DaoSetBusyTimeout(10);
        holder = std::make_unique<ScreenCompany>();
        // Stored rows and options, for checking that nothing of them is
        // lost or written over.
        SaveAttributesAndAssets({{1, 160, 20240401, u"机", 100000, 1, 5}});
        CKakusyuSetteiData options;
        ASSERT_TRUE(options.Load());
        options.Set(CKakusyuSetteiData::OutputMeisaiCheck4, 1);
        options.Set(CKakusyuSetteiData::OutputMeisaiJunjo, 0);
        ASSERT_TRUE(options.Save());
        file = CompanyDbFile();
        before = ReadFileBytes(file);
    }
    void TearDown() override
    {
        holder.reset();
        DaoSetBusyTimeout(3000);
    }

    // The message of a load that failed: the lead, the file and the cause.
    void expectLoadMessage(const QString &told, const QString &lead)
    {
        EXPECT_TRUE(told.startsWith(lead)) << told.toStdString();
        EXPECT_TRUE(told.contains(file)) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("ほかのプログラムがファイルを使用中です。"))) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("DAO Error"))) << told.toStdString();
    }
    void expectOneLoadMessage(const ScriptedMessageBoxes &boxes, const QString &lead)
    {
        ASSERT_EQ(boxes.count(), 1) << texts(boxes).join(QStringLiteral("\n---\n")).toStdString();
        expectLoadMessage(boxes.shown()[0].text, lead);
    }

    struct MenuScreen {
        int command;
        const char *screen;
    };
    // Each menu item chosen while another program holds the file.
    void expectEachSaysOnce(std::initializer_list<MenuScreen> cases)
    {
        for (const MenuScreen &c : cases) {
            SCOPED_TRACE(c.command);
            QAction *action = holder->frame->CommandAction(c.command);
            ASSERT_NE(action, nullptr);
            const int screens = int(holder->frame->mdiArea()->subWindowList().size());
            QStringList dialogs;
            DialogAnswerer answerer([&](QDialog *d) { dialogs << d->windowTitle(); });
            ScriptedMessageBoxes boxes;
            {
                HeldFile other(file);
                ASSERT_TRUE(other.Held()) << other.WhyNot();
                action->trigger();
                Settle();
            }
            expectOneLoadMessage(boxes, QStringLiteral("会社のデータを読み込めなかったため、%1を開けません。")
                                            .arg(QString::fromUtf8(c.screen)));
            EXPECT_EQ(holder->frame->mdiArea()->subWindowList().size(), screens);
            EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join(QLatin1Char(',')).toStdString();
            EXPECT_TRUE(ReadFileBytes(file) == before);
        }
    }

    std::unique_ptr<ScreenCompany> holder;
    QString file;
    QByteArray before;
};

} // namespace

// 勘定科目償却設定 from its menu item: no grid to edit; the rows as they
// were. Then, with the screen open, F11 (cancel) reads the rows again while
// the file is held: the screen closes rather than show an empty grid that
// F12 would try to register.
TEST_F(BusyFileScreens, KamokuAttributesOpenNothingAndKeepTheRows)
{
    const QByteArray rows = TableDump(QStringLiteral("科目属性"));
    {
        HeldFile other(file);
        ASSERT_TRUE(other.Held()) << other.WhyNot();
        ScriptedMessageBoxes boxes;
        holder->open(kCmdKamokuAttributes);
        Settle();
        other.LetGo();
        expectOneLoadMessage(boxes, QStringLiteral("会社のデータを読み込めなかったため、勘定科目償却設定を開けません。"));
        EXPECT_EQ(openScreens<CTVRKamokuAttributeFrm>(holder->frame), 0);
        EXPECT_TRUE(ReadFileBytes(file) == before);
    }

    // Free again: the screen opens with the stored rows.
    auto *frm = qobject_cast<CTVRKamokuAttributeFrm *>(holder->open(kCmdKamokuAttributes));
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(frm->Doc()->m_kamokuAttributes.GetCount(), 2);

    // A change, then 取消 (answered Yes) while the file is held.
    before = ReadFileBytes(file);
    frm->Doc()->m_kamokuAttributes.AddNew(180, 0, -1, 1, 0, 0, 0);
    ASSERT_EQ(frm->GetFunctionKeyMode(), 1);
    QPointer<CTVRKamokuAttributeFrm> alive(frm);
    {
        HeldFile other(file);
        ASSERT_TRUE(other.Held()) << other.WhyNot();
        ScriptedMessageBoxes boxes({IDYES});
        frm->SendCommand(kCmdCancel);
        Settle();
        other.LetGo();
        // The question, then what the reload said, once.
        ASSERT_EQ(boxes.count(), 2) << texts(boxes).join(QStringLiteral("\n---\n")).toStdString();
        EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("作業を中止してもよろしいですか？"));
        expectLoadMessage(boxes.shown()[1].text,
                          QStringLiteral("会社のデータを読み込めなかったため、勘定科目償却設定を開けません。"));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    EXPECT_EQ(openScreens<CTVRKamokuAttributeFrm>(holder->frame), 0);
    EXPECT_TRUE(TableDump(QStringLiteral("科目属性")) == rows);
    EXPECT_TRUE(ReadFileBytes(file) == before);
}

// 科目設定 (F11) on an open 勘定科目償却設定 while the file is held: the
// account items editor cannot read the accounts, says so once naming the
// file and does not open; the screen keeps its rows and the session its
// accounts (names and all), instead of a box for each table and rows left
// without their account names. Free again, F11 opens the editor.
TEST_F(BusyFileScreens, AccountEditorFromKamokuAttributesKeepsRowsAndNames)
{
    auto *frm = qobject_cast<CTVRKamokuAttributeFrm *>(holder->open(kCmdKamokuAttributes));
    ASSERT_NE(frm, nullptr);
    ASSERT_EQ(frm->GetFunctionKeyMode(), 0);
    const int rows = frm->Doc()->m_kamokuAttributes.GetCount();
    ASSERT_GT(rows, 0);
    const KamokuRecord *account = AppData().kanjouMas().FindKamoku(160);
    ASSERT_NE(account, nullptr);
    const QString name = account->name;
    ASSERT_FALSE(name.isEmpty());
    const size_t accounts = AppData().kanjouMas().m_kamokuList.size();
    QPointer<CTVRKamokuAttributeFrm> alive(frm);
    before = ReadFileBytes(file);
    auto pressF11 = [&] {
        frm->View()->grid()->setFocus();
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : frm->View()->grid();
        QTest::keyClick(target, Qt::Key_F11);
        Settle();
    };
    {
        QStringList dialogs;
        DialogAnswerer answerer([&](QDialog *d) {
            dialogs << d->windowTitle();
            d->reject();
        });
        ScriptedMessageBoxes boxes;
        HeldFile other(file);
        ASSERT_TRUE(other.Held()) << other.WhyNot();
        pressF11();
        other.LetGo();
        expectOneLoadMessage(boxes, QStringLiteral("会社のデータを読み込めなかったため、勘定科目を開けません。"));
        EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(ReadFileBytes(file) == before);
    }
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(openScreens<CTVRKamokuAttributeFrm>(holder->frame), 1);
    EXPECT_EQ(frm->Doc()->m_kamokuAttributes.GetCount(), rows);
    EXPECT_EQ(frm->GetFunctionKeyMode(), 0);
    ASSERT_NE(AppData().kanjouMas().FindKamoku(160), nullptr);
    EXPECT_EQ(AppData().kanjouMas().FindKamoku(160)->name, name);
    EXPECT_EQ(AppData().kanjouMas().m_kamokuList.size(), accounts);

    // Free again: the editor opens over the stored accounts.
    QStringList dialogs;
    DialogAnswerer answerer([&](QDialog *d) {
        dialogs << d->windowTitle();
        d->reject();
    });
    ScriptedMessageBoxes boxes;
    pressF11();
    ASSERT_FALSE(dialogs.isEmpty());
    EXPECT_EQ(dialogs.first(), QStringLiteral("勘定科目"));
    EXPECT_EQ(boxes.count(), 0) << texts(boxes).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(frm->Doc()->m_kamokuAttributes.GetCount(), rows);
}

// 科目設定 (F11) opens the account items editor; the file turns busy while
// it is open, then 閉じる (F12 in the editor): the accounts it reads as it
// closes cannot be read. The session keeps the accounts it had (their names
// stay) and says so once; the screen keeps the rows it had, each still named
// by its account, instead of rows with a blank 勘定科目 column or a second
// box for its own read. Free again, the next 閉じる reads rows and accounts.
TEST_F(BusyFileScreens, AccountEditorClosedWhileFileTurnedBusyKeepsRowsAndNames)
{
    auto *frm = qobject_cast<CTVRKamokuAttributeFrm *>(holder->open(kCmdKamokuAttributes));
    ASSERT_NE(frm, nullptr);
    QPointer<CTVRKamokuAttributeFrm> alive(frm);
    const int rows = frm->Doc()->m_kamokuAttributes.GetCount();
    ASSERT_GT(rows, 0);
    auto rowNames = [&] {
        QStringList names;
        const CKamokuAttributeList &list = alive->Doc()->m_kamokuAttributes;
        for (int i = 0; i < list.GetCount(); ++i) {
            const KamokuRecord *k = AppData().kanjouMas().FindKamoku(list.GetAt(i)->Kamoku);
            names << (k ? k->name : QString());
        }
        return names;
    };
    const QStringList names = rowNames();
    ASSERT_FALSE(names.contains(QString())) << names.join(QLatin1Char(',')).toStdString();
    const size_t accounts = AppData().kanjouMas().m_kamokuList.size();
    const size_t shown = frm->View()->grid()->m_rows.size();
    ASSERT_GT(shown, size_t(0));

    struct Case {
        bool busy;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.busy ? "busy" : "free");
        ASSERT_FALSE(alive.isNull());
        std::unique_ptr<HeldFile> other;
        QStringList dialogs;
        ScriptedMessageBoxes boxes;
        {
            DialogAnswerer answerer([&](QDialog *d) {
                dialogs << d->windowTitle();
                if (c.busy) {
                    before = ReadFileBytes(file);
                    other = std::make_unique<HeldFile>(file);
                    ASSERT_TRUE(other->Held()) << other->WhyNot();
                }
                QTest::keyClick(d, Qt::Key_F12);
                for (int round = 0; round < 100 && d->isVisible(); ++round)
                    Settle();
            });
            frm->View()->grid()->setFocus();
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : frm->View()->grid();
            QTest::keyClick(target, Qt::Key_F11);
            Settle();
        }
        other.reset();
        SettleAndDeleteClosed();
        EXPECT_EQ(dialogs, QStringList{QStringLiteral("勘定科目")});
        if (c.busy) {
            ASSERT_EQ(boxes.count(), 1) << texts(boxes).join(QStringLiteral("\n---\n")).toStdString();
            EXPECT_TRUE(boxes.shown()[0].text.contains(file)) << boxes.shown()[0].text.toStdString();
            EXPECT_TRUE(ReadFileBytes(file) == before);
        } else {
            EXPECT_EQ(boxes.count(), 0) << texts(boxes).join(QStringLiteral("\n---\n")).toStdString();
        }
        ASSERT_FALSE(alive.isNull());
        EXPECT_TRUE(alive->isVisible());
        EXPECT_EQ(alive->Doc()->m_kamokuAttributes.GetCount(), rows);
        EXPECT_EQ(alive->View()->grid()->m_rows.size(), shown);
        EXPECT_EQ(rowNames(), names);
        EXPECT_EQ(AppData().kanjouMas().m_kamokuList.size(), accounts);
    }
}

// 設定 > 基本情報 saved (OK) while the file is held: one message naming the
// file instead of the engine's raw error; the dialog stays open with the
// entry; the session's record stays as the file has it, so that the
// dialog opened again shows the stored フリガナ, not the one not saved.
TEST_F(BusyFileScreens, CompanyInfoSaveRefusedKeepsDialogEntryAndRecord)
{
    constexpr int kCmdCompanyInfo = 32813, kReading = 1323, kOk = 1;
    const QByteArray record = AppData().m_companyInfo.toBytes();
    QAction *action = holder->frame->CommandAction(kCmdCompanyInfo);
    ASSERT_NE(action, nullptr);
    const QString typed = QStringLiteral("ミホンショウジ");
    auto other = std::make_unique<HeldFile>(file);
    ASSERT_TRUE(other->Held()) << other->WhyNot();
    bool openAfterOk = false;
    QString kept, shownFirst;
    QByteArray recordAfterOk;
    ScriptedMessageBoxes boxes;
    {
        DialogAnswerer answerer([&](QDialog *d) {
            auto *reading = d->findChild<QLineEdit *>(QString::number(kReading));
            auto *ok = d->findChild<QPushButton *>(QString::number(kOk));
            if (!reading || !ok)
                return;
            shownFirst = reading->text();
            reading->setText(typed);
            ok->click();
            openAfterOk = d->isVisible();
            kept = reading->text();
            recordAfterOk = AppData().m_companyInfo.toBytes();
            other->LetGo();
            d->reject();
        });
        action->trigger();
        Settle();
    }
    other.reset();
    ASSERT_NE(shownFirst, typed);
    ASSERT_EQ(boxes.count(), 1) << texts(boxes).join(QStringLiteral("\n---\n")).toStdString();
    const QString told = boxes.shown()[0].text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("基本情報をファイル"))) << told.toStdString();
    EXPECT_TRUE(told.contains(file)) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("ほかのプログラムがファイルを使用中です。"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("DAO Error"))) << told.toStdString();
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(kept, typed);
    EXPECT_TRUE(recordAfterOk == record);
    EXPECT_TRUE(AppData().m_companyInfo.toBytes() == record);
    EXPECT_TRUE(ReadFileBytes(file) == before);

    // Opened again: what the file holds.
    QString shownAgain;
    {
        DialogAnswerer answerer([&](QDialog *d) {
            if (auto *reading = d->findChild<QLineEdit *>(QString::number(kReading)))
                shownAgain = reading->text();
            d->reject();
        });
        action->trigger();
        Settle();
    }
    EXPECT_EQ(shownAgain, shownFirst);
}

// 明細書 from its menu item: one message instead of a box for each store
// read and a refusal for each option applied; no option form to change.
TEST_F(BusyFileScreens, MeisaiOpensNothingAndKeepsItsOptions)
{
    {
        HeldFile other(file);
        ASSERT_TRUE(other.Held()) << other.WhyNot();
        ScriptedMessageBoxes boxes;
        holder->open(kCmdMeisai);
        Settle();
        other.LetGo();
        expectOneLoadMessage(boxes, QStringLiteral("会社のデータを読み込めなかったため、明細書を開けません。"));
        EXPECT_EQ(openScreens<CTVROutputMeisaiFrm>(holder->frame), 0);
        EXPECT_TRUE(ReadFileBytes(file) == before);
    }

    // Free again: the options as stored, and no message.
    ScriptedMessageBoxes boxes;
    auto *frm = qobject_cast<CTVROutputMeisaiFrm *>(holder->open(kCmdMeisai));
    ASSERT_NE(frm, nullptr);
    EXPECT_TRUE(frm->meisaiView()->isChecked(1213));
    EXPECT_TRUE(frm->meisaiView()->isChecked(2490));
    EXPECT_EQ(boxes.count(), 0) << texts(boxes).join(QLatin1Char('\n')).toStdString();
}

// The start screen's memo: read again (a right double click) while the
// file is held, it says so once naming the file; a click on the memo then
// opens no editor over an empty memo. Free again, the click opens the
// editor with the stored memo.
TEST_F(BusyFileScreens, MemoSaysOnceAndOpensNoEditor)
{
    const QString memo = QStringLiteral("棚卸しは三月末に行う");
    QString error;
    ASSERT_TRUE(SaveNaviMemo(AppData().m_strDataPath, memo, &error)) << error.toStdString();
    before = ReadFileBytes(file);
    CTVRBaseFrm *navFrame = TestApp().navigatorTemplate()->FindTemplateFrame();
    ASSERT_NE(navFrame, nullptr);
    auto *nav = qobject_cast<CMainMenuView2 *>(navFrame->view());
    ASSERT_NE(nav, nullptr);
    navFrame->showMaximized();
    Settle();
    int editors = 0;
    QString edited;
    CMainMenuView2::SetMemoDialogRunner([&](QWidget *, QString *text) {
        ++editors;
        edited = *text;
        *text = QStringLiteral("上書き");
        return true;
    });
    const QPoint inMemo(30, 30);
    {
        HeldFile other(file);
        ASSERT_TRUE(other.Held()) << other.WhyNot();
        ScriptedMessageBoxes boxes;
        QTest::mouseDClick(nav, Qt::RightButton, {}, QPoint(400, 400));
        Settle();
        expectOneLoadMessage(boxes, QStringLiteral("メモを読み込めませんでした。"));

        boxes.clear();
        QTest::mouseMove(nav->memoPane(), inMemo);
        QTest::mouseClick(nav->memoPane(), Qt::LeftButton, {}, inMemo);
        Settle();
        other.LetGo();
        EXPECT_EQ(editors, 0);
        expectOneLoadMessage(boxes, QStringLiteral("メモを読み込めなかったため、メモを開けません。"));
        EXPECT_TRUE(ReadFileBytes(file) == before);
    }

    // Free again: the click reads the memo and the editor shows it.
    ScriptedMessageBoxes boxes;
    QTest::mouseMove(nav->memoPane(), inMemo);
    QTest::mouseClick(nav->memoPane(), Qt::LeftButton, {}, inMemo);
    Settle();
    CMainMenuView2::SetMemoDialogRunner({});
    EXPECT_EQ(editors, 1);
    EXPECT_EQ(edited, memo);
    EXPECT_EQ(boxes.count(), 0) << texts(boxes).join(QLatin1Char('\n')).toStdString();
}


// Every screen and dialog of the menu that reads the company file as it
// opens: one message naming the screen, the file and the cause, instead of
// a box for each table read (or none naming the file); nothing opened.
TEST_F(BusyFileScreens, EveryMenuScreenSaysOnceAndOpensNothing)
{
    expectEachSaysOnce({
        {35007, "減価償却設定"},           {35008, "勘定科目償却設定"}, {35009, "資産登録修正"},
        {35010, "当期償却額まとめて修正"}, {35011, "明細書"},           {35015, "法人税別表十六"},
        {35016, "減価償却月額表"},         {35017, "減価償却予定表"},   {33010, "償却資産申告資料"},
        {35083, "市町村登録"},             {35084, "償却資産申告書作成"}, {35085, "el－Taxデータ作成"},
    });
}

// The screens a company kept with the accounts has besides.
TEST_F(BusyFileScreens, CombinedCompanyScreensSayOnceAndOpenNothing)
{
    CompanyInfo rec = FixtureRecord(QStringLiteral("テスト商事"));
    rec.combined = 1;
    WriteCompanyPart(file, &rec, 0);
    WriteCompanyPart(file, &rec, 1);
    holder->frame->OpenCompanyPath(AppData().m_strDataPath);
    ASSERT_TRUE(AppData().isCompanyOpen());
    before = ReadFileBytes(file);
    expectEachSaysOnce({{33006, "減価償却仕訳設定"}, {33016, "期末残高確認表"}});
}
