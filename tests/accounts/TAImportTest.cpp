// SPDX-License-Identifier: GPL-3.0-or-later
// Taking the account assignments from another company's file: what is
// read, what is copied into the open company, and source blobs that do
// not hold what they claim.
#include <gtest/gtest.h>

#include <QtEndian>

#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"

#include "accounts/AccountAssignments.h"
#include "accounts/TAInitData.h"
#include "dbschema/TableCopier.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "session/TVRDatabase.h"
#include "support/CompanyFixture.h"
#include "support/TestSupport.h"

#include "AccountsTestSupport.h"

namespace {

// Packs the values as consecutive signed 32-bit little-endian numbers with no count in front,
// whatever the host's byte order: Ints({2}) is 02 00 00 00. A test that needs a count or a tag has
// to pass it as one of the values.
QByteArray Ints(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values) {
        char b[4];
        qToLittleEndian<qint32>(v, b);
        out.append(b, 4);
    }
    return out;
}

// The 16-bit counterpart. Going through quint16 lets codes above 32767 pass, so 40000 becomes the
// bytes 40 9c. An empty list gives an array of length zero, which the import treats differently
// from a Null field.
QByteArray Shorts(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values) {
        char b[2];
        qToLittleEndian<quint16>(quint16(v), b);
        out.append(b, 2);
    }
    return out;
}

// Holds two company files: dest is the session's open company and source is the one imported from.
// What an import copies lands in dest and in the session's record, so the tests look at those two
// besides the returned object.
class TAImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSession();
        // Nothing creates this folder, so no template can supply assignments and the results come
        // from the source or from the built-in defaults.
        CTableCopier::SetTemplateFolder(dir.file(QStringLiteral("none")));
        dest = MakeCompanyFile(dir.path(), QStringLiteral("dest")) + QStringLiteral(".ma1");
        source = MakeCompanyFile(dir.path(), QStringLiteral("source")) + QStringLiteral(".ma1");
        DaoDatabase db;
        db.Open(dest, false, false, CompanyConnectString());
        // Two rows that differ in every column, so a test can tell whether an import updated both
        // rows, one of them or none.
        MakeUrikakeTable(db, {{1, 2, 3, 4}, {5, 6, 7, 8}});
        db.Close();
        CTavroAppData &app = AppData();
        // The session keeps the path without the .ma1 ending, in the application data and in the
        // global. Both have to name dest before any CTAInitData is made, because its constructor
        // already looks at the open company.
        app.m_strDataPath = dir.file(QStringLiteral("dest"));
        g_szCompanyBasePath = app.m_strDataPath;
        ReadCompanyInfo(dest, &app.m_companyInfo);
    }
    void TearDown() override
    {
        CTableCopier::SetTemplateFolder(QString());
        ResetSession();
    }

    // Opens source, lets the caller fill it and closes it again before an import is given the
    // path. Tables stay in the file between calls, so a test can build on what it wrote earlier.
    template <typename Fill>
    void withSource(Fill fill)
    {
        DaoDatabase db;
        db.Open(source, false, false, CompanyConnectString());
        fill(db);
        db.Close();
    }

    // Imports from source with the same file for all three arguments. The constructor may have
    // filled the object from dest, so Reset empties it first. A failed import only marks the test
    // as failed; the object is still returned.
    CTAInitData import()
    {
        CTAInitData d;
        d.Reset();
        EXPECT_TRUE(d.ImportFromCompany(source, source, source));
        return d;
    }

    // The built-in assignments without anything from the open company: Reset discards what the
    // constructor loaded and SetDefaults fills the arrays again.
    static CTAInitData defaults()
    {
        CTAInitData d;
        d.Reset();
        d.SetDefaults();
        return d;
    }

    QByteArray urikake() const { return QueryRows(dest, QStringLiteral("SELECT * FROM [売掛-基本]")); }

    TestDir dir;
    QString dest;
    QString source;
    ScriptedMessageBoxes boxes;
};

} // namespace

