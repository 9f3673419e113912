// SPDX-License-Identifier: GPL-3.0-or-later
// The budget module's layout versions: the data of the newest older version
// is carried into the current tables once, then the tables of older
// releases are dropped. An older table whose rows could not be carried over
// is kept, so a failed migration never loses a budget.
#include "dbschema/SchemaUpgrade.h"

#include <QStringList>
#include <QVariant>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/prompt/MessageBox.h"
#include "platform/dao/DaoErrorBox.h"

#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "dbschema/FieldAdder.h"

namespace {

const char *const kObsoleteTables[] = {
    "経営計画-CFKamokuLink",        "予算実績-CBRDataItem",           "予算実績-CBRDataItem000",
    "予算実績-CBRDataItem001",      "予算実績-CBRDataBumon",          "予算実績-CBRData",
    "予算実績-CBRData000",          "予算実績-CBRData001",            "予算実績-CBRCEDDataItem",
    "予算実績-CBRCEDData",          "予算実績-CBRCEDAssignData",      "予算実績-CBRViewSettingv083",
    "予算実績-CBRComparisonItem2",  "予算実績-ComparisonTax2",        "電子申告-CTyuukihyouData",
    "電子申告-CTyuukihyouData000",  "電子申告-CTyuukihyouData002",    "予算実績-CBRData000",
    "申告書データ-医療費明細書",    "予算実績-ComparisonTax000",
};

const DaoFieldDef kViewSettingFields[] = {
    {"SectionDispMode", dbLong, 1},
    {"SectionTab", dbLong, 1},
    {"TransitionDispMode", dbLong, 1},
    {"TransitionTab", dbLong, 1},
    {"BRComparisonKouseiDisp", dbLong, 1},
    {"BRSettingZenki", dbLong, 1},
    {"BRSettingIkkatsuInput", dbLong, 1},
    {"BRSettingIkkatsuCalc", dbLong, 1},
    {"BRSettingIkkatsu", dbLong, 1},
    {"BRSettingDispMode", dbLong, 1},
    {"BRComparisonDispMode", dbLong, 1},
    {"BRComparisonZangetsuYosoku", dbLong, 1},
    {"BRComparisonZenkiJisseki", dbLong, 1},
    {"BRComparisonSyousaiHyouji", dbLong, 1},
    {"BRComparisonKeisanHouhou", dbLong, 1},
    {"BRComparisonSansyouBudget", dbLong, 1},
    {"BRSettingKamoku0", dbLongBinary, 1},
    {"BRSettingKamoku1", dbLongBinary, 1},
    {"BRSettingKamoku2", dbLongBinary, 1},
    {"BRSettingKamoku3", dbLongBinary, 1},
    {"BRSettingKamoku4", dbLongBinary, 1},
    {"BRSettingKamoku5", dbLongBinary, 1},
    {"BRSettingKamoku6", dbLongBinary, 1},
    {"BRSettingWariaiU", dbLongBinary, 1},
    {"BRSettingWariaiS", dbLongBinary, 1},
    {"BRSaikenZougenX", dbLong, 1},
    {"BRSaikenZougenY", dbLong, 1},
    {"BRSaikenZougenW", dbLong, 1},
    {"BRSaikenZougenH", dbLong, 1},
    {"BRTanaorosiDisp", dbLong, 1},
    {"SectionAllBumon", dbLong, 1},
    {"", 0, 0},
};

QString CompanyFile()
{
    return QStringLiteral("%1.%2").arg(AppData().m_strDataPath, QStringLiteral("ma1"));
}

// Exact, case-sensitive: the suite's table names differ only in their version.
bool TableExistsExact(DaoDatabase &db, const QString &name)
{
    return db.GetTableNames().contains(name);
}

long RowCount(DaoDatabase &db, const QString &table)
{
    if (!TableExistsExact(db, table))
        return 0;
    return long(db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table)).toLongLong());
}

