// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>

#include <QtEndian>

#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "dbschema/KessanKoMas.h"
#include "dbschema/SuiteFieldLists.h"
#include "dbschema/TableBuilder.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "support/TestSupport.h"

namespace
{

// The session database with the settlement table and old all-text tables.
class KessanKoMasTest : public ::testing::Test
{
protected:
    // The session database object must exist before Create can be called on it. Only the
    // settlement table is made here; a test adds the old tables it needs, and the last test runs
    // with none of them.
    void SetUp() override
    {
        CreateDaoGlobals(true);
        g_pDaoDatabase->Create(dir.file(QStringLiteral("ko.ma1")));
        CreateTableIfMissing(QStringLiteral("決算データ-個人"),
                             FindSuiteFieldList(QStringLiteral("決算データ-個人"), -1));
    }
    void TearDown() override { CreateDaoGlobals(false); }

    // The columns are named C0, C1 and so on, which says nothing of their content, so
    // LoadKojinTables has to find its data by column position.
    void oldTable(const char *name, int columns)
    {
        QList<DaoFieldInfo> fields;
        for (int c = 0; c < columns; ++c) {
            DaoFieldInfo f;
            f.name = QStringLiteral("C%1").arg(c);
            f.size = 255;
            fields << f;
        }
        g_pDaoDatabase->CreateTable(QString::fromUtf8(name), fields);
    }
    // Values go in by position from column 0. Entries a test leaves unset in its list are passed
    // on as null strings.
    void row(const char *table, const QStringList &values)
    {
        DaoRecordset rs(g_pDaoDatabase);
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [%1]").arg(QString::fromUtf8(table)));
        rs.AddNew();
        for (int i = 0; i < values.size(); ++i)
            rs.SetFieldValue(i, values[i]);
        rs.Update();
    }
    // Text of a zero-terminated Shift-JIS field.
    static QString text(const QByteArray &part, int offset) { return sjis::decode(part.mid(offset)); }

    TestDir dir;
    ScriptedMessageBoxes boxes;
};

TEST_F(KessanKoMasTest, BasicDataComesFromTheLastRowAndTextsFitTheirFields)
{
    oldTable("KOJIN_KESSAN_IPPAN_KIHON", 14);
    // Both rows fill index 1, so the name read back shows which row was used; the long text and
    // the address are only in the second.
    QStringList first(14), last(14);
    first[1] = QStringLiteral("古い屋号");
    last[1] = QStringLiteral("新しい屋号");
    // 21 two-byte characters: the 17-byte field keeps 8 of them and its terminator.
    last[5] = QStringLiteral("あいうえおかきくけこさしすせそたちつてとな");
    last[6] = QStringLiteral("東京都千代田区");
    row("KOJIN_KESSAN_IPPAN_KIHON", first);
    row("KOJIN_KESSAN_IPPAN_KIHON", last);
    CKessanKoMas master;
    master.LoadKojinTables();
    const QByteArray &kihon = master.part(CKessanKoMas::Kihon);
    ASSERT_EQ(kihon.size(), 540);
    EXPECT_EQ(text(kihon, 0), QStringLiteral("新しい屋号"));
    // The image does not follow the column order: column 6 lies at 162, before column 5 at 203.
    EXPECT_EQ(text(kihon, 162), QStringLiteral("東京都千代田区"));
    EXPECT_EQ(text(kihon, 203), QStringLiteral("あいうえおかきく"));
    // The field covers bytes 203 to 219: 8 characters of 2 bytes fill 203 to 218, which leaves 219
    // for the terminator.
    EXPECT_EQ(kihon[219], '\0');
}

TEST_F(KessanKoMasTest, SalaryEntriesAreTotalledAndRealEstateRowsStayInsideTheImage)
{
    oldTable("KOJIN_KESSAN_IPPAN_KYURYO", 42);
    // One row holds more than one entry, each seven columns after the one before: names at 1 and
    // 8, the counts to be added at 3 and 10, the amounts at 4 and 11.
    QStringList salary(42);
    salary[1] = QStringLiteral("山田");
    salary[2] = QStringLiteral("30");
    salary[3] = QStringLiteral("12");
    salary[4] = QStringLiteral("3000000");
    salary[8] = QStringLiteral("佐藤");
    salary[10] = QStringLiteral("6");
    salary[11] = QStringLiteral("1500000.5");
    row("KOJIN_KESSAN_IPPAN_KYURYO", salary);
    oldTable("KOJIN_KESSAN_FUDOUSAN_FUDOUSANSYOTOKU", 16);
    // Two rows more than the 250 the image has room for, so rows 250 and 251 have to be left out.
    for (int r = 0; r < 252; ++r) {
        QStringList estate(16);
        estate[1] = QStringLiteral("貸家%1").arg(r);
        estate[4] = QStringLiteral("70000"); // beyond 16 bits: kept as its low 16 bits
        estate[6] = QString::number(r * 1000);
        row("KOJIN_KESSAN_FUDOUSAN_FUDOUSANSYOTOKU", estate);
    }
    CKessanKoMas master;
    master.LoadKojinTables();
    const QByteArray &ippan = master.part(CKessanKoMas::AoIppan);
    EXPECT_EQ(text(ippan, 776), QStringLiteral("山田"));
    // The totals are 12 + 6 = 18 and 3000000 + 1500000.5 = 4500000.5. The 30 in column 2 is not
    // part of either.
    EXPECT_EQ(qFromLittleEndian<int32_t>(ippan.constData() + 1160), 18);
    EXPECT_EQ(qFromLittleEndian<double>(ippan.constData() + 1168), 4500000.5);
    const QByteArray &estate = master.part(CKessanKoMas::AoFudousan);
    ASSERT_EQ(estate.size(), 69416);
    // Rows are 256 bytes each from offset 296, so row 249 starts at 64040 and ends before 64296. A
    // row 250 written there would reach 64551 and run over the bytes checked at the end.
    const int last = 296 + 256 * 249;
    EXPECT_EQ(text(estate, last), QStringLiteral("貸家249"));
    // 70000 - 65536 = 4464 is what remains in the 16-bit field.
    EXPECT_EQ(qFromLittleEndian<int16_t>(estate.constData() + last + 184), int16_t(70000));
    EXPECT_EQ(qFromLittleEndian<double>(estate.constData() + last + 200), 249000.0);
    // The salary entries that follow the 250 rows are untouched by rows 250 and 251.
    EXPECT_EQ(estate.mid(64328, 72), QByteArray(72, '\0'));
}

TEST_F(KessanKoMasTest, SaveKeepsOneRowOfTheExactPartSizes)
{
    // No save is called here: the row read below is the one LoadKojinTables itself stores. The
    // second object loads over the first one's row and must replace it, not add another.
    CKessanKoMas first;
    first.LoadKojinTables();
    CKessanKoMas second;
    second.LoadKojinTables();
    DaoRecordset rs(g_pDaoDatabase);
    rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [決算データ-個人]"), dbReadOnly);
    ASSERT_FALSE(rs.IsEOF());
    // Column 0 comes before the parts, so part p is read from column 1 + p.
    for (int p = 0; p < CKessanKoMas::PartCount; ++p)
        EXPECT_EQ(rs.GetFieldValue(1 + p).toByteArray().size(), CKessanKoMas::kPartSizes[p]) << p;
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
}

} // namespace
