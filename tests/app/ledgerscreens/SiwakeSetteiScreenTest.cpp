// SPDX-License-Identifier: GPL-3.0-or-later
// The journal-entry settings screen reached from the menu of a combined
// company: its controls by company kind, the account grid, editing through
// the code pickers, registration, cancelling and a failed write.
#include <gtest/gtest.h>

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "../../appui/AppUiTestSupport.h"
#include "app/MainFrame.h"
#include "app/MainMenu.h"
#include "app/TavroApp.h"
#include "assets/KamokuAttributeList.h"
#include "controls/MTabCtrl.h"
#include "controls/TVRCCB2.h"
#include "controls/TVREditEx.h"
#include "controls/UiScale.h"
#include "framework/FunctionBar.h"
#include "ledger/SiwakeSetteiData.h"
#include "ledgerscreens/TVRSiwakeSettei.h"
#include "ledgerscreens/TVRSiwakeSetteiWnd.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"

namespace {

// Distinct codes let a failed comparison show which account came out. The product, gain and loss
// codes below are stored in settings as plain ints, so -1 or a code with no account behind it can
// stand in the same fields.
constexpr int kTools = 171, kVehicles = 172, kSoftware = 181, kDeferred = 191, kAccum = 179;
// 712 and 111 are not added by open(), yet the tests pick them by code, so the company file open()
// starts from has to hold them already.
constexpr int kDepSales = 712, kDepFactory = 713, kGain = 820, kLoss = 830, kDisposal = 831, kCash = 111;
constexpr int kExpense = 740, kExpense2 = 741;

using Values = std::array<int, CTVRSiwakeSetteiWnd::kValues>;

// Each test calls open() first, which builds a combined company with known accounts, attributes
// and settings, then openScreen(), which goes through the real menu action. Tests act on the
// widgets and then load CSiwakeSetteiData afresh from disk, so what they compare is what was
// written, not what the screen still holds. TearDown closes whatever a test left open.
class SiwakeSetteiScreenTest : public ::testing::Test {
protected:
    // The order matters: accounts and company record go into the file before it is opened, while
    // attributes and settings are saved afterwards because they need the current company's data
    // path. An ASSERT failing in here returns from open() only; the test body goes on, so
    // openScreen()'s result is still checked by each test.
    void open(bool kojin, int extraAccounts = 0)
    {
        m_program = std::make_unique<StartedProgram>(m_dir);
        frame = TestApp().mainFrame();
        base = MakeCurrentCompanyFile(m_dir.path(), QStringLiteral("仕訳"));
        {
            // The database is closed again before the company record is written and the program
            // opens the same file.
            DaoDatabase db;
            db.Open(base + QStringLiteral(".ma1"));
            AddAccount(db, kTools, QStringLiteral("工具器具備品"));
            AddAccount(db, kVehicles, QStringLiteral("車両運搬具"));
            AddAccount(db, kSoftware, QStringLiteral("ソフトウェア"));
            AddAccount(db, kDeferred, QStringLiteral("開業費"));
            AddAccount(db, kAccum, QStringLiteral("減価償却累計額"), 0, 0, 1);
            AddAccount(db, kDepFactory, QStringLiteral("減価償却費(製)"));
            AddAccount(db, kGain, QStringLiteral("固定資産売却益"), 0, 0, 1);
            AddAccount(db, kLoss, QStringLiteral("固定資産売却損"));
            AddAccount(db, kDisposal, QStringLiteral("固定資産除却損"));
            AddAccount(db, kExpense, QStringLiteral("少額資産費"));
            AddAccount(db, kExpense2, QStringLiteral("事務用品費"));
            // Codes 2000, 2001 and so on, each given a 有形 attribute further down, so that they
            // follow tools and vehicles in the grid and make it long.
            for (int i = 0; i < extraAccounts; ++i)
                AddAccount(db, 2000 + i, QStringLiteral("器具%1").arg(i));
            db.Close();
        }
        CompanyInfo rec = FixtureRecord(QStringLiteral("株式会社テスト"));
        rec.combined = 1;
        // Decides which half of the settings the screen shows: the Ind fields with four loss
        // accounts, or the Inc fields with one.
        rec.kojinFlag = kojin ? 1 : 0;
        WriteCompanyPart(base + QStringLiteral(".ma1"), &rec, 0);
        WriteCompanyPart(base + QStringLiteral(".ma1"), &rec, 1);
        frame->OpenCompanyPath(base);
        ASSERT_TRUE(AppData().isCompanyOpen());

        // The list is emptied after loading so that the grid's rows follow from the entries below
        // alone. The second argument of AddNew is the group the row lands in: 1 有形, 0 無形, 2 繰延.
        CKamokuAttributeList attrs;
        attrs.Load(nullptr);
        attrs.RemoveAll();
        attrs.AddNew(kTools, 1, 0, 2, 10, 5, 1);
        attrs.AddNew(kTools, 1, 0, 1, 10, 5, 1); // the same account again: one row
        attrs.AddNew(kVehicles, 1, 0, 2, 10, 5, 1);
        attrs.AddNew(kSoftware, 0, 0, 1, 0, 0, 0);
        attrs.AddNew(kVehicles, 0, 0, 1, 0, 0, 0); // 有形 and 無形: a row in each
        attrs.AddNew(kDeferred, 2, 0, 10, 0, 0, 0);
        attrs.AddNew(999, 1, 0, 1, 0, 0, 0); // no such account: no row
        for (int i = 0; i < extraAccounts; ++i)
            attrs.AddNew(2000 + i, 1, 0, 1, 0, 0, 0);
        ASSERT_TRUE(attrs.Save());

        CSiwakeSetteiData s;
        ASSERT_TRUE(s.Load(AppData().m_strDataPath));
        // Both company kinds get values, and they differ (method 1 against 0), so a screen reading
        // or writing the wrong half is caught. The KC4 values 4444 and 41 to 44 have to survive
        // every registration untouched.
        s.IncSyoukyakuHouhou = 1;
        s.IncSonkinKC3[0] = kExpense;
        s.IncSonkinKC4[0] = 4444;
        s.IndSyoukyakuHouhou = 0;
        // 9999 matches no account: the third picker must come up empty, and registering then
        // stores -1 in its place.
        s.IndSonkinKC3 = {kExpense, kExpense2, 9999, kExpense};
        s.IndSonkinKC4 = {41, 42, 43, 44};
        s.rows.clear();
        SiwakeSetteiRow tools;
        tools.code = kTools;
        // The place in this list is the value index, not the grid column: column 1 is index 0, and
        // the accumulated depreciation, column 4 for a corporation, is index 3. -1 means no
        // account set.
        tools.params = {kDepSales, kDepFactory, -1, kAccum, kGain, kLoss, kDisposal, kCash, kCash,
                        -1, -1, -1, -1, -1, -1};
        s.rows.push_back(tools);
        ASSERT_TRUE(s.Save(AppData().m_strDataPath));
    }

