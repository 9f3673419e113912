// SPDX-License-Identifier: GPL-3.0-or-later
// The company record's special accounts kept in step with the account
// assignments at open, for the command-line update and for the owner
// accounts; the manufacturing-cost accounts following the cost-report flag.
#include <gtest/gtest.h>

#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"

#include "accounts/AccountAssignments.h"
#include "accounts/TAInitData.h"
#include "company/CompanySession.h"
#include "dbschema/TableCopier.h"
#include "ledger/KanjouMas.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "session/TVRDatabase.h"
#include "support/CompanyFixture.h"
#include "support/TestSupport.h"

#include "AccountsTestSupport.h"

namespace {

// Makes a company file in a temporary directory for each test and checks what the
// account-assignment functions leave in it. use() points the session at the file and reads its
// record into AppData without opening it; open() does the same and then opens the company. Tests
// change the record in AppData, call a function and compare with stored(), which rereads the
// record from disk. The session and the template folder are process-wide, so SetUp and TearDown
// both reset them.
class AccountAssignmentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSession();
        // The fixture puts nothing in this folder, so the rows the tests expect do not come from a
        // template database.
        CTableCopier::SetTemplateFolder(dir.file(QStringLiteral("none")));
        base = MakeCompanyFile(dir.path(), QStringLiteral("co"));
        file = base + QStringLiteral(".ma1");
    }
    void TearDown() override
    {
        CTableCopier::SetTemplateFolder(QString());
        ResetSession();
    }

    // The file as the session's company, its record read (not opened).
    CTavroAppData &use()
    {
        CTavroAppData &app = AppData();
        app.m_strDataPath = base;
        g_szCompanyBasePath = base;
        ReadCompanyInfo(file, &app.m_companyInfo);
        return app;
    }
    bool open()
    {
        use();
        return OpenCompanyFile(0) == 1;
    }

    CompanyInfo stored() const
    {
        CompanyInfo rec;
        rec.clear();
        ReadCompanyInfo(file, &rec);
        return rec;
    }

    TestDir dir;
    QString base;
    QString file;
    ScriptedMessageBoxes boxes;
};

} // namespace

TEST_F(AccountAssignmentsTest, OpenCompletesTheRecordOnceAndAgainWritesNothing)
{
    ASSERT_TRUE(open());
    // An older file without assignments gets its 91 rows at the first open.
    EXPECT_EQ(CTAInitData::kArrayCount, ReadAssignmentRows(file).size());
    EXPECT_EQ(302, stored().assignedAccount2);
    EXPECT_EQ(980, stored().assignedAccount1);
    EXPECT_EQ(999, AppData().m_nSeizouGenkaPos);
    const QList<QByteArray> rows = ReadAssignmentRows(file);
    const QByteArray record = stored().toBytes();
    // The second open has to work from the file, not from what the first one left in memory, or
    // unchanged bytes would prove little.
    CloseCompanySession();
    ClearSessionCaches();

    ASSERT_TRUE(open());
    EXPECT_EQ(rows, ReadAssignmentRows(file));
    EXPECT_EQ(record, stored().toBytes());
}

TEST_F(AccountAssignmentsTest, CommandLineUpdateFillsOnlyAnEmptyRecord)
{
    CTavroAppData &app = use();
    // Zeroes the session's copy, not the file; the call works from that copy, and stored() then
    // looks at the file.
    app.m_companyInfo.assignedAccount1 = 0;
    app.m_companyInfo.assignedAccount2 = 0;
    ASSERT_TRUE(CompleteSpecialAccountsForUpdate());
    EXPECT_EQ(302, stored().assignedAccount2);
    EXPECT_EQ(980, stored().assignedAccount1);
    EXPECT_EQ(999, app.m_nSeizouGenkaPos);

    // A record that names either account is left as it is.
    app.m_companyInfo.assignedAccount2 = 404;
    // Zero serves as a marker: the refused call must leave it, and
    // CheckManufacturingCostPosition() alone then brings back 999.
    app.m_nSeizouGenkaPos = 0;
    EXPECT_FALSE(CompleteSpecialAccountsForUpdate());
    EXPECT_EQ(0, app.m_nSeizouGenkaPos);
    CheckManufacturingCostPosition();
    EXPECT_EQ(999, app.m_nSeizouGenkaPos);
}

TEST_F(AccountAssignmentsTest, OwnerAccountsAreFilledWhereTheyAreZero)
{
    CTavroAppData &app = use();
    app.m_companyInfo.ownerContrib = 1234;
    // Written first so that the session and the file both hold 1234; the call must then fill
    // ownerDrawings with 324 and leave ownerContrib alone.
    WriteCompanyInfoD(&app.m_companyInfo);
    ASSERT_TRUE(CompleteOwnerAccounts());
    EXPECT_EQ(324, stored().ownerDrawings);
    EXPECT_EQ(1234, stored().ownerContrib);
    EXPECT_FALSE(CompleteOwnerAccounts());

    // Without a company nothing is written anywhere.
    const QByteArray before = ReadFileBytes(file);
    app.m_strDataPath.clear();
    // Zero gives the call something to fill, so it still returns true; with the path cleared, the
    // bytes on disk must stay the same.
    app.m_companyInfo.ownerDrawings = 0;
    EXPECT_TRUE(CompleteOwnerAccounts());
    EXPECT_EQ(before, ReadFileBytes(file));
}

TEST_F(AccountAssignmentsTest, ManufacturingAccountsFollowTheCostReportFlag)
{
    {
        // Classes 1 (assets) with 1.1 and 1.2, where 1.2.1 is a
        // manufacturing-cost class holding the fixture's accounts.
        DaoDatabase db;
        db.Open(file, false, false, CompanyConnectString());
        // Rows run parent first, with the child count as second value: 資産 claims 流動 and 製造, and 製造
        // claims 製造経費. The last two numbers go to V1 and V2.
        const QVariantList rows[] = {{QStringLiteral("資産"), 2, 0, 0},
                                     {QStringLiteral("流動"), 0, 0, 0},
                                     {QStringLiteral("製造"), 1, 3, 1},
                                     {QStringLiteral("製造経費"), 0, 3, 1}};
        for (const QVariantList &r : rows)
            db.Execute(QStringLiteral("INSERT INTO [勘定区分] ([勘定名],[子数],[貸借],[合計],[合計名],[V1],[V2],[V3]) "
                                      "VALUES (?,?,0,0,'',?,?,0)"),
                       r);
        db.Close();
    }
    ASSERT_TRUE(open());
    CTavroAppData &app = AppData();
    for (int flag : {0, 1}) {
        app.m_companyInfo.costReport = uint8_t(flag);
        ASSERT_TRUE(UpdateManufacturingAccounts());
        app.kanjouMas().Load();
        // An empty list would let the loop below pass without checking a single account.
        ASSERT_FALSE(app.kanjouMas().m_kamokuList.empty());
        for (const auto &k : app.kanjouMas().m_kamokuList)
            EXPECT_EQ(flag, k->activeFlag) << k->codeText.toStdString();
    }
}
