// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "session/AppData.h"
#include "ledger/LookupHelpers.h"
#include "assets/HeldInMonth.h"
#include "session/PtrVector.h"
#include "assets/SisanData.h"
#include "ledger/BumonMas.h"
#include "ledger/KanjouMas.h"
#include "support/TestSupport.h"

namespace
{

// Checks the lookups for departments, accounts, held assets and integer triples on small data
// built in memory, without a company file. Department nodes are owned by their parent or by an
// owner vector, while the list handed to the lookups holds plain pointers, so the owner has to
// live as long as the list. The tests that change the session's company information save it first
// and put it back in their last line. They use EXPECT alone, so that a failed check does not skip
// that line.
CBumonData *child(CBumonData *parent, int code, const QString &name)
{
    parent->children.push_back(std::make_unique<CBumonData>());
    CBumonData *c = parent->children.back().get();
    c->code = code;
    c->name = name;
    return c;
}

// 本社(1) > 営業部(2) > 一課(3), 二課(4); 工場(5); and a second 3 under 工場.
struct Tree {
    // Owns the two top nodes; list points at the same nodes, and the named pointers below serve as
    // expected results.
    std::vector<std::unique_ptr<CBumonData>> owner;
    BumonList list;
    CBumonData *honsha, *eigyou, *ikka, *nika, *koujou, *other3;
    Tree()
    {
        for (auto [code, name] : {std::pair{1, "本社"}, std::pair{5, "工場"}}) {
            owner.push_back(std::make_unique<CBumonData>());
            owner.back()->code = code;
            owner.back()->name = QString::fromUtf8(name);
            list.push_back(owner.back().get());
        }
        // The list follows the order of the loop, 本社 and then 工場, whatever their codes.
        honsha = list[0];
        koujou = list[1];
        eigyou = child(honsha, 2, QStringLiteral("営業部"));
        ikka = child(eigyou, 3, QStringLiteral("一課"));
        nika = child(eigyou, 4, QStringLiteral("二課"));
        other3 = child(koujou, 3, QStringLiteral("別"));
    }
};

} // namespace

TEST(LookupHelpers, DepartmentTree)
{
    Tree t;
    EXPECT_EQ(FindBumon(t.list, 4), t.nika);
    EXPECT_EQ(FindBumon(t.list, 3), t.ikka); // depth-first: the first met
    EXPECT_EQ(FindBumon(t.list, 99), nullptr);

    CPtrVector flat;
    int levels = 0;
    FlattenBumonTree(t.list, &flat, 0, &levels);
    // Each of the six departments takes four slots.
    ASSERT_EQ(flat.GetCount(), 6 * 4);
    EXPECT_EQ(levels, 3);
    // Slot 8 is 2 * 4, the start of the third department in depth-first order. Slot 9 holds its
    // level as a number in a pointer, counted from 0, while levels gives the depth of the tree, 3.
    EXPECT_EQ(flat.GetAt(8), t.ikka);
    EXPECT_EQ(reinterpret_cast<intptr_t>(flat.GetAt(9)), 2);

    // The department 別 has the same code 3 as 一課, which does lie under 本社. The "other branch" case
    // therefore fails if departments are compared by code and not by node.
    struct Case {
        const char *name;
        const CBumonData *dept, *ancestor;
        bool expected;
    } cases[] = {
        {"itself", t.ikka, t.ikka, true},
        {"grandparent", t.ikka, t.honsha, true},
        {"sibling", t.ikka, t.nika, false},
        {"own child", t.eigyou, t.ikka, false},
        {"other branch", t.other3, t.honsha, false},
        {"parent", t.other3, t.koujou, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsBumonWithin(t.list, c.dept, c.ancestor), c.expected);
    }
}

TEST(LookupHelpers, DepartmentPickerEntries)
{
    std::vector<std::unique_ptr<CBumonData>> owner;
    owner.push_back(std::make_unique<CBumonData>());
    owner[0]->code = 1;
    owner[0]->name = QStringLiteral("本社");
    child(owner[0].get(), 2, QStringLiteral("営業部"));
    const BumonList list{owner[0].get()};
    std::vector<BumonComboItem> items = BumonComboItems(list, QStringLiteral("全社"), 1);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, QStringLiteral("全社/[001]本社"));
    EXPECT_EQ(items[1].text, QStringLiteral("全社/[001]本社/[002]営業部"));
    // A department with children gets an extra entry for itself, which points to the same node as
    // the first.
    EXPECT_EQ(items[2].text, QStringLiteral("全社/[001]本社/本社(共通)　 "));
    EXPECT_EQ(items[2].dept, owner[0].get());
    // The last argument changes the choice: 1 gives both departments and the common entry, 2 a
    // single entry, 0 the two departments alone.
    items = BumonComboItems(list, QStringLiteral("全社"), 2);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(BumonComboItems(list, QStringLiteral("全社"), 0).size(), 2u);
}

