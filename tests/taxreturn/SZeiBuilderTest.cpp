// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "assets/AssessmentDate.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "support/TestSupport.h"
#include "taxreturn/SZeiBuilder.h"
#include "../assets/EngineWorld.h"

namespace {

// Dates are integers in the form yyyymmdd. This period holds one January 1, that of 2019, which is
// the assessment date in the tests that use it.
constexpr int kStart = 20180401;
constexpr int kEnd = 20190331;

// A return list over a register held in memory, with municipalities whose
// tax offices are nodes of a small master tree.
struct ReturnWorld {
    // A caller may lend its own register, which is not owned here and has to outlive this object;
    // without one the assets go into ownAssets.
    explicit ReturnWorld(CSisanDataList *reg = nullptr) : assets(reg ? reg : &ownAssets)
    {
        ownAssets.SetTableName(CSisanDataList::kTableSisan);
        // The list is given plain pointers to members of this object, so the object has to stay
        // where it was built.
        list.scsRoots = &roots;
        list.municipalities = &munis;
        list.assets = assets;
        list.attributes = &attrs;
    }
    // Adds an office node and an entry that points at it. The id comes from the number of nodes
    // before the push: 200000 for the first municipality, 200001 for the second.
    CShiTyouSonData *municipality()
    {
        const int office = 200000 + int(roots.size());
        auto node = std::make_unique<CScsNode>();
        node->id = office;
        node->strings[CScsNode::Addressee] = QStringLiteral("市長%1").arg(office);
        roots.push_back(std::move(node));
        CShiTyouSonData *e = munis.CreateEntry();
        e->officeNodeId = office;
        // The modes start at 0; a test that needs another mode sets it on the returned entry
        // before building.
        e->assetCodeMode = e->cancelCodeMode = e->partialMode = e->nameMode = 0;
        return e;
    }
    // The tests pass kubun 0 for an all-asset return and 1 for an increase and decrease return.
    CSZeiShinkokusyoData *addReturn(const CShiTyouSonData *e, int kubun)
    {
        CSZeiShinkokusyoData *r = list.AddReturn(e);
        r->shinkokuKubun = kubun;
        return r;
    }
    // An asset of asset-tax kind, declared to e, in service on a date.
    CSisanData *asset(int kind, const CShiTyouSonData *e, int inService, double cost = 100000,
                      const QString &taxCode = QString())
    {
        // Goes through the pointer, so a borrowed register receives the asset. The fields set
        // below describe one that is held, was not split from another and has not moved; tests
        // change single fields from there.
        CSisanData *a = assets->AddNewWithFreeSeq();
        const int code = assets->GetFreeCode();
        a->SetInt(SF_SISAN_CODE, code);
        a->SetInt(SF_SYUTOKU_DATE, inService);
        a->SetInt(SF_SUURYOU, 1);
        a->SetInt(SF_GENSYOU_RIYUU, 0);
        a->SetInt(SF_JOBAIKYAKU_MOTO_CODE, -1);
        a->SetInt(SF_GENSYOU_DATE, -1);
        // Without a municipality the asset is declared nowhere, written as -1.
        a->SetInt(SF_SHINKOKU_SHITYOUSON, e ? e->id : -1);
        a->SetInt(SF_SZEI_SISAN_SYURUI, kind);
        a->SetText(SF_SZEI_SISAN_CODE_1, taxCode);
        a->SetInt(SF_KYOUYOU_KANOU_DATE, inService);
        // The free code makes the name distinct, which lets the tests recognise rows and their
        // order by name alone.
        a->SetText(SF_SZEI_SISAN_MEI, QStringLiteral("資産%1").arg(code));
        a->SetAmount(SF_SZEI_SYUTOKU_KAGAKU, cost);
        a->SetInt(SF_SZEI_TAIYOUNENSUU, 5);
        a->SetInt(SF_ZOUKA_JIYUU, 1);
        a->SetInt(SF_GENSYOU_JIYUU, 0);
        a->SetInt(SF_IDOU_DATE, -1);
        a->SetInt(SF_IDOU_SHITYOUSON, -1);
        return a;
    }

    CScsNodeArray roots;
    CShiTyouSonList munis;
    CSisanDataList ownAssets;
    CSisanDataList *assets;
    CKamokuAttributeList attrs;
    // Declared last and so destroyed first, while the objects it points to still exist.
    CSZeiShinkokusyoList list;
};

// Row kind 0 is an asset, 1 a kind total and 2 a blank line filling a page, so the default leaves
// the assets in the order of the sheet.
QStringList names(const CSZeiZoukaRowList &rows, int kind = 0)
{
    QStringList out;
    for (const auto &r : rows.rows) {
        if (r->rowKind == kind)
            out << r->name;
    }
    return out;
}

QStringList names(const CSZeiGensyouRowList &rows)
{
    QStringList out;
    for (const auto &r : rows.rows) {
        if (r->rowKind == 0)
            out << r->name;
    }
    return out;
}

QString item(const CSZeiShinkokusyoData &r, SZeiItem i)
{
    return r.ItemText(i);
}

} // namespace

