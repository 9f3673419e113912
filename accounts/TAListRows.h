// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of the account items editor's lists and printouts: each row
// holds, for one tree node, the texts of every list layout at once (ten
// lists of twenty cells; cell 0 is the row code that tells a list how to
// draw and edit the row). A cell showing a chosen value carries it as
// "$value$display": lists draw the display, printouts the part after the
// last "$", editing reads the value.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <QString>

class CTATreeNode;

class TAListRow {
public:
    static constexpr int kLists = 10;
    static constexpr int kColumns = 20;

    TAListRow &Clear();
    QString GetCell(int list, int column) const;
    void SetCell(int list, int column, const QString &text);
    // Empties cells 0-9 of the given lists.
    void ClearLists(int firstList, int lastList);

    int m_nIndex = -1;
    CTATreeNode *m_pNode = nullptr;
    std::array<std::array<QString, kColumns>, kLists> m_cells;
    int m_nMark = 0;
};

using TAListRows = std::vector<std::unique_ptr<TAListRow>>;

// Row code of a node kind in list 1-4; 0 for any other kind or list.
int RowCodeTable(int kind, int list);

QString SideText(int side);
QString RateText(int rate);
// 6 is a business kind only for fiscal years from 2015-04-01 on.
QString BusinessKindText(int kind, bool sixthKindAllowed);
QString BreakEvenClassText(int kind);
QString SubAccountMarkText(int mark);
// The display part of a "$value$display" cell (all of a plain text).
QString CellDisplayText(const QString &cell);

void FillRowTexts(TAListRow *row, CTATreeNode *base, CTATreeNode *node);
// Lists 5-8 of a sub-account row (basic settings, the two cash-flow
// methods, break-even) for the sub-account node of an account node.
void FillHojoRowTexts(TAListRow *row, CTATreeNode *account, CTATreeNode *hojo);
int BuildAccountRows(TAListRows *rows, CTATreeNode *base);
void DeleteAllRows(TAListRows *rows);
void RefreshRowsOfNode(TAListRows *rows, CTATreeNode *base, CTATreeNode *node);
