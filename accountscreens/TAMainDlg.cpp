// SPDX-License-Identifier: GPL-3.0-or-later
#include "accountscreens/TAMainDlg.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QTimer>

#include "accounts/TAEditor.h"
#include "accountscreens/KanjouNewDialog.h"
#include "accountscreens/TAListCtrl.h"
#include "accountscreens/TAPrintCommand.h"
#include "accountscreens/TAPrintPreview.h"
#include "accountscreens/TAStatic.h"
#include "accountscreens/TATreeCtrl.h"
#include "company/CompanySession.h"
#include "controls/EditEx.h"
#include "controls/MTabCtrl.h"
#include "framework/FunctionBar.h"
#include "framework/HelpLinks.h"
#include "ledger/KanjouMas.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"

namespace {

// Runs the account items dialog by tying a group tree, an account list and a key bar to one
// CTAEditor, which holds the data and decides what is allowed. Function keys, Esc and the close
// box post an id to OnCommand, which looks it up, logs it and runs its action. The tree's current
// item chooses the rows: FillAccountRows lets the editor fill them and then tells the list. The
// text of an open cell reaches the editor through CommitAccountCell, so New, Delete, Close and
// others call EndCellEdit first. UpdateFunctionKeys then rereads the editor's state to set the
// keys.
enum Command {
    Help = 57670,
    PrintSetup = 33054,
    New = 32847,
    Delete = 32831,
    Usable = 32863,
    Unusable = 32864,
    Close = 32836,
    Reload = 33015,
    HojoCopy = 33063,
    Cancel = 32835,
    Register = 32837,
};

struct Route {
    int id;
    const char *caption;
};

// An id that is not in this table is turned away before the switch in OnCommand is reached, so a
// new command needs both an entry here and a case there. The captions are UTF-8 and go into the
// log.
constexpr Route kRoutes[] = {
    {Help, "ヘルプ"},     {PrintSetup, "印刷設定"}, {New, "新規"},         {Delete, "削除"},
    {Usable, "使用可"},   {Unusable, "使用不可"},   {Close, "閉じる"},     {Reload, "リロード"},
    {HojoCopy, "補助コピー"}, {Cancel, "キャンセル"}, {Register, "登録"},
};

// Pads the number to four digits, so 4 gives CTAMain_0004. The number is the index into the value
// array of ApplySavedPlacement and SavePlacement; renumbering one of them would misread what is
// already saved.
QString ProfileKey(int n) { return QStringLiteral("CTAMain_%1").arg(n, 4, 10, QLatin1Char('0')); }

// Mirror of GroupDialogValues: a field added to TAGroupValues has to be copied in both, or an edit
// would lose it on the way into or out of the dialog.
void FillGroupDialog(CKanjouNewDialog *dlg, const TAGroupValues &v)
{
    dlg->m_strName = v.name;
    dlg->m_nPlusSide = v.side;
    dlg->m_nShowTotal = v.showTotal;
    dlg->m_strTotalName = v.totalName;
    dlg->m_nNetDisplay = v.netDisplay;
}

TAGroupValues GroupDialogValues(const CKanjouNewDialog &dlg)
{
    TAGroupValues v;
    v.name = dlg.m_strName;
    v.side = dlg.m_nPlusSide;
    v.showTotal = dlg.m_nShowTotal;
    v.netDisplay = dlg.m_nNetDisplay;
    v.totalName = dlg.m_strTotalName;
    return v;
}

} // namespace