TEST_F(TAImportTest, ASourceWithoutSuiteTablesGivesTheDefaults)
{
    const QByteArray before = urikake();
    const QByteArray sourceBytes = ReadFileBytes(source);
    const CTAInitData d = import();
    // Comparing the stored form covers all the arrays at once, for both code widths.
    EXPECT_EQ(defaults().ToRows(), d.ToRows());
    EXPECT_EQ(before, urikake());
    // The source is only read.
    EXPECT_EQ(sourceBytes, ReadFileBytes(source));
    EXPECT_EQ(0, boxes.count());
}

TEST_F(TAImportTest, ReceivableCodesFollowTheSourcesFirstRowOrBecomeZero)
{
    // A receivables table without rows is not the same as no table: here the codes in dest become
    // zero, while the test above expects them untouched.
    withSource([](DaoDatabase &db) { MakeUrikakeTable(db, {}); });
    import();
    EXPECT_EQ(QByteArray("0|0|0|0|\n0|0|0|0|\n"), urikake());

    // The table made above now gets its one row. 70000 does not fit in 16 bits and arrives as
    // 70000 - 65536 = 4464, while -3 keeps its sign. Both rows of dest take the same four values.
    withSource([](DaoDatabase &db) {
        db.Execute(QStringLiteral("INSERT INTO [売掛-基本] VALUES (?,?,?,?)"), {112, -3, 70000, 9});
    });
    import();
    // Signed 16-bit values, as the suite stores them.
    EXPECT_EQ(QByteArray("112|-3|4464|9|\n112|-3|4464|9|\n"), urikake());
}

TEST_F(TAImportTest, ListsComeFromTheSourcesTables)
{
    withSource([](DaoDatabase &db) {
        MakeTaxCodeTable(db, {134, 309, 132, 780, 802, 307, 307, 790});
        // Two rows of three codes are read row by row into one flat list of six, so the column
        // order within a row matters.
        MakeTable(db, QStringLiteral("予算実績-CBRTanaorosiData000"),
                  {{QStringLiteral("code"), dbLong}, {QStringLiteral("kisyu_code"), dbLong},
                   {QStringLiteral("kimatu_code"), dbLong}},
                  {{121, 511, 513}, {122, 514, 515}});
        QList<QPair<QString, int>> fields;
        for (int j = 0; j < 7; ++j)
            fields.append({QStringLiteral("BRSettingKamoku%1").arg(j), dbLongBinary});
        // 6 bytes: three codes; Null: the default stays; 5 bytes: refused.
        MakeTable(db, QStringLiteral("予算実績-CBRViewSettingv084"), fields,
                  {{Shorts({501, 502, 40000}), QVariant(), QByteArray(5, '\1'), Shorts({}), QVariant(), QVariant(),
                    QVariant()}});
        MakeTable(db, QStringLiteral("分析分岐点"),
                  {{QStringLiteral("KanjouCode"), dbInteger},
                   {QStringLiteral("HojoCode"), dbInteger},
                   {QStringLiteral("Kubun"), dbInteger},
                   {QStringLiteral("Koteihi"), dbInteger}},
                  {{701, 0, 2, 100}});
        // The layout the import expects: the tag, seven numbers it does not check here, the count
        // at byte 32 and the values from byte 36. Count 2 is followed by exactly two values, 4011
        // and 96905.
        QByteArray nen = Ints({CTAInitData::kNenSettingTag, 0, 0, 0, 0, 0, 0, 0, 2, 4011, 96905});
        MakeTable(db, QStringLiteral("年計表-CBunNENSetting"), {{QStringLiteral("data"), dbLongBinary}}, {{nen}});
    });
    const CTAInitData d = import();
    const CTAInitData def = defaults();
    EXPECT_EQ((std::vector<int>{134, 309, 132, 780, 802, 307, 307, 790}), d.m_SyouhizeiCode[0]);
    EXPECT_EQ((std::vector<int>{121, 511, 513, 122, 514, 515}), d.m_TanaorosiCode[0]);
    // 40000 stays positive, so these codes are read as unsigned, unlike the receivables codes,
    // which are signed.
    EXPECT_EQ((std::vector<int>{501, 502, 40000}), d.m_BRSettingKamoku[0][0]);
    EXPECT_EQ(def.m_BRSettingKamoku[0][1], d.m_BRSettingKamoku[0][1]);
    EXPECT_EQ(def.m_BRSettingKamoku[0][2], d.m_BRSettingKamoku[0][2]);
    // A value of length zero is a valid list without codes and replaces the default. Only Null or
    // a refused length keeps it.
    EXPECT_TRUE(d.m_BRSettingKamoku[0][3].empty());
    // The second column, HojoCode, is left out: the row 701, 0, 2, 100 becomes the triple 701, 2,
    // 100.
    EXPECT_EQ((std::vector<int>{701, 2, 100}), d.m_BunkitenCode[0]);
    EXPECT_EQ((std::vector<int>{4011, 96905}), d.m_NENSetting[0]);
    // The other width keeps its defaults.
    EXPECT_EQ(def.m_SyouhizeiCode[1], d.m_SyouhizeiCode[1]);
    EXPECT_EQ(def.m_BunkitenCode[1], d.m_BunkitenCode[1]);
}

