// SPDX-License-Identifier: GPL-3.0-or-later
// The company or the program asked to close, every way a close comes (the
// file menu, the end of the program, the window's close, a second start,
// another company or year opened, the next-year update, the backup and
// restore wizard, a new company, the import, the rights set-up, a company
// file dropped on the window), while a screen holds what the user typed and
// not yet registered. The screen's own question answered いいえ keeps the
// program, the company, the screen and what was typed; はい closes as before.
// A screen with nothing changed asks nothing.
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QMimeData>
#include <QUrl>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

#include "../../appui/AppUiTestSupport.h"
#include "../assetdialog/ListCompany.h"
#include "../taxreturn/ReturnScreen.h"
#include "app/MainFrame.h"
#include "app/OpenDialog.h"
#include "app/SingleInstance.h"
#include "app/TavroApp.h"
#include "assets/KamokuAttributeList.h"
#include "assetscreens/TVRKamokuAttribute.h"
#include "assetscreens/TVRKamokuAttributeWnd.h"
#include "assetscreens/TVRMatomete.h"
#include "controls/MTabCtrl.h"
#include "controls/TLCtrlL.h"
#include "controls/TVREditEx.h"
#include "controls/TVRMatometeCtrl.h"
#include "forms/GraphicDrawInput.h"
#include "framework/DocTemplate.h"
#include "ledgerscreens/TVRSiwakeSettei.h"
#include "navigator/MainMenuView2.h"
#include "navigator/NaviButton.h"
#include "navigator/NaviPanes.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "platform/prompt/MessageBoxDialog.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "support/CompanyFixture.h"

