// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SingleInstance.h"

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QTimer>

#include "platform/file/OwnedPath.h"

// The conversation, one line each:
//   new copy     "close <ms since the epoch>"  close your session and quit;
//                                              unanswered after that time,
//                                              the request no longer holds
//   running copy "closing"                     the connection ends when it has
//                or "busy"                     it stays (a dialog is open)
//   new copy     "front"                       after "busy": show yourself
namespace {
constexpr char kClose[] = "close";
constexpr char kClosing[] = "closing";
constexpr char kBusy[] = "busy";
constexpr char kFront[] = "front";

// Only a process of this user may ask or answer.
bool peerIsThisUser(const QLocalSocket &socket)
{
    ucred cred{};
    socklen_t size = sizeof cred;
    const auto fd = int(socket.socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == ::getuid();
}

void send(QLocalSocket *socket, const char *line)
{
    socket->write(line);
    socket->write("\n");
    socket->flush();
}

// Complete lines received so far (without their line ends).
QList<QByteArray> takeLines(QLocalSocket *socket)
{
    QList<QByteArray> lines;
    while (socket->canReadLine())
        lines.append(socket->readLine().trimmed());
    return lines;
}

// Runs this process's events until done() holds, the socket closes or the
// deadline passes. The running copy may be this very process (tests), so
// its events go on meanwhile.
void waitFor(QLocalSocket &socket, const QDeadlineTimer &deadline, const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    while (!done() && socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) {
        timer.start(int(std::max<qint64>(1, deadline.remainingTime())));
        loop.exec();
    }
}
} // namespace

QString CSingleInstance::DefaultName()
{
    return QStringLiteral("tavro-velnor-%1").arg(uint(getuid()));
}

CSingleInstance::CSingleInstance(const QString &name, QObject *parent) : QObject(parent), m_name(name) {}

CSingleInstance::~CSingleInstance()
{
    Release();
}

bool CSingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

void CSingleInstance::SetCloseHandlers(std::function<bool()> canClose, std::function<bool()> close)
{
    m_canClose = std::move(canClose);
    m_close = std::move(close);
}

namespace {

// A folder of this user alone (no link, nobody else may enter or write):
// 0, else the errno, with found telling what is there.
int privateFolder(const QString &path, struct stat *found)
{
    if (::lstat(QFile::encodeName(path).constData(), found) != 0)
        return errno;
    return S_ISDIR(found->st_mode) && found->st_uid == ::geteuid() && (found->st_mode & 077) == 0 ? 0 : ENOTDIR;
}

} // namespace

QString CSingleInstance::socketPath()
{
    if (m_name.startsWith(u'/'))
        return m_name;
    // The runtime folder the session gives this user, when it is one.
    struct stat found {};
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.startsWith(u'/') && privateFolder(runtime, &found) == 0)
        return QDir(runtime).filePath(m_name);
    // Else a folder of the user's own in the shared temporary folder, made
    // owner-only; what anyone else put there under its name is not used.
    const QString folder = QDir::temp().filePath(QStringLiteral("tavro-%1").arg(uint(::geteuid())));
    const QByteArray encoded = QFile::encodeName(folder);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) {
        m_problem = QStringLiteral("二重起動を確かめるフォルダー '%1' を作成できません。").arg(QDir::toNativeSeparators(folder));
        return QString();
    }
    if (privateFolder(folder, &found) != 0) {
        const QString what = !S_ISDIR(found.st_mode)          ? OwnedFoundText(folder, found)
                             : found.st_uid == ::geteuid() ? QStringLiteral("ほかのユーザーも使えるフォルダ")
                                                           : QStringLiteral("ユーザー '%1' のフォルダ").arg(UserNameOf(found.st_uid));
        m_problem = QStringLiteral("二重起動を確かめるフォルダー '%1' の場所に%2があります。").arg(QDir::toNativeSeparators(folder), what);
        return QString();
    }
    return QDir(folder).filePath(m_name);
}

QString CSingleInstance::lockPath() const
{
    // The claim itself: a lock file beside the socket, which tells a copy
    // that has ended (its process is gone) from one that runs.
    return m_path + QStringLiteral(".lock");
}

bool CSingleInstance::nameIsFree(const QString &path, bool socket)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT;
    const bool right = socket ? S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid() : IsPlainFileOf(st, OwnedBy::Me);
    if (!right)
        m_problem = QStringLiteral("二重起動を確かめるファイル '%1' の場所に%2があります。")
                        .arg(QDir::toNativeSeparators(path), OwnedFoundText(path, st));
    return right;
}

