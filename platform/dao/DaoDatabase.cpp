// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoBusyTimeout.h"

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>
#include <sqlite3.h>

#include "platform/dao/DaoChangeMark.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoFileRule.h"
#include "platform/dao/DaoHotJournal.h"
#include "platform/dao/DaoInUse.h"
#include "platform/dao/DaoValue.h"
#include "platform/dao/JetSql.h"
#include "platform/file/Leftovers.h"
#include "platform/file/OwnedPath.h"
#include "platform/oserror/OsErrorText.h"
#include "platform/process/ProcessList.h"

namespace {

const char kFieldCatalog[] = "MSysTavroFields";
const char kIndexCatalog[] = "MSysTavroIndexes";

QString lockPathOf(const QString &dbPath)
{
    return dbPath + QStringLiteral(".lock");
}

// A table's name as the engine matches it: ASCII letters in either case.
std::string foldedTableName(const char *name)
{
    std::string folded(name ? name : "");
    for (char &c : folded)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return folded;
}

int &busyTimeout()
{
    static int milliseconds = 3000;
    return milliseconds;
}

// Takes fd's advisory lock, waiting at most as long as the engine waits for
// a busy file. Its holders keep it only while they read and rewrite the
// holders' list; one that keeps it longer (stopped, or another user's
// program that never lets go) must not keep every open waiting for good.
bool lockWithin(int fd, int milliseconds)
{
    const qint64 until = QDateTime::currentMSecsSinceEpoch() + milliseconds;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (QDateTime::currentMSecsSinceEpoch() >= until)
            return false;
        const struct timespec pause {0, 5 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
}

struct LockEntry {
    QString host;
    qint64 pid = 0;
    bool exclusive = false;
    qint64 started = 0; // the holder's start time, 0 when unknown
};

// A holder of this host whose process has ended, or whose process id now
// belongs to a process that started at another time.
bool holderGone(const LockEntry &e)
{
    return ProcessGone(e.pid, e.started);
}

// Whether the user uid belongs to the group gid (as its primary group or
// as a member).
bool userInGroup(uid_t uid, gid_t gid)
{
    struct passwd pw {}, *found = nullptr;
    std::vector<char> buf(16384);
    if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) != 0 || !found)
        return false;
    if (pw.pw_gid == gid)
        return true;
    int n = 64;
    std::vector<gid_t> groups(static_cast<size_t>(n));
    if (::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &n) < 0) {
        groups.resize(size_t(n));
        if (::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &n) < 0)
            return false;
    }
    return std::find(groups.begin(), groups.begin() + n, gid) != groups.begin() + n;
}

// Whether the user uid may write a file of the given status, as the
// system judges it: by the class of users the user belongs to for it.
bool userMayWrite(uid_t uid, const struct stat &file)
{
    if (uid == 0)
        return true;
    if (uid == file.st_uid)
        return file.st_mode & S_IWUSR;
    if (userInGroup(uid, file.st_gid))
        return file.st_mode & S_IWGRP;
    return file.st_mode & S_IWOTH;
}

QString journalPathOf(const QString &dbPath)
{
    return dbPath + QStringLiteral("-journal");
}

// A journal beside a database is played back into it by the next open,
// page for page, and the engine opens a log beside it (-wal) and plays it
// whatever mode the file is in: only what this user's own writes left may
// be played (DaoFileRule.h). What stands at a companion's path when it is
// no such file (a link, a pipe, a folder, a file with other names, another
// user's file): what it is and whose, in words; empty when nothing is
// there or the engine may take it.
struct JournalRefusal {
    QString path;        // the companion
    QString found;       // what is there, in words
    QString owner;       // whose it is
    bool foreign = true; // never to be played; else only not by this user
    explicit operator bool() const { return !found.isEmpty(); }
};

// Whether the sticky bit of its folder (a folder all users share) keeps
// this user from removing name: a journal played back is removed at once,
// and one that stays would be played again over whatever is written after
// it. A folder that takes no writes at all is told by the playback itself.
bool stickyKeeps(const QString &name, const struct stat &st)
{
    struct stat dir {};
    const uid_t me = ::geteuid();
    return ::stat(QFile::encodeName(QFileInfo(name).absolutePath()).constData(), &dir) == 0 &&
           (dir.st_mode & S_ISVTX) && me != 0 && st.st_uid != me && dir.st_uid != me;
}

// What found (as lstat showed it at companion) is, in words, and whose:
// a link with its target (linkTarget when it was read before, else read
// now), a pipe, another user's file.
QString companionFoundText(const QString &companion, const struct stat &found, const QString &linkTarget,
                           const QString &owner)
{
    const QString what = S_ISLNK(found.st_mode) && !linkTarget.isEmpty()
                             ? QStringLiteral("シンボリックリンク (→ %1)").arg(linkTarget)
                             : OwnedFoundText(companion, found);
    // Whose is not known; another user's plain file is named with its owner.
    if (found.st_uid == uid_t(-1) || (S_ISREG(found.st_mode) && found.st_nlink <= 1 && found.st_uid != ::geteuid()))
        return what;
    return QStringLiteral("ユーザー '%1' の%2").arg(owner, what);
}

// What found at companion is when the engine may not take it; nothing
// when it may.
JournalRefusal companionRefusalOf(const QString &dbPath, const QString &companion, const struct stat &st,
                                  const QString &linkTarget = QString())
{
    if (DaoCompanionTaken(st, dbPath))
        return {};
    struct stat db {};
    JournalRefusal refusal;
    refusal.path = companion;
    refusal.owner = st.st_uid == uid_t(-1) ? QString() : UserNameOf(st.st_uid);
    if (!IsPlainFileOf(st, OwnedBy::Anyone)) {
        refusal.found = companionFoundText(companion, st, linkTarget, refusal.owner);
        return refusal;
    }
    if (::stat(QFile::encodeName(dbPath).constData(), &db) == 0 && !userMayWrite(st.st_uid, db)) {
        refusal.found = QStringLiteral("このファイルに書き込む権限のないユーザー '%1' のファイル").arg(refusal.owner);
        return refusal;
    }
    // A user who may write the file: its write is that user's to finish.
    refusal.foreign = false;
    if (stickyKeeps(companion, st))
        refusal.found = QStringLiteral("このユーザーには削除できないユーザー '%1' のファイル").arg(refusal.owner);
    else
        refusal.found = QStringLiteral("ユーザー '%1' のファイル").arg(refusal.owner);
    return refusal;
}

JournalRefusal companionRefusal(const QString &dbPath, const QString &companion)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(companion).constData(), &st) != 0)
        return {};
    return companionRefusalOf(dbPath, companion, st);
}

// The first companion of the database the engine may not take.
JournalRefusal unplayableJournal(const QString &dbPath)
{
    for (const char *suffix : kDaoCompanionSuffixes) {
        if (JournalRefusal refusal = companionRefusal(dbPath, dbPath + QLatin1String(suffix)))
            return refusal;
    }
    return {};
}

} // namespace

QString DaoClearJournalBeforeReplace(const QString &path)
{
    const QString journal = journalPathOf(path);
    struct stat st {};
    if (::lstat(QFile::encodeName(journal).constData(), &st) != 0)
        return QString();
    if (IsPlainFileOf(st, OwnedBy::Me) && RemoveOwnedFile(journal) == 0)
        return QString();
    return companionFoundText(journal, st, QString(), UserNameOf(st.st_uid));
}

namespace {

// A new lock file may be taken by every user who may write the database:
// whoever writes the database without the lock would write beside its
// holders unseen. It gets the database's group (and, for the superuser,
// its owner) and read and write for each class of users the database
// lets write; a writer the lock's owner and group do not cover (the
// database's owner outside the lock's group, the database's group where
// the lock could not be given it) is covered by the lock's other users.
// Set after creation, so that the creator's umask does not narrow it.
void shareLockLikeDatabase(int fd, const QString &dbPath)
{
    struct stat db {}, lock {};
    if (::stat(QFile::encodeName(dbPath).constData(), &db) != 0 || ::fstat(fd, &lock) != 0)
        return;
    if (lock.st_gid != db.st_gid && ::fchown(fd, uid_t(-1), db.st_gid) == 0)
        lock.st_gid = db.st_gid;
    if (lock.st_uid != db.st_uid && ::geteuid() == 0 && ::fchown(fd, db.st_uid, gid_t(-1)) == 0)
        lock.st_uid = db.st_uid;
    constexpr mode_t group = S_IRGRP | S_IWGRP, others = S_IROTH | S_IWOTH;
    mode_t mode = S_IRUSR | S_IWUSR;
    if (db.st_mode & S_IWOTH)
        mode |= group | others;
    if (db.st_mode & S_IWGRP)
        mode |= lock.st_gid == db.st_gid ? group : others;
    if ((db.st_mode & S_IWUSR) && lock.st_uid != db.st_uid)
        mode |= userInGroup(db.st_uid, lock.st_gid) ? group : others;
    ::fchmod(fd, mode);
}

// The lock file lists every holder of a database, one line
// "host<TAB>pid<TAB>E|S<TAB>start time". It is read and rewritten under an
// advisory lock of its own. Holders of this host whose process has gone
// are dropped, so their entries are taken over by the next open; holders
// of other hosts are kept until that host removes them, as with any shared
// file of the suite.
//
// The file is removed when its last holder leaves. Where that fails (its
// folder refused the removal) it stays, empty: it then names no holder and
// is removed by the next open of the database that can, a read-only one
// included. A lock file that cannot be made (a folder that takes no new
// file) only loses the recording of holders, never the open itself: such
// a folder takes no journal either, so nobody writes the database there.
// One that is there but cannot be taken (another user's, made without
// rights for this one) is refused: this program could not record itself,
// and its holders cannot be ruled out. So is anything at its path that is
// no plain file (a link, a pipe, a folder, a file with other names): it is
// never followed, read, written or removed (OwnedPath.h).
class LockFile {
public:
    enum Open { Take, Existing };

    explicit LockFile(const QString &dbPath, Open how = Take) : m_path(lockPathOf(dbPath))
    {
        // The last holder of another process may remove the file while this
        // one waits for its lock: an entry written then would go into a file
        // nobody sees. Locked is only the file that still has the name.
        for (int attempt = 0; attempt < 100; ++attempt) {
            bool created = false;
            m_writable = true;
            m_refused = false;
            m_occupied = false;
            m_stalled = false;
            OwnedFile file = OpenOwnedFile(m_path, O_RDWR, OwnedBy::Anyone);
            if (file.error == ENOENT && !file.exists && how == Take) {
                // Owner-only until it has its final mode, under its lock.
                file = OpenOwnedFile(m_path, O_RDWR | O_CREAT, OwnedBy::Anyone, 0600);
                if (file.error == EEXIST)
                    continue;
                created = bool(file);
            }
            if (!file && file.exists && !file.occupied && file.error != ENOENT && file.error != ENOTDIR) {
                // A lock file this user may read but not write.
                m_refused = true;
                file = OpenOwnedFile(m_path, O_RDONLY, OwnedBy::Anyone);
                m_writable = false;
            }
            if (file.occupied) {
                m_refused = true;
                m_occupied = true;
                m_foundText = OwnedFoundText(m_path, file.found);
            }
            if (file.exists)
                m_owner = file.found.st_uid;
            m_fd = file.fd;
            if (m_fd < 0) {
                m_refused = m_refused && file.error != ENOENT;
                return;
            }
            if (!lockWithin(m_fd, busyTimeout())) {
                // Held by another program past the wait: counted as held.
                ::close(m_fd);
                m_fd = -1;
                m_refused = true;
                m_stalled = true;
                return;
            }
            if (!stillNamed()) {
                ::close(m_fd);
                m_fd = -1;
                if (how != Take) {
                    m_refused = false;
                    return;
                }
                continue;
            }
            if (created)
                shareLockLikeDatabase(m_fd, dbPath);
            // A lock file this user cannot take that names no holder (one
            // whose holders' processes ended) goes, where the folder lets
            // it: it would otherwise keep the database read-only for good.
            if (!m_writable && how == Take && read().isEmpty() && RemoveOwnedFile(m_path, m_fd) == 0) {
                ::close(m_fd);
                m_fd = -1;
                continue;
            }
            return;
        }
        // Taken from under this open a hundred times: nothing recorded.
        m_refused = false;
    }
    ~LockFile()
    {
        if (m_fd >= 0) {
            ::flock(m_fd, LOCK_UN);
            ::close(m_fd);
        }
    }
    // Taken: the holders can be read and written.
    bool ok() const { return m_fd >= 0 && m_writable; }
    // There, but this user cannot take it: it counts as held.
    bool refused() const { return m_refused; }
    const QString &path() const { return m_path; }
    // Its path holds no lock file: what is there, in words; empty otherwise.
    QString occupiedBy() const { return m_occupied ? m_foundText : QString(); }
    // Another program kept it locked longer than an open waits.
    bool stalled() const { return m_stalled; }
    // Whether the holders could be read (a lock file that is open).
    bool readable() const { return m_fd >= 0; }
    // Whom a lock that cannot be taken names when its holders cannot be
    // read: the user who made it.
    QString owner() const { return m_owner == uid_t(-1) ? QString() : UserNameOf(m_owner); }

