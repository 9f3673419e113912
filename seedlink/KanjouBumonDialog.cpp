// SPDX-License-Identifier: GPL-3.0-or-later
#include "seedlink/KanjouBumonDialog.h"

#include <set>

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>

#include "controls/ImageButton.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "seedlink/TreeListExp.h"

namespace {

// Edits the department tree of a data set and, where the store uses accounts, the per-department
// account entries. The main dialog loads the store and the account master in its constructor, and
// its tree items point at department nodes the store owns. New, edit and delete change tree and
// store together in memory; accept writes the store, while cancelling writes nothing. A selection
// change first completes the entries of the department being left, then rebuilds the account tree
// for the new one. The small dialog only collects code, name and kind; the main dialog judges the
// code.
constexpr int BumonRole = Qt::UserRole;
// An item without this data reads as 0, so the + 1 keeps the first account apart from group rows,
// and walkers test for index > 0.
constexpr int AccountRole = Qt::UserRole + 1; // index of the account + 1

// The dialog's buttons carry the pictures of their commands.
QPushButton *button(QWidget *parent, int id, const QString &text, QRect r)
{
    // The command number picks the picture and also becomes the object name; a number not listed
    // gets no picture.
    static const QHash<int, unsigned> icons = {{1, 3011}, {2, 3010}, {4, 3014}, {1502, 3016},
                                               {1503, 3015}, {1108, 3017}, {57670, 387}};
    auto *b = new CImageButton(parent);
    b->setText(text);
    if (icons.contains(id))
        b->SetIcon(icons.value(id));
    b->setObjectName(QString::number(id));
    b->setGeometry(r);
    // Without this a focused button would become the dialog's default. Enter in the small dialog
    // therefore goes to OK, the one button made default there.
    b->setAutoDefault(false);
    return b;
}

QLabel *label(QWidget *parent, const QString &text, QRect r, int id = -1)
{
    auto *l = new QLabel(text, parent);
    if (id >= 0)
        l->setObjectName(QString::number(id));
    l->setGeometry(r);
    return l;
}

void shortcut(QWidget *parent, Qt::Key key, const std::function<void()> &fn)
{
    auto *s = new QShortcut(QKeySequence(key), parent);
    // The key works wherever the focus is within the window, not just on the parent itself.
    s->setContext(Qt::WindowShortcut);
    QObject::connect(s, &QShortcut::activated, parent, fn);
}

} // namespace

// ---------------------------------------------------------------- check tree

CCheckTreeCtrl::CCheckTreeCtrl(QWidget *parent) : CCheckTreeCtrlEx(parent) {}

// Gives the state to the whole subtree below item but not to item itself, which Toggle sets first.
void CCheckTreeCtrl::setDown(QTreeWidgetItem *item, int state)
{
    for (int i = 0; i < item->childCount(); ++i) {
        SetImage(item->child(i), state);
        setDown(item->child(i), state);
    }
}

// Works upwards from the item's parent to the root, deriving a parent's picture from its direct
// children: 1 when they are all 1, 3 when some are 1 or 3, otherwise 0. Children 1, 1, 0 give 3,
// and that 3 makes the grandparent 3 as well. The pictures below must be set before the call.
void CCheckTreeCtrl::UpdateAncestors(QTreeWidgetItem *item)
{
    for (QTreeWidgetItem *p = item ? item->parent() : nullptr; p; p = p->parent()) {
        bool all = p->childCount() > 0;
        bool some = false;
        for (int i = 0; i < p->childCount(); ++i) {
            const int s = GetImage(p->child(i));
            all = all && s == 1;
            some = some || s == 1 || s == 3;
        }
        SetImage(p, all ? 1 : some ? 3 : 0);
    }
}