TEST_F(TAImportTest, EmptyTablesAndForeignBlobsLeaveTheDefaults)
{
    const QByteArray tag = Ints({CTAInitData::kNenSettingTag});
    // Each blob breaks one rule. The first has a sound count and value, so only its tag can refuse
    // it; the second promises three values and holds one; the last is 14 bytes long and ends
    // before the count at byte 32.
    const struct {
        const char *what;
        QByteArray nen;
    } blobs[] = {
        {"another tag", Ints({16032502, 0, 0, 0, 0, 0, 0, 0, 1, 5})},
        {"a count past the end", Ints({CTAInitData::kNenSettingTag, 0, 0, 0, 0, 0, 0, 0, 3, 5})},
        {"a negative count", Ints({CTAInitData::kNenSettingTag, 0, 0, 0, 0, 0, 0, 0, -1})},
        {"too short for its count", tag + QByteArray(10, '\0')},
    };
    withSource([](DaoDatabase &db) {
        MakeTable(db, QStringLiteral("分析分岐点"),
                  {{QStringLiteral("KanjouCode"), dbInteger},
                   {QStringLiteral("HojoCode"), dbInteger},
                   {QStringLiteral("Kubun"), dbInteger},
                   {QStringLiteral("Koteihi"), dbInteger}},
                  {});
        MakeTaxCodeTable(db, {134, 309, 132}); // fewer fields than codes
        MakeTable(db, QStringLiteral("年計表-CBunNENSetting"), {{QStringLiteral("data"), dbLongBinary}}, {});
    });
    const CTAInitData def = defaults();
    for (const auto &b : blobs) {
        // The old row is deleted first so that the blob under test is the only one in the table.
        withSource([&](DaoDatabase &db) {
            db.Execute(QStringLiteral("DELETE * FROM [年計表-CBunNENSetting]"));
            db.Execute(QStringLiteral("INSERT INTO [年計表-CBunNENSetting] VALUES (?)"), {b.nen});
        });
        const CTAInitData d = import();
        EXPECT_EQ(def.m_NENSetting[0], d.m_NENSetting[0]) << b.what;
        EXPECT_EQ(def.m_BunkitenCode[0], d.m_BunkitenCode[0]) << b.what;
        // Three fields replace the first three codes, and the other five keep their defaults: 840,
        // 880, 298, 298, 790.
        EXPECT_EQ((std::vector<int>{134, 309, 132, 840, 880, 298, 298, 790}), d.m_SyouhizeiCode[0]) << b.what;
    }
}

TEST_F(TAImportTest, TheSourcesWidthDecidesTheListsAndTheRecordTakesIt)
{
    CompanyInfo rec;
    rec.clear();
    ReadCompanyInfo(source, &rec);
    rec.fourDigitCodes = 1;
    rec.accountSystem = 12;
    rec.assignedAccount1 = 4141;
    rec.ownerDrawings = 2511;
    // Both parts of the record are written, because the width and the account system change here
    // as well as the account fields.
    WriteCompanyPart(source, &rec, 0);
    WriteCompanyPart(source, &rec, 1);
    withSource([](DaoDatabase &db) { MakeTaxCodeTable(db, {1441, 3191, 1421, 6251, 7121, 3171, 3171, 6291}); });
    // The session is set to three digits on purpose: a list that lands in slot 1 can then only
    // have followed the width of the source.
    AppData().m_companyInfo.fourDigitCodes = 0;
    const CTAInitData d = import();
    EXPECT_EQ((std::vector<int>{1441, 3191, 1421, 6251, 7121, 3171, 3171, 6291}), d.m_SyouhizeiCode[1]);
    EXPECT_EQ(defaults().m_SyouhizeiCode[0], d.m_SyouhizeiCode[0]);
    // This is the session's record in memory, which the import has to update along with the lists.
    const CompanyInfo &now = AppData().m_companyInfo;
    EXPECT_EQ(1, now.fourDigitCodes);
    EXPECT_EQ(12, now.accountSystem);
    EXPECT_EQ(4141, now.assignedAccount1);
    EXPECT_EQ(2511, now.ownerDrawings);
}

