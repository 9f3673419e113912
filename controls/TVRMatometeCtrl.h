// SPDX-License-Identifier: GPL-3.0-or-later
// The tree-list grid of the bulk correction of this period's depreciation
// and the useful-life table: rows in a hierarchy, each row with children
// expanded and collapsed in place, the texts of every row kept in a table
// while it is collapsed away. A hidden tree holds the hierarchy, a list
// shows the rows whose ancestors are all expanded.
#pragma once

#include <QFont>
#include <QWidget>

#include "controls/GridTable.h"

class CTLCtrlL;
class CTLCtrlT;
class QTreeWidgetItem;

enum TreeExpandCode { TVE_COLLAPSE = 1, TVE_EXPAND = 2, TVE_TOGGLE = 3 };

class CTVRMatometeCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit CTVRMatometeCtrl(QWidget *parent = nullptr);
    ~CTVRMatometeCtrl() override;

    // Makes the parts and the grid's five columns.
    bool Create(QWidget *parent, const QRect &rect);
    int InsertColumn(int column, const QString &heading, int format, int width);
    // A new last child of parent (null: the top level).
    CGridRow *InsertRow(const QString &text, CGridRow *parent = nullptr);
    // Stores the text; true only when the row is shown (its line rewritten).
    bool SetCellText(CGridRow *row, int column, const QString &text);
    // The text of the row's line; "" when the row is not shown.
    QString GetCellText(CGridRow *row, int column) const;
    bool Expand(CGridRow *row, int code);
    CGridRow *GetChildRow(CGridRow *row) const;
    CGridRow *GetNextSiblingRow(CGridRow *row) const;
    CGridRow *GetSelectedRow() const;
    bool IsExpanded(CGridRow *row) const;
    bool IsCollapsed(CGridRow *row) const;
    int GetDepth(CGridRow *row) const;
    int ShowRow(CGridRow *row, int index);
    bool UpdateRowTexts(int line, CGridRow *row);
    void RenumberRows();
    void DestroyParts();
    // Called after the user expanded or collapsed a row.
    virtual void OnRowToggled(CGridRow *row, bool expanded);

    CTLCtrlT *tree() const { return m_pTree; }
    CTLCtrlL *list() const { return m_pList; }
    CGridRow *RowOf(QTreeWidgetItem *item) const;

    CGridTable m_table;
    QFont m_headerFont;
    QFont m_listFont;

signals:
    // The ratio typed in column 2 for a row, in hundredths of a percent.
    void ratioEdited(CGridRow *row, int ratio);
    void rowToggled(CGridRow *row, bool expanded);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    CTLCtrlT *m_pTree = nullptr;
    CTLCtrlL *m_pList = nullptr;
};
