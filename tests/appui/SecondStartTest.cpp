// SPDX-License-Identifier: GPL-3.0-or-later
// A second start of the program while a copy runs: the running copy closes
// when it can and stays (and comes to the front) when it cannot. Both
// copies live in this one process, talking over their local socket.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTimer>

#include "AppUiTestSupport.h"
#include "HiddenStart.h"
#include "app/MainFrame.h"
#include "app/SingleInstance.h"
#include "app/TavroApp.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/file/OwnedPath.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "support/PipeWatchdog.h"

namespace {

// Runs this process's events until cond holds, for 10 s at most.
bool processUntil(const std::function<bool()> &cond)
{
    const QDeadlineTimer deadline(10000);
    // Events run in short slices with cond tested before each, so the wait ends soon after cond
    // turns true.
    while (!cond() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Asked once more, so that a condition met during the last slice counts even though the
    // deadline has passed.
    return cond();
}

// A full name: the test makes and reaches the socket at it itself.
QString socketName(const char *what)
{
    // The process id keeps test runs going on at the same time from meeting at one socket.
    return QDir(QDir::tempPath()).filePath(QStringLiteral("tavro-test-%1-%2").arg(QLatin1String(what)).arg(QCoreApplication::applicationPid()));
}

const QString kAlreadyRunning = QStringLiteral(
    "プログラムは既に起動しています。\n起動中のプログラムの作業を終えてから、もう一度起動してください。");

} // namespace

// Each case sets a first copy against a second with the same name. The first copy's handlers run
// while second.Claim is still waiting, which is why asked can be checked straight after it.
TEST(SecondStart, TheRunningCopyClosesOnlyWhenItCan)
{
    TestApp();
    // canClose is what the first handler answers and closes what the second one does. The third
    // case answers yes and then stays, so a yes alone must not give the second copy the claim.
    struct Case {
        const char *name;
        bool canClose;
        bool closes;
        CSingleInstance::ClaimResult result;
    } cases[] = {
        {"nothing open", true, true, CSingleInstance::Claimed},
        {"a dialog open", false, false, CSingleInstance::AlreadyRunning},
        {"the close is refused after all", true, false, CSingleInstance::AlreadyRunning},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = socketName("close");
        CSingleInstance first(name);
        ASSERT_EQ(first.Claim(1000, 1000), CSingleInstance::Claimed);
        int asked = 0;
        int fronts = 0;
        first.SetCloseHandlers(
            [&] {
                ++asked;
                return c.canClose;
            },
            [&] {
                // The first object lives on to the end of the pass, so it has to give up the name
                // here; returning true alone would leave it listening.
                if (c.closes)
                    first.Release(); // as the program does when it ends
                return c.closes;
            });
        QObject::connect(&first, &CSingleInstance::frontRequested, [&] { ++fronts; });

        CSingleInstance second(name);
        EXPECT_EQ(second.Claim(10000, 10000), c.result);
        EXPECT_EQ(asked, 1);
        // Just one of the two copies listens at the end: the second after Claimed, the first after
        // AlreadyRunning.
        EXPECT_EQ(first.isListening(), c.result != CSingleInstance::Claimed) << "a copy that stays keeps its claim";
        EXPECT_EQ(second.isListening(), c.result == CSingleInstance::Claimed);
        if (c.result == CSingleInstance::AlreadyRunning) {
            second.AskToFront();
            // The request travels over the socket and is read by this same thread, so events must
            // run before fronts can become 1.
            EXPECT_TRUE(processUntil([&] { return fronts == 1; }));
        }
        EXPECT_EQ(fronts, c.result == CSingleInstance::AlreadyRunning ? 1 : 0);
    }
}

TEST(SecondStart, LeftoversOfEndedCopiesDoNotCount)
{
    TestApp();
    // A copy that crashed leaves its socket file; nobody answers on it.
    {
        const QString name = socketName("stale");
        const QByteArray file = QFile::encodeName(name);
        // Plain system calls make the leftover: bind creates the file and closing the descriptor
        // does not remove it, which leaves a name with no listener, as after a crash.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // Strictly less, so that a zero byte stays behind the name in the zeroed structure. With
        // the 108 bytes of Linux the longest name that passes has 107.
        ASSERT_LT(size_t(file.size()), sizeof addr.sun_path);
        std::memcpy(addr.sun_path, file.constData(), size_t(file.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        ::close(fd);
        // Without the file in place the claim below would succeed for the wrong reason.
        ASSERT_TRUE(QFile::exists(QString::fromLocal8Bit(file)));
        CSingleInstance next(name);
        EXPECT_EQ(next.Claim(1000, 1000), CSingleInstance::Claimed);
        EXPECT_TRUE(next.isListening());
    }
    // A request read only after its asker gave up waiting is void: the
    // running copy must not end for a start that has already gone.
    {
        const QString name = socketName("late");
        CSingleInstance running(name);
        ASSERT_EQ(running.Claim(1000, 1000), CSingleInstance::Claimed);
        int asked = 0;
        // Both handlers would agree to close, so only the running copy's own judgement of the
        // request can keep asked at 0 and the claim in place.
        running.SetCloseHandlers([&] { return ++asked > 0; }, [&] { return true; });
        QLocalSocket late;
        late.connectToServer(name);
        ASSERT_TRUE(late.waitForConnected(1000));
        late.write("close 1\n");
        late.flush();
        // Waits for the running copy to hang up. Checked any earlier, asked could be 0 merely
        // because the request had not been read yet.
        EXPECT_TRUE(processUntil([&] { return late.state() == QLocalSocket::UnconnectedState; }));
        EXPECT_EQ(asked, 0);
        EXPECT_TRUE(running.isListening());
    }
}

TEST(SecondStart, ARunningProgramWithADialogOpenStaysAndComesToTheFront)
{
    TestDir dir;
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    ASSERT_NE(frame, nullptr);
    const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("二重"));
    frame->OpenCompanyPath(base);
    ASSERT_TRUE(AppData().isCompanyOpen());
    // The name the started program itself claimed; the second copies below must use it to reach
    // that program.
    const QString name = TestApp().options().instanceName;

    QDialog dialog(frame);
    dialog.setModal(true);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    // Minimized first, so that coming to the front can be seen as a change of state.
    frame->showMinimized();
    {
        CSingleInstance second(name);
        EXPECT_EQ(second.Claim(10000, 10000), CSingleInstance::AlreadyRunning);
        EXPECT_FALSE(second.isListening());
        // The asking copy is destroyed right after this, as a real second start would end, and the
        // wait for the window runs without it.
        second.AskToFront();
    }
    EXPECT_TRUE(processUntil([&] { return !frame->isMinimized(); })) << "the running copy shows itself";
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(AppData().isCompanyOpen());
    EXPECT_TRUE(TestApp().singleInstance()->isListening());
    dialog.close();

    // Without the dialog it closes its session, leaves the company file
    // free and gives way as it ends.
    {
        // Declared before the second copy, so it is in place when the claim makes the window close
        // and outlives that copy.
        ClaimReleasedAsTheWindowCloses end(frame);
        CSingleInstance second(name);
        EXPECT_EQ(second.Claim(10000, 10000), CSingleInstance::Claimed);
    }
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(AppData().isCompanyOpen());
    // The lock file beside the company file must be gone, or the next copy would find the file in
    // use.
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".ma1.lock")));
}