void CCheckTreeCtrl::Toggle(QTreeWidgetItem *item, bool byMouse)
{
    if (!item)
        return;
    const int old = GetImage(item);
    if (byMouse && old == 1 && m_canUncheck && !m_canUncheck(item)) {
        TvrMessageBox(QStringLiteral("残高があるので変更できません."), QString(), MB_OK);
        return;
    }
    // An unchecked item becomes checked; a checked (1) or mixed (3) one becomes unchecked. The
    // subtree follows, and the ancestors come last because they are computed from the new
    // pictures.
    const int now = old == 0 ? 1 : 0;
    SetImage(item, now);
    setDown(item, now);
    UpdateAncestors(item);
}

void CCheckTreeCtrl::mouseReleaseEvent(QMouseEvent *e)
{
    QTreeWidget::mouseReleaseEvent(e);
    const QPoint pos = e->position().toPoint();
    QTreeWidgetItem *item = itemAt(pos);
    // A click on the text just selects; the state changes when the left button is released over
    // the picture.
    if (e->button() == Qt::LeftButton && item && ImageRect(item).contains(pos))
        Toggle(item, true);
}

void CCheckTreeCtrl::keyPressEvent(QKeyEvent *e)
{
    // Space is consumed here, so the tree's own handling of the key does not act as well. Toggle
    // accepts a null current item.
    if (e->key() == Qt::Key_Space) {
        Toggle(currentItem(), false);
        return;
    }
    QTreeWidget::keyPressEvent(e);
}

// ------------------------------------------------------- one department (164)

CKanjouBumonBumonDialog::CKanjouBumonBumonDialog(int hostMode, QWidget *parent)
    : QDialog(parent), m_nHostMode(hostMode)
{
    setObjectName(QStringLiteral("164"));
    setWindowTitle(QStringLiteral("部門"));
    setFixedSize(hostMode == 2 ? 330 : 330, 120);
    label(this, QStringLiteral("ｺｰﾄﾞ"), QRect(10, 8, 50, 18));
    label(this, QStringLiteral("部門名"), QRect(70, 8, 120, 18));
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("1154"));
    m_code->setGeometry(10, 28, 50, 22);
    m_code->setAlignment(Qt::AlignRight);
    // Up to six digits can be typed; a number above 999 is refused later by codeAcceptable, with a
    // message.
    m_code->setValidator(new QIntValidator(0, 999999, m_code));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("1151"));
    m_name->setGeometry(70, 28, 150, 22);
    m_name->installEventFilter(this);
    QLabel *kindLabel = label(this, QStringLiteral("事業"), QRect(230, 8, 90, 18), 3027);
    m_jigyou = new QComboBox(this);
    m_jigyou->setObjectName(QStringLiteral("1153"));
    m_jigyou->setGeometry(230, 28, 90, 22);
    m_jigyou->addItems({QStringLiteral("なし"), QStringLiteral("第１種"), QStringLiteral("第２種"),
                        QStringLiteral("第３種"), QStringLiteral("第４種"), QStringLiteral("第５種"),
                        QStringLiteral("第６種")});
    if (hostMode == 2) {
        // The depreciation program keeps no business kinds.
        kindLabel->hide();
        m_jigyou->hide();
        // The name field takes the place of the hidden box: 70 + 250 = 320, the same right edge as
        // 230 + 90.
        m_name->resize(m_name->width() + 100, m_name->height());
    }
    QPushButton *ok = button(this, 1, QStringLiteral("OK"), QRect(160, 80, 75, 26));
    ok->setDefault(true);
    QPushButton *cancel = button(this, 2, QStringLiteral("ｷｬﾝｾﾙ"), QRect(245, 80, 75, 26));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Loads the fields from the members on each call. accept writes the members back, so a caller can
// reopen the dialog after refusing a code and the user finds the typed values again. The kind is
// the index in the box, hence the clamp to its seven entries.
int CKanjouBumonBumonDialog::exec()
{
    m_code->setText(QString::number(m_nCode));
    m_name->setText(m_strName);
    m_jigyou->setCurrentIndex(std::clamp(m_nJigyou, 0, 6));
    m_code->setFocus();
    return QDialog::exec();
}

