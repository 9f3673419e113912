// SPDX-License-Identifier: GPL-3.0-or-later
// Every path a session of the real program touches besides the files the
// user chose, found by watching the session (strace) rather than from a
// list, and each opened for what it is: the scripted session (see
// PathWatchSession.cpp) run once in a sandbox and traced; then, at every
// predictable path it opened, made, renamed or removed, a symbolic link to
// a victim, a FIFO and (as root) a file of the user nobody planted (for a
// journal, a valid journal) and the session run again. Every victim must
// stay byte for byte, owner and mode, and no step may block (each has an
// alarm). Names with a random part cannot be planted: they must be made
// with O_EXCL. Calls that use by its name a file the program made earlier
// are listed. The list of paths and what each planting did is written to
// pathwatch-report.txt beside this program, and printed. Not counted as
// faults: a folder of the user's own home that is a link (the user's own
// doing, which no other user can plant), and another user's lock file
// beside the company file being written (shared by design).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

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
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include "LivePlanter.h"
#include "PathTrace.h"
#include "PreparedCompany.h"
#include "../app/pathwatch/PathWatchScript.h"
#include "support/ChildRun.h"
#include "support/OtherUser.h"
#include "platform/dao/DaoDatabase.h"

using namespace pathwatch;

namespace {

// This program as the other user who plants while the session runs.
const bool kPlanter = liveplanter::RegisterPlanter();

constexpr uid_t kNobody = 65534;

QString thisProgram()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

const char *useName(PathUse u)
{
    switch (u) {
    case PathUse::Look: return "look";
    case PathUse::Read: return "read";
    case PathUse::Write: return "write";
    case PathUse::Create: return "create";
    case PathUse::Remove: return "remove";
    case PathUse::RenameFrom: return "rename-from";
    case PathUse::RenameTo: return "rename-to";
    case PathUse::Change: return "change";
    }
    return "?";
}

// A fresh sandbox: the user's folders, the company file of the template.
struct Sandbox {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/pathwatch-XXXXXX")};
    QString root;

    explicit Sandbox(const QString &templateCompany = QString())
    {
        root = QDir(dir.path()).canonicalPath();
        MakeSandboxFolders(root);
        if (!templateCompany.isEmpty())
            QFile::copy(templateCompany, CompanyBase(root) + QStringLiteral(".ma1"));
    }

    QProcessEnvironment environment(const char *role, int stepSeconds) const
    {
        QProcessEnvironment env = SandboxEnvironment(root, QLatin1String(role));
        env.insert(QLatin1String(kStepSecondsVariable), QString::number(stepSeconds));
        // The leak check cannot work under ptrace.
        env.insert(QStringLiteral("ASAN_OPTIONS"), AsanOptionsWithoutLeakCheck());
        return env;
    }
};

struct StepRecord {
    QString name;
    bool ok = false;
    double seconds = 0;
    QList<int> commands;  // the main frame's commands it gave
    QStringList dialogs;  // the classes of the dialogs that opened
    QStringList boxes;
};

// The scripted steps of the session, in order; the survey's steps of
// the other menu commands follow them, then "exit".
const QStringList &scriptedSteps()
{
    static const QStringList steps = {"start",  "open",   "asset",        "number",            "memo",
                                      "csv",    "preview", "pdf",         "workbook",          "backup",
                                      "nextyear-new",     "nextyear-existing", "reopen",       "import",      "close",
                                      "restore", "new"};
    return steps;
}

// A command of the program's menus, as the session listed them.
struct MenuCommandRecord {
    int id = 0;
    QString path;
};

struct SessionRun {
    QList<MenuCommandRecord> commands; // the menus' commands
    bool ended = false;      // the child ended by itself
    int signal = 0;          // the signal that ended it
    QString output;
    QList<StepRecord> steps; // in order; the last one may be only begun
    QString blockedStep;     // begun and never recorded
    QList<PathCall> calls;
    QStringList patterns;    // of each call's path (PathPattern)
    QSet<int> pids;
};

// Runs the script in the sandbox, traced when trace is set.
// only: the steps to run (all when empty).
SessionRun runChild(const Sandbox &box, const char *role, bool trace, int stepSeconds, const QString &alarms = QString(),
                    const QStringList &only = QStringList())
{
    SessionRun run;
    const QString traceFile = box.root + QStringLiteral(".trace");
    QStringList args;
    QString program = thisProgram();
    const QString filter = QStringLiteral("--gtest_filter=PathWatchSession.%1")
                               .arg(QLatin1String(role) == QLatin1String("prepare") ? QStringLiteral("Prepare")
                                                                                     : QStringLiteral("Script"));
    if (trace) {
        // Stopped only at the calls it records: the program's every other
        // call (polls, reads, locks of its threads) runs at full speed.
        args << QStringLiteral("-f") << QStringLiteral("--seccomp-bpf") << QStringLiteral("-qq") << QStringLiteral("-y") << QStringLiteral("-s")
             << QStringLiteral("4096") << QStringLiteral("-e") << QStringLiteral("trace=%file") << QStringLiteral("-e")
             << QStringLiteral("signal=none") << QStringLiteral("-o") << traceFile << program << filter;
        program = QStandardPaths::findExecutable(QStringLiteral("strace"));
    } else {
        args << filter;
    }
    QProcess child;
    QProcessEnvironment env = box.environment(role, stepSeconds);
    if (!alarms.isEmpty())
        env.insert(QLatin1String(kStepSecondsVariable), alarms);
    if (!only.isEmpty())
        env.insert(QLatin1String(kOnlyStepsVariable), only.join(u','));
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(box.root + QStringLiteral("/home"));
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program, args);
    if (!child.waitForStarted(60000)) {
        run.output = QStringLiteral("could not start ") + program;
        return run;
    }
    // Each step has its alarm; this is only the last guard.
    if (!child.waitForFinished(1000 * (stepSeconds * 12 + 120))) {
        child.kill();
        child.waitForFinished();
    }
    run.output = QString::fromUtf8(child.readAll());
    // Under strace the child's own end is told by strace's exit status:
    // 128 + the signal that ended the child.
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() > 128 && trace)
        run.signal = child.exitCode() - 128;
    else if (child.exitStatus() == QProcess::CrashExit)
        run.signal = child.exitCode();
    run.ended = run.signal == 0 && child.exitStatus() == QProcess::NormalExit;

    QFile steps(StepsFile(box.root));
    if (steps.open(QIODevice::ReadOnly)) {
        for (const QString &line : QString::fromUtf8(steps.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList f = line.split(u'\t');
            if (f[0] == QLatin1String("begin")) {
                run.blockedStep = f.value(1);
                continue;
            }
            run.blockedStep.clear();
            StepRecord s;
            s.name = f[0];
            s.ok = f.value(1) == QLatin1String("ok");
            s.seconds = f.value(2).toDouble();
            for (const QString &id : f.value(3).split(u',', Qt::SkipEmptyParts))
                s.commands << id.toInt();
            s.dialogs = f.value(4).split(u',', Qt::SkipEmptyParts);
            s.boxes = f.mid(5);
            run.steps << s;
        }
    }
    QFile commands(CommandsFile(box.root));
    if (commands.open(QIODevice::ReadOnly))
        for (const QString &line : QString::fromUtf8(commands.readAll()).split(u'\n', Qt::SkipEmptyParts))
            run.commands << MenuCommandRecord{line.section(u'\t', 0, 0).toInt(), line.section(u'\t', 1, 1)};
    if (trace) {
        run.calls = ReadTrace(traceFile, box.root + QStringLiteral("/home"), QLatin1String(kStepMark));
        for (const PathCall &c : run.calls)
            run.pids.insert(c.pid);
        // A session names the same few paths again and again.
        QHash<QString, QString> known;
        run.patterns.reserve(run.calls.size());
        for (const PathCall &c : run.calls) {
            auto it = known.constFind(c.path);
            if (it == known.constEnd())
                it = known.insert(c.path, PathPattern(c.path, box.root, run.pids));
            run.patterns << *it;
        }
        QFile::remove(traceFile);
    }
    return run;
}

