// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QSet>

#include "AssetTestSupport.h"
#include "session/AppData.h"
#include "assets/BaseSettingData.h"
#include "assets/SisanDataList.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "assets/SisanFieldDefs.h"
#include "platform/prompt/MessageBox.h"
#include "session/TVRDatabase.h"
#include "support/KilledWrite.h"

namespace
{

using Kind = CSisanData::FieldKind;

// Every stored value distinct, so a column mix-up shows.
void fillEveryField(CSisanData &r, int salt)
{
    for (int f = 0; f < CSisanData::kFieldCount; ++f) {
        switch (CSisanData::GetFieldKind(f)) {
        case Kind::Text:
            r.SetText(f, QStringLiteral("資産%1-%2").arg(f).arg(salt));
            break;
        case Kind::Int:
        case Kind::Date:
        case Kind::Rate:
            r.SetInt(f, f * 10 + salt);
            break;
        case Kind::Amount:
        case Kind::TaxEval:
            r.SetAmount(f, f * 1000.5 + salt);
            break;
        case Kind::TwoAmount:
            r.SetAmount(f, f * 1000.0 + salt);
            r.SetChinpuka(f, f + salt);
            break;
        case Kind::None:
            break;
        }
        r.SetFieldFlag(f, (f + salt) % 2);
    }
    // Kind codes of the version in force, which a load leaves as they are.
    r.SetInt(SF_SYURUI, 201020000 + salt);
    r.SetInt(SF_KOUZOU, 201020100 + salt);
    r.SetInt(SF_SAIMOKU, 201020101 + salt);
    r.m_nPendingMotoCode = 11 + salt;
    r.m_nPendingDate = 20240501 + salt;
    r.m_nPendingReason = 2;
    r.SetTeiritsuSyubetsu(200);
}

void expectSameRecord(const CSisanData &a, const CSisanData &b)
{
    EXPECT_EQ(a.GetSeq(), b.GetSeq());
    for (int f = 0; f < CSisanData::kFieldCount; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(a.GetInt(f), b.GetInt(f));
        EXPECT_EQ(a.GetAmount(f), b.GetAmount(f));
        EXPECT_EQ(a.GetChinpuka(f), b.GetChinpuka(f));
        EXPECT_EQ(a.GetText(f), b.GetText(f));
        if (CSisanData::IsFlagStored(f))
            EXPECT_EQ(a.GetFieldFlag(f), b.GetFieldFlag(f));
        else
            EXPECT_EQ(b.GetFieldFlag(f), 0);
    }
    EXPECT_EQ(a.m_nPendingMotoCode, b.m_nPendingMotoCode);
    EXPECT_EQ(a.m_nPendingDate, b.m_nPendingDate);
    EXPECT_EQ(a.m_nPendingReason, b.m_nPendingReason);
    EXPECT_EQ(a.GetTeiritsuSyubetsu(), b.GetTeiritsuSyubetsu());
}

// A row of an older version: only the first columns, the rest Null.
void insertLegacyRow(const AssetCompany &company, int seq, QVariant r19, QVariant r21, QVariant r26,
                     int kind = -1)
{
    company.exec(QStringLiteral(
                     "INSERT INTO [償却資産] (data000, data001, data008, data009, data010, data049, data053, "
                     "data054, data055, data1000, data1001, data1002) "
                     "VALUES (?, '$NULLSTRING$', ?, ?, ?, ?, ?, -1, -1, 0, 65535, 65535)"),
                 {seq, r19, r21, r26, seq, kind});
}

double asStoredSingle(double v)
{
    return double(float(v));
}

} // namespace

TEST(SisanDataList, RoundTripOfEveryField)
{
    AssetCompany company;
    CSisanDataList list;
    for (int i = 1; i <= 3; ++i)
        fillEveryField(*list.AddNew(i), i);
    list.GetAt(2)->SetText(SF_BIKOU, QString()); // an empty text among set ones
    ASSERT_TRUE(list.Save());

    CSisanDataList loaded;
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(loaded.GetTableName(), CSisanDataList::kTableSisan);
    ASSERT_EQ(loaded.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(loaded.GetAt(i)->GetOwner(), &loaded);
        expectSameRecord(*list.GetAt(i), *loaded.GetAt(i));
    }
    // Stored forms: rate + 1000 as a single, the marker for the empty text, 0 in data1400.
    EXPECT_EQ(company.value(QStringLiteral("SELECT data008 FROM [償却資産] WHERE data000 = 1")).toDouble(),
              1191.0);
    EXPECT_EQ(company.value(QStringLiteral("SELECT data003 FROM [償却資産] WHERE data000 = 3")).toString(),
              QStringLiteral("$NULLSTRING$"));
    EXPECT_EQ(company.value(QStringLiteral("SELECT data1400 FROM [償却資産] WHERE data000 = 2")).toInt(), 0);
    EXPECT_EQ(company.value(QStringLiteral("SELECT data1300 FROM [償却資産] WHERE data000 = 2")).toInt(),
              1332);
}

// Records are made ahead of the rows in batches sized by the highest rowid;
// more rows than one batch, gaps and a row moved far ahead all load, in order.
TEST(SisanDataList, LoadReadsEveryRowWhateverItsRowids)
{
    AssetCompany company;
    CSisanDataList list;
    constexpr int kRows = 5000;
    for (int i = 1; i <= kRows; ++i)
        list.AddNew(i)->SetInt(SF_SISAN_CODE, i);
    ASSERT_TRUE(list.Save());
    company.exec(QStringLiteral("DELETE FROM [償却資産] WHERE data000 > 100 AND data000 <= 4200"));
    company.exec(QStringLiteral("UPDATE [償却資産] SET rowid = 9000000 WHERE data000 = 7"));

    CSisanDataList loaded;
    ASSERT_TRUE(loaded.Load());
    ASSERT_EQ(loaded.GetCount(), kRows - 4100);
    QList<int> seqs;
    for (int i = 0; i < loaded.GetCount(); ++i) {
        seqs << loaded.GetAt(i)->GetSeq();
        EXPECT_EQ(loaded.GetAt(i)->GetInt(SF_SISAN_CODE), seqs.back());
        EXPECT_EQ(loaded.GetAt(i)->GetOwner(), &loaded);
    }
    EXPECT_EQ(seqs.mid(0, 7), QList<int>({1, 2, 3, 4, 5, 6, 8}));
    EXPECT_EQ(seqs.at(99), 4201);
    EXPECT_EQ(seqs.back(), 7);

    company.exec(QStringLiteral("DELETE FROM [償却資産]"));
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetCount(), 0);
}