    QList<LockEntry> read() const
    {
        QList<LockEntry> out;
        if (m_fd < 0)
            return out;
        // A lock file names a few holders; more than this is none of ours.
        constexpr qsizetype kMaxSize = 1 << 20;
        QByteArray data;
        char buf[4096];
        ::lseek(m_fd, 0, SEEK_SET);
        while (data.size() < kMaxSize) {
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n <= 0)
                break;
            data.append(buf, n);
        }
        const QString me = DaoThisHost();
        for (const QByteArray &line : data.split('\n')) {
            const QList<QByteArray> parts = line.split('\t');
            if (parts.size() < 3)
                continue;
            LockEntry e{QString::fromUtf8(parts[0]), parts[1].toLongLong(), parts[2].startsWith('E'),
                        parts.size() > 3 ? parts[3].trimmed().toLongLong() : 0};
            if (e.host == me && holderGone(e))
                continue;
            out.append(e);
        }
        return out;
    }

    void write(const QList<LockEntry> &entries)
    {
        if (!ok())
            return;
        QByteArray data;
        for (const LockEntry &e : entries)
            data += e.host.toUtf8() + '\t' + QByteArray::number(e.pid) + '\t' + (e.exclusive ? "E" : "S") + '\t' +
                    QByteArray::number(e.started) + '\n';
        // Removed while still locked: whoever waits for the lock sees that
        // the name has gone and opens the file anew.
        if (entries.isEmpty() && RemoveOwnedFile(m_path, m_fd) == 0)
            return;
        if (::ftruncate(m_fd, 0) != 0)
            return;
        ::lseek(m_fd, 0, SEEK_SET);
        if (!data.isEmpty() && ::write(m_fd, data.constData(), size_t(data.size())) < 0)
            return;
    }

private:
    bool stillNamed() const
    {
        struct stat held {}, named {};
        return ::fstat(m_fd, &held) == 0 && ::lstat(QFile::encodeName(m_path).constData(), &named) == 0 &&
               held.st_ino == named.st_ino && held.st_dev == named.st_dev;
    }

    QString m_path;
    int m_fd = -1;
    bool m_writable = true;
    bool m_refused = false;
    bool m_occupied = false;
    bool m_stalled = false;
    QString m_foundText;
    uid_t m_owner = uid_t(-1);
};

bool sameHolder(const LockEntry &e)
{
    return e.host == DaoThisHost() && e.pid == ::getpid();
}

// Engine-dialect functions that queries of the suite use.
void fnIsNull(sqlite3_context *c, int, sqlite3_value **v)
{
    sqlite3_result_int(c, sqlite3_value_type(v[0]) == SQLITE_NULL ? -1 : 0);
}
void fnClng(sqlite3_context *c, int, sqlite3_value **v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        sqlite3_result_null(c);
    else
        sqlite3_result_int64(c, std::llrint(sqlite3_value_double(v[0])));
}
void fnCdbl(sqlite3_context *c, int, sqlite3_value **v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        sqlite3_result_null(c);
    else
        sqlite3_result_double(c, sqlite3_value_double(v[0]));
}
void fnNz(sqlite3_context *c, int argc, sqlite3_value **v)
{
    if (sqlite3_value_type(v[0]) != SQLITE_NULL)
        sqlite3_result_value(c, v[0]);
    else if (argc > 1)
        sqlite3_result_value(c, v[1]);
    else
        sqlite3_result_int(c, 0);
}

void registerFunctions(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "isnull", 1, flags, nullptr, fnIsNull, nullptr, nullptr);
    sqlite3_create_function(db, "clng", 1, flags, nullptr, fnClng, nullptr, nullptr);
    sqlite3_create_function(db, "cint", 1, flags, nullptr, fnClng, nullptr, nullptr);
    sqlite3_create_function(db, "cdbl", 1, flags, nullptr, fnCdbl, nullptr, nullptr);
    sqlite3_create_function(db, "nz", 1, flags, nullptr, fnNz, nullptr, nullptr);
    sqlite3_create_function(db, "nz", 2, flags, nullptr, fnNz, nullptr, nullptr);
}

QString errText(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
}

QString tableFromMessage(const QString &msg, const QString &prefix)
{
    const int at = msg.indexOf(prefix);
    return at < 0 ? QString() : msg.mid(at + prefix.size()).trimmed();
}

bool probeCatalog(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = 'MSysTavroFields'", -1, &st, nullptr);
    const bool found = st && sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

} // namespace

DaoInUseException::DaoInUseException(QString description, DaoHolder holder)
    : DaoException(DaoError::InUseElsewhere, std::move(description), holder.name), m_holder(std::move(holder))
{
    // What stands at a companion's name is told in words, under no heading.
    if (m_holder.kind == DaoHolder::Journal)
        whatIsDescription();
}

DaoHolder DaoHolderOf(const DaoException &e)
{
    if (const auto *inUse = dynamic_cast<const DaoInUseException *>(&e))
        return inUse->holder();
    DaoHolder holder;
    holder.name = e.origin();
    return holder;
}

QString DaoThisHost()
{
    const QString h = QSysInfo::machineHostName();
    return h.isEmpty() ? QStringLiteral("localhost") : h;
}

QString DaoQuote(const QString &identifier)
{
    QString s = identifier;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

namespace {

void unregisterLock(const QString &path)
{
    LockFile lock(path, LockFile::Existing);
    if (!lock.ok())
        return;
    QList<LockEntry> entries = lock.read();
    entries.removeIf(sameHolder);
    lock.write(entries);
}

// Who else holds the database by its lock file: the computer of a holder
// other than this process, the user who made a lock file this user can
// neither take nor read, or the path of one that is no lock file; empty
// when nobody. On another computer the holder's engine's locks may not be
// seen here, so a journal beside the file may belong to a write still
// under way there.
QString otherHolder(const QString &path)
{
    LockFile lock(path, LockFile::Existing);
    for (const LockEntry &e : lock.read()) {
        if (!sameHolder(e))
            return e.host;
    }
    if (!lock.occupiedBy().isEmpty())
        return lock.path();
    return lock.refused() ? lock.owner() : QString();
}

// A lock file there that this user cannot take: its holders (another
// user's program) cannot be ruled out, and this program could not record
// itself for them; or something at its path that is no lock file. It
// counts as held.
[[noreturn]] void throwRefusedLock(const LockFile &lock, const QString &path)
{
    const QString lockPath = QDir::toNativeSeparators(lock.path());
    DaoHolder holder;
    holder.lockPath = lock.path();
    if (const QString found = lock.occupiedBy(); !found.isEmpty()) {
        holder.kind = DaoHolder::NotALock;
        holder.name = lock.path();
        holder.found = found;
        throw DaoInUseException(QStringLiteral("ファイル '%1' を使用できません。ロックファイル '%2' の場所に%3があります。")
                                    .arg(path, lockPath, found),
                                holder);
    }
    if (lock.stalled()) {
        holder.kind = DaoHolder::Stalled;
        holder.name = lock.owner();
        throw DaoInUseException(QStringLiteral("ファイル '%1' は既に使用されています。ロックファイル '%2' を"
                                               "別のプログラムが %3 秒を過ぎてもロックしたままです。")
                                    .arg(path, lockPath)
                                    .arg(busyTimeout() / 1000.0),
                                holder);
    }
    const QList<LockEntry> entries = lock.read();
    if (!entries.isEmpty()) {
        holder.name = entries.first().host;
    } else {
        holder.kind = DaoHolder::User;
        holder.name = lock.owner();
        holder.idle = lock.readable();
    }
    throw DaoInUseException(QStringLiteral("ファイル '%1' は既に '%2' で使用されています。"
                                           "ロックファイル '%3' を使用できません。")
                                .arg(path, holder.name, lockPath),
                            holder);
}

// The holder a refused journal counts as: what stands at its name and whose.
DaoHolder journalHolder(const QString &path, const JournalRefusal &refusal)
{
    DaoHolder holder;
    holder.kind = DaoHolder::Journal;
    holder.name = refusal.owner;
    holder.journal = refusal.path;
    holder.lockPath = lockPathOf(path);
    holder.found = refusal.found;
    return holder;
}

// The journal beside the file is none this open may play back: it counts
// as a holder of the file, named with what it is and whose.
[[noreturn]] void throwUnplayableJournal(const QString &path, const JournalRefusal &refusal)
{
    const DaoHolder holder = journalHolder(path, refusal);
    throw DaoInUseException(QStringLiteral("ファイル '%1' を書き込みできるように開けません。前回の書き込みのジャーナル '%2' の"
                                           "場所に%3があり、このファイルには書き戻せません。")
                                .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(holder.journal),
                                     refusal.found),
                            holder);
}

// A lock file that names no live holder any more (one whose removal failed
// when its last holder left, or whose holders' processes ended) goes.
void removeIdleLock(const QString &path)
{
    LockFile lock(path, LockFile::Existing);
    if (lock.ok() && lock.read().isEmpty())
        lock.write({});
}

} // namespace

// One SQLite connection per database file and process, shared by every
// DaoDatabase object of the program that opens that file. Opening a file
// costs a parse of its whole schema; the program opens the company file
// for each load and save, so the objects share the parsed connection.
// Transactions belong to the connection: an object's transaction nests
// inside another's as a savepoint, as one session would see it.
struct SharedConnection {
    sqlite3 *db = nullptr;
    QString path;
    bool writable = false;
    bool registered = false; // holds an entry in the lock file
    int depth = 0;           // open transaction levels
    int catalogGeneration = 0;
    bool hasCatalog = false;
    // The tables' descriptions read on this connection, shared by every
    // object on it, and the schema, data and catalog versions they were
    // read at (-1: none yet).
    QHash<QString, std::shared_ptr<DaoTableMeta>> metaCache;
    int metaSchema = -1;
    int metaData = -1;
    int metaGeneration = -1;
    // For ChangeMark: which connection this is (a later one of the same file
    // is another), and how many write transactions ended on it, committed or
    // rolled back (counted by the engine's hooks, whoever wrote).
    uint64_t serial = 0;
    uint64_t endedWrites = 0;
    uint64_t rollbacks = 0;
    // For DaoRowsMarkOf: the rows this connection inserted, changed or
    // removed, by table (its name in lower case) and in all, as the engine's
    // update hook tells them. The hook does not hear of a DELETE without a
    // WHERE, which removes a whole table at once; the engine's own count
    // of changed rows does.
    std::unordered_map<std::string, int64_t> changedByTable;
    int64_t changedInAll = 0;
    std::string lastChangedTable;
    int64_t *lastChangedCount = nullptr;
    // Per open transaction level, what to undo in memory when that level
    // is rolled back (OnRollback); a level that commits hands its undos to
    // the level around it, the outermost commit drops them.
    std::vector<std::vector<std::function<void()>>> undos;
    // A read-only connection of a file another holder was writing reads a
    // private copy of its last commit, in a work folder of its own that
    // goes with the connection.
    QString copyFolder;
    QString copy;

    ~SharedConnection()
    {
        if (depth > 0)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
        if (registered)
            unregisterLock(path);
        if (!copyFolder.isEmpty())
            QDir(copyFolder).removeRecursively();
    }
};

