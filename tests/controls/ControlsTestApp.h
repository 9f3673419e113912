// SPDX-License-Identifier: GPL-3.0-or-later
// The application object the widget tests need, and a shown, active
// top-level window so that focus changes happen as they do for a user.
#pragma once

#include <ostream>

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include "support/TestSupport.h"

inline QApplication *ControlsTestApp()
{
    static int argc = 1;
    static char name[] = "controls_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
    return app ? app : qobject_cast<QApplication *>(QApplication::instance());
}

inline bool ShowActive(QWidget &w)
{
    ControlsTestApp();
    w.resize(400, 200);
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// Delivers the notifications the controls queued.
inline void Flush()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Readable lists in failure messages (texts: support/TestSupport.h).
inline void PrintTo(const QStringList &s, std::ostream *os)
{
    *os << '{' << s.join(QStringLiteral(", ")).toStdString() << '}';
}

// Types text key by key, also characters beyond ASCII (half-width kana),
// which the test library cannot map to a key code.
inline void TypeText(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(w, QString(c));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Destroys the window's controls while the fixture that records their
// notifications still exists.
inline void DestroyChildren(QWidget &w)
{
    qDeleteAll(w.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
}
