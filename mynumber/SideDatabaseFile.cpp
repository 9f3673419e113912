// SPDX-License-Identifier: GPL-3.0-or-later
#include "mynumber/SideDatabaseFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoHotJournal.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoInUse.h"
#include "platform/file/Leftovers.h"
#include "platform/file/OwnedPath.h"
#include "platform/oserror/OsErrorText.h"
#include "platform/profile/Profile.h"

namespace {

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// What stands at a path, in words, with whose it is when that is not
// already said.
QString FoundAt(const QString &path, const struct stat &st)
{
    QString text = OwnedFoundText(path, st);
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode) && st.st_uid != ::geteuid())
        text += QStringLiteral(" (ユーザー '%1' のもの)").arg(UserNameOf(st.st_uid));
    return text;
}

// The journal a database's last write left beside it is played back into
// whatever file later has the database's name: beside a file not made yet
// it belongs to nothing. One of this user's own goes; anything else (a
// link, a pipe, another user's file) is never touched, and the file is not
// made while it stands there. Empty when the way is clear.
QString ClearStrayJournal(const QString &path, const QString &what)
{
    const QString found = DaoClearJournalBeforeReplace(path);
    if (found.isEmpty())
        return QString();
    return QStringLiteral("%1 '%2' を作成できません。ジャーナル '%3' の場所に%4があります。")
        .arg(what, Native(path), Native(path + QStringLiteral("-journal")), found);
}

// The hidden file beside the target the finished database is copied into,
// held (an advisory lock) while it is written, as the safe writer holds its
// files: one a killed program left is nobody's, and the next start removes
// it (in the data folder by its name, elsewhere by the record of the write
// kept beside the profile). Removed unless it took the target's place.
class HeldCopy {
public:
    explicit HeldCopy(const QString &target)
    {
        const QFileInfo fi(target);
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            QByteArray name = QFile::encodeName(fi.absoluteDir().filePath(WriteTempTemplate(fi.fileName())));
            const int fd = ::mkostemp(name.data(), O_CLOEXEC);
            if (fd < 0) {
                m_error = errno;
                return;
            }
            // A sweep of another program may take the file between its
            // making and its lock: it is then made again.
            struct stat held {}, named {};
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && held.st_nlink > 0 &&
                ::lstat(name.constData(), &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino) {
                m_fd = fd;
                m_name = name;
            } else {
                ::close(fd);
            }
        }
        if (m_fd < 0) {
            m_error = EEXIST;
            return;
        }
        m_record = std::make_unique<CUnfinishedWrite>(QFileInfo(CProfile::ProfileFile()).absolutePath(), target);
    }
    ~HeldCopy()
    {
        // Unlinked while still held, so that no sweep takes it meanwhile.
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
        if (m_fd >= 0)
            ::close(m_fd);
    }
    HeldCopy(const HeldCopy &) = delete;
    HeldCopy &operator=(const HeldCopy &) = delete;

    int Error() const { return m_error; }
    const QByteArray &Name() const { return m_name; }

    // Copies source in, every write checked, synced and its size compared:
    // 0, else the errno. *st is the file as written.
    int CopyFrom(const QString &source, struct stat *st) const
    {
        const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return errno;
        qint64 total = 0;
        int err = CopyFileData(in, m_fd, &total);
        ::close(in);
        if (err == 0 && ::fsync(m_fd) != 0)
            err = errno;
        if (err == 0 && (::fstat(m_fd, st) != 0 || st->st_size != total))
            err = EIO;
        return err;
    }

    // The file took the target's place: nothing to remove. Closed before
    // the database engine opens it, whose locks on the file a close of
    // another descriptor of it would drop.
    void Keep()
    {
        m_name.clear();
        ::close(m_fd);
        m_fd = -1;
        m_record.reset();
    }

private:
    QByteArray m_name;
    int m_fd = -1;
    int m_error = 0;
    std::unique_ptr<CUnfinishedWrite> m_record;
};