TEST(SisanDataList, NullStringMarkerReadsEmpty)
{
    AssetCompany company;
    CSisanDataList list;
    CSisanData *r = list.AddNew(1);
    r->SetText(SF_SISAN_MEI, QStringLiteral("$NULLSTRING$"));
    r->SetText(SF_TANI, QString());
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(company.value(QStringLiteral("SELECT data1100 FROM [償却資産]")).toString(),
              QStringLiteral("$NULLSTRING$"));
    CSisanDataList loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_TRUE(loaded.GetAt(0)->GetText(SF_SISAN_MEI).isEmpty());
    EXPECT_TRUE(loaded.GetAt(0)->GetText(SF_TANI).isEmpty());
}

TEST(SisanDataList, LegacyRowReadsDefaultsAndIsRepairedOnce)
{
    AssetCompany company;
    insertLegacyRow(company, 1, 1250.0, 1100.0, 1000.0);
    CSisanDataList list;
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(list.Load());
    EXPECT_EQ(boxes.count(), 0);
    const CSisanData *r = list.GetAt(0);
    EXPECT_TRUE(r->GetText(SF_TANI).isEmpty());
    EXPECT_EQ(r->GetInt(SF_WARIAI_EIGYOU), 0);
    EXPECT_EQ(r->GetInt(SF_WARIAI_KAJI), 100);
    EXPECT_EQ(r->GetTeiritsuSyubetsu(), 250);
    EXPECT_EQ(r->GetInt(SF_SHINKOKU_SHITYOUSON), -1);
    EXPECT_EQ(r->GetInt(SF_IDOU_SHITYOUSON), -1);
    EXPECT_EQ(r->GetInt(SF_SZEI_SISAN_SYURUI), 0);
    EXPECT_EQ(r->GetInt(SF_KYOUYOU_KANOU_DATE), -1);
    EXPECT_EQ(r->GetInt(SF_SZEI_ZANZON_RITSU), -1);
    EXPECT_EQ(r->GetInt(SF_TOKUREI_BUNSI), 0);
    for (int f : {130, 131, 132, 136})
        EXPECT_EQ(r->GetAmount(f), 0.5) << f;
    EXPECT_EQ(r->m_nPendingDate, 0); // 65535 of older versions
    EXPECT_EQ(r->m_nPendingReason, 0);
    EXPECT_EQ(r->GetInt(SF_SYOUKYAKU_RITSU), 250);
    EXPECT_EQ(r->GetInt(SF_TEIRITSU_KAITEI_SYOUKYAKU_RITSU), 100);
    // Saved back in the current format.
    EXPECT_EQ(company.value(QStringLiteral("SELECT COUNT(*) FROM [償却資産]")).toInt(), 1);
    EXPECT_EQ(company.value(QStringLiteral("SELECT data1400 FROM [償却資産]")).toInt(), 0);
    EXPECT_EQ(company.value(QStringLiteral("SELECT data1303 FROM [償却資産]")).toDouble(), 0.5);
    EXPECT_EQ(company.value(QStringLiteral("SELECT 定率法種別 FROM [償却資産]")).toInt(), 250);
}

TEST(SisanDataList, RepairRecomputesTaxValuesOfDeclaredAssets)
{
    AssetCompany company;
    insertLegacyRow(company, 1, 1250.0, 1100.0, 1000.0);
    company.exec(QStringLiteral("UPDATE [償却資産] SET data1200 = 5, data1303 = 100"));
    int calls = 0;
    CSisanDataList::SetTaxEvaluationRecalc([&](CSisanData &r) {
        ++calls;
        r.SetAmount(SF_TOUNEN_HYOUKAGAKU, 777);
    });
    CSisanDataList list;
    ASSERT_TRUE(list.Load());
    CSisanDataList::SetTaxEvaluationRecalc(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(list.GetAt(0)->GetAmount(SF_ZENNEN_HYOUKAGAKU), 0.5);
    EXPECT_EQ(list.GetAt(0)->GetAmount(SF_TOUNEN_HYOUKAGAKU), 777);
}

TEST(SisanDataList, OldFormatRates)
{
    struct Case {
        const char *name;
        double a, b, c;
        int r19, r21, r26;
    };
    const Case cases[] = {
        {"fractions of an old row", 0.25, 0.1, 0, 250, 100, 0},
        {"fraction not exact in single precision", asStoredSingle(0.167), asStoredSingle(0.334), 0.5, 167,
         334, 500},
        {"current format", 1250.0, 1000.0, 1083.0, 250, 0, 83},
        {"one value below 1000 decodes all as fractions", 1250.0, 1100.0, 500.0, 1250000, 1100000, 500000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AssetCompany company;
        insertLegacyRow(company, 1, c.a, c.b, c.c);
        company.exec(QStringLiteral("UPDATE [償却資産] SET data1400 = 0, data1300 = -1"));
        CSisanDataList list;
        ASSERT_TRUE(list.Load());
        EXPECT_EQ(list.GetAt(0)->GetInt(SF_SYOUKYAKU_RITSU), c.r19);
        EXPECT_EQ(list.GetAt(0)->GetInt(SF_TEIRITSU_KAITEI_SYOUKYAKU_RITSU), c.r21);
        EXPECT_EQ(list.GetAt(0)->GetInt(SF_KAITEI_SYOUKYAKU_RITSU), c.r26);
    }
}

TEST(SisanDataList, KindCodesReachTheVersionInForce)
{
    struct Case {
        const char *name;
        int periodStart;
        bool kojin;
        int stored, loaded;
    };
    const Case cases[] = {
        {"version 0 in a 2013 corporation goes through both tables", 20130401, false, 409, 201080400},
        {"version 0 in a 2010 corporation", 20100401, false, 409, 101080400},
        {"version 0 before the reform stays", 20070401, false, 409, 409},
        {"version 1 detail moved by the later table", 20130401, false, 102015502, 202015503},
        {"sole proprietor starting 2013-01-01", 20130101, true, 409, 101080400},
        {"sole proprietor starting 2014-01-01", 20140101, true, 102015503, 202015504},
        {"version 0 code without a pair", 20100401, false, 473, -1},
        {"already in force", 20240401, false, 201020000, 201020000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AssetCompany company(c.periodStart, c.periodStart + 9999, c.kojin);
        insertLegacyRow(company, 1, 1000.0, 1000.0, 1000.0, c.stored);
        company.exec(QStringLiteral("UPDATE [償却資産] SET data1400 = 0, data1300 = -1"));
        CSisanDataList list;
        ASSERT_TRUE(list.Load());
        EXPECT_EQ(list.GetAt(0)->GetInt(SF_SYURUI), c.loaded);
        EXPECT_EQ(list.GetAt(0)->GetInt(SF_KOUZOU), -1);
    }
}

TEST(SisanDataList, MissingConversionFileStopsTheLoad)
{
    AssetCompany company(20130401, 20140331);
    TestDir emptyDataDir;
    AppData().m_strProgramDataDir = emptyDataDir.path() + QLatin1Char('/');
    insertLegacyRow(company, 5, 1000.0, 1000.0, 1000.0, 201020000);
    insertLegacyRow(company, 7, 1000.0, 1000.0, 1000.0, 409);
    insertLegacyRow(company, 9, 1000.0, 1000.0, 1000.0, 201020000);
    const QByteArray before = company.tableDump(QStringLiteral("償却資産"));

    CSisanDataList list;
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(list.Load());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("読込失敗 seq=7\r\n")));
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("xchgultbl00000001.bin")));
    EXPECT_EQ(company.tableDump(QStringLiteral("償却資産")), before);
    EXPECT_EQ(list.GetCount(), 2); // the rows read up to the failure

    // Codes that need no conversion load without the files.
    company.exec(QStringLiteral("UPDATE [償却資産] SET data053 = 201020000"));
    EXPECT_TRUE(list.Load());
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetAt(1)->GetInt(SF_SYURUI), 201020000);
}

