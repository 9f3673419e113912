// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FilePasswordDialog.h"

#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>
#include <QTreeWidget>

#include "controls/AllCheckListCtrl.h"
#include "session/AppData.h"
#include "session/FilePasswordData.h"
#include "app/FilePasswordGroupDialog.h"
#include "app/FilePasswordUserDialog.h"
#include "framework/FunctionBar.h"
#include "framework/HelpLinks.h"
#include "app/MainFrame.h"
#include "framework/StringTable.h"
#include "app/TavroApp.h"
#include "platform/prompt/MessageBox.h"

namespace {
// Runs the rights dialog on the group and user tables held by the application data. The tree
// selection decides what is on the right: a group shows its check list, a user shows a history in
// the same place. Check marks live in the list until storeGroup writes them into the group that
// m_shown points to, which happens before another group is shown, after an addition and at
// closing. Tree items carry indexes into the tables, so an addition or deletion is followed by
// fillTree. Closing by any result goes through done, which saves the tables once.
enum Cmd { Help = 57670, AddGroup = 32971, AddUser = 32972, Edit = 32848, Delete = 32831, Close = 32836 };
constexpr int kKindRole = Qt::UserRole;     // 0 group, 1 user
constexpr int kIndexRole = Qt::UserRole + 1; // group index
constexpr int kUserRole = Qt::UserRole + 2;  // user index within the group

// An id named here gets no row in the check list, and since storeGroup rebuilds the rights from
// the rows, no right is stored for it.
bool skippedInRights(int id)
{
    return (id >= 34017 && id <= 34022) || id == 57606 || id == 57664 || id == 57665;
}

// Matches exactly one flag. A combination such as 3 (1 and 2 together) gives an empty string,
// which listHistory takes as nothing to describe.
QString operationName(int bits)
{
    switch (bits) {
    case 1: return QStringLiteral("オープン");
    case 2: return QStringLiteral("追加");
    case 4: return QStringLiteral("編集");
    case 8: return QStringLiteral("削除");
    case 16: return QStringLiteral("印刷");
    case 32: return QStringLiteral("設定");
    default: return QString();
    }
}
} // namespace

CFilePasswordDialog::CFilePasswordDialog(QWidget *parent) : CMDialog(parent)
{
    setWindowTitle(QStringLiteral("権限設定"));
    SetTemplateSize(467, 322);
    m_tree = Place(new QTreeWidget, 1316, 7, 7, 106, 248);
    m_tree->setHeaderHidden(true);
    m_rights = Place(new CAllCheckListCtrl, 1314, 118, 7, 342, 248);
    m_history = Place(new QTableWidget(0, 4), 1318, 118, 7, 342, 248);
    m_history->setHorizontalHeaderLabels({QString(), QStringLiteral("日付"), QStringLiteral("時間"), QStringLiteral("内容")});
    m_history->verticalHeader()->hide();
    m_history->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_history->horizontalHeader()->setStretchLastSection(true);
    m_history->hide();
    Place(new QLabel(QStringLiteral("○権限設定を無効にするときは「経営者」フォルダを削除して下さい。")), 0, 21, 267, 300, 8);
    m_keys = new CFunctionBar(this);
    m_keys->CreateInDialog(this);
    // The keys keep their fixed widths: a dialog narrower than the bar
    // grows until F12 is inside, and the lists grow with it.
    if (const int extra = m_keys->sizeHint().width() - width(); extra > 0) {
        setFixedWidth(width() + extra);
        // The two lists share one rectangle and replace each other, so both must be widened by the
        // same amount.
        for (QWidget *list : {static_cast<QWidget *>(m_rights), static_cast<QWidget *>(m_history)})
            list->resize(list->width() + extra, list->height());
        m_keys->setGeometry(0, m_keys->y(), width(), m_keys->height());
    }
    // Position 0 is F1 and position 11 is F12; -1 marks a key that has no command here.
    const int keys[12] = {Help, -1, AddGroup, AddUser, -1, Edit, -1, -1, Delete, -1, -1, Close};
    for (int k = 0; k < 12; ++k)
        m_keys->SetKeyCommand(k, keys[k]);
    connect(m_keys, &CFunctionBar::commandTriggered, this, &CFilePasswordDialog::OnCommand);

    // Row 0 stands for all commands and has id 0. The loops over the rights start at row 1 to
    // leave it out.
    m_rights->appendRow(QStringLiteral("全て"), 0, 1);
    if (CTavroApp *app = TavroApp(); app && app->mainFrame())
        fillRightsRows(app->mainFrame()->CurrentMenu());
    // The tree is filled before the signals are connected, so building it does not run
    // onSelectionChanged. The first group is then shown directly.
    fillTree();
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &CFilePasswordDialog::onSelectionChanged);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { OnCommand(Edit); });
    const auto &groups = AppData().filePassword().groups();
    if (!groups.empty())
        showGroup(groups.front().get());
    // The first group's rights can be looked at but not changed; onSelectionChanged applies the
    // same rule when the shown group changes.
    m_rights->setEditable(false);
}