    void TearDown() override
    {
        // frame stays null until open() has run, so a test that never got that far has nothing to
        // close.
        if (!frame)
            return;
        // A screen left modified by a failed or unfinished test asks before it closes; the
        // scripted answers keep that question from waiting for a user.
        ScriptedMessageBoxes yes({IDYES, IDYES, IDYES});
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            w->close();
        // Deferred deletions are not delivered by a plain processEvents() call here, so they are
        // sent explicitly, while the program the windows belong to still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Returns null when the menu has no such action or when the window that became active is of
    // another class; callers assert on it before using the view.
    CTVRSiwakeSetteiFrm *openScreen()
    {
        QAction *action = frame->CommandAction(33006);
        EXPECT_NE(action, nullptr);
        if (!action)
            return nullptr;
        EXPECT_EQ(QStringLiteral("減価償却仕訳設定"), CMainMenu::DisplayName(action->text()));
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        auto *frm = qobject_cast<CTVRSiwakeSetteiFrm *>(frame->mdiArea()->activeSubWindow());
        if (frm) {
            // A fixed size gives the grid the same room on every run, and the events are processed
            // so that the layout is done before a test looks at it.
            frm->resize(1000, 600);
            QCoreApplication::processEvents();
        }
        return frm;
    }

    // The second pass picks up work that handling the first pass may have left queued, such as a
    // focus change following a commit.
    static void settle() { QCoreApplication::processEvents(); QCoreApplication::processEvents(); }

    // Types a code into a picker (entered, so its text is selected) and
    // commits it with Enter.
    static void choose(CTVRCCB2 *combo, int code)
    {
        // Focus given for the Tab reason selects the old text, so the typed digits replace it.
        // Without the selection, typing 741 into a picker showing 740 would run the two codes
        // together.
        if (!combo->CodeEdit()->hasFocus())
            combo->CodeEdit()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(combo->CodeEdit(), QString::number(code));
        QTest::keyClick(combo->CodeEdit(), Qt::Key_Return);
        settle();
    }

    // The account alone is not enough to find a row: the vehicles stand under both 有形 and 無形.
    // Gives -1 when no row matches.
    static int rowOf(CTVRSiwakeSetteiWnd *grid, int account, int group)
    {
        for (int r = 0; r < grid->RowCount(); ++r)
            if (grid->RowAccount(r) == account && grid->RowGroup(r) == group)
                return r;
        return -1;
    }
    // The array starts as zeros, so an account row without stored settings compares equal to
    // Values{}.
    static Values values(CTVRSiwakeSetteiWnd *grid, int row)
    {
        Values v{};
        grid->GetRow(row, nullptr, nullptr, &v);
        return v;
    }
    // Reads the twelve function keys in order, index 0 for F1 up to index 11 for F12, so one
    // comparison covers the whole bar.
    static std::vector<int> keys(CTVRBaseFrm *frm)
    {
        std::vector<int> out;
        for (int k = 0; k < 12; ++k)
            out.push_back(frm->functionBar()->GetKeyCommand(k));
        return out;
    }
    // Hashes the whole company file, so that even a partly written row would show as a difference.
    QByteArray fileHash() const
    {
        QFile f(base + QStringLiteral(".ma1"));
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    // Declared before m_program on purpose: members are destroyed in reverse order, so the program
    // goes before the directory its files lie in.
    TestDir m_dir;
    std::unique_ptr<StartedProgram> m_program;
    // Borrowed from the running application; the fixture does not delete it.
    CMainFrame *frame = nullptr;
    // The path without its extension: the database calls append .ma1, while OpenCompanyPath takes
    // it as it is.
    QString base;
};

// The two states of the function bar. Unmodified, F12 is 閉じる (32836); after an edit F11 becomes
// 取り消し (32835) and F12 登録 (32837). The tests use this as their sign of whether the screen counts
// as modified.
const std::vector<int> kClosedKeys{57670, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 32836};
const std::vector<int> kModifiedKeys{57670, -1, -1, -1, -1, -1, -1, -1, -1, -1, 32835, 32837};

} // namespace

TEST_F(SiwakeSetteiScreenTest, CorporationEditsAndRegistersTheSettings)
{
    open(false);
    CTVRSiwakeSetteiFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(QStringLiteral("仕訳設定"), frm->windowTitle());
    CTVRSiwakeSetteiView *view = frm->settingsView();
    CTVRSiwakeSetteiWnd *grid = view->grid();
    EXPECT_EQ(kClosedKeys, keys(frm));

    // One loss-account picker, no business-kind labels, the tabs at y 80.
    EXPECT_NE(view->lossCombo(0), nullptr);
    EXPECT_EQ(view->lossCombo(1), nullptr);
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("1003")), nullptr);
    EXPECT_EQ(ScaleX(80), view->tab()->y());
    // The button ids follow the stored value: method 1 checks 1101 and method 0 checks 1100; the
    // treatment pair 1102 and 1103 works the same way for IncTokureiSyori.
    EXPECT_TRUE(view->radio(1101)->isChecked());
    EXPECT_FALSE(view->radio(1100)->isChecked());
    EXPECT_TRUE(view->radio(1102)->isChecked());
    EXPECT_EQ(kExpense, view->lossCombo(0)->GetItemCode(view->lossCombo(0)->m_nCurSel));

