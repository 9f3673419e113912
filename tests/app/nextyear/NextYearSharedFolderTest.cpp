// SPDX-License-Identifier: GPL-3.0-or-later
// 次年度更新 from the menu of the started program where others can reach
// the folder or the file: a next year's name that holds something else
// than this user's plain file, another user who plants or swaps names the
// update uses, another program that holds the company file while the
// update runs, a damaged page of a table the update reads, a full disk.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QWizard>

#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "platform/dao/DaoBusyTimeout.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/oserror/OsErrorText.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "NextYearFixture.h"
#include "support/FileGrowthLimit.h"
#include "support/FileHash.h"
#include "support/HeldFile.h"
#include "support/KilledWrite.h"
#include "support/OtherUser.h"
#include "support/PipeWatchdog.h"
#include "../../appui/AppUiTestSupport.h"

namespace {

const char kNextYearOtherUserEnv[] = "TAVRO_TEST_NEXT_YEAR_OTHER_USER";

mode_t modeOf(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// The names that follow from a name the other user saw appear in the
// folder: what the engine keeps beside a database, and for the holder of
// an update (as the update kept its files beside the target) the engine's
// files of its private file and the compacted copy named after each second
// of the next minute, with the engine's files of each.
QStringList namesFollowingFrom(const QString &name)
{
    static const char *const beside[] = {"-journal", "-wal", "-shm", ".lock"};
    QStringList out;
    auto withCompanions = [&out](const QString &base, bool itself) {
        if (itself)
            out << base;
        for (const char *suffix : beside)
            out << base + QLatin1String(suffix);
    };
    withCompanions(name, false);
    if (name.endsWith(QLatin1String(".hold"))) {
        const QString group = name.chopped(5);
        withCompanions(group + QStringLiteral(".ma1"), false);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        for (qint64 secs = now - 2; secs < now + 60; ++secs)
            withCompanions(group + QString::number(secs) + QStringLiteral(".ma1"), true);
    }
    return out;
}

// The other user's thing at path: a named pipe, a link to victim or a file.
bool plantAt(const QString &path, const QString &kind, const QString &victim)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == QStringLiteral("fifo"))
        return ::mkfifo(name.constData(), 0666) == 0;
    if (kind == QStringLiteral("link"))
        return ::symlink(QFile::encodeName(victim).constData(), name.constData()) == 0;
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, "another user's", 14) == 14;
    ::close(fd);
    return ok;
}

