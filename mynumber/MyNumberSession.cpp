// SPDX-License-Identifier: GPL-3.0-or-later
#include "mynumber/MyNumberSession.h"

#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"

MyNumberSessionState &MyNumberSession()
{
    static MyNumberSessionState state;
    return state;
}

void OpenSideDatabases()
{
    SetSideDatabasePaths();
    MyNumberSessionState &s = MyNumberSession();
    s.store.Clear();
    s.store.Load();
    s.m_bShowMyNumber = 0;
    // A store that exists but could not be read (an interrupted save that
    // could not be undone, a damaged file) is told of once, here: its
    // numbers show empty and it is not saved over.
    if (s.store.m_bUnread)
        TvrMessageBox(s.store.m_strLoadError, QString(), MB_OK | MB_ICONWARNING);
}

void CloseSideDatabases()
{
    MyNumberSessionState &s = MyNumberSession();
    s.store.Clear();
    s.m_bShowMyNumber = 0;
}

bool MyNumberVisible()
{
    const MyNumberSessionState &s = MyNumberSession();
    return AppData().m_companyInfo.kojinFlag == 0 || (s.m_bShowMyNumber && !s.store.m_strPassword.isEmpty());
}

int MyNumberSwitchState()
{
    const MyNumberSessionState &s = MyNumberSession();
    return s.store.m_strPassword.isEmpty() ? 2 : s.m_bShowMyNumber ? 1 : 0;
}

QString DisplayedCompanyNumber(bool maskWhenHidden)
{
    const MyNumberSessionState &s = MyNumberSession();
    const QString number = s.store.GetCompanyNumber();
    if (MyNumberVisible())
        return number;
    if (s.store.m_strPassword.isEmpty() || !maskWhenHidden)
        return QString();
    return QString(number.size(), QLatin1Char('*'));
}