namespace {

constexpr int kCmdFileOpen = 32812, kCmdFileClose = 32937, kCmdExit = 57665, kCmdNextYear = 32771,
              kCmdBackup = 32772, kCmdCheckDataFiles = 32970, kCmdSiwakeSettei = 33006, kCmdImport = 35014,
              kCmdRights = 32819, kCmdKamokuAttribute = 35008, kCmdMatomete = 35010, kCmdRegister = 32837,
              kCmdNewCompany = 32935;
constexpr int kAddressField = 9; // 住所 on the return form

const QString kAskDiscard = QStringLiteral("作業を中止してもよろしいですか？");
const QString kTyped = QStringLiteral("千代田区大手町1-1");

// Runs this process's events until cond holds, for 10 s at most.
bool processUntil(const std::function<bool()> &cond)
{
    const QDeadlineTimer deadline(10000);
    while (!cond() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return cond();
}

// How many of the questions asked were a screen's question to drop its work.
int discardQuestions(const QStringList &asked)
{
    return int(asked.count(kAskDiscard));
}

// Every question answered as given while alive: the screens' question to
// drop their work with `discard`, any other with its default button (はい
// to 「このデータを閉じますか？」). The texts asked are kept.
class Answers {
public:
    explicit Answers(int discard)
    {
        m_previous = SetMessageBoxHandler([this, discard](const QString &text, const QString &, unsigned flags) {
            asked << text;
            return text == kAskDiscard ? discard : DefaultMessageBoxReply(flags);
        });
    }
    ~Answers() { SetMessageBoxHandler(m_previous); }
    Answers(const Answers &) = delete;
    Answers &operator=(const Answers &) = delete;
    int discardQuestions() const { return ::discardQuestions(asked); }
    QStringList asked;

private:
    MessageBoxHandler m_previous;
};

enum class Kind { SoleProprietor, SoleProprietorCombined, Corporation };

// The started program with a company of the kind open: account 160
// 工具器具備品 with its depreciation attributes, 千代田区 registered.
struct Company {
    TestDir dir;
    StartedProgram program{dir};
    CMainFrame *frame = TestApp().mainFrame();
    QString base;
    int choice = 0; // what a screen was given
    QPointer<CTVREditEx> typedInto; // the field typed into, where the screen may hide it

    explicit Company(Kind kind)
    {
        base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("会社"));
        {
            DaoDatabase db;
            db.Open(base + QStringLiteral(".ma1"));
            AddAccount(db, 160, QStringLiteral("工具器具備品"));
        }
        CompanyInfo rec;
        g_szCompanyBasePath = base;
        GetCompanyInfo(&rec);
        rec.kojinFlag = kind == Kind::Corporation ? 0 : 1;
        rec.combined = kind == Kind::SoleProprietorCombined ? 1 : 0;
        EXPECT_EQ(WriteCompanyPart(base + QStringLiteral(".ma1"), &rec, 0), 1);
        EXPECT_EQ(WriteCompanyPart(base + QStringLiteral(".ma1"), &rec, 1), 1);
        frame->OpenCompanyPath(base);
        EXPECT_TRUE(AppData().isCompanyOpen());
        int muni = 0;
        RegisterChiyoda(&muni);
        CKamokuAttributeList attrs;
        attrs.AddNew(160, 1, -1, 1, 10, 5, 1);
        EXPECT_TRUE(attrs.Save());
    }
    ~Company()
    {
        ScriptedMessageBoxes yes;
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// ﾌｧｲﾙ > 閉じる with the screens' question answered `discard`: the
// questions asked, in order.
QStringList closeFileAnswering(Company &c, int discard)
{
    Answers answers(discard);
    c.frame->CommandAction(kCmdFileClose)->trigger();
    SettleAndDeleteClosed();
    return answers.asked;
}

// A screen of the menu, and something typed into it and not registered.
struct Screen {
    const char *name;
    Kind kind; // a company whose menu has the screen
    // Opens the screen from the menu; the screen into *frm.
    std::function<void(Company &, CTVRBaseFrm **frm)> open;
    // Types into the open screen.
    std::function<void(Company &, CTVRBaseFrm *frm)> type;
    // Whether what was typed is still shown, unregistered.
    std::function<bool(Company &, CTVRBaseFrm *)> typedStillThere;

    void openAndType(Company &c, CTVRBaseFrm **frm) const
    {
        ASSERT_NO_FATAL_FAILURE(open(c, frm));
        ASSERT_NE(*frm, nullptr);
        ASSERT_NO_FATAL_FAILURE(type(c, *frm));
    }
};

QString addressText(CTVRBaseFrm *frm)
{
    auto *ret = qobject_cast<CTVRSZeiShinkokusyoFrm *>(frm);
    QWidget *cell = ret ? ret->returnView()->Canvas(0)->GetFieldWnd(kAddressField) : nullptr;
    if (auto *text = qobject_cast<QPlainTextEdit *>(cell))
        return text->toPlainText();
    if (auto *line = qobject_cast<QLineEdit *>(cell))
        return line->text();
    return QString();
}

// The return from its menu command on 千代田区, its first return
// registered so that the screen holds only what is typed next.
void openReturn(Company &c, CTVRBaseFrm **frm)
{
    CTVRSZeiShinkokusyoFrm *ret = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenReturnScreen(c.frame, &ret));
    *frm = ret;
    if (ret->GetFunctionKeyMode() == 1) {
        ScriptedMessageBoxes yes;
        ret->SendCommand(kCmdRegister);
        SettleAndDeleteClosed();
    }
    ASSERT_EQ(ret->GetFunctionKeyMode(), 0);
}

// 住所 typed key by key; leave: then Enter, which moves on to the next cell.
void typeAddress(Company &c, CTVRBaseFrm *frm, bool leave)
{
    auto *ret = qobject_cast<CTVRSZeiShinkokusyoFrm *>(frm);
    ASSERT_NE(ret, nullptr);
    CGraphicDrawInputSub *sub = ret->returnView()->Canvas(0)->Sub();
    QApplication::setActiveWindow(c.frame);
    sub->ActivateField(kAddressField);
    ProcessPostedEvents(5);
    QWidget *cell = QApplication::focusWidget();
    ASSERT_NE(cell, nullptr);
    for (const QChar ch : kTyped)
        QTest::sendKeyEvent(QTest::Click, cell, Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
    if (leave)
        QTest::keyClick(cell, Qt::Key_Return);
    ProcessPostedEvents(5);
    ASSERT_EQ(addressText(ret), kTyped);
    ASSERT_EQ(ret->GetFunctionKeyMode(), leave ? 1 : 0);
}

// 勘定科目償却設定's first row (160) and its 残存率 editor.
CKamokuAttributeData *firstAttribute(CTVRBaseFrm *frm)
{
    auto *attrs = qobject_cast<CTVRKamokuAttributeFrm *>(frm);
    return attrs && !attrs->View()->grid()->m_rows.empty() ? attrs->View()->grid()->m_rows.front() : nullptr;
}
constexpr int kZanzonColumn = 5, kZanzonEdit = 1400;
const QString kTypedZanzon = QStringLiteral("7");

// 当期償却額まとめて修正's line of 工具器具備品.
CGridRow *toolLine(CTVRMatometeCtrl *grid)
{
    for (int line = 0; line < grid->list()->rowCount(); ++line)
        if (grid->list()->item(line, 0) && grid->list()->item(line, 0)->text() == QStringLiteral("工具器具備品"))
            return grid->list()->RowOfLine(line);
    return nullptr;
}
const QString kTypedRatio = QStringLiteral("50");
const QString kShownRatio = QStringLiteral(" 50.00");

// 当期償却額まとめて修正's line of 工具器具備品 clicked, then its ratio, typed
// into and not taken (the screen takes it at Tab).
void typeRatioNotTaken(Company &c, CTVRBaseFrm *frm)
{
    auto *bulk = qobject_cast<CTVRMatometeFrm *>(frm);
    ASSERT_NE(bulk, nullptr);
    CTLCtrlL *list = bulk->View()->grid()->list();
    CGridRow *line = toolLine(bulk->View()->grid());
    ASSERT_NE(line, nullptr);
    QApplication::setActiveWindow(c.frame);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(line->m_nListIndex, 0)).center());
    SettleAndDeleteClosed();
    ASSERT_TRUE(list->m_pEditor->isVisible());
    QTest::mouseClick(list->m_pEditor, Qt::LeftButton);
    SettleAndDeleteClosed();
    ASSERT_EQ(QApplication::focusWidget(), list->m_pEditor);
    list->m_pEditor->selectAll();
    QTest::keyClicks(list->m_pEditor, kTypedRatio);
    SettleAndDeleteClosed();
    ASSERT_EQ(list->m_pEditor->GetValue().toDouble(), kTypedRatio.toDouble());
    ASSERT_EQ(bulk->GetFunctionKeyMode(), 0);
}

// 仕訳設定's first account field clicked and an account typed, not left
// (the field's choice is taken as it is left).
constexpr const char *kTypedAccount = "160";
CTVREditEx *firstAccountEdit(CTVRBaseFrm *frm)
{
    for (CTVREditEx *e : frm->findChildren<CTVREditEx *>())
        if (e->isVisible() && e->isEnabled() && !e->isReadOnly())
            return e;
    return nullptr;
}

const Screen kScreens[] = {
    {"the return's 住所, left", Kind::SoleProprietor, openReturn,
     [](Company &c, CTVRBaseFrm *frm) { ASSERT_NO_FATAL_FAILURE(typeAddress(c, frm, true)); },
     [](Company &, CTVRBaseFrm *frm) { return addressText(frm) == kTyped && frm->GetFunctionKeyMode() == 1; }},
    // The cell's text is read into the return only as the cell is left.
    {"the return's 住所, still being typed", Kind::SoleProprietor, openReturn,
     [](Company &c, CTVRBaseFrm *frm) { ASSERT_NO_FATAL_FAILURE(typeAddress(c, frm, false)); },
     [](Company &, CTVRBaseFrm *frm) { return addressText(frm) == kTyped; }},
    {"仕訳設定's method", Kind::SoleProprietorCombined,
     [](Company &c, CTVRBaseFrm **frm) {
         c.frame->CommandAction(kCmdSiwakeSettei)->trigger();
         SettleAndDeleteClosed();
         auto *settings = qobject_cast<CTVRSiwakeSetteiFrm *>(c.frame->mdiArea()->activeSubWindow());
         ASSERT_NE(settings, nullptr);
         *frm = settings;
     },
     [](Company &c, CTVRBaseFrm *frm) {
         auto *settings = qobject_cast<CTVRSiwakeSetteiFrm *>(frm);
         ASSERT_NE(settings, nullptr);
         // The method not chosen, chosen.
         c.choice = settings->settingsView()->radio(1100)->isChecked() ? 1101 : 1100;
         settings->settingsView()->radio(c.choice)->click();
         SettleAndDeleteClosed();
         ASSERT_TRUE(settings->settingsView()->radio(c.choice)->isChecked());
         ASSERT_EQ(settings->GetFunctionKeyMode(), 1);
     },
     [](Company &c, CTVRBaseFrm *frm) {
         auto *settings = qobject_cast<CTVRSiwakeSetteiFrm *>(frm);
         return settings && settings->settingsView()->radio(c.choice)->isChecked() && frm->GetFunctionKeyMode() == 1;
     }},
    {"当期償却額まとめて修正's ratio, still being typed", Kind::Corporation,
     [](Company &c, CTVRBaseFrm **frm) {
         *frm = qobject_cast<CTVRMatometeFrm *>(OpenCommandScreen(c.frame, kCmdMatomete));
     },
     [](Company &c, CTVRBaseFrm *frm) { ASSERT_NO_FATAL_FAILURE(typeRatioNotTaken(c, frm)); },
     [](Company &, CTVRBaseFrm *frm) {
         auto *bulk = qobject_cast<CTVRMatometeFrm *>(frm);
         return bulk && bulk->View()->grid()->list()->m_pEditor->GetValue().toDouble() == kTypedRatio.toDouble();
     }},
    {"仕訳設定's account, still being typed", Kind::SoleProprietorCombined,
     [](Company &c, CTVRBaseFrm **frm) {
         c.frame->CommandAction(kCmdSiwakeSettei)->trigger();
         SettleAndDeleteClosed();
         *frm = qobject_cast<CTVRSiwakeSetteiFrm *>(c.frame->mdiArea()->activeSubWindow());
     },
     [](Company &c, CTVRBaseFrm *frm) {
         CTVREditEx *edit = firstAccountEdit(frm);
         ASSERT_NE(edit, nullptr);
         c.typedInto = edit;
         QApplication::setActiveWindow(c.frame);
         QTest::mouseClick(edit, Qt::LeftButton);
         SettleAndDeleteClosed();
         edit->selectAll();
         QTest::keyClicks(edit, QString::fromLatin1(kTypedAccount));
         SettleAndDeleteClosed();
         ASSERT_EQ(edit->text(), QString::fromLatin1(kTypedAccount));
         ASSERT_EQ(frm->GetFunctionKeyMode(), 0);
     },
     [](Company &c, CTVRBaseFrm *) { return c.typedInto && c.typedInto->text() == QString::fromLatin1(kTypedAccount); }},
    {"勘定科目償却設定's 残存率", Kind::SoleProprietor,
     [](Company &c, CTVRBaseFrm **frm) {
         *frm = qobject_cast<CTVRKamokuAttributeFrm *>(OpenCommandScreen(c.frame, kCmdKamokuAttribute));
     },
     [](Company &, CTVRBaseFrm *frm) {
         auto *attrs = qobject_cast<CTVRKamokuAttributeFrm *>(frm);
         ASSERT_NE(attrs, nullptr);
         CTVRKamokuAttributeWnd *grid = attrs->View()->grid();
         ASSERT_NE(firstAttribute(attrs), nullptr);
         ASSERT_NE(firstAttribute(attrs)->Zanzon, kTypedZanzon.toInt());
         // A click on the first row's cell, then the key typed into its editor.
         QTest::mouseClick(grid, Qt::LeftButton, {},
                           QPoint(grid->ColumnLeft(kZanzonColumn) - grid->HorizontalPosition() +
                                      grid->m_nColumnWidth[kZanzonColumn] / 2,
                                  grid->m_nHeaderHeight + grid->m_nRowHeight / 2));
         SettleAndDeleteClosed();
         auto *edit = grid->findChild<CTVREditEx *>(QString::number(kZanzonEdit));
         ASSERT_NE(edit, nullptr);
         ASSERT_TRUE(edit->isVisible());
         edit->selectAll();
         QTest::keyClicks(edit, kTypedZanzon);
         SettleAndDeleteClosed();
         ASSERT_EQ(firstAttribute(attrs)->Zanzon, kTypedZanzon.toInt());
         ASSERT_EQ(attrs->GetFunctionKeyMode(), 1);
     },
     [](Company &, CTVRBaseFrm *frm) {
         const CKamokuAttributeData *row = firstAttribute(frm);
         return row && row->Zanzon == kTypedZanzon.toInt() && frm->GetFunctionKeyMode() == 1;
     }},
    {"当期償却額まとめて修正's ratio", Kind::Corporation,
     [](Company &c, CTVRBaseFrm **frm) {
         *frm = qobject_cast<CTVRMatometeFrm *>(OpenCommandScreen(c.frame, kCmdMatomete));
     },
     [](Company &, CTVRBaseFrm *frm) {
         auto *bulk = qobject_cast<CTVRMatometeFrm *>(frm);
         ASSERT_NE(bulk, nullptr);
         CTVRMatometeCtrl *grid = bulk->View()->grid();
         CGridRow *line = toolLine(grid);
         ASSERT_NE(line, nullptr);
         grid->list()->selectRow(line->m_nListIndex);
         SettleAndDeleteClosed();
         CTVREditEx *edit = grid->list()->m_pEditor;
         ASSERT_TRUE(edit->isVisible());
         edit->selectAll();
         QTest::keyClicks(edit, kTypedRatio);
         QTest::keyClick(edit, Qt::Key_Tab);
         SettleAndDeleteClosed();
         ASSERT_EQ(grid->GetCellText(line, 2), kShownRatio);
         ASSERT_EQ(bulk->GetFunctionKeyMode(), 1);
     },
     [](Company &, CTVRBaseFrm *frm) {
         auto *bulk = qobject_cast<CTVRMatometeFrm *>(frm);
         CGridRow *line = bulk ? toolLine(bulk->View()->grid()) : nullptr;
         return line && bulk->View()->grid()->GetCellText(line, 2) == kShownRatio && frm->GetFunctionKeyMode() == 1;
     }},
};

// A way a close comes. `close` gives it; `closed` says whether it was
// carried out as before (the company closed or another opened, the
// program ended, the wizard the screens were closed for shown).
struct Way {
    const char *name;
    std::function<void(Company &)> prepare; // before the screen is opened
    std::function<void(Company &, int *wizards)> close;
    std::function<bool(Company &, int wizards)> closed;
};

bool companyClosed(Company &) { return !AppData().isCompanyOpen(); }
bool programEnded(Company &c, int) { return !c.frame->isVisible() && !AppData().isCompanyOpen(); }

// The next year's file beside the company, as the message bar finds it.
void makeNextYearFile(Company &c)
{
    c.frame->OnCommand(kCmdCheckDataFiles);
    const QString next = TavroApp()->m_strNextYear[0];
    ASSERT_FALSE(next.isEmpty());
    MakeCurrentCompanyFile(QFileInfo(next).absolutePath(), QFileInfo(next).fileName());
    c.frame->OnCommand(kCmdCheckDataFiles);
    ASSERT_NE(TavroApp()->m_nNextYearFlag, 0);
}

// A command whose wizard is counted and cancelled.
std::function<void(Company &, int *)> wizardCommand(int command)
{
    return [command](Company &c, int *wizards) {
        DialogAnswerer cancel([wizards](QDialog *) { ++*wizards; });
        c.frame->CommandAction(command)->trigger();
        SettleAndDeleteClosed();
    };
}

const Way kWays[] = {
    {"ﾌｧｲﾙ > 閉じる", {}, [](Company &c, int *) { c.frame->CommandAction(kCmdFileClose)->trigger(); },
     [](Company &c, int) { return companyClosed(c); }},
    {"ﾌｧｲﾙ > Velnorの終了", {}, [](Company &c, int *) { c.frame->CommandAction(kCmdExit)->trigger(); }, programEnded},
    {"the window's close", {}, [](Company &c, int *) { c.frame->windowHandle()->close(); }, programEnded},
    {"a second start",
     {},
     [](Company &c, int *) {
         ClaimReleasedAsTheWindowCloses end(c.frame);
         CSingleInstance second(TestApp().options().instanceName);
         const CSingleInstance::ClaimResult result = second.Claim(10000, 10000);
         if (result == CSingleInstance::AlreadyRunning) {
             // The copy that stays comes to the front.
             c.frame->showMinimized();
             second.AskToFront();
             EXPECT_TRUE(processUntil([&] { return !c.frame->isMinimized(); }));
         }
     },
     programEnded},
    {"ﾌｧｲﾙ > 開く another company",
     [](Company &c) { MakeCurrentCompanyFile(c.dir.path(), QStringLiteral("別会社")); },
     [](Company &c, int *) {
         const QString other = c.dir.file(QStringLiteral("別会社.ma1"));
         DialogAnswerer open([&](QDialog *dlg) {
             if (auto *d = qobject_cast<COpenDialog *>(dlg)) {
                 d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(other);
                 d->accept();
             }
         });
         c.frame->CommandAction(kCmdFileOpen)->trigger();
         SettleAndDeleteClosed();
     },
     [](Company &c, int) { return AppData().isCompanyOpen() && AppData().m_strDataPath != c.base; }},
    {"the next year's file, as the start screen's button opens it", makeNextYearFile,
     [](Company &c, int *) { c.frame->SwitchYear(true); },
     [](Company &c, int) { return AppData().isCompanyOpen() && AppData().m_strDataPath != c.base; }},
    {"ﾌｧｲﾙ > 次年度更新", {}, wizardCommand(kCmdNextYear), [](Company &, int wizards) { return wizards > 0; }},
    {"ﾌｧｲﾙ > ﾊﾞｯｸｱｯﾌﾟ 圧縮・解凍", {}, wizardCommand(kCmdBackup),
     [](Company &, int wizards) { return wizards > 0; }},
    {"ﾌｧｲﾙ > 新規作成", {}, wizardCommand(kCmdNewCompany),
     [](Company &, int wizards) { return wizards > 0 && !AppData().isCompanyOpen(); }},
    {"ﾌｧｲﾙ > 旧製品ﾃﾞｰﾀの取込", {}, wizardCommand(kCmdImport), [](Company &, int wizards) { return wizards > 0; }},
    {"ﾌｧｲﾙ > 権限設定", {}, wizardCommand(kCmdRights), [](Company &, int wizards) { return wizards > 0; }},
    {"another company's file dropped on the window",
     [](Company &c) { MakeCurrentCompanyFile(c.dir.path(), QStringLiteral("三社目")); },
     [](Company &c, int *) {
         QMimeData data;
         data.setUrls({QUrl::fromLocalFile(c.dir.file(QStringLiteral("三社目.ma1")))});
         const QPoint at = c.frame->rect().center();
         QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QCoreApplication::sendEvent(c.frame, &enter);
         QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QCoreApplication::sendEvent(c.frame, &move);
         QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QCoreApplication::sendEvent(c.frame, &drop);
         SettleAndDeleteClosed();
     },
     [](Company &c, int) { return AppData().isCompanyOpen() && AppData().m_strDataPath != c.base; }},
};

// Each screen of the table, opened with nothing changed, closes with the
// others and asks nothing. With something typed, いいえ: nothing of the
// close is carried out. The program, its claim as the running copy and the
// company stay, the screen stays with what was typed, and nothing the
// screens were closed for runs. As nothing changes, each screen is asked
// every way in turn; はい at the end closes it with the company.
void closeEveryWay(const Screen &screen)
{
    Company c(screen.kind);
    ASSERT_TRUE(AppData().isCompanyOpen());
    for (const Way &way : kWays)
        if (way.prepare) {
            ASSERT_NO_FATAL_FAILURE(way.prepare(c));
        }
    CTVRBaseFrm *opened = nullptr;
    ASSERT_NO_FATAL_FAILURE(screen.open(c, &opened));
    ASSERT_NE(opened, nullptr);
    QPointer<CTVRBaseFrm> untouched(opened);
    {
        Answers no(IDNO);
        int wizards = 0;
        wizardCommand(kCmdBackup)(c, &wizards);
        SettleAndDeleteClosed();
        EXPECT_EQ(no.discardQuestions(), 0) << no.asked.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(wizards, 1);
        EXPECT_TRUE(untouched.isNull() || untouched->isClosed());
    }

    ASSERT_NO_FATAL_FAILURE(screen.openAndType(c, &opened));
    QPointer<CTVRBaseFrm> frm(opened);
    for (const Way &way : kWays) {
        SCOPED_TRACE(way.name);
        int wizards = 0;
        {
            Answers no(IDNO);
            way.close(c, &wizards);
            SettleAndDeleteClosed();
            EXPECT_EQ(no.discardQuestions(), 1) << no.asked.join(QLatin1Char('|')).toStdString();
        }
        EXPECT_TRUE(c.frame->isVisible());
        EXPECT_TRUE(TestApp().singleInstance()->isListening());
        EXPECT_TRUE(AppData().isCompanyOpen());
        EXPECT_EQ(AppData().m_strDataPath, c.base);
        EXPECT_EQ(wizards, 0);
        ASSERT_FALSE(frm.isNull());
        EXPECT_FALSE(frm->isClosed());
        EXPECT_TRUE(c.frame->mdiArea()->subWindowList().contains(frm.data()));
        EXPECT_TRUE(screen.typedStillThere(c, frm));
    }

    const QStringList asked = closeFileAnswering(c, IDYES);
    EXPECT_EQ(discardQuestions(asked), 1) << asked.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(AppData().isCompanyOpen());
    EXPECT_TRUE(frm.isNull() || frm->isClosed());
}

} // namespace

