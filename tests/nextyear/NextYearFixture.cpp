// SPDX-License-Identifier: GPL-3.0-or-later
#include "NextYearFixture.h"

#include <gtest/gtest.h>

#include <QDir>

#include "assets/BaseSettingData.h"
#include "assets/KamokuAttributeData.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "dbschema/ModuleData.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"

// Sets up a company file on disk for the next-year tests and reads back what they need to check.
// The constructor writes one record into the file, points the global session at it and recreates
// the module tables; addAssets and addAttribute then load, extend and save lists in that same
// file. The free functions that read tables take a path and open the file anew on each call, so
// they see what was saved, not what a list still holds in memory.
NextYearCompany::NextYearCompany(const QString &title, int start, int end, bool kojin, bool western)
{
    ResetSession();
    base = MakeCompanyFile(dir.path(), title);
    rec = FixtureRecord(QStringLiteral("株式会社テスト"));
    rec.periodStart = start;
    rec.periodEnd = end;
    rec.kojinFlag = kojin ? 1 : 0;
    rec.westernCalendar = western ? 1 : 0;
    rec.accountSystem = kojin ? 13 : 10;
    WriteCompanyPart(file(), &rec, 0);
    WriteCompanyPart(file(), &rec, 1);
    CTavroAppData &app = AppData();
    // The session gets the same record that was written to the file, so code that reads either one
    // sees the same period and flags.
    app.m_strDataPath = base;
    g_szCompanyBasePath = base;
    app.m_companyInfo = rec;
    RecreateModuleTables(start, end, base, 0, kojin ? 1 : 0);
    app.kihonSettei().Read(file());
}

// The session is global and outlives this object, so it is reset to keep this company out of the
// next test.
NextYearCompany::~NextYearCompany()
{
    ResetSession();
}

// Adds one row per entry, all with the same attribute and cost, recalculates them, and only then
// applies what each entry asks for. A failed ASSERT returns from this function alone; the calling
// test carries on.
void NextYearCompany::addAssets(const QList<FixtureAsset> &assets)
{
    CKamokuAttributeList attrs;
    ASSERT_TRUE(attrs.Load(nullptr, file()));
    ASSERT_GT(attrs.GetCount(), 0);
    // An attribute whose kind the life tables know.
    CTaiyounensuuData life;
    life.m_nFiscalStart = rec.periodStart;
    life.m_nKojin = rec.kojinFlag;
    ASSERT_TRUE(life.Load());
    const CKamokuAttributeData *attr = nullptr;
    for (int i = 0; i < attrs.GetCount() && !attr; ++i) {
        const CKamokuAttributeData *a = attrs.GetAt(i);
        if (a->Kamoku > 0 && a->Syurui > 0 && life.FindByCode(life.GetCurrentVersion(), a->Syurui) &&
            (a->Houhou == 1 || a->Houhou == 2))
            attr = a;
    }
    ASSERT_NE(attr, nullptr);
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    ASSERT_TRUE(list.Load(file()));
    // New rows follow the loaded ones: with 2 rows loaded, first is 2 and assets[1] is found again
    // at index 3. This needs the list to keep its order through RecalcAll.
    const int first = list.GetCount();
    for (const FixtureAsset &f : assets) {
        CSisanData *a = list.AddNewWithFreeSeq();
        a->SetInt(SF_SISAN_CODE, f.code);
        a->SetText(SF_SISAN_MEI, QStringLiteral("資産%1").arg(f.code));
        a->SetInt(SF_KANJOU_KAMOKU, attr->Kamoku);
        a->SetInt(SF_SYUTOKU_DATE, rec.periodStart);
        a->SetInt(SF_SUURYOU, 1);
        a->SetAmount(SF_SYUTOKU_KAGAKU, 1000000);
        a->SetInt(SF_SYURUI, attr->Syurui);
    }
    // Recalculated before the overrides below, so that it cannot replace the values a test sets on
    // purpose.
    ASSERT_TRUE(list.RecalcAll(&attrs, &life, SF_SISAN_CODE));
    for (int i = 0; i < assets.size(); ++i) {
        const FixtureAsset &f = assets[i];
        CSisanData *a = list.GetAt(first + i);
        // Reason 0 leaves the asset in use, and its disposed date is then ignored.
        if (f.reason) {
            a->SetInt(SF_GENSYOU_RIYUU, f.reason);
            a->SetInt(SF_GENSYOU_DATE, f.disposed);
        }
        // -1 means keep the value set above, which leaves 0 free as a value a test can ask for.
        if (f.method != -1)
            a->SetInt(SF_SYOUKYAKU_HOUHOU, f.method);
        if (f.kind != -1)
            a->SetInt(SF_SYURUI, f.kind);
        if (f.zeroAmounts)
            for (int field : {75, 78, 79})
                a->SetAmount(field, 0);
    }
    ASSERT_TRUE(list.Save(file()));
}

void NextYearCompany::addAttribute(int kamoku, int syurui)
{
    CKamokuAttributeList attrs;
    ASSERT_TRUE(attrs.Load(nullptr, file()));
    attrs.AddNew(kamoku, 1, syurui, 1, 10, 5, 1);
    ASSERT_TRUE(attrs.Save(file()));
}

// Returns one column as text, a row per entry. The order goes into the SQL without brackets, so it
// may name several columns or a direction; when it is empty, the rows come in whatever order the
// engine gives.
QStringList ColumnValues(const QString &file, const QString &table, const QString &column, const QString &order)
{
    QStringList out;
    DaoDatabase db;
    db.Open(file, false, true);
    DaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, QStringLiteral("SELECT [%1] FROM [%2]%3")
                                .arg(column, table, order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order));
    for (; !rs.IsEOF(); rs.MoveNext())
        out << rs.GetFieldValue(0).toString();
    return out;
}

long RowCount(const QString &file, const QString &table)
{
    DaoDatabase db;
    db.Open(file, false, true);
    return long(db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table)).toLongLong());
}

// Writes each row as its values, each followed by a bar, then a line end: 1 and 2 give "1|2|".
// There is no ORDER BY, so two dumps match only if the rows also come back in the same order.
QString TableDump(const QString &file, const QString &table)
{
    QString out;
    DaoDatabase db;
    db.Open(file, false, true);
    DaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [%1]").arg(table));
    const int n = rs.GetFieldCount();
    for (; !rs.IsEOF(); rs.MoveNext()) {
        for (int i = 0; i < n; ++i)
            out += rs.GetFieldValue(i).toString() + QLatin1Char('|');
        out += QLatin1Char('\n');
    }
    return out;
}

// Hidden files are listed too, since names starting with a dot would otherwise be left out.
QStringList FolderFiles(const QString &folder)
{
    return Sorted(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System));
}

// Puts expected and actual names in the same order, so that lists can be compared whole; it sorts
// its own copy.
QStringList Sorted(QStringList names)
{
    names.sort();
    return names;
}

// Cleared first, so that a field the read does not fill has a defined value.
CompanyInfo ReadRecord(const QString &file)
{
    CompanyInfo rec;
    rec.clear();
    ReadCompanyInfo(file, &rec);
    return rec;
}

// Matches part of a box's text; without any box shown the answer is false.
bool ShownText(const ScriptedMessageBoxes &boxes, const QString &text)
{
    for (const auto &s : boxes.shown())
        if (s.text.contains(text))
            return true;
    return false;
}
