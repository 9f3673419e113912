// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/TVRDatabase.h"

#include <QFileInfo>

#include "session/AppData.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"

DaoDatabase *g_pDaoDatabase = nullptr;
DaoTableDef *g_pDaoTableDef = nullptr;
QString g_szCompanyDbFile;
int g_bCompanyDbOpen = 0;

namespace {

// The password the suite's company files carry. It protects nothing in the
// SQLite engine; it is kept as a setting only so the connect string stays
// what the suite's other programs expect.
QString &passwordSlot()
{
    // Read through the profile, which reads its file only when it is a
    // plain file of this user: never through a link, never from a pipe.
    static QString password = CProfile().GetProfileString(QStringLiteral("Settings"),
                                                          QStringLiteral("CompanyFilePassword"), QStringLiteral("wiltu"));
    return password;
}

} // namespace

QString CompanyFilePassword()
{
    return passwordSlot();
}

void SetCompanyFilePassword(const QString &password)
{
    passwordSlot() = password;
}

QString CompanyConnectString(bool lowerCaseKey)
{
    return (lowerCaseKey ? QStringLiteral(";pwd=") : QStringLiteral(";PWD=")) + CompanyFilePassword();
}

CTVRDatabase::~CTVRDatabase() = default;

QString CompanyFileName(const QString &path)
{
    QString name = path.isEmpty() ? AppData().m_strDataPath + QStringLiteral(".ma1") : path;
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".ma1");
    return name;
}

int CTVRDatabase::OpenCompany(const QString &path, bool bWrite)
{
    const QString name = CompanyFileName(path);
    // An engine error leaves the flag as it was and reaches the caller.
    Open(name, false, !bWrite, CompanyConnectString(true), DaoPath::Chosen);
    if (g_bCompanyDbOpen != 0)
        TvrMessageBox(QStringLiteral("CTVRDatabase 排他的エラー(2)"), QString(), MB_OK);
    g_bCompanyDbOpen = 1;
    return 1;
}

int CTVRDatabase::CloseCompany()
{
    if (!IsOpen())
        return 1;
    Close();
    if (g_bCompanyDbOpen != 1)
        TvrMessageBox(QStringLiteral("CTVRDatabase 排他的エラー(1)"), QString(), MB_OK);
    g_bCompanyDbOpen = 0;
    return 1;
}

void CreateDaoGlobals(bool create)
{
    AppData().m_bReadOnly = 0;
    if (create) {
        if (!g_pDaoDatabase)
            g_pDaoDatabase = new DaoDatabase;
        if (!g_pDaoTableDef)
            g_pDaoTableDef = new DaoTableDef(g_pDaoDatabase);
        return;
    }
    if (g_pDaoTableDef) {
        g_pDaoTableDef->Close();
        delete g_pDaoTableDef;
        g_pDaoTableDef = nullptr;
    }
    if (g_pDaoDatabase) {
        try {
            g_pDaoDatabase->Close();
        } catch (...) {
        }
        delete g_pDaoDatabase;
        g_pDaoDatabase = nullptr;
    }
}
