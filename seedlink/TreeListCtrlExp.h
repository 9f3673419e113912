// SPDX-License-Identifier: GPL-3.0-or-later
// The tree part of the tree-list: one row per tree item with several
// columns of text lined up under the tree-list's header. Column 0 holds the
// indentation, branch lines and expand buttons of the tree and then its
// text; the other columns sit at the header's positions. The items' own
// texts stay empty: each item carries a record with the texts of its row,
// the caller's value, a bold switch and a colour.
#pragma once

#include <QColor>
#include <QTreeWidget>

#include "seedlink/HeaderCtrlExp.h"
#include "seedlink/SeedlinkExports.h"

class CTreeListExp;

// The selection of the tree-list changed (the owner reads the new one).
constexpr int WM_TREELIST_SELCHANGED = 0x8000 + 1000;

// The row of one tree item.
class SEEDLINK_EXPORT CTreeListItem
{
public:
    CTreeListItem();
    CTreeListItem(const CTreeListItem &other) = default;
    CTreeListItem &operator=(const CTreeListItem &other) = default;

    // The text of a column: "" past the last column.
    QString GetColumnText(int column) const;
    // Replaces a column's text; columns missing before it read "".
    void SetColumnText(int column, const QString &text);

    QString m_strTexts;
    quint32 m_dwData = 0;
    QChar m_chSeparator{0xFFFF}; // a character that never occurs in a text
    int m_bBold = 0;
    QRgb m_crColor;
    int m_nColorColumn = -1; // -1: every column
};

// Natural order of two texts: texts that agree up to their first digit
// compare their first numbers (部門2 before 部門10), any others compare as
// text without regard to case; descending reverses it.
SEEDLINK_EXPORT int TreeListCompareTexts(const QString &t1, const QString &t2, bool ascending);

// Shortens a cell text by characters until it fits width - 8 pixels, with
// "..." in place of one more character when anything was cut.
SEEDLINK_EXPORT QString TreeListFitText(const QString &text, int width, const QFontMetrics &fm);

class SEEDLINK_EXPORT CTreeListCtrlExp : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CTreeListCtrlExp(QWidget *parent = nullptr);
    ~CTreeListCtrlExp() override;

    int InsertColumn(int column, const QString &heading, int format = 0, int width = -1, int reserved = -1);
    int GetColumnWidth(int column) const;
    int GetColumnAlign(int column) const;
    int GetColumnsNum() const { return m_nColumns; }
    int GetColumnsWidth() const { return m_nColumnsWidth; }
    void RecalcColumnsWidth();

    QTreeWidgetItem *InsertItem(const QString &text, QTreeWidgetItem *parent = nullptr,
                                QTreeWidgetItem *after = nullptr);
    QTreeWidgetItem *InsertItem(const QString &text, int image, int selectedImage, QTreeWidgetItem *parent,
                                QTreeWidgetItem *after);
    QTreeWidgetItem *InsertItem(unsigned mask, const QString &text, int image, int selectedImage, unsigned state,
                                unsigned stateMask, quint32 lParam, QTreeWidgetItem *parent, QTreeWidgetItem *after);
    bool SetItemText(QTreeWidgetItem *item, int column, const QString &text);
    QString GetItemText(QTreeWidgetItem *item, int column) const;
    QString GetItemText(int index, int column) const;
    bool SetItemData(QTreeWidgetItem *item, quint32 value);
    quint32 GetItemData(QTreeWidgetItem *item) const;
    bool SetItemBold(QTreeWidgetItem *item, int bold, bool redraw);
    bool SetItemColor(QTreeWidgetItem *item, QRgb color, int column, bool redraw);
    bool DeleteItem(QTreeWidgetItem *item);
    bool DeleteItem(int index);
    bool DeleteAllItems();
    void MemDeleteAllItems(QTreeWidgetItem *first);
    QTreeWidgetItem *CopyItem(QTreeWidgetItem *item, QTreeWidgetItem *parent, QTreeWidgetItem *after);
    QTreeWidgetItem *MoveItem(QTreeWidgetItem *item, QTreeWidgetItem *parent, QTreeWidgetItem *after);
    QTreeWidgetItem *GetTreeItem(int index) const;
    int GetListItem(QTreeWidgetItem *item) const;
    int GetItemCount() const { return m_nItemCount; }
    bool SelectItem(QTreeWidgetItem *item);
    bool Select(QTreeWidgetItem *item, unsigned code);
    bool SortItems(int column, int ascending, QTreeWidgetItem *parent);
    // The two records' texts of the parameter's column in natural order.
    static int CompareFunc(const CTreeListItem *record1, const CTreeListItem *record2, int column, int ascending);
    void DrawItemText(QPainter *dc, const QString &text, const QRect &rect, int width, int align) const;
    void ResetVertScrollBar();

    // The item's record; null when it has none.
    static CTreeListItem *RecordOf(const QTreeWidgetItem *item);
    // True when the item is still one of this tree's.
    bool ContainsItem(const QTreeWidgetItem *item) const;

    int m_nColumns = 0;
    int m_nColumnsWidth = 0;
    int m_nItemCount = 0;
    CHeaderCtrlExp m_wndHeader;
    QFont m_font;
    int m_nHorzOffset = 0;

signals:
    // WM_TREELIST_SELCHANGED: queued after the selection changed, with the
    // item selected before (null when none, or when it has gone since).
    void selChanged(QTreeWidgetItem *previous);

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    friend class CTreeListExp;
    QTreeWidgetItem *attach(QTreeWidgetItem *item, CTreeListItem *record, QTreeWidgetItem *parent,
                            QTreeWidgetItem *after);
    void applyRecord(QTreeWidgetItem *item, CTreeListItem *record) const;
    void postSelChanged(QTreeWidgetItem *previous);
    // The expand button of an item in unscrolled coordinates.
    QRect buttonRect(const QTreeWidgetItem *item) const;
    int depthOf(const QTreeWidgetItem *item) const;
    CTreeListExp *m_pOwner = nullptr;
};
