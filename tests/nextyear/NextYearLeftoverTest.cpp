// SPDX-License-Identifier: GPL-3.0-or-later
// What an interrupted next-year update leaves behind: a real update killed
// in the middle, the next update that clears its files, the files of an
// update that still runs, a removal that fails, and names that only look
// like an update's.
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <iostream>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QTimer>

#include "nextyear/NextYearJob.h"
#include "nextyear/UpdateLeftovers.h"
#include "platform/oserror/OsErrorText.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "../app/nextyear/NextYearFixture.h"
#include "support/WriteFaults.h"
#include "../appui/AppUiTestSupport.h"

using namespace nextyear;

namespace {

// What updates keep in folder: their private folders and (of an earlier
// release) files.
QStringList leftovers(const QString &folder)
{
    return Sorted(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        .filter(QStringLiteral(".updating-"));
}

void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Waits until an update's private register file is in its private folder,
// woken by the changes of the folder and of the private folder instead of
// looking again and again, so that the wait costs no processor time while
// the update runs.
void waitForPrivateRegister(const QString &folder, int ms)
{
    QFileSystemWatcher watcher({folder});
    auto there = [&] {
        for (const QString &name : leftovers(folder)) {
            const QString inside = QDir(folder).filePath(name);
            if (!QFileInfo(inside).isDir())
                continue;
            if (!watcher.directories().contains(inside))
                watcher.addPath(inside);
            if (QFileInfo::exists(inside + QStringLiteral("/next.ma1")))
                return true;
        }
        return false;
    };
    QEventLoop loop;
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, [&] {
        if (there())
            loop.quit();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (there())
        return;
    guard.start(ms);
    loop.exec();
}

// The tables an update reads from the current file.
QString moduleDump(const QString &file)
{
    QString out;
    for (const char *t : {"償却資産", "基本設定", "科目属性", "地方税市町村", "資産税申告書", "別表十六_v2"})
        out += TableDump(file, QString::fromUtf8(t));
    return out;
}

// The user's language English while it lives: the C library's error
// texts come in English then (they do in the C locale as well).
class EnglishLocale {
public:
    EnglishLocale() : m_lang(qgetenv("LANG")), m_hadLang(qEnvironmentVariableIsSet("LANG"))
    {
        const char *now = std::setlocale(LC_ALL, nullptr);
        m_locale = now ? now : "C";
        qputenv("LANG", "en_US.UTF-8");
        std::setlocale(LC_ALL, "");
    }
    ~EnglishLocale()
    {
        if (m_hadLang)
            qputenv("LANG", m_lang);
        else
            qunsetenv("LANG");
        std::setlocale(LC_ALL, m_locale.c_str());
    }
    EnglishLocale(const EnglishLocale &) = delete;
    EnglishLocale &operator=(const EnglishLocale &) = delete;

private:
    QByteArray m_lang;
    bool m_hadLang;
    std::string m_locale;
};

// A box of a folder that refuses files: the Japanese text of the refusal
// with its code, none of the C library's English.
::testing::AssertionResult toldInJapanese(const QString &text)
{
    for (const char *english : {"Operation not permitted", "Permission denied"})
        if (text.contains(QLatin1String(english)))
            return ::testing::AssertionFailure() << "English: " << text.toStdString();
    if (!text.contains(OsErrorText(EPERM)) && !text.contains(OsErrorText(EACCES)))
        return ::testing::AssertionFailure() << "no reason with its code: " << text.toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(NextYearLeftovers, KilledUpdateIsClearedByTheNextOne)
{
    TestApp(); // the wait for the update's files runs an event loop
    ScriptedMessageBoxes boxes;
    NextYearCompany co(QStringLiteral("中断"), 20250401, 20260331);
    QList<FixtureAsset> assets;
    for (int code = 1; code <= 40; ++code)
        assets << FixtureAsset{code};
    co.addAssets(assets);
    const QString before = moduleDump(co.file());

    // The program started with "/update", its wizard clicked through, and
    // killed while the update's private files are there.
    TestDir home;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    child.setProcessEnvironment(env);
    child.start(QStringLiteral(TAVRO_UPDATE_TRIAL), {co.file(), QStringLiteral("/update")});
    ASSERT_TRUE(child.waitForStarted());
    while (!child.canReadLine())
        ASSERT_TRUE(child.waitForReadyRead(120000)) << child.readAllStandardError().toStdString();
    ASSERT_EQ(child.readLine().trimmed(), QByteArray("running"));
    waitForPrivateRegister(co.folder(), 60000);
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished();
    ASSERT_FALSE(leftovers(co.folder()).isEmpty());

    // The current file is as it was; no next year's file was put in place.
    EXPECT_EQ(moduleDump(co.file()), before);
    const QString next = co.folder() + QStringLiteral("株式会社テストR9年3月期.ma1");
    EXPECT_FALSE(QFileInfo::exists(next));

    // The next update clears the leftovers without a word and does its work.
    boxes.clear();
    Plan plan;
    ASSERT_EQ(PreparePlan(AppData().m_companyInfo, co.base, &plan), PlanResult::Ready);
    ASSERT_TRUE(RunUpdate(plan, AppData().m_companyInfo, co.base));
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(leftovers(co.folder()), QStringList());
    EXPECT_EQ(RegisterCodes(next).size(), 40);
}

TEST(NextYearLeftovers, FilesOfAnUpdateThatRunsStay)
{
    ScriptedMessageBoxes boxes;
    TestDir dir;
    // Two interrupted updates (one of an earlier release, without holder)
    // and one that runs: its holder is locked.
    const QString gone = dir.file(QStringLiteral(".会社R9年3月期.updating-0000abcd"));
    const QString old = dir.file(QStringLiteral(".会社R9年3月期.updating-12345678"));
    const QString running = dir.file(QStringLiteral(".会社R9年3月期.updating-feedf00d"));
    for (const QString &f : {gone + ".hold", gone + ".ma1", gone + ".ma1-journal", gone + "1760000000.ma1",
                             old + ".ma1", running + ".hold", running + ".ma1"})
        touch(f);
    touch(dir.file(QStringLiteral("会社.ma1")));
    touch(dir.file(QStringLiteral(".other-hidden-file")));
    const int fd = ::open(QFile::encodeName(running + ".hold").constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    EXPECT_TRUE(RemoveUpdateLeftovers(dir.path()));
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(FolderFiles(dir.path()),
              Sorted({QStringLiteral(".other-hidden-file"), QStringLiteral(".会社R9年3月期.updating-feedf00d.hold"),
                      QStringLiteral(".会社R9年3月期.updating-feedf00d.ma1"), QStringLiteral("会社.ma1")}));
    ::close(fd);
    // Its update ended without clearing up: now they go as well.
    EXPECT_TRUE(RemoveUpdateLeftovers(dir.path()));
    EXPECT_EQ(FolderFiles(dir.path()), Sorted({QStringLiteral(".other-hidden-file"), QStringLiteral("会社.ma1")}));
}

TEST(NextYearLeftovers, RemovalThatFailsIsReported)
{
    EnglishLocale english;
    ScriptedMessageBoxes boxes;
    TestDir dir;
    const QString gone = dir.file(QStringLiteral(".会社R9年3月期.updating-0000abcd"));
    touch(gone + ".hold");
    touch(gone + ".ma1");
    bool removed = true;
    {
        FrozenFolder frozen(dir.path());
        if (!frozen.Frozen())
            GTEST_SKIP() << frozen.WhyNot();
        removed = RemoveUpdateLeftovers(dir.path());
    }
    EXPECT_FALSE(removed);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("中断した次年度更新の作業ファイルを削除できません。")));
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral(".updating-0000abcd")));
    EXPECT_TRUE(toldInJapanese(boxes.shown()[0].text));
    EXPECT_EQ(leftovers(dir.path()).size(), 2);
}

// The program started with "/update"; the company's folder refuses new
// files once the company is open, so the update cannot make its files.
TEST(NextYearLeftovers, FolderRefusingTheUpdatesFilesIsToldInJapanese)
{
    TestApp();
    EnglishLocale english;
    ScriptedMessageBoxes boxes;
    NextYearCompany co(QStringLiteral("凍結"), 20250401, 20260331);
    co.addAssets({{10}});
    TestDir profile;
    WizardWalk walk;
    QStringList filesBefore, filesAfter;
    QByteArray bytesBefore, bytesAfter;
    std::string whyNot;
    {
        DialogAnswerer answer([&](QDialog *d) {
            filesBefore = FolderFiles(co.folder());
            bytesBefore = ReadFileBytes(co.file());
            FrozenFolder frozen(co.folder());
            if (!frozen.Frozen()) {
                whyNot = frozen.WhyNot();
                walk.cancel = true;
            }
            walk(d);
            filesAfter = FolderFiles(co.folder());
            bytesAfter = ReadFileBytes(co.file());
        });
        StartWithUpdate(profile, {co.file(), QStringLiteral("/update")});
    }
    if (!whyNot.empty())
        GTEST_SKIP() << whyNot;
    EXPECT_EQ(walk.pages, (QList<int>{0, 2, 3}));
    ASSERT_EQ(boxes.count(), 1);
    const QString text = boxes.shown()[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("次年度のファイルを作成できません。\n") + co.folder() +
                                QStringLiteral("株式会社テストR9年3月期.ma1\n")))
        << text.toStdString();
    EXPECT_TRUE(toldInJapanese(text));
    EXPECT_EQ(filesAfter, filesBefore);
    EXPECT_TRUE(bytesAfter == bytesBefore);
}

