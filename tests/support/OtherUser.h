// SPDX-License-Identifier: GPL-3.0-or-later
// A second user of this computer, for what two users who share one data
// folder do to each other: this test program started once more under the
// unprivileged user nobody (65534), in a role chosen by an environment
// variable (registered with RegisterKilledWriter, KilledWrite.h: the role
// runs instead of the tests and ends when its input ends). Only root can
// start a process as another user; elsewhere the tests that need one are
// skipped.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

constexpr uid_t kOtherUserId = 65534;
constexpr gid_t kOtherGroupId = 65534;

// Puts a file of the other user's holding bytes at path at once, where
// nothing stands there (as the other user's own exclusive create would):
// made and given to that user under a name of its own beside path, then
// linked into place. A program that looks at path meanwhile never meets a
// file half made, still its own user's. False when nothing was put.
inline bool PutOtherUsersFile(const QString &path, const QByteArray &bytes)
{
    static std::atomic<int> made{0};
    const QByteArray name = QFile::encodeName(path);
    const QByteArray temp = QFile::encodeName(QFileInfo(path).absolutePath() + QStringLiteral("/.other-user-%1-%2")
                                                                                   .arg(::getpid())
                                                                                   .arg(made++));
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() &&
                         ::fchown(fd, kOtherUserId, kOtherGroupId) == 0;
    ::close(fd);
    const bool put = written && ::link(temp.constData(), name.constData()) == 0;
    ::unlink(temp.constData());
    return put;
}

// Why no process can be started as the other user here (empty: it can).
inline std::string WhyNoOtherUser()
{
    return ::geteuid() == 0 ? std::string() : std::string("only root starts a process as another user");
}

// Shares folder and its files with the other user as a group shares a data
// folder: the other user's group owns them with read and write (the folder
// set-group-ID, so that files made in it later keep the group), and every
// folder above lets it pass.
inline void ShareFolderWithOtherUser(const QString &folder)
{
    auto own = [](const QString &path, mode_t mode) {
        const QByteArray name = QFile::encodeName(path);
        ASSERT_EQ(::chown(name.constData(), uid_t(-1), kOtherGroupId), 0) << name.constData();
        ASSERT_EQ(::chmod(name.constData(), mode), 0) << name.constData();
    };
    own(folder, S_ISGID | S_IRWXU | S_IRWXG);
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        own(f.absoluteFilePath(), S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP);
    for (QDir up(QFileInfo(folder).absolutePath()); !up.isRoot(); up.cdUp()) {
        struct stat st {};
        const QByteArray name = QFile::encodeName(up.absolutePath());
        if (::stat(name.constData(), &st) == 0 && (st.st_mode & S_IXOTH) == 0)
            ::chmod(name.constData(), st.st_mode | S_IXOTH);
    }
}

// A new folder of the other user's own in parent (its home and temporary
// folder while it runs); parent must let it pass.
inline QString OtherUserHome(const QString &parent)
{
    const QString home = parent + QStringLiteral("/other-user");
    QDir().mkpath(home);
    const QByteArray name = QFile::encodeName(home);
    EXPECT_EQ(::chown(name.constData(), kOtherUserId, kOtherGroupId), 0);
    EXPECT_EQ(::chmod(name.constData(), S_IRWXU), 0);
    return home;
}

// Starts this test program as the other user in the role env (its value
// value), filtered to the current test, with home (OtherUserHome) as its
// home and temporary folder. The caller talks to it through its input and
// output and closes its input to end it.
inline void StartAsOtherUser(QProcess &process, const char *env, const QString &value, const QString &home)
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QString::fromLatin1(env), value);
    // The other user's own home and temporary folder: nothing of root's.
    e.insert(QStringLiteral("TMPDIR"), home);
    e.insert(QStringLiteral("HOME"), home);
    for (const char *xdg : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        e.remove(QString::fromLatin1(xdg));
    process.setProcessEnvironment(e);
    process.setChildProcessModifier([] {
        // In the child, between fork and exec: the groups first, while
        // the process may still change them.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherGroupId) != 0 || ::setuid(kOtherUserId) != 0)
            ::_exit(97);
    });
    process.setWorkingDirectory(QStringLiteral("/"));
    process.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                  {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()),
                                                               QLatin1String(test->name()))});
}

// The rest of the first line the other user's process writes after
// marker (GoogleTest's own lines come first); empty when it ended first.
inline QByteArray ReadOtherUserLine(QProcess &process, const QByteArray &marker, int waitMs = 120000)
{
    for (;;) {
        while (!process.canReadLine() && process.waitForReadyRead(waitMs)) {
        }
        if (!process.canReadLine())
            return QByteArray();
        const QByteArray line = process.readLine().trimmed();
        if (line.startsWith(marker))
            return line.mid(marker.size());
    }
}

// Ends the other user's process by closing its input.
inline void EndOtherUser(QProcess &process)
{
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        process.kill();
    process.waitForFinished(10000);
}