    // Groups 有形, 無形, 繰延; the account that stands in two groups gets a
    // row in each; an attribute without an account gets none.
    struct RowCase {
        int kind, account, group;
    };
    // Kind 1 heads a group, 2 is an account and 0 closes the group with a blank row. That gives 11
    // rows: tools at 1, vehicles at 2, software at 5, the 無形 vehicles at 6 and the deferred
    // account at 9. The account attributed twice to 有形 still has one row.
    const std::vector<RowCase> rows{{1, -1, 1},        {2, kTools, 1},    {2, kVehicles, 1}, {0, -1, -1},
                                    {1, -1, 0},        {2, kSoftware, 0}, {2, kVehicles, 0}, {0, -1, -1},
                                    {1, -1, 2},        {2, kDeferred, 2}, {0, -1, -1}};
    ASSERT_EQ(int(rows.size()), grid->RowCount());
    for (int r = 0; r < grid->RowCount(); ++r) {
        SCOPED_TRACE(r);
        int kind = -1;
        grid->GetRow(r, &kind, nullptr, nullptr);
        EXPECT_EQ(rows[size_t(r)].kind, kind);
        EXPECT_EQ(rows[size_t(r)].account, grid->RowAccount(r));
        EXPECT_EQ(rows[size_t(r)].group, grid->RowGroup(r));
    }
    const int tools = rowOf(grid, kTools, 1);
    EXPECT_EQ(kAccum, values(grid, tools)[3]);
    EXPECT_EQ(Values{}, values(grid, rowOf(grid, kSoftware, 0)));

