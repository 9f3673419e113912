// SPDX-License-Identifier: GPL-3.0-or-later
// Reading files of both page formats written by the tests' own writer:
// texts (Japanese included), numbers, Nulls, the row count, and the
// engine's codes for what cannot be read.
#include <gtest/gtest.h>

#include <QFile>

#include "platform/dao/DaoException.h"
#include "platform/mdb/MdbDatabase.h"
#include "support/MdbWriter.h"
#include "support/TestSupport.h"

namespace {

// Checks the database and recordset classes from end to end: tables are built in memory, written
// in the page format the test parameter picks, then opened and read back by column name. Expected
// values are worked out again from the row number, so the formulas in sampleTable and in the
// reading loop must change together. The second test turns each failure into the code its
// exception carries, and ends with a page overwritten while the database is closed.
MdbTableSpec sampleTable(int rows)
{
    MdbTableSpec t{QStringLiteral("GPropertyData"),
                   {{QStringLiteral("m_getName"), MdbColumnSpec::Text},
                    {QStringLiteral("m_getMethod"), MdbColumnSpec::Long},
                    {QStringLiteral("m_getCost"), MdbColumnSpec::Text},
                    {QStringLiteral("m_getYyear"), MdbColumnSpec::Short}},
                   {}};
    // The second column runs from -1 to 10, so a negative Long is covered. Row 13 holds 13 % 12 -
    // 1 = 0, the cost "1,234,013" and 13.
    for (int i = 0; i < rows; ++i)
        t.rows << QVariantList{QStringLiteral("事務所用ﾊﾟｿｺﾝ%1").arg(i), i % 12 - 1, QStringLiteral("1,234,%1").arg(i % 1000, 3, 10, QLatin1Char('0')),
                               i % 50};
    return t;
}

class MdbDatabaseTest : public ::testing::TestWithParam<MdbFormat> {
protected:
    TestDir dir;
    QString path() const { return dir.file(QStringLiteral("oldG.MDB")); }
};

QString text(const CMdbRecordset &rs, int column)
{
    // The length is passed on because a string_view need not end in a NUL.
    const std::string_view t = rs.GetText(column);
    return QString::fromUtf8(t.data(), qsizetype(t.size()));
}

TEST_P(MdbDatabaseTest, ReadsTextsNumbersAndNulls)
{
    MdbTableSpec t = sampleTable(300); // several data pages
    // The second row has Nulls in three columns and an empty text in m_getCost; the loop below
    // takes n == 1 apart and expects a Null to read as empty text.
    t.rows[1] = QVariantList{QVariant(), QVariant(), QString(), QVariant()};
    MdbTableSpec info{QStringLiteral("BasicInformationTable"),
                      {{QStringLiteral("BaseKaishaName"), MdbColumnSpec::Text}},
                      {{QStringLiteral("株式会社 旧データ")}}};
    ASSERT_TRUE(WriteMdbFile(path(), GetParam(), {info, t}));

    CMdbDatabase db;
    db.Open(path().toStdString());
    {
        CMdbRecordset rs(db, "BasicInformationTable", {"BaseKaishaName"});
        EXPECT_EQ(rs.RecordCount(), 1);
        ASSERT_TRUE(rs.MoveNext());
        EXPECT_EQ(text(rs, 0), QStringLiteral("株式会社 旧データ"));
        EXPECT_FALSE(rs.MoveNext());
    }
    // GetText counts columns in the order asked for here, not in the table's: 0 is m_getYyear, 1
    // m_getName, 2 m_getCost, 3 m_getMethod.
    CMdbRecordset rs(db, "GPropertyData", {"m_getYyear", "m_getName", "m_getCost", "m_getMethod"});
    EXPECT_EQ(rs.RecordCount(), 300);
    int n = 0;
    while (rs.MoveNext()) {
        SCOPED_TRACE(n);
        if (n == 1) {
            EXPECT_EQ(text(rs, 1), QString());
            EXPECT_EQ(text(rs, 3), QString());
            EXPECT_EQ(text(rs, 0), QString());
        } else {
            EXPECT_EQ(text(rs, 1), QStringLiteral("事務所用ﾊﾟｿｺﾝ%1").arg(n));
            EXPECT_EQ(text(rs, 3), QString::number(n % 12 - 1));
            EXPECT_EQ(text(rs, 0), QString::number(n % 50));
            EXPECT_EQ(text(rs, 2), QStringLiteral("1,234,%1").arg(n % 1000, 3, 10, QLatin1Char('0')));
        }
        ++n;
    }
    // A loop that stopped early would pass each check inside it, so the count is checked again
    // here.
    EXPECT_EQ(n, 300);
}

TEST_P(MdbDatabaseTest, WhatCannotBeReadRaisesTheEngineCodes)
{
    const MdbTableSpec t = sampleTable(200);
    ASSERT_TRUE(WriteMdbFile(path(), GetParam(), {t}));
    // Gives 0 when nothing is thrown; an exception of another type than MdbError passes through
    // and fails the test.
    auto code = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const MdbError &e) {
            return e.code();
        }
        return 0;
    };
    CMdbDatabase db;
    EXPECT_EQ(code([&] { db.Open(dir.file(QStringLiteral("none.mdb")).toStdString()); }), DaoError::FileNotFound);
    {
        // The block closes the file, so its bytes are on disk before Open reads it.
        QFile junk(dir.file(QStringLiteral("junk.mdb")));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(5000, 'x'));
    }
    EXPECT_EQ(code([&] { db.Open(dir.file(QStringLiteral("junk.mdb")).toStdString()); }), DaoError::NotADatabase);
    // The failed calls must leave the object closed and usable, since the same one opens the good
    // file next.
    EXPECT_FALSE(db.IsOpen());
    db.Open(path().toStdString());
    EXPECT_EQ(code([&] { CMdbRecordset rs(db, "NoSuchTable", {}); }), DaoError::TableNotFound);
    EXPECT_EQ(code([&] { CMdbRecordset rs(db, "GPropertyData", {"m_none"}); }),
              DaoError::ItemNotFound);
    db.Close();

    // A data page that is no longer one: the rows end before the count.
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // This is the start of the table's second data page; the first stays whole, so reading begins
    // well and fails on the way.
    f.seek(qint64(MdbFirstDataPage(GetParam(), {t}, 0) + 1) * MdbPageSize(GetParam()));
    f.write(QByteArray(16, '\x7f'));
    f.close();
    db.Open(path().toStdString());
    // Made outside the lambda because the table definition is undamaged: the error has to come
    // from MoveNext.
    CMdbRecordset rs(db, "GPropertyData", {"m_getName"});
    EXPECT_EQ(code([&] {
                  while (rs.MoveNext()) {
                  }
              }),
              DaoError::NotADatabase);
}

INSTANTIATE_TEST_SUITE_P(Formats, MdbDatabaseTest, ::testing::Values(MdbFormat::Jet3, MdbFormat::Jet4),
                         [](const auto &info) { return info.param == MdbFormat::Jet3 ? "Jet3" : "Jet4"; });

} // namespace
