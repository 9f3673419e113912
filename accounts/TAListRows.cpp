// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounts/TAListRows.h"

#include "accounts/BunsekiBunkitenList.h"
#include "accounts/TATreeNode.h"
#include "ledger/KanjouMas.h"
#include "session/AppData.h"

namespace {

// Turns tree nodes into the text cells of list rows. BuildAccountRows collects and orders the
// nodes, FillRowTexts derives a row code per list from the node's kind, and FillAccountCells adds
// the account columns. A cell with a value behind its text is stored as "$value$display", and
// CellDisplayText cuts it back to the display part. Sub-accounts go through FillHojoRowTexts,
// which fills lists 5 to 8 while accounts use 1 to 4.
QString Coded(int value, const QString &display)
{
    return QStringLiteral("$%1$%2").arg(value).arg(display);
}

// Pads only the visible part: 5 becomes "$5$05".
QString CodedTwoDigits(int value)
{
    return Coded(value, QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')));
}

// A missing item gives an empty cell. The visible code is right-aligned to four places, so 113
// shows with one leading blank.
QString ItemCell(const CCfItem *item)
{
    if (!item)
        return {};
    return Coded(item->m_Code, QStringLiteral("%1 %2").arg(item->m_Code, 4).arg(item->m_Name));
}

// periodStart is compared as a yyyymmdd number, so a period starting on 20150331 does not yet
// offer the sixth kind.
bool SixthBusinessKindAllowed() { return AppData().m_companyInfo.periodStart >= 20150401; }

void FillAccountCells(TAListRow *row, const CTATreeNode *node, int code)
{
    const KamokuRecord *k = node->Account();
    if (!k)
        return;
    // Reverses the formula in RowCodeTable: code 36 gives 36 / 10 - 1 = list 2.
    const int list = code / 10 - 1;
    row->SetCell(list, 1, k->codeText);
    row->SetCell(list, 2, k->name);
    switch (list) {
    case 1:
        row->SetCell(1, 3, k->searchKey);
        row->SetCell(1, 4, Coded(k->side, SideText(k->side)));
        row->SetCell(1, 5, CodedTwoDigits(k->debitTaxClass));
        row->SetCell(1, 6, RateText(k->keigenKari));
        row->SetCell(1, 7, CodedTwoDigits(k->creditTaxClass));
        row->SetCell(1, 8, RateText(k->keigenKasi));
        row->SetCell(1, 9, Coded(k->businessClass, BusinessKindText(k->businessClass, SixthBusinessKindAllowed())));
        row->SetCell(1, 10, SubAccountMarkText(k->subFlag));
        break;
    case 2:
        row->SetCell(2, 3, SubAccountMarkText(k->subFlag));
        row->SetCell(2, 4, ItemCell(node->m_pCfItems[0][0]));
        row->SetCell(2, 5, ItemCell(node->m_pCfItems[0][1]));
        break;
    case 3:
        row->SetCell(3, 3, SubAccountMarkText(k->subFlag));
        for (int c = 0; c < 6; ++c)
            row->SetCell(3, 4 + c, ItemCell(node->m_pCfItems[1][c]));
        break;
    default:
        // This branch serves list 4. An account without a break-even item keeps only its code and
        // name.
        if (const BunkitenItem *b = node->m_pBreakEvenItem) {
            row->SetCell(4, 3, BreakEvenClassText(b->Kubun));
            row->SetCell(4, 4, QString::number(b->Koteihi));
            row->SetCell(4, 5, QString::number(b->Hendouhi));
        }
        break;
    }
}

} // namespace

TAListRow &TAListRow::Clear()
{
    m_nIndex = -1;
    m_pNode = nullptr;
    ClearLists(0, kLists - 1);
    m_nMark = 0;
    return *this;
}

// Both bounds are inclusive and go unchecked, so the caller must keep them within 0 to kLists - 1.
void TAListRow::ClearLists(int firstList, int lastList)
{
    for (int l = firstList; l <= lastList; ++l)
        for (int c = 0; c < 10; ++c)
            m_cells[size_t(l)][size_t(c)].clear();
}

QString TAListRow::GetCell(int list, int column) const
{
    if (list < 0 || list >= kLists || column < 0 || column >= kColumns)
        return {};
    return m_cells[size_t(list)][size_t(column)];
}

// A position outside the grid is ignored without notice, and GetCell answers it with an empty
// text.
void TAListRow::SetCell(int list, int column, const QString &text)
{
    if (list < 0 || list >= kLists || column < 0 || column >= kColumns)
        return;
    m_cells[size_t(list)][size_t(column)] = text;
}

// The tens digit carries the list and the units digit the kind of node: a balance-sheet account in
// list 2 gives (2 + 1) * 10 + 5 = 35. A result of 0 means that the list shows nothing for this
// node.
int RowCodeTable(int kind, int list)
{
    if (list < 1 || list > 4)
        return 0;
    int unit = 0;
    switch (kind) {
    case TANODE_LEAFGROUP: unit = 1; break;
    case TANODE_COGM: unit = 2; break;
    case TANODE_TOTAL: unit = 3; break;
    case TANODE_BS_ACCOUNT: unit = 5; break;
    case TANODE_PL_ACCOUNT: unit = 6; break;
    default: return 0;
    }
    return (list + 1) * 10 + unit;
}

QString SideText(int side)
{
    return side == 0 ? QStringLiteral("借方") : side == 1 ? QStringLiteral("貸方") : QString();
}

QString RateText(int rate)
{
    return rate == 0 ? QStringLiteral("標準") : rate == 1 ? QStringLiteral("軽減") : QString();
}

QString BusinessKindText(int kind, bool sixthKindAllowed)
{
    static const char *const kTexts[] = {"なし", "第１種", "第２種", "第３種", "第４種", "第５種", "第６種"};
    // A kind of 6 outside the allowed period gives an empty text, just like an unknown number.
    if (kind < 0 || kind > 6 || (kind == 6 && !sixthKindAllowed))
        return {};
    return QString::fromUtf8(kTexts[kind]);
}

QString BreakEvenClassText(int kind)
{
    static const char *const kTexts[] = {"区分なし", "売上", "費用"};
    return kind >= 0 && kind <= 2 ? QString::fromUtf8(kTexts[kind]) : QString();
}

// Any value other than -1 and 0 gets the filled mark.
QString SubAccountMarkText(int mark)
{
    return mark == -1 ? QStringLiteral("×") : mark == 0 ? QStringLiteral("○") : QStringLiteral("●");
}

// A cell without "$" is plain text and comes back whole; "$5$05" gives "05".
QString CellDisplayText(const QString &cell)
{
    const qsizetype last = cell.lastIndexOf(QLatin1Char('$'));
    return last < 0 ? cell : cell.mid(last + 1);
}

void FillRowTexts(TAListRow *row, CTATreeNode * /*base*/, CTATreeNode *node)
{
    // Only the account lists are emptied, so a null node leaves a row with these four lists blank.
    row->ClearLists(1, 4);
    row->m_pNode = node;
    if (!node)
        return;
    for (int list = 1; list <= 4; ++list) {
        const int code = RowCodeTable(node->m_nKind, list);
        if (code == 0)
            continue;
        row->SetCell(list, 0, QString::number(code));
        // Units 1 to 3 are headings and totals that need just the node's text; 5 and 6 are
        // accounts and go to default.
        switch (code % 10) {
        case 1:
            row->SetCell(list, 1, QStringLiteral("●"));
            row->SetCell(list, 2, node->GetText());
            break;
        case 2:
            row->SetCell(list, 2, node->GetText());
            break;
        case 3: {
            QString text = node->GetText();
            if (node->Group() && node->Group()->small[1] == 0)
                text += QStringLiteral("  -非表示");
            row->SetCell(list, 2, text);
            break;
        }
        default:
            FillAccountCells(row, node, code);
            break;
        }
    }
}

// Clears and fills lists 5 to 8 only, leaving 1 to 4 as they are. Without a sub-account record the
// row stays blank in these lists.
void FillHojoRowTexts(TAListRow *row, CTATreeNode *account, CTATreeNode *hojo)
{
    row->ClearLists(5, 8);
    row->m_pNode = hojo;
    const HojoKamokuRecord *h = hojo ? hojo->Hojo() : nullptr;
    if (!h)
        return;
    // A null account is treated as a balance-sheet one, which gives row code 121 and two items in
    // list 7 instead of 120 and six.
    const bool profitAndLoss = account && account->m_nKind == TANODE_PL_ACCOUNT;
    const QString code = QString::number(h->hojoCode);
    row->SetCell(5, 0, QStringLiteral("100"));
    row->SetCell(6, 0, QStringLiteral("110"));
    row->SetCell(7, 0, profitAndLoss ? QStringLiteral("120") : QStringLiteral("121"));
    row->SetCell(8, 0, QStringLiteral("130"));
    for (int list = 5; list <= 8; ++list) {
        row->SetCell(list, 1, code);
        row->SetCell(list, 2, h->name);
    }
    // The record keeps the reduced-rate flags credit first, debit second.
    row->SetCell(5, 3, h->searchKey);
    row->SetCell(5, 4, CodedTwoDigits(h->debitTaxClass));
    row->SetCell(5, 5, RateText(h->flags[1]));
    row->SetCell(5, 6, CodedTwoDigits(h->creditTaxClass));
    row->SetCell(5, 7, RateText(h->flags[0]));
    row->SetCell(5, 8, Coded(h->small, BusinessKindText(h->small, SixthBusinessKindAllowed())));
    row->SetCell(6, 3, ItemCell(hojo->m_pCfItems[0][0]));
    row->SetCell(6, 4, ItemCell(hojo->m_pCfItems[0][1]));
    const int indirectItems = profitAndLoss ? 6 : 2;
    for (int c = 0; c < indirectItems; ++c)
        row->SetCell(7, 3 + c, ItemCell(hojo->m_pCfItems[1][c]));
}

int BuildAccountRows(TAListRows *rows, CTATreeNode *base)
{
    if (!base)
        return 1;
    std::vector<CTATreeNode *> nodes;
    base->Collect(&nodes, 0x7C, true, -1);
    // Accounts are ordered by code within each run of neighbouring account
    // rows; a code of 0 (one just being typed) sorts last.
    const auto key = [](const CTATreeNode *n) {
        const int code = n->AccountCode();
        return code == 0 ? 10000 : code;
    };
    for (size_t i = 0; i < nodes.size(); ++i)
        for (size_t j = i + 1; j < nodes.size(); ++j) {
            // Stopping at the first row that is no account keeps the swaps inside one run, so
            // headings and totals hold their places. Within a run, codes 0, 150, 100 end up as
            // 100, 150, 0.
            if (!(nodes[i]->m_nKind & kTANodeAccounts) || !(nodes[j]->m_nKind & kTANodeAccounts))
                break;
            if (key(nodes[j]) < key(nodes[i]))
                std::swap(nodes[i], nodes[j]);
        }
    for (CTATreeNode *n : nodes) {
        auto row = std::make_unique<TAListRow>();
        // Taken before the push, so the index equals the row's own position. Rows are appended,
        // and numbering continues after those already in the list.
        row->m_nIndex = int(rows->size());
        FillRowTexts(row.get(), base, n);
        rows->push_back(std::move(row));
    }
    return 1;
}

// The list owns its rows, so pointers to them become invalid here; the tree nodes they refer to
// are not touched.
void DeleteAllRows(TAListRows *rows) { rows->clear(); }

// Rewrites the texts in place. Order and m_nIndex stay as they were, so a changed account code
// does not move its row until the list is built again.
void RefreshRowsOfNode(TAListRows *rows, CTATreeNode *base, CTATreeNode *node)
{
    for (auto &row : *rows)
        if (row->m_pNode == node)
            FillRowTexts(row.get(), base, node);
}
