// SPDX-License-Identifier: GPL-3.0-or-later
// The account assignments: defaults, the stored table, the way a company
// file gets a valid table (its own, the template's, or imported from its
// suite tables) and the import from another company's file.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/prompt/MessageBox.h"

#include "accounts/TAInitData.h"
#include "ledger/LookupHelpers.h"
#include "dbschema/TableCopier.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "session/TVRDatabase.h"
#include "support/CompanyFixture.h"
#include "support/TestSupport.h"

#include "AccountsTestSupport.h"

namespace {

// Starts each test without an open company. A test that needs one calls openCompany, and
// constructing a CTAInitData after that runs the whole search for a valid table on that file.
class TAInitDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSession();
        CTableCopier::SetTemplateFolder(dir.file(QStringLiteral("none")));
    }
    void TearDown() override
    {
        CTableCopier::SetTemplateFolder(QString());
        ResetSession();
    }

    // A new company file, opened as the session's company (record only).
    QString openCompany(const QString &title, int fourDigits = 0)
    {
        const QString base = MakeCompanyFile(dir.path(), title);
        useCompany(base, fourDigits);
        return base + QStringLiteral(".ma1");
    }
    // Sets the paths and reads the record but opens no database. The width is overridden in memory
    // only; the file keeps its own.
    static void useCompany(const QString &base, int fourDigits = 0)
    {
        CTavroAppData &app = AppData();
        app.m_strDataPath = base;
        g_szCompanyBasePath = base;
        ReadCompanyInfo(base + QStringLiteral(".ma1"), &app.m_companyInfo);
        app.m_companyInfo.fourDigitCodes = uint8_t(fourDigits);
    }

    // A template for the open company holding the given assignments.
    void makeTemplate(const CTAInitData &data)
    {
        // Needs openCompany to have run, as the template belongs to the open company, and the
        // folder has to be set before the template's path is asked for. The rows are written
        // directly because Save would put them into the company file.
        const QString folder = dir.file(QStringLiteral("templates"));
        QDir().mkpath(folder);
        CTableCopier::SetTemplateFolder(folder);
        const QString path = CTableCopier::GetTemplateDatabasePath();
        DaoDatabase db;
        db.Create(path, CompanyConnectString());
        WriteAssignmentRows(db, data.ToRows());
        db.Close();
    }

    TestDir dir;
    ScriptedMessageBoxes boxes;
};

// Resets the session so that the constructor finds no company and gives the built-in values. This
// also drops a company opened earlier, so tests have to call it before openCompany.
CTAInitData Defaults()
{
    ResetSession();
    return CTAInitData();
}

} // namespace

TEST_F(TAInitDataTest, NoCompanyGivesTheDefaultsAndTouchesNothing)
{
    const CTAInitData d;
    EXPECT_EQ(std::vector<int>{CTAInitData::kVersion}, d.m_Version);
    EXPECT_EQ((std::vector<int>{194, 312, 188, 840, 880, 298, 298, 790}), d.m_SyouhizeiCode[0]);
    // The triples lie flat in one array, three numbers each: 97 triples for three-digit codes and
    // 112 for four-digit codes.
    EXPECT_EQ(97u * 3, d.m_BunkitenCode[0].size());
    EXPECT_EQ(112u * 3, d.m_BunkitenCode[1].size());
    EXPECT_TRUE(d.m_KamokuGroup[0][9].empty());
    EXPECT_EQ(30u, d.m_KamokuGroup[1][13].size());
    EXPECT_EQ((std::vector<int>{202, 301, 300}), d.m_ItemTriple[1]);
    EXPECT_EQ(0, boxes.count());
    EXPECT_EQ(0, CTAInitData::GetCompanyDataState());

    // A valid width is used as given, so {1, 5, 0} reads the four-digit list although the session
    // has three digits. An invalid width falls back to the session's: {5, 3, 1} gives 9999 and
    // {-1, 3, 0} gives 999. An invalid index, 9 or -2, falls back to element 0, which is 302.
    struct Case {
        int width, index, four, expected;
    } cases[] = {{0, 4, 0, 324}, {1, 5, 0, 1805}, {0, 9, 0, 302}, {5, 3, 1, 9999}, {-1, 3, 0, 999}, {0, -2, 0, 302}};
    for (const Case &c : cases) {
        AppData().m_companyInfo.fourDigitCodes = uint8_t(c.four);
        EXPECT_EQ(c.expected, d.GetTokusyuKamoku(c.width, c.index)) << c.width << "," << c.index;
    }
    // After Reset the list has no element 0 to fall back to, and the answer is 0.
    CTAInitData empty;
    empty.Reset();
    EXPECT_EQ(0, empty.GetTokusyuKamoku(0, 0));

    // The break-even triples as the schema's keyed look-up reads them.
    const IntTripleTable table = d.BunkitenTriples();
    int out[3];
    // The width counts at the moment of the look-up, not when the table was made: the same table
    // finds 732 with three digits, then 9810 but no longer 732 with four.
    AppData().m_companyInfo.fourDigitCodes = 0;
    ASSERT_TRUE(FindIntTriple(table, 732, out));
    EXPECT_EQ(2, out[1]);
    EXPECT_EQ(100, out[2]);
    AppData().m_companyInfo.fourDigitCodes = 1;
    ASSERT_TRUE(FindIntTriple(table, 9810, out));
    EXPECT_EQ(0, out[1]);
    EXPECT_FALSE(FindIntTriple(table, 732, out));
}

