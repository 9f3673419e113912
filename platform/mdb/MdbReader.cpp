// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mdb/MdbReader.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "platform/dao/DaoException.h"
#include "platform/mdb/MdbAnswer.h"
#include "platform/mdb/MdbDatabase.h"
#include "platform/mdb/MdbFileCheck.h"

// The reader's codes are the database layer's.
static_assert(MdbCode::FileNotFound == DaoError::FileNotFound && MdbCode::TableNotFound == DaoError::TableNotFound &&
              MdbCode::InvalidOperation == DaoError::InvalidOperation && MdbCode::ItemNotFound == DaoError::ItemNotFound &&
              MdbCode::NotADatabase == DaoError::NotADatabase);

namespace {

const QString kOrigin = QStringLiteral("MdbReader");
const QString kProgramName = QStringLiteral("tavro-mdbread");
// Far above any register's answer; a reader that writes more is not
// answering.
constexpr qsizetype kLargestAnswer = qsizetype(256) << 20;

[[noreturn]] void unreadable(const QString &path, const QString &why)
{
    QString text = QStringLiteral("'%1' はデータベース ファイルではないか、壊れています。").arg(path);
    if (!why.isEmpty())
        text += QStringLiteral("(%1)").arg(why);
    throw DaoException(DaoError::NotADatabase, text, kOrigin);
}

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

// The program's descriptors, the spawn's settings and the reader itself,
// each given back when the reading ends however it ends.
struct Spawn {
    int pipe[2] = {-1, -1};
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    Spawn()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~Spawn()
    {
        for (int fd : pipe)
            if (fd >= 0)
                ::close(fd);
        if (pid > 0) {
            // A reader still there is past its limit or no longer listened to.
            ::kill(pid, SIGKILL);
            waitExit(-1);
        }
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    Spawn(const Spawn &) = delete;
    Spawn &operator=(const Spawn &) = delete;

    // The reader's wait status once it ended (none when it cannot be
    // had), or none while it runs on after ms (-1: no limit).
    std::optional<int> waitExit(qint64 ms)
    {
        QElapsedTimer clock;
        clock.start();
        // Woken by the reader's end itself, not by a clock: the reader has
        // closed the pipe and is about to end, and a pause of even 1 ms
        // was a good part of a small reading's time.
        if (ms >= 0) {
            const int end = int(::syscall(SYS_pidfd_open, pid, 0));
            if (end >= 0) {
                pollfd ended{end, POLLIN, 0};
                int r = 0;
                do
                    r = ::poll(&ended, 1, int(std::max<qint64>(ms - clock.elapsed(), 0)));
                while (r < 0 && errno == EINTR);
                ::close(end);
                if (r == 0)
                    return std::nullopt;
            }
        }
        for (int pause = 1;; pause = std::min(pause * 2, 20)) {
            int status = 0;
            const pid_t r = ::waitpid(pid, &status, ms < 0 ? 0 : WNOHANG);
            if (r == pid) {
                pid = -1;
                return status;
            }
            if (r < 0 && errno != EINTR) {
                pid = -1;
                return std::nullopt;
            }
            if (r == 0) {
                if (clock.elapsed() >= ms)
                    return std::nullopt;
                ::poll(nullptr, 0, int(std::min<qint64>(pause, ms - clock.elapsed())));
            }
        }
    }
};

[[noreturn]] void cannotStart(const QString &program)
{
    throw DaoException(DaoError::EngineError,
                       QStringLiteral("旧データの読み取りプログラム '%1' を起動できません。").arg(program), kOrigin);
}

enum class ReaderEnd { Answered, Failed, TimedOut, TooLarge };

// Runs the reader; Answered with all it wrote to its standard output when
// it ended normally with status 0 within the time limit. The reader is
// started by posix_spawn, which does not copy the program's memory map as
// a fork does (that copy, and the faults on every page the program wrote
// afterwards, cost more than the reading).
ReaderEnd runReader(const QString &program, const QStringList &arguments, int timeLimitMs, QByteArray *bytes)
{
    Spawn s;
    if (::pipe2(s.pipe, O_CLOEXEC) != 0)
        cannotStart(program);
    // Room for a register's whole answer, so that the reader writes it at
    // once and ends, and the program wakes to read it once, not once per
    // 64 KB (each a wait for a processor on a busy machine). Where the
    // system allows less, the reading works as well, only slower.
    ::fcntl(s.pipe[1], F_SETPIPE_SZ, 1 << 20);
    // Standard input from /dev/null, the answer into the pipe, standard
    // error shared with the program; no other descriptor of the program.
    posix_spawn_file_actions_addopen(&s.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&s.actions, s.pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&s.actions, STDERR_FILENO + 1);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGCHLD, SIGINT, SIGTERM, SIGHUP})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&s.attributes, &none);
    posix_spawnattr_setsigdefault(&s.attributes, &defaults);
    posix_spawnattr_setflags(&s.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const QByteArray file = QFile::encodeName(program);
    std::vector<QByteArray> texts{file};
    for (const QString &a : arguments)
        texts.push_back(QFile::encodeName(a));
    std::vector<char *> argv;
    for (QByteArray &t : texts)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&s.pid, file.constData(), &s.actions, &s.attributes, argv.data(), environ) != 0) {
        s.pid = -1;
        cannotStart(program);
    }
    ::close(s.pipe[1]);
    s.pipe[1] = -1;

    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const qint64 left = timeLimitMs - clock.elapsed();
        if (left <= 0)
            return ReaderEnd::TimedOut;
        pollfd in{s.pipe[0], POLLIN, 0};
        const int ready = ::poll(&in, 1, int(left));
        if (ready < 0 && errno != EINTR)
            return ReaderEnd::Failed;
        if (ready <= 0)
            continue;
        char chunk[65536];
        const ssize_t n = ::read(s.pipe[0], chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            break; // the reader closed its end: its answer is whole
        bytes->append(chunk, n);
        if (bytes->size() > kLargestAnswer)
            return ReaderEnd::TooLarge;
    }
    const std::optional<int> status = s.waitExit(std::max<qint64>(timeLimitMs - clock.elapsed(), 0));
    if (!status)
        return s.pid > 0 ? ReaderEnd::TimedOut : ReaderEnd::Failed;
    return WIFEXITED(*status) && WEXITSTATUS(*status) == 0 ? ReaderEnd::Answered : ReaderEnd::Failed;
}

} // namespace

