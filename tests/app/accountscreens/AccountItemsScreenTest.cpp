// SPDX-License-Identifier: GPL-3.0-or-later
// The account items editor opened from 設定 > 勘定科目 as a user does:
// codes and names edited in place, a refused code, a new account, a delete,
// 使用不可 and 登録, then the dialog opened again showing it; キャンセル
// bringing a deletion back; the close refused while changed; a new group
// through the group dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>
#include <QTest>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "accounts/TAEditor.h"
#include "accountscreens/KanjouNewDialog.h"
#include "accountscreens/TAListCtrl.h"
#include "accountscreens/TAMainDlg.h"
#include "accountscreens/TAPrintDlg.h"
#include "accountscreens/TAPrintPreview.h"
#include "accountscreens/TAStaticC.h"
#include "accountscreens/TATreeCtrl.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "controls/EditEx.h"
#include "framework/FunctionBar.h"
#include "ledger/KanjouMas.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/profile/Profile.h"
#include "platform/dao/DaoBusyTimeout.h"
#include "platform/prompt/MessageBox.h"
#include "platform/prompt/MessageBoxDialog.h"
#include "session/AppData.h"
#include "session/OperationLog.h"
#include "session/TVRDatabase.h"
#include "support/ChildRun.h"
#include "support/CompanyFixture.h"
#include "support/HeldFile.h"
#include "support/VirtualDisplay.h"

#include "../../accounts/AccountsTestSupport.h"
#include "../../appui/AppUiTestSupport.h"

