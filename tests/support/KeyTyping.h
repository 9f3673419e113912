// SPDX-License-Identifier: GPL-3.0-or-later
// Keys typed into whatever widget has the focus, as the user's keyboard
// delivers them.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

// One key into the widget that has the focus as it comes: a digit or
// letter, '\t' for Tab, '\b' for Backspace, '-' for the minus key.
inline void TypeKeyIntoFocus(char key, int index)
{
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "before key " << index;
    if (key == '\t')
        QTest::keyClick(focus, Qt::Key_Tab);
    else if (key == '\b')
        QTest::keyClick(focus, Qt::Key_Backspace);
    else
        QTest::keyClick(focus, key);
}

// Everything posted so far, and what that posts in turn, run.
inline void SettleTyping()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// Keys each into the widget that has the focus when it is typed. Settled
// after each key as a user types; or all in one go, nothing of the
// program's own running between the keys (as keys typed faster than it
// runs). Settled at the end in either case.
inline void TypeIntoFocus(const char *keys, bool settleEachKey)
{
    for (const char *k = keys; *k; ++k) {
        ASSERT_NO_FATAL_FAILURE(TypeKeyIntoFocus(*k, int(k - keys)));
        if (settleEachKey)
            SettleTyping();
    }
    SettleTyping();
}

// Keys typed at a bookkeeper's pace (some 30 ms apart) into a screen that
// takes longer over what each key sets off. An event loop runs one round
// of the events posted so far, then takes the key that came in meanwhile,
// then the next round, which holds what the previous one posted: `rounds`
// such rounds run between two keys (1: the program is one round into the
// work of a key when the next key comes; 0: keys faster than anything of
// the program runs; negative: every key's work done before the next key).
// Settled at the end.
inline void TypeIntoFocusAtPace(const char *keys, int rounds)
{
    for (const char *k = keys; *k; ++k) {
        ASSERT_NO_FATAL_FAILURE(TypeKeyIntoFocus(*k, int(k - keys)));
        if (rounds < 0)
            SettleTyping();
        for (int r = 0; r < rounds; ++r)
            QCoreApplication::sendPostedEvents();
    }
    SettleTyping();
}

// The paces of TypeIntoFocusAtPace a date is typed at, and their names.
inline constexpr int kTypingPaces[] = {-1, 0, 1, 2, 3};
inline std::string TypingPaceName(int rounds)
{
    if (rounds < 0)
        return "each key settled";
    if (rounds == 0)
        return "in one go";
    return "at pace, " + std::to_string(rounds) + " round(s) of work between keys";
}
