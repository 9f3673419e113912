// SPDX-License-Identifier: GPL-3.0-or-later
// A tree whose items carry check boxes or radio buttons drawn as the items'
// images. A click on the box toggles it; checking spreads to the sub-items
// and, optionally, to the parents; radio items under one parent exclude
// each other. Image indexes (the item's check state):
//   0 box off, 1 box on, 2 box off greyed, 3 box on greyed (set on sub-items
//   checked through their parent), 4 radio off, 5 radio on, 6 radio off
//   greyed, 7 radio on greyed, 8 box on greyed.
#pragma once

#include <QHash>
#include <QIcon>
#include <QSet>
#include <QTreeWidget>

class CCheckTreeCtrlEx : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CCheckTreeCtrlEx(QWidget *parent = nullptr);

    // Builds the nine images in the current style.
    void CreateStateImages();
    void SetImage(QTreeWidgetItem *item, int image);
    int GetImage(const QTreeWidgetItem *item) const;
    bool IsChecked(const QTreeWidgetItem *item) const;
    // The click on the item's image (what a mouse click on it does).
    void ClickImage(QTreeWidgetItem *item);
    // The item's image rectangle in viewport coordinates.
    QRect ImageRect(QTreeWidgetItem *item) const;
    QString InfoTip(QTreeWidgetItem *item) const { return m_mapTips.value(item); }

    bool m_bPropagateToParents = false;
    // Items not checked automatically when their parent is checked.
    QSet<QTreeWidgetItem *> m_mapExcluded;
    // Info-tip text per item.
    QHash<QTreeWidgetItem *, QString> m_mapTips;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    bool viewportEvent(QEvent *e) override;

private:
    void SpreadDown(QTreeWidgetItem *item, int oldImage);
    void SpreadUp(QTreeWidgetItem *item, bool checked);

    QIcon m_images[9];
    bool m_bImagesBuilt = false;
};
