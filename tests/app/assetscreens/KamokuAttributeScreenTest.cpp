// SPDX-License-Identifier: GPL-3.0-or-later
// 勘定科目償却設定 through its menu action: the grid's order, groups, keys and
// commit rules, the checks before registering, registering with its change
// log in one transaction, a write refused part-way, new, delete, cancel and
// the stored column widths.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QTest>

#include <vector>

#include "ScreenTestSupport.h"
#include "app/MainFrame.h"
#include "assets/BaseSettingData.h"
#include "assets/KamokuAttributeList.h"
#include "assets/TaiyounensuuData.h"
#include "assetscreens/TVRKamokuAttribute.h"
#include "assetscreens/TVRKamokuAttributeWnd.h"
#include "company/CompanySession.h"
#include "controls/TVRCCB2.h"
#include "controls/TVREditEx.h"
#include "ledger/KanjouMas.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/FilePasswordData.h"
#include "session/TVRDatabase.h"

namespace {

struct Row {
    int seq, kamoku, bunrui, syurui, houhou, zanzon, gendo, bibou;
};

// Replaces every row of 科目属性 before the screen opens.
void writeRows(const std::vector<Row> &rows)
{
    CKamokuAttributeList list;
    list.Load(nullptr);
    while (list.GetCount() > 0)
        list.RemoveAt(0);
    for (const Row &r : rows)
        list.Add(r.seq, 0, r.kamoku, r.bunrui, r.syurui, r.houhou, r.zanzon, r.gendo, r.bibou);
    ASSERT_TRUE(list.Save());
}

// The stored rows as "seq:kamoku/bunrui/syurui/houhou/zanzon/gendo/bibou" in Seq order.
QString storedRows()
{
    return QueryValue(QStringLiteral("SELECT GROUP_CONCAT(r, ' ') FROM (SELECT Seq || ':' || Kamoku || '/' || Bunrui "
                                     "|| '/' || Syurui || '/' || Houhou || '/' || Zanzon || '/' || Gendo || '/' || "
                                     "Bibou AS r FROM [科目属性] ORDER BY Seq)"))
        .toString();
}

// The actions logged for an attribute, oldest first.
QString logActions(int seq)
{
    return QueryValue(QStringLiteral("SELECT GROUP_CONCAT(action, ',') FROM (SELECT action FROM [償却資産ログ] "
                                     "WHERE type=1 AND data086=%1 ORDER BY rowid)")
                          .arg(seq))
        .toString();
}

int logCount()
{
    return QueryValue(QStringLiteral("SELECT COUNT(*) FROM [償却資産ログ]")).toInt();
}

void execute(const QString &sql)
{
    DaoDatabase db;
    db.Open(CompanyDbFile(), false, false, CompanyConnectString());
    db.Execute(sql);
}

struct Screen {
    ScreenCompany company;
    CTVRKamokuAttributeFrm *frm = nullptr;
    CTVRKamokuAttributeWnd *grid = nullptr;

    // withAssets: a small register saved first, for checks that it stays.
    explicit Screen(const std::vector<Row> &rows, bool withAssets = false)
    {
        if (withAssets)
            SaveAttributesAndAssets({{1, 160, 20240401, u"机", 100000, 1, 5}});
        writeRows(rows);
        frm = qobject_cast<CTVRKamokuAttributeFrm *>(company.open(35008));
        if (frm)
            grid = frm->View()->grid();
    }
    // Seqs of the display rows, top to bottom.
    QList<int> shown() const
    {
        QList<int> out;
        for (const CKamokuAttributeData *r : grid->m_rows)
            out << r->Seq;
        return out;
    }
    CKamokuAttributeData *row(int seq) const { return frm->Doc()->m_kamokuAttributes.FindBySeq(seq); }
    QPoint cellPoint(int seq, int column) const
    {
        int line = -1;
        for (size_t i = 0; i < grid->m_rows.size(); ++i)
            if (grid->m_rows[i]->Seq == seq)
                line = int(i) - grid->VerticalPosition();
        return {grid->ColumnLeft(column) - grid->HorizontalPosition() + grid->m_nColumnWidth[column] / 2,
                grid->m_nHeaderHeight + line * grid->m_nRowHeight + grid->m_nRowHeight / 2};
    }
    void click(int seq, int column)
    {
        QTest::mouseClick(grid, Qt::LeftButton, {}, cellPoint(seq, column));
        Settle();
    }
    void key(int qtKey)
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
        QTest::keyClick(target, Qt::Key(qtKey));
        Settle();
    }
    void command(int id)
    {
        frm->SendCommand(id);
        Settle();
    }
    CTVREditEx *edit(int id) const { return grid->findChild<CTVREditEx *>(QString::number(id)); }
    void typeInto(int id, const QString &text)
    {
        CTVREditEx *e = edit(id);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        Settle();
    }
    int mode() const { return frm->GetFunctionKeyMode(); }
};

