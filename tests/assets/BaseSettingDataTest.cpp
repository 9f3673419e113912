// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "assets/BaseSettingData.h"
#include "platform/prompt/MessageBox.h"

namespace
{

// Adds one settings row by position, so the values must follow the table's column order. Both
// rounding modes are 2, 期 months 9 and the first past period 2023-04-01 to 2024-03-31, values that
// differ from the defaults, so a test can tell a row taken as stored from one initialised again.
// dummy goes to DUMMY00, which decides between the two.
void insertRow(const AssetCompany &company, int dummy, int tyuusyou = 1, int kaishibi = 20121001)
{
    company.exec(
        QStringLiteral(
            "INSERT INTO [基本設定] VALUES (103, 2, 2, ?, 1, 1, 0, 9, 1, 20230401, 20240331, -1, -1, -1, -1, "
            "-1, -1, -1, -1, ?, 1, 1, 1, ?, 0, 0)"),
        {tyuusyou, dummy, kaishibi});
}

} // namespace

TEST(BaseSettingData, Rounding)
{
    struct Case {
        double amount;
        int mode;
        double rounded;
    };
    // Mode 0 rounds down to the lower integer, not toward zero: -1.5 gives -2. Mode 1 rounds up,
    // so 1234.01 gives 1235. Mode 2 rounds halves upward, so -0.5 gives 0. The unlisted mode 9
    // turns 7.5 into 8, so it does not fall back to rounding down.
    const Case cases[] = {{1234.5, 0, 1234}, {1234.5, 1, 1235},  {1234.5, 2, 1235}, {-0.5, 2, 0},
                          {1234.4, 2, 1234}, {1234.01, 1, 1235}, {-1.5, 0, -2},     {7.5, 9, 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        CBaseSettingData s;
        // Both fields get the same mode because the two rounding methods must agree on each
        // amount.
        s.HasuuSyoukyakugaku = c.mode;
        s.HasuuZanzonkagaku = c.mode;
        EXPECT_EQ(s.RoundSyoukyakugaku(c.amount), c.rounded);
        EXPECT_EQ(s.RoundZanzonkagaku(c.amount), c.rounded);
    }
}

TEST(BaseSettingData, Teiritsu200StartDate)
{
    struct Case {
        int fiscalStart, tekiyou, kaishibi, start;
    };
    // With tekiyou 1 and no stored date, the start is the fiscal year's month and day on or after
    // 2012-04-01: 04-02 gives 2012-04-02, while 03-31 gives 2013-03-31. A stored date is used as
    // it is up to that last day. With tekiyou 0 the result is 2012-04-01 whatever is stored.
    const Case cases[] = {{20240401, 1, -1, 20120401},       {20241001, 1, -1, 20121001},
                          {20240101, 1, -1, 20130101},       {20240331, 1, -1, 20130331},
                          {20240402, 1, -1, 20120402},       {20241001, 0, -1, 20120401},
                          {20240101, 0, 20130101, 20120401}, {20240101, 1, 20121001, 20121001},
                          // An adoption date past what the transition reaches (a
                          // corporation's year spanning 2012-04-01 ends by 2013-03-30).
                          {20240101, 1, 20150101, 20130331}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fiscalStart);
        // GetTeiritsu200StartDate takes no argument; the fiscal start reaches it through the
        // company that is open, so the company must exist before the call.
        AssetCompany company(c.fiscalStart, c.fiscalStart + 9999);
        CBaseSettingData s;
        s.TeiritsuTekiyou = c.tekiyou;
        s.TeiritsuKaishibi = c.kaishibi;
        EXPECT_EQ(s.GetTeiritsu200StartDate(), c.start);
    }
    // A start of 0 is no date and derives to -1, the value for "none".
    EXPECT_EQ(CBaseSettingData::DeriveTeiritsu200Start(0), -1);
    EXPECT_EQ(CBaseSettingData::CountMonthsInPeriod(20230401, 20240331), 12);
    // A begun month counts as a whole one: the 15th to the 14th is 1, and one more day makes it 2.
    // A start on the missing April 31 still counts 12, and an end before the start gives -1.
    EXPECT_EQ(CBaseSettingData::CountMonthsInPeriod(20230415, 20230514), 1);
    EXPECT_EQ(CBaseSettingData::CountMonthsInPeriod(20230415, 20230515), 2);
    EXPECT_EQ(CBaseSettingData::CountMonthsInPeriod(20230431, 20240331), 12);
    EXPECT_EQ(CBaseSettingData::CountMonthsInPeriod(20240331, 20230401), -1);
}