namespace {

// Drives the account items editor inside the started program with real clicks and keys, and checks
// the widgets, the message boxes and what reaches the company file. A test makes an EditorCompany,
// which writes the file and opens it in the frame, then passes open() a handler that works in the
// editor while its modal loop runs. Boxes and nested dialogs appear inside the key that causes
// them, so their answers must be arranged beforehand. After a click or key the helpers call
// Settle, which lets queued work finish before anything is checked.
void Settle()
{
    // Handling one event may post another, so a single pass could leave the last step of a short
    // chain undone.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// Gives an empty path when the variable is not set, and callers then take no picture; screenshots
// are never needed for a test to pass.
QString ShotPath(const QString &name)
{
    const QString dir = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR");
    return dir.isEmpty() ? QString() : QDir(dir).filePath(name);
}

// A combined company with the groups 資産 > 流動資産, 固定資産 > 有形固定資産 and
// 無形固定資産, 繰延資産; accounts 111, 131, 160, 511, 712 under 有形固定資産
// and 170 under 無形固定資産; a journal line on 160 and 170.
struct EditorCompany {
    // The order of these members matters: program is constructed from dir, and as members are
    // destroyed in reverse order, the folder outlives the program that works in it.
    TestDir dir;
    StartedProgram program{dir};
    CMainFrame *frame = nullptr;
    QString file;

    // Prepares the file completely before the frame opens it, because the session reads the
    // company record and the accounts on opening; rows written afterwards would not be in the
    // editor's data.
    EditorCompany()
    {
        frame = TestApp().mainFrame();
        frame->resize(1280, 800);
        const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("科目商事"));
        file = base + QStringLiteral(".ma1");
        // A combined (合算) file: its menus carry 設定 > 勘定科目.
        CompanyInfo rec = FixtureRecord(QStringLiteral("株式会社テスト"));
        rec.combined = 1;
        // Both parts of the record are written, so that the combined mark is in the file whichever
        // part is read for it.
        WriteCompanyPart(file, &rec, 0);
        WriteCompanyPart(file, &rec, 1);
        {
            // The inner block closes this connection before OpenCompanyPath opens the same file.
            DaoDatabase db;
            db.Open(file);
            // The rows are a tree in pre-order, held together by 子数, the number of direct
            // children. 資産 has 3: 流動資産 (0), 固定資産 (2, which takes the next two rows) and 繰延資産 (0).
            // Adding a group means inserting its row at the right place and raising the parent's
            // count.
            db.ExecuteRaw(QStringLiteral(
                "INSERT INTO [勘定区分] ([勘定名],[子数],[貸借],[合計],[合計名],[V1],[V2],[V3]) VALUES "
                "('資産',3,0,0,'資産合計',0,1,0),('流動資産',0,0,0,'流動資産合計',0,1,0),"
                "('固定資産',2,0,0,'固定資産合計',0,1,0),('有形固定資産',0,0,0,'有形固定資産合計',0,1,0),"
                "('無形固定資産',0,0,0,'無形固定資産合計',0,1,0),('繰延資産',0,0,0,'繰延資産合計',0,1,0)"));
            AddAccount(db, 160, QStringLiteral("工具器具備品"));
            AddAccount(db, 170, QStringLiteral("ソフトウェア"));
            // Sends 170 to the second group under 固定資産, 無形固定資産; without this it would stay beside
            // 160 in the first.
            db.ExecuteRaw(QStringLiteral("UPDATE [勘定科目] SET [ｺｰﾄﾞ3]=2 WHERE [ｺｰﾄﾞ]='170'"));
            // Puts both accounts in use by a journal line, so the first test can see a changed
            // code and name carried into [Data].
            db.ExecuteRaw(QStringLiteral("INSERT INTO [Data] ([AutoNo],[KanjouCode1],[KanjouName1],[KanjouCode2],"
                                         "[KanjouName2]) VALUES (1,160,'工具器具備品',170,'ソフトウェア')"));
            MakePastYearTables(db);
        }
        frame->OpenCompanyPath(base);
        EXPECT_TRUE(AppData().isCompanyOpen());
    }

    // Opens the editor through its menu action; the handler works in it,
    // the second one answers the dialogs it opens.
    int open(const std::function<void(CTAMainDlg *)> &work, const std::function<void(QDialog *)> &otherWork = {})
    {
        // 32780 is the command of the menu entry, and also the menu id under which the editor's
        // log rows are found later.
        QAction *action = frame->CommandAction(32780);
        EXPECT_NE(action, nullptr);
        if (!action)
            return 0;
        EXPECT_TRUE(action->isEnabled());
        bool opened = false;
        // The answerer is given every dialog that comes up during the trigger. Those that are not
        // the editor go to otherWork, and one that handler leaves open is closed by the answerer.
        DialogAnswerer answer([&](QDialog *d) {
            auto *dlg = qobject_cast<CTAMainDlg *>(d);
            if (!dlg) {
                if (otherWork)
                    otherWork(d);
                return;
            }
            // The editor may be handed over again while its own work is still running, for
            // instance around a nested dialog; the steps must run once.
            if (opened)
                return;
            opened = true;
            dlg->show();
            Settle();
            work(dlg);
        });
        action->trigger();
        Settle();
        EXPECT_TRUE(opened);
        // The number of dialogs answered, the editor among them: 2 for the editor and one print
        // dialog.
        return answer.count();
    }

    // Reads over a connection of its own, so the answer is what was registered in the file and not
    // what the session holds in memory.
    QVariant value(const QString &sql) const
    {
        DaoDatabase db;
        db.Open(file, false, true, CompanyConnectString());
        return db.QueryValue(sql);
    }
};

// Looks at the direct children of the root only and compares the shown text, so a renamed group is
// found under its new name. Gives null when there is no root or no match.
QTreeWidgetItem *LeafItem(CTAMainDlg *dlg, const QString &name)
{
    QTreeWidgetItem *root = dlg->Tree()->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
        if (root->child(i)->text(0) == name)
            return root->child(i);
    return nullptr;
}

// An ASSERT in a helper leaves the helper, not the test: after a missing group the caller still
// runs on with the old selection. The click goes to the viewport, as visualItemRect is in its
// coordinates.
void SelectLeaf(CTAMainDlg *dlg, const QString &name)
{
    QTreeWidgetItem *item = LeafItem(dlg, name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    const QRect rc = dlg->Tree()->visualItemRect(item);
    QTest::mouseClick(dlg->Tree()->viewport(), Qt::LeftButton, {}, rc.center());
    Settle();
}

// Finds an account by the code its row shows now. Rows shift as accounts are added, deleted or
// renumbered, so look the row up again after each edit. A missing code gives -1, which ClickCell
// refuses.
int RowOfCode(CTAMainDlg *dlg, int code)
{
    CTAListCtrl *list = dlg->AccountList();
    for (int r = 0; r < list->model()->rowCount(); ++r)
        if (list->GetRowCode(r, 0) / 10 % 10 >= 0 && list->GetCellText(r, 1) == QString::number(code))
            return r;
    return -1;
}

void ClickCell(CTAMainDlg *dlg, int row, int column)
{
    CTAListCtrl *list = dlg->AccountList();
    ASSERT_GE(row, 0);
    const QRect rc = list->visualRect(list->model()->index(row, column));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rc.center());
    Settle();
}

// The in-place editors are children of the list, named by their ids: 1000 for the code, 1001 for
// the name, 1002 for the search key. They are hidden and shown as the cell moves, so a pointer
// fetched once can be used again for another row.
CEditEx *Editor(CTAMainDlg *dlg, int id) { return dlg->AccountList()->findChild<CEditEx *>(QString::number(id)); }

// Replaces the whole text by editing calls and not by key events. The cell takes the new text when
// the cursor leaves it, so a Tab or similar has to follow.
void Type(CEditEx *edit, const QString &text)
{
    edit->selectAll();
    edit->del();
    edit->insert(text);
}

// Sends the key where a user's would go, to the focused widget, but falls back to the list when
// nothing has the focus or it lies in another window. Otherwise a key meant for the editor could
// land in the main frame.
void Key(CTAMainDlg *dlg, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != dlg)
        target = dlg->AccountList();
    QTest::keyClick(target, key, modifiers);
    Settle();
}

// Joins row code and account code for comparison: 21:● is the group header, 25:111 an account, 23:
// the total line with an empty code cell.
QStringList ListCodes(CTAMainDlg *dlg)
{
    QStringList codes;
    CTAListCtrl *list = dlg->AccountList();
    for (int r = 0; r < list->model()->rowCount(); ++r)
        codes << list->GetCellText(r, 0) + QLatin1Char(':') + list->GetCellText(r, 1);
    return codes;
}

} // namespace

