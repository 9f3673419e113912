// SPDX-License-Identifier: GPL-3.0-or-later
// The copier's use of the open session: the template of the open company
// and the session database as the destination.
#include "dbschema/TableCopier.h"

#include <QDir>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"

#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "session/TVRDatabase.h"

QString CTableCopier::GetTemplateDatabasePath()
{
    return QDir(TemplateFolder()).filePath(TemplateFileName(AppData().m_companyInfo));
}

int CTableCopier::OpenTemplate()
{
    m_source.reset();
    m_ownedDestination.reset();
    m_ownership = 0;
    m_destination = g_pDaoDatabase;
    auto source = std::make_unique<DaoDatabase>();
    try {
        source->Open(GetTemplateDatabasePath(), true, true, CompanyConnectString(), DaoPath::Chosen);
    } catch (const DaoException &) {
        return 0;
    }
    m_source = std::move(source);
    return 1;
}

int CTableCopier::OpenFiles(const QString &sourcePath, const QString &destinationPath)
{
    return OpenFiles(sourcePath, destinationPath, CompanyConnectString());
}