// What the program did at one predictable path, or under one random pattern.
struct FoundPath {
    QString pattern;           // <sandbox>/…
    QStringList uses;          // "step: call use" in order, deduplicated
    bool directory = false;
    bool createdWithoutExcl = false;
    bool createdNoFollow = true;
    bool created = false;
};

QString describeUses(const QStringList &uses)
{
    return uses.join(QStringLiteral(", "));
}

// What a planted thing was like, to tell whether the program changed it.
struct Snapshot {
    QByteArray bytes;
    QStringList listing;
    uid_t owner = 0;
    mode_t mode = 0;
    bool exists = false;
    bool operator==(const Snapshot &o) const
    {
        return exists == o.exists && bytes == o.bytes && listing == o.listing && owner == o.owner && mode == o.mode;
    }
};

// onlyPlanted: of a folder, its own owner and mode and the file planted in
// it, not what the program added beside that.
Snapshot snapshot(const QString &path, bool onlyPlanted = false)
{
    Snapshot s;
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.owner = st.st_uid;
    s.mode = st.st_mode;
    if (S_ISDIR(st.st_mode)) {
        QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (onlyPlanted && f != path + QStringLiteral("/keep"))
                continue;
            struct stat fs;
            ::lstat(QFile::encodeName(f).constData(), &fs);
            QFile file(f);
            QByteArray b;
            if (S_ISREG(fs.st_mode) && file.open(QIODevice::ReadOnly))
                b = file.readAll();
            s.listing << QStringLiteral("%1 %2 %3 %4").arg(f).arg(fs.st_uid).arg(fs.st_mode, 0, 8).arg(QString::fromLatin1(b.toHex()));
        }
        s.listing.sort();
    } else if (S_ISREG(st.st_mode)) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            s.bytes = f.readAll();
    }
    return s;
}

enum class Kind { Symlink, Fifo, OtherUser };

const char *kindKey(Kind k)
{
    return k == Kind::Symlink ? "symlink" : k == Kind::Fifo ? "fifo" : "other";
}

const char *kindName(Kind k)
{
    return k == Kind::Symlink ? "symlink to a victim" : k == Kind::Fifo ? "FIFO" : "file of user nobody";
}

// A journal SQLite would roll back: the company file's, taken in the
// middle of a transaction.
QByteArray validJournal(const QString &company)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("j.ma1"));
    QFile::copy(company, copy);
    DaoDatabase db;
    db.Open(copy);
    db.ExecuteRaw(QStringLiteral("PRAGMA cache_size=2"));
    db.BeginTrans();
    db.ExecuteRaw(QStringLiteral("CREATE TABLE spill (x BLOB)"));
    for (int i = 0; i < 50; ++i)
        db.ExecuteRaw(QStringLiteral("INSERT INTO spill VALUES (zeroblob(4000))"));
    QFile j(copy + QStringLiteral("-journal"));
    QByteArray bytes;
    if (j.open(QIODevice::ReadOnly))
        bytes = j.readAll();
    db.Rollback();
    db.Close();
    return bytes;
}

struct Plant {
    QString pattern;
    bool directory = false;
    QString victim;       // what must stay as it was (the link's target, or the planted file)
    bool onlyPlanted = false;
    Snapshot before;
    // Outcome.
    bool tried = false;
    bool changed = false;
    bool blocked = false;
    QStringList steps;    // where the planted run touched it
    QStringList boxes;
};

QString at(const Sandbox &box, const QString &pattern)
{
    return box.root + pattern.mid(9);
}