// The steps build on one another: the edits of the first opening are registered together, then
// checked in the file and in a second opening, so a changed step shifts the expectations after it.
TEST(AccountItemsScreen, EditAddDeleteUnusableAndRegisterThenReopen)
{
    EditorCompany company;
    ScriptedMessageBoxes boxes;
    company.open([&](CTAMainDlg *dlg) {
        // The root and the three edited groups, nothing else.
        QTreeWidgetItem *root = dlg->Tree()->topLevelItem(0);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->text(0), QStringLiteral("科目"));
        QStringList leaves;
        for (int i = 0; i < root->childCount(); ++i)
            leaves << root->child(i)->text(0);
        EXPECT_EQ(leaves, (QStringList{QStringLiteral("有形固定資産"), QStringLiteral("無形固定資産"),
                                       QStringLiteral("繰延資産")}));
        // Key positions count from 0, so 11 is F12 and 10 is F11. Unchanged, F12 is 閉じる (32836)
        // and F11 is empty (-1); after an edit F12 becomes 登録 (32837) and F11 キャンセル (32835).
        EXPECT_EQ(dlg->Keys()->GetKeyCommand(11), 32836);
        EXPECT_EQ(dlg->Keys()->GetKeyCommand(10), -1);

        SelectLeaf(dlg, QStringLiteral("有形固定資産"));
        EXPECT_EQ(ListCodes(dlg), (QStringList{QStringLiteral("21:●"), QStringLiteral("25:111"), QStringLiteral("25:131"),
                                               QStringLiteral("25:160"), QStringLiteral("25:511"),
                                               QStringLiteral("25:712"), QStringLiteral("23:")}));

        // 160 → 165 and its name, typed in place.
        ClickCell(dlg, RowOfCode(dlg, 160), 1);
        CEditEx *code = Editor(dlg, 1000);
        ASSERT_TRUE(code->isVisible());
        EXPECT_EQ(code->text(), QStringLiteral("160"));
        Type(code, QStringLiteral("165"));
        Key(dlg, Qt::Key_Tab);
        CEditEx *name = Editor(dlg, 1001);
        ASSERT_TRUE(name->isVisible());
        EXPECT_FALSE(code->isVisible());
        EXPECT_EQ(name->text(), QStringLiteral("工具器具備品"));
        Type(name, QStringLiteral("工具備品"));
        Key(dlg, Qt::Key_Tab);
        EXPECT_TRUE(Editor(dlg, 1002)->isVisible());
        // Finding the row under 165 shows that the Tab stored the new code before the name was
        // typed.
        EXPECT_EQ(dlg->AccountList()->GetCellText(RowOfCode(dlg, 165), 2), QStringLiteral("工具備品"));
        EXPECT_EQ(dlg->Keys()->GetKeyCommand(11), 32837);
        EXPECT_EQ(dlg->Keys()->GetKeyCommand(10), 32835);

        // A code another account has is refused; the editor keeps the cell.
        ClickCell(dlg, RowOfCode(dlg, 111), 1);
        Type(code, QStringLiteral("131"));
        Key(dlg, Qt::Key_Tab);
        ASSERT_GE(boxes.count(), 1);
        EXPECT_EQ(boxes.shown().last().text, TAEditMessage(3));
        EXPECT_TRUE(code->isVisible());
        // The refused 131 is thrown away and the cell shows its old code again.
        EXPECT_EQ(code->text(), QStringLiteral("111"));
        EXPECT_EQ(dlg->AccountList()->CurrentColumn(), 1);

        // 新規 in the list: below 111 the code 110 is free.
        Key(dlg, Qt::Key_F4);
        const int added = RowOfCode(dlg, 110);
        ASSERT_GE(added, 0);
        EXPECT_EQ(dlg->AccountList()->GetSelectedRow(), added);
        EXPECT_TRUE(code->isVisible());
        // Leaves the code cell without typing, which accepts the proposed 110.
        Key(dlg, Qt::Key_Tab);
        Type(name, QStringLiteral("新しい科目"));
        Key(dlg, Qt::Key_Tab);

        // 削除 of 712 (nothing in use) after its question.
        ClickCell(dlg, RowOfCode(dlg, 712), 2);
        // Queued before the key, since the question is asked and answered while F6 is still being
        // handled.
        boxes.addReply(IDYES);
        Key(dlg, Qt::Key_F6);
        EXPECT_EQ(RowOfCode(dlg, 712), -1);

        // 使用不可 on 131; F9 then offers 使用可.
        ClickCell(dlg, RowOfCode(dlg, 131), 2);
        EXPECT_EQ(dlg->Keys()->GetKeyCommand(8), 32864);
        Key(dlg, Qt::Key_F9);
        // The session's master changes at once, before 登録; the file follows with the registration.
        EXPECT_EQ(AppData().kanjouMas().FindKamoku(131)->activeFlag, 0);
        EXPECT_EQ(dlg->Keys()->GetKeyCommand(8), 32863);

        if (const QString shot = ShotPath(QStringLiteral("account-items-607.png")); !shot.isEmpty())
            dlg->grab().save(shot);

        // 登録: both questions answered Yes; F12 is 閉じる again.
        boxes.clear();
        // One reply for each question. The boxes of the earlier steps were cleared, so the count
        // of 2 below is that of 登録 alone.
        boxes.addReply(IDYES);
        boxes.addReply(IDYES);
        Key(dlg, Qt::Key_F12);
        EXPECT_EQ(boxes.count(), 2);
        EXPECT_EQ(dlg->Keys()->GetKeyCommand(11), 32836);
        Key(dlg, Qt::Key_F12);
        EXPECT_FALSE(dlg->isVisible());
    });

    EXPECT_EQ(company.value(QStringLiteral("SELECT [勘定科目] FROM [勘定科目] WHERE [ｺｰﾄﾞ]='165'")).toString(),
              QStringLiteral("工具備品"));
    EXPECT_EQ(company.value(QStringLiteral("SELECT [勘定科目] FROM [勘定科目] WHERE [ｺｰﾄﾞ]='110'")).toString(),
              QStringLiteral("新しい科目"));
    EXPECT_EQ(company.value(QStringLiteral("SELECT COUNT(*) FROM [勘定科目] WHERE [ｺｰﾄﾞ] IN ('160','712')")).toInt(),
              0);
    // The journal line followed the account: code 160 became 165 and the name went with it.
    EXPECT_EQ(company.value(QStringLiteral("SELECT [KanjouCode1] || [KanjouName1] FROM [Data]")).toString(),
              QStringLiteral("165工具備品"));

    // Opened again: the dialog shows what was registered; F2 opens the
    // print dialog (closed here by the answerer).
    const int dialogs = company.open([&](CTAMainDlg *dlg) {
        Key(dlg, Qt::Key_F2);
        EXPECT_FALSE(dlg->Preview()->isVisible());
        SelectLeaf(dlg, QStringLiteral("有形固定資産"));
        // 165 stands where 160 did, 110 has joined and 712 is gone.
        EXPECT_EQ(ListCodes(dlg), (QStringList{QStringLiteral("21:●"), QStringLiteral("25:110"), QStringLiteral("25:111"),
                                               QStringLiteral("25:131"), QStringLiteral("25:165"),
                                               QStringLiteral("25:511"), QStringLiteral("23:")}));
        ClickCell(dlg, RowOfCode(dlg, 131), 2);
        // F9 offers 使用可 (32863) straight away, so the 使用不可 of 131 was kept in the file.
        EXPECT_EQ(dlg->Keys()->GetKeyCommand(8), 32863);
        // With nothing changed Esc closes the editor; the next test shows it refused after a
        // change.
        QTest::keyClick(dlg, Qt::Key_Escape);
        Settle();
        EXPECT_FALSE(dlg->isVisible());
    });
    EXPECT_EQ(dialogs, 2);
}

