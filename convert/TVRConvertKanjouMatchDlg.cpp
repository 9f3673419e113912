// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/TVRConvertKanjouMatchDlg.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "convert/TVRConvert.h"
#include "ledger/KanjouMas.h"
#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoException.h"
#include "platform/prompt/MessageBox.h"

namespace {

// Tree column indexes; the header labels and widths in the constructor must keep this order.
enum Column { OldCode, OldName, NewCode, NewName };
// On a row's OldCode cell this holds the chosen new code, or -1 while undecided. In the combo box
// it is the account code, with + 1 the name and + 2 the code text. It must stay Qt::UserRole, the
// role that addItem, findData and itemData use by default.
constexpr int kValueRole = Qt::UserRole;
// Must equal the separator GetPairValueInt searches for, or the new code could not be read back
// from a pair.
const QString kSeparator = QStringLiteral("  ");

} // namespace

// Keeps the caller's master and pair list as pointers, so both must outlive the dialog. The pair
// list is not touched before accept().
CTVRConvertKanjouMatchDlg::CTVRConvertKanjouMatchDlg(const OldRegister &old, const CKanjouMas *master,
                                                     QStringList *pairs, QWidget *parent)
    : CMDialog(parent), m_old(old), m_pMaster(master), m_pPairs(pairs)
{
    setObjectName(QStringLiteral("513"));
    setWindowTitle(QStringLiteral("勘定科目照合"));
    SetTemplateSize(352, 236);
    m_list = Place(new QTreeWidget, 1495, 7, 7, 338, 160);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHeaderLabels({QStringLiteral("旧コード"), QStringLiteral("旧科目名"), QStringLiteral("新コード"),
                             QStringLiteral("新科目名")});
    m_list->headerItem()->setTextAlignment(OldCode, Qt::AlignRight | Qt::AlignVCenter);
    m_list->headerItem()->setTextAlignment(NewCode, Qt::AlignRight | Qt::AlignVCenter);
    for (auto [column, width] : {std::pair{OldCode, 80}, {OldName, 200}, {NewCode, 80}, {NewName, 200}})
        m_list->setColumnWidth(column, width);
    Place(new QLabel(QStringLiteral("旧勘定科目")), 7125, 7, 176, 50, 10);
    m_oldItem = Place(new QLabel, 7068, 60, 176, 200, 10);
    Place(new QLabel(QStringLiteral("新勘定科目")), 7126, 7, 194, 50, 10);
    m_accounts = Place(new QComboBox, 1234, 60, 192, 200, 14);
    auto *ok = Place(new QPushButton(QStringLiteral("OK")), 1, 238, 215, 50, 14);
    auto *cancel = Place(new QPushButton(QStringLiteral("キャンセル")), 2, 295, 215, 50, 14);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CTVRConvertKanjouMatchDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CTVRConvertKanjouMatchDlg::reject);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CTVRConvertKanjouMatchDlg::OnSelectionChanged);
    // activated fires only for a choice made by the user, so when OnSelectionChanged sets the
    // combo box, nothing is written back to the row.
    connect(m_accounts, &QComboBox::activated, this, &CTVRConvertKanjouMatchDlg::OnAccountChosen);
    OnInitDialog();
}