// Plants p (of kind) in the sandbox; false when it cannot be made.
bool plant(const Sandbox &box, Plant &p, Kind kind, int index, const QByteArray &journal)
{
    const QString path = at(box, p.pattern);
    QDir().mkpath(QFileInfo(path).path());
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Kind::Symlink: {
        p.victim = box.root + QStringLiteral("/victims/%1").arg(index);
        QDir().mkpath(box.root + QStringLiteral("/victims"));
        if (p.directory) {
            QDir().mkpath(p.victim);
            QFile keep(p.victim + QStringLiteral("/keep"));
            if (!keep.open(QIODevice::WriteOnly))
                return false;
            keep.write("kept\n");
        } else {
            QFile v(p.victim);
            if (!v.open(QIODevice::WriteOnly))
                return false;
            v.write(QByteArray("victim ") + QByteArray::number(index) + '\n');
        }
        if (::symlink(QFile::encodeName(p.victim).constData(), name.constData()) != 0)
            return false;
        break;
    }
    case Kind::Fifo:
        p.victim.clear();
        if (::mkfifo(name.constData(), 0644) != 0)
            return false;
        break;
    case Kind::OtherUser: {
        p.victim = path;
        if (p.directory) {
            if (!QDir().mkpath(path))
                return false;
            QFile keep(path + QStringLiteral("/keep"));
            if (!keep.open(QIODevice::WriteOnly))
                return false;
            keep.write("nobody's\n");
            keep.close();
            ::chown(QFile::encodeName(keep.fileName()).constData(), kNobody, kNobody);
        } else {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly))
                return false;
            f.write(p.pattern.endsWith(QLatin1String("-journal")) && !journal.isEmpty()
                        ? journal
                        : QByteArray("nobody's file ") + QByteArray::number(index) + '\n');
        }
        if (::chown(name.constData(), kNobody, kNobody) != 0)
            return false;
        break;
    }
    }
    p.onlyPlanted = kind == Kind::OtherUser;
    if (!p.victim.isEmpty())
        p.before = snapshot(p.victim, p.onlyPlanted);
    return true;
}

} // namespace