// Beside a real leftover, names that only look like an update's: a user's
// memo, a link to a company file elsewhere, a file of another user and a
// file another program holds. Only the leftover goes.
TEST(NextYearLeftovers, OnlyTheUpdatesOwnFilesOfThisUserThatNobodyHoldsGo)
{
    ScriptedMessageBoxes boxes;
    TestDir dir, elsewhere;
    const QString leftover = dir.file(QStringLiteral(".会社R9年3月期.updating-0000abcd"));
    for (const QString &f : {leftover + ".hold", leftover + ".ma1", leftover + ".ma1-journal"})
        touch(f);
    const QString memo = dir.file(QStringLiteral(".memo.updating-20261216.txt"));
    touch(memo);
    const QString target = elsewhere.file(QStringLiteral("会社.ma1"));
    touch(target);
    const QString link = dir.file(QStringLiteral(".会社R9年3月期.updating-0badc0de.ma1"));
    ASSERT_TRUE(QFile::link(target, link));
    const QString linkedHolder = dir.file(QStringLiteral(".会社R9年3月期.updating-1badc0de"));
    touch(linkedHolder + ".ma1");
    ASSERT_TRUE(QFile::link(target, linkedHolder + ".hold"));
    const QString others = dir.file(QStringLiteral(".会社R9年3月期.updating-0badf00d.ma1"));
    touch(others);
    const bool chowned = ::chown(QFile::encodeName(others).constData(), ::geteuid() + 1000, ::getegid()) == 0;
    const QString held = dir.file(QStringLiteral(".会社R9年3月期.updating-0d15ea5e.ma1"));
    touch(held);
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    EXPECT_TRUE(RemoveUpdateLeftovers(dir.path()));
    ::close(fd);
    EXPECT_EQ(boxes.count(), 0);
    QStringList kept = {QFileInfo(memo).fileName(), QFileInfo(link).fileName(),
                        QFileInfo(linkedHolder).fileName() + ".hold", QFileInfo(linkedHolder).fileName() + ".ma1",
                        QFileInfo(held).fileName()};
    if (chowned)
        kept << QFileInfo(others).fileName();
    else
        std::cout << "[  SKIPPED ] a file of another user: " << OsErrorText(errno).toStdString() << '\n';
    EXPECT_EQ(FolderFiles(dir.path()), Sorted(kept));
    EXPECT_TRUE(QFileInfo::exists(target));
}

