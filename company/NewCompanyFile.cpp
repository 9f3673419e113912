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
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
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

// The private file the new company is built in, beside the target so that
// the rename into place stays on one file system and replaces the target
// in one step. Made under a name no one else has, and held (an advisory
// lock) while it is built, as the safe writer holds its files: one left by
// a program killed meanwhile is nobody's, and the next start removes it
// (in the data folder by its name, elsewhere by a record of the build
// beside the profile). Removed unless kept.
class BuildingFile
{
public:
    BuildingFile(const QDir &folder, const QString &recordFolder)
    {
        // A sweep of another program may take the file in the moment
        // between its making and its lock: it is then made again.
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            QByteArray pattern = QFile::encodeName(folder.filePath(QStringLiteral(".tavro-new-XXXXXX.ma1")));
            const int fd = ::mkostemps(pattern.data(), 4, O_CLOEXEC);
            if (fd < 0) {
                m_error = errno;
                return;
            }
            struct stat held {}, named {};
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && held.st_nlink > 0 &&
                ::lstat(pattern.constData(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                m_fd = fd;
                m_name = pattern;
            } else {
                ::close(fd);
            }
        }
        if (m_fd < 0) {
            m_error = EEXIST;
            return;
        }
        m_record = std::make_unique<CUnfinishedWrite>(recordFolder, Name());
    }
    ~BuildingFile()
    {
        // Unlinked while still held, so that no sweep takes it meanwhile.
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
        if (m_fd >= 0)
            ::close(m_fd);
    }
    BuildingFile(const BuildingFile &) = delete;
    BuildingFile &operator=(const BuildingFile &) = delete;

    // errno of the refusal when the folder took no file.
    int Error() const { return m_error; }
    QString Name() const { return QFile::decodeName(m_name); }

    // Copies source into the held file, every write checked, synced and
    // its size compared: 0, else the errno.
    int CopyFrom(const QString &source) const
    {
        const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return errno;
        qint64 total = 0;
        int err = CopyFileData(in, m_fd, &total);
        ::close(in);
        struct stat st {};
        if (err == 0 && ::fsync(m_fd) != 0)
            err = errno;
        if (err == 0 && (::fstat(m_fd, &st) != 0 || st.st_size != total))
            err = EIO;
        return err;
    }

    // The file took the target's place: nothing to remove.
    void Keep()
    {
        m_name.clear();
        ::close(m_fd);
        m_fd = -1;
        m_record.reset();
    }

private:
    QByteArray m_name;
    int m_fd = -1; // holds the file's lock
    int m_error = 0;
    std::unique_ptr<CUnfinishedWrite> m_record;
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
    BuildingFile building(QFileInfo(target).absoluteDir(), QFileInfo(CProfile::ProfileFile()).absolutePath());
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

    // A refusal names the file the user asked for, not the one it is built in.
    const int written = CreateCompanyInfoTables(&AppData().m_companyInfo, file, target);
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