namespace {

// Opens conn read-only on a private copy of the last commit of path,
// whose holder (holder) left the journal of a write beside it.
void readLastCommitCopy(SharedConnection &conn, const QString &path, const QString &holder)
{
    QString why;
    QByteArray folder = QFile::encodeName(WorkFolderTemplate(QStringLiteral("read")));
    if (::mkdtemp(folder.data())) {
        conn.copyFolder = QFile::decodeName(folder);
        const QString copy = conn.copyFolder + u'/' + QFileInfo(path).fileName();
        bool unsound = false;
        if (DaoDatabase::CopyLastCommit(path, copy, &why, &unsound)) {
            int rc = sqlite3_open_v2(QFile::encodeName(copy).constData(), &conn.db,
                                     SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
            if (rc == SQLITE_OK)
                rc = sqlite3_exec(conn.db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) {
                conn.copy = copy;
                return;
            }
            why = SqliteErrorText(rc);
        } else if (unsound) {
            throw DaoException(DaoError::InterruptedWrite,
                               DaoDatabase::DamagedLastCommitText(path, QStringLiteral("'%1'").arg(holder)), path);
        }
    } else {
        why = QStringLiteral("一時フォルダーに作業フォルダーを作成できません。%1").arg(OsErrorText(errno));
    }
    throw DaoException(DaoError::InterruptedWrite,
                       QStringLiteral("ファイル '%1' は '%2' で書き込み中のため、最後に保存された状態を読み込めませんでした。\n%3")
                           .arg(QDir::toNativeSeparators(path), holder, why),
                       path);
}

QHash<QString, std::weak_ptr<SharedConnection>> &connections()
{
    static QHash<QString, std::weak_ptr<SharedConnection>> map;
    return map;
}

} // namespace

struct DaoDatabase::Private {
    sqlite3 *db = nullptr;
    std::shared_ptr<SharedConnection> conn;
    QString path;
    QString connect;
    bool readOnly = false;
    bool exclusive = false;
    int ownDepth = 0; // transaction levels this object began
    long affected = 0;
    QHash<QString, sqlite3_stmt *> statements;
    // The description meta() returned last, kept alive for its caller
    // whatever another object on the connection does to the cache.
    mutable std::shared_ptr<DaoTableMeta> lastMeta;
    bool hasCatalog = false;
};

DaoDatabase::DaoDatabase() : d(std::make_unique<Private>()) {}

DaoDatabase::~DaoDatabase()
{
    try {
        Close();
    } catch (...) {
    }
}

sqlite3 *DaoDatabase::handle() const
{
    if (!d->db)
        throw DaoException(DaoError::ObjectInvalid, QStringLiteral("オブジェクトが無効か、または設定されていません。"));
    return d->db;
}

// A value that breaks a rule of its column other than uniqueness or a
// required value (the engine's validation-rule error).
constexpr int kValidationRule = 3317;
// A file the system refuses to open or write (no right, a read-only
// place), one that cannot grow (disk full, file-size limit), and any other
// failed read or write of a file.
constexpr int kFileRefused = 3051;
constexpr int kDiskFull = 3026;
constexpr int kDiskError = 3043;

namespace {

// The system's reason for a failed file operation of the engine. The
// engine keeps the C library's last error, which its own retries may have
// replaced: a journal refused in a frozen folder is tried again read-only
// and ends as "not found" though the database is there. A write is then
// asked of the folder and the file themselves (which creates nothing), and
// a file standing at the file-size limit could not grow.
int fileFailureErrno(sqlite3 *db, const QString &path, bool writing)
{
    int err = db ? sqlite3_system_errno(db) : 0;
    if (!writing || path.isEmpty())
        return err;
    // A write that crossed the file-size limit part way: the rollback that
    // followed put the file back below the limit and replaced the system's
    // last error, but the file (or its journal) keeps its own.
    if ((err == 0 || err == ENOENT) && db && ProcessFileSizeLimit() >= 0) {
        int last = 0;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &last) == SQLITE_OK && last == EFBIG)
            return EFBIG;
        sqlite3_file *journal = nullptr;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal) == SQLITE_OK && journal &&
            journal->pMethods && journal->pMethods->xFileControl(journal, SQLITE_FCNTL_LAST_ERRNO, &last) == SQLITE_OK &&
            last == EFBIG)
            return EFBIG;
    }
    const QFileInfo file(path);
    if ((err == 0 || err == ENOENT) && file.exists()) {
        if (::access(QFile::encodeName(file.absolutePath()).constData(), W_OK | X_OK) != 0 ||
            ::access(QFile::encodeName(path).constData(), W_OK) != 0)
            return errno;
    }
    if ((err == 0 || err == ENOENT) &&
        (ReachedFileSizeLimit(path) || ReachedFileSizeLimit(path + QStringLiteral("-journal"))))
        return EFBIG;
    return err;
}

// The engine's code of a file failure with its system error.
int fileFailureCode(int err)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return DaoError::FileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return kFileRefused;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return kDiskFull;
    default:
        return kDiskError;
    }
}

} // namespace

// A file the engine could not open, read or write, named with the
// system's reason in the user's language: "ファイル '…' に書き込めません。
// アクセスが許可されていません。(errno 1)". The engine's code follows for
// support. A file that is truly gone keeps the not-found error.
[[noreturn]] static void throwFileFailure(const QString &verb, const QString &path, int err, int extended,
                                          const QString &context)
{
    const QString file = QDir::toNativeSeparators(path);
    if (err == ENOENT && !QFileInfo::exists(path))
        throw DaoException(DaoError::FileNotFound, QStringLiteral("ファイル '%1' が見つかりませんでした。").arg(file),
                           context);
    const QString cause = err != 0 ? OsErrorText(err) : SqliteErrorText(extended);
    const QString engine = err != 0 ? QStringLiteral("(SQLite %1)").arg(extended) : QString();
    const int code = err != 0 ? fileFailureCode(err) : (extended & 0xff) == SQLITE_FULL ? kDiskFull : kDiskError;
    // The process's file-size limit is named where it is the cause.
    const QString limit = err == EFBIG ? FileSizeLimitText() : QString();
    throw DaoException(code,
                       QStringLiteral("ファイル '%1' %2。%3%4%5")
                           .arg(file, verb, cause, engine, limit.isEmpty() ? QString() : u'\n' + limit),
                       context);
}

// The system error the engine met in its last failure. A new journal or
// log refused (EACCES) whose name the engine then found empty it reports as
// a folder that takes no files, keeping no system error of its own: EACCES
// is what it met.
static int engineSystemError(sqlite3 *db)
{
    if (!db)
        return 0;
    return sqlite3_extended_errcode(db) == SQLITE_READONLY_DIRECTORY ? EACCES : sqlite3_system_errno(db);
}

// What the engine met at the file's own name or a companion's and the rule
// of its opens and removals refused (DaoFileRule.h): named with what it is
// and whose, as a holder of the file. The statement failed; the
// connection, its lock and the session stay. At a companion, what was met
// may have been taken away again at once (as another user watching the
// folder does): it is still what made the statement fail when the engine's
// error (systemError, its last system error) is the refusal's own or the
// name found empty when the engine tried again, and is told as it stood.
static void throwIfRefused(const QString &path, const QString &context, int systemError)
{
    DaoRefused refused;
    if (!DaoTakeRefusal(path, &refused))
        return;
    const QString name = path + refused.suffix;
    struct stat now {};
    const bool stands = ::lstat(QFile::encodeName(name).constData(), &now) == 0;
    // What is told as it stood, no longer there as it was, made the
    // statement fail only when the engine's error is the refusal's own or
    // the name's emptiness.
    const auto causedFailure = [&] { return systemError == refused.error || systemError == ENOENT; };
    if (refused.suffix.isEmpty()) {
        // Still there, or gone again: what the engine met is told either way.
        const bool told = stands && !S_ISREG(now.st_mode);
        const struct stat &found = told ? now : refused.found;
        if (S_ISREG(found.st_mode) || (!told && !causedFailure()))
            return;
        throw DaoRefusedException(kFileRefused,
                                  QStringLiteral("ファイル '%1' を開けません。この場所には%2があ%3。")
                                      .arg(QDir::toNativeSeparators(path),
                                           companionFoundText(path, found, refused.linkTarget,
                                                              UserNameOf(found.st_uid)),
                                           told ? QStringLiteral("ります") : QStringLiteral("りました")),
                                  context);
    }
    // What stands there now, while the engine would still refuse it; else
    // what it met there, which another user may have taken away since.
    JournalRefusal refusal = stands ? companionRefusalOf(path, name, now) : JournalRefusal{};
    const bool gone = !refusal;
    if (gone) {
        if (!causedFailure())
            return;
        refusal = companionRefusalOf(path, name, refused.found, refused.linkTarget);
    }
    if (!refusal)
        return;
    const DaoHolder holder = journalHolder(path, refusal);
    throw DaoInUseException(QStringLiteral("ファイル '%1' を使用できません。ジャーナル '%2' の場所に%3があ%4。")
                                .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(refusal.path),
                                     refusal.found, gone ? QStringLiteral("りました") : QStringLiteral("ります")),
                            holder);
}

[[noreturn]] void DaoDatabase::throwEngineError(int rc, const QString &context) const
{
    const QString msg = errText(d->db);
    // The extended code tells a duplicate from the other broken rules.
    const int extended = (rc & ~0xff) == 0 && d->db && (sqlite3_extended_errcode(d->db) & 0xff) == rc
                             ? sqlite3_extended_errcode(d->db)
                             : rc;
    const int primary = rc & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
        throw DaoException(DaoError::NotADatabase,
                           QStringLiteral("データベース形式 '%1' を認識できません。").arg(d->path), context);
    if (primary == SQLITE_CONSTRAINT) {
        // "NOT NULL constraint failed: table.column" and the like.
        const QString what = tableFromMessage(msg, QStringLiteral(":"));
        switch (extended) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
        case SQLITE_CONSTRAINT_ROWID:
            throw DaoException(DaoError::DuplicateKey,
                               QStringLiteral("インデックス、主キー、またはリレーションシップで値が重複しているので、"
                                              "テーブルを変更できませんでした。"),
                               context);
        case SQLITE_CONSTRAINT_NOTNULL:
            throw DaoException(DaoError::RequiredNull,
                               QStringLiteral("フィールド '%1' には値が必要です。このフィールドに値を入力してください。")
                                   .arg(what),
                               context);
        default:
            throw DaoException(kValidationRule,
                               QStringLiteral("入力規則に違反しているため、テーブルを変更できませんでした。(SQLite %1)")
                                   .arg(extended),
                               context);
        }
    }
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw DaoException(DaoError::LockedByUser,
                           QStringLiteral("他のユーザーがロックしているため、更新できませんでした。"), context);
    // A file the engine was refused at a companion's name: what stands there.
    if (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_READONLY)
        throwIfRefused(d->path, context, engineSystemError(d->db));
    // Outside a transaction of this program's own, the engine found the
    // journal of another program's interrupted write and could not play it
    // back (the file or its folder takes no writes): that is the cause,
    // named with the file, not the failed step of the playback.
    if ((extended == SQLITE_IOERR_DELETE || extended == SQLITE_READONLY_ROLLBACK) && d->conn &&
        d->conn->depth == 0 && QFileInfo::exists(d->path + QStringLiteral("-journal"))) {
        const int err = fileFailureErrno(d->db, d->path, true);
        DaoThrowHotJournal(d->path, err != 0 ? OsErrorText(err) : SqliteErrorText(extended));
    }
    // The engine could not open, read or write a file of the database (its
    // journal that a frozen folder refuses, a write past the file-size
    // limit, a full disk): the file and the system's reason.
    const bool readFailed = extended == SQLITE_IOERR_READ || extended == SQLITE_IOERR_SHORT_READ;
    if (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_FULL ||
        extended == SQLITE_READONLY_DIRECTORY) {
        const int err = fileFailureErrno(d->db, d->path, !readFailed);
        throwFileFailure(readFailed ? QStringLiteral("を読み込めません") : QStringLiteral("に書き込めません"), d->path,
                         err, extended, context);
    }
    // The file this connection opened is no longer the one under its name
    // (another file renamed over it, or it was moved or deleted): a write
    // would go into a file nobody opens again.
    if (extended == SQLITE_READONLY_DBMOVED)
        throw DaoException(DaoError::ReadOnly,
                           QStringLiteral("ファイル '%1' は開いた後で別のファイルに置き換えられたか、移動または削除されたため、"
                                          "書き込めません。\nファイルを開き直してください。")
                               .arg(QDir::toNativeSeparators(d->path)),
                           context);
    if (primary == SQLITE_READONLY)
        throw DaoException(DaoError::ReadOnly,
                           QStringLiteral("更新できません。データベースまたはオブジェクトが読み取り専用です。"),
                           context);
    if (msg.startsWith(QLatin1String("no such table")))
        throw DaoException(DaoError::TableNotFound,
                           QStringLiteral("入力テーブルまたはクエリ '%1' が見つかりませんでした。")
                               .arg(tableFromMessage(msg, QStringLiteral(":"))),
                           context);
    if (msg.startsWith(QLatin1String("no such column")))
        throw DaoException(DaoError::UnknownColumn,
                           QStringLiteral("パラメータが少なすぎます。%1 を指定してください。")
                               .arg(tableFromMessage(msg, QStringLiteral(":"))),
                           context);
    if (msg.contains(QLatin1String("already exists")))
        throw DaoException(DaoError::TableExists,
                           QStringLiteral("オブジェクト '%1' は既に存在します。")
                               .arg(msg.section(QLatin1Char(' '), 1, 1)),
                           context);
    if (msg.contains(QLatin1String("syntax error")) || msg.contains(QLatin1String("incomplete input")))
        throw DaoException(DaoError::SyntaxError,
                           QStringLiteral("クエリ式 '%1' の構文エラーです。").arg(context), context);
    // Disk full, I/O errors and the rest: the user's language, with the
    // engine's code kept for support.
    throw DaoException(DaoError::EngineError, SqliteErrorText(extended), context);
}