TEST(SZeiBuilder, AssessmentDateOfPeriods)
{
    // A period is given the January 1 it contains, its own first day included: October 2018 to
    // September 2019 gives 20190101. July to December 2018 contains none and gives -1.
    struct Case {
        int start, end, date;
    } cases[] = {
        {20180401, 20190331, 20190101}, {20190101, 20191231, 20190101}, {20180101, 20181231, 20180101},
        {20180201, 20181231, -1},       {20180701, 20181231, -1},       {20181001, 20190930, 20190101},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetAssessmentDate(c.start, c.end), c.date) << c.start;
    // The year runs from the day after the previous January 1 up to the assessment date itself, so
    // 20180102 is in and 20180101 is out. With -1 for the date nothing is in.
    EXPECT_TRUE(IsInAssessmentYear(20180102, 20190101));
    EXPECT_TRUE(IsInAssessmentYear(20190101, 20190101));
    EXPECT_FALSE(IsInAssessmentYear(20180101, 20190101));
    EXPECT_FALSE(IsInAssessmentYear(20190102, 20190101));
    EXPECT_FALSE(IsInAssessmentYear(20180601, -1));
}

// Increase and all-asset selection around the year before 2019-01-01.
TEST(SZeiBuilder, SelectionAroundTheAssessmentDate)
{
    ReturnWorld w;
    CShiTyouSonData *a = w.municipality();
    w.asset(1, a, 20180101)->SetText(SF_SZEI_SISAN_MEI, QStringLiteral("前年前"));
    w.asset(1, a, 20180102)->SetText(SF_SZEI_SISAN_MEI, QStringLiteral("初日"));
    w.asset(1, a, 20190101)->SetText(SF_SZEI_SISAN_MEI, QStringLiteral("賦課期日"));
    w.asset(1, a, 20190102)->SetText(SF_SZEI_SISAN_MEI, QStringLiteral("翌日"));
    // Kinds 0 and 7 lie just outside 1 to 6. Both dates fall in the year, so the kind alone has to
    // keep these two out.
    w.asset(0, a, 20180601)->SetText(SF_SZEI_SISAN_MEI, QStringLiteral("種類なし"));
    w.asset(7, a, 20180601)->SetText(SF_SZEI_SISAN_MEI, QStringLiteral("種類外"));
    CSisanData *sold = w.asset(1, a, 20170601);
    sold->SetText(SF_SZEI_SISAN_MEI, QStringLiteral("売却済"));
    sold->SetInt(SF_GENSYOU_RIYUU, 1);
    sold->SetInt(SF_GENSYOU_DATE, 20181130);
    CSisanData *soldLater = w.asset(1, a, 20170601);
    soldLater->SetText(SF_SZEI_SISAN_MEI, QStringLiteral("期日後売却"));
    soldLater->SetInt(SF_GENSYOU_RIYUU, 1);
    // Sold inside the period but after 2019-01-01, so on the assessment date the asset was still
    // held.
    soldLater->SetInt(SF_GENSYOU_DATE, 20190215);

    CSZeiShinkokusyoData *inc = w.addReturn(a, 1);
    szei::Build(*inc, kStart, kEnd);
    // Two of the four edge dates remain, 2018-01-02 and 2019-01-01; the days just outside them
    // drop out. The asset sold later is missing too, as it came into service in 2017.
    EXPECT_EQ(names(inc->zoukaRows), (QStringList{QStringLiteral("初日"), QStringLiteral("賦課期日")}));

    CSZeiShinkokusyoData *all = w.addReturn(a, 0);
    szei::Build(*all, kStart, kEnd);
    // Sold on or before the date: gone; sold after it: still held.
    EXPECT_EQ(names(all->zoukaRows), (QStringList{QStringLiteral("期日後売却"), QStringLiteral("前年前"),
                                                  QStringLiteral("初日"), QStringLiteral("賦課期日")}));
    // The asset sold on 2018-11-30 moves to the decrease rows instead of vanishing from the
    // return.
    EXPECT_EQ(names(all->gensyouRows), QStringList{QStringLiteral("売却済")});

    // A period starting on January 1 uses that day.
    CSZeiShinkokusyoData *jan = w.addReturn(a, 1);
    // Calendar 2019 leads to the same assessment date as the April period, so the same two assets
    // are expected.
    szei::Build(*jan, 20190101, 20191231);
    EXPECT_EQ(names(jan->zoukaRows), (QStringList{QStringLiteral("初日"), QStringLiteral("賦課期日")}));
    // A period without a January 1 selects nothing.
    CSZeiShinkokusyoData *none = w.addReturn(a, 0);
    szei::Build(*none, 20190201, 20191130);
    // GetCount() takes in totals and blanks as well, so not even an empty total row may appear.
    EXPECT_EQ(none->zoukaRows.GetCount(), 0);
}