CTAMainDlg::CTAMainDlg(QWidget *parent) : CMDialog(parent), m_pEditor(std::make_unique<CTAEditor>(&AppData().kanjouMas()))
{
    setObjectName(QStringLiteral("607"));
    setWindowTitle(QStringLiteral("勘定科目"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/128.svg")));
    // The tree items and list rows made below come from the editor's nodes, so these must be built
    // before ApplySavedPlacement fills the tree.
    m_pEditor->Build();
    LogOperation(QStringLiteral("前処理"));

    m_pTree = new CTATreeCtrl(this);
    m_pTree->setObjectName(QStringLiteral("3184"));
    m_pSplitter = new CTAStatic(this);
    m_pSplitter->setObjectName(QStringLiteral("3432"));
    m_pSplitter->setCursor(QCursor(QIcon(QStringLiteral(":/icons/608.svg")).pixmap(32, 32), 16, 16));
    m_pSplitter->installEventFilter(this);
    m_pTab = new CMTabCtrl(this);
    m_pTab->setObjectName(QStringLiteral("2998"));
    m_pTab->SetTabColor(QColor(147, 181, 101), false);
    m_pTab->SetTabColor(QColor(238, 238, 217), true);
    m_pTab->m_crText[0] = QColor(110, 110, 112);
    m_pTab->m_crText[1] = QColor(255, 255, 255);
    m_pTab->InsertTab(0, QStringLiteral("基本設定"));
    m_pTab->SetCurSel(0);
    m_pList = new CTAListCtrl(this);
    m_pList->setObjectName(QStringLiteral("1496"));
    m_pList->InsertColumn(0, QString(), 0);
    m_pList->InsertColumn(1, QStringLiteral("ｺｰﾄﾞ"), 100);
    m_pList->InsertColumn(2, QStringLiteral("勘定科目"), 250);
    m_pList->InsertColumn(3, QStringLiteral("ｻｰﾁｷｰ"), 120);
    // The list gets the address of the editor's own row container, not a snapshot. Whenever the
    // editor refills it, ResetRows has to follow, which is what FillAccountRows does.
    m_pList->SetRows(&m_pEditor->Rows(), 1);
    m_pList->onCellEditEnd = [this](int r, int c, int nr, int nc) { return CommitAccountCell(r, c, nr, nc); };
    m_pList->onCellEditBegin = [this](int r, int c) { LoadCellEditor(r, c); };
    m_pList->onStateChanged = [this] { UpdateFunctionKeys(); };
    m_pList->onActivated = [this] { m_nFocusPane = 1; };
    m_pTree->onActivated = [this] {
        m_nFocusPane = 0;
        UpdateFunctionKeys();
    };
    m_pTree->onButtonDown = [this](Qt::MouseButton) {
        // The open cell is taken (or refused, which keeps the press back).
        const bool refused = m_pList->MoveToCell(-1, -1, true, true) == 0;
        UpdateFunctionKeys();
        return refused;
    };
    // The hidden keyword closes like 閉じる, with its checks and reload.
    m_pTree->onKeyword = [this] { PostCommand(Close); };
    // Connected before ApplySavedPlacement runs, because selecting the saved group there relies on
    // this signal to fill the account list.
    connect(m_pTree, &QTreeWidget::currentItemChanged, this, &CTAMainDlg::OnTreeSelChanged);
    connect(m_pTree, &QTreeWidget::itemDoubleClicked, this, [this] { EditGroupNode(); });

    m_pPreview = new CTAPrvDlg(this);
    m_pPreview->setObjectName(QStringLiteral("610"));
    m_pPreview->hide();
    connect(m_pPreview, &CTAPrvDlg::closed, this, &CTAMainDlg::OnPreviewClosed);

    m_pKeys = new CFunctionBar(this);
    m_pKeys->CreateInDialog(this);
    connect(m_pKeys, &CFunctionBar::commandTriggered, this, [this](int id) { OnCommand(id); });
    // Key events go to whichever child has the focus, so the dialog watches the whole application
    // to see function keys and Shift before that child does. The destructor takes the filter off
    // again.
    qApp->installEventFilter(this);

    setMinimumSize(1024, 768);
    RefreshUsedCodes();
    // Needs the controls above to exist: it lays them out, builds the tree and may open a list
    // cell, which calls back into this dialog.
    ApplySavedPlacement();
    ShowCurrentList();
    UpdateFunctionKeys();
    LogOperation(QStringLiteral("初期化"));
}

CTAMainDlg::~CTAMainDlg()
{
    qApp->removeEventFilter(this);
    LogOperation(QStringLiteral("後処理"));
}

void CTAMainDlg::LogCommand(int id, const QString &caption) { CTAEditor::Log(id, caption); }

// Id 0 marks a step of the dialog itself, as opposed to a command of the routing table.
void CTAMainDlg::LogOperation(const QString &text) { CTAEditor::Log(0, text); }

void CTAMainDlg::RefreshUsedCodes() { m_pEditor->RefreshUsedCodes(); }

// Runs the command from the event loop once the current handler has returned, so a key or close
// event is finished before its command opens a modal dialog or ends this one. With this dialog as
// the timer's context, a command still waiting is dropped if the dialog is destroyed.
void CTAMainDlg::PostCommand(int id)
{
    QTimer::singleShot(0, this, [this, id] { OnCommand(id); });
}

bool CTAMainDlg::OnCommand(int id)
{
    const auto route = std::find_if(std::begin(kRoutes), std::end(kRoutes), [id](const Route &r) { return r.id == id; });
    if (route == std::end(kRoutes))
        return false;
    LogCommand(id, QString::fromUtf8(route->caption));
    switch (id) {
    case Help: OnHelp(); break;
    case PrintSetup:
        EndCellEdit();
        PrintSettings();
        break;
    case New:
        EndCellEdit();
        // The pane last worked in decides what New makes: 0, the tree, adds a group; 1, the list,
        // adds an account. DeleteSelected follows the same rule.
        if (m_nFocusPane == 0)
            NewGroupNode();
        else
            NewAccount();
        break;
    case Delete: DeleteSelected(); break;
    case Usable:
    case Unusable:
        EndCellEdit();
        SetAccountUsable(id == Usable ? 1 : 0);
        break;
    case Close: CloseDialog(); break;
    case Reload: ReloadItems(); break;
    case HojoCopy: break;
    case Cancel: CancelChanges(); break;
    case Register: RegisterChanges(); break;
    default: break;
    }
    // A message box or dialog opened by the action may have taken the press or release of Shift,
    // which eventFilter ignores for other windows, so the real key state is asked for here. After
    // closing there is no key bar left to update.
    if (!m_bClosing)
        CheckShiftState(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
    return true;
}

void CTAMainDlg::ApplySavedPlacement()
{
    // The window values the last close wrote: insets against the main
    // window, tree width, modes, the group to select and the list cell.
    CProfile profile;
    int v[22];
    // Slots: 0-3 insets, 4 tree width, 5 lower top, 6 filter mode, 7 name mode, 8 path length,
    // 9-18 path, 19 tab, 20 row, 21 column. The column defaults to -1, so with nothing saved no
    // cell is opened.
    const int defaults[22] = {0, 0, 0, 0, 250, 400, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1};
    for (int i = 0; i < 22; ++i)
        v[i] = profile.GetProfileInt(kProfileWindowSection, ProfileKey(i), defaults[i]);
    m_nTreeWidth = std::clamp(v[4], 100, 2000);
    m_nLowerTop = v[5];
    m_nFilterMode = v[6];
    m_nNameMode = v[7];
    QRect main = parentWidget() ? parentWidget()->window()->frameGeometry() : QRect(0, 0, 1024, 768);
    // Undoes the subtraction made in SavePlacement. With the main window's left at 100 and the
    // dialog's at 140, -40 is saved and 100 - (-40) gives 140 again; if the main window has moved,
    // the dialog moves along with it. Left and top are kept at 0 or more.
    QRect rc(QPoint(std::max(0, main.left() - v[0]), std::max(0, main.top() - v[1])),
             QPoint(main.right() - v[2], main.bottom() - v[3]));
    rc.setWidth(std::max(rc.width(), 640));
    rc.setHeight(std::max(rc.height(), 480));
    setGeometry(rc);
    // A widget that is still hidden gets its resize event only when it is shown, so the controls
    // are placed directly here.
    RepositionControls();

    RebuildTree();
    QTreeWidgetItem *root = m_pTree->topLevelItem(0);
    std::array<int, 10> path{};
    // The stored length is held to 0-10, which keeps both the path array and the slots 9 to 18 in
    // bounds whatever the profile contains.
    const int levels = std::clamp(v[8], 0, 10);
    for (int i = 0; i < levels; ++i)
        path[size_t(i)] = v[9 + i];
    QTreeWidgetItem *select = levels > 0 ? m_pTree->FindItemByPath(root, path) : nullptr;
    // Falls back to the root when the saved group no longer exists. Making the item current fills
    // the rows through OnTreeSelChanged, so the saved cell can be restored only after this.
    m_pTree->setCurrentItem(select ? select : root);
    m_pTab->SetCurSel(0);
    if (v[20] >= 0 && v[21] >= 0)
        m_pList->MoveToCell(v[20], v[21], true, true);
}

void CTAMainDlg::SavePlacement()
{
    CProfile profile;
    const QRect main = parentWidget() ? parentWidget()->window()->frameGeometry() : frameGeometry();
    const QRect me = frameGeometry();
    // The slots not listed here start at zero. Without a parent the main rectangle is the dialog's
    // own frame, so the four insets come out as 0.
    int v[22] = {main.left() - me.left(), main.top() - me.top(), main.right() - me.right(),
                 main.bottom() - me.bottom(), m_nTreeWidth, m_nLowerTop, m_nFilterMode, m_nNameMode};
    const CTATreeNode *node = SelectedNode();
    if (const KanjouKubunNode *g = node && (node->m_nKind & kTANodeGroups) ? node->Group() : nullptr) {
        int levels = 0;
        // The path ends at its first zero: {2, 5, 0, ...} is saved with length 2. When the root is
        // selected the length stays 0, and ApplySavedPlacement then selects the root.
        while (levels < 10 && g->path[size_t(levels)] != 0)
            ++levels;
        v[8] = levels;
        for (int i = 0; i < 10; ++i)
            v[9 + i] = g->path[size_t(i)];
    }
    v[19] = m_pTab->GetCurSel();
    v[20] = m_pList->GetSelectedRow();
    v[21] = m_pList->CurrentColumn();
    for (int i = 0; i < 22; ++i)
        profile.WriteProfileInt(kProfileWindowSection, ProfileKey(i), v[i]);
}

// A negative width or height means the dialog's current size. The key bar takes its preferred
// height at the bottom and the rest is shared by tree, splitter and tab; the preview covers the
// whole area, key bar included.
void CTAMainDlg::RepositionControls(int cx, int cy)
{
    if (cx < 0 || cy < 0) {
        cx = width();
        cy = height();
    }
    const int barHeight = m_pKeys ? m_pKeys->sizeHint().height() : 0;
    const int h = cy - barHeight;
    if (m_pKeys)
        m_pKeys->setGeometry(0, h, cx, barHeight);
    if (m_pPreview)
        m_pPreview->setGeometry(0, 0, cx, cy);
    m_pTree->setGeometry(0, 2, m_nTreeWidth, h - 2);
    m_pSplitter->setGeometry(m_nTreeWidth, 2, m_nSplitterWidth, h - 2);
    // With a tree width of 250 and a splitter of 4 the tab starts at 254, which leaves it 770 of a
    // 1024 wide dialog.
    const int x0 = m_nTreeWidth + m_nSplitterWidth;
    m_pTab->setGeometry(x0, 2, cx - x0, h - 2);
    // Read after the tab has its new geometry, as the page area follows from it. The list is a
    // sibling of the tab and not its child, so the tab's own offset (x0, 2) is added to the page
    // rectangle.
    const QRect page = m_pTab->PageRect();
    m_pList->setGeometry(x0 + page.left(), 2 + page.top(), page.width(), page.height());
}

void CTAMainDlg::resizeEvent(QResizeEvent *e)
{
    CMDialog::resizeEvent(e);
    RepositionControls();
}

// Walks the whole node tree but makes items just for the root and for leaf groups on a fixed asset
// path. Children of a node without an item hang under the nearest ancestor that has one. Items
// keep raw node pointers, so the tree has to be rebuilt when the editor replaces its nodes.
void CTAMainDlg::FillTree(CTATreeNode *node, QTreeWidgetItem *parent)
{
    QTreeWidgetItem *item = nullptr;
    const KanjouKubunNode *g = node->m_nKind == TANODE_LEAFGROUP ? node->Group() : nullptr;
    if (node->m_nKind == TANODE_ROOT || (g && IsFixedAssetPath(g->path))) {
        item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_pTree);
        item->setText(0, node->GetText());
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(node)));
        QString tip;
        // Climbs by node parents, so levels that have no item in the tree still show in the tip.
        // Each name is followed by a dash: group B under root A reads A-B-.
        for (const CTATreeNode *n = node; n; n = n->m_pParent)
            tip.prepend(n->GetText() + QLatin1Char('-'));
        item->setToolTip(0, tip);
    }
    for (const auto &child : node->Children())
        FillTree(child.get(), item ? item : parent);
    if (item)
        item->setExpanded(true);
}