void DaoDatabase::Open(const QString &path, bool exclusive, bool readOnly, const QString &connect, DaoPath origin)
{
    Close();
    d->path = path;
    QFileInfo fi(path);
    const auto notFound = [&] {
        return DaoException(DaoError::FileNotFound, QStringLiteral("ファイル '%1' が見つかりませんでした。").arg(path),
                            path);
    };
    if (origin == DaoPath::Named) {
        // Opened only as the plain file of this user's it should be: what
        // else is there is told for what it is, never followed or read.
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            throw notFound();
        if (!IsPlainFileOf(st, OwnedBy::Me))
            throw DaoRefusedException(kFileRefused,
                               QStringLiteral("ファイル '%1' を開けません。この場所には%2があります。")
                                   .arg(QDir::toNativeSeparators(path), OwnedFoundText(path, st)),
                               path);
    } else if (!fi.exists() || !fi.isFile()) {
        throw notFound();
    }
    const QString key = fi.canonicalFilePath();
    std::shared_ptr<SharedConnection> conn = connections().value(key).lock();
    if (!conn || (!readOnly && !conn->writable))
        conn = openConnection(path, exclusive, readOnly, origin);
    connections().insert(key, conn);
    d->conn = conn;
    d->db = conn->db;
    d->readOnly = readOnly;
    d->exclusive = exclusive;
    d->connect = connect;
}

void DaoSetBusyTimeout(int milliseconds)
{
    busyTimeout() = milliseconds;
}