// Returns false after shortening the name, so that accept keeps the dialog open and the user sees
// what is left of it.
bool CKanjouBumonBumonDialog::checkName()
{
    const QString name = m_name->text();
    // The limit is 28 bytes in Shift-JIS, not characters: 14 double-byte characters fit, 15 make
    // 30 bytes and are cut.
    if (sjis::encode(name).size() < 29)
        return true;
    TvrMessageBox(QStringLiteral("部門名が長すぎます\n(10210-5)"), QString(), MB_OK);
    // Cut on a character, never inside a double-byte one.
    m_name->setText(sjis::truncate(name, 28));
    m_name->setFocus();
    return false;
}

bool CKanjouBumonBumonDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Checks the name as soon as its field is left. The visibility test keeps the message away
    // when the focus goes because the dialog is hidden. The event itself is passed on.
    if (watched == m_name && event->type() == QEvent::FocusOut && isVisible())
        checkName();
    return QDialog::eventFilter(watched, event);
}

// The members are written after both checks have passed, so a refused input leaves them as they
// were. An empty code field fails the conversion and gets the integer message. Range and
// duplicates are left to the caller, which knows the other departments.
void CKanjouBumonBumonDialog::accept()
{
    bool ok = false;
    const int code = m_code->text().trimmed().toInt(&ok);
    if (!ok) {
        TvrMessageBox(QStringLiteral("整数を入力してください。"), QString(), MB_OK | MB_ICONWARNING);
        m_code->setFocus();
        return;
    }
    if (!checkName())
        return;
    m_nCode = code;
    m_strName = m_name->text();
    m_nJigyou = m_jigyou->currentIndex();
    QDialog::accept();
}

// ------------------------------------------------------ the department dialog