// Signals are held back so that clearing and refilling does not run OnTreeSelChanged on a
// half-built tree. The caller must make an item current afterwards to get the account rows filled.
void CTAMainDlg::RebuildTree()
{
    const QSignalBlocker block(m_pTree);
    m_pTree->clear();
    FillTree(m_pEditor->Root(), nullptr);
    if (QTreeWidgetItem *root = m_pTree->topLevelItem(0))
        m_pTree->scrollToItem(root);
}

QTreeWidgetItem *CTAMainDlg::SelectedItem() const { return m_pTree->currentItem(); }

CTATreeNode *CTAMainDlg::SelectedNode() const { return CTATreeCtrl::ItemNode(SelectedItem()); }

// The order matters: the editor refills the shared rows first, then the list drops its cell cursor
// and follows the new number of rows.
void CTAMainDlg::FillAccountRows()
{
    m_pEditor->FillRows(SelectedNode());
    m_pList->ResetRows();
}

void CTAMainDlg::ShowCurrentList()
{
    m_pList->show();
    // The list lies over the tab as a sibling, so it has to be on top to be seen.
    m_pList->raise();
    m_pList->viewport()->update();
}

// The arguments are not needed, since the rows are filled from the tree's current item. The keys
// come last because resetting the rows clears the selected row, on which one of them depends.
void CTAMainDlg::OnTreeSelChanged(QTreeWidgetItem *, QTreeWidgetItem *)
{
    FillAccountRows();
    ShowCurrentList();
    UpdateFunctionKeys();
}

