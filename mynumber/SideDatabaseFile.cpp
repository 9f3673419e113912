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
#include "platform/file/HeldWorkFile.h"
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

    // The hidden file beside the target the finished database is copied
    // into, under the safe writer's name for it.
    const QFileInfo fi(path);
    CHeldWorkFile copy(fi.absoluteDir().filePath(WriteTempTemplate(fi.fileName())), 0,
                       QFileInfo(CProfile::ProfileFile()).absolutePath(), path);
    if (copy.Error() != 0)
        return failed(OsErrorText(copy.Error()));
    struct stat placed {};
    if (const int err = copy.CopyFrom(built, &placed); err != 0)
        return failed(OsErrorText(err));
    // Once more at the last moment: a journal that came meanwhile.
    if (QString refusal = ClearStrayJournal(path, what); !refusal.isEmpty())
        return refusal;
    if (const int err = PlaceFile(copy.Name(), path, replaceEmpty); err != 0) {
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
