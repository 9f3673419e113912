// SPDX-License-Identifier: GPL-3.0-or-later
// The report options record in the company file.
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "dbschema/ModuleTables.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "reports/statements/KakusyuSetteiData.h"
#include "session/AppData.h"

namespace {

using K = CKakusyuSetteiData;

// A company whose options table is made as a new company's is (without the
// journal-entry columns, which older files lack too).
struct OptionsCompany : AssetCompany {
    // The base class supplies the company file. This constructor adds the options table and closes
    // its own connection before any test body touches the file.
    OptionsCompany()
    {
        DaoDatabase db;
        db.Open(dbFile());
        CreateKakusyuSetteiTable(db);
        db.Close();
    }
    int rows() const { return value(QStringLiteral("SELECT COUNT(*) FROM [各種設定_v0]")).toInt(); }
};

TEST(KakusyuSetteiData, ResetLeavesEveryValueUnset)
{
    K k;
    // A value other than -1 goes in first, so the loop below proves that Reset clears a slot in
    // use.
    k.Set(K::OutputMeisaiBumon, 5);
    k.Reset();
    EXPECT_EQ(k.GetUnstored(), -1);
    for (int slot = 0; slot < K::kSlotCount; ++slot)
        EXPECT_EQ(k.Get(slot), -1) << slot;
}

TEST(KakusyuSetteiData, NullAndMissingColumnsLoadAsTheirDefaultsAndTheLoadOnlyReads)
{
    OptionsCompany company;
    company.exec(QStringLiteral("DELETE FROM [各種設定_v0]"));
    // The insert names one column. The UPDATE then sets the others to Null by name, so no default
    // from the table definition can hide how Null is loaded.
    company.exec(QStringLiteral("INSERT INTO [各種設定_v0] (zougen_chk0) VALUES (NULL)"));
    // Every column Null; the journal columns are missing.
    company.exec(QStringLiteral("UPDATE [各種設定_v0] SET OutputMeisaiCheck1 = NULL, OutputMeisaiCheck2 = NULL, "
                                "OutputMeisaiCheck3 = NULL, OutputMeisaiCheck4 = NULL, OutputMeisaiCheck5 = NULL, "
                                "OutputMeisaiCheck6 = NULL, OutputMeisaiYousiki = NULL, OutputMeisaiSyuukei = NULL, "
                                "OutputMeisaiJunjo = NULL, OutputMeisaiKikan = NULL, OutputMeisaiSyubetsu = NULL, "
                                "OutputMeisaiBumon = NULL, OutputMeisaiHouhou = NULL, zougen_cmb0 = NULL"));
    K k;
    ASSERT_TRUE(k.Load());
    // The default for Null differs by slot: 1 for five of them, -1 for OutputMeisaiBumon and 0 for
    // the rest. NoColumn14 also reads 0 once a row has been loaded.
    const std::pair<int, int> expected[] = {
        {K::OutputMeisaiCheck1, 1},  {K::OutputMeisaiCheck2, 1},  {K::OutputMeisaiCheck3, 0},
        {K::OutputMeisaiCheck4, 0},  {K::OutputMeisaiCheck5, 0},  {K::OutputMeisaiCheck6, 0},
        {K::OutputMeisaiYousiki, 1}, {K::OutputMeisaiSyuukei, 1}, {K::OutputMeisaiJunjo, 1},
        {K::OutputMeisaiKikan, 0},   {K::OutputMeisaiSyubetsu, 0}, {K::OutputMeisaiBumon, -1},
        {K::OutputMeisaiHouhou, 0},  {K::ZougenChk0, 0},          {K::ZougenCmb0, 0},
        {K::NoColumn14, 0},
    };
    for (const auto &[slot, value] : expected)
        EXPECT_EQ(k.Get(slot), value) << K::ColumnName(slot).toStdString();
    EXPECT_EQ(k.GetUnstored(), -1);
    // The journal columns the file lacks load as Null and stay missing: the
    // open adds them, a load never alters the file.
    auto hasColumn = [&](int slot) {
        // Each call opens its own connection, so the answer comes from the file and not from
        // anything k holds.
        DaoDatabase db;
        db.Open(company.dbFile(), false, true);
        DaoFieldInfo info;
        return db.GetFieldInfo(K::kTable, K::ColumnName(slot), &info);
    };
    for (int slot = K::TVRSiwakeradio; slot <= K::TVRSiwakeday; ++slot) {
        EXPECT_FALSE(hasColumn(slot)) << K::ColumnName(slot).toStdString();
        EXPECT_EQ(k.Get(slot), -1) << K::ColumnName(slot).toStdString();
    }
    // EnsureFields is the step that adds the missing columns, so the same check must now give the
    // opposite answer.
    k.EnsureFields();
    for (int slot = K::TVRSiwakeradio; slot <= K::TVRSiwakeday; ++slot)
        EXPECT_TRUE(hasColumn(slot)) << K::ColumnName(slot).toStdString();
}

TEST(KakusyuSetteiData, EmptyTableLoadsUnsetAndSaveLeavesExactlyOneRowKeepingEveryValue)
{
    OptionsCompany company;
    company.exec(QStringLiteral("DELETE FROM [各種設定_v0]"));
    K k;
    // A table without rows is still a successful load. Every slot then stays at -1, NoColumn14
    // included, unlike a row full of Nulls.
    ASSERT_TRUE(k.Load());
    for (int slot = 0; slot < K::kSlotCount; ++slot)
        EXPECT_EQ(k.Get(slot), -1) << slot;

    // Two rows are put in so that Save has to remove the surplus as well as write its own.
    company.exec(QStringLiteral("INSERT INTO [各種設定_v0] (zougen_chk0) VALUES (1)"));
    company.exec(QStringLiteral("INSERT INTO [各種設定_v0] (zougen_chk0) VALUES (2)"));
    // Each slot gets its own number (-7, -4, -1, 2 and so on), so two columns swapped on the way
    // would show.
    for (int slot = 0; slot < K::kSlotCount; ++slot)
        k.Set(slot, slot * 3 - 7);
    ASSERT_TRUE(k.Save());
    EXPECT_EQ(company.rows(), 1);

    K again;
    // The table began without the journal columns and Load does not add them, so their values can
    // come back only if Save made room for them first.
    ASSERT_TRUE(again.Load());
    for (int slot = 0; slot < K::kSlotCount; ++slot)
        EXPECT_EQ(again.Get(slot), slot == K::NoColumn14 ? 0 : slot * 3 - 7) << slot;
    ASSERT_TRUE(again.Save());
    EXPECT_EQ(company.rows(), 1);
    // Reading one column by its name in SQL catches a slot tied to the wrong column, which a Save
    // and Load sharing the mistake would hide.
    EXPECT_EQ(company.value(QStringLiteral("SELECT flag_kojin_zokusei FROM [各種設定_v0]")).toInt(),
              K::FlagKojinZokusei * 3 - 7);
}

TEST(KakusyuSetteiData, ReadOnlySessionNeitherAltersNorSavesAndSaysSo)
{
    OptionsCompany company;
    K k;
    ASSERT_TRUE(k.Load());
    const QByteArray before = company.tableDump(K::kTable);
    AppData().m_bReadOnly = 1;
    k.Set(K::OutputMeisaiJunjo, 0);
    {
        ScriptedMessageBoxes boxes;
        EXPECT_FALSE(k.Save());
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_FALSE(boxes.shown().at(0).text.isEmpty());
    }
    // Loading must still work while the session is read-only.
    K reread;
    EXPECT_TRUE(reread.Load());
    // The flag belongs to the session and not to k, so it is put back before the test ends.
    AppData().m_bReadOnly = 0;
    EXPECT_EQ(company.tableDump(K::kTable), before);
    EXPECT_EQ(reread.Get(K::OutputMeisaiJunjo), 1);
}

TEST(KakusyuSetteiData, FailedSaveKeepsTheStoredRow)
{
    OptionsCompany company;
    K k;
    ASSERT_TRUE(k.Load());
    const QByteArray before = company.tableDump(K::kTable);
    // A trigger makes the insert fail after the delete ran.
    company.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON [各種設定_v0] "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    k.Set(K::OutputMeisaiYousiki, 0);
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(k.Save());
    EXPECT_EQ(boxes.count(), 1);
    // ABORT undoes just the failing insert, not the delete before it. The dump can match only if
    // Save rolls both back together.
    EXPECT_EQ(company.tableDump(K::kTable), before);
}

} // namespace
