// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>

#include <QDateTime>
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "assets/KamokuAttributeData.h"
#include "assets/SisanData.h"
#include "assets/SisanLog.h"
#include "platform/prompt/MessageBox.h"

namespace
{

// These cases write assets and account attributes to the log table of a test company and read the
// rows back with SQL. A log entry is a row with an action code, and the order of those codes is
// the main thing checked. The first change or deletion of an item without history also stores its
// earlier state, so later entries have something to be compared with. The last two cases cover a
// missing table and the byte order of the time stamp.
QList<int> actions(const AssetCompany &company)
{
    QList<int> out;
    const int n = company.value(QStringLiteral("SELECT COUNT(*) FROM [償却資産ログ]")).toInt();
    // Reading by rowid from 1 to the row count gives the insertion order. It relies on the log
    // having no gaps, since a deleted row would make a rowid miss.
    for (int i = 1; i <= n; ++i)
        out.append(
            company.value(QStringLiteral("SELECT action FROM [償却資産ログ] WHERE rowid = ?"), {i}).toInt());
    return out;
}

} // namespace

TEST(SisanLog, FirstChangeStoresTheBeforeImage)
{
    AssetCompany company;
    CSisanData before, after;
    before.InitNew(nullptr, 1);
    before.SetInt(SF_SISAN_CODE, 5);
    before.SetAmount(SF_SYUTOKU_KAGAKU, 1000);
    // The copy has the same 資産コード as the original, so both images belong to one history.
    after.CopyFrom(before);
    after.SetAmount(SF_SYUTOKU_KAGAKU, 2000);

    EXPECT_FALSE(CSisanLog::CountEntries(after));
    CSisanLog::WriteChange(after, before);
    // Action 4 is the state before the first change and 1 the state after a change. The second
    // call finds history and adds only another 1.
    EXPECT_EQ(actions(company), (QList<int>{4, 1}));
    EXPECT_EQ(company.value(QStringLiteral("SELECT data011 FROM [償却資産ログ] WHERE action = 4")).toDouble(),
              1000);
    EXPECT_EQ(company.value(QStringLiteral("SELECT data011 FROM [償却資産ログ] WHERE action = 1")).toDouble(),
              2000);
    CSisanLog::WriteChange(after, before);
    EXPECT_EQ(actions(company), (QList<int>{4, 1, 1}));

    // Another asset with the same 資産コード shares the history.
    CSisanData sameCode;
    sameCode.InitNew(nullptr, 2);
    sameCode.SetInt(SF_SISAN_CODE, 5);
    CSisanLog::WriteDelete(sameCode);
    EXPECT_EQ(actions(company), (QList<int>{4, 1, 1, 2}));

    CSisanData other;
    other.InitNew(nullptr, 3);
    other.SetInt(SF_SISAN_CODE, 6);
    CSisanLog::WriteDelete(other);
    // Code 6 has no history yet, so its deletion writes the earlier state as action 5 before the
    // 2. For code 5 above, the 2 alone was enough.
    EXPECT_EQ(actions(company), (QList<int>{4, 1, 1, 2, 5, 2}));

    const QByteArray stamp = company.value(QStringLiteral("SELECT date FROM [償却資産ログ]")).toByteArray();
    // A stamp of the wrong length ends the test here, before it is decoded.
    ASSERT_EQ(stamp.size(), 8);
    EXPECT_LE(std::abs(CSisanLog::DecodeTime(stamp) - QDateTime::currentSecsSinceEpoch()), 60);
    EXPECT_EQ(company.value(QStringLiteral("SELECT writter FROM [償却資産ログ]")).toString(),
              CSisanLog::CurrentUserName());
}

TEST(SisanLog, AttributeRowsUseTheFirstImageColumns)
{
    AssetCompany company;
    CKamokuAttributeData a;
    a.Seq = 4;
    a.Status = 0;
    a.Kamoku = 130;
    a.Bunrui = 1;
    a.Syurui = 201020000;
    a.Houhou = 2;
    a.Zanzon = 10;
    a.Gendo = 5;
    a.Bibou = 1;
    ASSERT_TRUE(CSisanLog::Write(0, a));
    EXPECT_TRUE(CSisanLog::CountEntries(a));
    EXPECT_EQ(company.value(QStringLiteral("SELECT type FROM [償却資産ログ]")).toInt(), 1);
    // The nine attributes fill data086 to data094 in the order they are set above: Syurui is the
    // fifth, so it lands in 086 + 4 = 090. Columns outside that block stay NULL.
    EXPECT_EQ(company.value(QStringLiteral("SELECT data086 FROM [償却資産ログ]")).toInt(), 4);
    EXPECT_EQ(company.value(QStringLiteral("SELECT data090 FROM [償却資産ログ]")).toInt(), 201020000);
    EXPECT_EQ(company.value(QStringLiteral("SELECT data094 FROM [償却資産ログ]")).toInt(), 1);
    EXPECT_TRUE(company.value(QStringLiteral("SELECT data000 FROM [償却資産ログ]")).isNull());
    EXPECT_TRUE(company.value(QStringLiteral("SELECT data095 FROM [償却資産ログ]")).isNull());

    CKamokuAttributeData b = a;
    // Only Seq differs from the logged record, yet the deletion starts with a 5, so history is
    // looked up by Seq.
    b.Seq = 5;
    CSisanLog::WriteDelete(b);
    EXPECT_EQ(actions(company), (QList<int>{0, 5, 2}));
}

TEST(SisanLog, FailedWriteIsReportedAndSkipsTheDependentRow)
{
    AssetCompany company;
    company.exec(QStringLiteral("DROP TABLE [償却資産ログ]"));
    CSisanData r;
    r.InitNew(nullptr, 1);
    // The boxes are replaced after the record is prepared, so the count covers just what
    // WriteChange reports. A failed count is treated like an empty history, which is why the
    // before image is still tried.
    ScriptedMessageBoxes boxes;
    CSisanLog::WriteChange(r, r);
    // The count query and the before image fail; the after image is not written.
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.shown()[1].text.startsWith(QStringLiteral("DAO Error 3078 ")));
}

TEST(SisanLog, TimeIsStoredLowestByteFirst)
{
    // Eight different byte values make any swapped pair visible.
    const QByteArray b = CSisanLog::EncodeTime(0x0102030405060708LL);
    EXPECT_EQ(b, QByteArray("\x08\x07\x06\x05\x04\x03\x02\x01", 8));
    EXPECT_EQ(CSisanLog::DecodeTime(b), 0x0102030405060708LL);
}
