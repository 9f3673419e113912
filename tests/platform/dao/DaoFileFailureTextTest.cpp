// SPDX-License-Identifier: GPL-3.0-or-later
// A write the system refuses, made for real (a frozen folder, a file-size
// limit) under an English locale: the error names the company file and
// the system's reason in Japanese, with a code of its own, and the file is
// left byte for byte as it was. A missing file keeps the not-found error.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <iostream>

#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoException.h"
#include "platform/oserror/OsErrorText.h"
#include "support/EnglishLocale.h"
#include "support/FileGrowthLimit.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"

namespace {

DaoException failureOf(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const DaoException &e) {
        return e;
    }
    return DaoException(0, QString());
}

// A company-like file with one table and a row, closed again.
QString makeSmallDatabase(const TestDir &dir)
{
    const QString path = dir.file(QStringLiteral("会社.ma1"));
    DaoDatabase db;
    db.Create(path);
    db.ExecuteRaw(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY, v BLOB)"));
    db.ExecuteRaw(QStringLiteral("INSERT INTO t VALUES (1, zeroblob(100))"));
    db.Close();
    return path;
}

} // namespace

// An insert that cannot be written: into a folder that refuses the
// journal (the mode for a user, the immutable attribute for root), and
// past a file-size limit just above the file's size.
TEST(DaoFileFailureText, AWriteTheSystemRefusesNamesTheFileAndItsCause)
{
    struct Case {
        const char *name;
        bool frozen; // else the file-size limit
        int code;
        std::initializer_list<int> errors;
    };
    const Case cases[] = {
        {"frozen folder", true, 3051, {EPERM, EACCES}},
        {"file-size limit", false, 3026, {EFBIG}},
    };
    EnglishLocale english;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestDir dir;
        const QString path = makeSmallDatabase(dir);
        const QByteArray before = ReadFileBytes(path);
        DaoDatabase db;
        db.Open(path);
        DaoException e(0, QString());
        if (c.frozen) {
            FrozenFolder frozen(dir.path());
            if (!frozen.Frozen()) {
                std::cout << "[  SKIPPED ] the folder cannot be frozen here: " << frozen.WhyNot() << '\n';
                continue;
            }
            e = failureOf([&] { db.ExecuteRaw(QStringLiteral("INSERT INTO t VALUES (2, zeroblob(100))")); });
        } else {
            FileGrowthLimit limit(rlim_t(before.size()) + 512);
            e = failureOf([&] { db.ExecuteRaw(QStringLiteral("INSERT INTO t VALUES (2, zeroblob(65536))")); });
        }
        db.Close();
        const QString text = DaoErrorText(e);
        EXPECT_EQ(e.code(), c.code) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("ファイル '%1' に書き込めません。").arg(QDir::toNativeSeparators(path))))
            << text.toStdString();
        EXPECT_TRUE(SaysOsError(text, c.errors));
        EXPECT_FALSE(text.contains(QStringLiteral("見つかりません"))) << text.toStdString();
        EXPECT_EQ(ReadFileBytes(path), before);
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
    }
}

// The copy of a company file with its journal: a target the copy cannot
// take (a folder of that name: Qt refuses it without a system error) and a
// source that is gone are told in Japanese, naming the files.
TEST(DaoFileFailureText, ACopyRefusedWithoutASystemErrorIsToldInJapanese)
{
    EnglishLocale english;
    TestDir dir;
    const QString path = makeSmallDatabase(dir);
    const QString folder = dir.file(QStringLiteral("写し.ma1"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/中身")));
    struct Case {
        const char *name;
        QString source;
        QString target;
        int err;
    };
    const Case cases[] = {
        {"a folder where the copy goes", path, folder, EISDIR},
        {"a source that is gone", dir.file(QStringLiteral("ない.ma1")), dir.file(QStringLiteral("写し2.ma1")), ENOENT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(DaoDatabase::CopyWithJournal(c.source, c.target, &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("ファイル '%1' を '%2' にコピーできません。")
                                         .arg(QDir::toNativeSeparators(c.source), QDir::toNativeSeparators(c.target))))
            << error.toStdString();
        EXPECT_TRUE(SaysOsError(error, {c.err}));
        EXPECT_FALSE(error.contains(QStringLiteral("exists"), Qt::CaseInsensitive)) << error.toStdString();
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
}