CKanjouBumonDialog::CKanjouBumonDialog(const QString &path, int hostMode, QWidget *parent)
    : QDialog(parent), m_strPath(path), m_nHostMode(hostMode)
{
    setObjectName(QStringLiteral("141"));
    setWindowTitle(QStringLiteral("部門"));
    setFixedSize(560, 440);
    auto *group = new QGroupBox(QStringLiteral("部門名"), this);
    group->setGeometry(8, 4, 420, 370);
    // The department tree: the tree-list in the place of control 1499.
    auto *placeholder = new QFrame(this);
    // The frame reserves the place and carries the number handed to SubclassDlgItem, so it is made
    // before that call.
    placeholder->setObjectName(QStringLiteral("1499"));
    placeholder->setGeometry(16, 24, 404, 342);
    m_wndBumonList = new CTreeListExp(this);
    m_wndBumonList->SubclassDlgItem(1499, this);
    // Both layouts add up to 300: 220 + 80, or 300 + 0 in mode 2, where the kind column has no
    // width because kinds are not edited there.
    tree()->InsertColumn(0, QStringLiteral("部門名"), 0, hostMode == 2 ? 300 : 220);
    tree()->InsertColumn(1, QStringLiteral("事業"), 0, hostMode == 2 ? 0 : 80);
    m_wndBumonList->setToolTip(QStringLiteral("部門の選択をします"));
    // The inner tree is the widget that takes the focus, and showStatus reads the tooltip of the
    // focused widget, so the text is needed there too.
    tree()->setToolTip(m_wndBumonList->toolTip());
    // The account tree has no area of its own: it is kept for the entries.
    m_treeKamoku = new CCheckTreeCtrl(this);
    m_treeKamoku->setObjectName(QStringLiteral("3000"));
    m_treeKamoku->setGeometry(0, 0, 0, 0);
    m_treeKamoku->setToolTip(QStringLiteral("部門名で選択した部門をどの勘定科目で使用するか選択します"));
    m_treeKamoku->m_canUncheck = [this](QTreeWidgetItem *item) { return canUncheck(item); };

    QPushButton *bNew = button(this, 1502, QStringLiteral("新規 (F4)"), QRect(440, 24, 110, 30));
    QPushButton *bEdit = button(this, 1503, QStringLiteral("修正 (F3)"), QRect(440, 60, 110, 30));
    QPushButton *bDelete = button(this, 1108, QStringLiteral("削除 (F6)"), QRect(440, 96, 110, 30));
    bNew->setToolTip(QStringLiteral("部門を新規作成します"));
    bEdit->setToolTip(QStringLiteral("選択した部門の修正を行います"));
    bDelete->setToolTip(QStringLiteral("選択した部門の削除を行います"));
    QPushButton *bPrint = button(this, 4, QStringLiteral("印刷"), QRect(440, 132, 110, 30));
    bPrint->hide();
    label(this, QStringLiteral("F1"), QRect(16, 382, 60, 16));
    label(this, QStringLiteral("F11"), QRect(360, 382, 80, 16));
    label(this, QStringLiteral("F12"), QRect(448, 382, 80, 16));
    label(this, QStringLiteral("F2"), QRect(100, 382, 60, 16))->hide();
    QPushButton *bHelp = button(this, 57670, QStringLiteral("ﾍﾙﾌﾟ"), QRect(16, 398, 84, 30));
    QPushButton *bCancel = button(this, 2, QStringLiteral("取消"), QRect(352, 398, 84, 30));
    QPushButton *bOk = button(this, 1, QStringLiteral("登録終了"), QRect(440, 398, 110, 30));
    bCancel->setToolTip(QStringLiteral("設定を未保存のまま終了します"));
    bOk->setToolTip(QStringLiteral("設定を登録し、終了します"));
    m_status = label(this, QString(), QRect(110, 404, 240, 20), 1155);

    connect(bNew, &QPushButton::clicked, this, &CKanjouBumonDialog::OnNew);
    connect(bEdit, &QPushButton::clicked, this, &CKanjouBumonDialog::OnEdit);
    connect(bDelete, &QPushButton::clicked, this, &CKanjouBumonDialog::OnDelete);
    connect(bOk, &QPushButton::clicked, this, &CKanjouBumonDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bHelp, &QPushButton::clicked, this, &CKanjouBumonDialog::OnHelp);
    shortcut(this, Qt::Key_F4, [this] { OnNew(); });
    shortcut(this, Qt::Key_F3, [this] { OnEdit(); });
    shortcut(this, Qt::Key_F6, [this] { OnDelete(); });
    shortcut(this, Qt::Key_F12, [this] { accept(); });
    shortcut(this, Qt::Key_F11, [this] { reject(); });
    shortcut(this, Qt::Key_F1, [this] { OnHelp(); });
    // The signal covers the whole application, so showStatus sorts out other windows. The
    // connection is kept so that the destructor can cut it early.
    m_focusWatch =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { showStatus(now); });

    m_pBumonStore = std::make_unique<CBumonStore>(path, hostMode);
    // A failed load is told by exec, once.
    m_pBumonStore->Load(false);
    m_kanjouMas.Load(path, hostMode);
    // Gives an empty store a first department, so the tree has a root under which new ones can be
    // made. A failed load may pass here too, but exec then refuses to open, so this root is not
    // saved over the existing data.
    if (m_pBumonStore->m_list.empty()) {
        auto root = std::make_unique<CBumonData>();
        root->name = QStringLiteral("全社");
        m_pBumonStore->m_list.push_back(std::move(root));
    }
    connect(m_wndBumonList, &CTreeListExp::selChanged, this,
            [this](QTreeWidgetItem *previous) { onSelectionChanged(tree()->currentItem(), previous); });
    fillTree();
    if (m_pBumonStore->UsesAccounts()) {
        // Filled directly for code 0, the company as a whole. ensureEntries finds its accounts by
        // walking this tree and would add nothing while it is empty.
        fillAccountTree(0);
        m_treeKamoku->expandAll();
    }
    tree()->setFocus();
}

CTreeListCtrlExp *CKanjouBumonDialog::tree() const
{
    return &m_wndBumonList->m_wndTree;
}

CKanjouBumonDialog::~CKanjouBumonDialog()
{
    // Focus moves while the children go; the status line is gone by then.
    disconnect(m_focusWatch);
}

