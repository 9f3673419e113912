// SPDX-License-Identifier: GPL-3.0-or-later
// The department dialog on a company whose departments cannot be read: a
// write killed half-way that cannot be undone here, or a file another
// program holds. The dialog says so once, naming the file, and nothing it
// did not read is written over — not even when the cause has gone by the
// time 登録終了 is pressed.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>

#include "SeedlinkTestSupport.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "seedlink/KanjouBumonDialog.h"
#include "support/CompanyFixture.h"
#include "support/HeldFile.h"
#include "support/KilledWrite.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"

namespace {

const char kDepartmentWriteEnv[] = "TAVRO_TEST_KILLED_DEPARTMENT_WRITE";

// A save of the departments killed half-way: both tables emptied and the
// file grown in one transaction, with a page cache so small that the
// changed pages reach the file before the commit.
const bool kDepartmentWriter = RegisterKilledWriter(kDepartmentWriteEnv, [](const QString &file) {
    DaoDatabase db;
    db.Open(file);
    db.ExecuteRaw(QStringLiteral("PRAGMA cache_size=4"));
    db.BeginTrans();
    db.ExecuteRaw(QStringLiteral("DELETE FROM \"部門名\""));
    db.ExecuteRaw(QStringLiteral("DELETE FROM \"部門勘定科目\""));
    db.ExecuteRaw(QStringLiteral("CREATE TABLE Scratch (b BLOB)"));
    db.ExecuteRaw(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 400) "
                                 "INSERT INTO Scratch SELECT zeroblob(3000) FROM n"));
    KilledWriterReady();
});

class BumonLoadFailure : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        folder = dir.file(QStringLiteral("data"));
        ASSERT_TRUE(QDir().mkpath(folder));
        base = MakeCompanyFile(folder, QStringLiteral("co"));
        file = base + QStringLiteral(".ma1");
        DaoDatabase db;
        db.Open(file);
        AddAccountClasses(db);
        InsertDepartments(db, {{0, QStringLiteral("全社"), 0, 2},
                               {5, QStringLiteral("営業"), 0, 1},
                               {7, QStringLiteral("東京"), 0, 0},
                               {8, QStringLiteral("大阪"), 0, 0}});
        for (int dept : {0, 5, 7, 8})
            for (int account : {111, 131})
                InsertEntry(db, account, dept, QString(), 1000 + dept, dept);
        db.Close();
        departments = ReadDepartments(file);
        entries = Rows(file, QStringLiteral("SELECT * FROM 部門勘定科目"));
        ASSERT_EQ(departments.size(), 4);
        ASSERT_EQ(entries.size(), 8);
    }

    // Opens the dialog as the suite's programs do (its exec); when it shows,
    // runs inside first and presses F12 (登録終了) in it. Returns whether it
    // showed.
    bool openAndRegister(const std::function<void()> &inside)
    {
        CKanjouBumonDialog dlg(base, 2);
        bool shown = false;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!dlg.isVisible())
                return;
            poll.stop();
            shown = true;
            inside();
            QApplication::setActiveWindow(&dlg);
            QTest::keyClick(&dlg, Qt::Key_F12);
            // A save that did not end it is left with 取消.
            if (dlg.isVisible())
                dlg.reject();
        });
        poll.start();
        dlg.exec();
        poll.stop();
        return shown;
    }

    void expectEveryRowKept()
    {
        EXPECT_TRUE(SameDepartments(ReadDepartments(file), departments));
        const QList<QVariantList> now = Rows(file, QStringLiteral("SELECT * FROM 部門勘定科目"));
        EXPECT_EQ(now.size(), entries.size());
        EXPECT_TRUE(now == entries);
    }

    TestDir dir;
    QString folder;
    QString base;
    QString file;
    QList<DeptRow> departments;
    QList<QVariantList> entries;
};

} // namespace

// The last write was killed and the folder takes no writes, so it cannot be
// undone: the dialog does not open, says why once, and the file keeps every
// byte. Once the folder takes writes again, the departments are all there.
TEST_F(BumonLoadFailure, KilledWriteThatCannotBeUndone)
{
    const QByteArray before = ReadFileBytes(file);
    ASSERT_TRUE(KillWriterMidWrite(kDepartmentWriteEnv, file, file + QStringLiteral("-journal")));
    const QByteArray torn = ReadFileBytes(file);
    ASSERT_NE(torn, before) << "the kill came before the file was written";
    FrozenFolder frozen(folder);
    if (!frozen.Frozen())
        GTEST_SKIP() << frozen.WhyNot();

    ScriptedMessageBoxes boxes;
    // Were it opened, the folder would take writes again before 登録終了.
    EXPECT_FALSE(openAndRegister([&] { frozen.Thaw(); }));
    ASSERT_EQ(boxes.count(), 1);
    const QString told = boxes.shown()[0].text;
    EXPECT_TRUE(told.contains(file)) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("中断"))) << told.toStdString();
    EXPECT_TRUE(ReadFileBytes(file) == torn);
    EXPECT_TRUE(QFile::exists(file + QStringLiteral("-journal")));

    frozen.Thaw();
    expectEveryRowKept();
}

// Another program holds the file (its write lock taken): the dialog does not
// open and says so once, naming the file; when the other program lets go
// before 登録終了 nothing is written either.
TEST_F(BumonLoadFailure, FileHeldByAnotherProgram)
{
    const QByteArray before = ReadFileBytes(file);
    HeldFile other(file);
    ASSERT_TRUE(other.Held()) << other.WhyNot();
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(openAndRegister([&] { other.LetGo(); }));
    other.LetGo();
    ASSERT_EQ(boxes.count(), 1);
    const QString told = boxes.shown()[0].text;
    EXPECT_TRUE(told.contains(file)) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("使用中"))) << told.toStdString();
    EXPECT_TRUE(ReadFileBytes(file) == before);
    expectEveryRowKept();
}
