// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>

#include <QTemporaryDir>

#include "cashflow/PlwKeizoku.h"
#include "cashflow/PlwTables.h"
#include "dbschema/SuiteFieldLists.h"
#include "platform/dao/DaoDatabase.h"
#include "session/TVRDatabase.h"

namespace {

// Only the type and the start date are set here. Weekdays, month days and an end date stay as the
// object was constructed until a test fills them in.
void item(CPLWKeizokuData &i, int type, int sy, int sm, int sd)
{
    i.type = type;
    i.startYear = sy, i.startMonth = sm, i.startDay = sd;
}

// Dates are written without leading zeros and followed by the sub-index, so one string comparison
// checks order, dates and sub-indexes together.
QString describe(const std::vector<PlwOccurrence> &occ)
{
    QStringList out;
    for (const PlwOccurrence &o : occ)
        out << QStringLiteral("%1/%2/%3:%4").arg(o.year).arg(o.month).arg(o.day).arg(o.subIndex);
    return out.join(QLatin1Char(' '));
}

TEST(RecurringItems, OccurrenceRules)
{
    CPLWKeizokuData fridays;
    item(fridays, 1, 2025, 1, 1);
    // Each weekday has its own bit: bit 5 is Friday here, and bit 1 further down is Monday.
    fridays.weekdays = 1 << 5;
    // October 2025: the 31st is a Friday.
    const QString october = describe(RecurringOccurrences(fridays, 2025, 10));
    // The list runs from the start date through the month asked for, so October comes last. The
    // sub-index is the weekday times ten plus the position within the month, so the first Friday
    // is 50 and the fifth is 54.
    EXPECT_TRUE(october.endsWith(QStringLiteral(" 2025/10/3:50 2025/10/10:51 2025/10/17:52 2025/10/24:53 2025/10/31:54")))
        << october.toStdString();

    CPLWKeizokuData mondays;
    item(mondays, 1, 2025, 1, 1);
    mondays.weekdays = 1 << 1;
    // 10 February 2025 is itself a Monday and still appears below, so the end date is inclusive.
    // It also stops the list long before December 2030, the month asked for.
    mondays.hasEnd = 1, mondays.endYear = 2025, mondays.endMonth = 2, mondays.endDay = 10;
    // Sub-indexes repeat each month; the end date cuts the second month.
    EXPECT_EQ(describe(RecurringOccurrences(mondays, 2030, 12)).toStdString(),
              "2025/1/6:10 2025/1/13:11 2025/1/20:12 2025/1/27:13 2025/2/3:10 2025/2/10:11");

    CPLWKeizokuData monthEnds;
    item(monthEnds, 2, 2024, 1, 1);
    monthEnds.dayCount = 2, monthEnds.days[0] = 30, monthEnds.days[1] = 31;
    const auto feb = RecurringOccurrences(monthEnds, 2024, 2);
    ASSERT_EQ(feb.size(), 4u);
    // Days 30 and 31 both fall back to 29 February and remain two occurrences, told apart only by
    // their sub-index.
    EXPECT_EQ(feb[2].day * 100 + feb[3].day, 2929);
    EXPECT_EQ(feb[3].subIndex - feb[2].subIndex, 1);
    // Each month has five consecutive numbers, one for each day field, so months cannot overlap.
    // February 2024 starts at 5 * 24290 - 5 = 121445.
    EXPECT_EQ(feb[2].subIndex, 5 * (2024 * 12 + 2) - 5);

    // A count above five uses the five day fields there are.
    monthEnds.dayCount = 9;
    monthEnds.days[2] = 1, monthEnds.days[3] = 2, monthEnds.days[4] = 3;
    EXPECT_EQ(RecurringOccurrences(monthEnds, 2024, 1).size(), 5u);

    CPLWKeizokuData daily;
    item(daily, 0, 2027, 12, 15);
    const auto days = RecurringOccurrences(daily, 2028, 2);
    // 15 to 31 December gives 17 days, January 31 and the leap-year February 29, together 77.
    ASSERT_EQ(days.size(), 17u + 31 + 29);
    EXPECT_EQ(days.front().day, 15);
    EXPECT_EQ(days[17].day, 1); // later months from the 1st
    EXPECT_EQ(days.back().month * 100 + days.back().day, 229);
    // Daily numbering reserves 31 values a month: 24336 * 31 + 15 - 32 = 754399.
    EXPECT_EQ(days.front().subIndex, (2027 * 12 + 12) * 31 + 15 - 32);

    // The end lies one day before the start, so nothing is left.
    daily.hasEnd = 1, daily.endYear = 2027, daily.endMonth = 12, daily.endDay = 14;
    EXPECT_TRUE(RecurringOccurrences(daily, 2028, 2).empty());
    daily.type = 7;
    // The end date is switched off again so that the empty result can only come from the unknown
    // type.
    daily.hasEnd = 0;
    EXPECT_TRUE(RecurringOccurrences(daily, 2028, 2).empty());
}

// Read on its own and through a read scope held open over the whole test
// (its connection made before the field is added and kept while other
// connections change the table).
TEST(DatedRows, LoadAddsTheSecondTextAndReadsTexts)
{
    for (const bool scoped : {false, true}) {
        SCOPED_TRACE(scoped ? "through a read scope" : "on its own");
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/入出金.ma1");
        {
            DaoDatabase db;
            db.Create(file, CompanyConnectString());
            QList<DaoFieldInfo> fields;
            int pos = 0;
            for (const DaoFieldDef &d : FieldDefList(FindSuiteFieldList(QStringLiteral("PLW入出金"), -1)))
                fields << MakeFieldInfo(d, pos++);
            db.CreateTable(QStringLiteral("PLW入出金"), fields);
            db.ExecuteRaw(QStringLiteral("insert into PLW入出金 (UID, 年, 月, 日, 摘要, 金額I, 種別) values "
                                         "(1, 2025, 3, 4, '家賃', 1000, 200), (2, 2025, 3, 5, '@NULL STR@', 0, 400)"));
        }
        // The scope exists only in the second pass. Being declared after dir, it is destroyed
        // first, so it has ended before the temporary directory is removed.
        std::optional<PlwReadScope> reading;
        if (scoped)
            reading.emplace(file);
        CPLWNSKinDataMgr mgr;
        mgr.fileName = file;
        ASSERT_TRUE(mgr.Load());
        ASSERT_EQ(mgr.list.size(), 2u);
        EXPECT_EQ(mgr.list[0]->text, QStringLiteral("家賃"));
        EXPECT_EQ(mgr.list[0]->receipt, 1000);
        // The stored marker @NULL STR@ stands for an empty text and must not reach the caller as
        // words.
        EXPECT_TRUE(mgr.list[1]->text.isEmpty());
        EXPECT_EQ(mgr.list[1]->kind, 400);
        {
            DaoDatabase db;
            db.Open(file);
            DaoFieldInfo memo2;
            ASSERT_TRUE(db.GetFieldInfo(QStringLiteral("PLW入出金"), QStringLiteral("摘要２"), &memo2));
            EXPECT_EQ(memo2.size, 50);
            db.ExecuteRaw(QStringLiteral("update PLW入出金 set 摘要２='@NULL STR@' where UID=1"));
            db.ExecuteRaw(QStringLiteral("update PLW入出金 set 摘要２='長い摘要' where UID=2"));
        }
        // The second load takes its texts from 摘要２. For UID 1 the marker there gives an empty text
        // although 摘要 still holds 家賃, so there is no falling back to the first field.
        ASSERT_TRUE(mgr.Load());
        EXPECT_TRUE(mgr.list[0]->text.isEmpty());
        EXPECT_EQ(mgr.list[1]->text, QStringLiteral("長い摘要"));
    }
}

} // namespace