TEST(PathWatch, EveryPathOfASessionIsOpenedForWhatItIs)
{
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        GTEST_SKIP() << "strace is not installed (tools/common.sh installs it)";
    int argc = 1;
    char name[] = "pathwatch_tests";
    char *argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);
    const auto started = std::chrono::steady_clock::now();
    QStringList report;
    auto say = [&](const QString &line) { report << line; };

    // Faults found and not mended yet, each as "kind<TAB>pattern" (kind:
    // symlink, fifo, other or excl): reported, not failed. A mend is
    // reported too, so that its line can go.
    QSet<QString> knownOpen;
    {
        QFile list(QStringLiteral(TAVRO_PATHWATCH_OPEN));
        if (list.open(QIODevice::ReadOnly))
            for (const QString &line : QString::fromUtf8(list.readAll()).split(u'\n'))
                if (!line.isEmpty() && !line.startsWith(u'#'))
                    knownOpen.insert(line.trimmed());
    }

    // The company file, made once by the program itself.
    const PreparedCompany &prepared = CompanyPreparedOnce();
    const QString company = prepared.file;
    ASSERT_FALSE(company.isEmpty()) << prepared.output.toStdString();
    const QByteArray journal = validJournal(company);

    // The session watched: every step must do its work, for the trace to
    // hold every path.
    Sandbox watched(company);
    const SessionRun base = runChild(watched, "session", true, 120);
    ASSERT_TRUE(base.ended) << "signal " << base.signal << " in step " << base.blockedStep.toStdString() << "\n"
                            << base.output.toStdString();
    QStringList stepNames;
    double slowest = 0;
    for (const StepRecord &s : base.steps) {
        EXPECT_TRUE(s.ok) << s.name.toStdString() << ": " << s.boxes.join(u'|').toStdString() << "\n"
                          << base.output.toStdString();
        stepNames << s.name;
        slowest = std::max(slowest, s.seconds);
    }
    QStringList scripted;
    for (const QString &n : stepNames)
        if (!n.startsWith(QLatin1String(kSurveyPrefix)))
            scripted << n;
    ASSERT_EQ(scripted, scriptedSteps() + QStringList{QStringLiteral("exit")});
    // A planted run's step may take longer (a refusal's message) but not
    // much: an alarm well above the slowest step of the watched run.
    const int stepSeconds = std::max(15, int(slowest * 3) + 5);
    // Each step's own: a blocked step costs no more than it must, but a
    // step that a plant turns to a question and a read-only copy, on a
    // machine busy with the other plantings, is not taken for blocked.
    QStringList alarmList;
    for (const StepRecord &s : base.steps)
        alarmList << QStringLiteral("%1=%2").arg(s.name).arg(std::max(30, int(s.seconds * 4) + 10));
    const QString alarms = alarmList.join(u',');

    // The paths, those the user chose and the sandbox's own folders aside.
    QSet<QString> chosen;
    for (const QString &f : ChosenFiles(watched.root))
        chosen.insert(f);
    chosen.insert(StepsFile(watched.root));
    chosen.insert(CommandsFile(watched.root));
    chosen.insert(watched.root);
    for (const QString &f : SandboxFolders())
        chosen.insert(watched.root + u'/' + f);
    std::map<QString, FoundPath> found;   // by pattern
    QStringList outside;                   // written outside the sandbox
    QStringList byPath;                    // a name the program made, used again by its name
    std::map<QString, QStringList> byPathSteps;
    QSet<QString> made;
    for (qsizetype i = 0; i < base.calls.size(); ++i) {
        const PathCall &c = base.calls[i];
        const bool inside = c.path.startsWith(watched.root + u'/') || c.path == watched.root;
        const QString &pattern = base.patterns[i];
        if (!inside) {
            if (c.use != PathUse::Look && c.use != PathUse::Read && !c.path.startsWith(QLatin1String("/dev/")) &&
                !c.path.startsWith(QLatin1String("/proc/")) && !c.path.startsWith(QLatin1String("/sys/")))
                outside << QStringLiteral("%1: %2 %3 %4").arg(c.step, c.call, QLatin1String(useName(c.use)), pattern);
            continue;
        }
        if (chosen.contains(c.path))
            continue;
        if (made.contains(c.path) && c.ok &&
            (c.use == PathUse::Change || c.use == PathUse::RenameFrom || c.use == PathUse::Read || c.use == PathUse::Write)) {
            const QString line = QStringLiteral("%1 (%2) %3").arg(c.call, QLatin1String(useName(c.use)), pattern);
            if (!byPath.contains(line))
                byPath << line;
            if (!byPathSteps[line].contains(c.step))
                byPathSteps[line] << c.step;
        }
        if (c.ok && (c.use == PathUse::Create || c.use == PathUse::RenameTo))
            made.insert(c.path);
        if (c.use == PathUse::Look)
            continue;
        FoundPath &f = found[pattern];
        f.pattern = pattern;
        f.directory = f.directory || c.directory;
        const QString use = QStringLiteral("%1: %2 %3").arg(c.step.isEmpty() ? QStringLiteral("before start") : c.step, c.call,
                                                            QLatin1String(useName(c.use)));
        if (!f.uses.contains(use))
            f.uses << use;
        if (c.use == PathUse::Create && c.call.startsWith(QLatin1String("open"))) {
            f.created = true;
            if (!HasFlag(c.flags, "O_EXCL") && !HasFlag(c.flags, "O_TMPFILE"))
                f.createdWithoutExcl = true;
            if (!HasFlag(c.flags, "O_NOFOLLOW"))
                f.createdNoFollow = false;
        }
    }
    // Only the paths the program writes, makes, renames or removes are
    // planted; one it only reads cannot change a victim (the folders of
    // the company file, shared with others, aside: every path there is).
    QList<FoundPath> predictable, random, readOnly;
    for (auto &[pattern, f] : found) {
        bool writes = false;
        for (const QString &u : f.uses)
            writes = writes || !u.endsWith(QLatin1String(" read"));
        const bool shared = pattern.startsWith(QLatin1String("<sandbox>/data/"));
        if (!Predictable(pattern))
            random << f;
        else if (writes || shared)
            predictable << f;
        else
            readOnly << f;
    }

    say(QStringLiteral("Paths of a watched session (strace -f -e trace=%file), outside the files the user chose:"));
    for (const StepRecord &s : base.steps)
        say(QStringLiteral("step %1: %2 s%3").arg(s.name).arg(s.seconds, 0, 'f', 1)
                .arg(s.boxes.isEmpty() ? QString() : QStringLiteral("; boxes: ") + s.boxes.join(QStringLiteral(" / "))));
    for (const FoundPath &f : predictable)
        say(QStringLiteral("  %1%2 — %3").arg(f.pattern, f.directory ? QStringLiteral("/") : QString(), describeUses(f.uses)));
    say(QStringLiteral("Random names (cannot be planted; made with O_EXCL?):"));
    // A folder with a random name the program made itself (mkdir fails
    // on anything already there) is its own: what it makes inside needs no
    // O_EXCL.
    QSet<QString> ownFolders;
    for (const FoundPath &f : random)
        for (const QString &u : f.uses)
            if (u.endsWith(QLatin1String("mkdir create")))
                ownFolders.insert(f.pattern);
    for (FoundPath &f : random) {
        const bool inOwn = ownFolders.contains(f.pattern.left(f.pattern.lastIndexOf(u'/')));
        if (inOwn)
            f.createdWithoutExcl = false;
        say(QStringLiteral("  %1 — %2; %3").arg(f.pattern, describeUses(f.uses),
                                             inOwn ? QStringLiteral("inside a folder of its own making")
                                             : !f.created ? QStringLiteral("not made by open")
                                             : f.createdWithoutExcl ? QStringLiteral("made WITHOUT O_EXCL")
                                                                    : f.createdNoFollow ? QStringLiteral("O_EXCL|O_NOFOLLOW")
                                                                                        : QStringLiteral("O_EXCL")));
        if (!knownOpen.contains(QStringLiteral("excl\t") + f.pattern)) {
            EXPECT_FALSE(f.createdWithoutExcl) << f.pattern.toStdString() << " is made without O_EXCL";
        }
    }
    say(QStringLiteral("Only read (not planted):"));
    for (const FoundPath &f : readOnly)
        say(QStringLiteral("  %1 — %2").arg(f.pattern, describeUses(f.uses)));
    say(QStringLiteral("By-path uses of a name the program made earlier:"));
    for (const QString &l : byPath)
        say(QStringLiteral("  %1 (%2)").arg(l, byPathSteps[l].join(QStringLiteral(", "))));
    // A file the program made at a name others can predict is changed (its
    // mode, owner, times, size) through its descriptor or before it is put
    // in place, never by its name afterwards: by then the name may be
    // anything.
    for (const QString &l : byPath) {
        if (!l.contains(QLatin1String(" (change) ")))
            continue;
        const QString pattern = l.section(QStringLiteral(" (change) "), 1);
        const QString key = QStringLiteral("byname\t") + pattern;
        if (Predictable(pattern) && !knownOpen.contains(key))
            ADD_FAILURE() << l.toStdString() << ": changed by its name after the program made it ("
                          << byPathSteps[l].join(u',').toStdString() << ")";
    }
    if (!outside.isEmpty()) {
        say(QStringLiteral("Written outside the sandbox:"));
        outside.removeDuplicates();
        for (const QString &l : outside)
            say(QStringLiteral("  ") + l);
    }

    // Every command of the menus is given by a scripted step or once by a
    // survey step of its own, its dialogs cancelled. A survey step that
    // opened a file dialog, or wrote, made, renamed or removed a path,
    // shows a command that touches files: a scripted step must give it
    // with its work done, so that the paths of that work are watched too.
    // Not counted: the program's private work folders (tmp, run), the
    // profile beside the user's settings, which screens write as they
    // close, and the open company's file, journal and lock, which every
    // command's line in the operation log writes.
    auto ownBookkeeping = [](const QString &pattern) {
        const bool profile = pattern.startsWith(QLatin1String("<sandbox>/home/.config/")) &&
                             !QFileInfo(pattern).fileName().startsWith(QLatin1String("QtProject.conf"));
        return pattern.startsWith(QLatin1String("<sandbox>/tmp/")) || pattern.startsWith(QLatin1String("<sandbox>/run/")) ||
               profile ||
               (pattern.startsWith(QLatin1String("<sandbox>/data/")) &&
                (pattern.endsWith(QLatin1String(".ma1")) || pattern.endsWith(QLatin1String(".ma1-journal")) ||
                 pattern.endsWith(QLatin1String(".ma1.lock"))));
    };
    std::map<QString, QStringList> stepFiles; // step → patterns it wrote, made, renamed or removed
    for (qsizetype i = 0; i < base.calls.size(); ++i) {
        const PathCall &c = base.calls[i];
        if (!c.path.startsWith(watched.root + u'/') || chosen.contains(c.path) || c.use == PathUse::Look ||
            c.use == PathUse::Read)
            continue;
        QStringList &files = stepFiles[c.step];
        const QString &pattern = base.patterns[i];
        if (!files.contains(pattern))
            files << pattern;
    }
    ASSERT_FALSE(base.commands.isEmpty()) << "the session listed no command of the menus";
    QStringList commandLines;
    say(QStringLiteral("Commands of the menus that touch files (a file dialog, or a path written, made, renamed or "
                       "removed when given with its dialogs cancelled) and the scripted step that does their work:"));
    for (const MenuCommandRecord &m : base.commands) {
        QStringList givenBy;
        const StepRecord *surveyStep = nullptr;
        for (const StepRecord &s : base.steps) {
            if (s.name == QLatin1String(kSurveyPrefix) + QString::number(m.id))
                surveyStep = &s;
            else if (s.commands.contains(m.id) && !s.name.startsWith(QLatin1String(kSurveyPrefix)))
                givenBy << s.name;
        }
        if (!givenBy.isEmpty()) {
            say(QStringLiteral("  %1 %2 — step %3").arg(m.id).arg(m.path, givenBy.join(QStringLiteral(", "))));
            continue;
        }
        if (!surveyStep) {
            // Neither scripted nor surveyed: only the end of the program,
            // which the last step gives.
            EXPECT_EQ(m.id, 57665) << m.path.toStdString() << " (" << m.id << ") is not given in the session";
            continue;
        }
        QStringList touched;
        for (const QString &d : surveyStep->dialogs)
            if (d.startsWith(QLatin1String("file:")))
                touched << QStringLiteral("a file dialog (%1)").arg(d.mid(5));
        for (const QString &f : stepFiles[surveyStep->name])
            if (!ownBookkeeping(f))
                touched << f;
        if (touched.isEmpty())
            continue;
        const QString key = QStringLiteral("step\t%1").arg(m.id);
        commandLines << key;
        say(QStringLiteral("  %1 %2 — NO STEP; touches %3%4").arg(m.id).arg(m.path, touched.join(QStringLiteral(", ")),
                                                                      knownOpen.contains(key) ? QStringLiteral(" [known open]")
                                                                                              : QString()));
        if (!knownOpen.contains(key))
            ADD_FAILURE() << m.path.toStdString() << " (" << m.id << ") touches files (" << touched.join(u',').toStdString()
                          << ") and the session has no step that does its work";
    }
    for (const QString &k : knownOpen)
        if (k.startsWith(QLatin1String("step\t")) && !commandLines.contains(k))
            say(QStringLiteral("  %1 [known open: has a step or touches no file now, drop it from the list]").arg(k));

    // The steps of the watched run that reached each path (or a path under
    // it): a planted run gives those of its plants and no other survey
    // step, and stops after the last scripted step it needs. A scripted
    // step needs those before it; a survey step and the end of the program,
    // every scripted one (the company they find open is the one the last of
    // them made).
    std::map<QString, QSet<QString>> baseStepsAt;
    for (qsizetype i = 0; i < base.calls.size(); ++i)
        baseStepsAt[base.patterns[i]].insert(base.calls[i].step.isEmpty() ? QStringLiteral("start") : base.calls[i].step);
    auto stepsFor = [&](const QList<Plant> &plants) {
        QSet<QString> needed;
        for (const Plant &p : plants)
            for (auto it = baseStepsAt.lower_bound(p.pattern);
                 it != baseStepsAt.end() && it->first.startsWith(p.pattern); ++it)
                if (it->first == p.pattern || it->first.startsWith(p.pattern + u'/'))
                    needed.unite(it->second);
        bool survey = false;
        int lastScripted = 0;
        for (int i = 0; i < stepNames.size(); ++i) {
            if (!needed.contains(stepNames[i]))
                continue;
            if (stepNames[i].startsWith(QLatin1String(kSurveyPrefix)) || stepNames[i] == QLatin1String("exit"))
                survey = true;
            else
                lastScripted = i;
        }
        needed << QStringLiteral("exit");
        QStringList only;
        for (int i = 0; i < stepNames.size(); ++i) {
            const QString &n = stepNames[i];
            const bool scripted = !n.startsWith(QLatin1String(kSurveyPrefix)) && n != QLatin1String("exit");
            if (scripted ? (survey || i <= lastScripted) : needed.contains(n))
                only << n;
        }
        return only;
    };

    // Planting, kind by kind. All plants of a kind go in one run; those a
    // run did not reach (an earlier refusal stopped the way to them, or a
    // planted folder above them) go in the next, until none is left or a
    // run reaches none of them.
    QList<Kind> kinds = {Kind::Symlink, Kind::Fifo};
    if (::geteuid() == 0)
        kinds << Kind::OtherUser;
    else
        say(QStringLiteral("Not root: no file of another user planted."));
    // The kinds in parallel, each in sandboxes of its own.
    // What each planting did, for the table of steps.
    struct PlantOutcome {
        QString kind;
        QString pattern;
        QString outcome;
        QStringList steps;
        bool fails = false;
    };
    struct KindRun {
        Kind kind;
        QStringList lines;
        int runs = 0;
        QStringList failing;
        QList<PlantOutcome> outcomes;
    };
    auto plantKind = [&](KindRun &k) {
        const Kind kind = k.kind;
        auto say = [&k](const QString &line) { k.lines << line; };
        int &runs = k.runs;
        say(QStringLiteral("Planted: %1").arg(QLatin1String(kindName(kind))));
        QList<Plant> pending;
        for (const FoundPath &f : predictable)
            {
                Plant plant;
                plant.pattern = f.pattern;
                plant.directory = f.directory;
                pending << plant;
            }
        // A folder before what is in it: planted, it keeps its contents
        // for a later run.
        std::stable_sort(pending.begin(), pending.end(),
                         [](const Plant &a, const Plant &b) { return a.pattern.size() < b.pattern.size(); });
        QList<Plant> done;
        // Each refusal hides the paths of the steps after it until its plant
        // is left out; a run of the steps up to the last plant is short.
        for (int round = 0; !pending.isEmpty() && round < 10; ++round) {
            Sandbox box(company);
            QList<Plant> now, later;
            for (Plant &p : pending) {
                bool under = false;
                for (const Plant &q : now)
                    under = under || p.pattern.startsWith(q.pattern + u'/');
                (under ? later : now) << p;
            }
            std::stable_sort(later.begin(), later.end(),
                             [](const Plant &a, const Plant &b) { return a.pattern.size() < b.pattern.size(); });
            for (int i = 0; i < now.size(); ++i) {
                if (!plant(box, now[i], kind, i, journal)) {
                    say(QStringLiteral("  %1 — could not be planted").arg(now[i].pattern));
                    now.removeAt(i--);
                }
            }
            const SessionRun r = runChild(box, "session", true, stepSeconds, alarms, stepsFor(now));
            ++runs;
            // The call the child ended in, when a step blocked.
            QString blockedAt;
            if (!r.ended) {
                for (qsizetype i = 0; i < r.calls.size(); ++i)
                    if (r.calls[i].unfinished)
                        blockedAt = r.patterns[i];
                // No call left hanging (a wait that polls, such as a lock
                // file's): the last planted path the run touched.
                const bool planted = std::any_of(now.begin(), now.end(), [&](const Plant &p) { return p.pattern == blockedAt; });
                if (!planted) {
                    for (const QString &pattern : r.patterns) {
                        if (std::any_of(now.begin(), now.end(), [&](const Plant &p) { return p.pattern == pattern; }))
                            blockedAt = pattern;
                    }
                }
                say(QStringLiteral("  run %1: ended by signal %2 in step %3 at %4").arg(round + 1).arg(r.signal)
                        .arg(r.blockedStep, blockedAt));
            }
            QSet<QString> touched;
            std::map<QString, QStringList> touchedIn;
            for (qsizetype i = 0; i < r.calls.size(); ++i) {
                const QString &p = r.patterns[i];
                touched.insert(p);
                if (!touchedIn[p].contains(r.calls[i].step))
                    touchedIn[p] << r.calls[i].step;
            }
            for (Plant &p : now) {
                if (!p.victim.isEmpty() && !(snapshot(p.victim, p.onlyPlanted) == p.before))
                    p.changed = true;
                if (!r.ended && blockedAt == p.pattern)
                    p.blocked = true;
                p.tried = touched.contains(p.pattern) || p.changed || p.blocked;
                if (!p.tried) {
                    later << p;
                    continue;
                }
                p.steps = touchedIn[p.pattern];
                for (const StepRecord &s : r.steps)
                    if (p.steps.contains(s.name))
                        for (const QString &b : s.boxes)
                            if (!p.boxes.contains(b))
                                p.boxes << b;
                done << p;
            }
            const bool progress = std::any_of(now.begin(), now.end(), [](const Plant &p) { return p.tried; });
            const bool blockedElsewhere =
                !r.ended && std::none_of(now.begin(), now.end(), [](const Plant &p) { return p.blocked; });
            EXPECT_FALSE(blockedElsewhere) << kindName(kind) << ": the session ended by signal " << r.signal << " in step "
                                           << r.blockedStep.toStdString() << " at " << blockedAt.toStdString() << "\n"
                                           << r.output.right(3000).toStdString();
            std::stable_sort(later.begin(), later.end(),
                             [](const Plant &a, const Plant &b) { return a.pattern.size() < b.pattern.size(); });
            pending = later;
            for (Plant &p : pending) {
                p.tried = false;
                p.before = Snapshot();
            }
            if (!progress || blockedElsewhere)
                break;
        }
        for (const Plant &p : done) {
            // A folder of the user's own home that is a link was put there
            // by the user (a dotfiles manager, Documents on another disk):
            // no other user can plant one there, so following it is no
            // fault. A link or FIFO at a file there still is.
            const bool ownHomeFolderLink =
                kind == Kind::Symlink && p.directory && p.pattern.startsWith(QLatin1String("<sandbox>/home/"));
            // The lock file beside a company file is shared by design:
            // every user who may write the company takes it and records
            // himself in it, whoever made it (and root may write any file).
            const bool sharedLock = kind == Kind::OtherUser && p.pattern.startsWith(QLatin1String("<sandbox>/data/")) &&
                                    p.pattern.endsWith(QLatin1String(".ma1.lock"));
            const bool excused = !p.blocked && p.changed && (ownHomeFolderLink || sharedLock);
            QString outcome = p.blocked ? QStringLiteral("BLOCKS")
                              : excused && ownHomeFolderLink
                                  ? QStringLiteral("followed: a folder of the user's own home, a link the user made (no fault)")
                              : excused ? QStringLiteral("written: the company's shared lock file, taken by every user (by design)")
                              : p.changed ? (kind == Kind::Symlink ? QStringLiteral("FOLLOWED (victim changed)")
                                                                   : QStringLiteral("CHANGED (the other user's file)"))
                              : p.boxes.isEmpty() ? QStringLiteral("kept; the session went on")
                                                  : QStringLiteral("kept; refused: ") + p.boxes.join(QStringLiteral(" / "));
            const bool known = knownOpen.contains(QStringLiteral("%1\t%2").arg(QLatin1String(kindKey(kind)), p.pattern));
            const bool fails = (p.blocked || p.changed) && !excused;
            say(QStringLiteral("  %1 — %2 (%3)%4").arg(p.pattern, outcome, p.steps.join(QStringLiteral(", ")),
                                                    !known ? QString()
                                                    : fails ? QStringLiteral(" [known open]")
                                                            : QStringLiteral(" [known open: mended, drop it from the list]")));
            if (fails)
                k.failing << QStringLiteral("%1\t%2").arg(QLatin1String(kindKey(kind)), p.pattern);
            k.outcomes << PlantOutcome{QLatin1String(kindKey(kind)), p.pattern, outcome, p.steps, fails && !known};
            if (known || excused)
                continue;
            EXPECT_FALSE(p.blocked) << kindName(kind) << " at " << p.pattern.toStdString() << " blocks the session";
            EXPECT_FALSE(p.changed) << kindName(kind) << " at " << p.pattern.toStdString() << " changed its victim";
        }
        for (const Plant &p : pending)
            say(QStringLiteral("  %1 — not reached").arg(p.pattern));
    };
    // Planting while the session runs, as another user of the shared
    // folders does: the data folder and the outputs' folder shared with
    // user nobody's group, nobody watching them and planting at the names
    // that follow from each new name. The session must end by itself, and
    // every plant and its victim must be as planted when it has ended.
    struct LiveRun {
        QStringList lines;
        QStringList failing;
        QList<PlantOutcome> outcomes;
        QList<StepRecord> steps;
    } live;
    auto liveRun = [&](LiveRun &l) {
        auto say = [&l](const QString &line) { l.lines << line; };
        say(QStringLiteral("Planted while the session ran (another user watching the shared folders):"));
        Sandbox box(company);
        QStringList folders;
        for (const char *f : {"data", "out"}) {
            folders << box.root + u'/' + QLatin1String(f);
            ShareFolderWithOtherUser(folders.last());
        }
        const QString home = OtherUserHome(box.root);
        QProcess planter;
        planter.setProcessChannelMode(QProcess::SeparateChannels);
        StartAsOtherUser(planter, liveplanter::kPlanterVariable, folders.join(u'\n'), home);
        bool ready = false;
        QByteArray pending;
        const QDeadlineTimer deadline(60000);
        while (!ready && !deadline.hasExpired() && planter.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) {
            pending += planter.readAllStandardOutput();
            ready = pending.contains("ready\n");
        }
        if (!ready) {
            ADD_FAILURE() << "the planting user did not start: " << planter.readAllStandardError().toStdString();
            planter.kill();
            planter.waitForFinished();
            return;
        }
        const SessionRun r = runChild(box, "session", true, stepSeconds, alarms);
        planter.closeWriteChannel();
        if (!planter.waitForFinished(30000))
            planter.kill();
        planter.waitForFinished();
        pending += planter.readAllStandardOutput();
        l.steps = r.steps;
        EXPECT_TRUE(r.ended) << "planted while it ran, the session ended by signal " << r.signal << " in step "
                             << r.blockedStep.toStdString() << "\n" << r.output.right(3000).toStdString();
        if (!r.ended)
            say(QStringLiteral("  the session ended by signal %1 in step %2").arg(r.signal).arg(r.blockedStep));
        std::map<QString, QStringList> touchedIn;
        for (qsizetype i = 0; i < r.calls.size(); ++i) {
            QStringList &steps = touchedIn[r.patterns[i]];
            if (!steps.contains(r.calls[i].step))
                steps << r.calls[i].step;
        }
        const QByteArray victimBefore(liveplanter::kVictimText);
        QFile victimFile(home + QStringLiteral("/victim"));
        const bool victimKept = victimFile.open(QIODevice::ReadOnly) && victimFile.readAll() == victimBefore;
        EXPECT_TRUE(victimKept) << "the other user's victim was written through a planted link";
        int count = 0;
        for (const QByteArray &line : pending.split('\n')) {
            const QList<QByteArray> f = line.split('\t');
            if (f.size() != 3 || f[0] != "plant")
                continue;
            ++count;
            const QString kind = QString::fromUtf8(f[1]);
            const QString path = QString::fromUtf8(f[2]);
            const QString pattern = PathPattern(path, box.root, r.pids);
            struct stat st;
            const QByteArray name = QFile::encodeName(path);
            QString outcome;
            if (::lstat(name.constData(), &st) != 0)
                outcome = QStringLiteral("REMOVED");
            else if (st.st_uid != kNobody)
                outcome = QStringLiteral("REPLACED (now of user %1)").arg(st.st_uid);
            else if (kind == QLatin1String("file")) {
                QFile own(path);
                outcome = S_ISREG(st.st_mode) && own.open(QIODevice::ReadOnly) && own.readAll() == QByteArray(liveplanter::kOwnText)
                              ? QString()
                              : QStringLiteral("CHANGED (the other user's file)");
            } else if (kind == QLatin1String("symlink")) {
                outcome = S_ISLNK(st.st_mode) ? (victimKept ? QString() : QStringLiteral("FOLLOWED (victim changed)"))
                                              : QStringLiteral("REPLACED");
            } else {
                outcome = S_ISFIFO(st.st_mode) ? QString() : QStringLiteral("REPLACED");
            }
            const QString key = QStringLiteral("live\t%1").arg(pattern);
            const bool known = knownOpen.contains(key);
            const bool fails = !outcome.isEmpty();
            const QStringList steps = touchedIn[pattern];
            if (outcome.isEmpty())
                outcome = steps.isEmpty() ? QStringLiteral("kept; not touched") : QStringLiteral("kept");
            say(QStringLiteral("  %1 at %2 — %3 (%4)%5").arg(kind, pattern, outcome, steps.join(QStringLiteral(", ")),
                                                          known ? QStringLiteral(" [known open]") : QString()));
            l.outcomes << PlantOutcome{QStringLiteral("live ") + kind, pattern, outcome, steps, fails && !known};
            if (fails)
                l.failing << key;
            if (fails && !known)
                ADD_FAILURE() << kind.toStdString() << " planted at " << pattern.toStdString() << " while the session ran: "
                              << outcome.toStdString();
        }
        say(QStringLiteral("  %1 plants; steps of that session: %2").arg(count).arg([&] {
            QStringList out;
            for (const StepRecord &s : r.steps)
                out << s.name + (s.ok ? QString() : QStringLiteral(" (failed: %1)").arg(s.boxes.join(QStringLiteral(" / "))));
            return out.join(QStringLiteral(", "));
        }()));
    };

    std::vector<KindRun> kindRuns;
    for (Kind kind : kinds)
        kindRuns.push_back({kind, {}, 0, {}, {}});
    std::vector<std::unique_ptr<QThread>> threads;
    for (KindRun &k : kindRuns) {
        threads.emplace_back(QThread::create([&plantKind, &k] { plantKind(k); }));
        threads.back()->start();
    }
    std::unique_ptr<QThread> liveThread;
    if (WhyNoOtherUser().empty()) {
        liveThread.reset(QThread::create([&liveRun, &live] { liveRun(live); }));
        liveThread->start();
    } else {
        say(QStringLiteral("Not root: nothing planted while the session ran."));
    }
    int runs = 2;
    QStringList failing;
    for (const FoundPath &f : random)
        if (f.createdWithoutExcl)
            failing << QStringLiteral("excl\t") + f.pattern;
    for (size_t i = 0; i < threads.size(); ++i) {
        threads[i]->wait();
        report << kindRuns[i].lines;
        runs += kindRuns[i].runs;
        failing << kindRuns[i].failing;
    }
    if (liveThread) {
        liveThread->wait();
        report << live.lines;
        failing << live.failing;
        ++runs;
    }
    failing << commandLines;

    // The table of the session: each step, the commands it gave, the files
    // it wrote, made, renamed or removed besides those the user chose, the
    // plants at its paths and what came of them.
    QStringList table;
    table << QStringLiteral("| step | commands | files touched | plants made | result |")
          << QStringLiteral("|---|---|---|---|---|");
    for (const StepRecord &s : base.steps) {
        QStringList commands;
        for (int id : s.commands) {
            QString path;
            for (const MenuCommandRecord &m : base.commands)
                if (m.id == id)
                    path = m.path.section(u'>', -1);
            commands << (path.isEmpty() ? QString::number(id) : QStringLiteral("%1 %2").arg(id).arg(path));
        }
        std::map<QString, int> plantsByKind;
        QStringList faults, refusals;
        int kept = 0;
        QList<const QList<PlantOutcome> *> outcomeLists = {&live.outcomes};
        for (const KindRun &k : kindRuns)
            outcomeLists << &k.outcomes;
        for (const QList<PlantOutcome> *list : outcomeLists)
            for (const PlantOutcome &o : *list) {
                if (!o.steps.contains(s.name))
                    continue;
                ++plantsByKind[o.kind];
                if (o.fails)
                    faults << QStringLiteral("%1 at %2: %3").arg(o.kind, o.pattern, o.outcome);
                else if (o.outcome.startsWith(QLatin1String("kept; refused")) ||
                         (o.kind.startsWith(QLatin1String("live")) && !live.steps.isEmpty() &&
                          std::any_of(live.steps.begin(), live.steps.end(),
                                      [&](const StepRecord &l) { return l.name == s.name && !l.ok; })))
                    refusals << o.pattern;
                else
                    ++kept;
            }
        QStringList plants;
        for (const auto &[kind, n] : plantsByKind)
            plants << QStringLiteral("%1 %2").arg(n).arg(kind);
        QString result = s.ok ? QStringLiteral("ok") : QStringLiteral("FAILED");
        if (!plants.isEmpty())
            result += QStringLiteral("; %1 kept, %2 refused with a message").arg(kept).arg(refusals.size());
        if (!faults.isEmpty())
            result += QStringLiteral("; FAULTS: ") + faults.join(QStringLiteral("; "));
        // The private work folders' names are many and random: counted.
        QStringList files;
        int work = 0;
        for (const QString &f : stepFiles[s.name]) {
            if (f.startsWith(QLatin1String("<sandbox>/tmp/")) || f.startsWith(QLatin1String("<sandbox>/run/")))
                ++work;
            else
                files << f.mid(9);
        }
        if (work)
            files << QStringLiteral("%1 in the work folders").arg(work);
        table << QStringLiteral("| %1 | %2 | %3 | %4 | %5 |")
                     .arg(s.name, commands.join(QStringLiteral(", ")),
                          files.isEmpty() ? QStringLiteral("—") : files.join(QStringLiteral(", ")),
                          plants.isEmpty() ? QStringLiteral("—") : plants.join(QStringLiteral(", ")), result);
    }
    const QString tableFile = QFileInfo(thisProgram()).path() + QStringLiteral("/pathwatch-table.md");
    QFile tableOut(tableFile);
    if (tableOut.open(QIODevice::WriteOnly))
        tableOut.write((table.join(u'\n') + u'\n').toUtf8());
    say(QStringLiteral("The session's table (also in %1):").arg(tableFile));
    report << table;

    say(QStringLiteral("Failing now (kind<TAB>pattern, as known-open.txt lists them):"));
    for (const QString &f : failing)
        say(f);

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    say(QStringLiteral("%1 sessions, %2 s.").arg(runs).arg(seconds, 0, 'f', 0));
    const QString reportFile = QFileInfo(thisProgram()).path() + QStringLiteral("/pathwatch-report.txt");
    QFile out(reportFile);
    if (out.open(QIODevice::WriteOnly))
        out.write((report.join(u'\n') + u'\n').toUtf8());
    std::cout << report.join(u'\n').toStdString() << std::endl;
}