void CKanjouBumonDialog::showStatus(QWidget *now)
{
    // A null widget means the application lost the focus; then, and for other windows, the last
    // text stays. A widget without a tooltip empties the line.
    if (!now || now->window() != this)
        return;
    m_status->setText(now->toolTip());
}

// Turns the number stored by setItem back into the node's address. It is null for an item without
// a department, such as a new item before setItem or the root left after deleting everything. The
// pointer holds only while the store keeps the node.
CBumonData *CKanjouBumonDialog::bumonOf(const QTreeWidgetItem *item)
{
    return item ? reinterpret_cast<CBumonData *>(item->data(0, BumonRole).value<quintptr>()) : nullptr;
}

QString CKanjouBumonDialog::itemText(const CBumonData *d)
{
    // Code 7 shows as "[007]" followed by the name.
    return QString::asprintf("[%03d]", d->code) + d->name;
}

QString CKanjouBumonDialog::kindText(int kind)
{
    // Kinds 1 to 6 get their number; 0 and values out of range read as unspecified.
    return kind >= 1 && kind <= 6 ? QStringLiteral("第%1種").arg(kind) : QStringLiteral("指定無");
}

void CKanjouBumonDialog::setItem(QTreeWidgetItem *item, CBumonData *d)
{
    // The item stores the node's plain address. The lists hold unique_ptr, so a growing vector
    // moves the pointers but not the nodes, and the address stays good until the node is erased.
    item->setData(0, BumonRole, QVariant::fromValue(quintptr(d)));
    tree()->SetItemText(item, 0, itemText(d));
    tree()->SetItemText(item, 1, kindText(d->businessKind));
}

void CKanjouBumonDialog::addItems(QTreeWidgetItem *parent, const std::vector<std::unique_ptr<CBumonData>> &list)
{
    // Goes depth first, so the tree shows the store's own order and nesting.
    for (const auto &d : list) {
        QTreeWidgetItem *item = tree()->InsertItem(QString(), parent, nullptr);
        setItem(item, d.get());
        addItems(item, d->children);
        item->setExpanded(true);
    }
}

void CKanjouBumonDialog::fillTree()
{
    tree()->DeleteAllItems();
    addItems(nullptr, m_pBumonStore->m_list);
    if (tree()->topLevelItemCount() > 0)
        tree()->SelectItem(tree()->topLevelItem(0));
}

// Rebuilds the account tree for one department code. Groups come from the master's group tree;
// accounts hang below groups without subgroups, matched by path. An account is checked when the
// store has an entry for this code and account.
void CKanjouBumonDialog::fillAccountTree(int code)
{
    m_treeKamoku->clear();
    auto *root = new QTreeWidgetItem(m_treeKamoku, {QStringLiteral("科目")});
    m_treeKamoku->SetImage(root, 0);
    std::function<void(QTreeWidgetItem *, const std::vector<std::unique_ptr<KamokuKubunNode>> &)> add;
    add = [&](QTreeWidgetItem *parent, const std::vector<std::unique_ptr<KamokuKubunNode>> &nodes) {
        for (const auto &n : nodes) {
            auto *item = new QTreeWidgetItem(parent, {n->name});
            m_treeKamoku->SetImage(item, 0);
            if (!n->children.empty()) {
                add(item, n->children);
                continue;
            }
            const auto &items = m_kanjouMas.m_items;
            for (size_t i = 0; i < items.size(); ++i) {
                if (items[i]->path != n->path)
                    continue;
                auto *acc = new QTreeWidgetItem(item, {QStringLiteral("[%1]%2").arg(items[i]->codeText, items[i]->name)});
                // The index refers to m_items, so that list must not change while the tree stands.
                acc->setData(0, AccountRole, int(i + 1));
                m_treeKamoku->SetImage(acc, m_pBumonStore->HasEntry(code, items[i]->codeText.toInt()) ? 1 : 0);
                // Refreshed after each account, so the group pictures follow the accounts placed
                // so far.
                m_treeKamoku->UpdateAncestors(acc);
            }
        }
    };
    add(root, m_kanjouMas.m_kubunTree);
}