std::shared_ptr<SharedConnection> DaoDatabase::openConnection(const QString &path, bool exclusive, bool readOnly,
                                                                DaoPath origin)
{
    DaoInstallFileRule();
    auto conn = std::make_shared<SharedConnection>();
    conn->path = path;
    // Nothing else may be played into the file, nor waited on: the open
    // stops before the engine (which plays a journal it finds hot, and
    // opens it without a check of what it is) ever sees it.
    const JournalRefusal refusal = unplayableJournal(path);
    if (refusal && !readOnly)
        throwUnplayableJournal(path, refusal);
    if (readOnly)
        removeIdleLock(path);
    if (!readOnly) {
        LockFile lock(path);
        if (lock.ok()) {
            QList<LockEntry> entries = lock.read();
            for (const LockEntry &e : entries) {
                if (sameHolder(e))
                    continue;
                if (!exclusive && !e.exclusive)
                    continue;
                // The origin names the holder's computer; a live holder of
                // this one is another program or user here, not another PC.
                if (e.host == DaoThisHost())
                    throw DaoException(DaoError::InUseElsewhere,
                                       QStringLiteral("ファイル '%1' は既にこのコンピュータの別のプログラムで使用されています。")
                                           .arg(path),
                                       e.host);
                throw DaoException(DaoError::InUseElsewhere,
                                   QStringLiteral("ファイル '%1' は既にコンピュータ '%2' で使用されています。")
                                       .arg(path, e.host),
                                   e.host);
            }
            entries.append({DaoThisHost(), ::getpid(), exclusive, ProcessStartTicks(::getpid())});
            lock.write(entries);
            conn->registered = true;
        } else if (lock.refused()) {
            throwRefusedLock(lock, path);
        }
    }
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX |
                      (origin == DaoPath::Named ? SQLITE_OPEN_NOFOLLOW : 0);
    const QByteArray engineName = QFile::encodeName(origin == DaoPath::Named ? DaoEngineNameOf(path) : path);
    auto openAndRead = [&] {
        int rc = sqlite3_open_v2(engineName.constData(), &conn->db, flags, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(conn->db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        return rc;
    };
    int rc = SQLITE_OK;
    if (refusal) {
        // Read as the file stands, from a private copy taken without it.
        readLastCommitCopy(*conn, path, refusal.owner);
    } else {
        rc = openAndRead();
    }
    if (rc != SQLITE_OK)
        throwIfRefused(path, path, engineSystemError(conn->db));
    if (rc != SQLITE_OK && readOnly && DaoRefusedForHotJournal(conn->db)) {
        sqlite3_close_v2(conn->db);
        conn->db = nullptr;
        if (const QString holder = otherHolder(path); !holder.isEmpty()) {
            // The journal may belong to a write another holder still has
            // under way: file and journal are left to it, and the file is
            // read from a private copy taken with the journal and rolled
            // back there, as the last commit left it.
            readLastCommitCopy(*conn, path, holder);
            rc = SQLITE_OK;
        } else {
            // An interrupted write: read the file as its last commit left
            // it, never half-written, once the journal has been rolled back.
            const QString why = DaoRollBackHotJournal(path);
            rc = openAndRead();
            if (rc != SQLITE_OK && DaoRefusedForHotJournal(conn->db))
                DaoThrowHotJournal(path, why.isEmpty() ? SqliteErrorText(rc) : why);
        }
    }
    if (rc != SQLITE_OK) {
        // A file the system refuses to open (no right to read it) says so
        // with the reason; the engine's other answers (not a database,
        // locked) keep their codes.
        const int primary = rc & 0xff;
        if (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) {
            const int err = fileFailureErrno(conn->db, path, false);
            const int extended = conn->db ? sqlite3_extended_errcode(conn->db) : rc;
            throwFileFailure(QStringLiteral("を開けません"), path, err, extended, path);
        }
        d->db = conn->db;
        try {
            throwEngineError(rc, path);
        } catch (...) {
            d->db = nullptr;
            throw; // conn's destructor closes the handle and the lock entry
        }
    }
    conn->writable = !readOnly;
    static uint64_t lastSerial = 0;
    conn->serial = ++lastSerial;
    auto countEnd = [](void *c) {
        ++static_cast<SharedConnection *>(c)->endedWrites;
        return 0; // the commit goes on
    };
    sqlite3_commit_hook(conn->db, countEnd, conn.get());
    sqlite3_rollback_hook(
        conn->db,
        [](void *c) {
            auto *shared = static_cast<SharedConnection *>(c);
            ++shared->endedWrites;
            ++shared->rollbacks;
        },
        conn.get());
    sqlite3_update_hook(
        conn->db,
        [](void *c, int, const char *, const char *table, sqlite3_int64) {
            auto *shared = static_cast<SharedConnection *>(c);
            if (!shared->lastChangedCount || shared->lastChangedTable != table) {
                shared->lastChangedTable = table;
                shared->lastChangedCount = &shared->changedByTable[foldedTableName(table)];
            }
            ++*shared->lastChangedCount;
            ++shared->changedInAll;
        },
        conn.get());
    sqlite3_busy_timeout(conn->db, busyTimeout());
    // Each statement starts without a refusal of the file rule: one the
    // engine got over in an earlier statement is not the cause of a later
    // failure (DaoFileRule.h).
    sqlite3_trace_v2(
        conn->db, SQLITE_TRACE_STMT,
        [](unsigned, void *, void *, void *) {
            DaoForgetRefusal();
            return 0;
        },
        nullptr);
    sqlite3_extended_result_codes(conn->db, 1);
    registerFunctions(conn->db);
    sqlite3_exec(conn->db, "PRAGMA foreign_keys=OFF", nullptr, nullptr, nullptr);
    // Opening writes nothing: the catalog is made by the first change of the
    // schema, so a file that turns out not to be ours stays as it was.
    conn->hasCatalog = probeCatalog(conn->db);
    return conn;
}

void DaoDatabase::Create(const QString &path, const QString &connect)
{
    Close();
    if (QFileInfo::exists(path))
        throw DaoException(DaoError::ExistsAlready, QStringLiteral("データベースは既に存在します。"), path);
    DaoInstallFileRule();
    // Owner-only from the first byte (SQLite would create it as the umask
    // allows, and its journals take the file's mode).
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // The engine deletes a journal it finds beside an empty file and opens
    // one beside a file with pages: whatever stands at the journal's name
    // that is not this user's own journal (another user's file, a link, a
    // pipe) is told and left alone, and the new file goes again.
    const JournalRefusal refusal = fd >= 0 ? unplayableJournal(path) : JournalRefusal{};
    if (!refusal.found.isEmpty()) {
        RemoveOwnedFile(path, fd);
        ::close(fd);
        throw DaoException(DaoError::FileNotFound,
                           QStringLiteral("ファイル '%1' を作成できません。ジャーナル '%2' の場所に%3があります。")
                               .arg(QDir::toNativeSeparators(path),
                                    QDir::toNativeSeparators(refusal.path), refusal.found),
                           path);
    }
    sqlite3 *db = nullptr;
    int rc = fd < 0 ? SQLITE_CANTOPEN
                    : sqlite3_open_v2(QFile::encodeName(DaoEngineNameOf(path)).constData(), &db,
                                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA user_version=0", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK) {
        if (fd >= 0) {
            RemoveOwnedFile(path, fd);
            ::close(fd);
        }
        throw DaoException(DaoError::FileNotFound,
                           QStringLiteral("ファイル '%1' を作成できません。").arg(path), path);
    }
    // A new file that cannot be opened (its lock file held or taken by
    // something else) is no database anyone can use: it goes, so that the
    // next try makes it whole instead of finding an empty file.
    try {
        Open(path, false, false, connect);
    } catch (...) {
        RemoveOwnedFile(path, fd);
        ::close(fd);
        throw;
    }
    ::close(fd);
}

void DaoDatabase::EndExclusive()
{
    if (!d->db || !d->exclusive)
        return;
    d->exclusive = false;
    if (!d->conn->registered)
        return;
    LockFile lock(d->conn->path);
    if (!lock.ok())
        return;
    QList<LockEntry> entries = lock.read();
    bool found = false;
    for (LockEntry &e : entries) {
        if (sameHolder(e)) {
            e.exclusive = false;
            found = true;
        }
    }
    if (!found)
        entries.append({DaoThisHost(), ::getpid(), false, ProcessStartTicks(::getpid())});
    lock.write(entries);
}

void DaoDatabase::Close()
{
    if (!d->db)
        return;
    for (sqlite3_stmt *st : std::as_const(d->statements))
        sqlite3_finalize(st);
    d->statements.clear();
    d->lastMeta.reset();
    // Levels this object began and left open are rolled back.
    while (d->ownDepth > 0)
        Rollback();
    d->db = nullptr;
    d->conn.reset(); // the last object of a file closes its connection
}

bool DaoDatabase::IsOpen() const { return d->db != nullptr; }
QString DaoDatabase::GetName() const { return d->path; }
QString DaoDatabase::GetConnect() const { return d->connect; }
bool DaoDatabase::CanUpdate() const { return d->db && !d->readOnly; }
bool DaoDatabase::IsExclusive() const { return d->exclusive; }
QString DaoDatabase::CommittedCopy() const { return d->conn ? d->conn->copy : QString(); }
long DaoDatabase::GetRecordsAffected() const { return d->affected; }
void DaoDatabase::setRecordsAffected(long n) { d->affected = n; }
int DaoDatabase::TransactionDepth() const { return d->ownDepth; }

bool DaoDatabase::OnRollback(std::function<void()> undo)
{
    if (!d->conn || d->conn->depth == 0)
        return false;
    d->conn->undos.resize(size_t(d->conn->depth));
    d->conn->undos.back().push_back(std::move(undo));
    return true;
}

sqlite3_stmt *DaoDatabase::cachedStatement(const QString &sql)
{
    auto it = d->statements.find(sql);
    if (it != d->statements.end()) {
        sqlite3_reset(it.value());
        sqlite3_clear_bindings(it.value());
        return it.value();
    }
    sqlite3_stmt *st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(handle(), utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &st,
                                      nullptr);
    if (rc != SQLITE_OK)
        throwEngineError(rc, sql);
    d->statements.insert(sql, st);
    return st;
}

namespace {

// Runs a prepared statement to its end; returns the rc.
// A setting of the connection: PRAGMA statements write no page of their
// own (the engine calls some of them writes).
bool isPragma(const QString &sql)
{
    return sql.trimmed().startsWith(QLatin1String("pragma"), Qt::CaseInsensitive);
}

int stepAll(sqlite3_stmt *st)
{
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    return rc;
}

} // namespace

void DaoDatabase::Execute(const QString &sql, DaoOption options)
{
    Execute(sql, QVariantList(), options);
}

void DaoDatabase::Execute(const QString &sql, const QVariantList &params, int options)
{
    sqlite3 *db = handle();
    const JetStatement st = TranslateJetStatement(sql);
    switch (st.kind) {
    case JetStatement::AlterColumn:
        AlterColumn(st.table, st.column, st.type, st.size);
        return;
    case JetStatement::AddColumn: {
        DaoFieldInfo f;
        f.name = st.column;
        f.type = st.type;
        f.size = DaoTypeSize(st.type, st.size);
        f.attributes = st.counter ? dbAutoIncrField : (st.type == dbText ? dbVariableField : dbFixedField);
        f.allowZeroLength = st.type == dbText || st.type == dbMemo;
        CreateField(st.table, f);
        return;
    }
    case JetStatement::DropTable:
        DeleteTable(st.table);
        return;
    case JetStatement::CreateTable: {
        QList<DaoFieldInfo> fields;
        for (const QString &part : st.body.split(u',')) {
            static const QRegularExpression re(QStringLiteral(R"(^\s*(\[[^\]]+\]|"[^"]+"|\S+)\s+(.+?)\s*$)"));
            const auto m = re.match(part);
            if (!m.hasMatch())
                continue;
            QString name = m.captured(1);
            if (name.startsWith(u'[') || name.startsWith(u'"'))
                name = name.mid(1, name.size() - 2);
            QString type = m.captured(2);
            type.remove(QRegularExpression(QStringLiteral(R"(\s+(NOT\s+NULL|PRIMARY\s+KEY|NULL).*$)"),
                                           QRegularExpression::CaseInsensitiveOption));
            DaoFieldInfo f;
            bool counter = false;
            if (name.compare(QLatin1String("CONSTRAINT"), Qt::CaseInsensitive) == 0 ||
                !ParseJetType(type, &f.type, &f.size, &counter))
                continue;
            f.name = name;
            f.size = DaoTypeSize(f.type, f.size);
            f.attributes = counter ? dbAutoIncrField : (f.type == dbText ? dbVariableField : dbFixedField);
            f.allowZeroLength = f.type == dbText || f.type == dbMemo;
            fields.append(f);
        }
        CreateTable(st.table, fields);
        return;
    }
    case JetStatement::SelectInto: {
        if (TableExists(st.table))
            throw DaoException(DaoError::TableExists,
                               QStringLiteral("テーブル '%1' は既に存在します。").arg(st.table), sql);
        // Describe the new table's columns from the query's origin fields.
        sqlite3_stmt *probe = nullptr;
        const QByteArray q = st.sql.toUtf8();
        int rc = sqlite3_prepare_v2(db, q.constData(), int(q.size()), &probe, nullptr);
        if (rc != SQLITE_OK)
            throwEngineError(rc, sql);
        QList<DaoFieldInfo> fields;
        const int n = sqlite3_column_count(probe);
        for (int i = 0; i < n; ++i) {
            DaoFieldInfo f;
            f.name = QString::fromUtf8(sqlite3_column_name(probe, i));
            const char *t = sqlite3_column_table_name(probe, i);
            const char *o = sqlite3_column_origin_name(probe, i);
            DaoFieldInfo src;
            if (t && o && GetFieldInfo(QString::fromUtf8(t), QString::fromUtf8(o), &src)) {
                src.name = f.name;
                src.attributes &= ~dbAutoIncrField; // a copy holds the values, not a counter
                src.attributes |= (src.type == dbText ? dbVariableField : dbFixedField);
                f = src;
            } else {
                f.type = dbDouble;
                f.size = 8;
                f.attributes = dbFixedField;
            }
            f.ordinalPosition = 0;
            fields.append(f);
        }
        sqlite3_finalize(probe);
        BeginTrans();
        try {
            CreateTable(st.table, fields);
            QStringList cols;
            for (const DaoFieldInfo &f : fields)
                cols << DaoQuote(f.name);
            ExecuteRaw(QStringLiteral("INSERT INTO %1 (%2) %3").arg(DaoQuote(st.table), cols.join(u','), st.sql),
                       params);
            CommitTrans();
        } catch (...) {
            Rollback();
            throw;
        }
        return;
    }
    case JetStatement::Plain:
        break;
    }
    ExecuteRaw(st.sql, params);
}

void DaoDatabase::ExecuteRaw(const QString &sql, const QVariantList &params)
{
    sqlite3 *db = handle();
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK)
        throwEngineError(rc, sql);
    if (d->readOnly && !sqlite3_stmt_readonly(stmt)) {
        // The connection may be shared with a writer; this object is not one.
        sqlite3_finalize(stmt);
        throw DaoException(DaoError::ReadOnly,
                           QStringLiteral("更新できません。データベースまたはオブジェクトが読み取り専用です。"), sql);
    }
    // A value missing would run the statement with Null in its place.
    if (const int wanted = sqlite3_bind_parameter_count(stmt); wanted != params.size()) {
        sqlite3_finalize(stmt);
        if (wanted > params.size())
            throw DaoException(DaoError::UnknownColumn,
                               QStringLiteral("パラメータが少なすぎます。%1 を指定してください。").arg(wanted), sql);
        throw DaoException(DaoError::InvalidArgument, QStringLiteral("引数が無効です。"), sql);
    }
    if (!sqlite3_stmt_readonly(stmt) && sqlite3_get_autocommit(db) && !isPragma(sql)) {
        try {
            refuseWriteBeyondSizeLimit(sql);
        } catch (...) {
            sqlite3_finalize(stmt);
            throw;
        }
    }
    for (int i = 0; i < params.size(); ++i)
        BindValue(stmt, i + 1, params[i]);
    rc = stepAll(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throwEngineError(rc, sql);
    d->affected = sqlite3_changes(db);
    const QString head = sql.trimmed().left(6).toLower();
    if (head == QLatin1String("create") || head == QLatin1String("alter ") || head == QLatin1String("drop t"))
        invalidateSchema();
}

QVariant DaoDatabase::QueryValue(const QString &sql, const QVariantList &params)
{
    sqlite3 *db = handle();
    const QString text = TranslateJetStatement(sql).sql;
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = text.toUtf8();
    int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK)
        throwEngineError(rc, sql);
    for (int i = 0; i < params.size(); ++i)
        BindValue(stmt, i + 1, params[i]);
    QVariant result;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        result = ReadColumn(stmt, 0, 0);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throwEngineError(rc, sql);
    return result;
}

bool DaoDatabase::TableExists(const QString &name) const
{
    sqlite3_stmt *st = const_cast<DaoDatabase *>(this)->cachedStatement(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE"));
    BindValue(st, 1, name);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_reset(st);
    return found;
}

QStringList DaoDatabase::GetTableNames() const
{
    QStringList out;
    sqlite3_stmt *st = const_cast<DaoDatabase *>(this)->cachedStatement(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                       "AND name NOT LIKE 'MSysTavro%' ORDER BY rowid"));
    while (sqlite3_step(st) == SQLITE_ROW)
        out << ReadColumn(st, 0, dbText).toString();
    sqlite3_reset(st);
    return out;
}

void DaoDatabase::invalidateSchema()
{
    if (d->conn) {
        // Every object on the connection reads the descriptions again.
        d->conn->metaCache.clear();
        ++d->conn->catalogGeneration;
    }
}

const DaoTableMeta &DaoDatabase::meta(const QString &table) const
{
    sqlite3 *db = handle();
    // Another connection may have changed the schema or the catalog.
    // Both versions in one statement: one read of the file's header.
    sqlite3_stmt *v = const_cast<DaoDatabase *>(this)->cachedStatement(
        QStringLiteral("SELECT s.schema_version, d.data_version FROM pragma_schema_version s, pragma_data_version d"));
    const bool read = sqlite3_step(v) == SQLITE_ROW;
    const int schema = read ? sqlite3_column_int(v, 0) : -2;
    const int data = read ? sqlite3_column_int(v, 1) : -2;
    sqlite3_reset(v);
    SharedConnection &conn = *d->conn;
    if (schema != conn.metaSchema || data != conn.metaData || conn.catalogGeneration != conn.metaGeneration) {
        conn.metaCache.clear();
        conn.metaSchema = schema;
        conn.metaData = data;
        conn.metaGeneration = conn.catalogGeneration;
    }
    const QString key = table.toLower();
    auto it = conn.metaCache.constFind(key);
    if (it != conn.metaCache.constEnd()) {
        d->lastMeta = it.value();
        return *d->lastMeta;
    }

    auto m = std::make_shared<DaoTableMeta>();
    // Physical columns in creation order, with their declared affinity.
    sqlite3_stmt *info = nullptr;
    const QByteArray q = QStringLiteral("PRAGMA table_info(%1)").arg(DaoQuote(table)).toUtf8();
    if (sqlite3_prepare_v2(db, q.constData(), int(q.size()), &info, nullptr) != SQLITE_OK)
        throwEngineError(sqlite3_errcode(db), table);
    struct Physical {
        QString name;
        QString decl;
        int cid;
    };
    QList<Physical> physical;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(info)) == SQLITE_ROW)
        physical.append({ReadColumn(info, 1, dbText).toString(), ReadColumn(info, 2, dbText).toString().toUpper(),
                         sqlite3_column_int(info, 0)});
    // A schema that could not be read (the file held by another program,
    // a read error) is not a missing table: its own cause is told.
    if (step != SQLITE_DONE) {
        sqlite3_finalize(info);
        throwEngineError(step, table);
    }
    sqlite3_finalize(info);
    if (physical.isEmpty())
        throw DaoException(DaoError::TableNotFound,
                           QStringLiteral("入力テーブルまたはクエリ '%1' が見つかりませんでした。").arg(table), table);
    {
        sqlite3_stmt *nm = const_cast<DaoDatabase *>(this)->cachedStatement(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE"));
        BindValue(nm, 1, table);
        m->name = sqlite3_step(nm) == SQLITE_ROW ? ReadColumn(nm, 0, dbText).toString() : table;
        sqlite3_reset(nm);
    }

    struct Entry {
        DaoFieldInfo info;
        int seq;
    };
    QHash<QString, Entry> catalog;
    if (d->conn->hasCatalog) {
        sqlite3_stmt *cs = const_cast<DaoDatabase *>(this)->cachedStatement(
            QStringLiteral("SELECT fld, type, size, attrs, dflt, azl, req, ord, seq FROM %1 WHERE tbl = ?1")
                .arg(QLatin1String(kFieldCatalog)));
        BindValue(cs, 1, table);
        while (sqlite3_step(cs) == SQLITE_ROW) {
            DaoFieldInfo f;
            f.name = ReadColumn(cs, 0, dbText).toString();
            f.type = int16_t(sqlite3_column_int(cs, 1));
            f.size = sqlite3_column_int(cs, 2);
            f.attributes = sqlite3_column_int(cs, 3);
            f.defaultValue = ReadColumn(cs, 4, dbText).toString();
            f.allowZeroLength = sqlite3_column_int(cs, 5) != 0;
            f.required = sqlite3_column_int(cs, 6) != 0;
            f.ordinalPosition = sqlite3_column_int(cs, 7);
            catalog.insert(f.name.toLower(), {f, sqlite3_column_int(cs, 8)});
        }
        sqlite3_reset(cs);
    }
    m->fromCatalog = !catalog.isEmpty();

    QList<Entry> entries;
    int maxOrd = 0;
    for (const auto &e : std::as_const(catalog))
        maxOrd = std::max(maxOrd, e.info.ordinalPosition);
    for (const Physical &p : physical) {
        auto c = catalog.constFind(p.name.toLower());
        if (c != catalog.constEnd()) {
            Entry e = c.value();
            e.info.name = p.name;
            entries.append(e);
            continue;
        }
        // A column without a catalog row (a file made elsewhere): infer it.
        DaoFieldInfo f;
        f.name = p.name;
        if (p.decl.contains(QLatin1String("INT"))) {
            f.type = dbLong;
            f.size = 4;
        } else if (p.decl.contains(QLatin1String("REAL")) || p.decl.contains(QLatin1String("FLOA")) ||
                   p.decl.contains(QLatin1String("DOUB")) || p.decl.contains(QLatin1String("NUM"))) {
            f.type = dbDouble;
            f.size = 8;
        } else if (p.decl.contains(QLatin1String("BLOB"))) {
            f.type = dbLongBinary;
            f.size = 0;
        } else if (p.decl.contains(QLatin1String("DATE"))) {
            f.type = dbDate;
            f.size = 8;
        } else if (p.decl.isEmpty()) {
            f.type = 0; // any storage class
            f.size = 0;
        } else {
            f.type = dbText;
            f.size = 255;
            static const QRegularExpression len(QStringLiteral(R"(\((\d+)\))"));
            const auto lm = len.match(p.decl);
            if (lm.hasMatch())
                f.size = lm.captured(1).toInt();
        }
        f.attributes = f.type == dbText ? dbVariableField : dbFixedField;
        f.ordinalPosition = ++maxOrd;
        entries.append({f, 1000000 + p.cid});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.info.ordinalPosition != b.info.ordinalPosition)
            return a.info.ordinalPosition < b.info.ordinalPosition;
        return a.seq < b.seq;
    });
    for (const Entry &e : entries) {
        m->indexOfLower.insert(e.info.name.toLower(), int(m->fields.size()));
        m->fields.append(e.info);
    }
    conn.metaCache.insert(key, m);
    d->lastMeta = m;
    return *m;
}

