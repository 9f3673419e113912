// SPDX-License-Identifier: GPL-3.0-or-later
// A company file with the depreciation module's tables, made the way the
// schema creates them, and the session pointing at it.
#pragma once

#include <QList>
#include <QString>

#include "platform/dao/DaoTypes.h"
#include "support/TestSupport.h"

class AssetCompany
{
public:
    // A corporation whose fiscal period runs from periodStart to periodEnd.
    explicit AssetCompany(int periodStart = 20240401, int periodEnd = 20250331, bool kojin = false);
    ~AssetCompany();

    QString basePath() const { return m_dir.file(QStringLiteral("company")); }
    QString dbFile() const { return basePath() + QStringLiteral(".ma1"); }
    // Runs a statement on the file through a connection of its own.
    void exec(const QString &sql, const QVariantList &params = {}) const;
    QVariant value(const QString &sql, const QVariantList &params = {}) const;
    // Bytes of the file, to prove that a failed save left it as it was.
    QByteArray tableDump(const QString &table) const;

private:
    TestDir m_dir;
    QString m_savedDataPath;
    QString m_savedProgramDataDir;
};
