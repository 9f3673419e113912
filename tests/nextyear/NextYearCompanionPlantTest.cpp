// SPDX-License-Identifier: GPL-3.0-or-later
// ﾌｧｲﾙ > 次年度更新 over an existing next year's file in a folder shared
// with another user (nobody), who puts something at a companion name of
// that file (its journal or log) the moment the program's own journal
// there goes, once the updated file is open: a pipe, a link, a plain file
// or a valid journal or log of the file. What the engine meets there is
// never waited on, played, followed or removed, and is told in words: the
// file, what stood where and whose, under no heading of the engine's and
// without its codes, never as a write that failed. The other user may take
// the thing away again the moment the engine has given up on it a second
// time (the open reads its account assignments once more after a refused
// read): the box still says what the engine met, and it is the only one.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include "platform/dao/DaoDatabase.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "support/OtherUser.h"
#include "support/PipeWatchdog.h"
#include "../app/nextyear/NextYearFixture.h"
#include "../appui/AppUiTestSupport.h"

namespace nextyear_companions {

constexpr char kMarker[] = "TAVRO-PLANTED-PAGE";

// A journal (wal: a write-ahead log) of file that, played into it, puts a
// table of marker rows there.
QByteArray validLog(const QString &file, bool wal)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("p.ma1"));
    QFile::copy(file, copy);
    DaoDatabase db;
    db.Open(copy);
    if (wal) {
        db.ExecuteRaw(QStringLiteral("PRAGMA journal_mode=WAL"));
        db.ExecuteRaw(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    }
    db.ExecuteRaw(QStringLiteral("CREATE TABLE PlantedPages (x TEXT)"));
    db.ExecuteRaw(QStringLiteral("INSERT INTO PlantedPages VALUES (?)"), {QString::fromLatin1(kMarker)});
    QByteArray bytes;
    if (wal) {
        QFile f(copy + QStringLiteral("-wal"));
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
    } else {
        // The table's page as it was, in the journal of a write that
        // changes it.
        db.BeginTrans();
        db.ExecuteRaw(QStringLiteral("DELETE FROM PlantedPages"));
        QFile f(copy + QStringLiteral("-journal"));
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
        db.Rollback();
    }
    db.Close();
    return bytes;
}

// The closing year's company open in the started program, its folder
// shared with the other user, and the next year's file already there.
struct ExistingNextYear {
    ExistingNextYear() : co(QStringLiteral("既存"), 20240401, 20250331, false, true)
    {
        TestApp().options().programDir = QDir(TestDataDir()).absoluteFilePath(QStringLiteral(".."));
        co.addAssets({{10}, {20}});
        CProfile::SetProfileFile(dir.file(QStringLiteral("profile.ini")));
        CProfile().WriteProfileString(QStringLiteral("DATA"), QStringLiteral("DataOldFile"), co.base);
        QFile::copy(co.file(), next());
        ShareFolderWithOtherUser(co.folder());
        program = std::make_unique<StartedProgram>(dir);
    }
    QString next() const { return co.folder() + QStringLiteral("株式会社テスト2026年3月期.ma1"); }

    NextYearCompany co;
    TestDir dir;
    std::unique_ptr<StartedProgram> program;
};

// The other user, as this test program sees the program's calls: the
// moment the program removes its own journal of the next year's file (a
// transaction of it ended), plant() puts the thing at its companion's
// name; with vanish, the thing goes again the moment the engine has given
// up on a second statement (the program asks it what went wrong).
struct OtherUser {
    QByteArray journal;
    QByteArray companion;
    std::function<bool()> plant;
    bool vanish = false;
    bool planted = false;
    int failures = 0;
    int vanished = 0;
};
OtherUser *g_other = nullptr;

using UnlinkCall = int (*)(const char *);
UnlinkCall realUnlink()
{
    static const auto real = reinterpret_cast<UnlinkCall>(::dlsym(RTLD_NEXT, "unlink"));
    return real;
}

} // namespace nextyear_companions

extern "C" int unlink(const char *path)
{
    using nextyear_companions::g_other;
    const int rc = nextyear_companions::realUnlink()(path);
    if (rc == 0 && g_other && !g_other->planted && g_other->journal == path)
        g_other->planted = g_other->plant();
    return rc;
}

extern "C" const char *sqlite3_errmsg(sqlite3 *db)
{
    using nextyear_companions::g_other;
    using ErrmsgCall = const char *(*)(sqlite3 *);
    static const auto real = reinterpret_cast<ErrmsgCall>(::dlsym(RTLD_NEXT, "sqlite3_errmsg"));
    if (g_other && g_other->vanish && g_other->planted && ++g_other->failures == 2 &&
        nextyear_companions::realUnlink()(g_other->companion.constData()) == 0)
        ++g_other->vanished;
    return real(db);
}