TEST(SisanDataList, FailedSaveLeavesTheTableAsItWas)
{
    AssetCompany company;
    CSisanDataList list;
    for (int i = 1; i <= 3; ++i)
        fillEveryField(*list.AddNew(i), i);
    ASSERT_TRUE(list.Save());
    const QByteArray before = company.tableDump(QStringLiteral("償却資産"));

    // The fifth of six rows cannot be written (a name longer than its column).
    for (int i = 4; i <= 6; ++i)
        fillEveryField(*list.AddNew(i), i);
    list.GetAt(4)->SetText(SF_SISAN_MEI, QString(101, QChar(u'長')));
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(list.Save());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("保存失敗 seq=5\r\nDAO Error 3163 ")));
    EXPECT_EQ(company.tableDump(QStringLiteral("償却資産")), before);

    // A table that is missing fails the save with the engine's error.
    company.exec(QStringLiteral("DROP TABLE [過去償却資産]"));
    list.SetTableName(CSisanDataList::kTableKakoSisan);
    boxes.clear();
    EXPECT_FALSE(list.Save());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("DAO Error 3078 ")));
}

TEST(SisanDataList, PastPeriodTableAndNameWhitelist)
{
    AssetCompany company;
    CSisanDataList list;
    EXPECT_FALSE(list.SetTableName(QStringLiteral("Data")));
    EXPECT_FALSE(list.SetTableName(QStringLiteral("償却資産]; DROP TABLE [科目属性")));
    ASSERT_TRUE(list.SetTableName(CSisanDataList::kTableKakoSisan));
    fillEveryField(*list.AddNew(1), 1);
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(company.value(QStringLiteral("SELECT COUNT(*) FROM [償却資産]")).toInt(), 0);

    CSisanDataList loaded;
    loaded.SetTableName(CSisanDataList::kTableKakoSisan);
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetTableName(), CSisanDataList::kTableKakoSisan);
    ASSERT_EQ(loaded.GetCount(), 1);
    expectSameRecord(*list.GetAt(0), *loaded.GetAt(0));
    loaded.RemoveAll();
    EXPECT_TRUE(loaded.GetTableName().isEmpty());
}

TEST(SisanDataList, FreeSequenceNumbersAndCodes)
{
    struct Case {
        std::vector<int> used;
        int freeSeq, freeCode;
    };
    const Case cases[] = {
        {{1, 2, 4}, 3, 3}, {{1, 2, 3}, 4, 4}, {{}, 1, 1}, {{1, 2, 5}, 4, 3}, {{5, 6, 7}, 4, 1}};
    for (const Case &c : cases) {
        CSisanDataList list;
        for (int n : c.used) {
            CSisanData *r = list.AddNew(n);
            r->SetInt(SF_SISAN_CODE, n);
        }
        EXPECT_EQ(list.GetFreeSeq(), c.freeSeq);
        EXPECT_EQ(list.GetFreeCode(), c.freeCode);
        EXPECT_EQ(list.AddNewWithFreeSeq()->GetSeq(), c.freeSeq);
    }
}

TEST(SisanDataList, CodeVersionAndLookups)
{
    CSisanDataList list;
    EXPECT_EQ(list.GetCodeVersion(), -1);
    CSisanData *a = list.AddNew(1);
    a->SetInt(SF_SISAN_CODE, 10);
    CSisanData *b = list.AddNew(2);
    b->SetInt(SF_SISAN_CODE, 20);
    b->SetInt(SF_SAIMOKU, 101080401);
    EXPECT_EQ(list.GetCodeVersion(), 1);
    a->SetInt(SF_KOUZOU, 201020100);
    EXPECT_EQ(list.GetCodeVersion(), 2);
    EXPECT_EQ(list.FindByCode(20), b);
    EXPECT_EQ(list.FindByCode(30), nullptr);

    b->SetAmount(SF_SYUTOKU_KAGAKU, 5000);
    CSisanData *copy = list.AddCopy(*b);
    EXPECT_EQ(copy->GetSeq(), 3);
    EXPECT_EQ(copy->GetOwner(), &list);
    EXPECT_EQ(copy->GetAmount(SF_SYUTOKU_KAGAKU), 5000);
    list.RemoveAt(0);
    EXPECT_EQ(list.IndexOf(b), 0);
}