TEST_F(TAImportTest, ChartTablesAreCopiedFromAnotherCompanyOnly)
{
    withSource([](DaoDatabase &db) {
        MakeTable(db, QStringLiteral("CF-MAS1"), {{QStringLiteral("Tree"), dbInteger}, {QStringLiteral("Name"), dbText}},
                  {{1, QStringLiteral("営業活動")}});
        MakeTable(db, QStringLiteral("経営計画-CMPBSKamoku"), {{QStringLiteral("data"), dbLongBinary}},
                  {{QByteArray("plan")}});
    });
    import();
    EXPECT_EQ(QByteArray("1|営業活動|\n"), QueryRows(dest, QStringLiteral("SELECT * FROM [CF-MAS1]")));
    EXPECT_EQ(QByteArray("plan|\n"), QueryRows(dest, QStringLiteral("SELECT * FROM [経営計画-CMPBSKamoku]")));

    // From its own file: nothing is copied onto itself or updated.
    const QByteArray before = urikake();
    // With dest as its own source the import still reports success, but the copying and updating
    // steps must be left out.
    CTAInitData own;
    EXPECT_TRUE(own.ImportFromCompany(dest, dest, dest));
    EXPECT_EQ(before, urikake());
}

TEST_F(TAImportTest, AMissingSourceIsReportedAndGivesTheDefaults)
{
    CTAInitData d;
    d.Reset();
    const QString missing = dir.file(QStringLiteral("gone.ma1"));
    EXPECT_FALSE(d.ImportFromCompany(missing, missing, missing));
    // One box, although the same missing file is passed three times. The check is fatal because
    // the next line reads the first box.
    ASSERT_EQ(1, boxes.count());
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("DAO Error ")));
    EXPECT_EQ(defaults().ToRows(), d.ToRows());
}

TEST_F(TAImportTest, ANewCompanyFromAnotherTakesItsAssignmentsAndWritesItsRecord)
{
    withSource([](DaoDatabase &db) { MakeTaxCodeTable(db, {134, 309, 132, 780, 802, 307, 307, 790}); });
    CompanyInfo rec;
    rec.clear();
    ReadCompanyInfo(source, &rec);
    // One account field names an account of the chart (111 現金 … 712), one
    // an account no chart here has.
    rec.assignedAccount2 = 511;
    rec.ownerDrawings = 404;
    WriteCompanyPart(source, &rec, 1);
    // Takes the path without the .ma1 ending, unlike ImportFromCompany. The result is stored in
    // dest, so the test loads it from there instead of looking at an object in memory.
    TakeAssignmentsFromCompany(dir.file(QStringLiteral("source")));
    CTAInitData stored;
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ((std::vector<int>{134, 309, 132, 780, 802, 307, 307, 790}), stored.m_SyouhizeiCode[0]);
    // The source holds no assignments of its own: the built-in special
    // accounts, each dropped that the chart lacks; 999 is a position, not
    // an account, and 589 (element 6) has no reader.
    EXPECT_EQ((std::vector<int>{0, 0, 0, 999, 0, 0, 589}), stored.m_TokusyuKamoku[0]);
    CompanyInfo written;
    written.clear();
    // Read back from the file to show that the record was written and not just changed in the
    // session: 511 is in the chart and stays, 404 is not and becomes 0.
    ReadCompanyInfo(dest, &written);
    EXPECT_EQ(511, written.assignedAccount2);
    EXPECT_EQ(0, written.ownerDrawings);
}