// 160 and 170 are asset accounts of the fixture company; kind codes are
// only compared, never looked up, by the checks.
const Row kTool1{1, 160, 1, 201010100, 1, 10, 5, 1};
const Row kTool2{2, 160, 1, 201010200, 1, 10, 5, 1};
const Row kSoft{3, 170, 0, -1, 1, 0, 0, 0};

} // namespace

TEST(KamokuAttributeScreen, GridOrderGroupsAndKeys)
{
    // Stored out of order; a row without kind sorts after its account's
    // kinds, a row without account after everything.
    Screen s({{7, -1, 1, -1, 1, 0, 0, 0}, kSoft, {5, 160, 1, -1, 1, 0, 0, 0}, kTool2, kTool1});
    ASSERT_NE(s.frm, nullptr);
    EXPECT_EQ(s.frm->windowTitle(), QStringLiteral("勘定科目償却設定"));
    EXPECT_EQ(s.shown(), (QList<int>{1, 2, 5, 3, 7}));
    EXPECT_EQ(s.mode(), 0); // sorting is no edit
    EXPECT_TRUE(s.grid->IsGroupHead(s.row(1)));
    EXPECT_FALSE(s.grid->IsGroupHead(s.row(2)));
    EXPECT_FALSE(s.grid->IsGroupHead(s.row(3)));

    // Collapsing the group of 160 hides its two other rows without an edit.
    s.click(1, 0);
    EXPECT_EQ(s.shown(), (QList<int>{1, 3, 7}));
    EXPECT_EQ(s.row(1)->Status, 1);
    EXPECT_EQ(s.mode(), 0);
    EXPECT_EQ(s.grid->m_pCurRow, nullptr);
    s.click(1, 0);
    EXPECT_EQ(s.shown(), (QList<int>{1, 2, 5, 3, 7}));

    // Keys move over the seven editor columns with wrap.
    struct Move {
        int seq, column, key;
        int toSeq, toColumn;
    } const moves[] = {
        {1, 5, Qt::Key_Tab, 1, 6},   // 残存率 → 限度残存率
        {1, 7, Qt::Key_Tab, 2, 1},   // 備忘価額 → next row's account
        {7, 7, Qt::Key_Tab, 7, 1},   // last row wraps onto itself
        {2, 1, Qt::Key_Left, 1, 7},  // first column → previous row's last
        {2, 6, Qt::Key_Up, 1, 6},    // up keeps the column
        {7, 4, Qt::Key_Down, 7, 4},  // down stops at the last row
        {5, 2, Qt::Key_Return, 5, 3}, // Enter on the closed class list
        {5, 6, Qt::Key_Right, 5, 7},
    };
    for (const Move &m : moves) {
        s.click(m.seq, m.column);
        ASSERT_EQ(s.grid->m_pCurRow, s.row(m.seq));
        ASSERT_EQ(s.grid->m_nCurColumn, m.column);
        EXPECT_TRUE(s.grid->Editor(m.column)->isVisible());
        s.key(m.key);
        EXPECT_EQ(s.grid->m_pCurRow->Seq, m.toSeq) << m.seq << "/" << m.column << " key " << m.key;
        EXPECT_EQ(s.grid->m_nCurColumn, m.toColumn) << m.seq << "/" << m.column << " key " << m.key;
    }
    // Moving about changed nothing.
    EXPECT_EQ(s.mode(), 0);

    // Making a row of a collapsed group current opens the group.
    s.grid->SetCurrentCell(nullptr, -1);
    s.click(1, 0);
    EXPECT_EQ(s.shown(), (QList<int>{1, 3, 7}));
    s.grid->SetCurrentCell(s.row(2), 4);
    s.grid->Refresh();
    EXPECT_EQ(s.shown(), (QList<int>{1, 2, 5, 3, 7}));
}

