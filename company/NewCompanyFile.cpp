// SPDX-License-Identifier: GPL-3.0-or-later
#include "company/NewCompanyFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/file/SafeFile.h"
#include "platform/oserror/OsErrorText.h"
#include "platform/sjis/Sjis.h"

#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "session/TVRDatabase.h"
#include "dbschema/ModuleData.h"
#include "dbschema/TableCopier.h"

namespace
{

// The private file the new company is built in, beside the target so that
// the rename into place stays on one file system and replaces the target
// in one step. Made under a name no one else has; removed unless kept.
class BuildingFile
{
public:
    explicit BuildingFile(const QDir &folder)
    {
        QByteArray pattern = QFile::encodeName(folder.filePath(QStringLiteral(".tavro-new-XXXXXX.ma1")));
        const int fd = ::mkostemps(pattern.data(), 4, O_CLOEXEC);
        if (fd < 0) {
            m_error = errno;
            return;
        }
        ::close(fd);
        m_name = pattern;
    }
    ~BuildingFile()
    {
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
    }
    BuildingFile(const BuildingFile &) = delete;
    BuildingFile &operator=(const BuildingFile &) = delete;

    // errno of the refusal when the folder took no file.
    int Error() const { return m_error; }
    QString Name() const { return QFile::decodeName(m_name); }
    // The file took the target's place: nothing to remove.
    void Keep() { m_name.clear(); }

private:
    QByteArray m_name;
    int m_error = 0;
};

// The file and the cause in the user's language, its errno kept.
QString fileError(const QString &file, int err)
{
    return QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(file), OsErrorText(err));
}

// The record and the module tables must be in the new file before it may
// take the target's place.
bool looksComplete(const QString &file)
{
    try {
        DaoDatabase db;
        db.Open(file, false, true, CompanyConnectString(), DaoPath::Chosen);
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
    BuildingFile building(QFileInfo(target).absoluteDir());
    if (building.Error() != 0) {
        err = fileError(target, building.Error());
        return NewCompanyResult::NotWritable;
    }
    const QString file = building.Name();
    if (const int copyError = ReplaceFileFrom(file, templatePath, FileAccess::OwnerOnly); copyError != 0) {
        err = fileError(target, copyError);
        return NewCompanyResult::Failed;
    }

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
    // A chart that cannot be copied stops the creation: the new company
    // never starts with the template's chart in its place.
    if (!copySourceBase.isEmpty() && !CopyAccountTables(copySourceBase + QStringLiteral(".ma1"), file)) {
        err = QStringLiteral("勘定科目のコピー元 '%1' から勘定科目をコピーできませんでした。")
                  .arg(QDir::toNativeSeparators(copySourceBase + QStringLiteral(".ma1")));
        return NewCompanyResult::Failed;
    }

    if (std::rename(QFile::encodeName(file).constData(), QFile::encodeName(target).constData()) != 0) {
        err = fileError(target, errno);
        return NewCompanyResult::Failed;
    }
    building.Keep();
    return NewCompanyResult::Ok;
}

bool CopyAccountTables(const QString &sourceFile, const QString &destinationFile)
{
    return CopyAccountTables(sourceFile, destinationFile, CompanyConnectString());
}