// Moved from A to B on 2018-06-30: an increase of B and a decrease of A,
// both with reason 3; A's all-asset sheet no longer lists it.
TEST(SZeiBuilder, MovedAsset)
{
    ReturnWorld w;
    CShiTyouSonData *a = w.municipality();
    CShiTyouSonData *b = w.municipality();
    CSisanData *moved = w.asset(2, a, 20150401, 500000);
    // The declared municipality stays A; the move is told by its date and the destination B alone.
    // Build has to find the asset for B through the destination field.
    moved->SetInt(SF_IDOU_DATE, 20180630);
    moved->SetInt(SF_IDOU_SHITYOUSON, b->id);
    // An asset of the same kind that stays with A, so A's all-asset sheet has something to list
    // and a leaked 500000 would show.
    w.asset(2, a, 20150401, 300000);

    CSZeiShinkokusyoData *bInc = w.addReturn(b, 1);
    CSZeiShinkokusyoData *aInc = w.addReturn(a, 1);
    CSZeiShinkokusyoData *aAll = w.addReturn(a, 0);
    for (CSZeiShinkokusyoData *r : {bInc, aInc, aAll})
        szei::Build(*r, kStart, kEnd);

    // Asserted, not just expected, because the next lines read row 0, which has to exist.
    ASSERT_EQ(names(bInc->zoukaRows), QStringList{moved->GetText(SF_SZEI_SISAN_MEI)});
    EXPECT_EQ(bInc->zoukaRows.GetAt(0)->reason, 3);
    EXPECT_EQ(bInc->zoukaRows.GetAt(0)->idouDate, 20180630);
    ASSERT_EQ(names(aInc->gensyouRows), QStringList{moved->GetText(SF_SZEI_SISAN_MEI)});
    EXPECT_EQ(aInc->gensyouRows.GetAt(0)->reason, 3);
    EXPECT_EQ(aAll->zoukaRows.GetCount(), 2); // the other asset and its kind total
    EXPECT_FALSE(names(aAll->zoukaRows).contains(moved->GetText(SF_SZEI_SISAN_MEI)));
    // The header's columns: (ロ) of A and (ハ) of B carry its cost.
    EXPECT_EQ(item(*aInc, szei::amount(1, 1)), QStringLiteral("       500000"));
    EXPECT_EQ(item(*bInc, szei::amount(1, 2)), QStringLiteral("       500000"));
    EXPECT_EQ(item(*bInc, szei::amount(6, 3)), QStringLiteral("       500000"));
}

// A source asset split in three, one part sold in the year, one kept: in
// partial mode one row shows what remains of the source, 一部.
TEST(SZeiBuilder, PartialDisposalPrintsTheRemainingSource)
{
    ReturnWorld w;
    CShiTyouSonData *a = w.municipality();
    CSisanData *source = w.asset(6, a, 20150401, 100000);
    source->SetInt(SF_SUURYOU, 2);
    // The parts carry this code in SF_JOBAIKYAKU_MOTO_CODE, which is what ties them to the source.
    const int sourceCode = source->GetInt(SF_SISAN_CODE);
    CSisanData *soldPart = w.asset(6, a, 20150401, 100000);
    soldPart->SetInt(SF_JOBAIKYAKU_MOTO_CODE, sourceCode);
    soldPart->SetInt(SF_GENSYOU_RIYUU, 1);
    soldPart->SetInt(SF_GENSYOU_DATE, 20180901);
    soldPart->SetInt(SF_GENSYOU_JIYUU, 1);
    CSisanData *secondSold = w.asset(6, a, 20150401, 50000);
    secondSold->SetInt(SF_JOBAIKYAKU_MOTO_CODE, sourceCode);
    secondSold->SetInt(SF_GENSYOU_RIYUU, 2);
    secondSold->SetInt(SF_GENSYOU_DATE, 20181001);
    secondSold->SetInt(SF_GENSYOU_JIYUU, 2);
    CSisanData *keptPart = w.asset(6, a, 20150401, 70000);
    keptPart->SetInt(SF_JOBAIKYAKU_MOTO_CODE, sourceCode);
    // A quantity of its own, so that the sum below shows whether the kept part was counted.
    keptPart->SetInt(SF_SUURYOU, 3);

    a->partialMode = 1;
    CSZeiShinkokusyoData *r = w.addReturn(a, 1);
    szei::Build(*r, kStart, kEnd);
    // Two parts were sold, yet one row is expected, under the name of the source.
    ASSERT_EQ(names(r->gensyouRows), QStringList{source->GetText(SF_SZEI_SISAN_MEI)});
    const CSZeiGensyouRow &row = *r->gensyouRows.GetAt(0);
    // What remains is the source with 2 pieces and the kept part with 3; the sold parts add
    // nothing. The cost follows the same rule, 100000 + 70000.
    EXPECT_EQ(row.quantity, 2 + 3);
    EXPECT_EQ(row.cost, 100000 + 70000);
    EXPECT_EQ(row.ownCost, 100000); // the first decreased part
    EXPECT_EQ(row.kubun, 2);
    // Taken from the part sold in September; the one sold in October carries reason 2.
    EXPECT_EQ(row.reason, 1);

    // Decreased assets themselves: two rows, each 一部 of a source still held.
    a->partialMode = 0;
    // The same return is built again. Exactly two asset rows are expected, so the source's row
    // from the first build has to be gone.
    szei::Build(*r, kStart, kEnd);
    ASSERT_EQ(names(r->gensyouRows),
              (QStringList{soldPart->GetText(SF_SZEI_SISAN_MEI), secondSold->GetText(SF_SZEI_SISAN_MEI)}));
    EXPECT_EQ(r->gensyouRows.GetAt(0)->kubun, 2);
    EXPECT_EQ(r->gensyouRows.GetAt(1)->reason, 2);
    // The total follows the two asset rows, hence index 2: 100000 + 50000.
    EXPECT_EQ(r->gensyouRows.GetAt(2)->cost, 150000); // kind total
}