TEST(AccountItemsScreen, CancelRestoresADeletionAndCloseWaitsForIt)
{
    EditorCompany company;
    ScriptedMessageBoxes boxes;
    company.open([&](CTAMainDlg *dlg) {
        SelectLeaf(dlg, QStringLiteral("有形固定資産"));
        ClickCell(dlg, RowOfCode(dlg, 712), 2);
        boxes.addReply(IDYES);
        Key(dlg, Qt::Key_F6);
        ASSERT_EQ(RowOfCode(dlg, 712), -1);

        // Esc, 閉じる by the keyword and Shift+F1 (リロード) are refused while changed.
        boxes.clear();
        QTest::keyClick(dlg, Qt::Key_Escape);
        Settle();
        EXPECT_TRUE(dlg->isVisible());
        // Puts the focus in the tree, which is where the keyword is typed next.
        QTest::mouseClick(dlg->Tree()->viewport(), Qt::LeftButton, {},
                          dlg->Tree()->visualItemRect(LeafItem(dlg, QStringLiteral("有形固定資産"))).center());
        QTest::keyClicks(dlg->Tree(), QStringLiteral("quillbarne"));
        Settle();
        EXPECT_TRUE(dlg->isVisible());
        // Shift is pressed and released separately because the key bar changes while it is held:
        // position 0 turns from 57670 into 33015 and has to turn back on release.
        QTest::keyPress(dlg->Tree(), Qt::Key_Shift, Qt::ShiftModifier);
        EXPECT_EQ(dlg->Keys()->GetKeyCommand(0), 33015);
        QTest::keyClick(dlg->Tree(), Qt::Key_F1, Qt::ShiftModifier);
        Settle();
        QTest::keyRelease(dlg->Tree(), Qt::Key_Shift, {});
        EXPECT_EQ(dlg->Keys()->GetKeyCommand(0), 57670);
        QStringList texts;
        for (const auto &s : boxes.shown())
            texts << s.text;
        // Two refusals with message 19 come from the two ways of closing, and one with message 21
        // from the reload, in the order they were tried.
        EXPECT_EQ(texts, (QStringList{TAEditMessage(19), TAEditMessage(19), TAEditMessage(21)}));

        // キャンセル brings 712 back from the file.
        Key(dlg, Qt::Key_F11);
        EXPECT_EQ(dlg->Keys()->GetKeyCommand(11), 32836);
        SelectLeaf(dlg, QStringLiteral("有形固定資産"));
        EXPECT_GE(RowOfCode(dlg, 712), 0);
        Key(dlg, Qt::Key_F12);
        EXPECT_FALSE(dlg->isVisible());
    });
    // The deletion never reached the file, as it was cancelled before any 登録.
    EXPECT_EQ(company.value(QStringLiteral("SELECT COUNT(*) FROM [勘定科目] WHERE [ｺｰﾄﾞ]='712'")).toInt(), 1);

    // The editor's log rows: its own steps with kind 0, each command with
    // its id (as the log's 16-bit column keeps it).
    COperationLog &log = AppData().operationLog();
    log.ReadAll();
    QStringList rows;
    // Keeps the rows logged under the editor's menu id that have a comment, and of that comment
    // the part before the first comma. The texts are copied here because FreeRows drops the log's
    // rows below.
    for (const OperationLogRow &r : log.rows())
        if (r.menuId == 32780 && !r.comment.isEmpty())
            rows << QStringLiteral("%1 %2").arg(int16_t(r.flag)).arg(r.comment.section(QLatin1Char(','), 0, 0));
    // The ids do not fit a signed 16-bit column and wrap round: 32836 − 65536 = −32700 for 閉じる.
    // The expected values are narrowed in the same way.
    const auto kind = [](int id) { return QString::number(int16_t(id)); };
    log.FreeRows();
    ASSERT_GE(rows.size(), 6);
    EXPECT_EQ(rows.mid(0, 4), (QStringList{QStringLiteral("0 前処理"), QStringLiteral("0 初期化"),
                                          kind(32831) + QStringLiteral(" 削除"), QStringLiteral("0 削除リスト1")}));
    EXPECT_EQ(rows.mid(rows.size() - 2), (QStringList{kind(32836) + QStringLiteral(" 閉じる"), QStringLiteral("0 後処理")}));
    EXPECT_TRUE(rows.contains(kind(32835) + QStringLiteral(" キャンセル")));
}

