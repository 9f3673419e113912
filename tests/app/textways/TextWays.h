// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of text put in every way share: the test run once more on
// a virtual X server of its own (the primary selection of the middle
// button and the window system's drag and drop are X11's), keys typed as a
// keyboard of their script sends them, and a drag within a multi-line edit
// as the mouse makes it.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcessEnvironment>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include "support/ChildRun.h"
#include "support/KeyTyping.h"
#include "support/VirtualDisplay.h"

// The tests whose names end in OnX11 need a real window system (the
// primary selection of the middle button, the window system's drag and
// drop): they run in one child process on a virtual X server of its own,
// started by TextWaysOnX11; in the test program's own run they are skipped.
#define SKIP_UNLESS_ON_X11()                                                                                 \
    do {                                                                                                     \
        if (!InChildRun())                                                                                   \
            GTEST_SKIP() << "run on a virtual X server by TextWaysOnX11";                                    \
    } while (0)

// Runs every OnX11 test of this program in one child on a virtual X server
// (one start of the program's windows and fonts for all of them).
inline void RunTheX11TestsInAChild()
{
    // A filter that matched none would pass without running anything.
    int tests = 0;
    const ::testing::UnitTest *unit = ::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit->total_test_suite_count(); ++i)
        for (int j = 0; j < unit->GetTestSuite(i)->total_test_count(); ++j)
            tests += QByteArray(unit->GetTestSuite(i)->GetTestInfo(j)->name()).endsWith("OnX11") ? 1 : 0;
    ASSERT_GT(tests, 0) << "no test ends in OnX11";
    const VirtualDisplay x;
    ASSERT_FALSE(x.Name().isEmpty()) << "no virtual X server (Xvfb)";
    QProcessEnvironment env = x.ClientEnvironment();
    env.insert(QString::fromLatin1(kChildRunVariable), QStringLiteral("1"));
    EXPECT_TRUE(RunTestProgramChild(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                                    {QStringLiteral("--gtest_filter=*OnX11")}, env));
}

// Each character typed into whatever has the focus when it comes (else
// into w): one outside ASCII as a key that carries it as its text, as a
// keyboard of its script sends it (a character beyond 16 bits as one key).
inline void TypeKeys(QWidget *w, const QString &keys)
{
    for (qsizetype i = 0; i < keys.size(); ++i) {
        QWidget *focus = QApplication::focusWidget();
        QWidget *to = focus ? focus : w;
        const QChar c = keys[i];
        if (c.unicode() < 0x80)
            QTest::keyClicks(to, QString(c));
        else if (c.isHighSurrogate() && i + 1 < keys.size())
            QTest::sendKeyEvent(QTest::Click, to, Qt::Key_unknown, keys.mid(i++, 2), Qt::NoModifier);
        else
            QTest::sendKeyEvent(QTest::Click, to, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
    SettleTyping();
}

// The point on the screen of the edit's character position pos (its
// viewport's coordinates).
inline QPoint CharacterPoint(QPlainTextEdit *edit, int pos)
{
    QTextCursor c(edit->document());
    c.setPosition(pos);
    return edit->cursorRect(c).center();
}

// The characters from..to of the edit selected (the edit scrolled to show
// `to`), pressed on with the left button, dragged to character position
// `at` (where it shows then) and let go there, with Ctrl held (a copy) or
// not (a move): the edit starts the window system's drag as for a user's
// mouse, and the moves and the release come while it runs. False when no
// drag ran.
inline bool DragSelectionTo(QPlainTextEdit *edit, int from, int to, int at, bool copy)
{
    QTextCursor c = edit->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    edit->setTextCursor(c);
    QWidget *port = edit->viewport();
    const auto send = [port](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held,
                             Qt::KeyboardModifiers mods) {
        QMouseEvent e(type, QPointF(p), QPointF(port->mapToGlobal(p)), button, held, mods);
        QApplication::sendEvent(port, &e);
    };
    const Qt::KeyboardModifiers mods = copy ? Qt::ControlModifier : Qt::NoModifier;
    // On the first character of the selection; let go on the caret's place
    // before character `at`.
    const QPoint press = (CharacterPoint(edit, from) + CharacterPoint(edit, from + 1)) / 2;
    const QPoint drop = CharacterPoint(edit, at) + QPoint(1, 0);
    bool ran = false;
    QTimer::singleShot(0, port, [&] {
        ran = true;
        send(QEvent::MouseMove, drop + QPoint(2, 0), Qt::NoButton, Qt::LeftButton, mods);
        send(QEvent::MouseMove, drop, Qt::NoButton, Qt::LeftButton, mods);
        send(QEvent::MouseButtonRelease, drop, Qt::LeftButton, Qt::NoButton, mods);
    });
    send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Past the distance that starts a drag: the drag runs until let go.
    send(QEvent::MouseMove, press + QPoint(QApplication::startDragDistance() + 4, 0), Qt::NoButton,
         Qt::LeftButton, mods);
    const bool dragged = ran;
    SettleTyping();
    return dragged;
}
