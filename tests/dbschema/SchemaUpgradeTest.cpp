// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QMap>
#include <QSet>

#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "dbschema/SchemaUpgrade.h"
#include "dbschema/SuiteFieldLists.h"
#include "dbschema/TableBuilder.h"
#include "dbschema/TableCopier.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/prompt/MessageBox.h"
#include "support/TestSupport.h"

namespace {

// The tables that only receive additions: their columns come with the
// template, so an empty file does not get them.
const QSet<QString> kAddOnly = {
    QStringLiteral("勘定科目"), QStringLiteral("補助科目"),   QStringLiteral("勘定区分"),
    QStringLiteral("決算区分"), QStringLiteral("Data"),       QStringLiteral("過年度データ"),
    QStringLiteral("消費税予定"), QStringLiteral("消費税設定"), QStringLiteral("自動仕訳データ"),
};

// One field as the upgrade should leave it. ordinal is the one-based position stored with the
// field, which can be higher than the number of fields before it.
struct Expected {
    QString name;
    int16_t type;
    int32_t size;
    int ordinal;
    bool counter;
};

// Every field a table gets from its lists, at the position its list gives.
QMap<QString, QList<Expected>> ExpectedSchema()
{
    QMap<QString, QList<Expected>> out;
    for (const SuiteFieldList &l : AllSuiteFieldLists()) {
        const QString table = QString::fromUtf8(l.table);
        // Several lists can name the same table, a creation list and groups of additions, so the
        // fields gather under one key.
        QList<Expected> &fields = out[table];
        int i = 0;
        // i advances for skipped entries too, so a field that is already known does not shift the
        // positions of those after it in the list.
        for (const DaoFieldDef *d = l.fields; !IsListEnd(*d); ++d, ++i) {
            const QString name = QString::fromUtf8(d->name);
            bool known = false;
            for (const Expected &e : fields)
                known = known || e.name == name;
            if (known)
                continue; // 分析項目.SikiName: added to older tables, part of the creation list since
            // A negative base marks a creation list, numbered from 1. For a group of additions the
            // base is the position just before the group: with base 15, index 0 lands at 16 and
            // index 1 at 17.
            const int ordinal = l.base < 0 ? i + 1 : l.base + i + 1;
            // The size is converted to what the database reports for the type. A Long declared
            // with size -1 is a counter.
            fields.append({name, d->type, DaoTypeSize(d->type, d->size), ordinal, d->type == dbLong && d->size == -1});
        }
    }
    return out;
}

// Everything the upgrade could change: each table's fields with all their
// properties, and its row count.
QStringList Snapshot(DaoDatabase &db)
{
    QStringList out;
    QStringList tables = db.GetTableNames();
    // Sorted so that two snapshots differ only when the content does. The fields stay in the order
    // GetFields returns them, so a reordering is noticed.
    tables.sort();
    for (const QString &t : tables) {
        out << QStringLiteral("%1 rows=%2")
                   .arg(t)
                   .arg(db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(t)).toLongLong());
        for (const DaoFieldInfo &f : db.GetFields(t))
            out << QStringLiteral("  %1 %2 %3 %4 %5 %6 %7 %8")
                       .arg(f.name)
                       .arg(f.type)
                       .arg(f.size)
                       .arg(f.attributes)
                       .arg(f.ordinalPosition)
                       .arg(f.allowZeroLength)
                       .arg(f.required)
                       .arg(f.defaultValue);
    }
    return out;
}

// Runs a query on the global database and returns each record as a list in the order of the
// selected columns, so titles[i][0] is the first column. It works only while the fixture has the
// global database open.
QList<QVariantList> Rows(const QString &sql)
{
    QList<QVariantList> rows;
    DaoRecordset rs(g_pDaoDatabase);
    rs.Open(dbOpenSnapshot, sql, dbReadOnly);
    while (!rs.IsEOF()) {
        QVariantList row;
        for (int i = 0; i < rs.GetFieldCount(); ++i)
            row << rs.GetFieldValue(i);
        rows << row;
        rs.MoveNext();
    }
    return rows;
}