TEST(SisanDataList, SmallAmountAllowance)
{
    AssetCompany company(20240401, 20250331);
    CBaseSettingData settings;
    CSisanDataList list;
    settings.Kaikeikikan = 12;
    EXPECT_EQ(list.GetSyougakuTokureiRemaining(nullptr, settings), 3000000);
    settings.Kaikeikikan = 8;
    EXPECT_EQ(list.GetSyougakuTokureiRemaining(nullptr, settings), 2000000);
    settings.Kaikeikikan = 7;
    EXPECT_EQ(list.GetSyougakuTokureiRemaining(nullptr, settings), 1750000);

    settings.Kaikeikikan = 12;
    // Each asset counts in the period that holds its first use (a
    // corporation's), whenever it was acquired.
    struct Asset {
        int method, acquired, firstUse;
        double cost;
    };
    const Asset assets[] = {{8, 20240401, 20240401, 250000},
                            {8, 20250331, 20250331, 100000},
                            {8, 20240331, 20240331, 90000},
                            {1, 20240501, 20240501, 80000},
                            {8, 20250401, 20250401, 70000},
                            {8, 20240301, 20240410, 40000},
                            {8, 20250310, 20250405, 30000}};
    CSisanData *first = nullptr;
    for (const Asset &a : assets) {
        CSisanData *r = list.AddNewWithFreeSeq();
        r->SetInt(SF_SYOUKYAKU_HOUHOU, a.method);
        r->SetInt(SF_SYUTOKU_DATE, a.acquired);
        r->SetInt(SF_KYOUYOU_DATE, a.firstUse);
        r->SetAmount(SF_SYUTOKU_KAGAKU, a.cost);
        if (!first)
            first = r;
    }
    EXPECT_EQ(list.GetSyougakuTokureiRemaining(nullptr, settings), 3000000 - 390000);
    EXPECT_EQ(list.GetSyougakuTokureiRemaining(first, settings), 3000000 - 140000);
    // Below 0 by as much as the total goes over the limit.
    settings.Kaikeikikan = 1;
    EXPECT_EQ(list.GetSyougakuTokureiRemaining(nullptr, settings), 250000 - 390000);
}

// The change count moves on with every change of the list and of its
// records' values, not with changes of copies of them; no two lists share
// a count, not even one made where another was.
TEST(SisanDataList, ChangeCountFollowsTheListAndItsRecords)
{
    AssetCompany company(20240401, 20250331);
    auto list = std::make_unique<CSisanDataList>();
    CSisanData *a = list->AddNewWithFreeSeq();
    list->AddNewWithFreeSeq();
    CSisanData copy;
    copy.CopyFrom(*a);
    struct Step {
        const char *what;
        std::function<void()> change;
        bool moves;
    };
    const Step steps[] = {
        {"int", [&] { a->SetInt(SF_SYOUKYAKU_HOUHOU, 8); }, true},
        {"amount", [&] { a->SetAmount(SF_SYUTOKU_KAGAKU, 1000); }, true},
        {"part amount", [&] { a->SetChinpuka(SF_TOUKI_SYOUKYAKUGAKU, 10); }, true},
        {"text", [&] { a->SetText(SF_SISAN_MEI, QStringLiteral("机")); }, true},
        {"manual flag", [&] { a->SetFieldFlag(SF_TAIYOUNENSUU, 1); }, true},
        {"declining-balance kind", [&] { a->SetTeiritsuSyubetsu(200); }, true},
        {"copied over", [&] { a->CopyFrom(copy); }, true},
        {"cleared", [&] { a->Clear(); }, true},
        {"added", [&] { list->AddNewWithFreeSeq(); }, true},
        {"added as a copy", [&] { list->AddCopy(copy); }, true},
        {"removed", [&] { list->RemoveAt(1); }, true},
        {"a copy's value", [&] { copy.SetAmount(SF_SYUTOKU_KAGAKU, 5); }, false},
        {"a copy of a record", [&] { copy.CopyFrom(*a); }, false},
        {"a record of no list", [&] { CSisanData r; r.InitNew(nullptr, 1); r.SetInt(SF_SUURYOU, 2); }, false},
        {"all removed", [&] { list->RemoveAll(); }, true},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        const unsigned long long before = list->GetChangeCount();
        s.change();
        EXPECT_EQ(list->GetChangeCount() != before, s.moves);
    }
    CSisanDataList other;
    EXPECT_NE(other.GetChangeCount(), list->GetChangeCount());
    const unsigned long long last = list->GetChangeCount();
    list = std::make_unique<CSisanDataList>();
    EXPECT_NE(list->GetChangeCount(), last);
    EXPECT_NE(list->GetChangeCount(), other.GetChangeCount());
}

namespace
{

// One column of the table's rows, in the order of their asset codes.
QVariantList byCode(const AssetCompany &company, const QString &column,
                    const QString &table = CSisanDataList::kTableSisan)
{
    QVariantList values;
    DaoDatabase db;
    db.Open(company.dbFile(), false, true, CompanyConnectString());
    DaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, QStringLiteral("SELECT %1 FROM [%2] ORDER BY data049").arg(column, table));
    for (; !rs.IsEOF(); rs.MoveNext())
        values << rs.GetFieldValue(0);
    return values;
}

QStringList storedNames(const AssetCompany &company, const QString &table = CSisanDataList::kTableSisan)
{
    QStringList names;
    for (const QVariant &name : byCode(company, QStringLiteral("data002"), table))
        names << name.toString();
    return names;
}

CSisanDataList *loadedRegister(std::unique_ptr<CSisanDataList> &holder,
                               const QString &table = CSisanDataList::kTableSisan)
{
    holder = std::make_unique<CSisanDataList>();
    holder->SetTableName(table);
    EXPECT_TRUE(holder->Load());
    return holder.get();
}

// Assets 1 to count named a1, a2 … saved as a new table's rows.
void saveNamedAssets(int count, const QString &table = CSisanDataList::kTableSisan)
{
    CSisanDataList list;
    list.SetTableName(table);
    for (int i = 1; i <= count; ++i) {
        CSisanData *r = list.AddNew(i);
        r->SetInt(SF_SISAN_CODE, i);
        r->SetText(SF_SISAN_MEI, QStringLiteral("a%1").arg(i));
    }
    ASSERT_TRUE(list.Save());
}

} // namespace

