// SPDX-License-Identifier: GPL-3.0-or-later
// What the rule of the engine's opens refuses (a pipe, a link, another
// user's file at a database's companion or at its own name) as every
// report of a database error tells it: in words, naming the file, what
// stands (or stood) where and whose, under no heading of the engine's and
// with none of its codes, never as a write for a read. An error of another
// kind keeps the heading and its code for support.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <utility>

#include <QDir>
#include <QFile>
#include <sqlite3.h>

#include "cashflow/PlwTables.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoException.h"
#include "platform/file/OwnedPath.h"
#include "platform/prompt/MessageBox.h"
#include "support/OtherUser.h"
#include "support/PipeWatchdog.h"
#include "support/TestSupport.h"

namespace dao_refusal {

// The other user takes the thing at this path away the moment the engine
// has given up on a statement (the program asks it what went wrong).
QByteArray g_vanishing;

// The error a statement or an open met, kept whole (not sliced to its base).
std::exception_ptr refusalOf(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const DaoException &) {
        return std::current_exception();
    }
    return nullptr;
}

// Every report of a database error that reaches the user, as text (or, for
// the cash-flow report, the text and whether it came with a site code).
QStringList reported(const DaoException &e)
{
    QStringList out{DaoErrorText(e), QString::fromUtf8(e.what()),
                    DaoErrorHeading(e, QStringLiteral("DAO Error ")) + e.description()};
    {
        ScriptedMessageBoxes boxes;
        ShowDaoErrorCode(e);
        for (const auto &b : boxes.shown())
            out << b.text;
    }
    static QStringList plw;
    plw.clear();
    SetPlwErrorReporter([](const QString &message, int site) {
        plw << (site >= 0 ? QStringLiteral("ErrorCode %1: ").arg(site) : QString()) + message;
    });
    ReportPlwError(e, 33);
    SetPlwErrorReporter(nullptr);
    return out + plw;
}

} // namespace dao_refusal

extern "C" const char *sqlite3_errmsg(sqlite3 *db)
{
    using ErrmsgCall = const char *(*)(sqlite3 *);
    static const auto real = reinterpret_cast<ErrmsgCall>(::dlsym(RTLD_NEXT, "sqlite3_errmsg"));
    if (!dao_refusal::g_vanishing.isEmpty())
        ::unlink(std::exchange(dao_refusal::g_vanishing, QByteArray()).constData());
    return real(db);
}