// Builds a table from short field definitions. End markers are passed over, so a list may be given
// with or without one, and positions come from the number of fields kept so far, which leaves no
// gaps.
void CreateTable(DaoDatabase &db, const QString &name, const QList<DaoFieldDef> &defs)
{
    QList<DaoFieldInfo> fields;
    for (const DaoFieldDef &d : defs)
        if (!IsListEnd(d))
            fields << MakeFieldInfo(d, int(fields.size()) + 1);
    db.CreateTable(name, fields);
}

// UpgradeCompanySchema takes no arguments: it works on the global database and settings, so SetUp
// has to put all of them in place and TearDown has to clear them again for the tests that follow.
class SchemaUpgradeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because the next line already uses the global database object.
        CreateDaoGlobals(true);
        g_pDaoDatabase->Create(dir.file(QStringLiteral("co.ma1")));
        // The path carries no extension; the file itself is co.ma1.
        AppData().m_strDataPath = dir.file(QStringLiteral("co"));
        AppData().m_companyInfo = CompanyInfo();
        // No template in this folder unless a test makes one.
        CTableCopier::SetTemplateFolder(dir.path());
    }
    void TearDown() override
    {
        // Runs while the temporary folder still exists, since the fixture's members are destroyed
        // only after TearDown.
        CreateDaoGlobals(false);
        AppData().m_strDataPath.clear();
        CTableCopier::SetTemplateFolder(QString());
    }
    TestDir dir;
    // Collects message boxes so that a test can check what would have been shown.
    ScriptedMessageBoxes boxes;
};

TEST_F(SchemaUpgradeTest, EmptyFileGetsEveryListedTableAndFieldByTheColumnRule)
{
    // The file has no tables yet, so whatever is found afterwards was made by this one call.
    UpgradeCompanySchema();
    const auto expected = ExpectedSchema();
    int tables = 0;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        if (kAddOnly.contains(it.key())) {
            EXPECT_FALSE(g_pDaoDatabase->TableExists(it.key()));
            continue;
        }
        ASSERT_TRUE(g_pDaoDatabase->TableExists(it.key()));
        ++tables;
        QList<DaoFieldInfo> actual = g_pDaoDatabase->GetFields(it.key());
        // Must stop the test on a mismatch, because the loop uses the same index for both lists.
        ASSERT_EQ(actual.size(), it.value().size());
        for (int i = 0; i < actual.size(); ++i) {
            const Expected &e = it.value()[i];
            const DaoFieldInfo &f = actual[i];
            SCOPED_TRACE(e.name.toStdString());
            EXPECT_EQ(f.name, e.name);
            EXPECT_EQ(f.ordinalPosition, e.ordinal);
            // The receivables' Code columns are created Integer and made Long.
            const bool retyped = f.name == QStringLiteral("Code") && it.key().startsWith(QStringLiteral("売掛-")) &&
                                 it.key() != QStringLiteral("売掛-基本") && it.key() != QStringLiteral("売掛-得意先") &&
                                 it.key() != QStringLiteral("売掛-担当") && it.key() != QStringLiteral("売掛-過年度入金");
            // The lists still say Integer for these columns, so both the type and the size, 4
            // bytes for a Long, are replaced in the expectation.
            EXPECT_EQ(f.type, retyped ? int16_t(dbLong) : e.type);
            EXPECT_EQ(f.size, retyped ? 4 : e.size);
            EXPECT_EQ(f.isAutoIncrement(), e.counter);
            EXPECT_FALSE(f.required);
            // Text fields accept an empty string and have no default; all other fields, counters
            // included, have the default 0. The module tables follow a different rule: their log
            // table has no defaults and refuses empty text.
            if (e.type == dbText) {
                EXPECT_TRUE(f.allowZeroLength);
                EXPECT_TRUE(f.defaultValue.isEmpty());
            } else {
                EXPECT_EQ(f.defaultValue, QStringLiteral("0"));
            }
        }
    }
    // 137 tables from creation lists, the nine add-only tables absent.
    EXPECT_EQ(tables, 137);
    // 過年度データ2 needs 過年度データ to copy from.
    EXPECT_FALSE(g_pDaoDatabase->TableExists(QStringLiteral("過年度データ2")));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(SchemaUpgradeTest, SecondRunChangesNothing)
{
    // With this table present the first run also makes the copy 過年度データ2, so the second run is
    // tested against that step as well.
    CreateTable(*g_pDaoDatabase, QStringLiteral("過年度データ"),
                {{"Code", dbInteger, 1}, {"Name", dbText, 20}, {"", 0, 0}});
    UpgradeCompanySchema();
    const QStringList first = Snapshot(*g_pDaoDatabase);
    UpgradeCompanySchema();
    EXPECT_EQ(Snapshot(*g_pDaoDatabase), first);
}