CSingleInstance::ClaimResult CSingleInstance::Claim(int answerMs, int closeMs)
{
    m_problem.clear();
    m_path = socketPath();
    if (m_path.isEmpty())
        return NotClaimed;
    // The lock is opened by name (and read, when taken): only a plain file
    // of this user may be there, never a pipe that would hold the start.
    if (!nameIsFree(lockPath(), false) || !nameIsFree(m_path, true))
        return NotClaimed;
    m_lock = std::make_unique<QLockFile>(lockPath());
    m_lock->setStaleLockTime(0); // stale only when its process has gone
    if (!m_lock->tryLock(0)) {
        if (askRunningCopy(answerMs, closeMs) == AlreadyRunning)
            return AlreadyRunning;
        // It has ended, and its lock with it.
        if (!m_lock->tryLock(1000))
            return NotClaimed;
    }
    if (!listen()) {
        m_lock->unlock();
        return NotClaimed;
    }
    return Claimed;
}

CSingleInstance::ClaimResult CSingleInstance::askRunningCopy(int answerMs, int closeMs)
{
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(m_path);
    if (!socket->waitForConnected(1000) || !peerIsThisUser(*socket))
        return NotClaimed; // nobody to ask
    const QDeadlineTimer answerBy(answerMs);
    send(socket.get(),
         QByteArray(kClose).append(' ').append(QByteArray::number(QDateTime::currentMSecsSinceEpoch() + answerMs)));
    QByteArray answer;
    auto answered = [&] {
        for (const QByteArray &line : takeLines(socket.get()))
            answer = line;
        return !answer.isEmpty();
    };
    waitFor(*socket, answerBy, answered);
    if (answer == kClosing) {
        // It closes its session and ends; the connection goes with it.
        answer.clear();
        waitFor(*socket, QDeadlineTimer(closeMs), answered);
    }
    // "busy", no answer in time, or refused after all: that copy stays.
    if (socket->state() == QLocalSocket::ConnectedState) {
        m_runningCopy = std::move(socket);
        return AlreadyRunning;
    }
    return Claimed;
}

bool CSingleInstance::listen()
{
    // Holding the claim, a socket file left by a copy that crashed is
    // nobody's.
    QLocalServer::removeServer(m_path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_path)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &CSingleInstance::onNewConnection);
    return true;
}

void CSingleInstance::AskToFront()
{
    if (!m_runningCopy)
        return;
    if (m_runningCopy->state() == QLocalSocket::ConnectedState) {
        send(m_runningCopy.get(), kFront);
        m_runningCopy->waitForBytesWritten(1000);
        m_runningCopy->disconnectFromServer();
    }
    m_runningCopy.reset();
}

void CSingleInstance::onNewConnection()
{
    while (QLocalSocket *s = m_server->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        if (!peerIsThisUser(*s)) {
            s->abort();
            continue;
        }
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            for (const QByteArray &line : takeLines(s))
                onRequest(s, line);
        });
    }
}

void CSingleInstance::onRequest(QLocalSocket *socket, const QByteArray &line)
{
    if (line == kFront) {
        emit frontRequested();
        return;
    }
    if (!line.startsWith(QByteArray(kClose) + ' '))
        return;
    // A request read after its asker stopped waiting is void: closing now
    // would end this copy for a start that has already given up.
    bool ok = false;
    const qint64 until = line.mid(qsizetype(sizeof kClose)).toLongLong(&ok);
    if (!ok || QDateTime::currentMSecsSinceEpoch() > until) {
        socket->abort();
        return;
    }
    if (!m_canClose || !m_canClose()) {
        send(socket, kBusy);
        return;
    }
    send(socket, kClosing);
    // The answer goes out first: closing may take its time (the backup at
    // the end of a session) and must not hold up the answer.
    QPointer<QLocalSocket> guard(socket);
    QTimer::singleShot(0, this, [this, guard] {
        // A request read with another before either was carried out: the
        // other's close is still under way (a screen asking the user), and
        // the window's close does not start twice, so this asker is told
        // now that this copy stays rather than left waiting on nothing.
        if (m_closing) {
            if (guard && guard->state() == QLocalSocket::ConnectedState)
                send(guard, kBusy);
            return;
        }
        m_closing = true;
        const bool closed = m_close && m_close();
        m_closing = false;
        if (!closed && guard && guard->state() == QLocalSocket::ConnectedState)
            send(guard, kBusy);
    });
}

void CSingleInstance::Release()
{
    m_runningCopy.reset();
    if (!m_server)
        return;
    // The claim and the server go first, so that a waiting copy finds them
    // free once its connection ends, and goes on.
    m_lock->unlock();
    m_server->close();
    const auto sockets = m_server->findChildren<QLocalSocket *>();
    for (QLocalSocket *s : sockets)
        s->disconnectFromServer();
    delete m_server;
    m_server = nullptr;
}