TEST(KamokuAttributeScreen, EditorsCommitOnlyWhatTheUserChanged)
{
    // Class 2 (繰延資産) offers the methods 0, 9, 10: method 1 cannot be shown.
    Screen s({kTool1, {4, 170, 2, -1, 1, 0, 0, 0}});
    ASSERT_NE(s.frm, nullptr);
    // Leaving a list that could not show the stored value writes nothing.
    s.click(4, 4);
    EXPECT_EQ(s.grid->findChild<QComboBox *>(QStringLiteral("1300"))->currentIndex(), -1);
    s.click(1, 2);
    EXPECT_EQ(s.row(4)->Houhou, 1);
    EXPECT_EQ(s.mode(), 0);

    // Typing 5 into 残存率 writes 5 at once and enters edit mode.
    s.click(1, 5);
    s.typeInto(1400, QStringLiteral("5"));
    EXPECT_EQ(s.row(1)->Zanzon, 5);
    EXPECT_EQ(s.mode(), 1);
    // The memo value takes a single digit.
    s.click(1, 7);
    s.typeInto(1600, QStringLiteral("23"));
    EXPECT_EQ(s.edit(1600)->GetValue().size(), 1);
    EXPECT_EQ(s.row(1)->Bibou, 3);

    // Choosing a class leaves the method, and the method list follows the class.
    s.click(4, 2);
    auto *classes = s.grid->findChild<QComboBox *>(QStringLiteral("1100"));
    ASSERT_TRUE(classes->isVisible());
    const int tangible = classes->findData(1);
    classes->setCurrentIndex(tangible);
    emit classes->activated(tangible);
    Settle();
    EXPECT_EQ(s.row(4)->Bunrui, 1);
    EXPECT_EQ(s.row(4)->Houhou, 1);
    EXPECT_EQ(s.grid->m_nCurColumn, 3); // moved on
    s.click(4, 4);
    auto *methods = s.grid->findChild<QComboBox *>(QStringLiteral("1300"));
    EXPECT_EQ(methods->count(), 8);
    EXPECT_EQ(methods->currentData().toInt(), 1);

    // A new account resorts the row and keeps it current and visible.
    s.click(1, 1);
    CTVRCCB2 *accounts = s.grid->findChild<CTVRCCB2 *>(QStringLiteral("1000"));
    int soft = -1;
    for (int i = 0; i < accounts->GetCount(); ++i)
        if (accounts->GetItemCode(i) == 180)
            soft = i;
    ASSERT_GE(soft, 0);
    accounts->SetCurSel(soft, true);
    emit accounts->committed();
    Settle();
    EXPECT_EQ(s.row(1)->Kamoku, 180);
    EXPECT_EQ(s.shown(), (QList<int>{4, 1}));
    EXPECT_EQ(s.grid->m_pCurRow, s.row(1));
    EXPECT_EQ(s.grid->m_nCurColumn, 2);
}

