// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/ProgramFileDialog.h"

#include <algorithm>

#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QTreeView>

namespace {

// The room a line edit gives its text: inside its frame, its text margins
// and the 2 pixels it keeps beside the text.
int lineEditTextRoom(const QLineEdit *e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
    return r.width() - 2 * 2;
}

// Widens the dialog when it is shown, as far as its screen allows, until
// its file name field holds the proposed name whole.
class ProposedNameFit : public QObject {
public:
    ProposedNameFit(QFileDialog *dlg, QLineEdit *name) : QObject(dlg), m_dlg(dlg), m_name(name) {}

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == m_dlg && e->type() == QEvent::Show)
            fit();
        return false;
    }

private:
    void fit()
    {
        if (const QString text = m_name->text(); !text.isEmpty()) {
            const int missing = m_name->fontMetrics().horizontalAdvance(text) + 1 - lineEditTextRoom(m_name);
            if (missing > 0) {
                int width = m_dlg->width() + missing;
                if (const QScreen *screen = m_dlg->screen())
                    width = std::min(width, screen->availableGeometry().width());
                m_dlg->resize(std::max(width, m_dlg->width()), m_dlg->height());
            }
        }
    }

    QFileDialog *m_dlg;
    QLineEdit *m_name;
};

} // namespace

void UseProgramFileDialog(QFileDialog &dlg)
{
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    if (auto *name = dlg.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        dlg.installEventFilter(new ProposedNameFit(&dlg, name));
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