TEST(CloseAsk, AsksOnlyForWhatWasTypedAndNoKeepsIt)
{
    for (const Screen &screen : kScreens) {
        SCOPED_TRACE(screen.name);
        closeEveryWay(screen);
    }
}

// はい: the close is carried out as before, the screen going with it (the
// return's 住所: the rule is the same for every screen).
TEST(CloseAsk, YesClosesAsBefore)
{
    const Screen &screen = kScreens[0];
    for (const Way &way : kWays) {
        SCOPED_TRACE(way.name);
        Company c(screen.kind);
        ASSERT_TRUE(AppData().isCompanyOpen());
        if (way.prepare) {
            ASSERT_NO_FATAL_FAILURE(way.prepare(c));
        }
        CTVRBaseFrm *opened = nullptr;
        ASSERT_NO_FATAL_FAILURE(screen.openAndType(c, &opened));
        QPointer<CTVRBaseFrm> frm(opened);
        int wizards = 0;
        {
            Answers yes(IDYES);
            way.close(c, &wizards);
            SettleAndDeleteClosed();
            EXPECT_EQ(yes.discardQuestions(), 1) << yes.asked.join(QLatin1Char('|')).toStdString();
        }
        EXPECT_TRUE(way.closed(c, wizards));
        EXPECT_TRUE(frm.isNull() || frm->isClosed());
    }
}