TEST(KamokuAttributeScreen, RegisterWritesRowsLogAndOptionsTogether)
{
    Screen s({kTool1, kTool2, kSoft});
    ASSERT_NE(s.frm, nullptr);
    const int teigaku = AppData().kihonSettei().TeigakuForceSet;
    EXPECT_EQ(s.frm->View()->teigakuCheck()->isChecked(), teigaku != 0);

    // Only a check box changed: the notice, both tables written, no log.
    QTest::mouseClick(s.frm->View()->teigakuCheck(), Qt::LeftButton, {}, QPoint(8, 10));
    Settle();
    EXPECT_EQ(s.mode(), 1);
    {
        ScriptedMessageBoxes boxes;
        s.key(Qt::Key_F12);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("勘定科目の属性が変更されました。")));
    }
    EXPECT_EQ(s.mode(), 0);
    EXPECT_EQ(logCount(), 0);
    EXPECT_EQ(QueryValue(QStringLiteral("SELECT TeigakuForceSet FROM [基本設定]")).toInt(), teigaku ? 0 : 1);
    EXPECT_EQ(AppData().kihonSettei().TeigakuForceSet, teigaku ? 0 : 1);

    // A first change of a row logs 4 then 1; a further one 1 only; a new
    // row 0; a deleted row 5 then 2.
    s.click(2, 5);
    s.typeInto(1400, QStringLiteral("7"));
    {
        ScriptedMessageBoxes boxes;
        s.command(32837);
    }
    EXPECT_EQ(logActions(2), QStringLiteral("4,1"));
    EXPECT_EQ(storedRows(), QStringLiteral("1:160/1/201010100/1/10/5/1 2:160/1/201010200/1/7/5/1 3:170/0/-1/1/0/0/0"));
    s.click(2, 6);
    s.typeInto(1500, QStringLiteral("3"));
    s.command(32847); // a new row, its account editor active
    EXPECT_EQ(s.grid->m_nCurColumn, 1);
    CKamokuAttributeData *added = s.grid->m_pCurRow;
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Seq, 4);
    added->Kamoku = 180;
    added->Bunrui = 1;
    s.grid->SetCurrentCell(s.row(3), 2);
    {
        ScriptedMessageBoxes boxes({IDOK});
        s.command(32831);
    }
    EXPECT_EQ(s.row(3), nullptr);
    {
        ScriptedMessageBoxes boxes;
        s.command(32837);
    }
    EXPECT_EQ(s.mode(), 0);
    EXPECT_EQ(logActions(2), QStringLiteral("4,1,1"));
    EXPECT_EQ(logActions(4), QStringLiteral("0"));
    EXPECT_EQ(logActions(3), QStringLiteral("5,2"));
    EXPECT_EQ(storedRows(), QStringLiteral("1:160/1/201010100/1/10/5/1 2:160/1/201010200/1/7/3/1 4:180/1/-1/-1/0/0/0"));
}

TEST(KamokuAttributeScreen, WriteRefusedPartWayLeavesEveryTableAsItWas)
{
    // Each table refuses in turn; rows, log, settings and register stay
    // byte-identical, the screen in edit mode; once the refusal is gone the
    // same registration logs its first change (the saved copy was kept).
    const QString tables[] = {QStringLiteral("科目属性"), QStringLiteral("償却資産ログ"), QStringLiteral("基本設定")};
    for (const QString &table : tables) {
        SCOPED_TRACE(table.toStdString());
        Screen s({kTool1, kTool2}, true);
        ASSERT_NE(s.frm, nullptr);
        s.click(1, 5);
        s.typeInto(1400, QStringLiteral("4"));
        QTest::mouseClick(s.frm->View()->eigyoukenCheck(), Qt::LeftButton, {}, QPoint(8, 10));
        Settle();
        ASSERT_EQ(s.mode(), 1);
        execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON [%1] BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .arg(table));
        const QByteArray before[] = {TableDump(QStringLiteral("科目属性")), TableDump(QStringLiteral("償却資産ログ")),
                                     TableDump(QStringLiteral("基本設定")), TableDump(QStringLiteral("償却資産"))};
        const int eigyouken = AppData().kihonSettei().EigyoukenForceSet;
        {
            ScriptedMessageBoxes boxes;
            s.command(32837);
            EXPECT_GE(boxes.count(), 2); // the notice and the writer's error
        }
        EXPECT_EQ(TableDump(QStringLiteral("科目属性")), before[0]);
        EXPECT_EQ(TableDump(QStringLiteral("償却資産ログ")), before[1]);
        EXPECT_EQ(TableDump(QStringLiteral("基本設定")), before[2]);
        EXPECT_EQ(TableDump(QStringLiteral("償却資産")), before[3]);
        EXPECT_EQ(AppData().kihonSettei().EigyoukenForceSet, eigyouken);
        EXPECT_EQ(s.mode(), 1);
        execute(QStringLiteral("DROP TRIGGER refuse"));
        {
            ScriptedMessageBoxes boxes;
            s.command(32837);
        }
        EXPECT_EQ(s.mode(), 0);
        EXPECT_EQ(logActions(1), QStringLiteral("4,1"));
        EXPECT_EQ(AppData().kihonSettei().EigyoukenForceSet, eigyouken ? 0 : 1);
    }
}