TEST_F(SchemaUpgradeTest, TitlesAreSeededOnlyWhenTheTableIsCreated)
{
    // Made beforehand and left empty, while 決算表題 is missing. The upgrade should fill only the
    // table it creates itself; an existing one stays empty even though it has no titles.
    CreateTable(*g_pDaoDatabase, QStringLiteral("決算比較表題"), {{"No", dbInteger, 1}, {"Name", dbText, 60}});
    UpgradeCompanySchema();
    const auto titles = Rows(QStringLiteral("SELECT * FROM 決算表題"));
    ASSERT_EQ(titles.size(), 4);
    // The wide and narrow spaces inside the titles are part of the stored text and must match
    // exactly.
    const QStringList names = {QStringLiteral("貸　借　対　照　表"), QStringLiteral("損　益　計　算　書"),
                               QStringLiteral("販売費及び一般管理費"), QStringLiteral("製 造 原 価 報 告 書")};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(titles[i][0].toInt(), i);
        EXPECT_EQ(titles[i][1].toString(), names[i]);
    }
    EXPECT_TRUE(Rows(QStringLiteral("SELECT * FROM 決算比較表題")).isEmpty());
}

TEST_F(SchemaUpgradeTest, FieldMissingInTheMiddleOfAGroupIsAddedAtItsPosition)
{
    struct Case {
        const char *table;
        int base;
        int missing; // index in the group
    };
    // The expected positions are base + index + 1: 17 for 売掛-基本, 70 for Sec-User and 13 for
    // 消費税申告データ. The last case lacks the first field of its group, so looking only at a group's
    // first field would not be enough to tell whether the group is complete.
    const Case cases[] = {{"売掛-基本", 15, 1}, {"Sec-User", 9, 60}, {"消費税申告データ", 12, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromUtf8(c.table);
        // A base of -1 asks for the creation list, which supplies the leading columns.
        QList<DaoFieldDef> defs = FieldDefList(FindSuiteFieldList(table, -1));
        // Every earlier group, then this group without one field.
        QList<DaoFieldInfo> fields;
        for (int i = 0; i < defs.size(); ++i)
            fields << MakeFieldInfo(defs[i], i + 1);
        for (const SuiteFieldList &l : AllSuiteFieldLists()) {
            // Creation lists are already in fields. Groups with a higher base are left out, so the
            // upgrade must add them whole besides filling the gap.
            if (QString::fromUtf8(l.table) != table || l.base < 0 || l.base > c.base)
                continue;
            const QList<DaoFieldDef> group = FieldDefList(l.fields);
            // The skipped field leaves a hole: the fields after it keep their positions, as i goes
            // on counting.
            for (int i = 0; i < group.size(); ++i)
                if (l.base != c.base || i != c.missing)
                    fields << MakeFieldInfo(group[i], l.base + i + 1);
        }
        g_pDaoDatabase->CreateTable(table, fields);
    }
    UpgradeCompanySchema();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromUtf8(c.table);
        const DaoFieldDef &def = FindSuiteFieldList(table, c.base)[c.missing];
        DaoFieldInfo info;
        ASSERT_TRUE(g_pDaoDatabase->GetFieldInfo(table, QString::fromUtf8(def.name), &info));
        EXPECT_EQ(info.ordinalPosition, c.base + c.missing + 1);
        EXPECT_EQ(info.type, def.type);
    }
    // The file is now current: the full expected layout in order.
    const auto expected = ExpectedSchema();
    for (const Case &c : cases) {
        const QString table = QString::fromUtf8(c.table);
        QStringList want, got;
        for (const Expected &e : expected[table])
            want << QStringLiteral("%1@%2").arg(e.name).arg(e.ordinal);
        for (const DaoFieldInfo &f : g_pDaoDatabase->GetFields(table))
            got << QStringLiteral("%1@%2").arg(f.name).arg(f.ordinalPosition);
        // Sorted as text because a field added later need not come back at the same place in the
        // list. The position is part of each string, so a field with the right name at the wrong
        // position still fails.
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want) << c.table;
    }
}