CFilePasswordDialog::~CFilePasswordDialog() = default;

// Adds a row for each menu item that has a display name and is not skipped, labelled with its menu
// path and name. Rows start at 1, the value showGroup gives a command without a stored entry.
void CFilePasswordDialog::fillRightsRows(const CMainMenu &menu)
{
    menu.Walk([this](const MenuItemDef &item, const QString &path) {
        const QString name = CMainMenu::DisplayName(item.text);
        if (name.isEmpty() || skippedInRights(item.id))
            return;
        m_rights->appendRow(QStringLiteral("%1-%2").arg(path, name), item.id, 1);
    });
}

// Rebuilds the whole tree from the tables. A user item carries its group's index as well as its
// own, so groupOfItem works for both kinds of item.
void CFilePasswordDialog::fillTree()
{
    m_tree->clear();
    const auto &groups = AppData().filePassword().groups();
    for (size_t g = 0; g < groups.size(); ++g) {
        auto *gi = new QTreeWidgetItem(m_tree, {groups[g]->name});
        gi->setData(0, kKindRole, 0);
        gi->setData(0, kIndexRole, int(g));
        for (size_t u = 0; u < groups[g]->users.size(); ++u) {
            auto *ui = new QTreeWidgetItem(gi, {groups[g]->users[u]->name});
            ui->setData(0, kKindRole, 1);
            ui->setData(0, kIndexRole, int(g));
            ui->setData(0, kUserRole, int(u));
        }
        gi->setExpanded(true);
    }
}

// Gives null for a null item or an index outside the table. For a user item the result is the
// group the user belongs to.
SecGroup *CFilePasswordDialog::groupOfItem(QTreeWidgetItem *item) const
{
    if (!item)
        return nullptr;
    const auto &groups = AppData().filePassword().groups();
    const int g = item->data(0, kIndexRole).toInt();
    return g >= 0 && g < int(groups.size()) ? groups[size_t(g)].get() : nullptr;
}

// The rights map holds exceptions: a command with the RightOpen bit set gets 0, and a command that
// is missing or lacks the bit gets 1. Rows with a negative value carry no right and are passed
// over. The group must not be null.
void CFilePasswordDialog::showGroup(SecGroup *group)
{
    m_shown = group;
    for (int r = 1; r < m_rights->rowCount(); ++r) {
        if (m_rights->value(r) < 0)
            continue;
        const auto it = group->rights.find(uint16_t(m_rights->commandId(r)));
        m_rights->setValue(r, it != group->rights.end() && (it->second & RightOpen) ? 0 : 1);
    }
    // The rows were set one by one, so the row for all commands has to be brought into line with
    // them afterwards.
    m_rights->UpdateAllRow();
}

// Reverses showGroup: a row at 0 becomes an entry with RightOpen, while a row at 1 or below 0
// leaves no entry. The list must still hold this group's marks when this is called, or another
// group's rights would be written into it.
void CFilePasswordDialog::storeGroup(SecGroup *group)
{
    // Only the open bit is set here; a stored group keeps no other bits.
    group->rights.clear();
    for (int r = 1; r < m_rights->rowCount(); ++r)
        if (m_rights->value(r) == 0)
            group->rights[uint16_t(m_rights->commandId(r))] = RightOpen;
}