// Adds an entry for each account in the account tree that the department lacks. Existing entries
// are left alone, so their amounts survive. Nothing happens without a department or when the store
// keeps no accounts.
void CKanjouBumonDialog::ensureEntries(const CBumonData *d)
{
    if (!d || !m_pBumonStore->UsesAccounts())
        return;
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *item) {
        const int index = item->data(0, AccountRole).toInt();
        if (index > 0) {
            const KamokuItemRec &k = *m_kanjouMas.m_items[size_t(index - 1)];
            const int account = k.codeText.toInt();
            if (!m_pBumonStore->HasEntry(d->code, account)) {
                BumonKamokuRecord r;
                r.accountCode = account;
                r.bumonCode = d->code;
                // Names from the small dialog are at most 28 bytes, so this cut matters for longer
                // ones that were loaded.
                r.bumonName = sjis::truncate(d->name, 60);
                r.businessClass = d->businessKind;
                if (d->code == 0) {
                    // The company as a whole starts from the account's own amounts.
                    r.opening = k.opening;
                    r.amounts = k.amounts;
                }
                m_pBumonStore->m_entries[CBumonStore::EntryKey(d->code, account)] = r;
            }
        }
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < m_treeKamoku->topLevelItemCount(); ++i)
        walk(m_treeKamoku->topLevelItem(i));
}

void CKanjouBumonDialog::onSelectionChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    if (!m_pBumonStore->UsesAccounts())
        return;
    // Must come before the clear below, because ensureEntries reads the accounts from the tree
    // that is about to be emptied.
    if (CBumonData *before = bumonOf(previous))
        ensureEntries(before);
    m_treeKamoku->clear();
    if (CBumonData *now = bumonOf(current)) {
        fillAccountTree(now->code);
        m_treeKamoku->expandAll();
    }
}

// Asks for the whole subtree: a group is refused as soon as one account below it has an entry
// whose amounts[0][2] is not 0. An account without an entry is no obstacle, and without a current
// department nothing is refused.
bool CKanjouBumonDialog::canUncheck(QTreeWidgetItem *item)
{
    const CBumonData *d = bumonOf(tree()->currentItem());
    if (!d)
        return true;
    bool refused = false;
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *it) {
        const int index = it->data(0, AccountRole).toInt();
        if (index > 0) {
            const int account = m_kanjouMas.m_items[size_t(index - 1)]->codeText.toInt();
            const auto e = m_pBumonStore->m_entries.find(CBumonStore::EntryKey(d->code, account));
            if (e != m_pBumonStore->m_entries.end() && e->second.amounts[0][2] != 0)
                refused = true;
        }
        for (int i = 0; i < it->childCount(); ++i)
            walk(it->child(i));
    };
    walk(item);
    return !refused;
}

bool CKanjouBumonDialog::usedCode(int code, const CBumonData *except) const
{
    bool used = false;
    // Looks through the departments of the whole tree, not just the siblings. The except pointer
    // lets a department being edited keep its own code.
    ForEachBumon(m_pBumonStore->m_list, [&](CBumonData *d) { used = used || (d != except && d->code == code); });
    return used;
}

// Accepts 1 to 999 if no other department has the code. 0 is kept for the company as a whole, and
// entries are keyed by code and account, so two departments with one code would share their
// entries.
bool CKanjouBumonDialog::codeAcceptable(int code, const CBumonData *except)
{
    if (code == 0) {
        TvrMessageBox(QStringLiteral("部門コードを入力してください\n(10210-2)"), QString(), MB_OK);
        return false;
    }
    if (code >= 1000 || code < 0) {
        TvrMessageBox(QStringLiteral("最大部門コードは３桁です\n(10210-2)"), QString(), MB_OK);
        return false;
    }
    if (usedCode(code, except)) {
        TvrMessageBox(QStringLiteral("部門コード [%1] は重複します。\nコードを変更してください。\n(10210-3)").arg(code),
                      QString(), MB_OK);
        return false;
    }
    return true;
}

