// SPDX-License-Identifier: GPL-3.0-or-later
// The errors of the system and the database engine as the user reads them:
// a Japanese text for each error a user can meet, with the code kept for
// support, and the duplicate-value message only for a duplicate value.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>

#include <sys/resource.h>

#include <QRegularExpression>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoException.h"
#include "platform/oserror/OsErrorText.h"
#include "support/TestSupport.h"

namespace {

// A word of the C library's or the engine's English ("disk", "error",
// "constraint"); the codes' own names (SQLite, errno, DAO) are kept.
bool hasEnglish(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("\\b(?!SQLite\\b|errno\\b|DAO\\b|Error\\b)[A-Za-z]{3,}"));
    return word.match(text).hasMatch();
}

DaoException thrown(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const DaoException &e) {
        return e;
    }
    return DaoException(0, QString());
}

const QString kDuplicate = QStringLiteral("重複");

} // namespace

TEST(ErrorTexts, EachErrorAUserCanMeetHasItsJapaneseText)
{
    const struct {
        int code;
        const char *text;
    } os[] = {
        {ENOSPC, "ディスクの空き容量が不足しています。(errno 28)"},
        {EROFS, "読み取り専用の場所には書き込めません。(errno 30)"},
        {EACCES, "アクセスが許可されていません。(errno 13)"},
        {EPERM, "アクセスが許可されていません。(errno 1)"},
        {EBUSY, "ファイルは使用中です。(errno 16)"},
        {EIO, "ディスクの読み書きでエラーが発生しました。(errno 5)"},
        {EEXIST, "同じ名前のファイルが既にあります。(errno 17)"},
        {ENOENT, "ファイルまたはフォルダが見つかりません。(errno 2)"},
        {EXDEV, "ファイルの操作でエラーが発生しました。(errno 18)"},
    };
    for (const auto &c : os)
        EXPECT_EQ(OsErrorText(c.code), QString::fromUtf8(c.text)) << c.code;
    const struct {
        int code;
        const char *text;
    } engine[] = {
        {13, "ディスクの空き容量が不足しています。(SQLite 13)"},
        {8, "読み取り専用のため書き込めません。(SQLite 8)"},
        {3, "アクセスが許可されていません。(SQLite 3)"},
        {5, "ファイルは他の処理で使用中です。(SQLite 5)"},
        {6, "ファイルは他の処理で使用中です。(SQLite 6)"},
        {10, "ディスクの読み書きでエラーが発生しました。(SQLite 10)"},
        {778, "ディスクの読み書きでエラーが発生しました。(SQLite 778)"}, // a failed write
        {14, "ファイルを開けません。(SQLite 14)"},
        {1, "データベースでエラーが発生しました。(SQLite 1)"},
    };
    for (const auto &c : engine)
        EXPECT_EQ(SqliteErrorText(c.code), QString::fromUtf8(c.text)) << c.code;
}

// The kinds of broken rule each tell what broke: only a duplicate value is
// called one.
TEST(ErrorTexts, OnlyADuplicateReadsAsADuplicate)
{
    TestDir dir;
    DaoDatabase db;
    db.Create(dir.file(QStringLiteral("rules.ma1")));
    db.ExecuteRaw(QStringLiteral("CREATE TABLE r (k INTEGER PRIMARY KEY, u TEXT UNIQUE, n TEXT NOT NULL, "
                                 "c INTEGER CHECK (c > 0))"));
    db.ExecuteRaw(QStringLiteral("INSERT INTO r VALUES (1, 'a', 'x', 1)"));
    const struct {
        const char *what;
        const char *sql;
        int code;
        bool duplicate;
    } cases[] = {
        {"same key", "INSERT INTO r VALUES (1, 'b', 'x', 1)", DaoError::DuplicateKey, true},
        {"same unique value", "INSERT INTO r VALUES (2, 'a', 'x', 1)", DaoError::DuplicateKey, true},
        {"required value missing", "INSERT INTO r VALUES (3, 'c', NULL, 1)", DaoError::RequiredNull, false},
        {"rule of the column broken", "INSERT INTO r VALUES (4, 'd', 'x', 0)", 3317, false}, // validation rule
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const DaoException e = thrown([&] { db.ExecuteRaw(QString::fromUtf8(c.sql)); });
        EXPECT_EQ(e.code(), c.code);
        EXPECT_EQ(e.description().contains(kDuplicate), c.duplicate) << e.description().toStdString();
        EXPECT_FALSE(hasEnglish(DaoErrorText(e))) << DaoErrorText(e).toStdString();
    }
    EXPECT_TRUE(thrown([&] { db.ExecuteRaw(QStringLiteral("INSERT INTO r VALUES (3, 'c', NULL, 1)")); })
                    .description()
                    .contains(QStringLiteral("'r.n'")));
}

// A write the disk cannot take (the file size limit of the process stands
// in for a full disk) is reported in Japanese with the engine's code.
TEST(ErrorTexts, AFailedWriteIsReportedInJapanese)
{
    TestDir dir;
    DaoDatabase db;
    db.Create(dir.file(QStringLiteral("full.ma1")));
    db.ExecuteRaw(QStringLiteral("CREATE TABLE b (v BLOB)"));
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const DaoException e =
        thrown([&] { db.ExecuteRaw(QStringLiteral("INSERT INTO b VALUES (zeroblob(1048576))")); });
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    ASSERT_NE(e.code(), 0);
    const QString text = DaoErrorText(e);
    // The file's own name is no English of the engine's.
    EXPECT_FALSE(hasEnglish(QString(text).remove(dir.file(QStringLiteral("full.ma1"))))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(SQLite "))) << text.toStdString();
    EXPECT_FALSE(text.contains(kDuplicate));
}