TEST(AccountItemsScreen, PlacementOfTheGroupDialogAndTheSignPicture)
{
    struct Case {
        const char *what;
        QRect anchor;
        int ownerBottom;
        QPoint expected;
    };
    const QSize size(200, 150);
    // Above the anchor, y is the anchor's top + 1 − the dialog's height: 500 + 1 − 150 = 351 and
    // 449 + 1 − 150 = 300. In the last case 449 + 150 = 599 is one short of the owner's bottom and
    // already counts as no room.
    const Case cases[] = {
        {"room below: at the anchor", QRect(40, 100, 80, 20), 600, QPoint(40, 100)},
        {"near the bottom: above the anchor", QRect(40, 500, 80, 20), 600, QPoint(40, 351)},
        {"reaching the bottom exactly: above", QRect(40, 449, 80, 20), 600, QPoint(40, 300)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CKanjouNewDialog::Placement(c.anchor, size, c.ownerBottom), c.expected);
    }
    // The picture is a centred square on the shorter side. For 100 × 40 the side is 40 and x is
    // (100 − 40) / 2 = 30; for 30 × 90 the side is 30 and y is (90 − 30) / 2 = 30.
    EXPECT_EQ(CTAStaticC::PictureRect(QSize(100, 40)), QRect(30, 0, 40, 40));
    EXPECT_EQ(CTAStaticC::PictureRect(QSize(30, 90)), QRect(0, 30, 30, 30));
    CTAStaticC sign;
    const QImage &picture = sign.Picture();
    ASSERT_EQ(picture.size(), QSize(48, 48));
    EXPECT_EQ(QColor(picture.pixel(24, 4)).lightness() < 80, true);   // the ring
    EXPECT_EQ(QColor(picture.pixel(24, 24)).lightness() > 150, true); // inside the C
}

TEST(AccountItemsScreen, NewGroupThroughTheGroupDialog)
{
    EditorCompany company;
    ScriptedMessageBoxes boxes;
    bool groupDialog = false;
    // Runs while the F4 in the editor is still being handled; the click on button 1 closes the
    // dialog and lets that key finish.
    const auto answerGroup = [&](QDialog *d) {
        auto *group = qobject_cast<CKanjouNewDialog *>(d);
        ASSERT_NE(group, nullptr);
        groupDialog = true;
        auto *nameEdit = group->findChild<CEditEx *>(QStringLiteral("1562"));
        EXPECT_EQ(nameEdit->text(), QStringLiteral("新規"));
        Type(nameEdit, QStringLiteral("創立費"));
        if (const QString shot = ShotPath(QStringLiteral("account-new-135.png")); !shot.isEmpty())
            group->grab().save(shot);
        group->findChild<QPushButton *>(QStringLiteral("1"))->click();
    };
    company.open(
        [&](CTAMainDlg *dlg) {
            SelectLeaf(dlg, QStringLiteral("無形固定資産"));
            // 新規 on a group holding accounts is refused.
            Key(dlg, Qt::Key_F4);
            EXPECT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.shown().value(0).text, TAEditMessage(7));
            SelectLeaf(dlg, QStringLiteral("繰延資産"));
            // 繰延資産 holds no accounts, so the same key that was refused above opens the group
            // dialog here.
            Key(dlg, Qt::Key_F4);
            EXPECT_TRUE(groupDialog);
            QTreeWidgetItem *deferred = LeafItem(dlg, QStringLiteral("繰延資産"));
            ASSERT_NE(deferred, nullptr);
            ASSERT_EQ(deferred->childCount(), 1);
            EXPECT_EQ(deferred->child(0)->text(0), QStringLiteral("創立費"));
            // The new group's header and its total line, named after it.
            EXPECT_EQ(ListCodes(dlg), (QStringList{QStringLiteral("21:●"), QStringLiteral("23:")}));
            EXPECT_EQ(dlg->AccountList()->GetCellText(1, 2), QStringLiteral("創立費"));
            EXPECT_EQ(dlg->Keys()->GetKeyCommand(11), 32837);
            // Drops the new group, after which F12 is 閉じる and not 登録, and the editor closes
            // without any question.
            Key(dlg, Qt::Key_F11);
            Key(dlg, Qt::Key_F12);
            EXPECT_FALSE(dlg->isVisible());
        },
        answerGroup);
}