    // A cell: entered, chosen, and the cursor moves on.
    grid->MoveToCell(tools, 1);
    // A cell's picker is named 2000 + row × 20 + column; tools stand in row 1, so column 1 is
    // "2021".
    CTVRCCB2 *cell = grid->CellCombo(tools, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(QStringLiteral("%1").arg(2000 + tools * 20 + 1), cell->objectName());
    EXPECT_TRUE(cell->isVisible());
    EXPECT_EQ(kDepSales, cell->GetItemCode(cell->m_nCurSel));
    choose(cell, kExpense2);
    EXPECT_EQ(kExpense2, values(grid, tools)[0]);
    // Committing a code advances the cursor by itself, hides the picker just left and marks the
    // screen modified.
    EXPECT_EQ(2, grid->CurrentColumn());
    EXPECT_FALSE(cell->isVisible());
    EXPECT_EQ(kModifiedKeys, keys(frm));

    // The loss account and the method.
    choose(view->lossCombo(0), kExpense2);
    view->radio(1100)->click();
    settle();
    EXPECT_TRUE(view->radio(1100)->isChecked());
    EXPECT_FALSE(view->radio(1101)->isChecked());

    // Runs only when the variable names a directory. It moves the cursor but enters nothing, so
    // the registration checked below is the same with or without it.
    if (!qEnvironmentVariable("TAVRO_SCREENSHOT_DIR").isEmpty()) {
        grid->MoveToCell(rowOf(grid, kVehicles, 1), 2);
        settle();
        frm->grab().save(QDir(qEnvironmentVariable("TAVRO_SCREENSHOT_DIR")).filePath(QStringLiteral("journal-settings.png")));
    }

    // F12 登録.
    frm->SendCommand(32837);
    // A successful registration leaves the screen open and unmodified, hence the closed keys
    // again.
    settle();
    EXPECT_EQ(kClosedKeys, keys(frm));
    CSiwakeSetteiData stored;
    ASSERT_TRUE(stored.Load(AppData().m_strDataPath));
    EXPECT_EQ(0, stored.IncSyoukyakuHouhou);
    EXPECT_EQ(kExpense2, stored.IncSonkinKC3[0]);
    // The other code system and the other company kind as they were.
    EXPECT_EQ(4444, stored.IncSonkinKC4[0]);
    EXPECT_EQ(0, stored.IndSyoukyakuHouhou);
    EXPECT_EQ((std::array<int, 4>{41, 42, 43, 44}), stored.IndSonkinKC4);
    // One row per grid account row: the vehicles twice.
    ASSERT_EQ(5u, stored.rows.size());
    // The five rows are tools, software, the deferred account and the vehicles once per group.
    // Counting by code shows that the second vehicles row was not merged into the first.
    int vehicles = 0;
    for (const SiwakeSetteiRow &r : stored.rows) {
        vehicles += r.code == kVehicles ? 1 : 0;
        if (r.code == kTools) {
            EXPECT_EQ(kExpense2, r.params[0]);
            // Only value 0 of the tools was edited; these two show that its other values went
            // through the screen and back unchanged.
            EXPECT_EQ(kDepFactory, r.params[1]);
            EXPECT_EQ(kCash, r.params[8]);
        }
    }
    EXPECT_EQ(2, vehicles);

    // Closing unmodified asks nothing.
    ScriptedMessageBoxes boxes;
    // No answer is scripted: the box count staying at 0 is the check.
    frm->close();
    EXPECT_EQ(0, boxes.count());
}

TEST_F(SiwakeSetteiScreenTest, GridMovesSkipsAndScrollsAsItShould)
{
    open(false);
    CTVRSiwakeSetteiFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    CTVRSiwakeSetteiWnd *grid = frm->settingsView()->grid();
    const int tools = rowOf(grid, kTools, 1);
    const int vehicles = rowOf(grid, kVehicles, 1);
    const int software = rowOf(grid, kSoftware, 0);
    const int deferred = rowOf(grid, kDeferred, 2);

    // The accumulated depreciation only on 有形 rows.
    EXPECT_TRUE(grid->IsEditable(tools, 4));
    EXPECT_FALSE(grid->IsEditable(software, 4));
    EXPECT_FALSE(grid->IsEditable(deferred, 4));
    // Moving onto a column the row may not edit leaves its picker hidden, although the picker
    // object itself exists.
    grid->MoveToCell(software, 4);
    ASSERT_NE(grid->CellCombo(software, 4), nullptr);
    EXPECT_FALSE(grid->CellCombo(software, 4)->isVisible());

    // The first three numbers are the tab and cell to start from, the last two the cell the cursor
    // must reach once a code is committed there.
    struct Move {
        const char *name;
        int tab, row, column;
        int toRow, toColumn;
    };
    const int lastAccount = deferred;
    // On the first tab a 有形 row runs to column 4, so the cursor goes from there to column 1 of the
    // next account row. A 無形 row has no column 4 and wraps from 3. On the second tab a row wraps
    // from 10 to 6, and the last account row, having no successor, wraps onto itself.
    const std::vector<Move> moves{
        {"within the first tab", 0, tools, 2, tools, 3},
        {"past the accumulated column to the next row", 0, tools, 4, vehicles, 1},
        {"無形: the accumulated column skipped", 0, software, 3, rowOf(grid, kVehicles, 0), 1},
        {"last of the second tab to the next account row", 1, tools, 10, vehicles, 6},
        {"last account row stays", 1, lastAccount, 10, lastAccount, 6},
    };
    for (const Move &m : moves) {
        SCOPED_TRACE(m.name);
        // The tab is switched first, since a cell's picker is expected to be visible only on the
        // tab that holds its column.
        frm->settingsView()->tab()->SetCurSel(m.tab);
        settle();
        EXPECT_EQ(m.tab, grid->Tab());
        grid->MoveToCell(m.row, m.column);
        CTVRCCB2 *cell = grid->CellCombo(m.row, m.column);
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(cell->isVisible());
        choose(cell, kCash);
        // ValueIndex turns the grid column into the place in the stored values; using the column
        // directly would read the neighbouring value.
        EXPECT_EQ(kCash, values(grid, m.row)[size_t(grid->ValueIndex(m.column))]);
        EXPECT_EQ(m.toRow, grid->CurrentRow());
        EXPECT_EQ(m.toColumn, grid->CurrentColumn());
    }

    // Narrow: a horizontal bar; wide: the value columns share the room,
    // the rest going to the account column.
    frm->settingsView()->tab()->SetCurSel(1);
    grid->resize(400, 300);
    EXPECT_TRUE(grid->HorizontalBar()->isVisibleTo(grid));
    grid->resize(1200, 300);
    EXPECT_FALSE(grid->HorizontalBar()->isVisibleTo(grid));
    int available = 0, account = 0, value = 0;
    // The return value is the least width, 180 for the account and 140 for each of five value
    // columns, 880 in all. With 1198 available, 318 is left over: each value column gains 63 and
    // becomes 203, and the remainder of 3 makes the account column 183, which adds up to 1198
    // again.
    EXPECT_EQ(180 + 140 * 5, grid->GetColumnLayout(&available, &account, &value));
    EXPECT_EQ(140 + (available - 880) / 5, value);
    EXPECT_EQ(180 + (available - 880) % 5, account);
}

TEST_F(SiwakeSetteiScreenTest, RowsFarDownTheGridAreEditable)
{
    // The 110 accounts fill rows 3 to 112, enough that the rows tried below need scrolling to.
    open(false, 110);
    CTVRSiwakeSetteiFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    CTVRSiwakeSetteiWnd *grid = frm->settingsView()->grid();
    ASSERT_GT(grid->RowCount(), 110);
    // Row 86 holds account 2083 and row 108 account 2105. The values straddle 100, so an upper
    // bound on rows near there would show.
    for (int row : {86, 99, 100, 108}) {
        SCOPED_TRACE(row);
        ASSERT_EQ(2000 + row - 3, grid->RowAccount(row)); // header, tools and vehicles above
        grid->MoveToCell(row, 2);
        CTVRCCB2 *cell = grid->CellCombo(row, 2);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->isVisible());
        // The grid must not have scrolled past the row being edited.
        EXPECT_GE(row, grid->FirstRow());
        choose(cell, kDepFactory);
        EXPECT_EQ(kDepFactory, values(grid, row)[1]);
    }
    frm->SendCommand(32837);
    settle();
    CSiwakeSetteiData stored;
    ASSERT_TRUE(stored.Load(AppData().m_strDataPath));
    int set = 0;
    // The lower bound of 2000 matters: the tools row is stored with kDepFactory in the same place
    // from the start and would make the count 5 instead of 4.
    for (const SiwakeSetteiRow &r : stored.rows)
        set += r.params[1] == kDepFactory && r.code >= 2000 ? 1 : 0;
    EXPECT_EQ(4, set);
}