TEST(BaseSettingData, OldRowOfTheOpenCompanyIsReinitialised)
{
    AssetCompany company(20240401, 20250331);
    // DUMMY00 = 1 marks the older kind of row. Read() without a path replaces its values with
    // defaults, here rounding 2 by 0 and months 9 by the period's 12.
    insertRow(company, 1);
    CBaseSettingData s;
    ASSERT_TRUE(s.Read());
    EXPECT_EQ(s.HasuuSyoukyakugaku, 0);
    EXPECT_EQ(s.HasuuZanzonkagaku, 1);
    EXPECT_EQ(s.Ikkatsusyoukyaku, 1);
    EXPECT_EQ(s.TeiritsuTekiyou, 0);
    EXPECT_EQ(s.TeiritsuKaishibi, 20120401);
    EXPECT_EQ(s.Kaikeikikan, 12);
    EXPECT_EQ(s.KanendoKaikeikikan00, -1);
    // The new values are also saved, marked with 2, and they take the place of the old row instead
    // of adding a second one.
    EXPECT_EQ(company.value(QStringLiteral("SELECT DUMMY00 FROM [基本設定]")).toInt(), 2);
    EXPECT_EQ(company.value(QStringLiteral("SELECT COUNT(*) FROM [基本設定]")).toInt(), 1);

    // Read by path, the same kind of row is taken as stored.
    company.exec(QStringLiteral("DELETE FROM [基本設定]"));
    insertRow(company, 1);
    CBaseSettingData byPath;
    // Reading by path neither replaces the values nor touches the file, so DUMMY00 stays 1 below.
    ASSERT_TRUE(byPath.Read(company.dbFile()));
    EXPECT_EQ(byPath.HasuuSyoukyakugaku, 2);
    EXPECT_EQ(byPath.Kaikeikikan, 9);
    EXPECT_EQ(byPath.KanendoKaikeikikan00, 20230401);
    EXPECT_EQ(byPath.TeiritsuKaishibi, 20121001);
    EXPECT_EQ(company.value(QStringLiteral("SELECT DUMMY00 FROM [基本設定]")).toInt(), 1);
}

TEST(BaseSettingData, EmptyTableOfTheOpenCompanyIsInitialised)
{
    AssetCompany company(20240101, 20241231);
    CBaseSettingData s;
    ASSERT_TRUE(s.Read());
    // The fiscal year starts on January 1, before April 1 in the calendar, so the derived date
    // falls in 2013.
    EXPECT_EQ(s.TeiritsuKaishibi, 20130101);
    EXPECT_EQ(company.value(QStringLiteral("SELECT Kaikeikikan FROM [基本設定]")).toInt(), 12);
}