TEST_F(SchemaUpgradeTest, TemplateTablesGainTheirAdditionsAfterTheirOwnColumns)
{
    // A journal table with 41 template columns and none of the six additions.
    QList<DaoFieldDef> data;
    // DaoFieldDef keeps only a pointer to the name, so the bytes have to live in a list that lasts
    // until the table has been created.
    QList<QByteArray> names;
    for (int i = 0; i < 41; ++i)
        names << QByteArray("col") + QByteArray::number(i);
    for (const QByteArray &n : names)
        data << DaoFieldDef{n.constData(), dbLong, 1};
    CreateTable(*g_pDaoDatabase, QStringLiteral("Data"), data);
    UpgradeCompanySchema();
    const QList<DaoFieldInfo> fields = g_pDaoDatabase->GetFields(QStringLiteral("Data"));
    ASSERT_EQ(fields.size(), 47);
    const char *added[] = {"FusenData", "ZeiCheck", "Update", "InputFlag", "Keigen1", "Keigen2"};
    for (int i = 0; i < 6; ++i) {
        // The list index counts from 0 and the position from 1: FusenData is fields[41] at
        // position 42, and Keigen2 is fields[46] at position 47.
        EXPECT_EQ(fields[41 + i].name, QString::fromUtf8(added[i]));
        EXPECT_EQ(fields[41 + i].ordinalPosition, 42 + i);
    }
}

TEST_F(SchemaUpgradeTest, AnalysisItemsWithoutTableGetSikiNameFromTheListAndTaniAtEight)
{
    UpgradeCompanySchema();
    DaoFieldInfo siki, tani;
    ASSERT_TRUE(g_pDaoDatabase->GetFieldInfo(QStringLiteral("分析項目"), QStringLiteral("SikiName"), &siki));
    ASSERT_TRUE(g_pDaoDatabase->GetFieldInfo(QStringLiteral("分析項目"), QStringLiteral("Tani"), &tani));
    // SikiName appears both in the creation list and in a later addition. A table created now has
    // it from the first, at position 6, and the addition must not move it or add it twice.
    EXPECT_EQ(siki.ordinalPosition, 6);
    EXPECT_EQ(tani.ordinalPosition, 8);
    DaoFieldInfo flag;
    ASSERT_TRUE(g_pDaoDatabase->GetFieldInfo(QStringLiteral("分析科目"), QStringLiteral("Flag"), &flag));
    EXPECT_EQ(flag.ordinalPosition, 55);
    // Flag is at position 55 although the table has only 54 fields. Positions follow the lists'
    // bases and may leave gaps, so they cannot serve as an index or a count.
    EXPECT_EQ(g_pDaoDatabase->GetFields(QStringLiteral("分析科目")).size(), 54);
}

