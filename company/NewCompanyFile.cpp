// SPDX-License-Identifier: GPL-3.0-or-later
#include "company/NewCompanyFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/sjis/Sjis.h"

#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "session/TVRDatabase.h"
#include "dbschema/ModuleData.h"
#include "dbschema/TableCopier.h"

namespace
{

// Streams the template into the open private file.
bool copyInto(const QString &from, QFile &to, QString *error)
{
    QFile src(from);
    if (!src.open(QIODevice::ReadOnly)) {
        *error = src.errorString();
        return false;
    }
    QByteArray chunk;
    while (!(chunk = src.read(1 << 20)).isEmpty()) {
        if (to.write(chunk) != chunk.size()) {
            *error = to.errorString();
            return false;
        }
    }
    if (src.error() != QFileDevice::NoError) {
        *error = src.errorString();
        return false;
    }
    if (!to.flush()) {
        *error = to.errorString();
        return false;
    }
    return true;
}

// The record and the module tables must be in the new file before it may
// take the target's place.
bool looksComplete(const QString &file)
{
    try {
        DaoDatabase db;
        db.Open(file, false, true, CompanyConnectString());
        bool ok = db.TableExists(QStringLiteral("基本情報H")) &&
                  db.TableExists(QStringLiteral("基本情報D")) && db.TableExists(QStringLiteral("償却資産")) &&
                  db.TableExists(QStringLiteral("基本設定"));
        if (ok) {
            DaoRecordset rs(&db);
            rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [基本情報H]"), dbReadOnly);
            ok = !rs.IsEOF() && rs.GetFieldValue(0).toByteArray().size() == CompanyInfo::kHeadSize;
            rs.Close();
        }
        db.Close();
        return ok;
    } catch (const DaoException &) {
        return false;
    }
}

} // namespace

QString NewCompanyTemplatePath(const CompanyInfo &choices)
{
    return QDir(CTableCopier::TemplateFolder()).filePath(CTableCopier::TemplateFileName(choices));
}

NewCompanyResult CreateNewCompanyFile(const QString &templatePath, const QString &basePath,
                                      const QString &copySourceBase, QString *error)
{
    QString dummy;
    QString &err = error ? *error : dummy;
    err.clear();
    if (!QFileInfo(templatePath).isFile()) {
        err = QFileInfo(templatePath).fileName();
        return NewCompanyResult::TemplateMissing;
    }
    const QString target = basePath + QStringLiteral(".ma1");
    const QDir folder = QFileInfo(target).absoluteDir();
    // A private name beside the target: the rename into place stays on one
    // file system and so replaces the target in one step.
    QTemporaryFile building(folder.filePath(QStringLiteral(".tavro-new-XXXXXX.ma1")));
    if (!building.open()) {
        err = building.errorString();
        return NewCompanyResult::NotWritable;
    }
    if (!copyInto(templatePath, building, &err))
        return NewCompanyResult::Failed;
    building.close();
    const QString file = building.fileName();

    const int written = CreateCompanyInfoTables(&AppData().m_companyInfo, file);
    {
        const CompanyInfo &info = AppData().m_companyInfo;
        const QString ma1 = file.left(file.size() - 3) + QStringLiteral("ma1");
        RecreateModuleTables(info.periodStart, info.periodEnd, ma1.left(ma1.size() - 4), info.fourDigitCodes, -1);
    }
    if (written != 1 || !looksComplete(file)) {
        err = QStringLiteral("会社データの作成に失敗しました。");
        return NewCompanyResult::Failed;
    }
    if (!copySourceBase.isEmpty())
        CopyAccountTables(copySourceBase + QStringLiteral(".ma1"), file);

    if (std::rename(QFile::encodeName(file).constData(), QFile::encodeName(target).constData()) != 0) {
        err = QString::fromLocal8Bit(std::strerror(errno));
        return NewCompanyResult::Failed;
    }
    building.setAutoRemove(false);
    return NewCompanyResult::Ok;
}

bool CopyAccountTables(const QString &sourceFile, const QString &destinationFile)
{
    return CopyAccountTables(sourceFile, destinationFile, CompanyConnectString());
}