// Going between a group and its own users keeps m_shown, so unsaved marks stay in the list. When
// the group changes, the old one is stored first because showGroup overwrites the rows.
void CFilePasswordDialog::onSelectionChanged()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    const bool user = item->data(0, kKindRole).toInt() == 1;
    m_history->setVisible(user);
    m_rights->setVisible(!user);
    if (user)
        listHistory(item);
    SecGroup *group = groupOfItem(item);
    if (group && group != m_shown) {
        if (m_shown)
            storeGroup(m_shown);
        showGroup(group);
        m_rights->setEditable(group != AppData().filePassword().groups().front().get());
    }
}

// Fills the table from the user's history in stored order, and leaves it empty when the item's
// indexes match no user.
void CFilePasswordDialog::listHistory(QTreeWidgetItem *userItem)
{
    m_history->setRowCount(0);
    SecGroup *group = groupOfItem(userItem);
    const int u = userItem->data(0, kUserRole).toInt();
    if (!group || u < 0 || u >= int(group->users.size()))
        return;
    const SecUser &user = *group->users[size_t(u)];
    QString lastDate;
    for (size_t i = 0; i < user.history.size(); ++i) {
        const SecHistoryEntry &e = user.history[i];
        const QDateTime t = QDateTime::fromSecsSinceEpoch(e.time);
        // An entry dated 1970 ends the list, and whatever follows it is not shown. A time of 0,
        // for example, falls at 09:00 on 1 January 1970 in Japan.
        if (t.date().year() == 1970)
            break;
        const QString date = t.toString(QStringLiteral("yyyy年MM月dd日"));
        QString what;
        if (e.commandId == 0 && e.bits == 0) {
            what = QStringLiteral("ログオン");
        } else if (!operationName(e.bits).isEmpty()) {
            // The command's label is taken from the check list, comparing the low 16 bits of both
            // ids. A command without a row there leaves the text empty, but the entry is still
            // listed.
            for (int r = 1; r < m_rights->rowCount(); ++r)
                if (uint16_t(m_rights->commandId(r)) == uint16_t(e.commandId))
                    what = QStringLiteral("%1 %2").arg(m_rights->GetItemText(r, 0), operationName(e.bits));
        }
        const int row = m_history->rowCount();
        m_history->insertRow(row);
        m_history->setItem(row, 0, new QTableWidgetItem(QString::number(i + 1)));
        // The date is written where it differs from the row above, so three entries of one day
        // show it once.
        m_history->setItem(row, 1, new QTableWidgetItem(date == lastDate ? QString() : date));
        m_history->setItem(row, 2, new QTableWidgetItem(QLocale(QLocale::Japanese).toString(t, QStringLiteral("AP hh時mm分ss秒"))));
        m_history->setItem(row, 3, new QTableWidgetItem(what));
        lastDate = date;
    }
}

void CFilePasswordDialog::OnCommand(int id)
{
    switch (id) {
    case Help: OpenHelpTopic(30080); break;
    case AddGroup: addGroup(); break;
    case AddUser: addUser(); break;
    case Edit: editItem(); break;
    case Delete:
        // Deletion asks for its own right first; the other commands here run without such a check.
        if (AppData().filePassword().CheckMenuRight(32819, RightDelete))
            deleteItem();
        break;
    case Close: accept(); break;
    default: break;
    }
}

