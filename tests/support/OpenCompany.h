// SPDX-License-Identifier: GPL-3.0-or-later
// Points the session at the company file <base>.ma1 and opens it as the
// program's own open does (mode 0: the session's file, with every step).
#pragma once

#include <QString>

#include "company/CompanySession.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"

inline int OpenCompanyAt(const QString &base)
{
    CTavroAppData &app = AppData();
    app.m_strDataPath = base;
    g_szCompanyBasePath = base;
    app.m_companyInfo.clear();
    GetCompanyInfo(&app.m_companyInfo);
    return OpenCompanyFile(0);
}
