// SPDX-License-Identifier: GPL-3.0-or-later
// The tree of account groups on the left of the account items editor: the
// root with its expand marker and the edited leaf groups, each with a page
// picture, drawn by the control itself. The owner may veto a mouse press
// (to commit the list's open cell first). Typing the program's hidden
// keyword asks the owner to close, which goes through its normal close.
#pragma once

#include <functional>

#include <QTreeWidget>

class CTATreeNode;

class CTATreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CTATreeCtrl(QWidget *parent = nullptr);
    ~CTATreeCtrl() override;

    static CTATreeNode *ItemNode(const QTreeWidgetItem *item);
    // The first group item in item's subtree whose group has that path.
    QTreeWidgetItem *FindItemByPath(QTreeWidgetItem *item, const std::array<int, 10> &path) const;

    // Called before a press is handled (button): true vetoes it.
    std::function<bool(Qt::MouseButton)> onButtonDown;
    std::function<void()> onActivated;
    std::function<void()> onKeyword;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void drawBranches(QPainter *, const QRect &, const QModelIndex &) const override {}

private:
    QFont m_fonts[2];
    QPixmap m_images20[10];
    QPixmap m_images24[10];
};
