// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/ProgramFileDialog.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QListView>
#include <QScrollBar>
#include <QSplitter>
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
    // The places down the left (コンピュータ, the home folder) keep their
    // names whole: the pane is widened to its longest one.
    auto *places = dlg.findChild<QListView *>(QStringLiteral("sidebar"));
    auto *splitter = dlg.findChild<QSplitter *>(QStringLiteral("splitter"));
    QObject::connect(fit, &QTimer::timeout, tree, [tree, places, splitter] {
        QHeaderView *h = tree->header();
        for (int column = 1; column < h->count(); ++column)
            if (!h->isSectionHidden(column))
                tree->resizeColumnToContents(column);
        if (!places || !splitter || splitter->count() != 2)
            return;
        const int need = places->sizeHintForColumn(0) + 2 * places->frameWidth() +
                         (places->verticalScrollBar()->isVisible() ? places->verticalScrollBar()->width() : 0);
        QList<int> sizes = splitter->sizes();
        if (sizes.size() == 2 && sizes[0] < need && sizes[0] + sizes[1] > need) {
            sizes[1] -= need - sizes[0];
            sizes[0] = need;
            splitter->setSizes(sizes);
        }
    });
    const auto later = [fit] { fit->start(); };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, fit, later);
    QObject::connect(model, &QAbstractItemModel::dataChanged, fit, later);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, fit, later);
    QObject::connect(model, &QAbstractItemModel::modelReset, fit, later);
    QObject::connect(&dlg, &QFileDialog::directoryEntered, fit, later);
    fit->start();
}