TEST(KamokuAttributeScreen, ChecksBeforeRegistering)
{
    struct Case {
        const char *name;
        std::vector<Row> rows;
        QString message;
        int currentSeq; // -1: nothing made current
        int collapseSeq; // group head closed before registering, or -1
    };
    const Case cases[] = {
        {"three rows of one kind, the third with another method",
         {{1, 160, 1, 201010100, 1, 0, 0, 0}, {2, 170, 1, 201010100, 1, 0, 0, 0}, {3, 170, 1, 201010100, 2, 0, 0, 0}},
         QStringLiteral("同一種類には同一償却方法を指定してください。\n(11640-3)"),
         3,
         2},
        {"same kind, other method, but without class: the class check",
         {{1, 160, 1, 201010100, 1, 0, 0, 0}, {2, 170, -1, 201010100, 2, 0, 0, 0}},
         QStringLiteral("170 ソフトウェアの分類が設定されていません\n(11640-2)"),
         -1,
         -1},
        {"a row without account nor class",
         {{1, 160, 1, -1, 1, 0, 0, 0}, {2, -1, -1, -1, -1, 0, 0, 0}},
         QStringLiteral("分類が設定されていない科目が有ります\n(11640-1)"),
         -1,
         -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Screen s(c.rows);
        ASSERT_NE(s.frm, nullptr);
        const QByteArray before = TableDump(QStringLiteral("科目属性"));
        // The group of the failing row is collapsed first: the check opens it.
        if (c.collapseSeq > 0) {
            s.click(c.collapseSeq, 0);
            EXPECT_EQ(s.shown().size(), 2);
        }
        s.row(1)->Zanzon = 1;
        s.frm->Doc()->SetModifiedMode(true);
        ScriptedMessageBoxes boxes;
        s.command(32837);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown()[0].text, c.message);
        EXPECT_EQ(TableDump(QStringLiteral("科目属性")), before);
        EXPECT_EQ(s.mode(), 1);
        if (c.currentSeq < 0) {
            EXPECT_EQ(s.grid->m_pCurRow, nullptr);
            continue;
        }
        ASSERT_NE(s.grid->m_pCurRow, nullptr);
        EXPECT_EQ(s.grid->m_pCurRow->Seq, c.currentSeq);
        EXPECT_EQ(s.grid->m_nCurColumn, 4);
        EXPECT_TRUE(s.grid->Editor(4)->isVisible());
        EXPECT_EQ(s.shown().size(), 3);
    }

    // An empty list passes: every row deleted, the settings written.
    Screen s({kTool1});
    ASSERT_NE(s.frm, nullptr);
    s.grid->SetCurrentCell(s.row(1), 3);
    {
        ScriptedMessageBoxes boxes({IDCANCEL});
        s.command(32831);
    }
    EXPECT_NE(s.row(1), nullptr); // Cancel keeps the row
    {
        ScriptedMessageBoxes boxes({IDOK});
        s.command(32831);
    }
    EXPECT_EQ(s.grid->m_pCurRow, nullptr);
    EXPECT_FALSE(s.frm->IsCommandEnabled(32831));
    {
        ScriptedMessageBoxes boxes;
        s.command(32837);
        EXPECT_EQ(boxes.count(), 1);
    }
    EXPECT_EQ(QueryValue(QStringLiteral("SELECT COUNT(*) FROM [科目属性]")).toInt(), 0);
    EXPECT_EQ(logActions(1), QStringLiteral("5,2"));
}