// The private folders updates keep beside the target: what a killed update
// left goes with everything in it; a folder an update still holds locked,
// a link, another user's folder and a name that only looks like one stay.
TEST(NextYearLeftovers, OnlyPrivateFoldersOfThisUserThatNobodyHoldsGo)
{
    enum class Kind { Left, Locked, Link, OtherUsers, LookAlike };
    struct Case {
        const char *name;
        Kind kind;
        const char *folder;
        bool goes;
    };
    const Case cases[] = {
        {"a killed update's folder", Kind::Left, ".会社R9年3月期.updating-Ab3xY9", true},
        {"the folder of an update that runs", Kind::Locked, ".会社R9年3月期.updating-Qq1234", false},
        {"a link to a folder of this user", Kind::Link, ".会社R9年3月期.updating-Lnk001", false},
        {"another user's folder", Kind::OtherUsers, ".会社R9年3月期.updating-Oth001", false},
        {"a folder only named alike", Kind::LookAlike, ".会社R9年3月期.updating-2026", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.kind == Kind::OtherUsers && ::geteuid() != 0)
            continue;
        ScriptedMessageBoxes boxes;
        TestDir dir, elsewhere;
        const QString path = dir.file(QString::fromUtf8(c.folder));
        const QString filled = c.kind == Kind::Link ? elsewhere.file(QStringLiteral("kept")) : path;
        ASSERT_TRUE(QDir().mkpath(filled));
        for (const char *inside : {"next.ma1", "next.ma1-journal", "compacted.ma1"})
            touch(filled + u'/' + QLatin1String(inside));
        if (c.kind == Kind::Link) {
            ASSERT_TRUE(QFile::link(filled, path));
        }
        if (c.kind == Kind::OtherUsers) {
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        }
        int lockFd = -1;
        if (c.kind == Kind::Locked) {
            lockFd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ASSERT_GE(lockFd, 0);
            ASSERT_EQ(::flock(lockFd, LOCK_EX), 0);
        }

        EXPECT_TRUE(RemoveUpdateLeftovers(dir.path()));
        if (lockFd >= 0)
            ::close(lockFd);
        EXPECT_EQ(boxes.count(), 0);
        EXPECT_EQ(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), !c.goes);
        if (!c.goes) {
            EXPECT_EQ(FolderFiles(filled).size(), 3) << "what is in it stays";
        }
    }
}