// The asset dialog open over the asset list with a name typed: a second
// start finds the copy busy, which stays and comes to the front; a close of
// the main window meanwhile is refused. The dialog stays with what was
// typed, and the company with it.
TEST(CloseAsk, TheAssetDialogOpenKeepsTheProgramAndWhatWasTyped)
{
    ListCompany company(SoleProprietor{});
    CTVRSisanPropertyFrm *list = company.openList();
    ASSERT_NE(list, nullptr);
    QPointer<CTVRSisanPropertyFrm> alive(list);
    const QString name = TestApp().options().instanceName;
    bool seen = false;
    {
        Answers no(IDNO);
        DialogAnswerer answer([&](QDialog *dlg) {
            CTVRSisanPropertyDlg *record = activeRecordDialog(dlg, &seen);
            if (!record)
                return;
            typeInto(dlg, 21020, QStringLiteral("書棚"));
            ASSERT_EQ(record->Cell(SF_SISAN_MEI).GetText(), QStringLiteral("書棚"));
            {
                ClaimReleasedAsTheWindowCloses end(company.frame);
                CSingleInstance second(name);
                EXPECT_EQ(second.Claim(10000, 10000), CSingleInstance::AlreadyRunning);
                company.frame->showMinimized();
                second.AskToFront();
                EXPECT_TRUE(processUntil([&] { return !company.frame->isMinimized(); }));
            }
            EXPECT_FALSE(company.frame->close());
            settle();
            EXPECT_TRUE(company.frame->isVisible());
            EXPECT_TRUE(TestApp().singleInstance()->isListening());
            EXPECT_TRUE(AppData().isCompanyOpen());
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_EQ(QApplication::activeModalWidget(), dlg);
            EXPECT_EQ(record->Cell(SF_SISAN_MEI).GetText(), QStringLiteral("書棚"));
            EXPECT_FALSE(alive.isNull());
            EXPECT_EQ(no.discardQuestions(), 0);
            // The user leaves the dialog by its close box, dropping the entry.
            ScriptedMessageBoxes yes({IDYES});
            dlg->reject();
            EXPECT_FALSE(dlg->isVisible());
        });
        QTest::keyClick(list->View()->list(), Qt::Key_F9);
        settle();
    }
    EXPECT_TRUE(seen);
    // The list was not closed behind the dialog: it is still open.
    ASSERT_FALSE(alive.isNull());
    EXPECT_FALSE(alive->isClosed());
    EXPECT_TRUE(AppData().isCompanyOpen());
}

