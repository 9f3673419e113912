// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PreviewToolBar.h"

#include <QAction>
#include <QToolBar>

// Builds the preview tool bar and routes each button's click to onCommand with its command id,
// which is also kept as the action's object name so that callers can find it again.
QToolBar *CreatePreviewToolBar(QWidget *owner, std::function<void(int)> onCommand)
{
    auto *bar = new QToolBar(owner);
    bar->setObjectName(QStringLiteral("30723"));
    const struct {
        int id;
        const char16_t *text;
    } buttons[] = {{58112, u"閉じる"}, {58113, u"2 ページ"}, {58114, u"次ページ"}, {58115, u"前ページ"},
                   {58117, u"拡大"},   {58118, u"縮小"}};
    for (const auto &b : buttons) {
        QAction *a = bar->addAction(QString::fromUtf16(b.text));
        a->setObjectName(QString::number(b.id));
        // Copied because the lambda outlives the local table.
        const int id = b.id;
        QObject::connect(a, &QAction::triggered, bar, [onCommand, id] { onCommand(id); });
    }
    return bar;
}