namespace
{

void twoListsOfOneTable(const QString &table)
{
    AssetCompany company;
    saveNamedAssets(4, table);
    std::unique_ptr<CSisanDataList> h1, h2;
    CSisanDataList *one = loadedRegister(h1, table);
    CSisanDataList *two = loadedRegister(h2, table);
    ScriptedMessageBoxes boxes;

    one->FindByCode(1)->SetText(SF_SISAN_MEI, QStringLiteral("one"));
    one->RemoveAt(one->IndexOf(one->FindByCode(4)));
    CSisanData *added = one->AddNewWithFreeSeq();
    added->SetInt(SF_SISAN_CODE, 5);
    added->SetText(SF_SISAN_MEI, QStringLiteral("a5"));
    ASSERT_TRUE(one->Save());
    two->FindByCode(2)->SetText(SF_SISAN_MEI, QStringLiteral("two"));
    // Set to what it already holds: not a change.
    two->FindByCode(3)->SetText(SF_SISAN_MEI, QStringLiteral("a3"));
    ASSERT_TRUE(two->Save());
    EXPECT_EQ(storedNames(company, table), QStringList({"one", "two", "a3", "a5"}));
    EXPECT_EQ(boxes.count(), 0);

    // Both change asset 3; the same change twice is no conflict.
    one->FindByCode(3)->SetText(SF_SISAN_MEI, QStringLiteral("three"));
    ASSERT_TRUE(one->Save());
    two->FindByCode(3)->SetText(SF_SISAN_MEI, QStringLiteral("three"));
    ASSERT_TRUE(two->Save());
    EXPECT_FALSE(two->IsStale());
    one->FindByCode(3)->SetText(SF_SISAN_MEI, QStringLiteral("by one"));
    ASSERT_TRUE(one->Save());
    two->FindByCode(3)->SetText(SF_SISAN_MEI, QStringLiteral("by two"));
    two->FindByCode(2)->SetText(SF_SISAN_MEI, QStringLiteral("two again"));
    const QByteArray before = company.tableDump(table);
    EXPECT_FALSE(two->Save());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("ほかの画面で同じ資産データが変更されました")));
    EXPECT_EQ(company.tableDump(table), before);
    EXPECT_TRUE(two->IsStale());
    // Removing a row another list changed is refused as well; a row both
    // removed is no conflict.
    CSisanDataList *three = loadedRegister(h2, table);
    three->RemoveAt(three->IndexOf(three->FindByCode(5)));
    one->RemoveAt(one->IndexOf(one->FindByCode(5)));
    ASSERT_TRUE(one->Save());
    ASSERT_TRUE(three->Save());
    one->FindByCode(1)->SetText(SF_SISAN_MEI, QStringLiteral("kept"));
    ASSERT_TRUE(one->Save());
    three->RemoveAt(three->IndexOf(three->FindByCode(1)));
    boxes.clear();
    EXPECT_FALSE(three->Save());
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(storedNames(company, table), QStringList({"kept", "two", "by one"}));
}

} // namespace

// Two lists of one table loaded at the same time, as two screens hold them:
// each save writes what its own list changed, added or removed and keeps
// what the other saved; a row both changed is refused to the later one,
// which writes nothing and is stale until loaded again.
// Both asset tables alike.
TEST(SisanDataList, TwoListsOfOneTableKeepEachOthersSaves)
{
    for (const QString &table : {CSisanDataList::kTableSisan, CSisanDataList::kTableKakoSisan}) {
        SCOPED_TRACE(table.toStdString());
        twoListsOfOneTable(table);
    }
}

// A save inside a transaction of the caller's that is then rolled back
// (the log after the register failed): the list's memory of the table
// goes back with the file, so the next save writes the change again.
TEST(SisanDataList, ASaveTheCallerRollsBackIsWrittenByTheNextSave)
{
    AssetCompany company;
    saveNamedAssets(2);
    std::unique_ptr<CSisanDataList> holder;
    CSisanDataList *list = loadedRegister(holder);
    list->FindByCode(1)->SetText(SF_SISAN_MEI, QStringLiteral("changed"));
    list->RemoveAt(list->IndexOf(list->FindByCode(2)));
    CSisanData *added = list->AddNewWithFreeSeq();
    added->SetInt(SF_SISAN_CODE, 3);
    added->SetText(SF_SISAN_MEI, QStringLiteral("added"));
    const QByteArray before = company.tableDump(QStringLiteral("償却資産"));
    {
        DaoDatabase db;
        db.Open(company.dbFile(), false, false, CompanyConnectString());
        DaoTransaction outer(db);
        ASSERT_TRUE(list->Save());
        EXPECT_EQ(storedNames(company), QStringList({"changed", "added"}));
        outer.rollback();
    }
    EXPECT_EQ(company.tableDump(QStringLiteral("償却資産")), before);
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(list->Save());
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(storedNames(company), QStringList({"changed", "added"}));

    // Committed around it, the save stays done: the next one writes nothing.
    list->FindByCode(3)->SetText(SF_SISAN_MEI, QStringLiteral("again"));
    {
        DaoDatabase db;
        db.Open(company.dbFile(), false, false, CompanyConnectString());
        DaoTransaction outer(db);
        ASSERT_TRUE(list->Save());
        outer.commit();
    }
    const QByteArray saved = company.tableDump(QStringLiteral("償却資産"));
    ASSERT_TRUE(list->Save());
    EXPECT_EQ(company.tableDump(QStringLiteral("償却資産")), saved);
    EXPECT_EQ(storedNames(company), QStringList({"changed", "again"}));
}