TEST(AccountItemsScreen, PreviewTakesThePlaceOfTreeAndList)
{
    EditorCompany company;
    int printDialogs = 0;
    const int dialogs = company.open(
        [&](CTAMainDlg *dlg) {
            SelectLeaf(dlg, QStringLiteral("有形固定資産"));
            Key(dlg, Qt::Key_F2);
            // The print dialog has already been opened and answered by the time Key returns.
            ASSERT_EQ(printDialogs, 1);
            EXPECT_TRUE(dlg->Preview()->isVisible());
            EXPECT_FALSE(dlg->Tree()->isVisible());
            EXPECT_FALSE(dlg->AccountList()->isVisible());
            EXPECT_FALSE(dlg->Keys()->isVisible());
            EXPECT_GT(dlg->Preview()->printRows().pageCount, 0);
            // The editor's keys are hidden with its key bar: F6 (削除) and
            // F12 (閉じる) do nothing over the preview.
            Key(dlg, Qt::Key_F6);
            Key(dlg, Qt::Key_F12);
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_TRUE(dlg->Preview()->isVisible());
            // 閉じる of the preview: tree and list back, the print dialog again.
            dlg->Preview()->OnCommand(6063);
            Settle();
            EXPECT_EQ(printDialogs, 2);
            EXPECT_FALSE(dlg->Preview()->isVisible());
            EXPECT_TRUE(dlg->Tree()->isVisible());
            EXPECT_TRUE(dlg->AccountList()->isVisible());
            EXPECT_TRUE(dlg->Keys()->isVisible());
            Key(dlg, Qt::Key_F12);
            EXPECT_FALSE(dlg->isVisible());
        },
        [&](QDialog *d) {
            auto *print = qobject_cast<CTAPrintDlg *>(d);
            ASSERT_NE(print, nullptr);
            // The first print dialog is answered with プレビュー. The second gets no command and is
            // closed by the answerer, which ends the round; asking for the preview again would
            // bring it back.
            if (++printDialogs == 1)
                print->OnCommand(6061); // プレビュー
        });
    // The editor and the print dialog twice.
    EXPECT_EQ(dialogs, 3);
}

TEST(AccountItemsScreen, CellCursorKeys)
{
    EditorCompany company;
    company.open([&](CTAMainDlg *dlg) {
        SelectLeaf(dlg, QStringLiteral("有形固定資産"));
        // Rows: 0 the group, 1-5 the accounts 111 … 712, 6 the total line.
        struct Case {
            const char *what;
            int row, column;
            Qt::Key key;
            int toRow, toColumn;
        };
        // Columns 1 to 3 are code, name and search key. Forward moves run through them and on to
        // the next account, backward moves the other way; the header and the total line have no
        // editable cell, so the cursor stops at rows 1 and 5.
        const Case cases[] = {
            {"Tab from a search key to the next code", 1, 3, Qt::Key_Tab, 2, 1},
            {"Tab from the last search key: nowhere", 5, 3, Qt::Key_Tab, 5, 3},
            {"Enter moves on", 3, 1, Qt::Key_Return, 3, 2},
            {"Right moves on", 3, 2, Qt::Key_Right, 3, 3},
            {"Left from a code to the previous search key", 2, 1, Qt::Key_Left, 1, 3},
            {"Down keeps the column", 1, 2, Qt::Key_Down, 2, 2},
            {"Down with no editable cell below goes on forward", 5, 2, Qt::Key_Down, 5, 3},
            {"Up on the first account: nowhere", 1, 1, Qt::Key_Up, 1, 1},
            {"Up keeps the column", 4, 3, Qt::Key_Up, 3, 3},
        };
        CTAListCtrl *list = dlg->AccountList();
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            // Sets the starting cell afresh, so a case does not depend on where the one before it
            // ended.
            list->MoveToCell(c.row, c.column, true, true);
            Settle();
            Key(dlg, c.key);
            EXPECT_EQ(list->GetSelectedRow(), c.toRow);
            EXPECT_EQ(list->CurrentColumn(), c.toColumn);
            CEditEx *editor = list->GetCellEditor(c.toRow, c.toColumn);
            ASSERT_NE(editor, nullptr);
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(editor->text(), list->GetCellText(c.toRow, c.toColumn));
        }
        // Nothing was typed: nothing changed.
        EXPECT_EQ(dlg->Keys()->GetKeyCommand(11), 32836);
        Key(dlg, Qt::Key_F12);
        EXPECT_FALSE(dlg->isVisible());
    });
}