// The other user of a shared data folder (OtherUser.h), told what to do on
// its input, one line each:
//   "plant <folder> <kind> <victim>": watches folder (inotify) and, for
//     every name of an update that appears there (".updating-" in it), at
//     once puts a thing of its own (kind: fifo, link to victim, file) at
//     every name that follows from it, in the folder and, for a folder that
//     appears, inside it; answers "watching" first, and on the next line
//     "stop" one "planted <path>" per thing it put, then "done".
//   "swap <path> <victim>": moves the file at path aside and puts a link to
//     victim in its place; answers "swapped".
const bool kNextYearOtherUser = RegisterKilledWriter(kNextYearOtherUserEnv, [](const QString &) {
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    char line[4096];
    while (std::fgets(line, sizeof line, stdin)) {
        const QStringList words = QString::fromUtf8(line).trimmed().split(u'\t');
        if (words.value(0) == QStringLiteral("plant") && words.size() == 4) {
            const QString folder = words[1], kind = words[2], victim = words[3];
            const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
            ::inotify_add_watch(watch, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
            std::fputs("watching\n", stdout);
            std::fflush(stdout);
            QStringList planted;
            alignas(inotify_event) char events[8192];
            for (bool stop = false; !stop;) {
                pollfd fds[2] = {{watch, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
                if (::poll(fds, 2, -1) < 0)
                    break;
                for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
                for (ssize_t at = 0; at < n;) {
                    const auto *e = reinterpret_cast<const inotify_event *>(events + at);
                    at += ssize_t(sizeof(inotify_event) + e->len);
                    const QString name = folder + u'/' + QFile::decodeName(e->len ? e->name : "");
                    if (!name.contains(QStringLiteral(".updating-")) || planted.contains(name))
                        continue;
                    QStringList targets = namesFollowingFrom(name);
                    if (e->mask & IN_ISDIR)
                        for (const char *inside : {"a.ma1", "a.ma1-journal", ".hold"})
                            targets << name + u'/' + QLatin1String(inside);
                    for (const QString &t : targets)
                        if (plantAt(t, kind, victim))
                            planted << t;
                }
                // The next line ("stop") ends the watch.
                stop = (fds[1].revents & (POLLIN | POLLHUP)) != 0;
            }
            ::close(watch);
            if (std::fgets(line, sizeof line, stdin) == nullptr)
                break;
            for (const QString &p : planted)
                std::fprintf(stdout, "planted\t%s\n", QFile::encodeName(p).constData());
            std::fputs("done\n", stdout);
            std::fflush(stdout);
        } else if (words.value(0) == QStringLiteral("swap") && words.size() == 3) {
            const QByteArray path = QFile::encodeName(words[1]);
            const bool ok = ::rename(path.constData(), (path + ".taken").constData()) == 0 &&
                            ::symlink(QFile::encodeName(words[2]).constData(), path.constData()) == 0;
            std::fputs(ok ? "swapped\n" : "failed\n", stdout);
            std::fflush(stdout);
        }
    }
});

// The other user's process for one test.
class OtherUserProcess {
public:
    // dir: a folder of the test's own, for the other user's home.
    explicit OtherUserProcess(const TestDir &dir)
    {
        ::chmod(QFile::encodeName(dir.path()).constData(), 0711);
        StartAsOtherUser(m_process, kNextYearOtherUserEnv, QStringLiteral("1"), OtherUserHome(dir.path()));
        ReadOtherUserLine(m_process, "ready");
    }
    ~OtherUserProcess() { EndOtherUser(m_process); }
    // Sends a command; the rest of the answer's line after marker.
    bool tell(const QStringList &words, const QByteArray &marker)
    {
        m_process.write(words.join(u'\t').toUtf8() + '\n');
        m_process.waitForBytesWritten(10000);
        return m_process.state() == QProcess::Running && ReadOtherUserLine(m_process, marker) == QByteArray() &&
               m_process.state() == QProcess::Running;
    }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};

// While armed: the moment the program changes the mode of a private file
// of the update by its name, the other user swaps a link to victim in for
// that file (the window the change by name leaves open).
struct ModeChangeSwap {
    OtherUserProcess *other = nullptr;
    QString victim;
    QStringList swapped;
};
ModeChangeSwap *g_swap = nullptr;

} // namespace

// Every change of a mode by name of this program passes here.
extern "C" int chmod(const char *path, mode_t mode)
{
    using Real = int (*)(const char *, mode_t);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "chmod"));
    // The update's private files, in its own folder (or, before, beside the target).
    static const QRegularExpression privateFile(
        QStringLiteral("\\.updating-(?:[A-Za-z0-9]{6}/.*|[0-9a-f]{8}[0-9]*)\\.ma1$"));
    if (g_swap && g_swap->other && privateFile.match(QFile::decodeName(path)).hasMatch()) {
        const QString name = QFile::decodeName(path);
        if (g_swap->other->tell({QStringLiteral("swap"), name, g_swap->victim}, "swapped"))
            g_swap->swapped << name;
    }
    return real(path, mode);
}

namespace {

// A company open in the started program, its folder shared with the other
// user as a group shares a data folder (the folder without the sticky bit).
struct SharedCompany {
    explicit SharedCompany(const QString &title, bool shared = false)
        : co(title, 20240401, 20250331, false, true)
    {
        TestApp().options().programDir = QDir(TestDataDir()).absoluteFilePath(QStringLiteral(".."));
        co.addAssets({{10}, {20}});
        CProfile::SetProfileFile(dir.file(QStringLiteral("profile.ini")));
        CProfile().WriteProfileString(QStringLiteral("DATA"), QStringLiteral("DataOldFile"), co.base);
        if (shared)
            ShareFolderWithOtherUser(co.folder());
        program = std::make_unique<StartedProgram>(dir);
    }
    QString next() const { return co.folder() + QStringLiteral("株式会社テスト2026年3月期.ma1"); }