// Another program's change to one column of an asset's row, after a list
// read it: the list's save of a change of its own to that asset is refused
// and writes nothing, whatever the column is (each role and storage of the
// row format: a text, an integer, a single or a double) and whether it
// now holds another value or Null. The row's fingerprint is taken from the
// values as the load reads them and checked by the save's write itself.
// The change undone, the row is as the list read it and the save goes on.
TEST(SisanDataList, AnotherWritersChangeToAnyKindOfColumnIsSeen)
{
    AssetCompany company;
    saveNamedAssets(2);
    std::unique_ptr<CSisanDataList> holder;
    CSisanDataList *list = loadedRegister(holder);
    list->GetAt(0)->SetText(SF_BIKOU, QStringLiteral("mine"));
    ScriptedMessageBoxes boxes;
    QSet<QPair<int, int>> tried;
    for (const SisanTableColumn &c : SisanTableColumns()) {
        if (c.role == SisanColumnRole::Unused || tried.contains({int(c.role), int(c.store)}))
            continue;
        tried.insert({int(c.role), int(c.store)});
        const QString col = u'[' + c.name + u']';
        const QString select = QStringLiteral("SELECT %1 FROM [償却資産] WHERE rowid = 1").arg(col);
        const QString update = QStringLiteral("UPDATE [償却資産] SET %1 = %2 WHERE rowid = 1");
        const QVariant stored = company.value(select);
        ASSERT_FALSE(stored.isNull()) << c.name.toStdString();
        const QString changed = c.store == SisanColumnStore::Text ? QStringLiteral("substr(%1, 1, 1) || '別'").arg(col)
                                                                  : QStringLiteral("%1 + 2").arg(col);
        for (const QString &value : {changed, QStringLiteral("NULL")}) {
            SCOPED_TRACE((c.name + u' ' + value).toStdString());
            company.exec(update.arg(col, value));
            const QByteArray before = company.tableDump(QStringLiteral("償却資産"));
            boxes.clear();
            EXPECT_FALSE(list->Save());
            EXPECT_TRUE(list->IsStale());
            EXPECT_EQ(boxes.count(), 1);
            EXPECT_EQ(company.tableDump(QStringLiteral("償却資産")), before);
            company.exec(update.arg(col, QStringLiteral("?")), {stored});
        }
    }
    boxes.clear();
    EXPECT_TRUE(list->Save());
    EXPECT_EQ(boxes.count(), 0);
    std::unique_ptr<CSisanDataList> again;
    EXPECT_EQ(loadedRegister(again)->GetAt(0)->GetText(SF_BIKOU), QStringLiteral("mine"));
}

namespace
{

const char kKilledSaveEnv[] = "TAVRO_TEST_KILLED_REGISTER_SAVE";

// The killed save: the register of the file given loaded, half its assets
// renamed, one removed and three thousand added, killed as the save writes
// the file itself.
const bool kKilledSaver = RegisterKilledWriter(kKilledSaveEnv, [](const QString &file) {
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    if (!list.Load(file))
        std::_Exit(4);
    for (int i = 0; i < list.GetCount(); i += 2)
        list.GetAt(i)->SetText(SF_SISAN_MEI, QStringLiteral("changed"));
    list.RemoveAt(1);
    for (int i = 0; i < 3000; ++i) {
        CSisanData *r = list.AddNewWithFreeSeq();
        r->SetInt(SF_SISAN_CODE, 10000 + i);
        r->SetText(SF_SISAN_MEI, QString(40, QChar(u'新')));
    }
    KillWriterWhenFileGrows(file);
    list.Save(file);
});

} // namespace

// kill -9 in the middle of a save that changes, removes and adds rows: the
// file opens as the last commit left it, and a list read from it saves.
TEST(SisanDataList, ASaveKilledMidWriteLeavesTheLastCommit)
{
    AssetCompany company;
    saveNamedAssets(300);
    const QByteArray before = company.tableDump(QStringLiteral("償却資産"));
    ASSERT_TRUE(KillWriterMidWrite(kKilledSaveEnv, company.dbFile(), company.dbFile() + QStringLiteral("-journal"),
                                   KillWhen::WriterGrowsFile));
    EXPECT_EQ(company.tableDump(QStringLiteral("償却資産")), before);
    std::unique_ptr<CSisanDataList> holder;
    CSisanDataList *list = loadedRegister(holder);
    ASSERT_EQ(list->GetCount(), 300);
    list->FindByCode(2)->SetText(SF_SISAN_MEI, QStringLiteral("after"));
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(list->Save());
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(storedNames(company).mid(0, 3), QStringList({"a1", "after", "a3"}));
}