void CTAMainDlg::UpdateFunctionKeys()
{
    if (!m_pKeys)
        return;
    // Index 0 is F1 and index 11 is F12; -1 leaves a key without a command.
    int keys[12] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    if (m_nShiftState == 1) {
        keys[0] = Reload;
        keys[4] = HojoCopy;
    } else {
        keys[0] = Help;
        keys[1] = PrintSetup;
        keys[3] = New;
        keys[5] = Delete;
        const CTATreeNode *node = m_pList->GetRowNode(m_pList->GetSelectedRow());
        const KamokuRecord *k = node && (node->m_nKind & kTANodeAccounts) ? node->Account() : nullptr;
        // F9 offers 使用可 just for a selected account whose active flag is 0. In other cases, with
        // no account row selected too, it shows 使用不可.
        keys[8] = k && k->activeFlag == 0 ? Usable : Unusable;
        keys[10] = m_pEditor->IsChanged() ? Cancel : -1;
        // While changes are pending F12 registers them and F11 cancels them; otherwise F12 closes
        // and F11 is empty.
        keys[11] = m_pEditor->IsChanged() ? Register : Close;
    }
    for (int k = 0; k < 12; ++k)
        m_pKeys->SetKeyCommand(k, keys[k]);
}

// The stored state starts at -1, so the first call goes through with either value. Later calls do
// nothing until Shift really changes, which spares the key bar an update on each keystroke.
void CTAMainDlg::CheckShiftState(bool shift)
{
    const int state = shift ? 1 : 0;
    if (state == m_nShiftState)
        return;
    m_nShiftState = state;
    UpdateFunctionKeys();
}

