// SPDX-License-Identifier: GPL-3.0-or-later
// One short-lived connection to a company database for one load or one
// save of the asset data classes: opened by the constructor (engine errors
// are thrown as DaoException), closed through CloseCompany on every path.
#pragma once

#include "app/TVRDatabase.h"

class CCompanyConnection
{
public:
    // path: a company file, or empty for the open company.
    CCompanyConnection(const QString &path, bool write) { m_db.OpenCompany(path, write); }
    ~CCompanyConnection()
    {
        try {
            m_db.CloseCompany();
        } catch (...) {
        }
    }
    CCompanyConnection(const CCompanyConnection &) = delete;
    CCompanyConnection &operator=(const CCompanyConnection &) = delete;

    CTVRDatabase &db() { return m_db; }

private:
    CTVRDatabase m_db;
};
