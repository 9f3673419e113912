// SPDX-License-Identifier: GPL-3.0-or-later
// Text put into a field all at once, each way a user can: the paste keys,
// the context menu's paste, a drop (a drag from another program let go over
// the field), the middle button (X11's primary selection) and what an input
// method commits.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

enum class TextEntry { CtrlV, ShiftInsert, ContextMenu, Drop, MiddleButton, InputMethod };

inline constexpr TextEntry kPasteWays[] = {TextEntry::CtrlV, TextEntry::ShiftInsert, TextEntry::ContextMenu,
                                           TextEntry::Drop};

inline std::string TextEntryName(TextEntry how)
{
    switch (how) {
    case TextEntry::CtrlV: return "Ctrl+V";
    case TextEntry::ShiftInsert: return "Shift+Insert";
    case TextEntry::ContextMenu: return "the context menu's paste";
    case TextEntry::Drop: return "a drop";
    case TextEntry::MiddleButton: return "the middle button";
    case TextEntry::InputMethod: return "an input method's commit";
    }
    return {};
}

// text put into w by how (the clipboard set first where the way pastes
// it), at the left end of the field, as a user would. Everything posted
// meanwhile is run.
inline void EnterText(QWidget *w, TextEntry how, const QString &text)
{
    const QPoint at(3, w->height() / 2);
    switch (how) {
    case TextEntry::CtrlV:
        QApplication::clipboard()->setText(text);
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
        break;
    case TextEntry::ShiftInsert:
        QApplication::clipboard()->setText(text);
        QTest::keyClick(w, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case TextEntry::ContextMenu: {
        QApplication::clipboard()->setText(text);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
        QApplication::sendEvent(w, &menuEvent);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no context menu";
        QAction *paste = nullptr;
        for (QAction *action : menu->actions())
            if (action->text().startsWith(QLineEdit::tr("&Paste")))
                paste = action;
        ASSERT_NE(paste, nullptr) << "no paste in the context menu";
        ASSERT_TRUE(paste->isEnabled());
        menu->close();
        // The field has the focus back once the menu is gone, as the
        // window system gives it.
        QApplication::setActiveWindow(w->window());
        w->setFocus(Qt::PopupFocusReason);
        paste->trigger();
        break;
    }
    case TextEntry::Drop: {
        QMimeData mime;
        mime.setText(text);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &drop);
        break;
    }
    case TextEntry::MiddleButton:
        // The primary selection: only a platform that keeps one (X11).
        ASSERT_TRUE(QApplication::clipboard()->supportsSelection());
        QApplication::clipboard()->setText(text, QClipboard::Selection);
        QTest::mouseClick(w, Qt::MiddleButton, Qt::NoModifier, at);
        break;
    case TextEntry::InputMethod: {
        QInputMethodEvent composing(text, {});
        QApplication::sendEvent(w, &composing);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(w, &commit);
        break;
    }
    }
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}
