// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "ledger/SonotaSettei.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "platform/profile/Profile.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "../app/nextyear/NextYearFixture.h"

namespace {

// Checks how CSonotaSettei loads and saves its ten numbered values against a real company file in
// a temporary folder. The fixture points the session and the profile at that folder and creates
// the settings table without rows, so each test decides what Load finds: nothing, several rows, a
// read-only session or no table. Results are read back from the file itself, and the scripted
// message boxes record what the user would have been shown.
class SonotaSetteiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSession();
        CProfile::SetProfileFile(dir.file(QStringLiteral("profile.ini")));
        base = MakeCompanyFile(dir.path(), QStringLiteral("co"));
        AppData().m_strDataPath = base;
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        QList<DaoFieldInfo> fields;
        // Counted from 1 so that the columns Data1 to Data10 line up with the index that Data(n)
        // and SetData(n) take.
        for (int i = 1; i <= 10; ++i) {
            DaoFieldInfo f;
            f.name = QStringLiteral("Data%1").arg(i);
            f.type = dbInteger;
            f.size = DaoTypeSize(dbInteger, 1);
            f.attributes = dbFixedField;
            f.defaultValue = QStringLiteral("0");
            fields << f;
        }
        db.CreateTable(CSonotaSettei::kTable, fields);
    }
    void TearDown() override
    {
        CProfile::SetProfileFile(QString());
        ResetSession();
    }
    // The placeholders are filled by position, so the list must hold exactly ten values, Data1
    // first.
    void insertRow(const QVariantList &values)
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        db.Execute(QStringLiteral("INSERT INTO [その他の設定] (Data1,Data2,Data3,Data4,Data5,Data6,Data7,Data8,Data9,"
                                  "Data10) VALUES (?,?,?,?,?,?,?,?,?,?)"),
                   values);
    }
    QString file() const { return base + QStringLiteral(".ma1"); }
    TestDir dir;
    QString base;
    ScriptedMessageBoxes boxes;
};

} // namespace

TEST_F(SonotaSetteiTest, NoRowTakesTheProfileValueAndWritesOneRow)
{
    {
        CSonotaSettei s;
        EXPECT_EQ(s.Load(), 0);
        EXPECT_EQ(s.Data(1), 2); // the default of "SyouhizeiSyoriInit"
        for (int n = 2; n <= 10; ++n)
            EXPECT_EQ(s.Data(n), 0);
    }
    EXPECT_EQ(ColumnValues(file(), CSonotaSettei::kTable, QStringLiteral("Data1")), QStringList{"2"});
    CProfile().WriteProfileInt(QStringLiteral("Option"), QStringLiteral("SyouhizeiSyoriInit"), 3);
    // The profile now says 3 and this second row holds 0, so the 2 expected below can come only
    // from the row the first Load wrote.
    insertRow({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    CSonotaSettei again;
    EXPECT_EQ(again.Load(), 0);
    EXPECT_EQ(again.Data(1), 2); // the first row counts; it is set already
}

TEST_F(SonotaSetteiTest, RowIsReadAndSavedWhole)
{
    insertRow({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // A second row of nines shows which row Load takes, and gives Save a surplus row: the table
    // must hold one row afterwards, with Data1 changed to 4 and Data10 still 10.
    insertRow({9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    CSonotaSettei s;
    ASSERT_EQ(s.Load(), 0);
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(s.Data(n), n);
    s.SetData(1, 4);
    ASSERT_EQ(s.Save(), 0);
    EXPECT_EQ(RowCount(file(), CSonotaSettei::kTable), 1);
    EXPECT_EQ(ColumnValues(file(), CSonotaSettei::kTable, QStringLiteral("Data1")), QStringList{"4"});
    EXPECT_EQ(ColumnValues(file(), CSonotaSettei::kTable, QStringLiteral("Data10")), QStringList{"10"});
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(SonotaSetteiTest, ReadOnlySessionKeepsTheValueInMemoryOnly)
{
    // Set before Load, which would otherwise write the profile's value into the empty table as a
    // new row.
    AppData().m_bReadOnly = 1;
    CSonotaSettei s;
    EXPECT_EQ(s.Load(), 0);
    EXPECT_EQ(s.Data(1), 2);
    EXPECT_EQ(RowCount(file(), CSonotaSettei::kTable), 0);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(SonotaSetteiTest, MissingTableIsReported)
{
    {
        DaoDatabase db;
        db.Open(file());
        db.DeleteTable(CSonotaSettei::kTable);
    }
    CSonotaSettei s;
    EXPECT_EQ(s.Load(), -1);
    // Asserted, not just expected, because shown()[0] below needs an entry to exist.
    ASSERT_EQ(boxes.count(), 1);
    // The failed read names the file.
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("ファイル '%1' を読み込めませんでした。").arg(file())))
        << boxes.shown()[0].text.toStdString();
}