QString Versioned(const char *pattern, int version)
{
    return QString::fromUtf8(pattern) + QStringLiteral("%1").arg(version, 3, 10, QLatin1Char('0'));
}

// The older version to take rows from, or -1: only while the current table
// is empty, the newer of 001 and 000 that has rows.
int SourceVersion(DaoDatabase &db, const char *pattern)
{
    if (RowCount(db, Versioned(pattern, 2)) != 0)
        return -1;
    if (RowCount(db, Versioned(pattern, 1)) != 0)
        return 1;
    if (RowCount(db, Versioned(pattern, 0)) != 0)
        return 0;
    return -1;
}

// Copies every row of the source into the current table, all or nothing.
// mapColumn gives the current column of a source column.
void CopyVersion(DaoDatabase &db, const QString &source, const QString &target, int sourceColumns,
                 int targetColumns, int (*mapColumn)(int))
{
    DaoTransaction tx(db);
    DaoRecordset src(&db);
    src.Open(dbOpenSnapshot, QStringLiteral("select * from [%1]").arg(source), dbReadOnly);
    DaoRecordset dst(&db);
    dst.Open(dbOpenDynaset, QStringLiteral("select * from [%1]").arg(target));
    while (!dst.IsEOF()) {
        dst.Delete();
        dst.MoveNext();
    }
    while (!src.IsEOF()) {
        QVariantList values(targetColumns, QVariant(0));
        for (int c = 0; c < sourceColumns; ++c)
            values[mapColumn(c)] = src.GetFieldValue(c);
        dst.AddNew();
        for (int c = 0; c < targetColumns; ++c)
            dst.SetFieldValue(c, values[c]);
        dst.Update();
        src.MoveNext();
    }
    dst.Close();
    src.Close();
    tx.commit();
}

int LineColumn(int c)
{
    // The current layout inserts intermn at index 4.
    return c < 4 ? c : c + 1;
}

int SameColumn(int c)
{
    return c;
}

void MigrateOne(DaoDatabase &db, const char *pattern, int sourceColumns, int targetColumns, int (*map)(int))
{
    try {
        const int v = SourceVersion(db, pattern);
        if (v >= 0)
            CopyVersion(db, Versioned(pattern, v), Versioned(pattern, 2), sourceColumns, targetColumns, map);
    } catch (const DaoException &) {
        db.invalidateSchema();
    }
}

} // namespace

void MigrateBudgetTables()
{
    DaoDatabase db;
    try {
        db.Open(CompanyFile(), false, false, CompanyConnectString(), DaoPath::Chosen);
    } catch (const DaoException &e) {
        ShowDaoErrorCode(e);
        return;
    }
    MigrateOne(db, "予算実績-CBRDataItem", 19, 20, LineColumn);
    MigrateOne(db, "予算実績-CBRData", 4, 4, SameColumn);
    db.Close();
}

void DropObsoleteSuiteTables()
{
    DaoDatabase db;
    try {
        db.Open(CompanyFile(), false, false, CompanyConnectString(), DaoPath::Chosen);
        // Older budget versions whose rows never reached the current table
        // (its copy failed) stay until a migration succeeds.
        QStringList keep;
        for (const char *pattern : {"予算実績-CBRDataItem", "予算実績-CBRData"}) {
            if (SourceVersion(db, pattern) >= 0)
                keep << Versioned(pattern, 0) << Versioned(pattern, 1);
        }
        for (const char *t : kObsoleteTables) {
            const QString name = QString::fromUtf8(t);
            if (!keep.contains(name) && TableExistsExact(db, name))
                db.DeleteTable(name);
        }
    } catch (const DaoException &e) {
        ShowDaoErrorCode(e);
    }
    db.Close();
}

void EnsureBudgetViewSettingFields()
{
    AddMissingFieldsInFile(QStringLiteral("予算実績-CBRViewSettingv084"), kViewSettingFields, CompanyFile());
}
