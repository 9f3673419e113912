// SPDX-License-Identifier: GPL-3.0-or-later
// A drop-down list of a company's departments shown as their tree: "全社"
// and every department as "[code]name" in tree order; the open list
// indents each entry to its depth with dotted connectors. A hidden tree
// holds the structure, its items in pre-order running parallel to the
// list's entries. For the suite's other programs, which place the combo in
// their dialogs and call Init with the company.
#pragma once

#include <memory>

#include <QComboBox>

#include "seedlink/SeedlinkExports.h"

class CBumonStore;
class QTreeWidget;
class QTreeWidgetItem;

class SEEDLINK_EXPORT CBumonTreeCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit CBumonTreeCombo(QWidget *parent = nullptr);
    ~CBumonTreeCombo() override;

    // Reads the departments of the company (path without extension, its
    // .mk1); an empty path does nothing.
    void Init(const QString &path);
    // Appends the text to the list and adds a tree item under parent after
    // after (null: at the end).
    QTreeWidgetItem *InsertItem(const QString &text, QTreeWidgetItem *parent = nullptr,
                                QTreeWidgetItem *after = nullptr);
    QTreeWidgetItem *InsertItem(const QString &text, int image, int selectedImage, QTreeWidgetItem *parent,
                                QTreeWidgetItem *after);
    QTreeWidgetItem *InsertItem(unsigned mask, const QString &text, int image, int selectedImage, unsigned state,
                                unsigned stateMask, quintptr lParam, QTreeWidgetItem *parent, QTreeWidgetItem *after);
    // The tree item of list entry index (pre-order); null when none.
    QTreeWidgetItem *GetSelectItem(int index) const;
    // The entry's department (a CBumonData pointer), 0 for 全社.
    quintptr GetItemData(int index) const;
    // The code and name of entry index ("[001]営業部" gives 1 and 営業部;
    // 全社 gives 0 and ""); nothing for -1.
    void GetName(int index, int *code, QString *name) const;
    // Deletes the item with its subtree and their list entries.
    bool DeleteItem(QTreeWidgetItem *item);
    bool DeleteAllItems();
    // Depth of an entry's item: 1 for a root item.
    int DepthOfEntry(int index) const;

    QTreeWidget *m_pTree = nullptr;
    std::unique_ptr<CBumonStore> m_pBumonStore;

    void showPopup() override;

protected:
    QTreeWidgetItem *GetSelectSubItem(int index, QTreeWidgetItem *first, int *counter) const;
    bool InitSub(const void *departments, QTreeWidgetItem *parent, int depth);

private:
    int entryOf(const QTreeWidgetItem *item) const;
    bool m_bPopupPrepared = false;
};
