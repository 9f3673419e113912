// SPDX-License-Identifier: GPL-3.0-or-later
#include "company/NewCompanyFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoHotJournal.h"
#include "platform/dao/DaoInUse.h"
#include "platform/dao/DaoLoadCheck.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/file/HeldWorkFile.h"
#include "platform/file/Leftovers.h"
#include "platform/file/OwnedPath.h"
#include "platform/oserror/OsErrorText.h"
#include "platform/profile/Profile.h"
#include "platform/sjis/Sjis.h"

#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "session/TVRDatabase.h"
#include "dbschema/ModuleData.h"
#include "dbschema/TableCopier.h"

namespace
{

// The file and the cause in the user's language, its errno kept.
QString fileError(const QString &file, int err)
{
    return QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(file), OsErrorText(err));
}

// The record and the module tables must be in the new file before it may
// take the target's place. A file that could not be read gives the cause.
bool looksComplete(const QString &file, QString *cause)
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
    } catch (const DaoException &e) {
        *cause = DaoReadFailureCause(e);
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
    // Built beside the target under a name no one else has, held while it
    // is built; the record of the build names the work file itself.
    CHeldWorkFile building(QFileInfo(target).absoluteDir().filePath(QStringLiteral(".tavro-new-XXXXXX.ma1")), 4,
                           QFileInfo(CProfile::ProfileFile()).absolutePath(), QString());
    if (building.Error() != 0) {
        err = fileError(target, building.Error());
        return NewCompanyResult::NotWritable;
    }
    const QString file = building.Name();
    if (const int copyError = building.CopyFrom(templatePath); copyError != 0) {
        err = fileError(target, copyError);
        return NewCompanyResult::Failed;
    }

    // What stands at a companion of the private file (its journal, its
    // lock) that is none of this build's own, put there by another user of
    // the folder once the file appeared, stops the build: the message is
    // about the file the user asked for and says what is there and where,
    // at the companion's own path (not at one beside the user's file).
    try {
        DaoDatabase db;
        db.Open(file, false, false, CompanyConnectString(), DaoPath::Chosen);
        db.Close();
    } catch (const DaoInUseException &e) {
        const DaoHolder &holder = e.holder();
        if (holder.found.isEmpty())
            throw;
        const QString at = holder.kind == DaoHolder::Journal ? holder.journal : holder.lockPath;
        err = QStringLiteral("新しい会社のファイル '%1' を作成できません。'%2' の場所に%3があります。")
                  .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(at), holder.found);
        return NewCompanyResult::Failed;
    } catch (const DaoException &) {
        // Told by the writes below, under the file the user asked for.
    }

    // A refusal names the file the user asked for, not the one it is built
    // in; the creation tells it once, as the cause of its failure (the bare
    // failure when the engine gave none).
    const auto failed = [&err, &file, &target](const QString &cause) {
        err = cause.isEmpty() ? QStringLiteral("会社データの作成に失敗しました。") : DaoCauseShownAs(cause, file, target);
        return NewCompanyResult::Failed;
    };
    QString cause;
    if (CreateCompanyInfoTables(&AppData().m_companyInfo, file, target, &cause) != 1)
        return failed(cause);
    // What another user puts at a companion while the module tables are
    // made is met there: its cause is the message, not the tables it left
    // missing.
    const CompanyInfo &info = AppData().m_companyInfo;
    if (RecreateModuleTables(info.periodStart, info.periodEnd, file.chopped(4), info.fourDigitCodes, -1, &cause) != 1)
        return failed(cause);
    if (!looksComplete(file, &cause))
        return failed(cause);
    // A chart that cannot be copied stops the creation: the new company
    // never starts with the template's chart in its place.
    if (!copySourceBase.isEmpty() && !CopyAccountTables(copySourceBase + QStringLiteral(".ma1"), file)) {
        err = QStringLiteral("勘定科目のコピー元 '%1' から勘定科目をコピーできませんでした。")
                  .arg(QDir::toNativeSeparators(copySourceBase + QStringLiteral(".ma1")));
        return NewCompanyResult::Failed;
    }

    // The file the new company replaces may be open in another program,
    // which would go on writing a file no longer there: it is told as in
    // use and left as it is.
    if (CompanyFileHeldByAnother(target)) {
        err = QStringLiteral("データファイル '%1' は使用中のため、置き換えられません。")
                  .arg(QDir::toNativeSeparators(target));
        return NewCompanyResult::Failed;
    }
    if (const QString found = DaoClearJournalBeforeReplace(target); !found.isEmpty()) {
        err = QStringLiteral("新しい会社のファイル '%1' を作成できません。'%2' の場所に%3があります。")
                  .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(target + QStringLiteral("-journal")),
                       found);
        return NewCompanyResult::Failed;
    }
    if (std::rename(QFile::encodeName(file).constData(), QFile::encodeName(target).constData()) != 0) {
        err = fileError(target, errno);
        return NewCompanyResult::Failed;
    }
    building.Keep();
    return NewCompanyResult::Ok;
}

bool CompanyFileHeldByAnother(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    try {
        DaoDatabase db;
        db.Open(path, true, false, CompanyConnectString(), DaoPath::Chosen);
        db.Close();
    } catch (const DaoException &e) {
        return e.code() == 3356;
    }
    return false;
}

bool CopyAccountTables(const QString &sourceFile, const QString &destinationFile)
{
    return CopyAccountTables(sourceFile, destinationFile, CompanyConnectString());
}