// Equal keys end as a literal exchange sort leaves them; codes compare as
// bytes (10 before 9).
TEST(SZeiBuilder, OrderIsTheExchangeSortTiesIncluded)
{
    // The same order from the sort as the form has always been filled.
    const auto before = [](const CSisanData *x, const CSisanData *y) {
        // Compares kind, then acquisition date, then the code's Shift-JIS bytes. Equal keys give
        // false both ways, so the exchange below leaves such a pair alone when it compares them
        // directly.
        if (x->GetInt(SF_SZEI_SISAN_SYURUI) != y->GetInt(SF_SZEI_SISAN_SYURUI))
            return x->GetInt(SF_SZEI_SISAN_SYURUI) < y->GetInt(SF_SZEI_SISAN_SYURUI);
        if (x->GetInt(SF_SYUTOKU_DATE) != y->GetInt(SF_SYUTOKU_DATE))
            return x->GetInt(SF_SYUTOKU_DATE) < y->GetInt(SF_SYUTOKU_DATE);
        return sjis::encode(szei::GetAssetTaxCodeText(*x)) < sjis::encode(szei::GetAssetTaxCodeText(*y));
    };
    // Small and larger registers, few and many ties, runs of one kind.
    const struct {
        // The last three numbers say how many different kinds, dates and codes may occur. The
        // first case spreads 60 assets over 3 * 3 * 4 = 36 possible keys, so ties are certain; the
        // last has 4800 possible keys for 120 assets.
        int count;
        unsigned seed;
        int kinds, dates, codes;
    } cases[] = {{60, 7, 3, 3, 4}, {300, 11, 2, 5, 40}, {257, 3, 1, 1, 3}, {120, 5, 6, 4, 200}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        ReturnWorld w;
        CShiTyouSonData *a = w.municipality();
        // The standard fixes the numbers this generator yields for a seed. Taking remainders,
        // rather than a library distribution, gives the same register on each platform.
        std::mt19937 gen(c.seed);
        std::vector<CSisanData *> made;
        for (int i = 0; i < c.count; ++i) {
            const int kind = 1 + int(gen() % unsigned(c.kinds));
            // A step of 100 is one month: 20180102, 20180202 and so on. The largest case stops at
            // 20180502, so all assets fall in the assessment year and none is lost to selection.
            const int date = 20180102 + int(gen() % unsigned(c.dates)) * 100;
            // Codes start at 8, so four of them are 8, 9, 10 and 11. Mixed lengths make byte order
            // differ from number order: 10, 11, 8, 9.
            const QString code = QString::number(int(gen() % unsigned(c.codes)) + 8);
            made.push_back(w.asset(kind, a, date, 1000, code));
            made.back()->SetInt(SF_SYUTOKU_DATE, date);
        }
        std::vector<CSisanData *> expected = made;
        // Puts the wanted order together with the plain exchange sort itself. A swap sends the
        // element from place i to place j, past others with its key: from B1, B2, A the first pass
        // makes A, B2, B1, and the two equal B's have changed places.
        for (size_t i = 0; i < expected.size(); ++i) {
            for (size_t j = i + 1; j < expected.size(); ++j) {
                if (before(expected[j], expected[i]))
                    std::swap(expected[i], expected[j]);
            }
        }
        QStringList want;
        for (const CSisanData *x : expected)
            want << x->GetText(SF_SZEI_SISAN_MEI);

        CSZeiShinkokusyoData *r = w.addReturn(a, 1);
        szei::Build(*r, kStart, kEnd);
        EXPECT_EQ(names(r->zoukaRows), want);
        // A stable sort would give another order: the ties are really exercised.
        std::vector<CSisanData *> stable = made;
        std::stable_sort(stable.begin(), stable.end(), before);
        // Compares pointers, so two assets with equal keys still count as different.
        EXPECT_NE(stable, expected);
    }

    // Bytes: "10" before "9" within the same kind and date.
    ReturnWorld v;
    CShiTyouSonData *b = v.municipality();
    // Kind and date are equal, so the code decides. The asset with 9 is added first, so mere
    // insertion order would fail the check.
    v.asset(1, b, 20180601, 1, QStringLiteral("9"));
    v.asset(1, b, 20180601, 1, QStringLiteral("10"));
    CSZeiShinkokusyoData *s = v.addReturn(b, 1);
    szei::Build(*s, kStart, kEnd);
    EXPECT_EQ(s->zoukaRows.GetAt(0)->codeText, QStringLiteral("10"));
    EXPECT_EQ(s->zoukaRows.GetAt(1)->codeText, QStringLiteral("9"));
}