// Builds one row per distinct old item, matched to a new account where possible, then fills the
// combo box. If the items cannot be read, the error is shown and the table stays empty.
void CTVRConvertKanjouMatchDlg::OnInitDialog()
{
    QStringList items;
    try {
        items = CollectOldAccountItems(m_old);
    } catch (const DaoException &e) {
        TvrMessageBox(DaoErrorText(e), QString(), MB_OK | MB_ICONERROR);
    }
    for (const QString &item : items) {
        // Splits at the first separator only: "101  現金" gives code "101" and name "現金", and a
        // later double space stays in the name.
        const qsizetype at = item.indexOf(kSeparator);
        if (at < 0)
            continue;
        const QString oldCode = item.left(at);
        const QString oldName = item.mid(at + kSeparator.size());
        const KamokuRecord *match = nullptr;
        // Only an active account with exactly the same name matches, and the first one wins; the
        // codes are not compared. Without a match the user has to choose.
        for (const auto &k : m_pMaster->m_kamokuList)
            if (k->activeFlag == 1 && k->name == oldName) {
                match = k.get();
                break;
            }
        auto *row = new QTreeWidgetItem(m_list);
        row->setText(OldCode, oldCode);
        row->setText(OldName, oldName);
        row->setText(NewCode, match ? match->codeText : QString());
        row->setText(NewName, match ? match->name : QString());
        row->setTextAlignment(OldCode, Qt::AlignRight | Qt::AlignVCenter);
        row->setTextAlignment(NewCode, Qt::AlignRight | Qt::AlignVCenter);
        row->setData(OldCode, kValueRole, match ? match->code() : -1);
    }
    for (const auto &k : m_pMaster->m_kamokuList) {
        // Leaves out inactive accounts and empty entries, those with code 0 and no name.
        if (k->activeFlag == 0 || (k->code() == 0 && k->name.isEmpty()))
            continue;
        m_accounts->addItem(k->codeText + kSeparator + k->name, k->code());
        // Name and code text are stored apart, so OnAccountChosen can fill the two cells without
        // splitting the visible text.
        m_accounts->setItemData(m_accounts->count() - 1, k->name, kValueRole + 1);
        m_accounts->setItemData(m_accounts->count() - 1, k->codeText, kValueRole + 2);
    }
    // The first addItem selects itself; clearing that avoids showing an account nobody chose.
    m_accounts->setCurrentIndex(-1);
}

void CTVRConvertKanjouMatchDlg::OnSelectionChanged()
{
    QTreeWidgetItem *row = m_list->currentItem();
    if (!row)
        return;
    m_oldItem->setText(row->text(OldCode) + kSeparator + row->text(OldName));
    // An undecided row has an empty code cell and clears the combo box, so the previous row's
    // account does not remain on display.
    const int code = row->text(NewCode).isEmpty() ? -1 : row->text(NewCode).toInt();
    m_accounts->setCurrentIndex(code < 0 ? -1 : m_accounts->findData(code));
}

// Updates the visible cells and the stored code together, because accept() judges by the stored
// code but builds the pair from the cell texts.
void CTVRConvertKanjouMatchDlg::OnAccountChosen(int index)
{
    QTreeWidgetItem *row = m_list->currentItem();
    if (!row || index < 0)
        return;
    row->setText(NewCode, m_accounts->itemData(index, kValueRole + 2).toString());
    row->setText(NewName, m_accounts->itemData(index, kValueRole + 1).toString());
    row->setData(OldCode, kValueRole, m_accounts->itemData(index).toInt());
}

// Rebuilds the pair list from the rows as key, value, key, value. Joining with the same separator
// restores the old item's exact text, which ReadOldAssets needs to find it; a value such as "205
// 現金" is later read as 205.
void CTVRConvertKanjouMatchDlg::accept()
{
    m_pPairs->clear();
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = m_list->topLevelItem(i);
        if (row->data(OldCode, kValueRole).toInt() == -1) {
            // Drops the pairs gathered so far, so a caller never sees half a list. The return
            // skips the base accept(), which leaves the dialog open for the missing choice.
            m_pPairs->clear();
            TvrMessageBox(QStringLiteral("【") + row->text(OldCode) + u' ' + row->text(OldName) +
                              QStringLiteral("】の変換先が決まっていません"),
                          QString(), MB_OK | MB_ICONWARNING);
            return;
        }
        *m_pPairs << row->text(OldCode) + kSeparator + row->text(OldName)
                  << row->text(NewCode) + kSeparator + row->text(NewName);
    }
    CMDialog::accept();
}
