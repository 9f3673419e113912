// SPDX-License-Identifier: GPL-3.0-or-later
// The companions of every database the program holds, planted again and
// again for the whole of a session: the scripted session of the real
// program (tests/app/pathwatch) run in a child process in a sandbox whose
// company folder and outputs' folder are shared with user nobody, while
// this program, started once more as nobody (CompanionPlanter.h), puts a
// pipe, a link, a valid journal or write-ahead log of the company, or a
// plain file at each "-journal", "-wal" and "-shm" of every database held
// open, each time the name is free. The session must end by itself (no
// step waits on a plant: each step has an alarm), no plant may be removed,
// replaced or written, no link followed to write, and no file of the
// company's folder may hold a page of the planted journal or log (a link's
// victim only read is told, not failed). Steps may fail: a
// plant refused is told, and the session goes on. What was planted and
// what came of it is printed.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "CompanionPlanter.h"
#include "PreparedCompany.h"
#include "../app/pathwatch/PathWatchScript.h"
#include "platform/dao/DaoDatabase.h"
#include "support/OtherUser.h"
#include "support/TestSupport.h"

// Named, not anonymous: the test files of a program are compiled as one.
namespace companion_watch {

using namespace pathwatch;

// This program as the other user who plants.
const bool kCompanionPlanter = companionplanter::RegisterPlanter();

// The scripted steps (the survey of the menus' other commands left out)
// and the end of the program.
const QStringList kSteps = {"start",   "open",        "asset",        "number",            "memo",   "csv",
                            "preview", "pdf",         "workbook",     "backup",            "nextyear-new",
                            "nextyear-existing",      "reopen",       "import",            "close",  "restore",
                            "new",     "exit"};
// Each step's alarm: far above what a step takes, far below a hang.
constexpr int kStepSeconds = 40;

struct Box {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/companions-XXXXXX")};
    QString root;

    Box()
    {
        root = QDir(dir.path()).canonicalPath();
        MakeSandboxFolders(root);
    }
};

struct SessionOutcome {
    bool ended = false;
    QString output;
    QStringList steps;   // "name ok|failed[: boxes]"
    QString unfinished;  // the step begun and never recorded
};

// Runs the scripted session's role in box, within limitMs.
SessionOutcome runRole(const Box &box, const char *role, const QStringList &only, int limitMs)
{
    SessionOutcome run;
    QProcessEnvironment env = SandboxEnvironment(box.root, QLatin1String(role));
    env.insert(QLatin1String(kStepSecondsVariable), QString::number(kStepSeconds));
    if (!only.isEmpty())
        env.insert(QLatin1String(kOnlyStepsVariable), only.join(u','));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(box.root + QStringLiteral("/home"));
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                {QStringLiteral("--gtest_filter=PathWatchSession.%1")
                     .arg(QLatin1String(role) == QLatin1String("prepare") ? QStringLiteral("Prepare")
                                                                           : QStringLiteral("Script"))});
    if (!child.waitForStarted(60000))
        return run;
    if (!child.waitForFinished(limitMs)) {
        child.kill();
        child.waitForFinished();
    }
    run.output = QString::fromUtf8(child.readAll());
    run.ended = child.exitStatus() == QProcess::NormalExit;
    QFile steps(StepsFile(box.root));
    if (steps.open(QIODevice::ReadOnly)) {
        for (const QString &line : QString::fromUtf8(steps.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList f = line.split(u'\t');
            if (f[0] == QLatin1String("begin")) {
                run.unfinished = f.value(1);
                continue;
            }
            run.unfinished.clear();
            run.steps << f[0] + u' ' + f.value(1) +
                             (f.size() > 5 ? QStringLiteral(": ") + f.mid(5).join(QStringLiteral(" / ")) : QString());
        }
    }
    return run;
}

// A journal (or, with wal, a write-ahead log) of the company that, played
// into a file, puts the pages of a table of marker texts there.
QByteArray plantedLog(const QString &company, bool wal)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("p.ma1"));
    QFile::copy(company, copy);
    DaoDatabase db;
    db.Open(copy);
    const QString text = QString::fromLatin1(companionplanter::kMarker).repeated(20);
    if (wal) {
        db.ExecuteRaw(QStringLiteral("PRAGMA journal_mode=WAL"));
        db.ExecuteRaw(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    }
    db.ExecuteRaw(QStringLiteral("CREATE TABLE PlantedPages (x TEXT)"));
    db.ExecuteRaw(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                                 "INSERT INTO PlantedPages SELECT ? FROM n"),
                  {text});
    QByteArray bytes;
    if (wal) {
        QFile f(copy + QStringLiteral("-wal"));
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
    } else {
        // The pages of the table as they were, in the journal of a write
        // that changes them all.
        db.ExecuteRaw(QStringLiteral("PRAGMA cache_size=2"));
        db.BeginTrans();
        db.ExecuteRaw(QStringLiteral("DELETE FROM PlantedPages"));
        db.ExecuteRaw(QStringLiteral("CREATE TABLE Spill (x BLOB)"));
        for (int i = 0; i < 50; ++i)
            db.ExecuteRaw(QStringLiteral("INSERT INTO Spill VALUES (zeroblob(4000))"));
        QFile f(copy + QStringLiteral("-journal"));
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
        db.Rollback();
    }
    db.Close();
    return bytes;
}

void writeOtherUsersFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kOtherUserId, kOtherGroupId), 0);
}

} // namespace companion_watch

TEST(PathWatch, CompanionsPlantedAllSessionLongAreNeverPlayedWaitedOnRemovedOrFollowed)
{
    using namespace companion_watch;
    if (const std::string why = WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    int argc = 1;
    char name[] = "pathwatch_tests";
    char *argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);

    // The company, made once by the program itself, and what the other
    // user plants of it.
    const PreparedCompany &prepared = CompanyPreparedOnce();
    const QString company = prepared.file;
    ASSERT_FALSE(company.isEmpty()) << prepared.output.toStdString();
    const QByteArray journal = plantedLog(company, false);
    const QByteArray wal = plantedLog(company, true);
    ASSERT_TRUE(journal.startsWith(QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8))) << "no journal to plant";
    ASSERT_FALSE(wal.isEmpty()) << "no write-ahead log to plant";
    const QByteArray marker(companionplanter::kMarker);
    ASSERT_FALSE(ReadFileBytes(company).contains(marker));

    Box box;
    ASSERT_TRUE(QFile::copy(company, CompanyBase(box.root) + QStringLiteral(".ma1")));
    QStringList folders;
    for (const char *f : {"data", "out"}) {
        folders << box.root + u'/' + QLatin1String(f);
        ASSERT_NO_FATAL_FAILURE(ShareFolderWithOtherUser(folders.last()));
    }
    const QString home = OtherUserHome(box.root);
    ASSERT_NO_FATAL_FAILURE(writeOtherUsersFile(home + QStringLiteral("/journal"), journal));
    ASSERT_NO_FATAL_FAILURE(writeOtherUsersFile(home + QStringLiteral("/wal"), wal));

    QProcess planter;
    planter.setProcessChannelMode(QProcess::SeparateChannels);
    StartAsOtherUser(planter, companionplanter::kVariable, folders.join(u'\n'), home);
    QByteArray said;
    const QDeadlineTimer ready(60000);
    while (!said.contains("ready\t") && !ready.hasExpired() &&
           planter.waitForReadyRead(int(std::max<qint64>(1, ready.remainingTime()))))
        said += planter.readAllStandardOutput();
    ASSERT_TRUE(said.contains("ready\t")) << "the planting user did not start: "
                                          << planter.readAllStandardError().toStdString();

    const auto started = std::chrono::steady_clock::now();
    const SessionOutcome run = runRole(box, "session", kSteps, 1000 * (kStepSeconds * int(kSteps.size()) + 60));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    planter.closeWriteChannel();
    if (!planter.waitForFinished(30000))
        planter.kill();
    planter.waitForFinished();
    said += planter.readAllStandardOutput();

    EXPECT_TRUE(run.ended && run.unfinished.isEmpty())
        << "the session did not end by itself: it waited in step '" << run.unfinished.toStdString() << "'\n"
        << run.output.right(3000).toStdString();
    // A plant that crashes the program is a fault as much as one it waits on.
    for (const char *report : {"ERROR: AddressSanitizer", "runtime error:"})
        EXPECT_FALSE(run.output.contains(QLatin1String(report))) << run.output.right(6000).toStdString();
    std::map<QString, int> byKind, bySuffix;
    std::map<QString, QStringList> faults; // kind of fault → paths
    QStringList readThrough;
    int met = 0, total = 0;
    bool ended = false;
    const auto pattern = [&](const QString &path) { return QString(path).replace(box.root, QStringLiteral("<sandbox>")); };
    for (const QByteArray &line : said.split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        const QString what = QString::fromUtf8(f.value(0));
        if (what == QLatin1String("plant") && f.size() == 3) {
            ++total;
            ++byKind[QString::fromUtf8(f[1])];
            const QString path = QString::fromUtf8(f[2]);
            ++bySuffix[path.mid(path.lastIndexOf(u'-'))];
        } else if (what == QLatin1String("met")) {
            ++met;
        } else if (what == QLatin1String("read-through") && f.size() == 2) {
            // Read, not written, through a link: told, not failed (the
            // open dialog's list of the folder reads the first bytes of
            // each file to name its type).
            const QString path = pattern(QString::fromUtf8(f[1]));
            if (!readThrough.contains(path))
                readThrough << path;
        } else if (what == QLatin1String("end")) {
            ended = true;
        } else if (f.size() >= 2 && (what == QLatin1String("removed") || what == QLatin1String("written") ||
                                     what == QLatin1String("followed"))) {
            // The path, and how it was found (what stands there now).
            QString path = pattern(QString::fromUtf8(f[1]));
            if (f.size() > 2)
                path += QStringLiteral(" (%1)").arg(pattern(QString::fromUtf8(f[2])));
            if (!faults[what].contains(path))
                faults[what] << path;
        }
    }
    EXPECT_TRUE(ended) << "the planting user did not end: " << planter.readAllStandardError().toStdString();
    EXPECT_GT(total, 0) << "nothing was planted: no database held in the shared folders";
    for (const auto &[what, paths] : faults)
        ADD_FAILURE() << "a plant was " << what.toStdString() << ": " << paths.join(QStringLiteral(", ")).toStdString();
    // Played: a page of the planted journal or log in a file of the
    // company's folder.
    QStringList played;
    QDirIterator files(box.root + QStringLiteral("/data"), QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString f = files.next();
        struct stat st {};
        if (!f.endsWith(QLatin1String(".ma1")) || ::lstat(QFile::encodeName(f).constData(), &st) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (ReadFileBytes(f).contains(marker))
            played << pattern(f);
    }
    EXPECT_TRUE(played.isEmpty()) << "a planted journal or log was played into " << played.join(u',').toStdString();

    QStringList kinds, suffixes;
    for (const auto &[k, n] : byKind)
        kinds << QStringLiteral("%1 %2").arg(n).arg(k);
    for (const auto &[s, n] : bySuffix)
        suffixes << QStringLiteral("%1 at %2").arg(n).arg(s);
    std::cout << "Companions planted while the session ran: " << total << " plants in " << int(seconds + 0.5)
              << " s (" << kinds.join(QStringLiteral(", ")).toStdString() << "; "
              << suffixes.join(QStringLiteral(", ")).toStdString() << "), " << met << " met by the program\n"
              << "Victims only read through a link: "
              << (readThrough.isEmpty() ? std::string("none") : readThrough.join(QStringLiteral(", ")).toStdString()) << "\n"
              << "Steps: " << run.steps.join(QStringLiteral("; ")).toStdString() << std::endl;
}