TEST(SZeiBuilder, KindTotalsAndPageBreaks)
{
    // Pages hold 20 lines and the total takes one. With 19 assets the total ends the page and no
    // blank follows; 5 assets and the total leave 14 blanks; 20 assets push the total onto a
    // second page, which takes 19 more.
    struct Case {
        int firstKindRows;
        int blanksAfterTotal;
    } cases[] = {{19, 0}, {5, 14}, {20, 19}};
    for (const Case &c : cases) {
        ReturnWorld w;
        CShiTyouSonData *a = w.municipality();
        for (int i = 0; i < c.firstKindRows; ++i)
            w.asset(1, a, 20180601, 1000.7);
        // One asset of the next kind, to show where its rows start after the break.
        w.asset(2, a, 20180601, 5000);
        CSZeiShinkokusyoData *r = w.addReturn(a, 1);
        r->zoukaPageBreak = 1;
        r->zoukaTotalQty = 1;
        szei::Build(*r, kStart, kEnd);
        // The assets fill indices 0 to firstKindRows - 1, so the total stands right behind them.
        const CSZeiZoukaRow &total = *r->zoukaRows.GetAt(c.firstKindRows);
        EXPECT_EQ(total.rowKind, 1);
        EXPECT_EQ(total.name, QStringLiteral("　種　類　計　"));
        EXPECT_EQ(total.quantity, c.firstKindRows);
        // Each cost of 1000.7 loses its fraction before it is added: 19 assets give 19000, while
        // cutting the plain sum would give 19013.
        EXPECT_EQ(total.cost, 1000.0 * c.firstKindRows);
        EXPECT_EQ(total.hyoukagaku, 0.5);
        const int next = c.firstKindRows + 1 + c.blanksAfterTotal;
        for (int i = c.firstKindRows + 1; i < next; ++i)
            EXPECT_EQ(r->zoukaRows.GetAt(i)->rowKind, 2);
        // The first line after the blanks belongs to kind 2 and opens a page, which the next check
        // confirms: 20, 20 and 40 for the three cases.
        EXPECT_EQ(r->zoukaRows.GetAt(next)->assetKind, 2) << c.firstKindRows;
        EXPECT_EQ(next % 20, 0);
        // The end of the sheet is filled up too, though no further kind follows.
        EXPECT_EQ(r->zoukaRows.GetCount() % 20, 0);
    }
}

// Rows: code and name modes, line breaks, era of the service date.
TEST(SZeiBuilder, RowValues)
{
    ReturnWorld w;
    CShiTyouSonData *a = w.municipality();
    CSisanData *x = w.asset(5, a, 20190101, 800000, QStringLiteral("12"));
    // The two code fields are joined by a hyphen in the row: 12 and 3 become 12-3.
    x->SetText(SF_SZEI_SISAN_CODE_2, QStringLiteral("3"));
    // The CR LF pair and the tab sit inside the name, so a row that merely trimmed the ends would
    // fail.
    x->SetText(SF_SZEI_SISAN_MEI, QStringLiteral("社用\r\n車\t両"));
    x->SetText(SF_SISAN_MEI_FURIGANA, QStringLiteral("ｼｬﾖｳ"));
    x->SetText(SF_TEKIYOU_ZOUKA, QStringLiteral("摘要"));
    CSZeiShinkokusyoData *r = w.addReturn(a, 1);
    szei::Build(*r, kStart, kEnd);
    const CSZeiZoukaRow &row = *r->zoukaRows.GetAt(0);
    EXPECT_EQ(row.codeText, QStringLiteral("12-3"));
    EXPECT_EQ(row.name, QStringLiteral("社用車両"));
    EXPECT_EQ(row.era, 4); // 平成31年
    EXPECT_EQ(row.eraYear, 31);
    EXPECT_EQ(row.month, 1);
    EXPECT_EQ(row.tekiyou, QStringLiteral("摘要"));
    EXPECT_EQ(row.kazeiHyoujun, 0.5);

    // With both modes at 1 the code column turns empty and the name comes from the furigana field.
    a->assetCodeMode = 1;
    a->nameMode = 1;
    szei::Build(*r, kStart, kEnd);
    // Fetched anew after the rebuild; the reference row above belongs to the earlier build and is
    // not used again.
    EXPECT_EQ(r->zoukaRows.GetAt(0)->codeText, QString());
    EXPECT_EQ(r->zoukaRows.GetAt(0)->name, QStringLiteral("ｼｬﾖｳ"));

    // The pairs sit on the edges of eras: 1989-01-07 is still year 64 of era 3, and the next day
    // is year 1 of era 4. A date before the first era gives era 0 and comes back whole as the
    // year; -1 stays -1 in both.
    struct Era {
        int date, era, year;
    } eras[] = {{-1, -1, -1}, {18000101, 0, 18000101}, {18680908, 1, 1}, {19890107, 3, 64},
                {19890108, 4, 1}, {20190430, 4, 31}, {20190501, 5, 1}, {20250101, 5, 7}};
    for (const Era &e : eras) {
        EXPECT_EQ(szei::RowEraOf(e.date), e.era) << e.date;
        EXPECT_EQ(szei::RowEraYearOf(e.date), e.year) << e.date;
    }
}