QList<DaoFieldInfo> DaoDatabase::GetFields(const QString &table) const
{
    return meta(table).fields;
}

bool DaoDatabase::GetFieldInfo(const QString &table, const QString &field, DaoFieldInfo *out) const
{
    try {
        const DaoTableMeta m = meta(table);
        const int i = m.find(field);
        if (i < 0)
            return false;
        if (out)
            *out = m.fields[i];
        return true;
    } catch (const DaoException &) {
        return false;
    }
}

namespace {

QString columnDecl(const DaoFieldInfo &f, bool withDefault)
{
    QString s = DaoQuote(f.name) + u' ' + QLatin1String(SqliteDeclaredType(f.type));
    if (withDefault) {
        const QVariant v = DefaultFieldValue(f);
        if (!IsNull(v)) {
            if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QDateTime) {
                QString t = v.typeId() == QMetaType::QDateTime
                                ? v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                                : v.toString();
                t.replace(u'\'', QStringLiteral("''"));
                s += QStringLiteral(" DEFAULT '%1'").arg(t);
            } else if (v.typeId() == QMetaType::Int) {
                s += QStringLiteral(" DEFAULT %1").arg(v.toInt());
            } else if (v.typeId() == QMetaType::Double) {
                s += QStringLiteral(" DEFAULT %1").arg(QString::number(v.toDouble(), 'g', 17));
            }
        }
    }
    return s;
}

} // namespace

namespace {

QString sqlLiteral(QString s)
{
    return u'\'' + s.replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString counterTriggerName(const QString &table, const QString &field)
{
    return DaoQuote(QStringLiteral("MSysTavroCounter_") + table + u'_' + field);
}

// Numbers rows that arrive without a value in a counter field, also from
// plain SQL, and keeps the next number above every value stored.
QString counterTriggerSql(const QString &table, const QString &field)
{
    return QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN "
                          "UPDATE %2 SET %3 = (SELECT nextctr FROM %4 WHERE tbl = %5 AND fld = %6) "
                          "WHERE rowid = NEW.rowid AND NEW.%3 IS NULL; "
                          "UPDATE %4 SET nextctr = max(nextctr, (SELECT %3 FROM %2 WHERE rowid = NEW.rowid) + 1) "
                          "WHERE tbl = %5 AND fld = %6; END")
        .arg(counterTriggerName(table, field), DaoQuote(table), DaoQuote(field), QLatin1String(kFieldCatalog),
             sqlLiteral(table), sqlLiteral(field));
}

} // namespace

void DaoDatabase::ensureCatalog()
{
    if (d->conn->hasCatalog)
        return;
    const QString fields =
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (tbl TEXT COLLATE NOCASE, fld TEXT COLLATE NOCASE, "
                       "type INTEGER, size INTEGER, attrs INTEGER, dflt TEXT, azl INTEGER, req INTEGER, "
                       "ord INTEGER, seq INTEGER, nextctr INTEGER, PRIMARY KEY (tbl, fld))")
            .arg(QLatin1String(kFieldCatalog));
    const QString indexes =
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (tbl TEXT COLLATE NOCASE, name TEXT COLLATE NOCASE, "
                       "sqlname TEXT, fields TEXT, pk INTEGER, uniq INTEGER, PRIMARY KEY (tbl, name))")
            .arg(QLatin1String(kIndexCatalog));
    ExecuteRaw(fields);
    ExecuteRaw(indexes);
    d->conn->hasCatalog = true;
    ++d->conn->catalogGeneration;
}

void DaoDatabase::CreateTable(const QString &name, const QList<DaoFieldInfo> &fields,
                              const QList<DaoIndexInfo> &indexes)
{
    if (name.trimmed().isEmpty())
        throw DaoException(DaoError::NoTableDefName, QStringLiteral("テーブル名が指定されていません。"));
    if (TableExists(name))
        throw DaoException(DaoError::TableExists, QStringLiteral("テーブル '%1' は既に存在します。").arg(name), name);
    if (fields.isEmpty())
        throw DaoException(DaoError::InvalidOperation, QStringLiteral("テーブル '%1' にフィールドがありません。").arg(name),
                           name);
    QStringList cols;
    QSet<QString> seen;
    for (const DaoFieldInfo &f : fields) {
        if (f.name.isEmpty() || seen.contains(f.name.toLower()))
            throw DaoException(DaoError::ObjectExists,
                               QStringLiteral("追加できません。同じ名前のオブジェクトが既にコレクション内に存在します。"),
                               f.name);
        seen.insert(f.name.toLower());
        cols << columnDecl(f, true);
    }
    BeginTrans();
    try {
        ensureCatalog();
        ExecuteRaw(QStringLiteral("CREATE TABLE %1 (%2)").arg(DaoQuote(name), cols.join(QStringLiteral(", "))));
        sqlite3_stmt *ins = cachedStatement(
            QStringLiteral("INSERT OR REPLACE INTO %1 (tbl, fld, type, size, attrs, dflt, azl, req, ord, seq, nextctr) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 1)")
                .arg(QLatin1String(kFieldCatalog)));
        int seq = 0;
        for (const DaoFieldInfo &f : fields) {
            sqlite3_reset(ins);
            BindValue(ins, 1, name);
            BindValue(ins, 2, f.name);
            BindValue(ins, 3, int(f.type));
            BindValue(ins, 4, int(DaoTypeSize(f.type, f.size)));
            BindValue(ins, 5, f.attributes);
            BindValue(ins, 6, f.defaultValue);
            BindValue(ins, 7, f.allowZeroLength ? 1 : 0);
            BindValue(ins, 8, f.required ? 1 : 0);
            BindValue(ins, 9, f.ordinalPosition > 0 ? f.ordinalPosition : seq + 1);
            BindValue(ins, 10, ++seq);
            const int rc = sqlite3_step(ins);
            sqlite3_reset(ins);
            if (rc != SQLITE_DONE)
                throwEngineError(rc, name);
        }
        invalidateSchema();
        for (const DaoFieldInfo &f : fields)
            if (f.isAutoIncrement())
                ExecuteRaw(counterTriggerSql(name, f.name));
        for (const DaoIndexInfo &ix : indexes)
            CreateIndex(name, ix);
        CommitTrans();
    } catch (...) {
        Rollback();
        invalidateSchema();
        throw;
    }
}