namespace nextyear_companions {

// A valid journal of file that, played into it, names every asset with
// the marker: what the next year's file is made of would carry it on.
QByteArray namesJournal(const QString &file)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("p.ma1"));
    QFile::copy(file, copy);
    DaoDatabase db;
    db.Open(copy);
    // Every asset's name rewritten, in the column that holds them.
    QString column;
    const QStringList columns =
        db.QueryValue(QStringLiteral("SELECT group_concat(name, char(1)) FROM pragma_table_info('償却資産')"))
            .toString()
            .split(QChar(1));
    for (const QString &c : columns) {
        if (column.isEmpty() &&
            db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM \"償却資産\" WHERE instr(%1, '資産10') > 0").arg(c)).toInt() > 0)
            column = c;
    }
    if (column.isEmpty())
        return {};
    const QString rename = QStringLiteral("UPDATE \"償却資産\" SET %1 = ?").arg(column);
    db.ExecuteRaw(rename, {QString::fromLatin1(kMarker)});
    db.BeginTrans();
    db.ExecuteRaw(rename, {QStringLiteral("x")});
    QByteArray bytes;
    QFile f(copy + QStringLiteral("-journal"));
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    db.Rollback();
    db.Close();
    return bytes;
}

// The other user, swapping a thing in at the journal's name of the file
// the update copies, in the instant between the copy's look at that name
// (nothing there) and its open of it; taken away again before the copy
// looks at the next companion, so that the file stood still throughout.
struct Swapper {
    QByteArray source;  // the file copied
    std::function<bool()> plant;
    bool armed = false;  // the copy has begun (it cleared its own names)
    int phase = 0;       // 1 planted, 2 taken away
    QByteArray planted;  // the journal's bytes (empty: no journal)
    bool takenAlong = false; // a journal of the copy held them
};
Swapper *g_swapper = nullptr;

} // namespace nextyear_companions

extern "C" int lstat(const char *path, struct stat *st)
{
    using nextyear_companions::g_swapper;
    using LstatCall = int (*)(const char *, struct stat *);
    static const auto real = reinterpret_cast<LstatCall>(::dlsym(RTLD_NEXT, "lstat"));
    const int rc = real(path, st);
    if (!g_swapper)
        return rc;
    const int err = errno;
    const QByteArray name(path);
    nextyear_companions::Swapper &s = *g_swapper;
    if (!s.armed && name.endsWith("-shm") && name != s.source + "-shm")
        s.armed = true;
    else if (s.armed && s.phase == 0 && rc != 0 && name == s.source + "-journal")
        s.phase = s.plant() ? 1 : 3;
    else if (rc == 0 && !s.planted.isEmpty() && name.endsWith("-journal") && name != s.source + "-journal" &&
             st->st_size == s.planted.size() && ReadFileBytes(QFile::decodeName(name)) == s.planted)
        s.takenAlong = true;
    else if (s.phase == 1 && name == s.source + "-wal" &&
             nextyear_companions::realUnlink()((s.source + "-journal").constData()) == 0)
        s.phase = 2;
    errno = err;
    return rc;
}

