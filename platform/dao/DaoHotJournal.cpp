// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dao/DaoHotJournal.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoFileRule.h"
#include "platform/file/OwnedPath.h"
#include "platform/oserror/OsErrorText.h"

namespace {

// Whether the file is larger than this process may write: pages of it past
// the limit cannot be put back.
bool pastSizeLimit(const QString &path)
{
    const qint64 limit = ProcessFileSizeLimit();
    return limit >= 0 && QFileInfo(path).size() > limit;
}

QString sizeLimitText()
{
    return OsErrorText(EFBIG) + u'\n' + FileSizeLimitText();
}

// Whether the engine would take the journal open as fd for one to play
// back: it reads only its first byte, set once the header is finished.
// One that cannot be read counts as begun.
bool journalBegun(int fd)
{
    unsigned char first = 0;
    const ssize_t n = ::pread(fd, &first, 1, 0);
    return n < 0 || (n == 1 && first != 0);
}

// The same for the journal at path: false also where no plain file of
// this user's is there to look at.
bool journalOfMineUnfinished(const QString &journal)
{
    const OwnedFile file = OpenOwnedFile(journal, O_RDONLY, OwnedBy::Me);
    if (!file)
        return false;
    const bool unfinished = !journalBegun(file.fd);
    ::close(file.fd);
    return unfinished;
}

} // namespace

bool DaoRefusedForHotJournal(sqlite3 *db)
{
    return db && sqlite3_extended_errcode(db) == SQLITE_READONLY_ROLLBACK;
}

QString DaoRollBackHotJournal(const QString &path)
{
    // The engine restores the file from the journal and then removes the
    // journal: both the file and its folder must take writes. Asked first,
    // so that a file that cannot be restored is not half restored.
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    for (const QByteArray &name : {file, folder}) {
        if (::access(name.constData(), W_OK) != 0)
            return OsErrorText(errno);
    }
    // Nor can a file whose pages past the file-size limit would be put back.
    if (pastSizeLimit(path))
        return sizeLimitText();
    DaoInstallFileRule();
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    int err = 0;
    if (rc == SQLITE_OK) {
        // Another program may be rolling it back at this moment.
        sqlite3_busy_timeout(db, 3000);
        sqlite3_extended_result_codes(db, 1);
        // The first read of a writable connection plays the journal back.
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        err = sqlite3_system_errno(db);
    }
    sqlite3_close_v2(db);
    if (rc == SQLITE_OK)
        return QString();
    // Pages to be put back past the file-size limit: the limit is the cause.
    if (err == EFBIG)
        return sizeLimitText();
    return SqliteErrorText(rc);
}

bool DaoRemoveUnfinishedJournal(const QString &named)
{
    // Every look, the engine's open and the removal go through the folder
    // as it is now, not again through a link on the way there that may
    // point elsewhere meanwhile.
    const QString path = DaoEngineNameOf(named);
    const QString journal = path + QStringLiteral("-journal");
    const QByteArray file = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(file.constData(), &st) != 0 || !IsPlainFileOf(st, OwnedBy::Me) || !journalOfMineUnfinished(journal))
        return false;
    // A lock file names a holder that has the database open (one that has
    // gone was removed by the open before); its write may be beginning. A
    // log means the journal is not the database's way of writing.
    const auto holderOrLog = [&path] {
        struct stat companion {};
        for (const char *suffix : {".lock", "-wal"}) {
            if (::lstat(QFile::encodeName(path + QLatin1String(suffix)).constData(), &companion) == 0)
                return true;
        }
        return false;
    };
    if (holderOrLog())
        return false;
    DaoInstallFileRule();
    sqlite3 *db = nullptr;
    bool removed = false;
    // The engine's write lock, not waited for: a writer that holds it is
    // writing this journal now. A journal that was begun meanwhile would be
    // played back here, as any writable open plays it.
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX,
                        nullptr) == SQLITE_OK &&
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
        // Looked at once more under the lock (a holder or a log may have
        // come since), and removed only as the very file looked at.
        const OwnedFile left = holderOrLog() ? OwnedFile() : OpenOwnedFile(journal, O_RDONLY, OwnedBy::Me);
        if (left) {
            removed = !journalBegun(left.fd) && RemoveOwnedFile(journal, left.fd) == 0;
            ::close(left.fd);
        }
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
    return removed;
}

void DaoThrowHotJournal(const QString &path, const QString &why)
{
    const QString remedy =
        pastSizeLimit(path)
            ? QStringLiteral("ファイルサイズの上限をファイルの大きさより大きくしてから、もう一度開いてください。")
            : QStringLiteral("ファイルとそのフォルダーに書き込みできるようにしてから、もう一度開いてください。");
    throw DaoException(DaoError::InterruptedWrite,
                       QStringLiteral("ファイル '%1' への前回の書き込みが途中で中断されたままです。"
                                      "書き込み前の状態に戻せないため、読み込めません。\n%2\n%3")
                           .arg(path, why, remedy),
                       path);
}

QStringList DaoFinishKilledWrites(const QString &folder, const QStringList &extensions)
{
    QStringList finished;
    if (folder.isEmpty())
        return finished;
    static const char *const kCompanions[] = {"-journal", "-wal", "-shm", ".lock"};
    const QDir dir(folder);
    QStringList databases;
    // Every name is matched here: a wildcard filter would misread a name
    // holding "[" or "*".
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        for (const char *companion : {"-journal", ".lock"}) {
            const QLatin1String end(companion);
            if (!name.endsWith(end))
                continue;
            const QString database = name.chopped(end.size());
            for (const QString &extension : extensions)
                if (database.size() > extension.size() && database.endsWith(extension) && !databases.contains(database))
                    databases << database;
        }
    }
    for (const QString &database : databases) {
        const QString path = dir.filePath(database);
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !IsPlainFileOf(st, OwnedBy::Me))
            continue;
        bool own = true;
        for (const char *companion : kCompanions)
            own = own && OwnedFileOrNothing(path + QLatin1String(companion), OwnedBy::Me);
        if (!own)
            continue;
        try {
            DaoDatabase db;
            db.Open(path, false, true);
            db.Close();
            DaoRemoveUnfinishedJournal(path);
            finished << database;
        } catch (const DaoException &) {
            // Held, damaged or not the program's: left as it is, for the
            // open that needs it to tell.
        }
    }
    return finished;
}