// Header: items the user typed stay; totals and (ニ) follow the texts.
TEST(SZeiBuilder, HeaderKeepsTypedItemsAndRecomputesTotals)
{
    ReturnWorld w;
    CShiTyouSonData *a = w.municipality();
    w.asset(1, a, 20180601, 200000);
    w.asset(6, a, 20180601, 30000.9);
    CSZeiShinkokusyoData *r = w.addReturn(a, 1);
    // Not marked as typed into amount(5, 0): the carried figure of kind 6 is expected to arrive in
    // its (イ) column during the build.
    r->SetItemText(szei::carriedKei(5), QStringLiteral("        45000"));
    r->SetItemText(szei::amount(0, 0), QStringLiteral("1,000,000"));
    // The override mark is what makes Build leave an item's text alone; setting the text is not
    // enough.
    r->Override(szei::amount(0, 0)) = 1;
    // Marked as typed as well, but this is the total line, and the check below expects it to be
    // worked out again all the same.
    r->SetItemText(szei::amount(6, 0), QStringLiteral("typed"));
    r->Override(szei::amount(6, 0)) = 1;
    r->SetItemText(szei::bikou, QStringLiteral("備考"));
    r->Override(szei::bikou) = 1;
    szei::Build(*r, kStart, kEnd);

    EXPECT_EQ(item(*r, szei::amount(0, 0)), QStringLiteral("1,000,000"));
    EXPECT_EQ(item(*r, szei::amount(5, 0)), QStringLiteral("        45000"));
    // 1,000,000 typed for kind 1 and 45,000 carried for kind 6. The typed text is read with its
    // commas, and the word in the total line is replaced.
    EXPECT_EQ(item(*r, szei::amount(6, 0)), QStringLiteral("      1045000"));
    EXPECT_EQ(item(*r, szei::amount(0, 2)), QStringLiteral("       200000"));
    EXPECT_EQ(item(*r, szei::amount(5, 2)), QStringLiteral("        30000"));
    EXPECT_EQ(item(*r, szei::amount(0, 3)), QStringLiteral("      1200000"));
    // Sum of the (ニ) column: 1,200,000 for kind 1 and 45,000 + 30,000 for kind 6. The 0.9 of the
    // second asset's cost is already gone.
    EXPECT_EQ(item(*r, szei::amount(6, 3)), QStringLiteral("      1275000"));
    EXPECT_EQ(item(*r, szei::bikou), QStringLiteral("備考"));
    EXPECT_EQ(item(*r, szei::teisyutsusaki), w.roots[0]->strings[CScsNode::Addressee]);
    EXPECT_EQ(item(*r, szei::nendoEra), QStringLiteral("平成"));
    EXPECT_EQ(item(*r, szei::nendo), QStringLiteral("31"));
    EXPECT_EQ(item(*r, szei::sakuseiEra), QStringLiteral("3"));
    EXPECT_EQ(item(*r, szei::sakuseiMonth), QStringLiteral("01"));
    EXPECT_EQ(item(*r, szei::shihonkin), QStringLiteral("0"));
    EXPECT_EQ(item(*r, szei::question(8, true)), QStringLiteral("0"));
    // Increase/decrease returns leave the evaluation rows alone.
    EXPECT_EQ(item(*r, szei::kazeiHyoujun(6)), QString());

    // A return without its tax office keeps its rows; the header still builds.
    a->officeNodeId = 999999;
    const int rows = r->zoukaRows.GetCount();
    szei::Build(*r, kStart, kEnd);
    EXPECT_EQ(r->zoukaRows.GetCount(), rows);
    // The addressee of the first build must not linger once its office cannot be found.
    EXPECT_EQ(item(*r, szei::teisyutsusaki), QString());
}

TEST(SZeiBuilder, AmountTexts)
{
    // Amounts are written without commas, right-aligned in 13 places; zero is a digit, not an
    // empty text.
    EXPECT_EQ(szei::FormatAmountItem(1234000), QStringLiteral("      1234000"));
    EXPECT_EQ(szei::FormatAmountItem(0), QStringLiteral("            0"));
    EXPECT_EQ(szei::ReadAmountItem(QStringLiteral("1,234,567")), 1234567);
    EXPECT_EQ(szei::ReadAmountItem(QStringLiteral("   12")), 12);
    // Text that is no number reads as 0, just as an empty item does, so neither disturbs a sum.
    EXPECT_EQ(szei::ReadAmountItem(QStringLiteral("abc")), 0);
    EXPECT_EQ(szei::ReadAmountItem(QString()), 0);
    EXPECT_EQ(szei::SheetPageCount(0), 0);
    // 20 lines to a page: 45 rows need two full pages and a third with 5.
    EXPECT_EQ(szei::SheetPageCount(45), 3);
}

// 課税標準額 totalling 1,234,567 yen gives the 合計 cut to 1,234,000.
TEST(SZeiBuilder, TaxableBaseTotalCutToThousands)
{
    ReturnWorld w;
    CShiTyouSonData *a = w.municipality();
    // One asset of kind 1 and two of kind 2. The fraction of the first has to vanish from its row,
    // and the total is 1,000,000 + 200,000 + 34,567 before the cut.
    const double taxable[] = {1000000.9, 200000, 34567};
    const int kinds[] = {1, 2, 2};
    for (int i = 0; i < 3; ++i) {
        CSisanData *x = w.asset(kinds[i], a, 20160601, 5000000);
        // Twice the taxable value, so that a build which mixes up the two fields shows different
        // figures.
        x->SetAmount(SF_TOUNEN_HYOUKAGAKU, taxable[i] * 2);
        x->SetAmount(SF_TOKUREI_HYOUKAGAKU, taxable[i]);
    }
    // An all-asset return, because the evaluation rows stay empty in the other sort.
    CSZeiShinkokusyoData *r = w.addReturn(a, 0);
    szei::Build(*r, kStart, kEnd);
    EXPECT_EQ(item(*r, szei::kazeiHyoujun(0)), QStringLiteral("      1000000"));
    EXPECT_EQ(item(*r, szei::kazeiHyoujun(1)), QStringLiteral("       234567"));
    // The cut to thousands applies to the total line alone; the kind rows above keep 234,567 to
    // the yen.
    EXPECT_EQ(item(*r, szei::kazeiHyoujun(6)), QStringLiteral("      1234000"));
    // 2,000,001 + 400,000 + 69,134: the evaluation total drops the fraction but is not cut to
    // thousands.
    EXPECT_EQ(item(*r, szei::hyoukagaku(6)), QStringLiteral("      2469135"));
    EXPECT_EQ(item(*r, szei::ketteiKakaku(6)), QStringLiteral("      2469135"));
}