    NextYearCompany co;
    TestDir dir;
    std::unique_ptr<StartedProgram> program;
};

} // namespace

// What sits at the next year's name and is not this user's plain file is
// never taken for the next year's file: not opened, not updated, not
// replaced; one message says what it is and whose.
TEST(NextYearSharedFolder, SomethingElseAtTheNextYearsNameIsRefusedNamingIt)
{
    struct Case {
        const char *name;
        bool otherUser;
        QString said;
    };
    const Case cases[] = {
        {"another user's company file", true, QStringLiteral("ユーザー 'nobody' のファイル")},
        {"a link to a company file of this user", false, QStringLiteral("シンボリックリンク")},
        {"a named pipe", false, QStringLiteral("名前付きパイプ (FIFO)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.otherUser && !WhyNoOtherUser().empty())
            continue;
        ScriptedMessageBoxes boxes;
        SharedCompany open(QStringLiteral("他人"), c.otherUser);
        const QString next = open.next();
        const QString own = open.dir.file(QStringLiteral("自分の.ma1"));
        ASSERT_TRUE(QFile::copy(open.co.file(), own));
        if (c.name == cases[0].name) {
            // The other user's copy, with an account of its own.
            ASSERT_TRUE(QFile::copy(open.co.file(), next));
            {
                DaoDatabase db;
                db.Open(next);
                db.Execute(QStringLiteral("UPDATE [償却資産] SET data049 = 99"));
            }
            const QByteArray name = QFile::encodeName(next);
            ASSERT_EQ(::chown(name.constData(), kOtherUserId, kOtherGroupId), 0);
        } else if (c.name == cases[1].name) {
            ASSERT_EQ(::symlink(QFile::encodeName(own).constData(), QFile::encodeName(next).constData()), 0);
        } else {
            ASSERT_EQ(::mkfifo(QFile::encodeName(next).constData(), 0600), 0);
        }
        const QByteArray ownBefore = FileSha256(own);
        const QByteArray nextBefore = c.name == cases[2].name ? QByteArray() : FileSha256(next);
        const QStringList files = FolderFiles(open.co.folder());

        WizardWalk walk;
        ASSERT_TRUE(RunMenuUpdate(walk));

        EXPECT_TRUE(walk.endText.isEmpty()) << "the wizard went on: " << walk.endText.toStdString();
        ASSERT_EQ(boxes.count(), 1);
        const QString text = boxes.shown()[0].text;
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(next))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.said)) << text.toStdString();
        EXPECT_EQ(FolderFiles(open.co.folder()), files);
        EXPECT_EQ(FileSha256(own), ownBefore);
        if (c.name != cases[2].name) {
            EXPECT_EQ(FileSha256(next), nextBefore);
        }
        EXPECT_EQ(AppData().m_strDataPath, open.co.base) << "the session goes on with the closing year";
    }
}