bool CTAMainDlg::HandleFunctionKey(QKeyEvent *e)
{
    const int key = e->key();
    if (key < Qt::Key_F1 || key > Qt::Key_F12)
        return false;
    // The preview hides the key bar: the editor's keys (削除, 登録, …) must
    // not act on a list the user cannot see.
    if (m_pPreview && m_pPreview->isVisible())
        return true;
    // The Qt key codes F1 to F12 are consecutive, so F5 gives index 4. A key without a command is
    // still consumed by the return below and does not reach the focused control.
    const int command = m_pKeys->GetKeyCommand(key - Qt::Key_F1);
    if (command > 0)
        PostCommand(command);
    return true;
}

bool CTAMainDlg::eventFilter(QObject *watched, QEvent *e)
{
    const QEvent::Type type = e->type();
    // The application-wide filter also sees other windows; this test lets their keys pass, for
    // instance those of the group dialog. A key that a child ignores arrives again with the dialog
    // itself as the watched object, which is where Enter is caught.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Events of the Shift key itself are not judged by their modifier flags alone: its press
        // counts as held and its release as up, whatever the flags say.
        const bool shift = (k->modifiers() & Qt::ShiftModifier) ||
                           (type == QEvent::KeyPress && k->key() == Qt::Key_Shift);
        CheckShiftState(shift && !(type == QEvent::KeyRelease && k->key() == Qt::Key_Shift));
        if (type == QEvent::KeyPress && HandleFunctionKey(k))
            return true;
        // Enter never closes the dialog.
        if (type == QEvent::KeyPress && watched == this && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter))
            return true;
    }
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
    if (watched == m_pSplitter && mouse) {
        auto *m = static_cast<QMouseEvent *>(e);
        if (type == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
            m_bDragging = true;
            return true;
        }
        if (type == QEvent::MouseMove && m_bDragging) {
            // The splitter moves while it is dragged, so a position relative to it would shift
            // under the mouse. The point is therefore mapped to the dialog.
            const int x = m_pSplitter->mapTo(this, m->position().toPoint()).x();
            // Leaves at least 100 for the tree and the same to the right of the bar's left edge:
            // in a 1024 wide dialog x = 352 gives 350, and the limit is 924. The inner max keeps
            // the upper bound from falling below the lower one, which std::clamp does not allow.
            const int width = std::clamp(x - m_nSplitterWidth / 2, 100, std::max(100, this->width() - 100));
            if (width != m_nTreeWidth) {
                m_nTreeWidth = width;
                RepositionControls();
            }
            return true;
        }
        if (type == QEvent::MouseButtonRelease && m_bDragging) {
            m_bDragging = false;
            return true;
        }
    }
    return CMDialog::eventFilter(watched, e);
}