namespace
{

// The company's connection held open, as the program holds it while the
// company is open: every load and save of a list shares it.
struct HeldOpen {
    DaoDatabase session;
    explicit HeldOpen(const QString &file) { session.Open(file, false, false, CompanyConnectString()); }
};

// A statement of another program: a connection of its own, outside this
// program's.
void asAnotherProgram(const AssetCompany &company, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(company.dbFile()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

} // namespace

// With the file held open, as while a company is open, a save knows from
// the file's and the connection's own counts whether any row of its table
// can have changed since its list read them, and then writes the rows
// unchecked, or the table anew when most changed. A write that came between
// is still seen, whoever made it: another program, another list, a
// statement of this program committed or still inside its transaction, a
// DELETE of every row. A save of the asset they changed, or of every asset,
// is refused and writes nothing; a save of every other asset is written
// and keeps their change.
TEST(SisanDataList, WithTheFileHeldOpenAChangeSinceTheLoadIsStillSeen)
{
    struct Writer {
        const char *who;
        bool inTransaction;
        std::function<void(const AssetCompany &, DaoDatabase &)> write;
    };
    const char theirs[] = "UPDATE [償却資産] SET data002 = 'theirs' WHERE data049 = 2";
    const Writer writers[] = {
        {"another program", false,
         [&](const AssetCompany &c, DaoDatabase &) { asAnotherProgram(c, "UPDATE 償却資産 SET data002 = 'theirs' WHERE data049 = 2"); }},
        {"another list", false,
         [](const AssetCompany &, DaoDatabase &) {
             CSisanDataList other;
             ASSERT_TRUE(other.Load());
             other.FindByCode(2)->SetText(SF_SISAN_MEI, QStringLiteral("theirs"));
             ASSERT_TRUE(other.Save());
         }},
        {"a statement committed", false,
         [&](const AssetCompany &, DaoDatabase &s) { s.Execute(QString::fromUtf8(theirs)); }},
        {"a statement inside its transaction", true,
         [&](const AssetCompany &, DaoDatabase &s) { s.Execute(QString::fromUtf8(theirs)); }},
    };
    struct Mine {
        const char *what;
        std::function<bool(int code)> changes;
        bool refused;
    };
    const Mine mines[] = {
        {"the asset they changed", [](int code) { return code == 2; }, true},
        {"every asset", [](int) { return true; }, true},
        {"every other asset", [](int code) { return code != 2; }, false},
    };
    for (const Writer &w : writers) {
        for (const Mine &m : mines) {
            SCOPED_TRACE(std::string(w.who) + ", " + m.what);
            AssetCompany company;
            saveNamedAssets(6);
            HeldOpen held(company.dbFile());
            std::unique_ptr<CSisanDataList> holder;
            CSisanDataList *list = loadedRegister(holder);
            std::unique_ptr<DaoTransaction> outer;
            if (w.inTransaction)
                outer = std::make_unique<DaoTransaction>(held.session);
            w.write(company, held.session);
            for (int code = 1; code <= 6; ++code)
                if (m.changes(code))
                    list->FindByCode(code)->SetText(SF_SISAN_MEI, QStringLiteral("mine"));
            const QByteArray before = company.tableDump(QStringLiteral("償却資産"));
            ScriptedMessageBoxes boxes;
            if (m.refused) {
                EXPECT_FALSE(list->Save());
                EXPECT_TRUE(list->IsStale());
                EXPECT_EQ(boxes.count(), 1);
                EXPECT_EQ(company.tableDump(QStringLiteral("償却資産")), before);
            } else {
                EXPECT_TRUE(list->Save());
                EXPECT_EQ(boxes.count(), 0);
                EXPECT_EQ(storedNames(company), QStringList({"mine", "theirs", "mine", "mine", "mine", "mine"}));
            }
            if (outer)
                outer->rollback();
        }
    }

    // Every row removed at once inside the transaction (the engine's row
    // hook does not hear of it): the save of every asset does not write
    // them back.
    AssetCompany company;
    saveNamedAssets(6);
    HeldOpen held(company.dbFile());
    std::unique_ptr<CSisanDataList> holder;
    CSisanDataList *list = loadedRegister(holder);
    DaoTransaction outer(held.session);
    held.session.Execute(QStringLiteral("DELETE FROM [償却資産]"));
    for (int i = 0; i < list->GetCount(); ++i)
        list->GetAt(i)->SetText(SF_SISAN_MEI, QStringLiteral("mine"));
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(list->Save());
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(company.value(QStringLiteral("SELECT count(*) FROM [償却資産]")).toInt(), 0);
    outer.rollback();
}

// A save of every asset with the file held open writes the table anew:
// each row keeps its rowid, so a list read before still knows which of its
// rows changed and one read after saves by them; a removed asset's row goes
// and an added one comes. A column the list does not know keeps what it
// holds (the rows are then rewritten in place).
TEST(SisanDataList, ASaveOfEveryAssetKeepsEachRowAndWhatTheListDoesNotKnow)
{
    AssetCompany company;
    saveNamedAssets(6);
    company.exec(QStringLiteral("DELETE FROM [償却資産] WHERE data049 = 3")); // a gap in the rowids
    HeldOpen held(company.dbFile());
    const QVariantList rowids = byCode(company, QStringLiteral("rowid"));
    std::unique_ptr<CSisanDataList> h1, h2, h3;
    CSisanDataList *list = loadedRegister(h1);
    CSisanDataList *before = loadedRegister(h2);
    for (int i = 0; i < list->GetCount(); ++i)
        list->GetAt(i)->SetText(SF_SISAN_MEI, QStringLiteral("r%1").arg(list->GetAt(i)->GetInt(SF_SISAN_CODE)));
    list->RemoveAt(list->IndexOf(list->FindByCode(6)));
    CSisanData *added = list->AddNewWithFreeSeq();
    added->SetInt(SF_SISAN_CODE, 7);
    added->SetText(SF_SISAN_MEI, QStringLiteral("r7"));
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(list->Save());
    EXPECT_EQ(storedNames(company), QStringList({"r1", "r2", "r4", "r5", "r7"}));
    EXPECT_EQ(byCode(company, QStringLiteral("rowid")).mid(0, 4), rowids.mid(0, 4));

    before->FindByCode(4)->SetText(SF_SISAN_MEI, QStringLiteral("before"));
    EXPECT_FALSE(before->Save());
    EXPECT_EQ(boxes.count(), 1);
    boxes.clear();
    CSisanDataList *after = loadedRegister(h3);
    after->FindByCode(4)->SetText(SF_SISAN_MEI, QStringLiteral("after"));
    after->RemoveAt(after->IndexOf(after->FindByCode(5)));
    ASSERT_TRUE(after->Save());
    EXPECT_EQ(storedNames(company), QStringList({"r1", "r2", "after", "r7"}));

    // A column of a later version, and the column this version leaves
    // unused holding what an older one wrote.
    held.session.Execute(QStringLiteral("ALTER TABLE [償却資産] ADD COLUMN extra INTEGER"));
    held.session.Execute(QStringLiteral("UPDATE [償却資産] SET extra = data049 * 10, data170 = data049"));
    list = loadedRegister(h1);
    for (int i = 0; i < list->GetCount(); ++i)
        list->GetAt(i)->SetText(SF_SISAN_MEI, QStringLiteral("again"));
    ASSERT_TRUE(list->Save());
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(storedNames(company), QStringList(4, QStringLiteral("again")));
    EXPECT_EQ(company.value(QStringLiteral("SELECT group_concat(extra) FROM (SELECT extra FROM [償却資産] ORDER BY data049)"))
                  .toString(),
              QStringLiteral("10,20,40,70"));
    EXPECT_EQ(company.value(QStringLiteral("SELECT group_concat(data170) FROM (SELECT data170 FROM [償却資産] ORDER BY data049)"))
                  .toString(),
              QStringLiteral("1,2,4,7"));
}

// A save of every asset written anew inside a transaction of the caller's
// that then rolls back: the file and the list's memory of it go back, and
// the next save writes every change again.
TEST(SisanDataList, ASaveOfEveryAssetTheCallerRollsBackIsWrittenAgain)
{
    AssetCompany company;
    saveNamedAssets(4);
    HeldOpen held(company.dbFile());
    std::unique_ptr<CSisanDataList> holder;
    CSisanDataList *list = loadedRegister(holder);
    for (int i = 0; i < list->GetCount(); ++i)
        list->GetAt(i)->SetText(SF_SISAN_MEI, QStringLiteral("changed"));
    list->RemoveAt(0);
    const QByteArray before = company.tableDump(QStringLiteral("償却資産"));
    {
        DaoTransaction outer(held.session);
        ASSERT_TRUE(list->Save());
        EXPECT_EQ(storedNames(company), QStringList(3, QStringLiteral("changed")));
        outer.rollback();
    }
    EXPECT_EQ(company.tableDump(QStringLiteral("償却資産")), before);
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(list->Save());
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(storedNames(company), QStringList(3, QStringLiteral("changed")));
}

// Every asset but the third of six renamed "mine" and the list saved: the
// save goes through without a message, and the third keeps `third`, the
// name the file holds for it.
static void expectEveryOtherSavedOverThird(CSisanDataList *list, const AssetCompany &company, const char *third)
{
    for (int code = 1; code <= 6; ++code)
        if (code != 3)
            list->FindByCode(code)->SetText(SF_SISAN_MEI, QStringLiteral("mine"));
    ScriptedMessageBoxes boxes;
    EXPECT_TRUE(list->Save());
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(storedNames(company), QStringList({"mine", "mine", third, "mine", "mine", "mine"}));
}

// A list read inside a caller's transaction that then rolls back read rows
// the file no longer holds: its save of every other asset writes none of
// them back. Read inside one that commits, its save goes on as usual.
TEST(SisanDataList, AListReadInsideATransactionRolledBackWritesNoneOfItsRows)
{
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        AssetCompany company;
        saveNamedAssets(6);
        HeldOpen held(company.dbFile());
        std::unique_ptr<CSisanDataList> holder;
        CSisanDataList *list = nullptr;
        {
            DaoTransaction outer(held.session);
            held.session.Execute(QStringLiteral("UPDATE [償却資産] SET data002 = 'inside' WHERE data049 = 3"));
            list = loadedRegister(holder);
            if (commit)
                outer.commit();
            else
                outer.rollback();
        }
        expectEveryOtherSavedOverThird(list, company, commit ? "inside" : "a3");
    }
}

// The same inside a savepoint of the caller's transaction: a list read
// inside a savepoint that is rolled back writes none of the rows it read
// there, though the transaction around it commits.
TEST(SisanDataList, AListReadInsideASavepointRolledBackWritesNoneOfItsRows)
{
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "savepoint released" : "savepoint rolled back");
        AssetCompany company;
        saveNamedAssets(6);
        HeldOpen held(company.dbFile());
        std::unique_ptr<CSisanDataList> holder;
        CSisanDataList *list = nullptr;
        {
            DaoTransaction outer(held.session);
            {
                DaoTransaction savepoint(held.session);
                held.session.Execute(QStringLiteral("UPDATE [償却資産] SET data002 = 'inside' WHERE data049 = 3"));
                list = loadedRegister(holder);
                if (commit)
                    savepoint.commit();
                else
                    savepoint.rollback();
            }
            outer.commit();
        }
        expectEveryOtherSavedOverThird(list, company, commit ? "inside" : "a3");
    }
}