// An update over an existing next year's file, something at one of that
// file's companion names (its journal, log or the log's index): a pipe or
// a link, or another user's file. Nothing there is waited on, followed,
// played or removed; one message says what stands where (never only that
// the file is in use), and the update writes nothing.
TEST(NextYearSharedFolder, SomethingAtTheNextYearsJournalIsNamedAndLeftAlone)
{
    struct Case {
        const char *name;
        const char *suffix;
        enum { Pipe, Link, OtherUsersFile } thing;
        QString said;
    };
    const Case cases[] = {
        {"a named pipe at the journal", "-journal", Case::Pipe, QStringLiteral("名前付きパイプ (FIFO)")},
        {"a link at the journal", "-journal", Case::Link, QStringLiteral("シンボリックリンク")},
        {"another user's file at the journal", "-journal", Case::OtherUsersFile, QStringLiteral("ユーザー 'nobody' の")},
        {"another user's file at the log", "-wal", Case::OtherUsersFile, QStringLiteral("ユーザー 'nobody' の")},
        {"another user's file at the log's index", "-shm", Case::OtherUsersFile, QStringLiteral("ユーザー 'nobody' の")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.thing == Case::OtherUsersFile && !WhyNoOtherUser().empty())
            continue;
        SharedCompany open(QStringLiteral("既存"), c.thing == Case::OtherUsersFile);
        const QString next = open.next();
        ASSERT_TRUE(QFile::copy(open.co.file(), next));
        const QString companion = next + QLatin1String(c.suffix);
        const QByteArray name = QFile::encodeName(companion);
        const QString own = open.dir.file(QStringLiteral("own.txt"));
        WriteFileBytes(own, "own");
        if (c.thing == Case::Pipe) {
            ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
        } else if (c.thing == Case::Link) {
            ASSERT_EQ(::symlink(QFile::encodeName(own).constData(), name.constData()), 0);
        } else {
            WriteFileBytes(companion, "another user's");
            ASSERT_EQ(::chown(name.constData(), kOtherUserId, kOtherGroupId), 0);
        }
        const QByteArray nextBefore = FileSha256(next);
        ScriptedMessageBoxes boxes;
        WizardWalk walk;
        {
            PipeWatchdog watchdog([companion] { return QStringList{companion}; });
            ASSERT_TRUE(RunMenuUpdate(walk));
            EXPECT_FALSE(watchdog.stop()) << "the update waited on the pipe";
        }

        EXPECT_FALSE(walk.endText.startsWith(QStringLiteral("更新処理が終了しました。"))) << walk.endText.toStdString();
        ASSERT_EQ(boxes.count(), 1);
        const QString text = boxes.shown()[0].text;
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(companion))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.said)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("次年度のファイルが使用中です"))) << text.toStdString();
        struct stat st {};
        ASSERT_EQ(::lstat(name.constData(), &st), 0) << "removed";
        EXPECT_EQ(st.st_uid, c.thing == Case::OtherUsersFile ? kOtherUserId : ::geteuid());
        if (c.thing == Case::OtherUsersFile) {
            EXPECT_EQ(ReadFileBytes(companion), QByteArray("another user's"));
        }
        EXPECT_EQ(FileSha256(next), nextBefore);
        EXPECT_EQ(ReadFileBytes(own), QByteArray("own"));
        EXPECT_EQ(AppData().m_strDataPath, open.co.base) << "the session goes on with the closing year";
    }
}

// The next year's name is taken while the wizard is up, after the start
// page found it free, by something that is no next year's file: the update
// stops before it writes anything, with one message that says what is
// there and where (never that a file of that name exists), and the thing
// stays as it was.
TEST(NextYearSharedFolder, NameTakenAfterTheStartPageIsToldForWhatItIs)
{
    struct Case {
        const char *name;
        bool otherUser;
        QString said;
    };
    const Case cases[] = {
        {"a link to nothing", false, QStringLiteral("シンボリックリンク")},
        {"a named pipe", false, QStringLiteral("名前付きパイプ (FIFO)")},
        {"another user's file", true, QStringLiteral("ユーザー 'nobody' のファイル")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.otherUser && !WhyNoOtherUser().empty())
            continue;
        ScriptedMessageBoxes boxes;
        SharedCompany open(QStringLiteral("後置"), c.otherUser);
        const QString next = open.next();
        const QByteArray name = QFile::encodeName(next);
        const QStringList files = FolderFiles(open.co.folder());
        WizardWalk walk;
        {
            DialogAnswerer answer([&](QDialog *d) {
                if (!qobject_cast<QWizard *>(d))
                    return;
                if (c.name == cases[0].name) {
                    ASSERT_EQ(::symlink("nowhere.ma1", name.constData()), 0);
                } else if (c.name == cases[1].name) {
                    ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
                } else {
                    ASSERT_TRUE(QFile::copy(open.co.file(), next));
                    ASSERT_EQ(::chown(name.constData(), kOtherUserId, kOtherGroupId), 0);
                }
                walk(d);
            });
            TestApp().mainFrame()->CommandAction(32771)->trigger();
        }

        EXPECT_TRUE(walk.endText.startsWith(QStringLiteral("更新処理を中止しました。"))) << walk.endText.toStdString();
        ASSERT_EQ(boxes.count(), 1);
        const QString text = boxes.shown()[0].text;
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(next))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.said)) << text.toStdString();
        EXPECT_FALSE(text.contains(OsErrorText(EEXIST))) << text.toStdString();
        struct stat st {};
        ASSERT_EQ(::lstat(name.constData(), &st), 0) << "the thing at the name stays";
        EXPECT_EQ(st.st_uid, c.otherUser ? kOtherUserId : ::geteuid());
        QStringList now = FolderFiles(open.co.folder());
        now.removeAll(QFileInfo(next).fileName());
        EXPECT_EQ(now, files);
        EXPECT_EQ(AppData().m_strDataPath, open.co.base) << "the session goes on with the closing year";
    }
}

