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

MdbTableSpec sampleTable(int rows)
{
    MdbTableSpec t{QStringLiteral("GPropertyData"),
                   {{QStringLiteral("m_getName"), MdbColumnSpec::Text},
                    {QStringLiteral("m_getMethod"), MdbColumnSpec::Long},
                    {QStringLiteral("m_getCost"), MdbColumnSpec::Text},
                    {QStringLiteral("m_getYyear"), MdbColumnSpec::Short}},
                   {}};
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

TEST_P(MdbDatabaseTest, ReadsTextsNumbersAndNulls)
{
    MdbTableSpec t = sampleTable(300); // several data pages
    t.rows[1] = QVariantList{QVariant(), QVariant(), QString(), QVariant()};
    MdbTableSpec info{QStringLiteral("BasicInformationTable"),
                      {{QStringLiteral("BaseKaishaName"), MdbColumnSpec::Text}},
                      {{QStringLiteral("株式会社 旧データ")}}};
    ASSERT_TRUE(WriteMdbFile(path(), GetParam(), {info, t}));

    CMdbDatabase db;
    db.Open(path(), QStringLiteral(";pwd=secret"));
    {
        CMdbRecordset rs(db, QStringLiteral("BasicInformationTable"), {QStringLiteral("BaseKaishaName")});
        EXPECT_EQ(rs.RecordCount(), 1);
        ASSERT_TRUE(rs.MoveNext());
        EXPECT_EQ(rs.GetText(0), QStringLiteral("株式会社 旧データ"));
        EXPECT_FALSE(rs.MoveNext());
    }
    CMdbRecordset rs(db, QStringLiteral("GPropertyData"),
                     {QStringLiteral("m_getYyear"), QStringLiteral("m_getName"), QStringLiteral("m_getCost"),
                      QStringLiteral("m_getMethod")});
    EXPECT_EQ(rs.RecordCount(), 300);
    int n = 0;
    while (rs.MoveNext()) {
        SCOPED_TRACE(n);
        if (n == 1) {
            EXPECT_EQ(rs.GetText(1), QString());
            EXPECT_EQ(rs.GetInt(3), 0);
            EXPECT_EQ(rs.GetInt(0), 0);
        } else {
            EXPECT_EQ(rs.GetText(1), QStringLiteral("事務所用ﾊﾟｿｺﾝ%1").arg(n));
            EXPECT_EQ(rs.GetInt(3), n % 12 - 1);
            EXPECT_EQ(rs.GetInt(0), n % 50);
            EXPECT_EQ(rs.GetText(2), QStringLiteral("1,234,%1").arg(n % 1000, 3, 10, QLatin1Char('0')));
        }
        ++n;
    }
    EXPECT_EQ(n, 300);
}

TEST_P(MdbDatabaseTest, WhatCannotBeReadRaisesTheEngineCodes)
{
    const MdbTableSpec t = sampleTable(200);
    ASSERT_TRUE(WriteMdbFile(path(), GetParam(), {t}));
    auto code = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const DaoException &e) {
            return e.code();
        }
        return 0;
    };
    CMdbDatabase db;
    EXPECT_EQ(code([&] { db.Open(dir.file(QStringLiteral("none.mdb"))); }), DaoError::FileNotFound);
    {
        QFile junk(dir.file(QStringLiteral("junk.mdb")));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(5000, 'x'));
    }
    EXPECT_EQ(code([&] { db.Open(dir.file(QStringLiteral("junk.mdb"))); }), DaoError::NotADatabase);
    EXPECT_FALSE(db.IsOpen());
    db.Open(path());
    EXPECT_EQ(code([&] { CMdbRecordset rs(db, QStringLiteral("NoSuchTable"), {}); }), DaoError::TableNotFound);
    EXPECT_EQ(code([&] { CMdbRecordset rs(db, QStringLiteral("GPropertyData"), {QStringLiteral("m_none")}); }),
              DaoError::ItemNotFound);
    db.Close();

    // A data page that is no longer one: the rows end before the count.
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(qint64(MdbFirstDataPage(GetParam(), {t}, 0) + 1) * MdbPageSize(GetParam()));
    f.write(QByteArray(16, '\x7f'));
    f.close();
    db.Open(path());
    CMdbRecordset rs(db, QStringLiteral("GPropertyData"), {QStringLiteral("m_getName")});
    EXPECT_EQ(code([&] {
                  while (rs.MoveNext()) {
                  }
              }),
              DaoError::NotADatabase);
}

INSTANTIATE_TEST_SUITE_P(Formats, MdbDatabaseTest, ::testing::Values(MdbFormat::Jet3, MdbFormat::Jet4),
                         [](const auto &info) { return info.param == MdbFormat::Jet3 ? "Jet3" : "Jet4"; });

} // namespace
