// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/prompt/MessageBox.h"
#include "support/TestSupport.h"

namespace {

// Gives each test a folder with a company file abc.ma1, holding one empty table t, and an empty
// x.mdb. The open flag and the data path are globals, so they are put back on both sides of a test
// and a failed one cannot disturb the next.
class TVRDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_bCompanyDbOpen = 0;
        DaoDatabase make;
        make.Create(dir.file(QStringLiteral("abc.ma1")));
        DaoFieldInfo a;
        a.name = QStringLiteral("a");
        a.type = dbLong;
        a.size = 4;
        a.attributes = dbFixedField;
        make.CreateTable(QStringLiteral("t"), {a});
        make.Close();
        DaoDatabase other;
        other.Create(dir.file(QStringLiteral("x.mdb")));
        other.Close();
        // The data path carries no extension; an open with an empty path is expected to turn it
        // into abc.ma1.
        AppData().m_strDataPath = dir.file(QStringLiteral("abc"));
    }
    void TearDown() override
    {
        AppData().m_strDataPath.clear();
        g_bCompanyDbOpen = 0;
    }
    TestDir dir;
};

TEST_F(TVRDatabaseTest, EmptyPathOpensTheOpenCompanyReadOnly)
{
    ScriptedMessageBoxes boxes;
    CTVRDatabase db;
    // The second argument asks for write access: false here makes CanUpdate false, true in the
    // next test makes it true.
    EXPECT_EQ(db.OpenCompany(QString(), false), 1);
    EXPECT_EQ(db.GetName(), dir.file(QStringLiteral("abc.ma1")));
    EXPECT_FALSE(db.CanUpdate());
    EXPECT_EQ(g_bCompanyDbOpen, 1);
    EXPECT_EQ(db.CloseCompany(), 1);
    EXPECT_EQ(g_bCompanyDbOpen, 0);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(TVRDatabaseTest, ExtensionIsAddedOnlyWhenMissing)
{
    CTVRDatabase a, b;
    a.OpenCompany(dir.file(QStringLiteral("x.mdb")), true);
    EXPECT_EQ(a.GetName(), dir.file(QStringLiteral("x.mdb")));
    EXPECT_TRUE(a.CanUpdate());
    // Closed before b opens, because an open while another is in use raises the overlap message.
    a.CloseCompany();
    b.OpenCompany(dir.file(QStringLiteral("abc")), false);
    EXPECT_EQ(b.GetName(), dir.file(QStringLiteral("abc.ma1")));
    b.CloseCompany();
}

TEST_F(TVRDatabaseTest, OverlappingUseIsDiagnosedButWorks)
{
    ScriptedMessageBoxes boxes;
    CTVRDatabase first, second;
    first.OpenCompany(QString(), false);
    // The flag is already 1 from the first open, so this one reports (2) but still goes through,
    // and the query below works.
    second.OpenCompany(QString(), true);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("CTVRDatabase 排他的エラー(2)"));
    EXPECT_EQ(second.QueryValue(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
    // The first close clears the shared flag without a message. The second close then finds it
    // cleared although its own database is open, and reports (1).
    first.CloseCompany();
    EXPECT_EQ(boxes.count(), 1);
    second.CloseCompany();
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("CTVRDatabase 排他的エラー(1)"));

    CTVRDatabase never;
    // An object that never opened anything closes with 1 and stays silent, even though the flag is
    // 0 here too.
    EXPECT_EQ(never.CloseCompany(), 1);
    EXPECT_EQ(boxes.count(), 2);
}

TEST_F(TVRDatabaseTest, FailedOpenThrowsAndLeavesTheFlag)
{
    CTVRDatabase db;
    try {
        db.OpenCompany(dir.file(QStringLiteral("missing")), false);
        FAIL() << "a missing file must throw";
    } catch (const DaoException &e) {
        EXPECT_EQ(e.code(), 3024);
    }
    // The flag may only be set once the open has succeeded; left at 1, it would make the next open
    // report an overlap.
    EXPECT_EQ(g_bCompanyDbOpen, 0);
}

TEST(CompanyConnect, PasswordIsASettingWithTheSuiteDefault)
{
    EXPECT_EQ(CompanyConnectString(), QStringLiteral(";PWD=") + CompanyFilePassword());
    // The argument changes only the case of the keyword, not the password.
    EXPECT_EQ(CompanyConnectString(true), QStringLiteral(";pwd=") + CompanyFilePassword());
    // The password is shared by the whole process, so it is saved here and put back for the tests
    // that follow.
    const QString saved = CompanyFilePassword();
    SetCompanyFilePassword(QStringLiteral("other"));
    EXPECT_EQ(CompanyConnectString(), QStringLiteral(";PWD=other"));
    SetCompanyFilePassword(saved);
}

TEST(DaoGlobals, CreateAndDeleteTheSessionObjects)
{
    // Set to 1 first, so that the 0 expected below proves that creating the objects resets it.
    AppData().m_bReadOnly = 1;
    CreateDaoGlobals(true);
    ASSERT_NE(g_pDaoDatabase, nullptr);
    ASSERT_NE(g_pDaoTableDef, nullptr);
    // The database object is created closed; opening a file on it is left to the caller.
    EXPECT_FALSE(g_pDaoDatabase->IsOpen());
    EXPECT_EQ(AppData().m_bReadOnly, 0);
    CreateDaoGlobals(false);
    EXPECT_EQ(g_pDaoDatabase, nullptr);
    EXPECT_EQ(g_pDaoTableDef, nullptr);
}

} // namespace