// Another user of the shared folder watches it and, the moment a name of
// the update appears, puts a named pipe, a link to a file of this user or
// a file of its own at every name that follows from it. None of them is
// waited on, followed or removed: the update ends as usual within the
// watchdog's minute, with no message, and leaves nothing of its own.
TEST(NextYearSharedFolder, NamesAnotherUserPlantsWhileTheUpdateRunsAreLeftAlone)
{
    if (const std::string why = WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    for (const char *kind : {"fifo", "link", "file"}) {
        SCOPED_TRACE(kind);
        ScriptedMessageBoxes boxes;
        SharedCompany open(QStringLiteral("植付"), true);
        const QString folder = QDir(open.co.folder()).absolutePath();
        // A file of this user that the other user cannot change.
        const QString victim = open.dir.file(QStringLiteral("メモ.txt"));
        {
            QFile f(victim);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("memo");
        }
        const QByteArray victimBefore = FileSha256(victim);
        OtherUserProcess other(open.dir);
        ASSERT_TRUE(other.tell({QStringLiteral("plant"), folder, QString::fromLatin1(kind), victim}, "watching"))
            << other.process().readAllStandardError().constData();

        WizardWalk walk;
        bool hung = false;
        {
            // The pipes the other user put in the folder, opened from the
            // writing end once the update waits on one.
            PipeWatchdog watchdog([folder] {
                QStringList pipes;
                for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::System | QDir::Hidden | QDir::Files)) {
                    struct stat st {};
                    if (::lstat(QFile::encodeName(f.absoluteFilePath()).constData(), &st) == 0 && S_ISFIFO(st.st_mode))
                        pipes << f.absoluteFilePath();
                }
                return pipes;
            });
            ASSERT_TRUE(RunMenuUpdate(walk));
            hung = watchdog.stop();
        }
        other.process().write("stop\n");
        QStringList planted;
        for (QByteArray line; (line = ReadOtherUserLine(other.process(), "")) != "done" && !line.isEmpty();)
            if (line.startsWith("planted\t"))
                planted << QFile::decodeName(line.mid(8));

        EXPECT_FALSE(hung) << "the update waited on a pipe of the other user";
        EXPECT_EQ(walk.endText, QStringLiteral("更新処理が終了しました。"));
        EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.shown()[0].text.toStdString() : std::string());
        EXPECT_EQ(AppData().m_strDataPath + QStringLiteral(".ma1"), open.next()) << "the next year's file is open";
        EXPECT_FALSE(planted.isEmpty()) << "the other user saw no name of the update";
        for (const QString &p : planted) {
            struct stat st {};
            EXPECT_EQ(::lstat(QFile::encodeName(p).constData(), &st), 0) << "removed: " << p.toStdString();
            EXPECT_EQ(st.st_uid, kOtherUserId) << p.toStdString();
        }
        EXPECT_EQ(FileSha256(victim), victimBefore);
        // Nothing of the update's own is left in the folder.
        for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                             QDir::NoDotAndDotDot)) {
            struct stat st {};
            ::lstat(QFile::encodeName(f.absoluteFilePath()).constData(), &st);
            EXPECT_FALSE(f.fileName().contains(QStringLiteral(".updating-")) && st.st_uid == ::geteuid())
                << "left behind: " << f.fileName().toStdString();
        }
    }
}