void CTAMainDlg::reject()
{
    // Esc over the preview leaves the preview, not the editor.
    if (m_pPreview && m_pPreview->isVisible()) {
        m_pPreview->OnCommand(6063);
        return;
    }
    // The base class is not called, so the dialog stays open until CloseDialog has made its checks
    // and ends it.
    PostCommand(Close);
}

// A close request from the window is put off and sent through the same command as 閉じる. CloseDialog
// sets the flag before it ends the dialog, so a close event arriving from then on is accepted.
void CTAMainDlg::closeEvent(QCloseEvent *e)
{
    if (m_bClosing) {
        e->accept();
        return;
    }
    e->ignore();
    PostCommand(Close);
}

void CTAMainDlg::OnHelp()
{
    OpenHelpTopic(30180);
    EndCellEdit();
}

void CTAMainDlg::CloseDialog()
{
    EndCellEdit();
    if (!m_pEditor->CanClose())
        return;
    // Must run while tree and list still hold their selection, and after CanClose, so a refused
    // close writes nothing.
    SavePlacement();
    // The session takes the accounts as the editor left them, all of them
    // or none: a file another program holds leaves the accounts it had
    // (named as before) and says so once, instead of an empty master that
    // would leave every screen's rows without their account names.
    ReloadSessionCaches();
    m_bClosing = true;
    done(0);
}

// Asks the list to move to the cell that is already current, with force set. It is the list's step
// of leaving a cell that hands the typed text to CommitAccountCell.
void CTAMainDlg::EndCellEdit()
{
    m_pList->MoveToCell(m_pList->GetSelectedRow(), m_pList->CurrentColumn(), true, true);
}

// Answers the list: 0 lets the cursor leave the cell, 1 keeps it there. Moves from or to column 0
// pass without a commit, and so does a cell without an editor. A target column of -1, which means
// no cell, is not exempt, so the open text is still taken.
int CTAMainDlg::CommitAccountCell(int r, int c, int, int nc)
{
    if (c == 0 || nc == 0)
        return 0;
    CEditEx *editor = m_pList->GetCellEditor(r, c);
    const int code = m_pList->GetRowCode(r, 0);
    if (!editor)
        return 0;
    if (code != 25 && code != 26)
        return 1;
    const QString oldText = m_pList->GetCellText(r, c);
    const QString newText = editor->text();
    // Remembered so that the key bar is set again just when this commit turns the editor from
    // unchanged to changed or back.
    const bool wasChanged = m_pEditor->IsChanged();
    const int result =
        m_pEditor->CommitCell(m_pList->GetRowNode(r), CTAListCtrl::CellEditorTable(code, c), oldText, newText,
                              editor->GetReading(), AppData().m_nSeizouGenkaPos, AppData().m_companyInfo.searchKeyKana != 0);
    if (result == 1) {
        // On refusal the editor goes back to the text the cell had, all selected, so the next
        // keystroke replaces it.
        editor->SetValue(oldText, false);
        editor->selectAll();
        return 1;
    }
    m_pList->viewport()->update();
    if (m_pEditor->IsChanged() != wasChanged)
        UpdateFunctionKeys();
    return 0;
}