void CKanjouBumonDialog::OnNew()
{
    QTreeWidgetItem *selected = tree()->currentItem();
    if (!selected) {
        TvrMessageBox(QStringLiteral("新規作成する場所を選択してください\n(10210-1)"), QString(), MB_OK);
        return;
    }
    // The item is put in before the dialog opens, so the user sees where the department will go;
    // cancelling takes it out again. Until setItem it has no department behind it.
    QTreeWidgetItem *item = tree()->InsertItem(QStringLiteral("新規部門"), selected, nullptr);
    selected->setExpanded(true);
    CKanjouBumonBumonDialog dlg(m_nHostMode, this);
    // The dialog object lives outside the loop, so after a refused code it opens again with the
    // values just entered.
    for (;;) {
        if (dlg.exec() != QDialog::Accepted) {
            tree()->DeleteItem(item);
            return;
        }
        if (codeAcceptable(dlg.m_nCode, nullptr))
            break;
    }
    auto d = std::make_unique<CBumonData>();
    d->code = dlg.m_nCode;
    d->name = dlg.m_strName;
    d->ratio = dlg.m_dHaibun;
    d->businessKind = dlg.m_nJigyou;
    // The plain pointer is taken before the move, which leaves d empty.
    CBumonData *raw = d.get();
    // The root left after deleting everything has no department, so below it the new one joins the
    // store's top list.
    if (CBumonData *parent = bumonOf(selected))
        parent->children.push_back(std::move(d));
    else
        m_pBumonStore->m_list.push_back(std::move(d));
    setItem(item, raw);
    // The new department has its account entries at once, even when the
    // dialog is ended before the selection messages arrive.
    ensureEntries(raw);
    // Passes through the new item and ends on the parent, so pressing F4 again adds a sibling, not
    // a child.
    tree()->SelectItem(item);
    tree()->SelectItem(selected);
}

void CKanjouBumonDialog::OnEdit()
{
    QTreeWidgetItem *selected = tree()->currentItem();
    if (!selected) {
        TvrMessageBox(QStringLiteral("修正する部門を選択してください\n(10210-4)"), QString(), MB_OK);
        return;
    }
    CBumonData *d = bumonOf(selected);
    // The first top-level item stands for the whole company and cannot be edited.
    if (!d || selected == tree()->topLevelItem(0))
        return;
    CKanjouBumonBumonDialog dlg(m_nHostMode, this);
    dlg.m_nCode = d->code;
    dlg.m_strName = d->name;
    dlg.m_dHaibun = d->ratio;
    dlg.m_nJigyou = d->businessKind;
    for (;;) {
        if (dlg.exec() != QDialog::Accepted)
            return;
        if (codeAcceptable(dlg.m_nCode, d))
            break;
    }
    // The department's entries follow its new code, name and kind.
    std::map<QString, BumonKamokuRecord> moved;
    auto &entries = m_pBumonStore->m_entries;
    // The code is part of the map key, which cannot be changed in place, so matching records are
    // taken out and collected under new keys. Changing 5 to 12 moves all records with code 5.
    // d->code must keep the old value until the loop is done; erase returns the next position.
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second.bumonCode == d->code) {
            BumonKamokuRecord r = it->second;
            r.bumonCode = dlg.m_nCode;
            r.bumonName = sjis::truncate(dlg.m_strName, 60);
            r.businessClass = dlg.m_nJigyou;
            moved[CBumonStore::EntryKey(r.bumonCode, r.accountCode)] = r;
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
    // merge keeps an entry that already stands under the same key; codeAcceptable has ruled out
    // the codes of other departments.
    entries.merge(moved);
    d->code = dlg.m_nCode;
    d->name = dlg.m_strName;
    d->ratio = dlg.m_dHaibun;
    d->businessKind = dlg.m_nJigyou;
    setItem(selected, d);
    if (m_pBumonStore->UsesAccounts()) {
        // The checks are looked up by department code, so the tree is rebuilt with the new one.
        fillAccountTree(d->code);
        m_treeKamoku->expandAll();
    }
}