// The compacted copy's mode is set through the file as opened: another
// user who swaps a link in for it at that moment reaches no file of this
// user, and the update ends as usual.
TEST(NextYearSharedFolder, ModeOfTheCompactedCopyIsNeverChangedByName)
{
    if (const std::string why = WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    ScriptedMessageBoxes boxes;
    SharedCompany open(QStringLiteral("権限"), true);
    // A file of this user that the other user cannot change.
    const QString victim = open.dir.file(QStringLiteral("メモ.txt"));
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("memo");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(victim).constData(), 0644), 0);
    OtherUserProcess other(open.dir);
    ModeChangeSwap swap{&other, victim, {}};
    g_swap = &swap;
    WizardWalk walk;
    const bool ran = RunMenuUpdate(walk);
    g_swap = nullptr;
    ASSERT_TRUE(ran);

    EXPECT_TRUE(swap.swapped.isEmpty()) << "a mode changed by name: " << swap.swapped.join(u' ').toStdString();
    EXPECT_EQ(modeOf(victim), mode_t(0644));
    EXPECT_EQ(walk.endText, QStringLiteral("更新処理が終了しました。"));
    EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.shown()[0].text.toStdString() : std::string());
    QFileInfo next(open.next());
    EXPECT_TRUE(next.isFile() && !next.isSymLink());
}

// Another program holds the company file (a write under way) while the
// update runs: the update stops, and the session has its connection and
// its entry in the lock file back, so that a second program still finds
// the file in use and the session's saves go on once the holder ended.
TEST(NextYearSharedFolder, FailedUpdateGivesTheSessionItsFileBack)
{
    // Another program's hold is met at once, not after seconds of waiting.
    DaoSetBusyTimeout(200);
    ScriptedMessageBoxes boxes;
    SharedCompany open(QStringLiteral("保持"));
    WizardWalk walk;
    {
        // The other program takes the file once the wizard is up.
        std::unique_ptr<HeldFile> held;
        DialogAnswerer answer([&](QDialog *d) {
            if (!qobject_cast<QWizard *>(d))
                return;
            held = std::make_unique<HeldFile>(open.co.file());
            ASSERT_TRUE(held->Held()) << held->WhyNot();
            walk(d);
        });
        TestApp().mainFrame()->CommandAction(32771)->trigger();
    }
    DaoSetBusyTimeout(3000);

    EXPECT_TRUE(walk.endText.startsWith(QStringLiteral("更新処理を中止しました。"))) << walk.endText.toStdString();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("使用中"))) << boxes.shown()[0].text.toStdString();
    EXPECT_EQ(AppData().m_strDataPath, open.co.base);
    ASSERT_TRUE(g_pDaoDatabase->IsOpen()) << "the session has its connection";
    EXPECT_TRUE(g_pDaoDatabase->CanUpdate());
    const QByteArray lock = ReadFileBytes(open.co.file() + QStringLiteral(".lock"));
    EXPECT_TRUE(lock.contains('\t' + QByteArray::number(::getpid()) + '\t')) << "the session's entry: " << lock.constData();
    EXPECT_NO_THROW(g_pDaoDatabase->Execute(QStringLiteral("UPDATE [償却資産] SET data049 = data049")));
    EXPECT_FALSE(QFile::exists(open.next()));
}