TEST(SecondStart, AStartThatFindsACopyStayingSaysSoAndEnds)
{
    TestDir dir;
    const QString name = socketName("start");
    CSingleInstance running(name);
    ASSERT_EQ(running.Claim(1000, 1000), CSingleInstance::Claimed);
    // The first answer is already no, so the program started below cannot get the name.
    running.SetCloseHandlers([] { return false; }, [] { return false; });
    int fronts = 0;
    QObject::connect(&running, &CSingleInstance::frontRequested, [&] { ++fronts; });

    CTavroApp &app = TestApp();
    ResetSession();
    CProfile::SetProfileFile(dir.file(QStringLiteral("profile.ini")));
    CProfile().WriteProfileString(QStringLiteral("DATA"), QStringLiteral("DataDirKaikei"), dir.path());
    app.options().programDir = QDir(TestDataDir()).absoluteFilePath(QStringLiteral(".."));
    // The same name as the running copy above; this is what makes the two meet inside
    // InitInstance.
    app.options().instanceName = name;
    app.options().runUpdater = false;
    // Must exist before InitInstance, since a real message box would wait for a user.
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(app.InitInstance({QStringLiteral("appui_tests")}));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown()[0].text, kAlreadyRunning);
    // The start has already returned false, yet its request to come to the front must still
    // arrive, and just once.
    EXPECT_TRUE(processUntil([&] { return fronts == 1; }));
    EXPECT_TRUE(running.isListening());
    app.ExitInstance();
    CProfile::SetProfileFile(QString());
}