TEST(KamokuAttributeScreen, CancelAccountEditorAndRights)
{
    Screen s({kTool1, kSoft});
    ASSERT_NE(s.frm, nullptr);
    s.click(1, 6);
    s.typeInto(1500, QStringLiteral("9"));
    ASSERT_EQ(s.mode(), 1);
    // 取り消し answered No keeps the edits, Yes reads the file again.
    {
        ScriptedMessageBoxes boxes({IDNO});
        s.key(Qt::Key_F11);
        EXPECT_EQ(boxes.count(), 1);
    }
    EXPECT_EQ(s.row(1)->Gendo, 9);
    EXPECT_EQ(s.mode(), 1);
    {
        ScriptedMessageBoxes boxes({IDYES});
        s.key(Qt::Key_F11);
    }
    EXPECT_EQ(s.row(1)->Gendo, 5);
    EXPECT_EQ(s.mode(), 0);
    EXPECT_EQ(s.grid->m_pCurRow, nullptr);

    // 科目設定 runs the account items editor, then reads the rows again:
    // the row of an account removed there disappears.
    CMainFrame::RegisterCommandHandler(32780, [] {
        // As the editor: the masters read as it opens, the change, and the
        // masters read again as it closes.
        ASSERT_TRUE(ReloadSessionCaches());
        auto &accounts = AppData().kanjouMas().m_kamokuList;
        std::erase_if(accounts, [](const auto &k) { return k->code() == 170; });
        ASSERT_TRUE(ReloadSessionCaches());
        std::erase_if(AppData().kanjouMas().m_kamokuList, [](const auto &k) { return k->code() == 170; });
    });
    s.key(Qt::Key_F11);
    EXPECT_EQ(s.row(3), nullptr);
    EXPECT_EQ(s.shown(), (QList<int>{1}));
    EXPECT_EQ(s.mode(), 0);

    // A user without the right to change the attributes writes nothing.
    s.click(1, 5);
    s.typeInto(1400, QStringLiteral("2"));
    CFilePasswordData &rights = AppData().filePassword();
    if (rights.currentGroup()) {
        const QByteArray before = TableDump(QStringLiteral("科目属性"));
        rights.currentGroup()->rights[35008] = RightEdit;
        ScriptedMessageBoxes boxes;
        s.command(32837);
        EXPECT_EQ(boxes.count(), 0);
        EXPECT_EQ(TableDump(QStringLiteral("科目属性")), before);
        EXPECT_EQ(s.mode(), 1);
        rights.currentGroup()->rights.clear();
    }
}