// 評価額, 決定価格 and 課税標準額 per kind are the engine's January-1 values
// as stored, worked here by hand from the remaining ratios (life 5: 0.815
// first year, 0.631 later; life 10: 0.897, 0.794).
TEST(SZeiBuilder, EvaluationRowsAreTheEngineValues)
{
    // Starts one period before the one being tested, so that the values also have to pass through
    // a roll forward.
    EngineWorld world(20170401, 20180331);
    world.addKind(100, 1, 10, 1);
    // Built on the engine's own register, so the return reads what the engine stored and not
    // figures set by the test.
    ReturnWorld w(world.list.get());
    CShiTyouSonData *a = w.municipality();
    // Fills in the asset-tax side of an asset made by the engine's helper and declares it to the
    // municipality.
    const auto taxTab = [&](CSisanData *x, int kind, int life, int inService, double cost) {
        x->SetInt(SF_SHINKOKU_SHITYOUSON, a->id);
        x->SetInt(SF_SZEI_SISAN_SYURUI, kind);
        x->SetInt(SF_KYOUYOU_KANOU_DATE, inService);
        x->SetAmount(SF_SZEI_SYUTOKU_KAGAKU, cost);
        x->SetInt(SF_SZEI_TAIYOUNENSUU, life);
        x->SetInt(SF_ZOUKA_JIYUU, 1);
        x->SetInt(SF_IDOU_DATE, -1);
        x->SetInt(SF_IDOU_SHITYOUSON, -1);
        x->SetInt(SF_JOBAIKYAKU_MOTO_CODE, -1);
        x->SetText(SF_SZEI_SISAN_MEI, QStringLiteral("資産"));
    };
    // First year next period; later years by count; the 5 % floor; a
    // special rule of 1/3 carried into the next period.
    taxTab(world.addAsset(100, 20180601, 1000000), 2, 5, 20180601, 1000000);
    taxTab(world.addAsset(100, 20160515, 2000000), 2, 10, 20160515, 2000000);
    taxTab(world.addAsset(100, 20080101, 100000), 6, 5, 20080101, 100000);
    taxTab(world.addAsset(100, 20170801, 3000000), 1, 10, 20170801, 3000000);
    for (int i = 0; i < world.list->GetCount(); ++i)
        world.list->GetAt(i)->ResetTaxEvaluation();
    // Index 3 is the asset of 3,000,000; its taxable value is to be one third of its evaluation.
    world.list->GetAt(3)->SetInt(SF_TOKUREI_BUNSI, 1);
    world.list->GetAt(3)->SetInt(SF_TOKUREI_BUNBO, 3);
    ASSERT_TRUE(world.recalc());
    world.rollForward(); // into 2018-04-01 .. 2019-03-31
    ASSERT_TRUE(world.recalc(SF_TAIYOUNENSUU));
    // Taken again after the roll forward, so that w and its list both point at the register
    // world.list holds now.
    w.assets = world.list.get();
    w.list.assets = w.assets;

    // The ratio is used as whole thousandths, with the product cut to yen at each year's step;
    // cutting just once at the end could differ by a yen.
    const double first = std::floor(1000000.0 * 815 / 1000);                       // 815,000
    // In service in 2016, so three assessment dates have passed: 2,000,000 becomes 1,794,000, then
    // 1,424,436, then 1,131,002.
    const double byCount = std::floor(std::floor(std::floor(2000000.0 * 897 / 1000) * 794 / 1000) * 794 / 1000);
    const double minimum = std::floor(100000.0 * 5 / 100);                          // 5,000
    const double carried = std::floor(std::floor(3000000.0 * 897 / 1000) * 794 / 1000); // 2,136,654
    // A third of 2,136,654 is 712,218.
    const double special = std::floor(carried * 1 / 3);
    EXPECT_EQ(byCount, 1131002);
    EXPECT_EQ(world.list->GetAt(0)->GetAmount(SF_TOUNEN_HYOUKAGAKU), first);
    EXPECT_EQ(world.list->GetAt(1)->GetAmount(SF_TOUNEN_HYOUKAGAKU), byCount);
    EXPECT_EQ(world.list->GetAt(2)->GetAmount(SF_TOUNEN_HYOUKAGAKU), minimum);
    EXPECT_EQ(world.list->GetAt(3)->GetAmount(SF_TOUNEN_HYOUKAGAKU), carried);
    EXPECT_EQ(world.list->GetAt(3)->GetAmount(SF_TOKUREI_HYOUKAGAKU), special);

    CSZeiShinkokusyoData *r = w.addReturn(a, 0);
    szei::Build(*r, world.start(), world.end());
    const auto amount = [](double v) { return szei::FormatAmountItem(v); };
    EXPECT_EQ(item(*r, szei::hyoukagaku(0)), amount(carried));
    EXPECT_EQ(item(*r, szei::kazeiHyoujun(0)), amount(special));
    // Kind 2 has two assets: 815,000 + 1,131,002 = 1,946,002. Neither has a special rule, so its
    // taxable base is the same figure.
    EXPECT_EQ(item(*r, szei::hyoukagaku(1)), amount(first + byCount));
    EXPECT_EQ(item(*r, szei::ketteiKakaku(1)), amount(first + byCount));
    EXPECT_EQ(item(*r, szei::kazeiHyoujun(1)), amount(first + byCount));
    EXPECT_EQ(item(*r, szei::hyoukagaku(5)), amount(minimum));
    EXPECT_EQ(item(*r, szei::hyoukagaku(6)), amount(carried + first + byCount + minimum));
    // 712,218 + 1,946,002 + 5,000 = 2,663,220, cut to 2,663,000.
    EXPECT_EQ(item(*r, szei::kazeiHyoujun(6)),
              amount(std::floor((special + first + byCount + minimum) / 1000) * 1000));
    // The rows carry the same stored values, and the 5 % mark.
    for (const auto &row : r->zoukaRows.rows) {
        // Picks the asset rows and passes over totals and blanks; kinds 6 and 1 have one asset
        // each here.
        if (row->rowKind == 0 && row->assetKind == 6) {
            EXPECT_EQ(row->hyoukagaku, minimum);
            EXPECT_EQ(row->atMinimum, 1);
            // The row shows the later-year ratio for a life of 5, in thousandths, even though the
            // value has stopped at the minimum.
            EXPECT_EQ(row->zanzonRitsu, 631);
        }
        if (row->rowKind == 0 && row->assetKind == 1) {
            EXPECT_EQ(row->tokureiText, QStringLiteral("103"));
        }
    }
    // (イ) of an all-asset return: rows in service before 2018-01-01.
    EXPECT_EQ(item(*r, szei::amount(1, 0)), amount(2000000));
    EXPECT_EQ(item(*r, szei::amount(0, 0)), amount(3000000));
    // In service on 2018-06-01, so this cost stands under (ハ) as an increase of the year and not
    // under (イ).
    EXPECT_EQ(item(*r, szei::amount(1, 2)), amount(1000000));
}