TEST(NextYearCompanionPlant, WhatTheEngineMetAtTheNextYearsCompanionIsToldInWords)
{
    using namespace nextyear_companions;
    if (const std::string why = WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    enum Kind { Pipe, Link, File, Journal, Wal };
    struct Case {
        const char *name;
        const char *suffix;
        Kind kind;
        bool vanish;
        QString said;
    };
    const QString file = QStringLiteral("ユーザー 'nobody' のファイル");
    const QString noRight = QStringLiteral("このファイルに書き込む権限のないユーザー 'nobody' のファイル");
    const Case cases[] = {
        {"a pipe at the journal, taken away", "-journal", Pipe, true, QStringLiteral("ユーザー 'nobody' の名前付きパイプ (FIFO)がありました")},
        {"a link at the journal, taken away", "-journal", Link, true, QStringLiteral("ユーザー 'nobody' のシンボリックリンク (→ %1)がありました")},
        {"a file at the journal, taken away", "-journal", File, true, noRight + QStringLiteral("がありました")},
        {"a journal at the journal, taken away", "-journal", Journal, true, noRight + QStringLiteral("がありました")},
        {"a pipe at the log, taken away", "-wal", Pipe, true, QStringLiteral("ユーザー 'nobody' の名前付きパイプ (FIFO)がありました")},
        {"a file at the log, taken away", "-wal", File, true, noRight + QStringLiteral("がありました")},
        {"a log at the log, taken away", "-wal", Wal, true, noRight + QStringLiteral("がありました")},
        {"a journal at the journal, left there", "-journal", Journal, false, noRight + QStringLiteral("があります")},
        {"a link at the log, left there", "-wal", Link, false, QStringLiteral("ユーザー 'nobody' のシンボリックリンク (→ %1)があります")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExistingNextYear open;
        const QString next = open.next();
        const QString companion = next + QLatin1String(c.suffix);
        const QString victim = open.dir.file(QStringLiteral("victim"));
        WriteFileBytes(victim, "the other user's victim");
        const QByteArray bytes = c.kind == Journal ? validLog(next, false)
                                 : c.kind == Wal   ? validLog(next, true)
                                                   : QByteArray("the other user's");
        ASSERT_FALSE(bytes.isEmpty());
        OtherUser other;
        other.journal = QFile::encodeName(next + QStringLiteral("-journal"));
        other.companion = QFile::encodeName(companion);
        other.vanish = c.vanish;
        other.plant = [&] {
            const QByteArray name = QFile::encodeName(companion);
            bool made = false;
            if (c.kind == Pipe) {
                made = ::mkfifo(name.constData(), 0644) == 0;
            } else if (c.kind == Link) {
                made = ::symlink(QFile::encodeName(victim).constData(), name.constData()) == 0;
            } else {
                return PutOtherUsersFile(companion, bytes);
            }
            return made && ::lchown(name.constData(), kOtherUserId, kOtherGroupId) == 0;
        };
        ScriptedMessageBoxes boxes;
        WizardWalk walk;
        bool waited = false;
        {
            PipeWatchdog watchdog([companion] { return QStringList{companion}; });
            g_other = &other;
            ASSERT_TRUE(RunMenuUpdate(walk));
            g_other = nullptr;
            waited = watchdog.stop();
        }
        EXPECT_FALSE(waited) << "the program waited on the pipe";
        ASSERT_TRUE(other.planted) << "the program never wrote the next year's file";
        EXPECT_EQ(walk.endText.left(13), QStringLiteral("更新処理が終了しました。"));
        EXPECT_EQ(AppData().m_strDataPath + QStringLiteral(".ma1"), next) << "the next year's company is open";
        ASSERT_GE(boxes.count(), 1) << "nothing was told";
        const QString said = c.kind == Link ? c.said.arg(victim) : c.said;
        const QString expected = QStringLiteral("ファイル '%1' を使用できません。ジャーナル '%2' の場所に%3。")
                                     .arg(QDir::toNativeSeparators(next), QDir::toNativeSeparators(companion), said);
        EXPECT_TRUE(boxes.shown()[0].text.contains(expected)) << boxes.shown()[0].text.toStdString();
        if (c.vanish) {
            EXPECT_EQ(other.vanished, 1);
            // Taken away, nothing else stands in the way: one box.
            EXPECT_EQ(boxes.count(), 1) << boxes.shown().value(1).text.toStdString();
        } else {
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(companion).constData(), &st), 0) << "removed";
            EXPECT_EQ(st.st_uid, kOtherUserId);
            if (c.kind != Link) {
                EXPECT_EQ(ReadFileBytes(companion), bytes);
            }
        }
        for (const auto &b : boxes.shown())
            for (const char *raw : {"DAO Error", "errno", "SQLite", "書き込めません"})
                EXPECT_FALSE(b.text.contains(QString::fromUtf8(raw))) << b.text.toStdString();
        EXPECT_FALSE(ReadFileBytes(next).contains(kMarker)) << "played into the next year's file";
        EXPECT_EQ(ReadFileBytes(victim), QByteArray("the other user's victim"));
        ::unlink(QFile::encodeName(companion).constData());
    }
}

// The other user swaps a thing in at the journal's name of the file being
// copied between the copy's look at that name and its open: another user's
// valid journal is never taken along (it would be played into the copy,
// which is this user's), a pipe never fails the copy; both are left as the
// look would have left them, and the update ends as it would have.
TEST(NextYearCompanionPlant, AThingSwappedInAtTheCopiedFilesJournalIsNotTakenAlong)
{
    using namespace nextyear_companions;
    if (const std::string why = WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "a pipe" : "a valid journal");
        ExistingNextYear open;
        const QString next = open.next();
        const QByteArray journal = QFile::encodeName(next + QStringLiteral("-journal"));
        const QByteArray bytes = namesJournal(next);
        ASSERT_FALSE(bytes.isEmpty());
        Swapper swapper;
        swapper.source = QFile::encodeName(next);
        if (!pipe)
            swapper.planted = bytes;
        swapper.plant = [&] {
            if (!pipe)
                return PutOtherUsersFile(QFile::decodeName(journal), bytes);
            return ::mkfifo(journal.constData(), 0644) == 0 &&
                   ::lchown(journal.constData(), kOtherUserId, kOtherGroupId) == 0;
        };
        ScriptedMessageBoxes boxes;
        WizardWalk walk;
        bool waited = false;
        {
            PipeWatchdog watchdog([next] { return QStringList{next + QStringLiteral("-journal")}; });
            g_swapper = &swapper;
            ASSERT_TRUE(RunMenuUpdate(walk));
            g_swapper = nullptr;
            waited = watchdog.stop();
        }
        EXPECT_FALSE(waited) << "the program waited on the pipe";
        EXPECT_EQ(swapper.phase, 2) << "the swap never happened";
        for (const auto &b : boxes.shown())
            ADD_FAILURE() << b.text.toStdString();
        EXPECT_EQ(walk.endText.left(13), QStringLiteral("更新処理が終了しました。"));
        EXPECT_FALSE(swapper.takenAlong) << "another user's journal was taken along beside the copy";
        EXPECT_FALSE(ReadFileBytes(next).contains(kMarker)) << "another user's journal was played into the copy";
    }
}