TEST(LookupHelpers, AccountRecords)
{
    std::vector<std::unique_ptr<KamokuRecord>> list;
    auto add = [&](int active, const QString &code, const QString &name) {
        list.push_back(std::make_unique<KamokuRecord>());
        list.back()->activeFlag = active;
        list.back()->codeText = code;
        list.back()->name = name;
    };
    add(0, QStringLiteral("111"), QStringLiteral("使わない現金"));
    add(1, QStringLiteral("000"), QString());
    add(1, QStringLiteral("111"), QStringLiteral("現金"));
    add(1, QStringLiteral("000"), QStringLiteral("諸口"));
    // The first 111 is inactive and is passed over.
    EXPECT_EQ(FindKamokuRecord(111, list), list[2].get());
    // Code 0 matches the text "000", but the record without a name is passed over for 諸口.
    EXPECT_EQ(FindKamokuRecord(0, list), list[3].get());
    EXPECT_EQ(FindKamokuRecord(999, list), nullptr);
}

TEST(LookupHelpers, AssetHeldInMonth)
{
    CompanyInfo &rec = AppData().m_companyInfo;
    const CompanyInfo saved = rec;
    rec.periodStart = 20230401;
    rec.periodEnd = 20240331;
    CSisanData asset;
    asset.SetInt(SF_KYOUYOU_DATE, 20230415);
    // Month 0 is April 2023, the month in which use began, and 11 is March 2024. Month 12 lies
    // beyond the period.
    EXPECT_TRUE(IsAssetHeldInMonth(asset, 0));
    EXPECT_TRUE(IsAssetHeldInMonth(asset, 11));
    EXPECT_FALSE(IsAssetHeldInMonth(asset, 12));
    asset.SetInt(SF_GENSYOU_RIYUU, 1);
    asset.SetInt(SF_GENSYOU_DATE, 20230930);
    // Disposal on September 30 still leaves the asset held in September, month 5, but not in
    // October.
    EXPECT_TRUE(IsAssetHeldInMonth(asset, 5));
    EXPECT_FALSE(IsAssetHeldInMonth(asset, 6));
    // A period starting on the 21st: month 0 runs 04-21 to 05-20.
    rec.periodStart = 20230421;
    rec.periodEnd = 20240420;
    CSisanData late;
    late.SetInt(SF_KYOUYOU_DATE, 20230520);
    EXPECT_TRUE(IsAssetHeldInMonth(late, 0));
    // One day later is the first day of month 1.
    late.SetInt(SF_KYOUYOU_DATE, 20230521);
    EXPECT_FALSE(IsAssetHeldInMonth(late, 0));
    EXPECT_TRUE(IsAssetHeldInMonth(late, 1));
    rec = saved;
}

TEST(LookupHelpers, IntTriples)
{
    CompanyInfo &rec = AppData().m_companyInfo;
    const CompanyInfo saved = rec;
    // The first list serves three-digit codes and the second four-digit codes; fourDigitCodes
    // picks one. Each entry takes three numbers, starting with the code.
    IntTripleTable table{{1, 10, 11, 2, 20, 21, -1, 0, 0, 3, 30, 31}, {1111, 5, 6}};
    int out[3];
    rec.fourDigitCodes = 0;
    EXPECT_TRUE(FindIntTriple(table, 2, out));
    EXPECT_EQ(out[1], 20);
    // The end marker stops the search even though 3 follows.
    EXPECT_FALSE(FindIntTriple(table, 3, out));
    // A failed search leaves the last triple it read in out: the end marker here, 1111 in the
    // second list, and zeros for an empty table.
    EXPECT_EQ(out[0], -1);
    rec.fourDigitCodes = 1;
    EXPECT_TRUE(FindIntTriple(table, 1111, out));
    EXPECT_FALSE(FindIntTriple(table, 2, out));
    EXPECT_EQ(out[0], 1111);
    EXPECT_FALSE(FindIntTriple(IntTripleTable{}, 1, out));
    EXPECT_EQ(out[0], 0);
    rec = saved;
}