// A save that a savepoint of the caller's undid: the list no longer knows
// the rows as that save found them, so its next save checks each row and
// keeps another program's change committed before either save.
TEST(SisanDataList, ASaveASavepointUndidChecksTheNextSave)
{
    AssetCompany company;
    saveNamedAssets(6);
    HeldOpen held(company.dbFile());
    std::unique_ptr<CSisanDataList> holder;
    CSisanDataList *list = loadedRegister(holder);
    asAnotherProgram(company, "UPDATE 償却資産 SET data002 = 'theirs' WHERE data049 = 2");
    list->FindByCode(1)->SetText(SF_SISAN_MEI, QStringLiteral("first"));
    {
        DaoTransaction outer(held.session);
        {
            DaoTransaction savepoint(held.session);
            ASSERT_TRUE(list->Save());
            savepoint.rollback();
        }
        outer.commit();
    }
    EXPECT_EQ(storedNames(company), QStringList({"a1", "theirs", "a3", "a4", "a5", "a6"}));
    for (int i = 0; i < list->GetCount(); ++i)
        list->GetAt(i)->SetText(SF_SISAN_MEI, QStringLiteral("mine"));
    const QByteArray before = company.tableDump(QStringLiteral("償却資産"));
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(list->Save());
    EXPECT_TRUE(list->IsStale());
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(company.tableDump(QStringLiteral("償却資産")), before);
}

namespace
{

const char kKilledRewriteEnv[] = "TAVRO_TEST_KILLED_REGISTER_REWRITE";

// The killed save of every asset, the file held open as the program holds
// it: killed half-way through writing the file itself, its journal whole.
const bool kKilledRewriter = RegisterKilledWriter(kKilledRewriteEnv, [](const QString &file) {
    HeldOpen held(file);
    CSisanDataList list;
    if (!list.Load(file))
        std::_Exit(4);
    for (int i = 0; i < list.GetCount(); ++i)
        list.GetAt(i)->SetText(SF_SISAN_MEI, QString(30, QChar(u'改')));
    KillWriterPastOffset(QFileInfo(file).size() / 2, file);
    list.Save(file);
});

} // namespace

// kill -9 half-way through a save of every asset written anew, the file
// held open: the file opens as the last commit left it, and a list read
// from it writes every asset anew again.
TEST(SisanDataList, ASaveOfEveryAssetKilledMidWriteLeavesTheLastCommit)
{
    AssetCompany company;
    saveNamedAssets(2000);
    const QByteArray before = company.tableDump(QStringLiteral("償却資産"));
    ASSERT_TRUE(KillWriterMidWrite(kKilledRewriteEnv, company.dbFile(), company.dbFile() + QStringLiteral("-journal"),
                                   KillWhen::WriterGrowsFile));
    EXPECT_EQ(company.tableDump(QStringLiteral("償却資産")), before);
    HeldOpen held(company.dbFile());
    std::unique_ptr<CSisanDataList> holder;
    CSisanDataList *list = loadedRegister(holder);
    ASSERT_EQ(list->GetCount(), 2000);
    for (int i = 0; i < list->GetCount(); ++i)
        list->GetAt(i)->SetText(SF_SISAN_MEI, QStringLiteral("after"));
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(list->Save());
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(storedNames(company), QStringList(2000, QStringLiteral("after")));
}