TEST_F(TAInitDataTest, StoredFormRoundTripsByteForByte)
{
    CTAInitData d = Defaults();
    d.m_Version = {42};
    d.m_KamokuPair[1].clear();
    // A negative number and both ends of the 32-bit range, to show that no value is changed or cut
    // on the way through the stored form.
    d.m_NENSetting[0] = {-5, 0x7fffffff, int(0x80000000)};
    const QList<QByteArray> rows = d.ToRows();
    // Fatal, because the checks below index rows up to 85.
    ASSERT_EQ(91, rows.size());
    // The version is written whatever the member holds; an empty array is
    // its count alone.
    EXPECT_EQ(QByteArray::fromHex("b5 af 01 00"), rows[0]);
    EXPECT_EQ(QByteArray(4, '\0'), rows[82]);
    // The count 3 comes first, then the values in little-endian order: fb ff ff ff is -5.
    EXPECT_EQ(QByteArray::fromHex("03000000 fbffffff ffffff7f 00000080"), rows[85]);
    // Settings per width are stored setting first: [0][0], [1][0], [0][1] …
    EXPECT_EQ(QByteArray::fromHex("01000000 9a000000"), rows[5]);
    // f0 05 is 1520, a four-digit code between the three-digit 154 in row 5 and 302 in row 7. This
    // shows that both widths of one setting are stored before the next setting.
    EXPECT_EQ(QByteArray::fromHex("01000000 f0050000"), rows[6]);
    EXPECT_EQ(QByteArray::fromHex("01000000 2e010000"), rows[7]);

    // Starts from full defaults, so the array emptied above must really be cleared by FromRows and
    // not just skipped.
    CTAInitData back = Defaults();
    ASSERT_TRUE(back.FromRows(rows));
    EXPECT_EQ(rows, back.ToRows());
    EXPECT_EQ(std::vector<int>{CTAInitData::kVersion}, back.m_Version);
    EXPECT_TRUE(back.m_KamokuPair[1].empty());

    // Through a company file.
    CTAInitData loaded = Defaults();
    // Opened only after the last call of Defaults, which would have closed it again. Save and Load
    // then work on this file.
    openCompany(QStringLiteral("round"));
    ASSERT_TRUE(d.Save());
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(rows, loaded.ToRows());
    EXPECT_EQ(rows, ReadAssignmentRows(dir.file(QStringLiteral("round.ma1"))));
}

TEST_F(TAInitDataTest, DamagedStoredRowsAreRefused)
{
    const QList<QByteArray> good = Defaults().ToRows();
    struct Case {
        const char *what;
        QList<QByteArray> rows;
    };
    // The copies share their data with good until they are changed. The non-const data() call
    // detaches first, so the edits below leave good as it is.
    QList<QByteArray> longer = good, shorter = good, version = good, count = good, negative = good;
    longer.append(good.last());
    shorter.removeLast();
    qToLittleEndian<qint32>(110518, version[0].data());
    // Row 20 promises five values but holds one: 8 bytes where 24 would be needed. The negative
    // row holds -1 as its count and nothing after it.
    count[20] = QByteArray::fromHex("05000000 01000000");
    negative[20] = QByteArray::fromHex("ffffffff");
    const Case cases[] = {{"92 rows", longer},
                          {"90 rows", shorter},
                          {"another version", version},
                          {"a count past the row", count},
                          {"a negative count", negative},
                          {"no rows", {}}};
    for (const Case &c : cases) {
        CTAInitData d = Defaults();
        // Refusal must not leave half of the rows in the object: a bad row 20 is met after earlier
        // rows could already have been taken.
        EXPECT_FALSE(d.FromRows(c.rows)) << c.what;
        // Arrays as after Reset, for the caller's fall-back.
        EXPECT_EQ(std::vector<int>{CTAInitData::kVersion}, d.m_Version) << c.what;
        EXPECT_TRUE(d.m_BunkitenCode[0].empty()) << c.what;
    }
}