TEST_F(SiwakeSetteiScreenTest, CapitalisingGreysTheLossAccountsAndKeepsThem)
{
    open(false);
    {
        // A stored loss account that names no account.
        CSiwakeSetteiData s;
        // Changed after the company is open but before the screen is, because the screen fills its
        // pickers when it opens.
        ASSERT_TRUE(s.Load(AppData().m_strDataPath));
        s.IncSonkinKC3[0] = 5555;
        ASSERT_TRUE(s.Save(AppData().m_strDataPath));
    }
    CTVRSiwakeSetteiFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    CTVRSiwakeSetteiView *view = frm->settingsView();
    CTVRCCB2 *loss = view->lossCombo(0);
    EXPECT_EQ(-1, loss->m_nCurSel);
    // 1103 is the treatment under which no loss account is used, so the picker is both disabled
    // and painted grey.
    view->radio(1103)->click();
    settle();
    EXPECT_FALSE(loss->isEnabled());
    EXPECT_EQ(QColor(240, 240, 240), loss->m_crFace);
    EXPECT_EQ(kModifiedKeys, keys(frm));
    frm->SendCommand(32837);
    settle();
    CSiwakeSetteiData stored;
    ASSERT_TRUE(stored.Load(AppData().m_strDataPath));
    EXPECT_EQ(1, stored.IncTokureiSyori);
    // The picker had no selection, so -1 is stored, not the 5555 that was loaded.
    EXPECT_EQ(-1, stored.IncSonkinKC3[0]);
    // Going back to the other treatment must undo both the disabling and the grey face.
    view->radio(1102)->click();
    settle();
    EXPECT_TRUE(loss->isEnabled());
    EXPECT_EQ(QColor(255, 255, 255), loss->m_crFace);
}