// Two newer starts at once (two company files opened together from the
// file manager): each asks this copy to close before either request is
// carried out. The second is told at once that this copy stays, not left
// waiting while the screen's question is up; いいえ keeps the program, its
// window, the company and what was typed, and the first start is told so
// too.
TEST(CloseAsk, TwoStartsAtOnceAndNoKeepTheProgram)
{
    const Screen &screen = kScreens[0];
    Company c(screen.kind);
    CTVRBaseFrm *opened = nullptr;
    ASSERT_NO_FATAL_FAILURE(screen.openAndType(c, &opened));
    QPointer<CTVRBaseFrm> frm(opened);
    auto *server = TestApp().singleInstance()->findChild<QLocalServer *>();
    ASSERT_NE(server, nullptr);
    QLocalSocket first, second;
    for (QLocalSocket *s : {&first, &second}) {
        s->connectToServer(server->fullServerName());
        ASSERT_TRUE(s->waitForConnected(1000));
    }
    ASSERT_TRUE(processUntil([&] { return server->findChildren<QLocalSocket *>().size() >= 2; }));
    QByteArrayList answers[2];
    auto read = [&] {
        for (int i = 0; i < 2; ++i) {
            QLocalSocket &s = i == 0 ? first : second;
            while (s.canReadLine())
                answers[i] << s.readLine().trimmed();
        }
    };
    auto told = [&](int i) { return answers[i].contains("busy"); };
    int asked = 0;
    const MessageBoxHandler previous =
        SetMessageBoxHandler([&](const QString &text, const QString &, unsigned flags) -> int {
            if (text != kAskDiscard)
                return DefaultMessageBoxReply(flags);
            ++asked;
            // The box's own loop runs while the user reads it: whatever else
            // is waiting is done meanwhile.
            processUntil([&] {
                read();
                return told(1);
            });
            return IDNO;
        });
    // Both requests are on their way before this copy reads either.
    const QByteArray request =
        QByteArray("close ") + QByteArray::number(QDateTime::currentMSecsSinceEpoch() + 10000) + '\n';
    for (QLocalSocket *s : {&first, &second}) {
        s->write(request);
        s->flush();
    }
    processUntil([&] {
        read();
        return told(0) && told(1);
    });
    SettleAndDeleteClosed();
    SetMessageBoxHandler(previous);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(answers[0].contains("busy")) << answers[0].join(' ').toStdString();
    EXPECT_TRUE(answers[1].contains("busy")) << answers[1].join(' ').toStdString();
    EXPECT_TRUE(c.frame->isVisible());
    EXPECT_TRUE(TestApp().singleInstance()->isListening());
    EXPECT_TRUE(AppData().isCompanyOpen());
    ASSERT_FALSE(frm.isNull());
    EXPECT_FALSE(frm->isClosed());
    EXPECT_TRUE(screen.typedStillThere(c, frm));
}