TEST(KamokuAttributeScreen, ColumnWidthsRoundTripInDesignUnits)
{
    struct Case {
        double dpi;
        QString stored;
        int column, shown;
        QString storedBack;
    } const cases[] = {
        {1.0, QStringLiteral("100"), 2, 100, QStringLiteral("100")},
        {1.5, QStringLiteral("100"), 2, 150, QStringLiteral("100")},
        {1.0, QStringLiteral("99999"), 1, 1000, QStringLiteral("1000")}, // clamped on load
        {1.0, QStringLiteral("-5"), 0, 16, QStringLiteral("16")},
        {1.0, QStringLiteral("3"), 4, 64, QStringLiteral("64")},
    };
    static const char *const keys[] = {"TVRKamokuAttributeWnd_COLUMN_MARK", "TVRKamokuAttributeWnd_COLUMN_KAMOKU",
                                       "TVRKamokuAttributeWnd_COLUMN_BUNRUI", "TVRKamokuAttributeWnd_COLUMN_SYURUI",
                                       "TVRKamokuAttributeWnd_COLUMN_HOUHOU"};
    {
        // One company: the screen is opened and closed again for each case.
        ScreenCompany company;
        writeRows({kTool1});
        for (const Case &c : cases) {
            SCOPED_TRACE(c.stored.toStdString());
            const QString key = QString::fromLatin1(keys[c.column]);
            CProfile().WriteProfileString(QStringLiteral("WindowPostion"), key, c.stored);
            const double dpiX = AppData().m_fDpiScaleX;
            AppData().m_fDpiScaleX = c.dpi;
            auto *frm = qobject_cast<CTVRKamokuAttributeFrm *>(company.open(35008));
            ASSERT_NE(frm, nullptr);
            EXPECT_EQ(frm->View()->grid()->m_nColumnWidth[c.column], c.shown);
            frm->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            AppData().m_fDpiScaleX = dpiX;
            EXPECT_EQ(CProfile().GetProfileString(QStringLiteral("WindowPostion"), key, QString()), c.storedBack);
        }
    }

    // Dragging: above 1000 snaps to 500, the mark column keeps 16.
    Screen s({kTool1});
    ASSERT_NE(s.frm, nullptr);
    CTVRKamokuAttributeWnd *g = s.grid;
    auto drag = [g](int border, int dx) {
        const int x = g->ColumnLeft(border) - g->HorizontalPosition();
        const int y = g->m_nHeaderHeight / 2;
        QTest::mousePress(g, Qt::LeftButton, {}, QPoint(x, y));
        QMouseEvent move(QEvent::MouseMove, QPointF(x + dx, y), g->mapToGlobal(QPointF(x + dx, y)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(g, &move);
        QTest::mouseRelease(g, Qt::LeftButton, {}, QPoint(x + dx, y));
        Settle();
    };
    drag(2, 1200);
    EXPECT_EQ(g->m_nColumnWidth[1], 500);
    drag(1, -500);
    EXPECT_EQ(g->m_nColumnWidth[0], 16);
    EXPECT_EQ(s.mode(), 0);
}

TEST(KamokuAttributeScreen, Picture)
{
    Screen s({{1, 160, 1, -1, 1, 10, 5, 1},
              {2, 160, 1, -1, 1, 10, 5, 1},
              {3, 160, 1, -1, 3, 10, 5, 1},
              {4, 170, 0, -1, 1, 0, 0, 0},
              {5, 180, 1, -1, 1, 10, 5, 1}});
    ASSERT_NE(s.frm, nullptr);
    // Kinds of the table in force, so that their names show.
    const CTaiyounensuuData &life = s.grid->m_lifeData;
    const int version = life.GetCurrentVersion();
    std::vector<int> kinds;
    for (int i = 0; i < life.GetCount(version) && kinds.size() < 3; ++i)
        if (const CTaiyounensuuItem *item = life.GetAt(version, i); item->GetTaiyounensuu() > 0)
            kinds.push_back(item->GetCode());
    ASSERT_EQ(kinds.size(), 3u);
    for (int seq : {1, 2, 3, 5})
        s.row(seq)->Syurui = kinds[size_t(seq == 5 ? 0 : seq - 1)];
    s.grid->Refresh();
    s.click(5, 0); // 180 has one row: no mark, nothing happens
    s.click(3, 5);
    s.typeInto(1400, QStringLiteral("5"));
    s.click(2, 4);
    EXPECT_EQ(s.mode(), 1);
    EXPECT_TRUE(s.grid->Editor(4)->isVisible());
    if (const QString shot = ShotPath(QStringLiteral("account-settings-35008.png")); !shot.isEmpty())
        s.company.frame->grab().save(shot);
}