// The file is gone from its name when the failed update would give it back
// to the session: the company is closed, with one message saying so and why.
TEST(NextYearSharedFolder, SessionThatCannotHaveItsFileBackClosesTheCompany)
{
    SharedCompany open(QStringLiteral("移動"));
    QStringList texts;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const QString &text, const QString &, unsigned) {
        // While the update's failure is shown, the file is moved away.
        if (texts.isEmpty())
            QFile::rename(open.co.file(), open.co.file() + QStringLiteral(".moved"));
        texts << text;
        return int(IDOK);
    });
    {
        // The update fails at the journal-entry settings.
        DaoDatabase db;
        db.Open(open.co.file());
        db.DeleteTable(QStringLiteral("仕訳設定2_v1"));
    }
    WizardWalk walk;
    const bool ran = RunMenuUpdate(walk);
    SetMessageBoxHandler(previous);
    ASSERT_TRUE(ran);

    EXPECT_TRUE(walk.endText.startsWith(QStringLiteral("更新処理を中止しました。"))) << walk.endText.toStdString();
    ASSERT_EQ(texts.size(), 2) << texts.join(u'\n').toStdString();
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("ファイル '%1' を開き直せないため、会社を閉じます。")
                                        .arg(QDir::toNativeSeparators(open.co.file()))))
        << texts[1].toStdString();
    EXPECT_TRUE(texts[1].contains(QStringLiteral("見つかりませんでした"))) << texts[1].toStdString();
    EXPECT_FALSE(AppData().isCompanyOpen());
    EXPECT_FALSE(g_pDaoDatabase->IsOpen());
    EXPECT_EQ(TestApp().mainFrame()->CurrentMenuId(), 130) << "the menu without a company";
    EXPECT_TRUE(CProfile().GetProfileString(QStringLiteral("DATA"), QStringLiteral("DataOldFile")).isEmpty());
}

namespace {

// Makes the root page of table unreadable (no b-tree page type).
void damageTable(const QString &file, const QString &table)
{
    qint64 root = 0, pageSize = 0;
    {
        DaoDatabase db;
        db.Open(file, false, true);
        root = db.QueryValue(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {table}).toLongLong();
        pageSize = db.QueryValue(QStringLiteral("PRAGMA page_size")).toLongLong();
    }
    ASSERT_GT(root, 1);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek((root - 1) * pageSize));
    ASSERT_EQ(f.write(QByteArray(16, '\xee')), 16);
}

} // namespace

// A damaged page in a table the update reads and replaces: the message
// names the file and the damage, as for a page only the compaction reads.
TEST(NextYearSharedFolder, DamagedTableTheUpdateReadsIsNamed)
{
    for (const char *table : {"地方税市町村", "別表十六_v2"}) {
        SCOPED_TRACE(table);
        ScriptedMessageBoxes boxes;
        SharedCompany open(QStringLiteral("損傷表"));
        open.co.addMunicipalities(3);
        damageTable(open.co.file(), QString::fromUtf8(table));
        if (::testing::Test::HasFatalFailure())
            return;
        const QStringList files = FolderFiles(open.co.folder());
        WizardWalk walk;
        ASSERT_TRUE(RunMenuUpdate(walk));
        EXPECT_TRUE(walk.endText.startsWith(QStringLiteral("更新処理を中止しました。")));
        ASSERT_EQ(boxes.count(), 1);
        const QString text = boxes.shown()[0].text;
        EXPECT_TRUE(text.contains(QStringLiteral("ファイル '%1' の一部が壊れている")
                                      .arg(QDir::toNativeSeparators(open.co.file()))))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral(".updating-"))) << text.toStdString();
        EXPECT_EQ(FolderFiles(open.co.folder()), files);
        EXPECT_EQ(AppData().m_strDataPath, open.co.base);
    }
}

// A disk that fills while the update writes: no message names the update's
// hidden files.
TEST(NextYearSharedFolder, FullDiskNamesTheUsersFile)
{
    ScriptedMessageBoxes boxes;
    SharedCompany open(QStringLiteral("満杯"));
    const QStringList files = FolderFiles(open.co.folder());
    WizardWalk walk;
    {
        FileGrowthLimit limit(rlim_t(QFileInfo(open.co.file()).size() + 4096));
        ASSERT_TRUE(RunMenuUpdate(walk));
    }
    EXPECT_TRUE(walk.endText.startsWith(QStringLiteral("更新処理を中止しました。")));
    ASSERT_GE(boxes.count(), 1);
    for (const auto &shown : boxes.shown())
        EXPECT_FALSE(shown.text.contains(QStringLiteral(".updating-"))) << shown.text.toStdString();
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(
        QStringLiteral("次年度のファイルを作成できません。\n%1\n").arg(QDir::toNativeSeparators(open.next()))))
        << boxes.shown()[0].text.toStdString();
    EXPECT_EQ(FolderFiles(open.co.folder()), files);
    EXPECT_EQ(AppData().m_strDataPath, open.co.base);
}
