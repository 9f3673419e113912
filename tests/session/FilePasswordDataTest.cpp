// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/prompt/MessageBox.h"

#include "support/CompanyFixture.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "company/CompanySession.h"
#include "session/FilePasswordData.h"
#include "session/TVRDatabase.h"
#include "support/TestSupport.h"

namespace {

// Gives each test an open company session on a file in its own directory. The session lives in
// globals such as AppData() and g_pDaoDatabase, so it is reset both before and after a test.
class FilePasswordDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSession();
        // The company as the open leaves it (its schema upgrade paid once
        // per program): the rights are what these tests are about.
        base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("権限"));
        // Both paths have to be set before the session is opened. The data path has no extension;
        // the database file is the same path with ".ma1".
        AppData().m_strDataPath = base;
        g_szCompanyDbFile = base + QStringLiteral(".ma1");
        ASSERT_EQ(1, OpenCompanySession(0));
    }
    // TearDown runs before the members are destroyed, so the session is reset while dir still
    // exists.
    void TearDown() override { ResetSession(); }

    TestDir dir;
    QString base;
    ScriptedMessageBoxes boxes;
};

} // namespace

TEST_F(FilePasswordDataTest, EmptyTablesAllowEverythingWithoutLogin)
{
    CFilePasswordData data;
    data.LoadSecurityTables();
    // Loading empty tables still yields the administrator group, but no user. With no user there
    // is nobody to log in, and the check allows the command.
    ASSERT_EQ(1u, data.groups().size());
    EXPECT_EQ(QStringLiteral("管理者"), data.groups()[0]->name);
    EXPECT_EQ(0, data.userCount());
    EXPECT_TRUE(data.CheckMenuRight(32812, RightOpen));
}

TEST_F(FilePasswordDataTest, RightsRefuseTheListedBits)
{
    CFilePasswordData data;
    data.LoadSecurityTables();
    // The map holds what is refused, not what is granted. Here 3 refuses bits 1 and 2 of the
    // command, and it applies although nobody has logged in.
    data.groups()[0]->rights[32812] = 3;
    // A request is refused when all its bits are listed. 5 is 4 + 1, and it passes because 4 is
    // not listed, even though 1 is.
    const struct Case {
        int bits;
        bool allowed;
    } cases[] = {{1, false}, {2, false}, {3, false}, {4, true}, {5, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bits);
        EXPECT_EQ(c.allowed, data.CheckMenuRight(32812, c.bits));
    }
    // The sum comes to 32813, a command with no entry in the map.
    EXPECT_TRUE(data.CheckMenuRight(32812 + 65536 * 0 + 1, RightOpen)) << "another command";
}

TEST_F(FilePasswordDataTest, RemovedGroupTakesItsUsersAndRightsAndKeepsTheOthers)
{
    CFilePasswordData data;
    data.LoadSecurityTables();
    SecGroup *sales = data.AddGroup(1, QStringLiteral("営業"));
    data.AddUser(1, QStringLiteral("佐藤"), QStringLiteral("a"));
    sales->rights[32812] = RightOpen;
    data.AddGroup(2, QStringLiteral("経理"));
    data.AddUser(2, QStringLiteral("鈴木"), QStringLiteral("b"));
    EXPECT_FALSE(data.RemoveGroup(data.groups()[0].get())) << "the administrator group stays";
    // The groups are held by smart pointers in groups(), so sales must not be used after this
    // call.
    ASSERT_TRUE(data.RemoveGroup(sales));
    data.SaveSecurityTables();

    // A second object reads the tables afresh, so the checks see what was stored and not what the
    // first one has in memory.
    CFilePasswordData again;
    again.LoadSecurityTables();
    ASSERT_EQ(2u, again.groups().size());
    EXPECT_EQ(QStringLiteral("経理"), again.groups()[1]->name);
    ASSERT_EQ(1u, again.groups()[1]->users.size());
    EXPECT_EQ(QStringLiteral("鈴木"), again.groups()[1]->users[0]->name);
    // 経理 moves up from position 2 to 1, and the group index of its user has to move with it.
    EXPECT_EQ(1, again.groups()[1]->users[0]->groupIndex);
    // 経理 now has the position of the removed group. Rights left behind in the tables under that
    // position would become its own.
    EXPECT_TRUE(again.groups()[1]->rights.empty());
}