TEST_F(TAInitDataTest, InvalidTableIsReplacedFromTheTemplate)
{
    CTAInitData templ = Defaults();
    // 404 marks the template's data. The built-in first element is 302, so a plain fall-back to
    // the defaults would be noticed.
    templ.m_TokusyuKamoku[0] = {404, 501, 404, 999, 0, 0, 0};
    const QList<QByteArray> templateRows = templ.ToRows();
    const QList<QByteArray> good = Defaults().ToRows();
    QList<QByteArray> ninety = good, ninetyTwo = good, version = good;
    ninety.removeLast();
    ninetyTwo.append(good.last());
    qToLittleEndian<qint32>(110000, version[0].data());
    const struct {
        const char *what;
        QList<QByteArray> stored;
        bool createTable;
    } cases[] = {{"no table", {}, false}, {"90 rows", ninety, true}, {"92 rows", ninetyTwo, true},
                 {"another version", version, true}};
    int n = 0;
    for (const auto &c : cases) {
        // Each case gets a company file of its own, c0 to c3, so the table repaired in one case
        // cannot help the next.
        const QString file = openCompany(QStringLiteral("c%1").arg(n++));
        makeTemplate(templ);
        if (c.createTable) {
            DaoDatabase db;
            db.Open(file, false, false, CompanyConnectString());
            WriteAssignmentRows(db, c.stored);
            db.Close();
        }
        // The constructor does all the work: it refuses the stored table, takes the template's and
        // writes it into the company file.
        const CTAInitData d;
        EXPECT_EQ(404, d.GetTokusyuKamoku(0, 0)) << c.what;
        EXPECT_EQ(templateRows, ReadAssignmentRows(file)) << c.what;
        EXPECT_EQ(2, CTAInitData::GetCompanyDataState()) << c.what;
        // Removed so that the next makeTemplate creates its database afresh.
        QFile::remove(CTableCopier::GetTemplateDatabasePath());
    }
    EXPECT_EQ(0, boxes.count());
}

TEST_F(TAInitDataTest, ValidTableIsLoadedAndNothingIsWritten)
{
    CTAInitData mine = Defaults();
    CTAInitData other = Defaults();
    const QString file = openCompany(QStringLiteral("valid"));
    // 777 exists only in the company's own table; the template made below holds the default 324
    // there. Reading 777 back shows that a valid table wins over a template.
    mine.m_TokusyuKamoku[0][4] = 777;
    ASSERT_TRUE(mine.Save());
    makeTemplate(other);
    const QDateTime before = QFileInfo(file).lastModified();
    // The bytes reveal changed contents, the time above also a rewrite with the same contents.
    const QByteArray bytes = ReadFileBytes(file);
    const CTAInitData d;
    EXPECT_EQ(777, d.GetTokusyuKamoku(0, 4));
    EXPECT_EQ(bytes, ReadFileBytes(file));
    EXPECT_EQ(before, QFileInfo(file).lastModified());
}

TEST_F(TAInitDataTest, WithoutTemplateTheOwnSuiteTablesAreImportedAndSaved)
{
    const QString file = openCompany(QStringLiteral("own"));
    {
        DaoDatabase db;
        db.Open(file, false, false, CompanyConnectString());
        MakeTaxCodeTable(db, {134, 309, 132, 780, 802, 307, 307, 790});
        MakeUrikakeTable(db, {{112, 1, 2, 3}});
        db.Close();
    }
    const QByteArray urikakeBefore = QueryRows(file, QStringLiteral("SELECT * FROM [売掛-基本]"));
    // No template exists here, so the constructor imports from the company's own tables and saves
    // the result for the next start.
    const CTAInitData d;
    EXPECT_EQ((std::vector<int>{134, 309, 132, 780, 802, 307, 307, 790}), d.m_SyouhizeiCode[0]);
    EXPECT_EQ(d.ToRows(), ReadAssignmentRows(file));
    // Reading its own file copies and updates nothing.
    EXPECT_EQ(urikakeBefore, QueryRows(file, QStringLiteral("SELECT * FROM [売掛-基本]")));
}

TEST_F(TAInitDataTest, AFailedSaveKeepsTheOldRows)
{
    CTAInitData d = Defaults();
    const QString file = openCompany(QStringLiteral("fail"));
    // This first save creates the table that the trigger below is attached to.
    ASSERT_TRUE(d.Save());
    const QList<QByteArray> before = ReadAssignmentRows(file);
    {
        DaoDatabase db;
        db.Open(file, false, false, CompanyConnectString());
        // With the old rows deleted, forty inserts pass and the next one is aborted. ABORT undoes
        // only the failing statement, so the old rows can come back only if Save runs in a
        // transaction and rolls it back.
        db.ExecuteRaw(QStringLiteral("CREATE TRIGGER stop_half BEFORE INSERT ON \"TAI-ソース内初期値1\" "
                                     "WHEN (SELECT count(*) FROM \"TAI-ソース内初期値1\") >= 40 "
                                     "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        db.Close();
    }
    d.m_TokusyuKamoku[0][0] = 1;
    EXPECT_FALSE(d.Save());
    ASSERT_EQ(1, boxes.count());
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("DAO Error ")));
    // All the old rows are there again, without the changed first special account and without a
    // mix of old and new rows.
    EXPECT_EQ(before, ReadAssignmentRows(file));
}