// A button of the start screen double-clicked sends its command twice: the
// second comes while the screen's question of the first is open. いいえ
// keeps the company, the screen and what was typed, and nothing the screens
// were to close for runs behind the question: not the next year opened, nor
// the update's or the backup's wizard. (Before, the second took the screen
// still asking for closed: the next year opened with the screen left on it.)
TEST(CloseAsk, AStartScreenButtonDoubleClickedKeepsWhatWasTypedAtNo)
{
    const Screen &screen = kScreens[0];
    Company c(screen.kind);
    ASSERT_NO_FATAL_FAILURE(makeNextYearFile(c));
    CTVRBaseFrm *start = TestApp().navigatorTemplate()->FindTemplateFrame();
    ASSERT_NE(start, nullptr);
    auto *nav = qobject_cast<CMainMenuView2 *>(start->view());
    ASSERT_NE(nav, nullptr);
    nav->OnUpdate();
    CTVRBaseFrm *opened = nullptr;
    ASSERT_NO_FATAL_FAILURE(screen.openAndType(c, &opened));
    QPointer<CTVRBaseFrm> frm(opened);
    // The question is a real box, over the screen the user last clicked in.
    const MessageBoxHandler previous = SetMessageBoxHandler(&ShowMessageBoxDialog);
    const struct {
        const char *name;
        int id;
    } buttons[] = {{"次年度", -2}, {"次年度更新", kCmdNextYear}, {"ﾊﾞｯｸｱｯﾌﾟ", kCmdBackup}};
    for (const auto &button : buttons) {
        SCOPED_TRACE(button.name);
        const NaviButton *b = nav->buttons().FindButton(button.id);
        ASSERT_NE(b, nullptr);
        const QPoint centre = (b->areaCount() > 0 ? b->area(0).rect : b->bounds()).center();
        const float down = float(AppData().m_fUiScale) * float(AppData().m_fDpiScaleY);
        const QPoint at(NaviScaled(centre.x(), NaviScale()), NaviScaled(centre.y(), down));
        QStringList shown;
        {
            DialogAnswerer answer([&](QDialog *d) {
                auto *box = qobject_cast<QMessageBox *>(d);
                shown << (box ? box->text() : QString::fromLatin1(d->metaObject()->className()));
                if (box && box->button(QMessageBox::No))
                    box->button(QMessageBox::No)->click();
            });
            QTest::mouseMove(nav, at);
            QTest::mouseClick(nav, Qt::LeftButton, {}, at);
            QMouseEvent again(QEvent::MouseButtonDblClick, at, nav->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(nav, &again);
            QTest::mouseRelease(nav, Qt::LeftButton, {}, at);
            processUntil([&] { return !shown.isEmpty() && !QApplication::activeModalWidget(); });
            SettleAndDeleteClosed();
        }
        EXPECT_EQ(shown, QStringList{kAskDiscard});
        EXPECT_TRUE(AppData().isCompanyOpen());
        EXPECT_EQ(AppData().m_strDataPath, c.base);
        ASSERT_FALSE(frm.isNull());
        EXPECT_FALSE(frm->isClosed());
        EXPECT_TRUE(screen.typedStillThere(c, frm));
    }
    SetMessageBoxHandler(previous);
}

// F12 on the field typed into: where the screen holds the change (the
// field left) it is 登録, after which no close asks again; where the field
// is still being typed it is the screen's own 閉じる, which asks, and
// いいえ keeps the screen and what was typed.
TEST(CloseAsk, F12RegistersOrAsksAsTheScreenHoldsTheChange)
{
    for (const Screen &screen : kScreens) {
        SCOPED_TRACE(screen.name);
        Company c(screen.kind);
        CTVRBaseFrm *opened = nullptr;
        ASSERT_NO_FATAL_FAILURE(screen.openAndType(c, &opened));
        QPointer<CTVRBaseFrm> frm(opened);
        const bool held = frm->GetFunctionKeyMode() == 1;
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        {
            Answers f12(IDNO);
            QTest::keyClick(focus, Qt::Key_F12);
            SettleAndDeleteClosed();
            EXPECT_EQ(f12.discardQuestions(), held ? 0 : 1) << f12.asked.join(QLatin1Char('|')).toStdString();
        }
        ASSERT_FALSE(frm.isNull());
        if (!held) {
            EXPECT_TRUE(screen.typedStillThere(c, frm));
            Answers yes(IDYES);
            frm->close();
            SettleAndDeleteClosed();
            continue;
        }
        EXPECT_EQ(frm->GetFunctionKeyMode(), 0);
        const QStringList asked = closeFileAnswering(c, IDNO);
        EXPECT_EQ(discardQuestions(asked), 0) << asked.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(AppData().isCompanyOpen());
    }
}

// What was typed and not yet read counts wherever the user went before the
// close came: to the start screen, another screen, another page of the
// return, or the screen laid down. いいえ keeps it.
TEST(CloseAsk, WhatWasTypedCountsWhereverTheUserWentMeanwhile)
{
    struct Move {
        const char *name;
        std::function<void(Company &, CTVRBaseFrm *)> go;
    };
    const Move moves[] = {
        {"the start screen clicked",
         [](Company &, CTVRBaseFrm *) {
             CTVRBaseFrm *start = TestApp().navigatorTemplate()->FindTemplateFrame();
             ASSERT_NE(start, nullptr);
             QTest::mouseClick(start->view(), Qt::LeftButton, {}, QPoint(3, 3));
         }},
        {"the screen minimised", [](Company &, CTVRBaseFrm *frm) { frm->showMinimized(); }},
        {"another screen opened",
         [](Company &c, CTVRBaseFrm *) { ASSERT_NE(OpenCommandScreen(c.frame, kCmdKamokuAttribute), nullptr); }},
        {"the return's next page clicked",
         [](Company &, CTVRBaseFrm *frm) {
             auto *ret = qobject_cast<CTVRSZeiShinkokusyoFrm *>(frm);
             if (!ret)
                 return;
             CMTabCtrl *tabs = ret->returnView()->Tabs();
             QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->GetItemRect(1).center());
         }},
    };
    for (const Screen &screen : kScreens)
        for (const Move &move : moves) {
            if (!QByteArray(screen.name).endsWith("still being typed"))
                continue;
            SCOPED_TRACE(std::string(screen.name) + ", " + move.name);
            Company c(screen.kind);
            CTVRBaseFrm *opened = nullptr;
            ASSERT_NO_FATAL_FAILURE(screen.openAndType(c, &opened));
            QPointer<CTVRBaseFrm> frm(opened);
            ASSERT_NO_FATAL_FAILURE(move.go(c, opened));
            SettleAndDeleteClosed();
            const QStringList asked = closeFileAnswering(c, IDNO);
            EXPECT_EQ(discardQuestions(asked), 1) << asked.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(AppData().isCompanyOpen());
            ASSERT_FALSE(frm.isNull() || frm->isClosed());
            EXPECT_TRUE(screen.typedStillThere(c, frm));
            closeFileAnswering(c, IDYES);
        }
}