TEST(ErrorTexts, WhatTheFileRuleRefusedIsToldInWordsByEveryReport)
{
    using namespace dao_refusal;
    enum Thing { Pipe, Link, OtherUsersFile };
    enum When { BetweenStatements, BeforeTheOpen, AtTheFilesName };
    struct Case {
        const char *name;
        Thing thing;
        const char *suffix;
        When when;
        bool vanish;
        QString said; // what stands where, in words
    };
    const QString me = UserNameOf(::geteuid());
    const Case cases[] = {
        {"a pipe at the journal", Pipe, "-journal", BetweenStatements, false,
         QStringLiteral("ユーザー '%1' の名前付きパイプ (FIFO)があります").arg(me)},
        {"a pipe at the journal, taken away again", Pipe, "-journal", BetweenStatements, true,
         QStringLiteral("ユーザー '%1' の名前付きパイプ (FIFO)がありました").arg(me)},
        {"a link at the log", Link, "-wal", BetweenStatements, false,
         QStringLiteral("ユーザー '%1' のシンボリックリンク (→ ").arg(me)},
        {"a link at the log, taken away again", Link, "-wal", BetweenStatements, true,
         QStringLiteral("ユーザー '%1' のシンボリックリンク (→ ").arg(me)},
        {"another user's file at the journal", OtherUsersFile, "-journal", BetweenStatements, false,
         QStringLiteral("このファイルに書き込む権限のないユーザー 'nobody' のファイルがあります")},
        {"another user's file at the log, taken away again", OtherUsersFile, "-wal", BetweenStatements, true,
         QStringLiteral("このファイルに書き込む権限のないユーザー 'nobody' のファイルがありました")},
        {"another user's file at the journal before the open", OtherUsersFile, "-journal", BeforeTheOpen, false,
         QStringLiteral("このファイルに書き込む権限のないユーザー 'nobody' のファイルがあり")},
        {"a pipe at the file's own name", Pipe, "", AtTheFilesName, false, QStringLiteral("名前付きパイプ (FIFO)があります")},
    };
    TestDir dir;
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.thing == OtherUsersFile && !WhyNoOtherUser().empty())
            continue;
        const QString file = dir.file(QStringLiteral("会社%1.ma1").arg(++n));
        {
            DaoDatabase made;
            made.Create(file);
            made.ExecuteRaw(QStringLiteral("CREATE TABLE t (v INTEGER)"));
            made.ExecuteRaw(QStringLiteral("INSERT INTO t VALUES (1)"));
        }
        const QString at = c.when == AtTheFilesName ? dir.file(QStringLiteral("管.ma1")) : file + QLatin1String(c.suffix);
        const QString victim = dir.file(QStringLiteral("victim%1").arg(n));
        WriteFileBytes(victim, "victim");
        PipeWatchdog watchdog({at});
        auto plant = [&] {
            const QByteArray name = QFile::encodeName(at);
            if (c.thing == Pipe)
                ASSERT_EQ(::mkfifo(name.constData(), 0644), 0);
            else if (c.thing == Link)
                ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), name.constData()), 0);
            else {
                WriteFileBytes(at, "another user's");
                ASSERT_EQ(::chown(name.constData(), kOtherUserId, kOtherGroupId), 0);
            }
        };
        std::exception_ptr error;
        DaoDatabase db;
        if (c.when == BetweenStatements) {
            db.Open(file);
            db.ExecuteRaw(QStringLiteral("INSERT INTO t VALUES (2)")); // a journal of its own, gone again
            ASSERT_NO_FATAL_FAILURE(plant());
            if (c.vanish)
                g_vanishing = QFile::encodeName(at);
            error = refusalOf([&] { db.QueryValue(QStringLiteral("SELECT count(*) FROM t")); });
            g_vanishing.clear();
        } else {
            ASSERT_NO_FATAL_FAILURE(plant());
            const QString opened = c.when == AtTheFilesName ? at : file;
            error = refusalOf([&] { db.Open(opened, false, false, QString(), DaoPath::Named); });
        }
        ASSERT_TRUE(error) << "nothing was refused";
        try {
            std::rethrow_exception(error);
        } catch (const DaoException &e) {
            const QString named = c.when == AtTheFilesName ? at : file;
            for (const QString &text : reported(e)) {
                EXPECT_TRUE(text.contains(QDir::toNativeSeparators(named))) << text.toStdString();
                if (c.when != AtTheFilesName) {
                    EXPECT_TRUE(text.contains(QStringLiteral("'%1' の場所に").arg(QDir::toNativeSeparators(at))))
                        << text.toStdString();
                }
                EXPECT_TRUE(text.contains(c.said)) << text.toStdString();
                for (const char *raw : {"DAO Error", "ErrorCode", "errno", "SQLite", "書き込めません"})
                    EXPECT_FALSE(text.contains(QString::fromUtf8(raw))) << text.toStdString();
            }
        }
        // Nothing followed or removed but what the other user took away.
        EXPECT_EQ(ReadFileBytes(victim), QByteArray("victim"));
        struct stat st {};
        EXPECT_EQ(::lstat(QFile::encodeName(at).constData(), &st) == 0, !c.vanish) << "removed or left";
        ::unlink(QFile::encodeName(at).constData());
    }
}

// An error of the engine's other than a refusal keeps its heading and code.
TEST(ErrorTexts, AnOrdinaryEngineErrorKeepsItsHeadingAndCode)
{
    using namespace dao_refusal;
    TestDir dir;
    DaoDatabase db;
    db.Create(dir.file(QStringLiteral("会社.ma1")));
    const std::exception_ptr error = refusalOf([&] { db.QueryValue(QStringLiteral("SELECT * FROM missing")); });
    ASSERT_TRUE(error);
    try {
        std::rethrow_exception(error);
    } catch (const DaoException &e) {
        const QStringList texts = reported(e);
        ASSERT_EQ(texts.size(), 5);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(texts[i].startsWith(QStringLiteral("DAO Error "))) << texts[i].toStdString();
        EXPECT_TRUE(texts[0].startsWith(QStringLiteral("DAO Error %1 ").arg(e.code())));
        EXPECT_TRUE(texts[4].startsWith(QStringLiteral("ErrorCode 33: "))) << texts[4].toStdString();
    }
}
