// SPDX-License-Identifier: GPL-3.0-or-later
// Connections to the company database: the session database, open while a
// company is open, with its one table definition for the schema upgrade;
// and CTVRDatabase, the short-lived connection a screen or data class opens
// for one load (read-only) or one save (writable) and closes again.
#pragma once

#include <QString>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoTableDef.h"

// The company file a connection of CTVRDatabase opens for path: the open
// company's when path is empty, ".ma1" added to a path without extension.
QString CompanyFileName(const QString &path);

class CTVRDatabase : public DaoDatabase {
public:
    CTVRDatabase() = default;
    ~CTVRDatabase();

    // Opens path, or the open company's file when path is empty; a path
    // without extension gets ".ma1". Shared, read-only unless bWrite.
    // Engine errors are thrown as DaoException.
    int OpenCompany(const QString &path, bool bWrite);
    int CloseCompany();
};

// One short-lived connection for one load or one save: opened by the
// constructor (engine errors are thrown as DaoException) and closed through
// CloseCompany on every path, so the overlap flag never stays set after an
// error.
class CCompanyConnection {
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

// The session objects (created at start-up, deleted at exit).
extern DaoDatabase *g_pDaoDatabase;
extern DaoTableDef *g_pDaoTableDef;
extern QString g_szCompanyDbFile;
extern int g_bCompanyDbOpen;

void CreateDaoGlobals(bool create);

// The connect string of every company database and side database: ";PWD="
// and the company-file password, a setting of the program.
QString CompanyConnectString(bool lowerCaseKey = false);
QString CompanyFilePassword();
void SetCompanyFilePassword(const QString &password);