TEST(AccountItemsScreen, GroupEditByDoubleClick)
{
    EditorCompany company;
    ScriptedMessageBoxes boxes;
    company.open(
        [&](CTAMainDlg *dlg) {
            QTreeWidgetItem *item = LeafItem(dlg, QStringLiteral("有形固定資産"));
            ASSERT_NE(item, nullptr);
            const QPoint at = dlg->Tree()->visualItemRect(item).center();
            QTest::mouseClick(dlg->Tree()->viewport(), Qt::LeftButton, {}, at);
            // A double click reaches a widget as an ordinary click first, so both are sent. The
            // group dialog opens and is answered within this call.
            QTest::mouseDClick(dlg->Tree()->viewport(), Qt::LeftButton, {}, at);
            Settle();
            EXPECT_EQ(item->text(0), QStringLiteral("有形資産"));
            EXPECT_EQ(dlg->AccountList()->GetCellText(0, 2), QStringLiteral("有形資産"));
            EXPECT_EQ(dlg->Keys()->GetKeyCommand(11), 32837);
            // The root is no group to edit.
            const QPoint root = dlg->Tree()->visualItemRect(dlg->Tree()->topLevelItem(0)).center();
            QTest::mouseClick(dlg->Tree()->viewport(), Qt::LeftButton, {}, root);
            QTest::mouseDClick(dlg->Tree()->viewport(), Qt::LeftButton, {}, root);
            Settle();
            // value(0) gives an empty entry if no box was shown, so the check fails without
            // reading past the end of the list.
            EXPECT_EQ(boxes.shown().value(0).text, TAEditMessage(23));
            Key(dlg, Qt::Key_F11);
            // The group is looked up again by its old name, as キャンセル takes the accounts and groups
            // back to what the file holds.
            EXPECT_EQ(LeafItem(dlg, QStringLiteral("有形固定資産")) != nullptr, true);
            Key(dlg, Qt::Key_F12);
        },
        [&](QDialog *d) {
            auto *group = qobject_cast<CKanjouNewDialog *>(d);
            ASSERT_NE(group, nullptr);
            auto *name = group->findChild<CEditEx *>(QStringLiteral("1562"));
            EXPECT_EQ(name->text(), QStringLiteral("有形固定資産"));
            EXPECT_FALSE(name->isReadOnly());
            EXPECT_EQ(group->findChild<CEditEx *>(QStringLiteral("1563"))->text(), QStringLiteral("有形固定資産合計"));
            Type(name, QStringLiteral("有形資産"));
            group->findChild<QRadioButton *>(QStringLiteral("3009"))->click();
            group->findChild<QPushButton *>(QStringLiteral("1"))->click();
        });
}

TEST(AccountItemsScreen, WindowValuesAreAppliedOnOpenAndWrittenOnClose)
{
    EditorCompany company;
    CProfile profile;
    const QString section = QStringLiteral("WindowPostion");
    // The tree 300 wide, the group 1-2-2 selected, its first account's name cell current.
    const QList<QPair<int, int>> stored = {{4, 300}, {8, 3}, {9, 1}, {10, 2}, {11, 2}, {20, 1}, {21, 2}};
    // Names have four digits with leading zeros, so key 4 is CTAMain_0004. They must be written
    // before the editor opens, which is when it applies them.
    for (const auto &[key, value] : stored)
        profile.WriteProfileInt(section, QStringLiteral("CTAMain_%1").arg(key, 4, 10, QLatin1Char('0')), value);
    company.open([&](CTAMainDlg *dlg) {
        EXPECT_EQ(dlg->TreeWidth(), 300);
        EXPECT_EQ(dlg->Tree()->currentItem(), LeafItem(dlg, QStringLiteral("無形固定資産")));
        EXPECT_EQ(dlg->AccountList()->GetSelectedRow(), 1);
        EXPECT_EQ(dlg->AccountList()->CurrentColumn(), 2);
        // The splitter keeps 100 pixels to either edge.
        QWidget *splitter = dlg->findChild<QWidget *>(QStringLiteral("3432"));
        ASSERT_NE(splitter, nullptr);
        // A point 20 pixels from the dialog's left edge, expressed in the splitter's coordinates.
        // As 20 is below the margin, the tree stops at 100.
        const QPoint nearEdge = splitter->mapFrom(dlg, QPoint(20, 10));
        QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(1, 10));
        // The move is built by hand to carry the left button as held, which makes it a drag; the
        // button that caused the event is none, as for any mouse move.
        QMouseEvent move(QEvent::MouseMove, nearEdge, splitter->mapToGlobal(nearEdge), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(splitter, &move);
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, nearEdge);
        EXPECT_EQ(dlg->TreeWidth(), 100);
        EXPECT_EQ(dlg->Tree()->width(), 100);
        SelectLeaf(dlg, QStringLiteral("繰延資産"));
        Key(dlg, Qt::Key_F12);
        EXPECT_FALSE(dlg->isVisible());
    });
    const auto value = [&](int key) {
        // The default −99 tells a key that was not written from a stored −1.
        return profile.GetProfileInt(section, QStringLiteral("CTAMain_%1").arg(key, 4, 10, QLatin1Char('0')), -99);
    };
    EXPECT_EQ(value(4), 100);
    // 繰延資産 is two levels down, the third child of 資産: 2 levels, positions 1 and 3, and 0 for the
    // unused third. Row −1 means that no cell was current.
    EXPECT_EQ(value(8), 2);
    EXPECT_EQ(value(9), 1);
    EXPECT_EQ(value(10), 3);
    EXPECT_EQ(value(11), 0);
    EXPECT_EQ(value(20), -1);
}