void CTAMainDlg::LoadCellEditor(int r, int c)
{
    CEditEx *editor = m_pList->GetCellEditor(r, c);
    if (!editor)
        return;
    editor->SetValue(m_pList->GetCellText(r, c), false);
    // CommitAccountCell passes the editor's reading on together with the new text, so one left
    // from earlier typing must not carry over into this cell.
    editor->m_strReading.clear();
    editor->selectAll();
}

QRect CTAMainDlg::AnchorOf(QTreeWidgetItem *item, bool keepInside) const
{
    QRect rc = m_pTree->visualItemRect(item);
    rc.moveTopLeft(m_pTree->viewport()->mapTo(this, rc.topLeft()));
    // Done in dialog coordinates, before the mapping to the screen below. The top is corrected
    // last, so an item taller than the dialog keeps its top visible.
    if (keepInside) {
        if (rc.bottom() > height())
            rc.moveBottom(height());
        if (rc.top() < 0)
            rc.moveTop(0);
    }
    rc.moveTopLeft(mapToGlobal(rc.topLeft()));
    return rc;
}

void CTAMainDlg::NewGroupNode()
{
    QTreeWidgetItem *selected = SelectedItem();
    CTATreeNode *node = SelectedNode();
    if (const int refusal = m_pEditor->CheckNewGroup(node)) {
        TvrMessageBox(TAEditMessage(refusal), QString(), MB_OK);
        return;
    }
    // A provisional item goes into the tree before the dialog opens, because the dialog is
    // anchored to its rectangle. It carries no node until AddGroup succeeds, and both ways out
    // before that delete it.
    auto *item = new QTreeWidgetItem(selected);
    item->setText(0, QStringLiteral("新規"));
    selected->setExpanded(true);
    m_pTree->scrollToItem(item);
    CKanjouNewDialog dlg(this);
    TAGroupValues defaults;
    defaults.name = QStringLiteral("新規");
    FillGroupDialog(&dlg, defaults);
    dlg.m_rcAnchor = AnchorOf(item, false);
    if (dlg.exec() != QDialog::Accepted) {
        delete item;
        return;
    }
    const TAGroupValues values = GroupDialogValues(dlg);
    CTATreeNode *added = m_pEditor->AddGroup(node, values);
    if (!added) {
        delete item;
        return;
    }
    item->setText(0, values.name);
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(added)));
    // The parent group stays the current item, so no selection change arrives and the list is
    // filled by hand.
    FillAccountRows();
    ShowCurrentList();
    UpdateFunctionKeys();
}

void CTAMainDlg::NewAccount()
{
    CTATreeNode *treeNode = SelectedNode();
    CTATreeNode *anchor = m_pList->GetRowNode(m_pList->GetSelectedRow());
    CTATreeNode *added = m_pEditor->AddAccount(treeNode, anchor, AppData().m_companyInfo.fourDigitCodes != 0);
    if (!added)
        return;
    FillAccountRows();
    ShowCurrentList();
    UpdateFunctionKeys();
    // Looked up after the refill, since row numbers belong to the new rows. A negative result
    // means the account is not among those shown, and the cursor is left alone.
    const int row = m_pEditor->RowOfNode(added);
    if (row >= 0) {
        m_pList->MoveToCell(row, 1, true, true);
        // The focus is set from the event loop, after the command has finished; the list as
        // context cancels this if the list is destroyed first.
        QTimer::singleShot(0, m_pList, [list = m_pList] { list->FocusEditor(); });
    }
}

