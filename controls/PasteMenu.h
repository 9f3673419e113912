// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QString>

// The line edit's own context menu, deleted when it closes, whose paste
// (the line edit's, as its text tells) calls paste instead, while receiver
// lives: a paste from the menu goes where the keys' paste goes.
inline QMenu *MenuPastingThrough(QLineEdit *edit, QObject *receiver, std::function<void()> paste)
{
    QMenu *menu = edit->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString pasteText = QLineEdit::tr("&Paste");
    for (QAction *action : menu->actions()) {
        if (!action->text().startsWith(pasteText))
            continue;
        action->disconnect(edit);
        QObject::connect(action, &QAction::triggered, receiver, std::move(paste));
    }
    return menu;
}