void CFilePasswordDialog::addGroup()
{
    CFilePasswordGroupDialog dlg(1, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    AppData().filePassword().AddGroup(0, dlg.groupName());
    if (m_shown)
        storeGroup(m_shown);
    // The marks are already stored, so clearing m_shown loses nothing, and it makes the selection
    // below load the new group instead of storing the old one again.
    m_shown = nullptr;
    fillTree();
    m_tree->setCurrentItem(m_tree->topLevelItem(m_tree->topLevelItemCount() - 1));
}

void CFilePasswordDialog::addUser()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    // With a user selected this is the index of that user's group, so the new user joins the same
    // group.
    const int g = item->data(0, kIndexRole).toInt();
    CFilePasswordUserDialog dlg(CFilePasswordUserDialog::ModeAdd, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    AppData().filePassword().AddUser(g, dlg.userName(), dlg.password());
    if (m_shown)
        storeGroup(m_shown);
    m_shown = nullptr;
    fillTree();
    QTreeWidgetItem *gi = m_tree->topLevelItem(g);
    if (gi && gi->childCount() > 0)
        m_tree->setCurrentItem(gi->child(gi->childCount() - 1));
}

// Changes the name in place and updates the item's text. No index moves, so the tree need not be
// rebuilt and the selection stays.
void CFilePasswordDialog::editItem()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    SecGroup *group = groupOfItem(item);
    // groupOfItem gives null for a missing item, so past this check the item exists too.
    if (!group)
        return;
    if (item->data(0, kKindRole).toInt() == 1) {
        SecUser &user = *group->users[size_t(item->data(0, kUserRole).toInt())];
        CFilePasswordUserDialog dlg(CFilePasswordUserDialog::ModeEdit, this);
        dlg.setUserName(user.name);
        if (dlg.exec() != QDialog::Accepted)
            return;
        user.name = dlg.userName();
        // An empty password field keeps the stored password.
        if (!dlg.password().isEmpty())
            user.password = CFilePasswordData::HashPassword(dlg.password());
        item->setText(0, user.name);
    } else {
        CFilePasswordGroupDialog dlg(0, this);
        dlg.setGroupName(group->name);
        if (dlg.exec() != QDialog::Accepted)
            return;
        group->name = dlg.groupName();
        item->setText(0, group->name);
    }
}

// Handles three cases, each with its own question: a user, the first group, which resets all
// rights and closes the dialog, and any other group, which goes with its users. The No button is
// the default.
void CFilePasswordDialog::deleteItem()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    SecGroup *group = groupOfItem(item);
    if (!group)
        return;
    CFilePasswordData &rights = AppData().filePassword();
    const unsigned ask = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
    if (item->data(0, kKindRole).toInt() == 1) {
        if (TvrMessageBox(QStringLiteral("選択されているユーザーを削除されます。\nよろしければ「はい」を押してください。"),
                          LoadString(128), ask) != IDYES)
            return;
        // Users behind the erased one move down by one, so their stored indexes are wrong until
        // fillTree runs.
        group->users.erase(group->users.begin() + item->data(0, kUserRole).toInt());
    } else if (group == rights.groups().front().get()) {
        if (TvrMessageBox(QStringLiteral("管理者グループを削除すると権限設定を初期化し、画面を終了します。\n\n\nよろしければ「はい」を押してください。"),
                          LoadString(128), ask) != IDYES)
            return;
        rights.ClearSecurityData();
        rights.AddGroup(0, QStringLiteral("管理者"));
        // The shown group is gone, so the pointer must be cleared before accept, which leads to
        // done; otherwise done would store the marks into a deleted group. The new administrator
        // group is what gets saved.
        m_shown = nullptr;
        accept();
        return;
    } else {
        if (TvrMessageBox(QStringLiteral("グループ及びそれに含まれるすべてのユーザーが削除されます。\nよろしければ「はい」を押してください。"),
                          LoadString(128), ask) != IDYES)
            return;
        rights.RemoveGroup(group);
    }
    // m_shown may point to the group just removed, and a later selection or closing would write
    // through it.
    m_shown = nullptr;
    fillTree();
}

void CFilePasswordDialog::done(int r)
{
    // Stores the marks still in the list before the tables are saved, whatever the result code.
    // The flag keeps a second call from saving again.
    if (!m_saved) {
        m_saved = true;
        if (m_shown)
            storeGroup(m_shown);
        AppData().filePassword().SaveSecurityTablesWithWaitCursor();
    }
    CMDialog::done(r);
}

void CFilePasswordDialog::keyPressEvent(QKeyEvent *e)
{
    // F1 to F12 become positions 0 to 11 of the function bar, so F12 presses position 11, Close.
    // Other keys go to the base dialog.
    if (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F12) {
        m_keys->PressKey(e->key() - Qt::Key_F1);
        return;
    }
    CMDialog::keyPressEvent(e);
}