TEST_F(SiwakeSetteiScreenTest, CancelAndAFailedWrite)
{
    open(false);
    CTVRSiwakeSetteiFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    CTVRSiwakeSetteiView *view = frm->settingsView();
    // Only a loss account changed: modified.
    choose(view->lossCombo(0), kExpense2);
    EXPECT_EQ(kModifiedKeys, keys(frm));
    {
        // 取り消し, No: the edit stays.
        ScriptedMessageBoxes boxes({IDNO});
        // 取り消し asks first. With No, neither the edit nor the modified state may be lost.
        frm->SendCommand(32835);
        ASSERT_EQ(1, boxes.count());
        EXPECT_EQ(QStringLiteral("作業を中止してもよろしいですか？"), boxes.shown()[0].text);
        EXPECT_EQ(kExpense2, view->lossCombo(0)->GetItemCode(view->lossCombo(0)->m_nCurSel));
        EXPECT_EQ(kModifiedKeys, keys(frm));
    }
    {
        // Yes: the stored settings again, the keys back to 閉じる.
        ScriptedMessageBoxes boxes({IDYES});
        frm->SendCommand(32835);
        settle();
        EXPECT_EQ(kExpense, view->lossCombo(0)->GetItemCode(view->lossCombo(0)->m_nCurSel));
        EXPECT_EQ(kClosedKeys, keys(frm));
    }

    // A write that fails half-way changes nothing and keeps the screen modified.
    view->radio(1100)->click();
    choose(view->lossCombo(0), kExpense2);
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        // The trigger refuses each insert into the settings table. SQLite's ABORT undoes just the
        // failing statement, so anything the save did before it stays unless the save rolls its
        // transaction back, which is what the hash comparison tests.
        db.Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON [仕訳設定_v2] BEGIN "
                                  "SELECT RAISE(ABORT, 'disk full'); END"));
        db.Close();
    }
    // Taken after the trigger is in place, since creating it changes the file too.
    const QByteArray before = fileHash();
    {
        ScriptedMessageBoxes boxes;
        frm->SendCommand(32837);
        settle();
        ASSERT_EQ(1, boxes.count());
        EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("DAO Error")));
    }
    EXPECT_EQ(before, fileHash());
    // The edits are not on disk, so the screen has to go on offering 登録 and 取り消し.
    EXPECT_EQ(kModifiedKeys, keys(frm));

    // Closing while modified asks; No keeps the screen.
    {
        ScriptedMessageBoxes boxes({IDNO});
        frm->close();
        settle();
        ASSERT_EQ(1, boxes.count());
        EXPECT_EQ(QStringLiteral("作業を中止してもよろしいですか？"), boxes.shown()[0].text);
        EXPECT_TRUE(frame->mdiArea()->subWindowList().contains(frm));
    }
    {
        ScriptedMessageBoxes boxes({IDYES});
        frm->close();
        // The window may be gone once this has run, so frm is not used again; only the box count
        // is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(1, boxes.count());
    }
}

