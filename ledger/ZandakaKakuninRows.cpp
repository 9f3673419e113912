// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/ZandakaKakuninRows.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <QStringList>

#include "assets/KamokuAttributeData.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "ledger/BumonMas.h"
#include "ledger/KanjouMas.h"
#include "ledger/SiwakeSetteiData.h"
#include "ledger/ZandakaSyuukei.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"

namespace kakunin {

namespace {

// Builds the rows of a check that sets the fixed-asset register against the ledger, and turns them
// into cell texts. BuildRows sums the register's book values by account and category, sorts the
// accounts into three groups and adds headings, totals and blank rows. It works only on what
// Inputs holds; the ledger side comes in as a map of the kind TrialBalanceClosings makes by
// running the aggregation for the open company. CellTexts and FormatAmount then format one
// finished row at a time.
constexpr int kFieldAccount = 3;
constexpr int kFieldMethod = 13;
constexpr int kFieldBookValue = 79; // 期末帳簿価額

// bunrui is the value matched against an attribute row's Bunrui, not a position: kGroups[0] has
// bunrui 1 and kGroups[1] has bunrui 0. The totals in BuildRows go by position, so reordering
// kGroups also changes which totals are added together there.
struct Group {
    int bunrui;
    const char *name;
    const char *total;
};
// 有形 first, then 無形, then 繰延.
constexpr Group kGroups[3] = {{1, "有形固定資産", "有形固定資産合計"},
                              {0, "無形固定資産", "無形固定資産合計"},
                              {2, "繰延資産", "繰延資産合計"}};

Row amountsRow(int kind, const QString &label)
{
    Row r;
    r.kind = kind;
    r.label = label;
    r.amounts = true;
    return r;
}

void addInto(Row &sum, const Row &r)
{
    for (int i = 0; i < kCategories; ++i)
        sum.book[size_t(i)] += r.book[size_t(i)];
    sum.trial += r.trial;
}

} // namespace

int CategoryOfMethod(int method)
{
    switch (method) {
    case 1:
    case 3: return 0;
    case 2: return 1;
    case 5: return 2;
    case 9:
    case 10: return 3;
    case 6: return 4;
    default: return 5;
    }
}

double Row::bookTotal() const
{
    double t = 0;
    for (double v : book)
        t += v;
    return t;
}

std::vector<Row> BuildRows(const Inputs &in)
{
    std::vector<Row> rows;
    // Book values per account and category, from the register as stored.
    std::map<int, std::array<double, kCategories>> book;
    if (in.assets)
        for (int i = 0; i < in.assets->GetCount(); ++i) {
            const CSisanData *a = in.assets->GetAt(i);
            book[a->GetInt(kFieldAccount)][size_t(CategoryOfMethod(a->GetInt(kFieldMethod)))] +=
                a->GetAmount(kFieldBookValue);
        }
    auto trialOf = [&](int code) {
        const auto it = in.trial.find(code);
        return it == in.trial.end() ? 0.0 : it->second;
    };
    // The first attribute row of each account, by group and code.
    std::map<int, std::set<int>> byGroup;
    // An account belongs to the group of its first attribute row. If account 210 is listed with
    // Bunrui 1 and later with Bunrui 2, the second row is ignored, so its amounts cannot enter two
    // totals.
    std::set<int> seen;
    if (in.attributes)
        for (int i = 0; i < in.attributes->GetCount(); ++i) {
            const CKamokuAttributeData *d = in.attributes->GetAt(i);
            if (!seen.insert(d->Kamoku).second)
                continue;
            byGroup[d->Bunrui].insert(d->Kamoku);
        }

    std::array<Row, 3> totals;
    for (int g = 0; g < 3; ++g) {
        const Group &group = kGroups[g];
        totals[size_t(g)] = amountsRow(Total, QString::fromUtf8(group.total));
        bool heading = false;
        for (int code : byGroup[group.bunrui]) {
            const KamokuRecord *k = in.kanjou ? in.kanjou->FindKamoku(code) : nullptr;
            // Accounts that are unknown or inactive are left out of the totals too. Without
            // account masters that is each account, and only totals and blank rows remain.
            if (!k || k->activeFlag == 0)
                continue;
            Row r = amountsRow(Account, QString::asprintf("%4s ", qPrintable(k->codeText)) + k->name);
            r.code = code;
            const auto it = book.find(code);
            if (it != book.end())
                r.book = it->second;
            r.trial = trialOf(code);
            addInto(totals[size_t(g)], r);
            // Each category is tested as well as the sum: 100 in one category and -100 in another
            // total 0, yet the row still has something to show.
            const bool zero = r.bookTotal() == 0 && std::all_of(r.book.begin(), r.book.end(), [](double v) {
                return v == 0;
            }) && r.trial == 0;
            if (zero && !in.showZero)
                continue;
            // The heading waits for the first visible account, so a group with none has no
            // heading, though its total row still follows.
            if (!heading) {
                Row h;
                h.kind = Heading;
                h.label = QString::fromUtf8(group.name);
                rows.push_back(h);
                heading = true;
            }
            rows.push_back(r);
        }
        if (g == 0) {
            const bool indirect = in.siwake && (in.corporation ? in.siwake->IncSyoukyakuHouhou
                                                               : in.siwake->IndSyoukyakuHouhou) != 0;
            // This row stands by itself: its trial balance is not added to the group total, and
            // its book values stay 0, so its difference is the negated trial balance.
            if (indirect) {
                // Each accumulated-depreciation account counts once, however
                // many settings rows name it.
                Row acc = amountsRow(Accumulated, QStringLiteral("減価償却累計額"));
                std::set<int> accounts;
                for (const SiwakeSetteiRow &s : in.siwake->rows) {
                    const int code = in.corporation ? s.params[3] : s.params[4];
                    if (in.kanjou && in.kanjou->FindKamoku(code) && accounts.insert(code).second)
                        acc.trial += trialOf(code);
                }
                rows.push_back(acc);
            }
            rows.push_back(totals[0]);
            rows.push_back(Row());
        } else if (g == 1) {
            rows.push_back(totals[1]);
            rows.push_back(Row());
            // Only the first two groups go in; the deferred assets of the third keep their own
            // total.
            Row fixed = amountsRow(Total, QStringLiteral("固定資産合計"));
            addInto(fixed, totals[0]);
            addInto(fixed, totals[1]);
            rows.push_back(fixed);
            rows.push_back(Row());
        } else {
            rows.push_back(totals[2]);
            rows.push_back(Row());
        }
    }
    return rows;
}

std::map<int, double> TrialBalanceClosings(bool taxIncluded)
{
    CZandakaSyuukei agg;
    const CBumonMas &bumon = AppData().bumonMas();
    agg.BuildBumonList(bumon.m_treeList.empty() ? nullptr : bumon.m_treeList.front());
    CZandakaSyuukeiParam p;
    const CompanyInfo &rec = AppData().m_companyInfo;
    // The period bounds are integers of the form yyyymmdd: 20240401 gives 2024, then 202404 % 100
    // = 4, then 1.
    p.DateFrom = QDate(rec.periodStart / 10000, (rec.periodStart / 100) % 100, rec.periodStart % 100);
    p.DateTo = QDate(rec.periodEnd / 10000, (rec.periodEnd / 100) % 100, rec.periodEnd % 100);
    p.TaxIncluded = taxIncluded ? 1 : 0;
    p.ToYearEnd = 1;
    agg.Run(1, p, true);
    std::map<int, double> out;
    if (agg.m_nodes.empty())
        return out;
    // Only the first node is read. Class totals have kind 3 and are passed over; rows of kind 0
    // with the same code are added up.
    for (const auto &group : agg.m_nodes[0]->groups)
        for (const auto &r : group)
            if (r->kind == 0)
                out[r->code] += r->blocks[0][syuukei::kClosing];
    return out;
}

QString FormatAmount(double v)
{
    // Rounding comes before the sign is looked at, so -0.4 becomes "0" and not "-0". Halves round
    // away from zero: -1000.5 gives "-1,001".
    const qint64 n = qint64(std::llround(v));
    QString digits = QString::number(n < 0 ? -n : n);
    // Working from the right keeps the earlier positions valid. For 1234567 commas go in at 4 and
    // then at 1; a three-digit number starts at 0 and gets none.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

QStringList CellTexts(const Row &r, bool corporation)
{
    QStringList cells{r.label};
    const int n = corporation ? 9 : 3;
    if (!r.amounts) {
        for (int i = 0; i < n; ++i)
            cells << QString();
        return cells;
    }
    if (corporation) {
        for (double v : r.book)
            cells << FormatAmount(v);
        cells << FormatAmount(r.bookTotal());
    } else {
        cells << FormatAmount(r.bookTotal());
    }
    cells << FormatAmount(r.trial) << FormatAmount(r.difference());
    return cells;
}

} // namespace kakunin