TEST_F(SchemaUpgradeTest, PastYearCopyIsMadeOnceAndSortCodeFilledFromTheFourthColumn)
{
    CreateTable(*g_pDaoDatabase, QStringLiteral("過年度データ"), {{"Code", dbInteger, 1}, {"Name", dbText, 20}});
    g_pDaoDatabase->Execute(QStringLiteral("INSERT INTO [過年度データ] ([Code],[Name]) VALUES (1,'a')"));
    // The source of SortCode is the fourth column, here Order. ID is a counter and is therefore
    // left out of the inserts below.
    CreateTable(*g_pDaoDatabase, QStringLiteral("自動仕訳データ"),
                {{"ID", dbLong, -1}, {"Name", dbText, 20}, {"Data", dbLongBinary, 1}, {"Order", dbInteger, 1},
                 {"A", dbInteger, 1}, {"B", dbInteger, 1}, {"C", dbInteger, 1}});
    // 7 comes before 3 so that the values cannot be mistaken for the counter or for a sorted
    // sequence.
    g_pDaoDatabase->Execute(QStringLiteral("INSERT INTO [自動仕訳データ] ([Name],[Order]) VALUES ('x', 7)"));
    g_pDaoDatabase->Execute(QStringLiteral("INSERT INTO [自動仕訳データ] ([Name],[Order]) VALUES ('y', 3)"));

    UpgradeCompanySchema();
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM [過年度データ2]")).size(), 1);
    const auto patterns = Rows(QStringLiteral("SELECT [SortCode] FROM [自動仕訳データ]"));
    ASSERT_EQ(patterns.size(), 2);
    EXPECT_EQ(patterns[0][0].toInt(), 7);
    EXPECT_EQ(patterns[1][0].toInt(), 3);

    // Later rows of the source never reach the copy.
    g_pDaoDatabase->Execute(QStringLiteral("INSERT INTO [過年度データ] ([Code],[Name]) VALUES (2,'b')"));
    UpgradeCompanySchema();
    // The source now has two rows and the copy still one: once 過年度データ2 exists it is not filled
    // again.
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM [過年度データ2]")).size(), 1);
}

// A template holding the sole proprietor's settlement table and the
// statement classes and accounts of the suite.
void MakeSettlementTemplate(const QString &path)
{
    // The rows carry the text テンプレート so that a test can tell template data from the company's own.
    DaoDatabase t;
    t.Create(path);
    CreateTable(t, QStringLiteral("KOJIN_KESSAN_IPPAN_SONOTA"), {{"ID", dbLong, 1}, {"Name", dbText, 40}});
    t.Execute(QStringLiteral("INSERT INTO [KOJIN_KESSAN_IPPAN_SONOTA] VALUES (1, '雑費')"));
    CreateTable(t, QStringLiteral("決算区分"), {{"Code", dbLong, 1}, {"Name", dbText, 40}});
    t.Execute(QStringLiteral("INSERT INTO [決算区分] VALUES (1, 'テンプレート')"));
    CreateTable(t, QStringLiteral("決算科目"), {{"Code", dbLong, 1}, {"Name", dbText, 40}});
    t.Execute(QStringLiteral("INSERT INTO [決算科目] VALUES (1, 'テンプレート')"));
    // Closed so that the upgrade finds a finished file when it opens the template.
    t.Close();
}

TEST_F(SchemaUpgradeTest, SettlementTemplateNeverReplacesTheCompanysOwnStatementLayout)
{
    // SetUp has made this folder the template folder, so the upgrade finds the file by its name.
    MakeSettlementTemplate(dir.file(QStringLiteral("KN01R3.mdb")));
    CreateTable(*g_pDaoDatabase, QStringLiteral("決算区分"), {{"Code", dbLong, 1}, {"Name", dbText, 40}});
    g_pDaoDatabase->Execute(QStringLiteral("INSERT INTO [決算区分] VALUES (9, '自社の区分')"));

    UpgradeCompanySchema();
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM [KOJIN_KESSAN_IPPAN_SONOTA]")).size(), 1);
    const auto classes = Rows(QStringLiteral("SELECT [Code],[Name] FROM [決算区分]"));
    // Exactly one row with the company's own name shows that the template's row neither replaced
    // it nor was added to it.
    ASSERT_EQ(classes.size(), 1);
    EXPECT_EQ(classes[0][1].toString(), QStringLiteral("自社の区分"));
    // The company lacked 決算科目: that one comes from the template.
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM [決算科目]")).size(), 1);
}

TEST_F(SchemaUpgradeTest, MissingTemplateCopiesNothingAndTheNextOpenTriesAgain)
{
    UpgradeCompanySchema();
    // The first run must leave no empty table behind, because a table that exists would count as
    // already supplied and the template would not be copied later.
    EXPECT_FALSE(g_pDaoDatabase->TableExists(QStringLiteral("KOJIN_KESSAN_IPPAN_SONOTA")));
    MakeSettlementTemplate(dir.file(QStringLiteral("KN01R3.mdb")));
    UpgradeCompanySchema();
    EXPECT_TRUE(g_pDaoDatabase->TableExists(QStringLiteral("KOJIN_KESSAN_IPPAN_SONOTA")));
}

} // namespace
