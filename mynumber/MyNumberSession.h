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

// What a reader of the company's number may show of it: the digits for a
// corporation, or for a sole proprietor while numbers are shown; one "*"
// per digit while hidden; nothing when no display password is registered.
// maskWhenHidden false gives the empty text instead of stars (exports).
QString DisplayedCompanyNumber(bool maskWhenHidden = true);