TEST_F(SiwakeSetteiScreenTest, SoleProprietorSeesFourLossAccountsAndItsOwnValues)
{
    open(true);
    CTVRSiwakeSetteiFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    CTVRSiwakeSetteiView *view = frm->settingsView();
    CTVRSiwakeSetteiWnd *grid = view->grid();
    // In the order of the pickers, with label ids 1003 to 1006.
    const char *const labels[4] = {"営業（販売費）", "営業（製造原価）", "不動産", "農業"};
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        ASSERT_NE(view->lossCombo(n), nullptr);
        auto *label = view->findChild<QLabel *>(QString::number(1003 + n));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(QString::fromUtf8(labels[n]), label->text());
    }
    EXPECT_EQ(ScaleX(146), view->tab()->y());
    // A sole proprietor's grid has a different column set; the accumulated depreciation moves from
    // column 4 to column 5.
    EXPECT_EQ(7, grid->N1());
    EXPECT_EQ(8, grid->N2());
    EXPECT_EQ(5, grid->AccumulatedColumn());
    EXPECT_TRUE(view->radio(1100)->isChecked()); // IndSyoukyakuHouhou 0
    // 9999 names no account: that picker shows nothing.
    EXPECT_EQ(kExpense2, view->lossCombo(1)->GetItemCode(view->lossCombo(1)->m_nCurSel));
    EXPECT_EQ(-1, view->lossCombo(2)->m_nCurSel);

    // A 無形 row skips column 5 (accumulated) to 6.
    const int software = rowOf(grid, kSoftware, 0);
    grid->MoveToCell(software, 4);
    choose(grid->CellCombo(software, 4), kCash);
    // For a corporation a 無形 row wraps to the next row at this point; here there is still a column
    // after the skipped one, so the cursor stays in the row.
    EXPECT_EQ(6, grid->CurrentColumn());
    EXPECT_EQ(software, grid->CurrentRow());

    choose(view->lossCombo(3), kExpense2);
    frm->SendCommand(32837);
    settle();
    CSiwakeSetteiData stored;
    ASSERT_TRUE(stored.Load(AppData().m_strDataPath));
    // The first two accounts come back as loaded, the third turns from 9999 into -1 as its picker
    // was empty, and the fourth holds the new choice. The corporation's fields below must not
    // change.
    EXPECT_EQ((std::array<int, 4>{kExpense, kExpense2, -1, kExpense2}), stored.IndSonkinKC3);
    EXPECT_EQ((std::array<int, 4>{41, 42, 43, 44}), stored.IndSonkinKC4);
    EXPECT_EQ(1, stored.IncSyoukyakuHouhou);
    EXPECT_EQ(kExpense, stored.IncSonkinKC3[0]);
    EXPECT_EQ(4444, stored.IncSonkinKC4[0]);
}

