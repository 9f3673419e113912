// SPDX-License-Identifier: GPL-3.0-or-later
// The register the import stores, against the plain way of building it: a
// new asset numbered by CSisanDataList::GetFreeSeq, each field set in the
// old program's order and the engine's recalculation run after it. The
// import takes shortcuts (its own numbering, one log writer); the stored
// table must come out byte for byte the same for a fixture that runs every
// method, old and new acquisitions, compressed costs, carried amounts,
// shares and accounts with and without attributes.
#include <gtest/gtest.h>

#include <functional>

#include "AssetTestSupport.h"
#include "EngineWorld.h"
#include "assets/MethodFamily.h"
#include "assets/SisanDataList.h"
#include "convert/TVRConvert.h"

namespace {

// Builds 156 old records and converts them twice in each of four company settings, first by the
// plain sequence and then by ConvertOldAssets. Both runs start from an equal EngineWorld and save
// to the same company's tables. The first result is therefore dumped to bytes before the second
// run starts. The asset numbers are compared next to the table dump, so a difference in numbering
// can be told from one in the fields.
QList<OldAssetRecord> variedRecords()
{
    // Cycles of different lengths, so that the combinations vary.
    const int accounts[] = {160, 170, 180, -1, 999};
    const int acquired[] = {20240401, 20241015, 20250331, 20230101, 20070331, 19980101, 0};
    const int inUseDelay[] = {0, 9, 100, -1};
    const int quantities[] = {1, 2, 0, 5};
    const double costs[] = {1200000, 99999, 300000, 0, 25000000, 1};
    const int lives[] = {8, 5, 2, 0, 50, 10, 3, 1};
    const int shares[][3] = {{100, 0, 0}, {60, 40, 0}, {0, 0, 0}, {30, 30, 40}, {0, 0, 100}};
    const double carried[] = {0, 12345, 0};
    QList<OldAssetRecord> out;
    // The old method numbers cycle through 0 to 12, so 156 records use each of them twelve times.
    for (int i = 0; i < 156; ++i) {
        OldAssetRecord r;
        r.code = i % 11 == 3 ? OldAssetCode(QString::number(i), QStringLiteral("2")) : i + 1;
        r.name = i % 17 == 5 ? QString() : QStringLiteral("資産%1").arg(i);
        r.account = accounts[i % 5];
        r.acquired = acquired[i % 7];
        const int delay = inUseDelay[i % 4];
        // The delay is added to the digits of the date: 20240401 + 9 is 20240410, and + 100 is
        // 20240501, a month later. A delay of -1 or a missing acquisition date gives 0, not in
        // use.
        r.inUse = r.acquired == 0 || delay < 0 ? 0 : r.acquired + delay;
        r.quantity = quantities[i % 4];
        r.cost = costs[i % 6];
        // Every third record asks for a quarter more, but those with i % 6 == 3 cost 0, so the
        // amounts differ only for i % 6 == 0: 1500000 against 1200000.
        r.costBeforeCompression = i % 3 == 0 ? r.cost * 1.25 : r.cost;
        r.method = ConvertOldMethod(i % 13);
        r.life = lives[i % 8];
        for (int s = 0; s < 3; ++s)
            r.shares[s] = shares[i % 5][s];
        // Assets acquired from 20240401 on have no opening value. The acquisition date 0 is
        // smaller and so counts as old here.
        r.openingBook = r.acquired >= 20240401 ? 0 : i % 2 ? r.cost * 0.75 : r.cost;
        r.excessCarried = carried[i % 3];
        // The shifted index gives the shortfall to i % 3 == 0 and the excess to i % 3 == 1, so no
        // record carries both.
        r.shortfallCarried = carried[(i + 1) % 3];
        out << r;
    }
    return out;
}

// The import's sequence spelled out: one field at a time, the engine after each.
void convertPlainly(const QList<OldAssetRecord> &records, EngineWorld &w)
{
    for (const OldAssetRecord &r : records) {
        CSisanData *a = w.list->AddNewWithFreeSeq();
        // Hands the engine the field that was just set, together with this world's attributes and
        // life table.
        auto recalc = [&](int field) { a->RecalcAfterChange(field, &w.attrs, &w.life); };
        // The order is part of the result, since each recalculation sees only the fields set so
        // far. Code and name share one step and one recalculation, while SF_TAIYOUNENSUU takes
        // two, for the value and then for its flag. The setters refer to this record and this
        // asset, so the array is built anew for each record.
        const std::pair<int, std::function<void()>> steps[] = {
            {SF_SISAN_MEI, [&] { a->SetInt(SF_SISAN_CODE, r.code), a->SetText(SF_SISAN_MEI, r.name); }},
            {SF_KANJOU_KAMOKU, [&] { a->SetInt(SF_KANJOU_KAMOKU, r.account); }},
            {SF_SYUTOKU_DATE, [&] { a->SetInt(SF_SYUTOKU_DATE, r.acquired); }},
            {SF_KYOUYOU_DATE, [&] { a->SetInt(SF_KYOUYOU_DATE, r.inUse); }},
            {SF_SUURYOU, [&] { a->SetInt(SF_SUURYOU, r.quantity); }},
            {SF_SYUTOKU_KAGAKU, [&] { a->SetAmount(SF_SYUTOKU_KAGAKU, r.cost); }},
            {SF_ASSYUKUMAE_SYUTOKU_KAGAKU,
             [&] { a->SetAmount(SF_ASSYUKUMAE_SYUTOKU_KAGAKU, r.costBeforeCompression); }},
            {SF_SYOUKYAKU_HOUHOU, [&] { a->SetInt(SF_SYOUKYAKU_HOUHOU, r.method); }},
            {SF_TAIYOUNENSUU, [&] { a->SetInt(SF_TAIYOUNENSUU, r.life); }},
            {SF_TAIYOUNENSUU, [&] { a->SetFieldFlag(SF_TAIYOUNENSUU, 1); }},
            {SF_HANKANHI, [&] { a->SetInt(SF_HANKANHI, r.shares[0]); }},
            {SF_SEIZOU_KEIHI, [&] { a->SetInt(SF_SEIZOU_KEIHI, r.shares[1]); }},
            {SF_EIGYOUGAI_HIYOU, [&] { a->SetInt(SF_EIGYOUGAI_HIYOU, r.shares[2]); }},
            {SF_KISYU_BOKA, [&] { a->SetAmount(SF_KISYU_BOKA, r.openingBook); }},
            {SF_ZENKI_KURIKOSI_TYOUKAGAKU,
             [&] { a->SetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU, r.excessCarried); }},
            {SF_ZENKI_KURIKOSI_FUSOKUGAKU,
             [&] { a->SetAmount(SF_ZENKI_KURIKOSI_FUSOKUGAKU, r.shortfallCarried); }},
        };
        for (const auto &[field, set] : steps) {
            set();
            recalc(field);
        }
    }
    // Then the statute's method for whatever the old program held otherwise.
    RecalcMethodFamilyChanges(*w.list, FindMethodFamilyChanges(*w.list, &w.attrs, &w.life), &w.attrs, &w.life);
}

