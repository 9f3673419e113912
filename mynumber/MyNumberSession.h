// SPDX-License-Identifier: GPL-3.0-or-later
// The session's personal-number state: the store of the open company, the
// log object, and whether the sole proprietor's number is shown.
#pragma once

#include "mynumber/LogData2.h"
#include "mynumber/MyNumberData.h"

struct MyNumberSessionState {
    MyNumberSessionState() { store.m_log = &log; }
    CMyNumberData store;
    CLogData2List log;
    // 1 while numbers are shown; cleared at every company open.
    int m_bShowMyNumber = 0;
};

MyNumberSessionState &MyNumberSession();

// Sets the side-database paths of the open company, reloads the store and
// hides the numbers. Run at every company open and after the
// personal-number folder changes.
void OpenSideDatabases();
// Forgets the store's numbers and password (at company close).
void CloseSideDatabases();

// Whether the company's number may be shown in clear: always for a
// corporation; for a sole proprietor only while numbers are shown and a
// display password is registered.
bool MyNumberVisible();
// The picture of the 個人番号 switch: 2 no display password registered,
// 1 numbers shown, 0 hidden.
int MyNumberSwitchState();

// What a reader of the company's number may show of it: the digits for a
// corporation, or for a sole proprietor while MyNumberVisible(); one "*"
// per digit while hidden; nothing when no display password is registered.
// maskWhenHidden false gives the empty text instead of stars (exports).
QString DisplayedCompanyNumber(bool maskWhenHidden = true);