TEST_F(FilePasswordDataTest, LoginHistoryAndStoredHash)
{
    {
        CFilePasswordData setup;
        setup.LoadSecurityTables();
        setup.AddGroup(0, QStringLiteral("経理"));
        setup.AddUser(0, QStringLiteral("admin"), QStringLiteral("Secret1"));
        setup.AddUser(1, QStringLiteral("sato\"q"), QStringLiteral("pw"));
        // The same name and password as the user in group 0, to decide below which of the two a
        // login finds.
        setup.AddUser(1, QStringLiteral("admin"), QStringLiteral("Secret1"));
        setup.groups()[1]->rights[35008] = RightOpen;
        setup.SaveSecurityTables();
    }
    // Reads the table directly, so the stored form of the password is checked without going
    // through the class under test.
    DaoRecordset users(g_pDaoDatabase);
    users.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [Sec-User]"));
    for (; !users.IsEOF(); users.MoveNext()) {
        const QString stored = users.GetFieldValue(3).toString();
        EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$"))) << stored.toStdString();
        EXPECT_FALSE(stored.contains(QStringLiteral("Secret1")));
    }

    CFilePasswordData data;
    data.LoadSecurityTables();
    ASSERT_EQ(3, data.userCount());
    EXPECT_FALSE(data.LoginUser(QStringLiteral("ADMIN"), QStringLiteral("Secret1"))) << "names are case-sensitive";
    EXPECT_FALSE(data.LoginUser(QStringLiteral("admin"), QStringLiteral("secret1")));
    ASSERT_TRUE(data.LoginUser(QStringLiteral("admin"), QStringLiteral("Secret1")));
    EXPECT_EQ(data.groups()[0].get(), data.currentGroup()) << "the earlier group wins";
    // The login itself is entered in the history, as command 0 with a time.
    EXPECT_EQ(0, data.currentUser()->history[0].commandId);
    EXPECT_NE(0, data.currentUser()->history[0].time);

    // The history is newest first and holds 50 entries. The login and 51 commands make 52, so the
    // login and 30001 drop out and 30002 is the last one left.
    for (int i = 1; i <= 51; ++i)
        ASSERT_TRUE(data.CheckMenuRight(30000 + i, RightOpen));
    EXPECT_EQ(30051, data.currentUser()->history[0].commandId);
    EXPECT_EQ(30002, data.currentUser()->history[49].commandId);

    // A quote in a name is only data.
    CFilePasswordData other;
    other.LoadSecurityTables();
    ASSERT_TRUE(other.LoginUser(QStringLiteral("sato\"q"), QStringLiteral("pw")));
    EXPECT_FALSE(other.CheckMenuRight(35008, RightOpen));
    const int before = other.currentUser()->history[0].commandId;
    // The refused command is not recorded: the newest entry is still the login.
    EXPECT_EQ(0, before);
    // SaveSecurityTables was not called on data, so its history must have been stored as the
    // commands were checked. The login through the other object has not overwritten it.
    CFilePasswordData reread;
    reread.LoadSecurityTables();
    EXPECT_EQ(30051, reread.groups()[0]->users[0]->history[0].commandId) << "history stored";
}

TEST_F(FilePasswordDataTest, ThreeFailedLoginsDropTheFile)
{
    {
        CFilePasswordData setup;
        setup.LoadSecurityTables();
        setup.AddUser(0, QStringLiteral("u"), QStringLiteral("right"));
        setup.SaveSecurityTables();
    }
    // The fixture's session has to be closed first, since each round below opens the file itself.
    CloseCompanySession();
    struct Case {
        const char *name;
        QStringList passwords;
        int opened;
    } cases[] = {{"three wrong", {"a", "b", "c"}, 0}, {"two wrong then right", {"a", "b", "right"}, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        CompanyOpenHooks hooks;
        // Hands out one password per call. QStringList::value gives an empty string past the end,
        // so an unexpected fourth call shows up in the count of asked and does not crash.
        hooks.login = [&](QString *name, QString *password) {
            *name = QStringLiteral("u");
            *password = c.passwords.value(asked++);
            return true;
        };
        // Set again in each round, because a refused open leaves the path empty.
        AppData().m_strDataPath = base;
        EXPECT_EQ(c.opened, OpenCompanyFile(0, hooks));
        // Three prompts in both cases: the third try still counts when it is right, and no fourth
        // follows when it is wrong.
        EXPECT_EQ(3, asked);
        EXPECT_EQ(c.opened == 1, !AppData().m_strDataPath.isEmpty());
        EXPECT_EQ(c.opened == 1, g_pDaoDatabase->IsOpen());
        CloseCompanySession();
    }
}