void DaoDatabase::CreateField(const QString &table, const DaoFieldInfo &field)
{
    const DaoTableMeta m = meta(table);
    if (field.name.isEmpty() || m.find(field.name) >= 0)
        throw DaoException(DaoError::ObjectExists,
                           QStringLiteral("追加できません。同じ名前のオブジェクトが既にコレクション内に存在します。"),
                           field.name);
    const QString tableName = m.name;
    int maxOrd = 0;
    for (const DaoFieldInfo &f : m.fields)
        maxOrd = std::max(maxOrd, f.ordinalPosition);
    BeginTrans();
    try {
        ensureCatalog();
        // Rows that exist already hold Null in a new field, as the suite expects.
        ExecuteRaw(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(DaoQuote(tableName), columnDecl(field, false)));
        const QVariant seq = QueryValue(
            QStringLiteral("SELECT ifnull(max(seq), 0) + 1 FROM %1 WHERE tbl = ?1").arg(QLatin1String(kFieldCatalog)),
            {tableName});
        // Columns that had no catalog row yet get one, so ordinals stay as they were seen.
        int pseq = seq.toInt();
        int ord = 0;
        for (const DaoFieldInfo &f : m.fields) {
            ++ord;
            if (m.fromCatalog)
                break;
            ExecuteRaw(QStringLiteral("INSERT OR IGNORE INTO %1 (tbl, fld, type, size, attrs, dflt, azl, req, ord, seq, "
                                   "nextctr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)")
                        .arg(QLatin1String(kFieldCatalog)),
                    {tableName, f.name, int(f.type), f.size, f.attributes, f.defaultValue, f.allowZeroLength ? 1 : 0,
                     f.required ? 1 : 0, f.ordinalPosition, pseq++});
        }
        qint64 next = 1;
        if (field.isAutoIncrement()) {
            // Number the existing rows in their stored order.
            ExecuteRaw(QStringLiteral("UPDATE %1 SET %2 = (SELECT count(*) FROM %1 AS x WHERE x.rowid <= %1.rowid)")
                        .arg(DaoQuote(tableName), DaoQuote(field.name)));
            next = QueryValue(QStringLiteral("SELECT count(*) + 1 FROM %1").arg(DaoQuote(tableName))).toLongLong();
        }
        ExecuteRaw(QStringLiteral("INSERT OR REPLACE INTO %1 (tbl, fld, type, size, attrs, dflt, azl, req, ord, seq, nextctr) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(QLatin1String(kFieldCatalog)),
                {tableName, field.name, int(field.type), int(DaoTypeSize(field.type, field.size)), field.attributes,
                 field.defaultValue, field.allowZeroLength ? 1 : 0, field.required ? 1 : 0,
                 field.ordinalPosition > 0 ? field.ordinalPosition : maxOrd + 1, pseq, next});
        if (field.isAutoIncrement())
            ExecuteRaw(counterTriggerSql(tableName, field.name));
        CommitTrans();
    } catch (...) {
        Rollback();
        invalidateSchema();
        throw;
    }
    invalidateSchema();
}

void DaoDatabase::DeleteTable(const QString &name)
{
    if (!TableExists(name))
        throw DaoException(DaoError::ItemNotFound, QStringLiteral("このコレクションにアイテムがありません。"), name);
    BeginTrans();
    try {
        ensureCatalog();
        ExecuteRaw(QStringLiteral("DROP TABLE %1").arg(DaoQuote(name)));
        ExecuteRaw(QStringLiteral("DELETE FROM %1 WHERE tbl = ?").arg(QLatin1String(kFieldCatalog)), {name});
        ExecuteRaw(QStringLiteral("DELETE FROM %1 WHERE tbl = ?").arg(QLatin1String(kIndexCatalog)), {name});
        CommitTrans();
    } catch (...) {
        Rollback();
        throw;
    }
    invalidateSchema();
}

void DaoDatabase::RenameTable(const QString &from, const QString &to)
{
    const DaoTableMeta m = meta(from);
    if (TableExists(to))
        throw DaoException(DaoError::TableExists, QStringLiteral("テーブル '%1' は既に存在します。").arg(to), to);
    BeginTrans();
    try {
        ensureCatalog();
        // Counter triggers name the table in their text: drop and recreate them.
        QList<DaoFieldInfo> counters;
        for (const DaoFieldInfo &f : m.fields)
            if (f.isAutoIncrement()) {
                counters.append(f);
                ExecuteRaw(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(counterTriggerName(m.name, f.name)));
            }
        ExecuteRaw(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(DaoQuote(m.name), DaoQuote(to)));
        ExecuteRaw(QStringLiteral("UPDATE %1 SET tbl = ? WHERE tbl = ?").arg(QLatin1String(kFieldCatalog)), {to, m.name});
        ExecuteRaw(QStringLiteral("UPDATE %1 SET tbl = ? WHERE tbl = ?").arg(QLatin1String(kIndexCatalog)), {to, m.name});
        for (const DaoFieldInfo &f : counters) {
            ExecuteRaw(counterTriggerSql(to, f.name));
        }
        CommitTrans();
    } catch (...) {
        Rollback();
        invalidateSchema();
        throw;
    }
    invalidateSchema();
}

void DaoDatabase::AlterColumn(const QString &table, const QString &column, int16_t type, int32_t size)
{
    const DaoTableMeta m = meta(table);
    const int i = m.find(column);
    if (i < 0)
        throw DaoException(DaoError::ItemNotFound, QStringLiteral("このコレクションにアイテムがありません。"), column);
    DaoFieldInfo f = m.fields[i];
    const QString tableName = m.name;
    const bool sameAffinity = QLatin1String(SqliteDeclaredType(f.type)) == QLatin1String(SqliteDeclaredType(type));
    const int16_t oldType = f.type;
    f.type = type;
    f.size = DaoTypeSize(type, size);
    if (!(f.attributes & dbAutoIncrField))
        f.attributes = type == dbText ? dbVariableField : dbFixedField;
    f.allowZeroLength = (type == dbText || type == dbMemo) ? f.allowZeroLength : false;
    BeginTrans();
    try {
        ensureCatalog();
        if (!sameAffinity) {
            // The stored column keeps its affinity: rebuild the table under the same name.
            const QList<DaoFieldInfo> fields = m.fields;
            QStringList decls, names;
            for (const DaoFieldInfo &g : fields) {
                DaoFieldInfo h = g;
                if (g.name.compare(column, Qt::CaseInsensitive) == 0)
                    h = f;
                decls << columnDecl(h, true);
                names << DaoQuote(g.name);
            }
            const QString tmp = QStringLiteral("MSysTavroRebuild");
            ExecuteRaw(QStringLiteral("DROP TABLE IF EXISTS %1").arg(DaoQuote(tmp)));
            ExecuteRaw(QStringLiteral("CREATE TABLE %1 (%2)").arg(DaoQuote(tmp), decls.join(u',')));
            QStringList sel;
            for (const DaoFieldInfo &g : fields) {
                if (g.name.compare(column, Qt::CaseInsensitive) != 0) {
                    sel << DaoQuote(g.name);
                    continue;
                }
                const QString affinity = QLatin1String(SqliteDeclaredType(type));
                sel << QStringLiteral("CAST(%1 AS %2)").arg(DaoQuote(g.name), affinity);
            }
            ExecuteRaw(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %3 FROM %4")
                        .arg(DaoQuote(tmp), names.join(u','), sel.join(u','), DaoQuote(tableName)));
            // Keep indexes and counter triggers: collect their SQL and replay it.
            QStringList replay;
            {
                sqlite3_stmt *s = nullptr;
                const QByteArray q = "SELECT sql FROM sqlite_master WHERE tbl_name = ?1 AND type IN ('index','trigger') "
                                     "AND sql IS NOT NULL";
                sqlite3_prepare_v2(handle(), q.constData(), -1, &s, nullptr);
                BindValue(s, 1, tableName);
                while (sqlite3_step(s) == SQLITE_ROW)
                    replay << ReadColumn(s, 0, dbText).toString();
                sqlite3_finalize(s);
            }
            ExecuteRaw(QStringLiteral("DROP TABLE %1").arg(DaoQuote(tableName)));
            ExecuteRaw(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(DaoQuote(tmp), DaoQuote(tableName)));
            for (const QString &sql : std::as_const(replay))
                ExecuteRaw(sql);
        } else if (oldType != type && type != dbText && type != dbMemo) {
            ExecuteRaw(QStringLiteral("UPDATE %1 SET %2 = CAST(%2 AS %3) WHERE %2 IS NOT NULL")
                        .arg(DaoQuote(tableName), DaoQuote(f.name), QLatin1String(SqliteDeclaredType(type))));
        }
        ExecuteRaw(QStringLiteral("UPDATE %1 SET type = ?, size = ?, attrs = ?, azl = ? WHERE tbl = ? AND fld = ?")
                    .arg(QLatin1String(kFieldCatalog)),
                {int(f.type), f.size, f.attributes, f.allowZeroLength ? 1 : 0, tableName, f.name});
        if (!m.fromCatalog) {
            // A table without catalog rows: record every field as now seen.
            int seq = 0;
            for (const DaoFieldInfo &g : m.fields) {
                const DaoFieldInfo &h = g.name.compare(column, Qt::CaseInsensitive) == 0 ? f : g;
                ExecuteRaw(QStringLiteral("INSERT OR IGNORE INTO %1 (tbl, fld, type, size, attrs, dflt, azl, req, ord, seq, "
                                       "nextctr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)")
                            .arg(QLatin1String(kFieldCatalog)),
                        {tableName, h.name, int(h.type), h.size, h.attributes, h.defaultValue,
                         h.allowZeroLength ? 1 : 0, h.required ? 1 : 0, h.ordinalPosition, ++seq});
            }
        }
        CommitTrans();
    } catch (...) {
        Rollback();
        invalidateSchema();
        throw;
    }
    invalidateSchema();
}

void DaoDatabase::CreateIndex(const QString &table, const DaoIndexInfo &index)
{
    const DaoTableMeta m = meta(table);
    QStringList cols;
    for (QString f : index.fields) {
        const bool desc = f.startsWith(u'-');
        if (desc || f.startsWith(u'+'))
            f = f.mid(1);
        if (m.find(f) < 0)
            throw DaoException(DaoError::ItemNotFound, QStringLiteral("このコレクションにアイテムがありません。"), f);
        cols << DaoQuote(f) + (desc ? QStringLiteral(" DESC") : QString());
    }
    const QString sqlName = QStringLiteral("MSysTavroIdx_") + m.name + u'_' + index.name;
    BeginTrans();
    try {
        ensureCatalog();
        ExecuteRaw(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                    .arg(index.unique || index.primary ? QStringLiteral("UNIQUE ") : QString(), DaoQuote(sqlName),
                         DaoQuote(m.name), cols.join(u',')));
        ExecuteRaw(QStringLiteral("INSERT INTO %1 (tbl, name, sqlname, fields, pk, uniq) VALUES (?, ?, ?, ?, ?, ?)")
                    .arg(QLatin1String(kIndexCatalog)),
                {m.name, index.name, sqlName, index.fields.join(u';'), index.primary ? 1 : 0, index.unique ? 1 : 0});
        CommitTrans();
    } catch (...) {
        Rollback();
        throw;
    }
}

QList<DaoIndexInfo> DaoDatabase::GetIndexes(const QString &table) const
{
    QList<DaoIndexInfo> out;
    if (!d->conn || !d->conn->hasCatalog)
        return out;
    sqlite3_stmt *st = const_cast<DaoDatabase *>(this)->cachedStatement(
        QStringLiteral("SELECT name, fields, pk, uniq FROM %1 WHERE tbl = ?1 ORDER BY rowid").arg(QLatin1String(kIndexCatalog)));
    BindValue(st, 1, table);
    while (sqlite3_step(st) == SQLITE_ROW) {
        DaoIndexInfo ix;
        ix.name = ReadColumn(st, 0, dbText).toString();
        ix.fields = ReadColumn(st, 1, dbText).toString().split(u';', Qt::SkipEmptyParts);
        ix.primary = sqlite3_column_int(st, 2) != 0;
        ix.unique = sqlite3_column_int(st, 3) != 0;
        out.append(ix);
    }
    sqlite3_reset(st);
    return out;
}

qint64 DaoDatabase::nextCounterValue(const QString &table, const QString &field)
{
    const QVariant v = QueryValue(
        QStringLiteral("SELECT nextctr FROM %1 WHERE tbl = ? AND fld = ?").arg(QLatin1String(kFieldCatalog)),
        {table, field});
    return IsNull(v) ? 1 : v.toLongLong();
}

namespace {

// The room a write transaction needs below the file-size limit: what a
// save of a few records adds to a file (8 pages of the engine's 4 KiB).
// A larger write that crosses the limit fails there and is rolled back
// whole.
constexpr qint64 kGrowthRoom = 8 * 4096;

} // namespace

// A write transaction must never start where its rollback cannot be
// written. The journal keeps the original of every page the transaction
// changes and a rollback writes them back where they were; under a
// file-size limit (ulimit -f) a page past the limit takes no write, so in a
// file larger than the limit a transaction could change the pages below it,
// fail at one beyond it and then fail to restore that one: the file would
// stay changed, with a journal this process cannot play back. A file that
// lies below the limit is rolled back whole whatever failed (its original
// pages all lie below the limit), but a file without room to grow would
// fail part way: it is refused as well, before anything is written.
void DaoDatabase::refuseWriteBeyondSizeLimit(const QString &context) const
{
    const qint64 limit = ProcessFileSizeLimit();
    if (limit < 0 || d->readOnly || d->path.isEmpty() || sqlite3_db_readonly(d->db, "main") == 1)
        return;
    const qint64 size = QFileInfo(d->path).size();
    if (size + kGrowthRoom <= limit)
        return;
    const QLocale japanese(QLocale::Japanese);
    throw DaoException(kDiskFull,
                       QStringLiteral("ファイル '%1' に書き込めません。%2\n"
                                      "ファイルの大きさ: %3 バイト、%4\n"
                                      "書き込む前に中止したため、ファイルは元のままです。")
                           .arg(QDir::toNativeSeparators(d->path), OsErrorText(EFBIG), japanese.toString(size),
                                FileSizeLimitText()),
                       context);
}

bool DaoDatabase::RoomBelowSizeLimit(const QString &path)
{
    const qint64 limit = ProcessFileSizeLimit();
    return limit < 0 || QFileInfo(path).size() + kGrowthRoom <= limit;
}

void DaoDatabase::BeginTrans()
{
    sqlite3 *db = handle();
    int &depth = d->conn->depth;
    if (depth == 0)
        refuseWriteBeyondSizeLimit(QStringLiteral("BEGIN"));
    const QByteArray sql = depth == 0 ? QByteArray("BEGIN") : "SAVEPOINT tavro_sp" + QByteArray::number(depth);
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throwEngineError(rc, QString::fromLatin1(sql));
    ++depth;
    ++d->ownDepth;
    d->conn->undos.resize(size_t(depth));
}

void DaoDatabase::CommitTrans()
{
    sqlite3 *db = handle();
    int &depth = d->conn->depth;
    if (d->ownDepth == 0)
        throw DaoException(DaoError::InvalidOperation, QStringLiteral("トランザクションが開始されていません。"));
    const QByteArray sql = depth == 1 ? QByteArray("COMMIT") : "RELEASE tavro_sp" + QByteArray::number(depth - 1);
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throwEngineError(rc, QString::fromLatin1(sql));
    --depth;
    --d->ownDepth;
    auto &undos = d->conn->undos;
    if (depth > 0 && undos.size() > size_t(depth)) {
        auto &outer = undos[size_t(depth) - 1];
        for (auto &undo : undos.back())
            outer.push_back(std::move(undo));
    }
    undos.resize(size_t(depth));
}

void DaoDatabase::Rollback()
{
    sqlite3 *db = handle();
    int &depth = d->conn->depth;
    if (d->ownDepth == 0)
        return;
    if (depth == 1) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        const QByteArray sp = "tavro_sp" + QByteArray::number(depth - 1);
        sqlite3_exec(db, ("ROLLBACK TO " + sp).constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, ("RELEASE " + sp).constData(), nullptr, nullptr, nullptr);
        // The engine's rollback hook hears only of whole transactions: a
        // savepoint undone is counted here, so that a mark taken before it
        // (rows read or written inside it) is never the same as one after.
        ++d->conn->endedWrites;
        ++d->conn->rollbacks;
    }
    --depth;
    --d->ownDepth;
    // What the rolled-back level wrote is gone: so is what it noted in memory.
    std::vector<std::function<void()>> undone;
    if (d->conn->undos.size() > size_t(depth)) {
        undone = std::move(d->conn->undos.back());
        d->conn->undos.resize(size_t(depth));
    }
    for (auto it = undone.rbegin(); it != undone.rend(); ++it)
        (*it)();
    // A catalog made inside the rolled-back levels is gone again.
    d->conn->hasCatalog = probeCatalog(db);
    invalidateSchema();
}