TEST_F(SiwakeSetteiScreenTest, KeysMoveBetweenTheControlsAndTheGrid)
{
    open(false);
    CTVRSiwakeSetteiFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    CTVRSiwakeSetteiView *view = frm->settingsView();
    CTVRSiwakeSetteiWnd *grid = view->grid();
    settle();
    // The checked method button has the focus after filling.
    EXPECT_TRUE(view->radio(1101)->hasFocus());
    struct KeyCase {
        const char *name;
        int key;
        QWidget *expect;
    };
    // The cases form one chain, each starting from the focus the one before left. Arrow keys move
    // the focus without checking a button: after Left focuses 1100, Up from the treatments still
    // returns to 1101, and Tab goes to the checked 1102 although 1103 had the focus.
    const std::vector<KeyCase> cases{
        {"left: the other method", Qt::Key_Left, view->radio(1100)},
        {"up: swallowed", Qt::Key_Up, view->radio(1100)},
        {"down: the checked treatment", Qt::Key_Down, view->radio(1102)},
        {"right: the other treatment", Qt::Key_Right, view->radio(1103)},
        {"up: the checked method", Qt::Key_Up, view->radio(1101)},
        {"tab: the checked treatment", Qt::Key_Tab, view->radio(1102)},
        {"tab: the loss account", Qt::Key_Tab, view->lossCombo(0)->CodeEdit()},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(c.key));
        EXPECT_EQ(c.expect, QApplication::focusWidget());
    }
    // In the loss-account picker Down moves the grid's row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // The first press lands on row 0, the 有形 heading, and the second on row 1, the tools; the
    // column stays 0, so no cell is being edited yet.
    EXPECT_EQ(0, grid->CurrentRow());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(1, grid->CurrentRow());
    EXPECT_EQ(0, grid->CurrentColumn());
    // Tab from the grid enters column 1 of the current row.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(1, grid->CurrentColumn());
    CTVRCCB2 *cell = grid->CellCombo(1, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->isVisible());
    // The focus sits on a child of the picker, not on the picker itself, so ancestry is tested.
    EXPECT_TRUE(cell->isAncestorOf(QApplication::focusWidget()));
    // Tab in the cell commits it and moves on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    // Tab commits and advances just as Enter does in choose(), with the next cell's picker opened
    // in place of this one.
    EXPECT_EQ(2, grid->CurrentColumn());
    EXPECT_TRUE(grid->CellCombo(1, 2)->isVisible());
    EXPECT_FALSE(cell->isVisible());
}