// Puts the copy in place. Without replace, a name taken meanwhile by
// anything is never overwritten: errno EEXIST.
int Install(const QByteArray &from, const QString &to, bool replace)
{
    const QByteArray dst = QFile::encodeName(to);
    if (replace)
        return std::rename(from.constData(), dst.constData()) == 0 ? 0 : errno;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the no-replace rename: a hard link fails the
    // same way when the name is taken.
    if (::link(from.constData(), dst.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

// The folder's entry of a rename, on the disk.
void SyncFolder(const QString &file)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Removes the file put at path when it is still the one put there, as it
// was written: nobody has written to it since.
void RemovePlaced(const QString &path, const struct stat &placed)
{
    const OwnedFile file = OpenOwnedFile(path, O_RDONLY, OwnedBy::Me);
    if (!file)
        return;
    struct stat now {};
    if (::fstat(file.fd, &now) == 0 && now.st_dev == placed.st_dev && now.st_ino == placed.st_ino &&
        now.st_size == placed.st_size && now.st_mtim.tv_sec == placed.st_mtim.tv_sec &&
        now.st_mtim.tv_nsec == placed.st_mtim.tv_nsec)
        RemoveOwnedFile(path, file.fd);
    ::close(file.fd);
}

} // namespace

QString SideDatabaseRefusal(const QString &what, const QString &path, const DaoException &e)
{
    if (e.code() != DaoError::InUseElsewhere)
        return e.description();
    const DaoHolder holder = DaoHolderOf(e);
    const QString file = Native(path);
    const QString lock = Native(holder.lockPath);
    switch (holder.kind) {
    case DaoHolder::NotALock:
        return QStringLiteral("%1 '%2' を使用できません。ロックファイル '%3' の場所に%4があります。")
            .arg(what, file, lock, holder.found);
    case DaoHolder::Stalled:
        return QStringLiteral("%1 '%2' を使用できません。ロックファイル '%3' (ユーザー '%4' のファイル) を"
                              "別のプログラムがロックしたまま解放しません。")
            .arg(what, file, lock, holder.name);
    case DaoHolder::User:
        return QStringLiteral("%1 '%2' を使用できません。ロックファイル '%3' はユーザー '%4' のもので、"
                              "このユーザーには使用できません。")
            .arg(what, file, lock, holder.name);
    case DaoHolder::Journal:
        return QStringLiteral("%1 '%2' を使用できません。前回の書き込みのジャーナル '%3' の場所に%4があります。")
            .arg(what, file, Native(holder.journal), holder.found);
    case DaoHolder::Computer:
        break;
    }
    return e.description();
}

bool IsTablelessEmpty(DaoDatabase &db, const QStringList &tables)
{
    bool missing = false;
    for (const QString &t : tables)
        missing = missing || !db.TableExists(t);
    if (!missing)
        return false;
    for (const QString &t : db.GetTableNames())
        if (db.QueryValue(QStringLiteral("SELECT count(*) FROM %1").arg(DaoQuote(t))).toLongLong() != 0)
            return false;
    return true;
}

QString CreateSideDatabase(const QString &path, const QString &what, bool replaceEmpty,
                           const std::function<void(DaoDatabase &)> &makeTables)
{
    const QString file = Native(path);
    struct stat st {};
    if (!replaceEmpty && ::lstat(QFile::encodeName(path).constData(), &st) == 0)
        return QStringLiteral("%1 '%2' を作成できません。この場所には%3があります。").arg(what, file, FoundAt(path, st));
    if (QString refusal = ClearStrayJournal(path, what); !refusal.isEmpty())
        return refusal;
    const auto failed = [&](const QString &why) {
        return QStringLiteral("%1 '%2' を作成できませんでした。\n%3").arg(what, file, why);
    };

    // Built whole in a work folder of this process (swept at the next start
    // should the program be killed meanwhile).
    QByteArray work = QFile::encodeName(WorkFolderTemplate(QStringLiteral("side")));
    if (!::mkdtemp(work.data()))
        return failed(QStringLiteral("一時フォルダーに作業フォルダーを作成できません。%1").arg(OsErrorText(errno)));
    const QString workFolder = QFile::decodeName(work);
    const struct RemoveWork {
        QString folder;
        ~RemoveWork() { QDir(folder).removeRecursively(); }
    } removeWork{workFolder};
    const QString built = workFolder + u'/' + QFileInfo(path).fileName();
    try {
        DaoDatabase db;
        db.Create(built);
        makeTables(db);
        db.Close();
    } catch (const DaoException &e) {
        return failed(e.description());
    }

    HeldCopy copy(path);
    if (copy.Error() != 0)
        return failed(OsErrorText(copy.Error()));
    struct stat placed {};
    if (const int err = copy.CopyFrom(built, &placed); err != 0)
        return failed(OsErrorText(err));
    // Once more at the last moment: a journal that came meanwhile.
    if (QString refusal = ClearStrayJournal(path, what); !refusal.isEmpty())
        return refusal;
    if (const int err = Install(copy.Name(), path, replaceEmpty); err != 0) {
        if (err == EEXIST && ::lstat(QFile::encodeName(path).constData(), &st) == 0)
            return QStringLiteral("%1 '%2' を作成できません。この場所には%3があります。").arg(what, file, FoundAt(path, st));
        return failed(OsErrorText(err));
    }
    copy.Keep();
    SyncFolder(path);

    // Opened once as every later open opens it: a file nobody can use
    // goes again at once.
    try {
        DaoDatabase db;
        db.Open(path);
        db.Close();
    } catch (const DaoException &e) {
        RemovePlaced(path, placed);
        return SideDatabaseRefusal(what, path, e);
    }
    return QString();
}