TEST(BaseSettingData, NewerColumnsMissingReadAsDefaultsAndAreWrittenBack)
{
    AssetCompany company;
    // The table is rebuilt without TeigakuForceSet and EigyoukenForceSet. DUMMY00 is 2 in the row,
    // so it is not initialised again and its rounding of 1 must survive.
    company.exec(QStringLiteral("DROP TABLE [基本設定]"));
    company.exec(QStringLiteral(
        "CREATE TABLE [基本設定] (TVQVersion INTEGER, HasuuSyoukyakugaku INTEGER, HasuuZanzonkagaku INTEGER, "
        "Tyuusyoukigyou INTEGER, Syougakusisansyoukyaku10to20 INTEGER, Syougakusisansyoukyaku10to30 INTEGER, "
        "Ikkatsusyoukyaku INTEGER, Kaikeikikan INTEGER, KaikeikikanOWF INTEGER, KanendoKaikeikikan00 "
        "INTEGER, "
        "KanendoKaikeikikan01 INTEGER, KanendoKaikeikikan10 INTEGER, KanendoKaikeikikan11 INTEGER, "
        "KanendoKaikeikikan20 INTEGER, KanendoKaikeikikan21 INTEGER, KanendoKaikeikikan30 INTEGER, "
        "KanendoKaikeikikan31 INTEGER, KanendoKaikeikikan40 INTEGER, KanendoKaikeikikan41 INTEGER, DUMMY00 "
        "INTEGER, "
        "KojinKessanSyuukei INTEGER, KojinKessanJunjo INTEGER, TeiritsuTekiyou INTEGER, TeiritsuKaishibi "
        "INTEGER)"));
    company.exec(
        QStringLiteral("INSERT INTO [基本設定] VALUES (103, 1, 0, 0, 0, 0, 0, 12, 0, -1, -1, -1, -1, -1, -1, "
                       "-1, -1, -1, -1, 2, 0, 0, 1, -1)"));
    CBaseSettingData s;
    ScriptedMessageBoxes boxes;
    // The write-back fails on the table that lacks the columns: reported, not hidden.
    EXPECT_TRUE(s.Read());
    EXPECT_EQ(s.TeigakuForceSet, 1);
    EXPECT_EQ(s.EigyoukenForceSet, 1);
    EXPECT_EQ(s.HasuuSyoukyakugaku, 1);
    EXPECT_EQ(s.Tyuusyoukigyou, 0);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("DAO Error ")));
    // The failed write-back must not cost the company its existing row.
    EXPECT_EQ(company.value(QStringLiteral("SELECT COUNT(*) FROM [基本設定]")).toInt(), 1);

    // Once the columns exist (the schema upgrade adds them), the row is written back at once.
    company.exec(QStringLiteral("ALTER TABLE [基本設定] ADD COLUMN TeigakuForceSet INTEGER"));
    company.exec(QStringLiteral("ALTER TABLE [基本設定] ADD COLUMN EigyoukenForceSet INTEGER"));
    EXPECT_TRUE(s.Read());
    EXPECT_EQ(company.value(QStringLiteral("SELECT TeigakuForceSet FROM [基本設定]")).toInt(), 1);
    // Tyuusyoukigyou was read as 0 but is saved as 1, so the stored column and the value in memory
    // can differ after a write.
    EXPECT_EQ(company.value(QStringLiteral("SELECT Tyuusyoukigyou FROM [基本設定]")).toInt(), 1);
    // The stored -1 has become the date derived from the 2024-04-01 start, since writing the row
    // saves the derived value.
    EXPECT_EQ(company.value(QStringLiteral("SELECT TeiritsuKaishibi FROM [基本設定]")).toInt(), 20120401);
}

TEST(BaseSettingData, KaishibiMinusOneIsDerivedInMemoryOnly)
{
    AssetCompany company(20241001, 20250930);
    // DUMMY00 = 2 keeps the row as it is, so the -1 is resolved from the 2024-10-01 start without
    // a save.
    insertRow(company, 2, 0, -1);
    CBaseSettingData s;
    ASSERT_TRUE(s.Read());
    EXPECT_EQ(s.TeiritsuKaishibi, 20121001);
    EXPECT_EQ(s.Tyuusyoukigyou, 0);
    EXPECT_EQ(company.value(QStringLiteral("SELECT TeiritsuKaishibi FROM [基本設定]")).toInt(), -1);

    CBaseSettingData copy = s;
    EXPECT_EQ(copy.Compare(s), 0);
    // Compare gives 0 for equal settings and -1 otherwise. The last past-period field is changed
    // to show that the comparison reaches it.
    copy.KanendoKaikeikikan41 = 20200331;
    EXPECT_EQ(copy.Compare(s), -1);

    // Saving replaces the stored 9 months by the period's 12 and makes the derived date permanent.
    ASSERT_TRUE(s.ResetPeriodAndSave());
    EXPECT_EQ(company.value(QStringLiteral("SELECT Kaikeikikan FROM [基本設定]")).toInt(), 12);
    EXPECT_EQ(company.value(QStringLiteral("SELECT Tyuusyoukigyou FROM [基本設定]")).toInt(), 1);
    EXPECT_EQ(company.value(QStringLiteral("SELECT TeiritsuKaishibi FROM [基本設定]")).toInt(), 20121001);
}

TEST(BaseSettingData, SetDefaultsLeavesPeriodsAndOptions)
{
    CBaseSettingData s;
    s.HasuuZanzonkagaku = 2;
    s.Kaikeikikan = 6;
    s.KojinKessanJunjo = 1;
    s.KanendoKaikeikikan00 = 20230401;
    // The rounding and the adoption flag go back to defaults; months, past periods and the sole
    // proprietor's order stay as the caller set them.
    s.SetDefaults();
    EXPECT_EQ(s.HasuuZanzonkagaku, 0);
    EXPECT_EQ(s.Kaikeikikan, 6);
    EXPECT_EQ(s.KojinKessanJunjo, 1);
    EXPECT_EQ(s.KanendoKaikeikikan00, 20230401);
    EXPECT_EQ(s.TeiritsuTekiyou, 1);
}