// One company setting; months is 6 for the period from 20240401 to 20240930 and 12 for the full
// years.
struct World {
    const char *name;
    int start, end;
    bool kojin;
    int months;
    QList<int> heldSeqs; // assets in the list before the import's
};

void addHeld(EngineWorld &w, const QList<int> &seqs)
{
    for (int seq : seqs) {
        CSisanData *a = w.list->AddNew(seq);
        // The codes start at 900000, away from the codes 1 to 156 of the records.
        a->SetInt(SF_SISAN_CODE, 900000 + seq);
        a->SetInt(SF_KANJOU_KAMOKU, 160);
        a->SetInt(SF_SYUTOKU_DATE, 20200401);
        a->SetAmount(SF_SYUTOKU_KAGAKU, 500000);
    }
}

QList<int> seqsOf(const CSisanDataList &list)
{
    // Keeps the order of the list, so comparing two results also compares the order of the assets.
    QList<int> seqs;
    for (int i = 0; i < list.GetCount(); ++i)
        seqs << list.GetAt(i)->GetSeq();
    return seqs;
}

TEST(ConvertRegister, StoredRowsEqualThePlainFieldByFieldConversion)
{
    // In the last world the held numbers 2, 5, 6 and 40 leave exactly 156 free between 1 and 160,
    // one for each record, and 161 lies just beyond them.
    const World worlds[] = {
        {"corporation, 12 months", 20240401, 20250331, false, 12, {}},
        {"sole proprietor", 20240101, 20241231, true, 12, {}},
        {"corporation, short period", 20240401, 20240930, false, 6, {}},
        {"list already holding numbers with gaps", 20240401, 20250331, false, 12, {2, 5, 6, 40, 161}},
    };
    const QList<OldAssetRecord> records = variedRecords();
    for (const World &world : worlds) {
        SCOPED_TRACE(world.name);
        AssetCompany company{world.start, world.end, world.kojin};
        // Called once per run, so that both begin with the same kinds and held assets. The
        // records' accounts 999 and -1 get no kind.
        auto makeWorld = [&] {
            auto w = std::make_unique<EngineWorld>(world.start, world.end, world.kojin, world.months);
            w->addKind(160, 201070000, 10, 1, 0, 0, 1);
            w->addKind(170, 301010000, 5, 1);
            w->addKind(180, 201020000, 6, 2);
            addHeld(*w, world.heldSeqs);
            return w;
        };

        QByteArray plain;
        QList<int> plainSeqs;
        {
            // The block ends the first world before the second one is made.
            auto w = makeWorld();
            convertPlainly(records, *w);
            ASSERT_TRUE(w->list->Save());
            plain = company.tableDump(CSisanDataList::kTableSisan);
            plainSeqs = seqsOf(*w->list);
        }
        auto w = makeWorld();
        ConvertOldAssets(records, w->list.get(), &w->attrs, &w->life);
        EXPECT_EQ(seqsOf(*w->list), plainSeqs);
        ASSERT_TRUE(SaveImportedRegister(*w->list));
        EXPECT_EQ(company.tableDump(CSisanDataList::kTableSisan), plain);
        // The log has one row per asset in the list, held ones included: 156 + 5 = 161 in the last
        // world.
        EXPECT_EQ(company.value(QStringLiteral("SELECT COUNT(*) FROM [償却資産ログ]")).toInt(), w->list->GetCount());
    }
}

} // namespace
