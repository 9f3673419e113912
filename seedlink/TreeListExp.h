// SPDX-License-Identifier: GPL-3.0-or-later
// The tree-list as a dialog places it: the header along the top, the tree
// with columns below it and a horizontal scroll bar along the bottom. It
// takes the place of a placeholder control, lays its parts out, scrolls the
// tree and the header together (in steps of 6 pixels) when the columns are
// wider than the window, follows column drags, and passes the tree's
// selection change on to its owner.
#pragma once

#include <QScrollBar>
#include <QWidget>

#include "seedlink/TreeListCtrlExp.h"

// Horizontal scroll requests.
enum TreeListScrollCode {
    TLS_LINELEFT, TLS_LINERIGHT, TLS_PAGELEFT, TLS_PAGERIGHT, TLS_THUMBPOSITION, TLS_THUMBTRACK,
    TLS_LEFT, TLS_RIGHT, TLS_ENDSCROLL
};

class SEEDLINK_EXPORT CTreeListExp : public QWidget
{
    Q_OBJECT
public:
    explicit CTreeListExp(QWidget *parent = nullptr);
    ~CTreeListExp() override;

    // Any widget serves as the placeholder; there is no window class.
    static void RegisterClassA() {}
    // Takes the place (geometry, id, tab order) of parent's control id,
    // which is removed; false when there is none.
    bool SubclassDlgItem(int id, QWidget *parent);
    bool HorizontalScrollVisible() const;
    bool VerticalScrollVisible() const;
    // Lays the parts out again after the columns or the items changed.
    void ResetScrollBar();
    // Sorts the children of first and of each following sibling, and every
    // level below them.
    void SortTree(int column, int ascending, QTreeWidgetItem *first);
    // The smallest multiple of b above a (0 when b is 0).
    static int StretchWidth(int a, int b);
    // The new scroll position of a request: pos the current one, limit the
    // bar's maximum, page the tree's width, thumb the dragged position.
    static int ScrollPosition(int code, int pos, int limit, int page, int thumb);

    CTreeListCtrlExp m_wndTree;
    QScrollBar m_wndHorzScroll;

signals:
    // WM_TREELIST_SELCHANGED: the selection changed (queued).
    void selChanged(QTreeWidgetItem *previous);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void moveEvent(QMoveEvent *e) override;

private:
    void Initialize();
    void onScrollAction(int action);
    void applyScroll(int position);
    void onColumnResized();
    int treeWidth() const;
    int m_nHeaderHeight = 0;
};