// Two screens each holding what was typed: the first いいえ keeps both,
// and what each holds; はい to each closes the company.
TEST(CloseAsk, TwoScreensTypedAreBothKeptAtNo)
{
    const Screen *ret = nullptr, *bulk = nullptr;
    for (const Screen &screen : kScreens) {
        if (QByteArray(screen.name).startsWith("the return's 住所, still"))
            ret = &screen;
        if (QByteArray(screen.name).startsWith("当期償却額まとめて修正's ratio, still"))
            bulk = &screen;
    }
    ASSERT_TRUE(ret && bulk);
    Company c(Kind::Corporation);
    CTVRBaseFrm *opened[2] = {};
    ASSERT_NO_FATAL_FAILURE(ret->openAndType(c, &opened[0]));
    ASSERT_NO_FATAL_FAILURE(bulk->openAndType(c, &opened[1]));
    const QPointer<CTVRBaseFrm> frms[2] = {opened[0], opened[1]};
    const QStringList asked = closeFileAnswering(c, IDNO);
    EXPECT_EQ(discardQuestions(asked), 1) << asked.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(AppData().isCompanyOpen());
    for (int i = 0; i < 2; ++i) {
        ASSERT_FALSE(frms[i].isNull() || frms[i]->isClosed()) << i;
        EXPECT_TRUE((i == 0 ? ret : bulk)->typedStillThere(c, frms[i])) << i;
    }
    EXPECT_EQ(discardQuestions(closeFileAnswering(c, IDYES)), 2);
    EXPECT_FALSE(AppData().isCompanyOpen());
}
