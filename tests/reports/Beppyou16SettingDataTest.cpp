// SPDX-License-Identifier: GPL-3.0-or-later
// The Schedule 16 screen's choices in the company file.
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "dbschema/ModuleTables.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "reports/beppyou16/Beppyou16SettingData.h"
#include "session/AppData.h"

namespace {

// A company whose table is made as a new company's is.
struct SettingsCompany : AssetCompany {
    // Builds the table with the product's own CreateBeppyou16Table and closes this connection
    // before the test body runs its own statements or calls Load.
    SettingsCompany()
    {
        DaoDatabase db;
        db.Open(dbFile());
        CreateBeppyou16Table(db);
        db.Close();
    }
    // The name goes into the SQL text unescaped, inside brackets, so pass plain column names only.
    // No WHERE clause is needed because the table is meant to hold a single row.
    QVariant column(const QString &name) const
    {
        return value(QStringLiteral("SELECT [%1] FROM [別表十六_v2]").arg(name));
    }
    int rows() const { return value(QStringLiteral("SELECT COUNT(*) FROM [別表十六_v2]")).toInt(); }
};

TEST(Beppyou16SettingData, AFreshTableSelectsNothingWithEmptyRemarksAndUnstoredFormChoices)
{
    SettingsCompany company;
    // The new-company row leaves the per-form columns empty.
    EXPECT_TRUE(company.column(QStringLiteral("radiob0")).isNull());
    CBeppyou16SettingData s;
    // A leftover value: the 0 expected below proves that Load overwrites the member instead of
    // leaving it as it was.
    s.radio4 = 7;
    ASSERT_TRUE(s.Load(nullptr));
    for (int form = 0; form < 6; ++form)
        EXPECT_EQ(s.Check(form), 0);
    EXPECT_EQ(s.radio0, 0);
    EXPECT_EQ(s.radio4, 0);
    EXPECT_TRUE(s.edit0.isEmpty() && s.edit1.isEmpty() && s.edit2.isEmpty());
    // A NULL column loads as -1, which keeps "never stored" apart from a stored choice of 0.
    for (int r : s.radiob)
        EXPECT_EQ(r, -1);
}

TEST(Beppyou16SettingData, SaveAndLoadKeepEveryChoiceAndTheUnusedValues)
{
    SettingsCompany company;
    // Odd values in columns the test never sets itself: Save must write check6 and check9 back as
    // 0, but carry radio1 and radiob9 through unchanged.
    company.exec(QStringLiteral("UPDATE [別表十六_v2] SET check6 = 5, check9 = 3, radio1 = 42, radiob0 = 0, radiob9 = 9"));
    CBeppyou16SettingData s;
    ASSERT_TRUE(s.Load(nullptr));
    EXPECT_EQ(s.radio1, 42);
    EXPECT_EQ(s.radiob[9], 9);
    s.check0 = 1;
    s.check5 = 1;
    s.radio0 = 1;
    s.radio4 = 1;
    s.edit0 = QStringLiteral("備考一");
    s.edit2 = QStringLiteral("二行の\r\n備考");
    // Writes 0, 1, 0, 1 and so on to entries 0 to 8. Entry 9 is left out so that the 9 loaded from
    // the table has to survive the save.
    for (int i = 0; i < 9; ++i)
        s.radiob[i] = i % 2;
    ASSERT_TRUE(s.Save(nullptr));
    // Save replaces the row; a second one would make the single-row reads ambiguous.
    EXPECT_EQ(company.rows(), 1);
    EXPECT_EQ(company.column(QStringLiteral("check6")).toInt(), 0);
    EXPECT_EQ(company.column(QStringLiteral("check9")).toInt(), 0);
    // Empty text is stored as this marker, and Load turns it back into an empty string, as the
    // check on back.edit1 shows.
    EXPECT_EQ(company.column(QStringLiteral("edit1")).toString(), QStringLiteral("$NULLSTRING$"));

    // A second object, so the values checked can only have come from the table.
    CBeppyou16SettingData back;
    ASSERT_TRUE(back.Load(nullptr));
    EXPECT_EQ(back.check0, 1);
    EXPECT_EQ(back.check1, 0);
    EXPECT_EQ(back.check5, 1);
    EXPECT_EQ(back.radio0, 1);
    EXPECT_EQ(back.radio1, 42);
    EXPECT_EQ(back.radio4, 1);
    EXPECT_EQ(back.edit0, QStringLiteral("備考一"));
    EXPECT_TRUE(back.edit1.isEmpty());
    EXPECT_EQ(back.edit2, QStringLiteral("二行の\r\n備考"));
    EXPECT_EQ(back.GetText(2), back.edit2);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(back.radiob[i], i % 2) << i;
    EXPECT_EQ(back.radiob[9], 9);
}

TEST(Beppyou16SettingData, AnOlderTableGetsItsPerFormColumnsAndReadsThemAsUnstored)
{
    AssetCompany company;
    // The layout without any radiob column; Load has to add them before it can read them.
    company.exec(QStringLiteral("CREATE TABLE [別表十六_v2] (check0 INTEGER, check1 INTEGER, check2 INTEGER, "
                                "check3 INTEGER, check4 INTEGER, check5 INTEGER, check6 INTEGER, check7 INTEGER, "
                                "check8 INTEGER, check9 INTEGER, radio0 INTEGER, radio1 INTEGER, radio2 INTEGER, "
                                "radio3 INTEGER, radio4 INTEGER, edit0 TEXT, edit1 TEXT, edit2 TEXT)"));
    company.exec(QStringLiteral("INSERT INTO [別表十六_v2] (check0, check1, check2, check3, check4, check5, radio2, "
                                "radio3, edit0, edit1, edit2) VALUES (1, 0, 1, 0, 0, 0, 1, 1, '$NULLSTRING$', "
                                "'古い備考', '$NULLSTRING$')"));
    CBeppyou16SettingData s;
    ASSERT_TRUE(s.Load(nullptr));
    EXPECT_EQ(s.check0, 1);
    EXPECT_EQ(s.check2, 1);
    EXPECT_EQ(s.radio2, 1);
    EXPECT_EQ(s.radio3, 1);
    EXPECT_EQ(s.edit1, QStringLiteral("古い備考"));
    for (int r : s.radiob)
        EXPECT_EQ(r, -1);
    // The columns are there now, still empty.
    EXPECT_TRUE(company.value(QStringLiteral("SELECT radiob9 FROM [別表十六_v2]")).isNull());
}

TEST(Beppyou16SettingData, AReadOnlySessionNeitherAltersNorSavesAndSaysSo)
{
    SettingsCompany company;
    company.exec(QStringLiteral("UPDATE [別表十六_v2] SET check0 = 1"));
    company.exec(QStringLiteral("ALTER TABLE [別表十六_v2] DROP COLUMN radiob9"));
    // Taken after the column is dropped, so putting radiob9 back would change the dump just as a
    // saved row would.
    const QByteArray before = company.tableDump(QStringLiteral("別表十六_v2"));
    AppData().m_bReadOnly = 1;
    // In place before Load, so the single message counted below also shows that loading read-only
    // stays silent.
    ScriptedMessageBoxes prompts;
    CBeppyou16SettingData s;
    ASSERT_TRUE(s.Load(nullptr));
    EXPECT_EQ(s.check0, 1);
    // Differs from the stored 1, so a save that went through would show in the dump.
    s.check0 = 0;
    EXPECT_FALSE(s.Save(nullptr));
    AppData().m_bReadOnly = 0;
    ASSERT_EQ(prompts.count(), 1);
    EXPECT_EQ(prompts.shown().at(0).text, QStringLiteral("読み込み専用でオープンしているため、設定は保存されません。"));
    EXPECT_EQ(company.tableDump(QStringLiteral("別表十六_v2")), before);
}

TEST(Beppyou16SettingData, AFailedSaveKeepsTheStoredRow)
{
    SettingsCompany company;
    company.exec(QStringLiteral("UPDATE [別表十六_v2] SET check3 = 1, edit0 = '残る'"));
    // A trigger refuses the new row after the old one was deleted.
    company.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON [別表十六_v2] BEGIN SELECT RAISE(ABORT, "
                                "'refused'); END"));
    ScriptedMessageBoxes prompts;
    CBeppyou16SettingData s;
    // The object is never loaded, and its 0 differs from the stored 1, so the old row can be told
    // from a new one.
    s.check3 = 0;
    EXPECT_FALSE(s.Save(nullptr));
    EXPECT_EQ(prompts.count(), 1);
    // The row is still there with its old values only if the delete is undone together with the
    // refused insert.
    EXPECT_EQ(company.rows(), 1);
    EXPECT_EQ(company.column(QStringLiteral("check3")).toInt(), 1);
    EXPECT_EQ(company.column(QStringLiteral("edit0")).toString(), QStringLiteral("残る"));
}

} // namespace