// The consistency check: a municipality whose tax office left the master,
// an asset declared to an id no entry has, and a missing master file.
TEST(SZeiBuilder, ConsistencyCheckMessages)
{
    TestDir dir;
    const QString base = dir.file(QStringLiteral("co"));
    {
        // The inner block ends the connection before the file is used through the application's
        // data path. The tables are made by hand, as no full company file is created here.
        DaoDatabase db;
        db.Create(base + QStringLiteral(".ma1"), CompanyConnectString());
        for (const char *t : {"資産税設定", "地方税市町村", "資産税申告書"})
            db.ExecuteRaw(QStringLiteral("create table [%1] (data blob)").arg(QString::fromUtf8(t)));
    }
    CTavroAppData &app = AppData();
    // The paths belong to the shared application object, so they are kept here and put back at the
    // end for the tests that follow.
    const QString savedPath = app.m_strDataPath, savedData = app.m_strProgramDataDir;
    app.m_strDataPath = base;
    app.m_strProgramDataDir = TestDataDir() + QLatin1Char('/');
    CShiTyouSonList registered;
    CShiTyouSonData *kept = registered.CreateEntry();
    kept->officeNodeId = 200000 + 13101; // 千代田都税事務所
    CShiTyouSonData *gone = registered.CreateEntry();
    gone->officeNodeId = 299999;
    // The entries reach the check through the company file: neither list passed to it below refers
    // to registered.
    ASSERT_TRUE(registered.Save());

    QStringList shown;
    // Collects the texts and answers OK, so the test can count messages without a window waiting
    // for a user.
    SetMessageBoxHandler([&](const QString &text, const QString &, unsigned) {
        shown << text;
        return IDOK;
    });
    ReturnWorld w;
    w.asset(1, kept, 20180601);
    CSisanData *orphan = w.asset(1, nullptr, 20180601);
    // No entry in registered has this id. It is set directly, because the helper takes an entry or
    // nothing.
    orphan->SetInt(SF_SHINKOKU_SHITYOUSON, 77);
    w.asset(1, nullptr, 20180601); // declared nowhere: fine
    CSZeiShinkokusyoList noReturns;
    szei::SyncShiTyouSonOfAssets(&noReturns, w.assets);
    // One message, for the orphan. The asset without a municipality raises none, and neither does
    // the entry whose office is gone, since no asset is declared to it yet.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("登録されていない申告市町村の資産があります。")));
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("資産コード: %1").arg(orphan->GetInt(SF_SISAN_CODE))));

    shown.clear();
    // Now an asset depends on the entry whose office is missing, so a second message is due, and
    // it comes first.
    w.asset(1, gone, 20180601);
    szei::SyncShiTyouSonOfAssets(&noReturns, w.assets);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], QStringLiteral("登録されている市町村が変更されました。\r\n市町村データを修正のうえ、"
                                       "登録資産の償却資産税タブの申告市町村を修正してください。"));

    // Without the master file nothing is compared: one message says so.
    shown.clear();
    // This folder is not created, so the master cannot be read. The two earlier problems still
    // exist in the data but must not be reported, as there is nothing to compare them with.
    app.m_strProgramDataDir = dir.file(QStringLiteral("nodata")) + QLatin1Char('/');
    szei::SyncShiTyouSonOfAssets(&noReturns, w.assets);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("SCS.bin"))) << shown[0].toStdString();

    // The handler refers to shown, a local of this test, so it has to be taken off before the test
    // returns.
    SetMessageBoxHandler(nullptr);
    app.m_strDataPath = savedPath;
    app.m_strProgramDataDir = savedData;
}