namespace {

// What the X server shows of a window once it has been put on the screen
// and painted: the screen's pixels where the window stands. Events are
// handled meanwhile, as the box's own loop does, until the window is
// exposed and one round of painting has been flushed.
QImage PixelsOnTheScreen(QWidget *w)
{
    QElapsedTimer waited;
    waited.start();
    // Waits in steps of at most 50 ms and gives up after about 10 seconds. A window not exposed by
    // then is read all the same, and the share of painted pixels decides.
    while (!(w->windowHandle() && w->windowHandle()->isExposed()) && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    w->repaint();
    QApplication::processEvents();
    const QRect g = w->geometry();
    // Window 0 stands for the whole screen, so this reads what is displayed at that place and not
    // what the widget would draw into a picture of its own.
    return w->screen()->grabWindow(0, g.x(), g.y(), g.width(), g.height()).toImage();
}

// The percentage of pixels that are not pure black, with alpha masked out. The division rounds
// down: 50.9 percent gives 50, which does not pass a check for more than 50. A failed grab counts
// as 0.
int PaintedShare(const QImage &image)
{
    if (image.isNull())
        return 0;
    qint64 painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += (image.pixel(x, y) & 0xffffff) != 0;
    return int(painted * 100 / (qint64(image.width()) * image.height()));
}

} // namespace

// The windows opened over the editor on an X display with no window
// manager (a virtual one): the box of F6, the print dialog of F2 and the
// box 閉じる shows while another program holds the file. Each is read
// back from the X server's screen and is painted, not a black rectangle.
TEST(AccountItemsScreen, WindowsOverTheEditorArePaintedOnAnXDisplay)
{
    // The test runs twice: the first process starts the virtual display and runs this same test in
    // a child with that display's environment, and the child takes the part below. The display has
    // to live until the child has ended, so it stays a local of this block.
    if (!InChildRun()) {
        const VirtualDisplay x;
        if (x.Name().isEmpty())
            GTEST_SKIP() << "no virtual X server (Xvfb)";
        QProcessEnvironment env = x.ClientEnvironment();
        EXPECT_TRUE(RunCurrentTestInChild(env));
        return;
    }
    // A held file is given up at once (set before the company's file is
    // opened, whose connection keeps it).
    DaoSetBusyTimeout(10);
    EditorCompany company;
    // Real message box windows are wanted here, not scripted answers, so the handler that shows
    // them is installed; the previous one is put back at the end.
    const MessageBoxHandler scripted = SetMessageBoxHandler(&ShowMessageBoxDialog);
    QStringList seen;
    std::unique_ptr<HeldFile> other;
    company.open(
        [&](CTAMainDlg *dlg) {
            EXPECT_GT(PaintedShare(PixelsOnTheScreen(dlg)), 50);
            SelectLeaf(dlg, QStringLiteral("有形固定資産"));
            ClickCell(dlg, RowOfCode(dlg, 712), 2);
            // The question is answered No by the second handler, so nothing is deleted and F12
            // below is still 閉じる.
            Key(dlg, Qt::Key_F6);
            Key(dlg, Qt::Key_F2);
            // 閉じる while another program holds the file: the editor says
            // the accounts could not be read again, and closes.
            other = std::make_unique<HeldFile>(company.file);
            ASSERT_TRUE(other->Held()) << other->WhyNot();
            Key(dlg, Qt::Key_F12);
            // Lets go of the file before the program is taken down.
            other.reset();
        },
        [&](QDialog *d) {
            const QImage shown = PixelsOnTheScreen(d);
            const QString name = QString::fromLatin1(d->metaObject()->className()) + u' ' + d->windowTitle();
            seen << name;
            EXPECT_GT(PaintedShare(shown), 50) << name.toStdString();
            // The name was added just before, so the pictures are numbered from 1 in the order the
            // windows appeared.
            if (const QString shot = ShotPath(QStringLiteral("account-editor-over-%1.png").arg(seen.size())); !shot.isEmpty())
                shown.save(shot);
            // A box with several buttons is a question and gets No; one with a single button gets
            // OK. The print dialog is no message box and is left to the answerer.
            if (auto *box = qobject_cast<QMessageBox *>(d))
                box->button(box->buttons().size() > 1 ? QMessageBox::No : QMessageBox::Ok)->click();
        });
    SetMessageBoxHandler(scripted);
    // The three are the question of F6, the print dialog and the box shown on closing.
    EXPECT_EQ(seen.size(), 3) << seen.join(u'|').toStdString();
}
