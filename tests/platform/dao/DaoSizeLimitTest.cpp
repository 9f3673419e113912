// SPDX-License-Identifier: GPL-3.0-or-later
// Writes under the process's file-size limit (ulimit -f). A write that
// begins where the limit leaves the file no room is refused before it
// writes anything, naming the file and the limit; one that starts below
// the limit and crosses it fails and is rolled back whole.
#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "support/EnglishLocale.h"
#include "support/FileGrowthLimit.h"
#include "support/TestSupport.h"

namespace {

// A file of about 600 KB: 600 rows of 1000 bytes.
QString makeFile(const TestDir &dir)
{
    const QString path = dir.file(QStringLiteral("limit.ma1"));
    DaoDatabase db;
    db.Create(path);
    db.ExecuteRaw(QStringLiteral("CREATE TABLE Rows (ID INTEGER PRIMARY KEY, Text TEXT)"));
    db.BeginTrans();
    for (int i = 0; i < 600; ++i)
        db.ExecuteRaw(QStringLiteral("INSERT INTO Rows (Text) VALUES (?)"), {QString(1000, QChar(u'a' + i % 26))});
    db.CommitTrans();
    return path;
}

QString limitText(qint64 limit)
{
    return QStringLiteral("ファイルサイズの上限: %1 バイト").arg(QLocale(QLocale::Japanese).toString(limit));
}

} // namespace

// Each way a write begins (a transaction, a statement or a recordset's
// change outside one), on a file past the limit and on one just below it:
// refused with one error naming the file and the limit, the file byte for
// byte as it was and no journal beside it. The limit lifted, the same
// write goes through.
TEST(DaoSizeLimit, WriteWithoutRoomBelowTheLimitIsRefusedBeforeItStarts)
{
    struct Write {
        const char *name;
        std::function<void(DaoDatabase &)> run;
    };
    const Write writes[] = {
        {"transaction",
         [](DaoDatabase &db) {
             db.BeginTrans();
             db.ExecuteRaw(QStringLiteral("UPDATE Rows SET Text = 'changed' WHERE ID = 600"));
             db.CommitTrans();
         }},
        {"statement", [](DaoDatabase &db) { db.ExecuteRaw(QStringLiteral("DELETE FROM Rows WHERE ID = 600")); }},
        {"recordset",
         [](DaoDatabase &db) {
             DaoRecordset rs(&db);
             rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM Rows WHERE ID = 600"));
             rs.Edit();
             rs.SetFieldValue(QStringLiteral("Text"), QStringLiteral("changed"));
             rs.Update();
         }},
    };
    struct Limit {
        const char *name;
        qint64 (*of)(qint64 size);
    };
    const Limit limits[] = {
        {"half the file's size", [](qint64 size) { return size / 2; }},
        {"just above the file's size", [](qint64 size) { return size + 4096; }},
    };
    for (const Write &w : writes) {
        for (const Limit &l : limits) {
            SCOPED_TRACE(std::string(w.name) + ", limit " + l.name);
            TestDir dir;
            const QString path = makeFile(dir);
            const QByteArray before = ReadFileBytes(path);
            const qint64 limit = l.of(before.size());
            DaoDatabase db;
            db.Open(path);
            {
                FileGrowthLimit small{rlim_t(limit)};
                try {
                    w.run(db);
                    ADD_FAILURE() << "the write was not refused";
                } catch (const DaoException &e) {
                    EXPECT_EQ(e.code(), 3026);
                    const QString text = e.description();
                    EXPECT_TRUE(text.contains(QStringLiteral("ファイル '%1' に書き込めません。").arg(QDir::toNativeSeparators(path))))
                        << text.toStdString();
                    EXPECT_TRUE(text.contains(limitText(limit))) << text.toStdString();
                    EXPECT_TRUE(SaysOsError(text, {EFBIG})) << text.toStdString();
                }
                EXPECT_EQ(db.TransactionDepth(), 0);
                EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM Rows WHERE Text = 'changed'")).toInt(), 0);
            }
            EXPECT_TRUE(ReadFileBytes(path) == before) << "the refused write changed the file";
            EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
            w.run(db);
        }
    }
}

// With room below the limit a write goes through; one that grows the file
// past the limit fails there, naming the file and the limit, and is rolled
// back whole, since every page it must put back lies below the limit: the
// file as it was, no journal left.
TEST(DaoSizeLimit, WriteThatCrossesTheLimitIsRolledBackWhole)
{
    TestDir dir;
    const QString path = makeFile(dir);
    const qint64 limit = QFileInfo(path).size() + 1024 * 1024;
    DaoDatabase db;
    db.Open(path);
    FileGrowthLimit room{rlim_t(limit)};
    db.ExecuteRaw(QStringLiteral("UPDATE Rows SET Text = 'changed' WHERE ID = 600"));
    const QByteArray before = ReadFileBytes(path);
    db.BeginTrans();
    try {
        for (int i = 0; i < 2000; ++i)
            db.ExecuteRaw(QStringLiteral("INSERT INTO Rows (Text) VALUES (?)"), {QString(1000, u'z')});
        db.CommitTrans();
        ADD_FAILURE() << "the write past the limit went through";
    } catch (const DaoException &e) {
        // The cause is named as every other write past the limit names it.
        const QString text = e.description();
        EXPECT_EQ(e.code(), 3026) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("ファイル '%1' に書き込めません。").arg(QDir::toNativeSeparators(path))))
            << text.toStdString();
        EXPECT_TRUE(SaysOsError(text, {EFBIG})) << text.toStdString();
        EXPECT_TRUE(text.contains(limitText(limit))) << text.toStdString();
    }
    db.Rollback();
    EXPECT_TRUE(ReadFileBytes(path) == before) << "the failed write changed the file";
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM Rows")).toInt(), 600);
}