void CKanjouBumonDialog::OnDelete()
{
    QTreeWidgetItem *selected = tree()->currentItem();
    if (!selected)
        return;
    // Deleting the first top-level item means deleting everything, with its own question.
    if (selected == tree()->topLevelItem(0)) {
        if (TvrMessageBox(QStringLiteral("すべてを削除してもよろしいですか？"), QString(),
                          MB_YESNO | MB_ICONWARNING) != IDYES)
            return;
        // Blocked so that no selection handler runs on departments about to be freed. The items go
        // before the store is cleared, as they point into it.
        tree()->blockSignals(true);
        tree()->DeleteAllItems();
        m_pBumonStore->Clear();
        QTreeWidgetItem *root = tree()->InsertItem(QStringLiteral("全社"), nullptr, nullptr);
        // A null address marks the new root as having no department; OnEdit and ensureEntries then
        // leave it alone.
        root->setData(0, BumonRole, QVariant::fromValue(quintptr(0)));
        tree()->SelectItem(root);
        tree()->blockSignals(false);
        m_treeKamoku->clear();
        return;
    }
    CBumonData *d = bumonOf(selected);
    if (!d)
        return;
    if (TvrMessageBox(QString::asprintf("'[%03d]", d->code) + d->name + QStringLiteral("' を削除してもよろしいですか？"),
                      QString(), MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // Removing a node frees its whole subtree, while the entries are tied to departments by code
    // alone. The codes are therefore gathered first: deleting 10 with children 11 and 12 removes
    // the entries of 10, 11 and 12.
    std::set<int> codes;
    codes.insert(d->code);
    std::function<void(const CBumonData *)> collect = [&](const CBumonData *x) {
        for (const auto &c : x->children) {
            codes.insert(c->code);
            collect(c.get());
        }
    };
    collect(d);
    auto &entries = m_pBumonStore->m_entries;
    for (auto it = entries.begin(); it != entries.end();)
        it = codes.count(it->second.bumonCode) ? entries.erase(it) : std::next(it);
    // Read while the item still exists; a null parent means the department is in the store's top
    // list.
    CBumonData *parent = bumonOf(selected->parent());
    auto &siblings = parent ? parent->children : m_pBumonStore->m_list;
    // The item goes first, so that the selection change it causes does not
    // give the deleted department new entries.
    tree()->blockSignals(true);
    tree()->DeleteItem(selected);
    tree()->blockSignals(false);
    // Finds the node by address and frees it with its children; d must not be used after this.
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [d](const auto &p) { return p.get() == d; }),
                   siblings.end());
    // Called by hand because the signals were blocked. The null previous item keeps ensureEntries
    // away from the freed department.
    onSelectionChanged(tree()->currentItem(), nullptr);
}

int CKanjouBumonDialog::exec()
{
    const DaoLoadCheck &load = m_pBumonStore->LoadCheck();
    // Without a complete load the dialog does not open at all, so a partly read list cannot be
    // saved over the stored one.
    if (!load.ReadWhole()) {
        TvrMessageBox(DaoLoadFailedMessage(
                          QStringLiteral("部門を読み込めなかったため、部門設定を開けません。部門のデータはそのままです。"), load),
                      QString(), MB_OK | MB_ICONWARNING);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void CKanjouBumonDialog::accept()
{
    if (m_pBumonStore->UsesAccounts())
        ensureEntries(bumonOf(tree()->currentItem()));
    // A failed save has been reported; the dialog stays open with the changes.
    if (m_pBumonStore->Save() != 0)
        return;
    QDialog::accept();
}

void CKanjouBumonDialog::OnHelp()
{
    // Help topics: 30140 the depreciation program, 20160 payroll, 10210 others.
}
