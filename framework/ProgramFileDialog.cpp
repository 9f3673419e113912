// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/ProgramFileDialog.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>

void UseProgramFileDialog(QFileDialog &dlg)
{
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    auto *tree = dlg.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!tree)
        tree = dlg.findChild<QTreeView *>();
    QAbstractItemModel *model = tree ? tree->model() : nullptr;
    if (!model)
        return;
    QHeaderView *header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // The entries, their sizes and kinds come in batches while the folder
    // is read: the columns are measured once the batch is in.
    auto *fit = new QTimer(tree);
    fit->setSingleShot(true);
    fit->setInterval(0);
    QObject::connect(fit, &QTimer::timeout, tree, [tree] {
        QHeaderView *h = tree->header();
        for (int column = 1; column < h->count(); ++column)
            if (!h->isSectionHidden(column))
                tree->resizeColumnToContents(column);
    });
    const auto later = [fit] { fit->start(); };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, fit, later);
    QObject::connect(model, &QAbstractItemModel::dataChanged, fit, later);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, fit, later);
    QObject::connect(model, &QAbstractItemModel::modelReset, fit, later);
    QObject::connect(&dlg, &QFileDialog::directoryEntered, fit, later);
    fit->start();
}
