// SPDX-License-Identifier: GPL-3.0-or-later
// Keys typed into whatever widget has the focus, as the user's keyboard
// delivers them.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

// Digits and letters, '\t' for Tab and '\b' for Backspace, each into the
// widget that has the focus when it is typed. Settled after each key as a
// user types; or all in one go, nothing of the program's own running
// between the keys (as keys typed faster than it runs). Settled at the end
// in either case.
inline void TypeIntoFocus(const char *keys, bool settleEachKey)
{
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
        }
    };
    for (const char *k = keys; *k; ++k) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "before key " << int(k - keys);
        if (*k == '\t')
            QTest::keyClick(focus, Qt::Key_Tab);
        else if (*k == '\b')
            QTest::keyClick(focus, Qt::Key_Backspace);
        else
            QTest::keyClick(focus, *k);
        if (settleEachKey)
            settle();
    }
    settle();
}