void CTAMainDlg::EditGroupNode()
{
    QTreeWidgetItem *item = SelectedItem();
    CTATreeNode *node = SelectedNode();
    if (const int refusal = CTAEditor::CheckEditGroup(item ? node : nullptr)) {
        TvrMessageBox(TAEditMessage(refusal), QString(), MB_OK);
        return;
    }
    item->setExpanded(true);
    const KanjouKubunNode *g = node->Group();
    CKanjouNewDialog dlg(this);
    FillGroupDialog(&dlg, CTAEditor::GroupValues(*g));
    // A group without a parent group keeps its name; just its other values can be edited.
    dlg.m_nNameReadOnly = g->parent ? 0 : 1;
    dlg.m_rcAnchor = AnchorOf(item, true);
    // Logged before the dialog opens, so the old values are on record even when the user cancels.
    m_pEditor->LogGroupBefore(node, m_nFilterMode);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const TAGroupValues values = GroupDialogValues(dlg);
    m_pEditor->ApplyGroupEdit(node, values, m_nFilterMode);
    item->setText(0, values.name);
    m_pList->viewport()->update();
    UpdateFunctionKeys();
}

void CTAMainDlg::DeleteSelected()
{
    EndCellEdit();
    if (m_nFocusPane == 0) {
        QTreeWidgetItem *item = SelectedItem();
        if (!m_pEditor->DeleteGroup(item ? SelectedNode() : nullptr))
            return;
        {
            // Deleting the current item makes the tree choose another one and signal it. With the
            // signal held back, the list is filled once below, from the item that is current by
            // then.
            const QSignalBlocker block(m_pTree);
            delete item;
        }
        FillAccountRows();
        ShowCurrentList();
    } else {
        // Row and node are read before the cursor is taken off the list, since afterwards no row
        // is selected. The cursor leaves first so that no editor is open on an account being
        // deleted.
        const int row = m_pList->GetSelectedRow();
        CTATreeNode *node = m_pList->GetRowNode(row);
        m_pList->MoveToCell(-1, -1, false, true);
        if (!m_pEditor->DeleteAccount(node)) {
            if (row >= 0)
                m_pList->MoveToCell(row, 1, true, false);
            return;
        }
        FillAccountRows();
        ShowCurrentList();
        // The cursor stays at the same row number or moves up at the end: after deleting row 7 of
        // 8, seven rows remain and min(7, 6) gives row 6.
        m_pList->MoveToCell(std::min(row, int(m_pEditor->Rows().size()) - 1), 1, true, true);
    }
    UpdateFunctionKeys();
}

void CTAMainDlg::SetAccountUsable(int usable)
{
    if (!SelectedItem())
        return;
    // The rows themselves stay the same, so a repaint is enough to show the new colour, and F9
    // switches to the opposite command.
    if (m_pEditor->SetUsable(m_pList->GetRowNode(m_pList->GetSelectedRow()), usable)) {
        m_pList->viewport()->update();
        UpdateFunctionKeys();
    }
}

void CTAMainDlg::RegisterChanges()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_pEditor->Register();
    QApplication::restoreOverrideCursor();
    UpdateFunctionKeys();
}

void CTAMainDlg::CancelChanges()
{
    // The open cell is closed and the cursor taken off before the editor drops its changes. The
    // tree is rebuilt afterwards because its items point at the editor's nodes, and since
    // RebuildTree holds its signals, the root is made current by hand.
    EndCellEdit();
    m_pList->MoveToCell(-1, -1, false, true);
    m_pEditor->Cancel();
    m_pList->ResetRows();
    RebuildTree();
    m_pTree->setCurrentItem(m_pTree->topLevelItem(0));
    FillAccountRows();
    UpdateFunctionKeys();
}

void CTAMainDlg::ReloadItems()
{
    EndCellEdit();
    m_pEditor->Reload();
}

void CTAMainDlg::PrintSettings()
{
    if (RunAccountPrintDialog(m_pPreview, m_pEditor->Root(), SelectedNode(), this, windowTitle()) != 1)
        return;
    // The preview fills the dialog, so the controls beneath are hidden. While it is visible,
    // HandleFunctionKey consumes F1 to F12 and Esc goes to the preview.
    for (QWidget *w : std::initializer_list<QWidget *>{m_pTab, m_pSplitter, m_pTree, m_pList, m_pKeys})
        w->hide();
    m_pPreview->show();
    m_pPreview->raise();
    m_pPreview->setFocus();
}

void CTAMainDlg::OnPreviewClosed()
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_pTab, m_pSplitter, m_pTree})
        w->show();
    ShowCurrentList();
    m_pKeys->show();
    m_pPreview->hide();
    // Posted, so the print dialog opens after the preview's closed signal has been handled and the
    // controls are back.
    PostCommand(PrintSetup);
}