TEST(SecondStart, AFileHeldByAnotherProgramOfThisComputerIsNamedSo)
{
    TestDir dir;
    StartedProgram program(dir);
    const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("使用中"));
    // holder is the line put in the lock file: computer, tab, process id, tab, S, line end. name
    // is how the message must speak of that computer: 自分 for this one, the quoted name for
    // another.
    struct Case {
        QByteArray holder;
        QString name;
    } cases[] = {
        {DaoThisHost().toUtf8() + '\t' + QByteArray::number(::getppid()) + "\tS\n", QStringLiteral("自分")},
        {"OTHERPC\t4242\tS\n", QStringLiteral("'OTHERPC'")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QFile lock(base + QStringLiteral(".ma1.lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.write(c.holder);
        // Closed before the company is opened, so that the whole line is on disk when the lock is
        // read.
        lock.close();
        // No to the offer of opening read-only, which leaves the company closed as checked below.
        ScriptedMessageBoxes boxes({IDNO});
        TestApp().mainFrame()->OpenCompanyPath(base);
        EXPECT_FALSE(AppData().isCompanyOpen());
        ASSERT_GE(boxes.count(), 1);
        EXPECT_EQ(boxes.shown()[0].text,
                  QStringLiteral("このファイルは %1のコンピューターで開いています。\n\n読み込み専用でオープンしますか？").arg(c.name));
    }
}

namespace {

// The user's temporary folder as shared as /tmp, and no runtime folder,
// while alive.
class SharedTempFolder {
public:
    // The old values are read in the initializer list, before the body changes the environment. Qt
    // takes its temporary folder from TMPDIR, so QDir::tempPath() also points to the new folder
    // while the object lives.
    explicit SharedTempFolder(const QString &folder)
        : m_tmp(qgetenv("TMPDIR")), m_runtime(qgetenv("XDG_RUNTIME_DIR")), m_hadTmp(qEnvironmentVariableIsSet("TMPDIR")),
          m_hadRuntime(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    {
        ::chmod(QFile::encodeName(folder).constData(), 01777);
        qputenv("TMPDIR", QFile::encodeName(folder));
        qunsetenv("XDG_RUNTIME_DIR");
    }
    ~SharedTempFolder()
    {
        // A variable that was not set is removed again rather than left behind empty.
        m_hadTmp ? qputenv("TMPDIR", m_tmp) : qunsetenv("TMPDIR");
        m_hadRuntime ? qputenv("XDG_RUNTIME_DIR", m_runtime) : qunsetenv("XDG_RUNTIME_DIR");
    }
    // A copy would put the environment back a second time, at the end of its own life.
    SharedTempFolder(const SharedTempFolder &) = delete;
    SharedTempFolder &operator=(const SharedTempFolder &) = delete;

private:
    QByteArray m_tmp, m_runtime;
    // qgetenv gives an empty value both for an unset and for an empty variable, so whether it was
    // set is kept apart.
    bool m_hadTmp, m_hadRuntime;
};

// Starts the program under the user's own instance name; a start that
// waits on the pipe is let go and counted as hung.
bool startUnderTheUsersName(const TestDir &dir, const QString &pipe, bool *hung)
{
    CTavroApp &app = PrepareHiddenStart(QString());
    ResetSession();
    CProfile::SetProfileFile(dir.file(QStringLiteral("profile.ini")));
    CProfile().WriteProfileString(QStringLiteral("DATA"), QStringLiteral("DataDirKaikei"), dir.path());
    // Running before InitInstance, because opening a named pipe can block until the other end is
    // opened, and this thread could then no longer help itself.
    PipeWatchdog watchdog({pipe});
    // Kept in a variable so that the watchdog is stopped, and hung filled in, before the caller
    // gets the result.
    const bool started = app.InitInstance({QStringLiteral("appui_tests")});
    *hung = watchdog.stop();
    return started;
}

} // namespace

// Whatever another user (or the user) put at the names the claim used to
// have in the shared temporary folder: the start neither waits on it nor
// loses its claim. The claim is kept in a folder of the user's alone.
TEST(SecondStart, WhatIsAtTheSharedNamesNeitherHoldsTheStartNorDropsTheClaim)
{
    // For user id 1000 this is tavro-velnor-1000.lock.
    const QString lockName = QStringLiteral("tavro-velnor-%1.lock").arg(uint(::getuid()));
    const QString socketName = QStringLiteral("tavro-velnor-%1").arg(uint(::getuid()));
    struct Case {
        const char *name;
        // Puts the obstacle into the given folder and returns false if that could not be done,
        // which skips the case.
        std::function<bool(const QString &tmp)> plant;
    } cases[] = {
        {"a named pipe at the lock",
         [&](const QString &tmp) { return ::mkfifo(QFile::encodeName(tmp + u'/' + lockName).constData(), 0666) == 0; }},
        {"a folder at the lock", [&](const QString &tmp) { return QDir().mkpath(tmp + u'/' + lockName); }},
        {"another user's file at the lock",
         [&](const QString &tmp) {
             WriteFileBytes(tmp + u'/' + lockName, "x");
             // The user id is tested first, so chown is tried only as root; for other users the
             // case is skipped.
             return ::geteuid() == 0 && ::chown(QFile::encodeName(tmp + u'/' + lockName).constData(), 65534, 65534) == 0;
         }},
        {"another user's file at the socket",
         [&](const QString &tmp) {
             WriteFileBytes(tmp + u'/' + socketName, "x");
             return ::geteuid() == 0 && ::chown(QFile::encodeName(tmp + u'/' + socketName).constData(), 65534, 65534) == 0;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestDir dir;
        const QString tmp = dir.file(QStringLiteral("tmp"));
        ASSERT_TRUE(QDir().mkpath(tmp));
        if (!c.plant(tmp))
            continue; // another user's file needs root
        // Made after planting and before the start, and it lasts through ExitInstance, so the
        // whole run sees the shared folder.
        SharedTempFolder shared(tmp);
        ScriptedMessageBoxes boxes;
        bool hung = false;
        EXPECT_TRUE(startUnderTheUsersName(dir, tmp + u'/' + lockName, &hung));
        EXPECT_FALSE(hung) << "the start waited on the pipe";
        EXPECT_EQ(boxes.count(), 0) << boxes.shown().value(0).text.toStdString();
        ASSERT_NE(TestApp().singleInstance(), nullptr);
        EXPECT_TRUE(TestApp().singleInstance()->isListening()) << "the claim was dropped";
        // Ends this start before the next pass, which calls InitInstance on the same application
        // object.
        TestApp().ExitInstance();
        CProfile::SetProfileFile(QString());
    }
}

// The user's own folder for the claim in the temporary folder is taken by
// another user's folder: the start says so (no claim is made there) and
// goes on.
TEST(SecondStart, AClaimFolderOfAnotherUserIsSaid)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root makes a folder of another user";
    TestDir dir;
    const QString tmp = dir.file(QStringLiteral("tmp"));
    // The test gets this far only as root, so the id is 0 and the folder is tmp/tavro-0.
    const QString folder = tmp + QStringLiteral("/tavro-%1").arg(uint(::geteuid()));
    // mkpath also creates tmp itself, which has to exist before it becomes the temporary folder.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
    SharedTempFolder shared(tmp);
    ScriptedMessageBoxes boxes;
    bool hung = false;
    // True despite the box: a claim that cannot be made is reported but does not stop the start.
    EXPECT_TRUE(startUnderTheUsersName(dir, QString(), &hung));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown()[0].text,
              QStringLiteral("二重起動を確かめるフォルダー '%1' の場所にユーザー '%2' のフォルダがあります。\n"
                             "プログラムがすでに起動しているかを確かめずに起動します。")
                  .arg(folder, UserNameOf(65534)));
    // The instance object exists all the same; it just holds no claim.
    EXPECT_FALSE(TestApp().singleInstance()->isListening());
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    TestApp().ExitInstance();
    CProfile::SetProfileFile(QString());
}