void DaoDatabase::CompactDatabase(const QString &src, const QString &dst)
{
    if (QFileInfo::exists(dst))
        throw DaoException(DaoError::ExistsAlready, QStringLiteral("データベースは既に存在します。"), dst);
    DaoDatabase db;
    db.Open(src, false, true, QString(), DaoPath::Chosen);
    // The copy replaces a company file: owner-only from the start (VACUUM
    // INTO takes an empty file, and would otherwise make it as the umask
    // allows).
    const int fd = ::open(QFile::encodeName(dst).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST)
        throw DaoException(DaoError::ExistsAlready, QStringLiteral("データベースは既に存在します。"), dst);
    if (fd < 0)
        throw DaoException(DaoError::FileNotFound, QStringLiteral("ファイル '%1' を作成できません。").arg(dst), dst);
    ::close(fd);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db.handle(), "VACUUM INTO ?1", -1, &st, nullptr);
    BindValue(st, 1, dst);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        QFile::remove(dst);
        db.throwEngineError(rc, src);
    }
}

namespace {

// The files SQLite keeps beside a database while it is being written.
const char *const kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

// Size and time of the file and its journals, to see whether a writer
// touched them while they were being copied.
QList<qint64> fileStates(const QString &src)
{
    QList<qint64> out;
    auto add = [&out](const QString &path) {
        struct stat st {};
        const bool there = ::stat(QFile::encodeName(path).constData(), &st) == 0;
        out << (there ? qint64(st.st_size) : -1)
            << (there ? qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec : -1);
    };
    add(src);
    for (const char *suffix : kJournalSuffixes)
        add(src + QLatin1String(suffix));
    return out;
}

// Copies from into the new file to, made owner-only from its first byte
// under a name that holds nothing: a link put there is not followed, and no
// mode is changed by name afterwards. The database itself is the file the
// caller names (a link of the user's is followed, a pipe never waited on);
// a journal (of the database journalOf) is read only as the plain file it
// should be. 0, or the errno (to then removed when it was made).
int copyIntoNewFile(const QString &from, const QString &to, const QString &journalOf = QString())
{
    int in = -1;
    if (!journalOf.isEmpty()) {
        // Only what the file's own writers left is taken along: never a
        // link, a pipe or the like, nor another user's journal that must
        // not be played into the file (the copy is the file as it stands
        // without it). Judged on the file as opened, so that nothing put
        // at the name after a look at it is taken: what is not taken is
        // left as if nothing were there (ENOENT).
        const OwnedFile held = OpenOwnedFile(from, O_RDONLY, OwnedBy::Anyone);
        if (!held)
            return held.occupied ? ENOENT : held.error;
        const JournalRefusal refusal = companionRefusalOf(journalOf, from, held.found);
        if (refusal && refusal.foreign) {
            ::close(held.fd);
            return ENOENT;
        }
        in = held.fd;
    } else {
        in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (in < 0)
            return errno;
        struct stat st {};
        if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(in);
            return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        }
    }
    const OwnedFile out = OpenOwnedFile(to, O_WRONLY | O_CREAT, OwnedBy::Me, S_IRUSR | S_IWUSR);
    int error = out ? 0 : out.error;
    // A name already taken says what took it: a folder is no file to copy to.
    if (error == EEXIST && out.exists && S_ISDIR(out.found.st_mode))
        error = EISDIR;
    if (error == 0)
        error = CopyFileData(in, out.fd);
    ::close(in);
    if (out) {
        if (error != 0)
            RemoveOwnedFile(to, out.fd);
        ::close(out.fd);
    }
    return error;
}

void removeCopy(const QString &dst)
{
    RemoveOwnedFile(dst);
    for (const char *suffix : kJournalSuffixes)
        RemoveOwnedFile(dst + QLatin1String(suffix));
}

// A failed copy in the user's language, naming the file and the cause.
QString copyErrorText(const QString &from, const QString &to, int err)
{
    return QStringLiteral("ファイル '%1' を '%2' にコピーできません。\n%3")
        .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to), OsErrorText(err));
}

} // namespace

bool DaoDatabase::CopyWithJournal(const QString &src, const QString &dst, QString *error)
{
    auto copyOnce = [&]() -> bool {
        removeCopy(dst);
        if (const int err = copyIntoNewFile(src, dst); err != 0) {
            if (error)
                *error = copyErrorText(src, dst, err);
            return false;
        }
        for (const char *suffix : kJournalSuffixes) {
            const QString journal = src + QLatin1String(suffix);
            const int err = copyIntoNewFile(journal, dst + QLatin1String(suffix), src);
            // A journal that vanished meanwhile belonged to a finished
            // write; one not taken along was never the file's.
            if (err != 0 && err != ENOENT) {
                if (error)
                    *error = copyErrorText(journal, dst + QLatin1String(suffix), err);
                return false;
            }
        }
        return true;
    };
    // A file and journal copied while the writer moved on do not belong
    // together: copy again until both stood still (the copy's own check
    // judges the last try).
    for (int attempt = 0; attempt < 5; ++attempt) {
        const QList<qint64> before = fileStates(src);
        if (!copyOnce()) {
            removeCopy(dst);
            return false;
        }
        if (fileStates(src) == before)
            break;
    }
    return true;
}

bool DaoDatabase::CopyLastCommit(const QString &src, const QString &dst, QString *error, bool *unsound)
{
    if (unsound)
        *unsound = false;
    if (!CopyWithJournal(src, dst, error))
        return false;
    // The copy's first writable open plays its journal back.
    QStringList problems;
    try {
        DaoDatabase db;
        db.Open(dst, true, false);
        problems = db.CheckIntegrity();
        db.Close();
    } catch (const DaoException &e) {
        problems << e.description();
    }
    if (problems.isEmpty())
        return true;
    removeCopy(dst);
    if (error)
        *error = problems.join(u'\n');
    if (unsound)
        *unsound = true;
    return false;
}

QString DaoDatabase::DamagedLastCommitText(const QString &src, const QString &computer)
{
    return QStringLiteral("ファイル '%1' を読み込めませんでした。\n"
                          "%2のコンピューターがこのファイルを開いているため、最後に保存された状態をコピーして読み込もうとしましたが、"
                          "最後に保存された状態のコピーが壊れています。ファイルが壊れているおそれがあります。\n%3")
        .arg(QDir::toNativeSeparators(src), computer, SqliteErrorText(SQLITE_CORRUPT));
}

QByteArray DaoDatabase::ReadCommittedFile(QDateTime *modified, bool *readOnly)
{
    if (!d->db)
        throw DaoException(DaoError::InvalidOperation, QStringLiteral("データベースが開いていません。"));
    if (d->conn->depth > 0)
        throw DaoException(DaoError::InvalidOperation,
                           QStringLiteral("ファイル '%1' には保存の終わっていない変更があるため、読み込めません。")
                               .arg(QDir::toNativeSeparators(d->path)),
                           d->path);
    const QString file = d->conn->copy.isEmpty() ? d->conn->path : d->conn->copy;
    // A read transaction that has read the file holds the engine's shared
    // lock on it until it ends: writers of other programs wait for it
    // before anything reaches the file. It is ended with COMMIT, which
    // writes nothing and counts as no rollback.
    auto endRead = [this] { sqlite3_exec(d->db, "COMMIT", nullptr, nullptr, nullptr); };
    int rc = sqlite3_exec(d->db, "BEGIN", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(d->db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const int primary = sqlite3_extended_errcode(d->db) & 0xff;
        // Read, not written: the file is named and the cause said as such.
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
            endRead();
            throw DaoException(DaoError::LockedByUser,
                               QStringLiteral("ファイル '%1' は別のプログラムが書き込み中でロックしているため、読み込めません。")
                                   .arg(QDir::toNativeSeparators(d->path)),
                               d->path);
        }
        // Told as the engine left it, before the end of the read runs a
        // statement of its own.
        try {
            throwEngineError(rc, d->path);
        } catch (...) {
            endRead();
            throw;
        }
    }
    // The descriptor is closed only after the last read: closing a
    // descriptor of the file ends every lock this process holds on it.
    QByteArray bytes;
    int err = 0;
    struct stat st {};
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
    } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    } else {
        bytes.resize(qsizetype(st.st_size));
        qsizetype got = 0;
        while (err == 0) {
            if (got == bytes.size())
                bytes.resize(got + 65536); // grown meanwhile: read to the end
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                err = errno;
            else if (n == 0)
                break;
            else
                got += n;
        }
        bytes.resize(got);
    }
    if (fd >= 0)
        ::close(fd);
    endRead();
    if (err != 0)
        throwFileFailure(QStringLiteral("を読み込めません"), d->path, err, SQLITE_IOERR_READ, d->path);
    if (modified)
        *modified = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec);
    if (readOnly)
        *readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    return bytes;
}

QStringList DaoDatabase::CheckIntegrity()
{
    QStringList problems;
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(handle(), "PRAGMA integrity_check(10)", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const QString line = ReadColumn(st, 0, dbText).toString();
            if (line != QLatin1String("ok"))
                problems << line;
        }
    }
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        problems << errText(d->db);
    sqlite3_finalize(st);
    return problems;
}

namespace
{

DaoChangeMark changeMarkOf(DaoDatabase &db, bool insideTransaction, const QString *table = nullptr)
{
    DaoChangeMark mark;
    if (!db.IsOpen())
        return mark;
    sqlite3 *handle = db.handle();
    if (!insideTransaction && !sqlite3_get_autocommit(handle))
        return mark;
    const std::shared_ptr<SharedConnection> conn =
        connections().value(QFileInfo(db.GetName()).canonicalFilePath()).lock();
    if (!conn || conn->db != handle)
        return mark; // not the file's shared connection: nothing counted
    // data_version moves with every commit of another connection or
    // program; this connection's own ones are counted by its hooks. Read
    // inside a transaction it is the version the transaction sees.
    auto pragma = [&](const QString &sql, int64_t *value) {
        sqlite3_stmt *st = db.cachedStatement(sql);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            *value = sqlite3_column_int64(st, 0);
        sqlite3_reset(st);
        return rc == SQLITE_ROW;
    };
    if (!pragma(QStringLiteral("PRAGMA data_version"), &mark.dataVersion) ||
        !pragma(QStringLiteral("PRAGMA schema_version"), &mark.schemaVersion))
        return mark;
    mark.changedRows = sqlite3_total_changes64(handle);
    if (table) {
        // The table's rows the hook heard of, and the rows it did not hear
        // of in any table: a whole table removed at once, which may have
        // been this one. The latter moves too when a statement that failed
        // took back rows the hook had heard of: the mark errs towards a
        // change.
        const auto it = conn->changedByTable.find(foldedTableName(table->toUtf8().constData()));
        mark.tableRows = it == conn->changedByTable.end() ? 0 : it->second;
        mark.changedRows -= conn->changedInAll;
    }
    mark.connection = conn->serial;
    mark.endedWrites = conn->endedWrites;
    mark.rollbacks = conn->rollbacks;
    mark.inTransaction = !sqlite3_get_autocommit(handle);
    return mark;
}

} // namespace

DaoChangeMark DaoChangeMarkOf(DaoDatabase &db)
{
    // Inside a transaction what was read may still be rolled back: no mark.
    return changeMarkOf(db, false);
}

DaoChangeMark DaoRowsMarkOf(DaoDatabase &db, const QString &table)
{
    return changeMarkOf(db, true, &table);
}

