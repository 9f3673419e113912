// SPDX-License-Identifier: GPL-3.0-or-later
// A drop-down list whose items form a hierarchy: each item is added by a
// path of names separated by "/", the rows follow the tree in pre-order,
// and the open list indents each row by its depth with dotted tree lines
// (the selection field shows the text alone). A hidden tree holds the
// hierarchy; it is made when the first item with a parent is added or a
// row's item is first asked for.
#pragma once

#include <QComboBox>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;

class CExTreeComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CExTreeComboBox(QWidget *parent = nullptr);
    ~CExTreeComboBox() override;

    bool Create(const QRect &rect, QWidget *parent, int nID);
    // Adds the path's last part under the item its earlier parts name; the
    // list row it was given.
    int AddItem(const QString &path);
    // The n-th item of the pre-order walk; null when none.
    QTreeWidgetItem *TreeItemOfRow(int row) const;
    // Depth of a row's item (1 for a root item); 0 when none.
    int DepthOfRow(int row) const;

    bool m_bCreated = false;
    QTreeWidget *m_pTree = nullptr;

    // The list's view and row painter are made when it first opens.
    void showPopup() override;

private:
    void makeTree();
    bool m_bPopupPrepared = false;
    // Top-level items added before the tree was made, in order.
    QStringList m_pendingRoots;
};

struct CBumonData;
// Adds every department (modes 0 and 1; mode 1 also the department itself
// after its children) or every department with children (mode 2) as
// "prefix/[code]name" paths, the department as each row's data.
void FillBumonCombo(const std::vector<CBumonData *> &list, const QString &prefix, CExTreeComboBox *combo,
                    int mode);