QString MdbReaderProgram()
{
    const QFileInfo beside(programFolder() + u'/' + kProgramName);
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
#ifdef TAVRO_MDB_READER_BUILT
    // The test and benchmark programs run from folders of their own.
    const QFileInfo built(QStringLiteral(TAVRO_MDB_READER_BUILT));
    if (built.isFile() && built.isExecutable())
        return built.absoluteFilePath();
#endif
    return QString();
}

QList<QStringList> ReadMdbTable(const QString &path, const QString &table, const QStringList &columns)
{
    return ReadMdbTableWith(MdbReaderProgram(), kMdbReadTimeLimitMs, path, table, columns);
}

QList<MdbAnswer> ReadMdbTables(const QString &path, const QList<MdbTableRequest> &requests)
{
    return ReadMdbTablesWith(MdbReaderProgram(), kMdbReadTimeLimitMs, path, requests);
}

QList<QStringList> ReadMdbTableWith(const QString &program, int timeLimitMs, const QString &path,
                                    const QString &table, const QStringList &columns)
{
    return MdbAnswerRows(ReadMdbTablesWith(program, timeLimitMs, path, {{table, columns}}).first());
}

const QList<QStringList> &MdbAnswerRows(const MdbAnswer &answer)
{
    if (answer.error != 0)
        throw DaoException(answer.error, answer.description, kOrigin);
    return answer.rows;
}

QList<MdbAnswer> ReadMdbTablesWith(const QString &program, int timeLimitMs, const QString &path,
                                   const QList<MdbTableRequest> &requests)
{
    QStringList arguments{path};
    for (const MdbTableRequest &r : requests) {
        if (r.columns.isEmpty())
            break;
        if (arguments.size() > 1)
            arguments << QString::fromLatin1(kMdbNextTableArgument);
        arguments << r.table << r.columns;
    }
    if (requests.isEmpty() || std::any_of(requests.begin(), requests.end(), [](const auto &r) { return r.columns.isEmpty(); }))
        throw DaoException(DaoError::InvalidArgument, QStringLiteral("読み取る列がありません。"), kOrigin);
    if (!QFileInfo(path).isFile())
        throw DaoException(DaoError::FileNotFound, QStringLiteral("ファイル '%1' が見つかりません。").arg(path),
                           kOrigin);
    // Damage that is cheap to see needs no reader.
    if (!MdbFileLooksWhole(QFile::encodeName(path).toStdString()))
        unreadable(path, QString());
    if (program.isEmpty())
        throw DaoException(DaoError::EngineError,
                           QStringLiteral("旧データの読み取りプログラム '%1' が見つかりません。").arg(kProgramName),
                           kOrigin);

    QByteArray bytes;
    switch (runReader(program, arguments, timeLimitMs, &bytes)) {
    case ReaderEnd::Answered:
        break;
    case ReaderEnd::TimedOut:
        unreadable(path, QStringLiteral("読み取りが %1 秒以内に終わりませんでした").arg(timeLimitMs / 1000.0));
    case ReaderEnd::TooLarge:
        unreadable(path, QStringLiteral("読み取りの結果が大きすぎます"));
    case ReaderEnd::Failed:
        unreadable(path, QStringLiteral("読み取り中に異常終了しました"));
    }
    // An answer per request, back to back, and nothing after them.
    QList<MdbAnswer> answers;
    QByteArrayView rest(bytes);
    for (const MdbTableRequest &r : requests) {
        MdbAnswer answer;
        const qsizetype used = DecodeMdbAnswerAt(rest, r.columns.size(), &answer);
        if (used < 0)
            unreadable(path, QStringLiteral("読み取りの結果が不完全です"));
        rest = rest.sliced(used);
        answers << std::move(answer);
    }
    if (!rest.isEmpty())
        unreadable(path, QStringLiteral("読み取りの結果が不完全です"));
    return answers;
}
