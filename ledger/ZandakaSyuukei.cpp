// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/ZandakaSyuukei.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "ledger/BumonMas.h"
#include "ledger/Data.h"
#include "ledger/KanendoData.h"
#include "ledger/KanjouMas.h"
#include "ledger/LedgerHelpers.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"

using namespace syuukei;

namespace {

// Builds trial-balance rows per department node: opening, debit, credit and closing for the whole
// range and for each period, in one or more columns. BuildBumonList makes the nodes, and Run then
// adds account rows with their stored amounts, posts the journal lines, fills past-year columns,
// inserts class totals, carries balances forward and finishes with profit, difference and
// percentage figures. The steps share m_nodes, the date range m_from to m_to and the month table,
// and each relies on those before it. Rows live on the heap, so the pointers a node keeps to
// special rows survive insertions and moves, but not erasure.
int yyyymmdd(const QDate &d)
{
    return d.isValid() ? d.year() * 10000 + d.month() * 100 + d.day() : 0;
}

SyuukeiBlock zeroBlock()
{
    SyuukeiBlock b;
    b.fill(0);
    return b;
}

// Side 0 counts debits as positive, any other side credits. Debit 500 and credit 200 give 300 on
// side 0 and -300 on side 1.
double signedBy(int side, double debit, double credit)
{
    return side == 0 ? debit - credit : credit - debit;
}

// Recomputes closings from figures already in the block: the whole-range closing on each call, and
// the closing of one period, or of all periods when period is negative. It does not pass a closing
// on to the next opening; carryPeriods does that. With balanceOnly the opening is left out, so the
// closing is the movement alone.
void recalcBlock(SyuukeiBlock &b, int period, int side, bool balanceOnly)
{
    b[kClosing] = (balanceOnly ? 0 : b[kOpening]) + signedBy(side, b[kDebit], b[kCredit]);
    const int first = period < 0 ? 0 : period;
    const int last = period < 0 ? kPeriods - 1 : period;
    for (int m = first; m <= last; ++m)
        b[size_t(periodClosing(m))] = (balanceOnly ? 0 : b[size_t(periodOpening(m))]) +
                                      signedBy(side, b[size_t(periodDebit(m))], b[size_t(periodCredit(m))]);
}

// A row's figures into a total: balances signed by whether the sides
// agree, movements always added.
void addIntoTotal(SyuukeiBlock &o, const SyuukeiBlock &b, double sign)
{
    // The signs keep closing = opening + movement true in the total. A side 1 row with opening
    // 100, credit 50 and closing 150 goes into a side 0 total as opening -100, credit 50 and
    // closing -150, and -100 - 50 is indeed -150.
    o[kOpening] += sign * b[kOpening];
    o[kClosing] += sign * b[kClosing];
    o[kDebit] += b[kDebit];
    o[kCredit] += b[kCredit];
    for (int m = 0; m < kPeriods; ++m) {
        o[size_t(periodOpening(m))] += sign * b[size_t(periodOpening(m))];
        o[size_t(periodClosing(m))] += sign * b[size_t(periodClosing(m))];
        o[size_t(periodDebit(m))] += b[size_t(periodDebit(m))];
        o[size_t(periodCredit(m))] += b[size_t(periodCredit(m))];
    }
}

bool pathWithin(const std::array<int, 10> &path, const std::array<int, 10> &node)
{
    // A 0 ends the node's path, so the test is for a common prefix: a node 1,2,0 holds the path
    // 1,2,5 but not 1,3,5. A node path that starts with 0 holds every path.
    for (size_t i = 0; i < 10 && node[i] != 0; ++i)
        if (path[i] != node[i])
            return false;
    return true;
}

bool allZero(const std::vector<SyuukeiBlock> &blocks)
{
    // Looks at the amounts only, comparing exactly with 0. The packed percentages and the kKeigen
    // figure play no part, so a row with nothing else in it counts as zero.
    for (const SyuukeiBlock &b : blocks) {
        for (int i : {kOpening, kDebit, kCredit, kClosing})
            if (b[size_t(i)] != 0)
                return false;
        for (int m = 0; m < kPeriods; ++m)
            for (int i : {periodOpening(m), periodDebit(m), periodCredit(m), periodClosing(m)})
                if (b[size_t(i)] != 0)
                    return false;
    }
    return true;
}

// Four single-precision percentages packed into the pair of doubles at index.
void packPercent(SyuukeiBlock &b, const SyuukeiBlock &base, int index, const std::array<int, 4> &figures)
{
    // Four floats take 16 bytes, the room of two doubles, so index and index + 1 are overwritten.
    // Those two slots no longer hold numbers that can be added as doubles, which is why
    // percentages are set after all summing is done. A base of 0 gives 0 percent instead of a
    // division by zero.
    std::array<float, 4> pct{};
    for (size_t i = 0; i < 4; ++i) {
        const double d = base[size_t(figures[i])];
        pct[i] = d == 0 ? 0.0f : float(b[size_t(figures[i])] * 100.0 / d);
    }
    std::memcpy(&b[size_t(index)], pct.data(), sizeof pct);
}

void setPercentages(std::vector<SyuukeiBlock> &blocks, const std::vector<SyuukeiBlock> &bases)
{
    // Each column is measured against the same column of the bases. The whole-range percentages go
    // to slots 4 and 5, those of period m to 13 + 8m and 14 + 8m, so period 2 uses 29 and 30.
    for (size_t c = 0; c < blocks.size() && c < bases.size(); ++c) {
        packPercent(blocks[c], bases[c], 4, {kOpening, kDebit, kCredit, kClosing});
        for (int m = 0; m < kPeriods; ++m)
            packPercent(blocks[c], bases[c], 13 + 8 * m,
                        {periodOpening(m), periodDebit(m), periodCredit(m), periodClosing(m)});
    }
}

} // namespace

CZandakaSyuukei::CZandakaSyuukei()
    : m_kanjou(AppData().kanjouMas()), m_bumon(AppData().bumonMas()), m_rec(AppData().m_companyInfo)
{
    GroupHojoByKamoku();
}

CZandakaSyuukei::~CZandakaSyuukei()
{
    Reset();
}

// Indexes the sub-accounts by account and department for addAccountRows. The lists hold plain
// pointers to records that m_kanjou owns, so the index has to be built again if that map changes.
void CZandakaSyuukei::GroupHojoByKamoku()
{
    m_hojoByKamoku.clear();
    for (const auto &[key, h] : m_kanjou.m_hojoMap)
        m_hojoByKamoku[SyuukeiHojoKey(h->accountCode, h->bumonCode)].push_back(h.get());
}

void CZandakaSyuukei::Reset()
{
    m_nodes.clear();
}

void CZandakaSyuukei::BuildBumonList(const CBumonData *first)
{
    Reset();
    // Without a department the whole company becomes one node, so the later steps can rely on
    // m_nodes[0].
    if (!first) {
        auto node = std::make_unique<SyuukeiBumon>();
        node->name = QStringLiteral("全社");
        m_nodes.push_back(std::move(node));
        return;
    }
    // Pre-order: each department followed by its subtree.
    std::vector<std::pair<const CBumonData *, int>> stack{{first, -1}};
    // The stack returns the last entry first, so children are pushed in reverse to come out in
    // their own order. A parent gets a lower index than its descendants, and addAccountRows needs
    // this: when it reaches a department, the rows of the nodes above already exist. Siblings of
    // first are not visited.
    while (!stack.empty()) {
        const auto [d, parent] = stack.back();
        stack.pop_back();
        auto node = std::make_unique<SyuukeiBumon>();
        node->code = d->code;
        node->name = d->name;
        node->parent = parent;
        const int index = int(m_nodes.size());
        m_nodes.push_back(std::move(node));
        for (auto it = d->children.rbegin(); it != d->children.rend(); ++it)
            stack.emplace_back(it->get(), index);
    }
}

int CZandakaSyuukei::Run(int columns, const CZandakaSyuukeiParam &param, bool showWait)
{
    return Aggregate(columns, param, showWait);
}

bool CZandakaSyuukei::departmentMode() const
{
    return m_rec.departments == 1 && !m_bumon.m_treeList.empty();
}

// Runs from the direct parent up to the root, whose parent is -1. The node itself is not in the
// list, so callers that roll amounts up add it themselves.
std::vector<int> CZandakaSyuukei::ancestors(int nodeIndex) const
{
    std::vector<int> out;
    for (int p = m_nodes[size_t(nodeIndex)]->parent; p >= 0; p = m_nodes[size_t(p)]->parent)
        out.push_back(p);
    return out;
}

void CZandakaSyuukei::buildMonths()
{
    m_months.clear();
    int year = m_rec.periodStart / 10000;
    int month = (m_rec.periodStart / 100) % 100;
    if (month < 1 || month > 12)
        month = 1;
    // Twelve calendar months from the month the period starts in, even when the fiscal year is
    // shorter. From 202404 the ninth is 2024/12, after which the month returns to 1 and the year
    // goes up.
    for (int i = 0; i < 12; ++i) {
        m_months.push_back({year, month, QDate(year, month, 1).daysInMonth()});
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    // Counts the months that end by the period end, which is also the index of the period right
    // after them. For 20240401 to 20250331 it is 12; for a short year to 20241231 it is 9, so
    // closing entries land just behind December.
    m_closingPeriod = 0;
    for (const Month &m : m_months)
        if (m.last() <= m_rec.periodEnd)
            ++m_closingPeriod;
    m_closingPeriod = std::min(m_closingPeriod, 12);
}

int CZandakaSyuukei::periodOf(int date, int siwakeKubun) const
{
    // An entry with siwakeKubun 1 dated on the last day goes to the closing period instead of the
    // last month. Any other date takes the first month that does not end before it, so a date
    // ahead of the first month falls in period 0, and one after the twelfth month in
    // kClosingPeriod.
    if (siwakeKubun == 1 && date == m_rec.periodEnd)
        return m_closingPeriod;
    for (size_t m = 0; m < m_months.size(); ++m)
        if (m_months[m].last() >= date)
            return int(m);
    return kClosingPeriod;
}

// Finds the group, 0 to 3, of the class whose path equals the account's. The lambda goes through
// std::function because it calls itself. When a class and one of its descendants share the path,
// the descendant decides. The result -1 means no class matches, and addAccountRows then leaves the
// account out.
int CZandakaSyuukei::FindKamokuGroup(const KamokuRecord &k) const
{
    // Depth first, children before the node itself.
    std::function<int(const std::vector<std::unique_ptr<KanjouKubunNode>> &)> walk =
        [&](const std::vector<std::unique_ptr<KanjouKubunNode>> &level) {
            for (const auto &n : level) {
                const int g = walk(n->children);
                if (g >= 0)
                    return g;
                if (n->path == k.path)
                    return std::clamp(n->small[0], 0, 3);
            }
            return -1;
        };
    return walk(m_kanjou.m_kubunTree);
}

// Returns the account's own row. Extra rows such as the profit row have the same code and kind,
// but their sort key is code * 10 + 1 or + 2, so the key test keeps amounts from being posted to
// them. Null when the node has no such row.
SyuukeiKamokuRow *CZandakaSyuukei::FindKamokuRow(SyuukeiBumon &node, int code) const
{
    for (auto &group : node.groups)
        for (auto &row : group)
            if (row->kind == 0 && row->code == code && row->sortKey == code * 10)
                return row.get();
    return nullptr;
}

SyuukeiHojoRow *CZandakaSyuukei::FindHojoRow(SyuukeiKamokuRow &row, int code)
{
    for (auto &h : row.hojo)
        if (h->code == code)
            return h.get();
    return nullptr;
}

void CZandakaSyuukei::RecalcKamokuRow(SyuukeiKamokuRow &row, int column, int period, int side, bool balanceOnly)
{
    recalcBlock(row.blocks[size_t(column)], period, side, balanceOnly);
}

void CZandakaSyuukei::RecalcHojoRow(SyuukeiHojoRow &row, int column, int period, int side, bool balanceOnly)
{
    recalcBlock(row.blocks[size_t(column)], period, side, balanceOnly);
}

// Stored amounts of an account, share or sub-account: the opening, then
// per month the first amount of the following period as debit and the
// second as credit.
void CZandakaSyuukei::fillStored(SyuukeiBlock &b, int side, double opening,
                                 const std::array<std::array<double, 3>, 13> &amounts, bool balanceOnly) const
{
    // Amounts are added, never assigned, because a parent node's row takes in the stored amounts
    // of several departments.
    b[kOpening] += opening;
    b[size_t(periodOpening(0))] += opening;
    for (int k = 0; k < 12; ++k) {
        const double debit = amounts[size_t(k + 1)][0];
        const double credit = amounts[size_t(k + 1)][1];
        const Month &m = m_months[size_t(k)];
        // Months that end before the range become part of the opening. With April as first month
        // and m_from 20240601, the movements of April and May raise the opening, and their own
        // debit and credit slots stay 0. The figures are monthly, so a month only partly inside
        // the range counts in full; a month that starts after m_to is not counted.
        if (m.last() < m_from) {
            b[kOpening] += signedBy(side, debit, credit);
            b[size_t(periodOpening(0))] += signedBy(side, debit, credit);
        } else if (m.first() <= m_to) {
            b[kDebit] += debit;
            b[size_t(periodDebit(k))] += debit;
            b[kCredit] += credit;
            b[size_t(periodCredit(k))] += credit;
        }
        recalcBlock(b, k, side, balanceOnly);
    }
    recalcBlock(b, -1, side, balanceOnly);
}

void CZandakaSyuukei::addAccountRows(const CZandakaSyuukeiParam &p, int columns)
{
    const bool byDepartment = departmentMode();
    // Kind 2 counts only journal lines whose text matches. Stored amounts have no text to match,
    // so they are left out.
    const bool stored = p.Kind != 2;
    const bool balanceOnly = p.BalanceOnly == 1;
    // Sort keys are ten times the account code, which leaves room for extra rows behind the
    // account: code 390 has key 3900 and its extras 3901 and 3902. The returned pointer stays good
    // while the vector grows, since the vector holds only the owning pointers.
    auto newRow = [&](int group, SyuukeiBumon &node, int sortKey, int code, int side, const QString &name,
                      const std::array<int, 10> &path) {
        auto row = std::make_unique<SyuukeiKamokuRow>();
        row->sortKey = sortKey;
        row->code = code;
        row->side = side;
        row->name = row->name2 = name;
        row->blocks.assign(size_t(columns), zeroBlock());
        row->path = path;
        SyuukeiKamokuRow *raw = row.get();
        node.groups[size_t(group)].push_back(std::move(row));
        return raw;
    };
    for (const auto &kp : m_kanjou.m_kamokuList) {
        const KamokuRecord &k = *kp;
        if (k.activeFlag != 1 || (p.Kind == 3 && k.code() != p.KamokuCode))
            continue;
        const int group = FindKamokuGroup(k);
        if (group < 0)
            continue;
        const int code = k.code();
        for (size_t n = 0; n < m_nodes.size(); ++n) {
            SyuukeiBumon &node = *m_nodes[n];
            const QString name = p.Kind == 3 ? QStringLiteral("合計") : k.name;
            SyuukeiKamokuRow *row = newRow(group, node, code * 10, code, k.side, name, k.path);
            if (p.Kind == 3)
                row->kind = 3;
            // Stored figures of this node: the department's share, or the
            // account's own amounts in the first node without departments.
            const KamokuBumonShare *share = nullptr;
            // With departments, a node is filled from its own share, and a department without one
            // adds nothing. Without departments the account's amounts go to the first node alone,
            // so they are counted once.
            bool fill = false;
            if (stored && byDepartment) {
                const auto it = k.shares.find(node.code);
                if (it != k.shares.end()) {
                    share = &it->second;
                    fill = true;
                }
            } else if (stored) {
                fill = n == 0;
            }
            // The same amounts go to the account's row in each node above, unless NoRollUp is 1.
            // Those rows are there already because parents come before their children in m_nodes.
            std::vector<SyuukeiKamokuRow *> targets{row};
            if (fill && p.NoRollUp != 1)
                for (int a : ancestors(int(n)))
                    if (SyuukeiKamokuRow *r = FindKamokuRow(*m_nodes[size_t(a)], code))
                        targets.push_back(r);
            if (fill)
                for (SyuukeiKamokuRow *t : targets)
                    fillStored(t->blocks[0], k.side, share ? share->opening : k.opening,
                               share ? share->amounts : k.amounts, balanceOnly);

            if (code == m_taxKamoku1)
                node.tax1 = row;
            if (code == m_taxKamoku2)
                node.tax2 = row;
            if (k.specialKind == 2)
                node.special2 = row;
            // With kojinFlag 1 the account gets two extra rows, income and profit, beside its own.
            // With kojinFlag 0 its own row serves as the income row and only the profit row is
            // added. profitAndDifference completes them through node.income and node.profit.
            if (k.specialKind == 3) {
                if (m_rec.kojinFlag == 1) {
                    SyuukeiKamokuRow *income =
                        newRow(group, node, code * 10 + 1, code, 1, QStringLiteral("控除前所得"), k.path);
                    income->displayKind = 1;
                    if (fill)
                        fillStored(income->blocks[0], 1, k.opening, k.amounts, balanceOnly);
                    node.income = income;
                    node.profit = newRow(group, node, code * 10 + 2, code, 1, QStringLiteral("（うち当期損益）"), k.path);
                } else if (m_rec.kojinFlag == 0) {
                    node.income = row;
                    SyuukeiKamokuRow *profit =
                        newRow(group, node, code * 10 + 2, code, 1, QStringLiteral("（うち当期損益）"), k.path);
                    if (fill)
                        fillStored(profit->blocks[0], 1, k.opening, k.amounts, balanceOnly);
                    node.profit = profit;
                }
            }
            if (k.specialKind == 4)
                node.special4 = newRow(group, node, code * 10 + 1, code, 0, m_special4Caption, k.path);

            // Sub-accounts filed under (account, node).
            const auto hit = m_hojoByKamoku.find(SyuukeiHojoKey(code, node.code));
            // A sub-account is listed under the department it is filed with, and its stored
            // amounts go to the rows above as well. A parent row may not have that sub-account
            // yet, so a copy is made there on first use.
            if (hit != m_hojoByKamoku.end()) {
                for (const HojoKamokuRecord *h : hit->second) {
                    auto hr = std::make_unique<SyuukeiHojoRow>();
                    hr->code = h->hojoCode;
                    hr->name = hr->name2 = h->name;
                    hr->accountCode = code;
                    hr->blocks.assign(size_t(columns), zeroBlock());
                    row->hojo.push_back(std::move(hr));
                    if (!stored)
                        continue;
                    std::vector<SyuukeiKamokuRow *> owners{row};
                    if (p.NoRollUp != 1)
                        for (int a : ancestors(int(n)))
                            if (SyuukeiKamokuRow *r = FindKamokuRow(*m_nodes[size_t(a)], code))
                                owners.push_back(r);
                    for (SyuukeiKamokuRow *o : owners) {
                        SyuukeiHojoRow *target = FindHojoRow(*o, h->hojoCode);
                        if (!target) {
                            auto copy = std::make_unique<SyuukeiHojoRow>();
                            copy->code = h->hojoCode;
                            copy->name = copy->name2 = h->name;
                            copy->accountCode = code;
                            copy->blocks.assign(size_t(columns), zeroBlock());
                            target = copy.get();
                            o->hojo.push_back(std::move(copy));
                        }
                        fillStored(target->blocks[0], k.side, h->opening, h->amounts, balanceOnly);
                    }
                }
                if (row->hojo.size() >= 2)
                    std::stable_sort(row->hojo.begin(), row->hojo.end(),
                                     [](const auto &a, const auto &b) { return a->code < b->code; });
                // A row that has sub-accounts but none with code 0 gets one more, starting at
                // zero. It is added after the sort; carryPeriods sorts the sub-accounts again once
                // the journal lines have been posted.
                if (!row->hojo.empty() && !FindHojoRow(*row, 0)) {
                    auto all = std::make_unique<SyuukeiHojoRow>();
                    all->name = all->name2 = QStringLiteral("すべて");
                    all->accountCode = code;
                    all->blocks.assign(size_t(columns), zeroBlock());
                    row->hojo.push_back(std::move(all));
                }
            }
        }
    }
}

void CZandakaSyuukei::addToRow(SyuukeiKamokuRow &row, int side, double amount, int period, bool opening, bool keigen,
                               bool balanceOnly)
{
    SyuukeiBlock &b = row.blocks[0];
    // An amount before the range changes only the opening, positive on the row's own side and
    // negative on the other: a credit of 300 lowers the opening of a debit account by 300.
    if (opening) {
        const double v = side == row.side ? amount : -amount;
        b[kOpening] += v;
        b[size_t(periodOpening(0))] += v;
    } else {
        // side is 0 for debit and 1 for credit and serves as an offset, so the credit slot has to
        // follow the debit slot directly, in the whole-range figures and in each period.
        b[size_t(kDebit + side)] += amount;
        b[size_t(periodDebit(period) + side)] += amount;
        if (keigen)
            b[kKeigen] += side == row.side ? amount : -amount;
    }
    recalcBlock(b, opening ? 0 : period, row.side, balanceOnly);
    recalcBlock(b, -1, row.side, balanceOnly);
}

void CZandakaSyuukei::addToHojo(SyuukeiKamokuRow &row, int hojoCode, const QString &hojoName, int side, double amount,
                                int period, bool opening, bool balanceOnly)
{
    // An account without sub-accounts stays without them, whatever code the line has. Where there
    // are some, an unknown code gets a new row under the line's name, with as many columns as the
    // account row so that later steps can index them alike. It is added at the end and sorted in
    // by carryPeriods.
    if (row.hojo.empty())
        return;
    SyuukeiHojoRow *h = FindHojoRow(row, hojoCode);
    if (!h) {
        auto created = std::make_unique<SyuukeiHojoRow>();
        created->code = hojoCode;
        created->name = created->name2 = hojoName;
        created->accountCode = row.code;
        created->blocks.assign(row.blocks.size(), zeroBlock());
        h = created.get();
        row.hojo.push_back(std::move(created));
    }
    SyuukeiBlock &b = h->blocks[0];
    if (opening) {
        const double v = side == row.side ? amount : -amount;
        b[kOpening] += v;
        b[size_t(periodOpening(0))] += v;
    } else {
        b[size_t(kDebit + side)] += amount;
        b[size_t(periodDebit(period) + side)] += amount;
    }
    recalcBlock(b, opening ? 0 : period, row.side, balanceOnly);
    recalcBlock(b, -1, row.side, balanceOnly);
}

// Posts one amount to the account's row, and to its sub-account, in the node and in each node
// above it when rollUp is set. A node without a row for the account is passed over, and the others
// still receive the amount.
void CZandakaSyuukei::addLineAmount(SyuukeiBumon &node, int nodeIndex, int code, int hojoCode,
                                    const QString &hojoName, int side, double amount, int period, bool opening,
                                    bool keigen, bool balanceOnly, bool rollUp)
{
    std::vector<SyuukeiBumon *> nodes{&node};
    if (rollUp)
        for (int a : ancestors(nodeIndex))
            nodes.push_back(m_nodes[size_t(a)].get());
    for (SyuukeiBumon *n : nodes) {
        SyuukeiKamokuRow *row = FindKamokuRow(*n, code);
        if (!row)
            continue;
        addToRow(*row, side, amount, period, opening, keigen, balanceOnly);
        addToHojo(*row, hojoCode, hojoName, side, amount, period, opening, balanceOnly);
    }
}

void CZandakaSyuukei::postLines(const CZandakaSyuukeiParam &p)
{
    SiwakeFilter filter;
    filter.Hiduke = 1;
    // Reading starts at the beginning of the fiscal year and not at m_from, since the lines before
    // the range are needed for the opening.
    filter.from.date = m_rec.periodStart;
    filter.to.date = m_to;
    if (p.ToYearEnd != 1) {
        filter.KubunA = filter.KubunC = filter.KubunD = 1;
    }
    filter.sort = 3;
    // The store is this pass's own: the lines stream once, in its order, and
    // it closes when the pass ends (nothing reads it again, so it is not
    // reopened on its former clause, which would read the journal twice).
    CData store;
    store.m_showErrors = 0;
    store.m_forwardOnly = true;
    if (!store.BuildFilter(filter))
        return;
    const bool byDepartment = departmentMode();
    const bool balanceOnly = p.BalanceOnly == 1;
    const bool rollUp = p.NoRollUp != 1;
    for (; !store.AtEnd(); store.NextLine()) {
        const SiwakeLine &line = store.m_lineBuffer;
        int date = line.date;
        // With FromYearEnd, m_from is a day number past the real month end, such as 20250399.
        // Ordinary lines up to 20250331 therefore fall into the opening, while closing entries are
        // moved to m_from and count as movement. The period is still taken from the line's own
        // date.
        if (p.FromYearEnd == 1 && line.siwakeKubun == 1)
            date = m_from;
        const int period = periodOf(line.date, line.siwakeKubun);
        const bool opening = date < m_from;
        const bool wanted = p.Kind != 2 || line.bikou.contains(p.SearchText);
        for (int s = 0; s < 2 && wanted && date <= m_to; ++s) {
            const SiwakeSide &side = line.side[size_t(s)];
            // Code 0 in m_excludedKamoku means that no account is excluded.
            if (side.kanjouCode == m_excludedKamoku && m_excludedKamoku != 0)
                continue;
            int nodeIndex = 0;
            if (byDepartment) {
                // The first node with the side's department code takes the amount. If there is
                // none, the first node takes it, provided its code is 0 and KeepBumon is 0;
                // otherwise this side is not counted. The line's other side is looked up
                // separately and may belong to another department.
                nodeIndex = -1;
                for (size_t n = 0; n < m_nodes.size() && nodeIndex < 0; ++n)
                    if (m_nodes[n]->code == side.bumonCode)
                        nodeIndex = int(n);
                if (nodeIndex < 0 && m_nodes[0]->code == 0 && p.KeepBumon == 0)
                    nodeIndex = 0;
                if (nodeIndex < 0)
                    continue;
            }
            SyuukeiBumon &node = *m_nodes[size_t(nodeIndex)];
            // Checked before the tax is handled, so a side whose account has no row here posts no
            // tax either.
            if (!FindKamokuRow(node, side.kanjouCode))
                continue;
            // With zeiFlag 1 the tax comes on top of kingaku; with zeiFlag 2 it is contained in
            // it. Take 1000 plus 100 with flag 1, or 1100 including 100 with flag 2: both give
            // 1100 when tax is included, and 1000 with 100 posted to a tax account when it is not.
            double amount = side.kingaku;
            double tax = side.zeiFlag != 0 ? side.zei : 0;
            if (p.TaxIncluded == 1 && side.zeiFlag == 1) {
                amount = side.kingaku + side.zei;
                tax = 0;
            }
            if (p.TaxIncluded == 0 && side.zeiFlag == 2)
                amount = side.kingaku - side.zei;
            if (p.TaxIncluded == 0 && tax != 0) {
                // Longer class codes are cut to their leading digits before the group test: 1205 /
                // 100 and 125 / 10 both give 12. Codes up to 100 are used as they are.
                int cls = side.zeiKubun;
                if (cls > 1000)
                    cls /= 100;
                else if (cls > 100)
                    cls /= 10;
                // The tax goes to the same side as the amount, without a sub-account. If the node
                // has no row for that tax account, the tax is not posted.
                SyuukeiKamokuRow *taxRow = IsTaxClassInGroupA(cls) ? node.tax2 : node.tax1;
                if (taxRow)
                    addLineAmount(node, nodeIndex, taxRow->code, 0, QString(), s, tax, period, opening, false,
                                  balanceOnly, rollUp);
            }
            addLineAmount(node, nodeIndex, side.kanjouCode, side.hojoCode, side.hojoName, s, amount, period, opening,
                          side.keigen != 0, balanceOnly, rollUp);
        }
    }
}

// Adds a total row for each class of one group and returns the last account code found, or 0. A
// class with children gets its figures from them through sums, by recursion; a class without
// children adds up the account rows that have exactly its path. Children are finished first, so
// their totals are already among the rows when the parent looks for its place.
int CZandakaSyuukei::buildTotalRows(SyuukeiBumon &node, int group,
                                    const std::vector<std::unique_ptr<KanjouKubunNode>> &level, int depth,
                                    SyuukeiKamokuRow *parentTotal, SyuukeiBlock *sums, int sumSide, int columns,
                                    bool balanceOnly)
{
    int lastCode = 0;
    SyuukeiRows &rows = node.groups[size_t(group)];
    for (const auto &kn : level) {
        // The same clamping as in FindKamokuGroup, so a class and its accounts end up in the same
        // group.
        if (std::clamp(kn->small[0], 0, 3) != group)
            continue;
        const int side = kn->side == 0 ? 0 : 1;
        std::vector<SyuukeiBlock> own(size_t(columns), zeroBlock());
        bool special2Below = false;
        auto total = std::make_unique<SyuukeiKamokuRow>();
        int code = 0;
        if (!kn->children.empty()) {
            code = buildTotalRows(node, group, kn->children, depth + 1, total.get(), own.data(), side, columns,
                                  balanceOnly);
        } else {
            for (const auto &r : rows) {
                if (r->kind != 0 || r->path != kn->path)
                    continue;
                code = r->code;
                // Notes that the node's special2 account is in this class; the pointer moves to
                // the class total once that row is in place.
                special2Below = special2Below || r.get() == node.special2;
                const double sign = r->side == side ? 1 : -1;
                for (int c = 0; c < columns; ++c)
                    addIntoTotal(own[size_t(c)], r->blocks[size_t(c)], sign);
            }
        }
        if (code != 0)
            lastCode = code;
        total->kind = 3;
        // The key puts totals behind the accounts and inner totals before outer ones. With last
        // account code 135, the account has key 1350, a total at depth 1 has 1358 and the one at
        // depth 0 has 1359.
        total->code = total->sortKey = code * 10 - depth + 9;
        total->side = side;
        total->name = kn->totalName;
        total->name2 = kn->name;
        total->path = kn->path;
        total->depth = depth;
        total->addsToParent = kn->small[1];
        // small[1] decides only the link and the display values here; the figures are passed to
        // the parent's sums in either case.
        total->parentTotal = kn->small[1] != 0 ? parentTotal : nullptr;
        if (!kn->children.empty()) {
            const bool anyAdds = std::any_of(kn->children.begin(), kn->children.end(),
                                             [](const auto &c) { return c->small[1] != 0; });
            total->displayKind = !anyAdds ? 2 : (!total->parentTotal && group == 2 ? 10 : 1);
        } else {
            total->displayKind = kn->small[1] != 0 ? 2 : 0;
        }
        // Nets the movements onto the class's own side: on side 0, debit 500 and credit 200 become
        // debit 300 and credit 0. The result may be negative, and the closing stays right because
        // the difference is unchanged. It happens before the figures are passed up, so the parent
        // receives the netted movements.
        if (kn->small[2] == 1) {
            for (SyuukeiBlock &o : own) {
                auto net = [&](int d, int c) {
                    const double v = side == 0 ? o[size_t(d)] - o[size_t(c)] : o[size_t(c)] - o[size_t(d)];
                    o[size_t(side == 0 ? d : c)] = v;
                    o[size_t(side == 0 ? c : d)] = 0;
                };
                net(kDebit, kCredit);
                for (int m = 0; m < kPeriods; ++m)
                    net(periodDebit(m), periodCredit(m));
            }
        }
        total->blocks = own;
        // Right after the last row within the class.
        size_t at = rows.size();
        // Searches from the end for the last row whose path lies in the class, including totals
        // just inserted for its children. A class without any rows gets its total at the end of
        // the group.
        for (size_t i = rows.size(); i-- > 0;) {
            if (pathWithin(rows[i]->path, kn->path)) {
                at = i + 1;
                break;
            }
        }
        SyuukeiKamokuRow *raw = total.get();
        rows.insert(rows.begin() + std::ptrdiff_t(at), std::move(total));
        if (sums) {
            const double sign = side == sumSide ? 1 : -1;
            for (int c = 0; c < columns; ++c)
                addIntoTotal(sums[c], own[size_t(c)], sign);
        }
        // From here on special2 is the total and not the single account, so the percentages are
        // measured against the whole class. Classes further up do not move it again.
        if (special2Below)
            node.special2 = raw;
    }
    return lastCode;
}

void CZandakaSyuukei::carryPeriods(int columns, bool balanceOnly)
{
    auto carry = [&](std::vector<SyuukeiBlock> &blocks, int side) {
        for (int c = 0; c < columns && c < int(blocks.size()); ++c) {
            SyuukeiBlock &b = blocks[size_t(c)];
            // Runs from the first period on, as each opening is the closing just computed. On side
            // 0, opening 100 with debit 30 closes at 130; the next period opens at 130 and with
            // credit 20 closes at 110. Openings after period 0 are overwritten, in the totals too,
            // so this has to follow the posting and buildTotalRows.
            recalcBlock(b, 0, side, balanceOnly);
            for (int m = 0; m + 1 < kPeriods; ++m) {
                b[size_t(periodOpening(m + 1))] = b[size_t(periodClosing(m))];
                recalcBlock(b, m + 1, side, balanceOnly);
            }
        }
    };
    for (auto &node : m_nodes)
        for (auto &group : node->groups)
            for (auto &row : group) {
                carry(row->blocks, row->side);
                for (auto &h : row->hojo)
                    carry(h->blocks, row->side);
                std::stable_sort(row->hojo.begin(), row->hojo.end(),
                                 [](const auto &a, const auto &b) { return a->code < b->code; });
            }
}

void CZandakaSyuukei::profitAndDifference(const CZandakaSyuukeiParam &p, int columns)
{
    const bool balanceOnly = p.BalanceOnly == 1;
    for (auto &np : m_nodes) {
        SyuukeiBumon &node = *np;
        if (node.income) {
            std::vector<SyuukeiBlock> sums(size_t(columns), zeroBlock());
            // Collects the other account rows that share the income row's path. The income and
            // profit rows are left out, as they are what the sums are added to.
            for (const auto &r : node.groups[2]) {
                if (r->kind != 0 || r->path != node.income->path || r.get() == node.income || r.get() == node.profit)
                    continue;
                const double sign = r->side == 0 ? 1 : -1;
                for (int c = 0; c < columns; ++c)
                    for (int i = 0; i < kBlockSize; ++i)
                        sums[size_t(c)][size_t(i)] += sign * r->blocks[size_t(c)][size_t(i)];
            }
            // The profit row is always completed. The income row follows only when it is a
            // different row and kojinFlag is not 0, since with 0 it is the account's own row,
            // which keeps its posted figures.
            for (SyuukeiKamokuRow *target : {node.profit, node.income == node.profit ? nullptr : node.income}) {
                if (!target || (target == node.income && m_rec.kojinFlag == 0))
                    continue;
                for (int c = 0; c < columns; ++c) {
                    SyuukeiBlock &b = target->blocks[size_t(c)];
                    const SyuukeiBlock &s = sums[size_t(c)];
                    b[kOpening] += -s[kOpening];
                    b[kDebit] += s[kDebit] > 0 ? s[kDebit] : 0;
                    b[kCredit] += s[kCredit] > 0 ? s[kCredit] : 0;
                    for (int m = 0; m < kPeriods; ++m) {
                        b[size_t(periodOpening(m))] += -s[size_t(periodOpening(m))];
                        b[size_t(periodDebit(m))] += std::max(0.0, s[size_t(periodDebit(m))]);
                        b[size_t(periodCredit(m))] += std::max(0.0, s[size_t(periodCredit(m))]);
                    }
                    recalcBlock(b, -1, target->side, balanceOnly);
                }
            }
        }
        SyuukeiRows &assets = node.groups[0];
        SyuukeiRows &liabilities = node.groups[1];
        // The comparison needs the last row of both groups, which is where the outermost total
        // stands, so a node with either group empty gets no difference row.
        if (assets.empty() || liabilities.empty())
            continue;
        const SyuukeiKamokuRow &a = *assets.back();
        const SyuukeiKamokuRow &l = *liabilities.back();
        // Kind 1 makes the row even when both sides agree; if it holds only zeros,
        // percentagesAndRemovals takes it out again.
        bool differs = p.Kind == 1;
        for (int c = 0; c < columns && !differs; ++c)
            differs = a.blocks[size_t(c)][kClosing] != l.blocks[size_t(c)][kClosing];
        if (!differs)
            continue;
        auto diff = std::make_unique<SyuukeiKamokuRow>();
        diff->code = l.code;
        diff->sortKey = l.sortKey - 1;
        diff->side = 1;
        diff->name = diff->name2 = node.code != 0 || p.NoRollUp == 1 ? QStringLiteral("部門調整")
                                                                      : QStringLiteral("諸口貸借差額");
        diff->path = l.path;
        diff->blocks.assign(size_t(columns), zeroBlock());
        for (int c = 0; c < columns; ++c) {
            const SyuukeiBlock &x = a.blocks[size_t(c)];
            const SyuukeiBlock &y = l.blocks[size_t(c)];
            SyuukeiBlock &d = diff->blocks[size_t(c)];
            // The row is on side 1, so a rise is shown as credit and a fall as debit. With assets
            // going from 900 to 1000 and the other side from 880 to 950, it opens at 20 and closes
            // at 50, with a credit of 30.
            auto split = [&](int open, int close, int debit, int credit) {
                d[size_t(open)] = x[size_t(open)] - y[size_t(open)];
                d[size_t(close)] = x[size_t(close)] - y[size_t(close)];
                const double move = d[size_t(close)] - d[size_t(open)];
                if (move >= 0)
                    d[size_t(credit)] = move;
                else
                    d[size_t(debit)] = -move;
            };
            split(kOpening, kClosing, kDebit, kCredit);
            for (int m = 0; m < kPeriods; ++m)
                split(periodOpening(m), periodClosing(m), periodDebit(m), periodCredit(m));
        }
        // Placed before the last row, so the outermost total still closes the group.
        liabilities.insert(liabilities.end() - 1, std::move(diff));
    }
}

void CZandakaSyuukei::percentagesAndRemovals(const CZandakaSyuukeiParam &p, int columns)
{
    for (auto &np : m_nodes) {
        SyuukeiBumon &node = *np;
        std::vector<SyuukeiBlock> bases(size_t(columns), zeroBlock());
        // The bases are copies, so they stay available when the special2 row itself is removed
        // further down. Without such a row they stay zero, and so do all percentages.
        if (node.special2)
            for (int c = 0; c < columns; ++c)
                bases[size_t(c)] = node.special2->blocks[size_t(c)];
        for (int c = 0; c < columns && size_t(c) * kBlockSize < node.work.size(); ++c)
            std::copy(bases[size_t(c)].begin(), bases[size_t(c)].end(), node.work.begin() + c * kBlockSize);
        for (auto &group : node.groups)
            for (auto &row : group) {
                setPercentages(row->blocks, bases);
                for (auto &h : row->hojo)
                    setPercentages(h->blocks, bases);
            }
        // Clears the node's pointers to a row that is about to be erased; otherwise they would
        // point to freed memory.
        auto dropPointer = [&](const SyuukeiKamokuRow *gone) {
            for (SyuukeiKamokuRow **ptr : {&node.tax1, &node.tax2, &node.special2, &node.income, &node.profit,
                                           &node.special4})
                if (*ptr == gone)
                    *ptr = nullptr;
        };
        for (auto &group : node.groups) {
            for (auto it = group.begin(); it != group.end();) {
                const SyuukeiKamokuRow &r = **it;
                // Kind 1 drops rows that are zero in all columns. SummingTotalsOnly drops class
                // totals that do not add to their parent, whatever their amounts.
                const bool drop = (p.Kind == 1 && allZero(r.blocks)) ||
                                  (p.SummingTotalsOnly == 1 && r.kind == 3 && r.addsToParent == 0);
                if (drop) {
                    dropPointer(it->get());
                    it = group.erase(it);
                    continue;
                }
                if (p.SummingTotalsOnly != 1 && r.code != 99999) {
                    auto &hojo = (*it)->hojo;
                    hojo.erase(std::remove_if(hojo.begin(), hojo.end(),
                                              [](const auto &h) { return allZero(h->blocks); }),
                               hojo.end());
                }
                ++it;
            }
        }
        // Copies the sub-accounts into the group as rows of kind 1, right behind their account.
        // Inserting moves only the pointers in the group, so the hojo list being read stays valid.
        // With the account at 3 and two copies at 4 and 5, i is set to 5 and the loop goes on at
        // 6.
        auto asRows = [&](SyuukeiRows &group, bool nonZeroOnly) {
            for (size_t i = 0; i < group.size(); ++i) {
                if (group[i]->kind != 0 || group[i]->hojo.empty())
                    continue;
                size_t at = i + 1;
                for (const auto &h : group[i]->hojo) {
                    if (nonZeroOnly && allZero(h->blocks))
                        continue;
                    auto r = std::make_unique<SyuukeiKamokuRow>();
                    r->kind = 1;
                    r->code = h->code;
                    r->sortKey = group[i]->sortKey;
                    r->side = group[i]->side;
                    r->name = h->name;
                    r->name2 = h->name2;
                    r->blocks = h->blocks;
                    r->path = group[i]->path;
                    group.insert(group.begin() + std::ptrdiff_t(at++), std::move(r));
                }
                i = at - 1;
            }
        };
        if (p.Kind == 3) {
            // The rows of all groups are gathered in the first one. Moving leaves null pointers
            // behind, so the other groups are cleared before anything reads them.
            for (int g = 1; g < 4; ++g)
                for (auto &r : node.groups[size_t(g)])
                    node.groups[0].push_back(std::move(r));
            for (int g = 1; g < 4; ++g)
                node.groups[size_t(g)].clear();
            std::stable_sort(node.groups[0].begin(), node.groups[0].end(), [](const auto &a, const auto &b) {
                return a->kind != b->kind ? a->kind < b->kind : a->code < b->code;
            });
            asRows(node.groups[0], false);
        } else if (p.HojoAsRows == 1) {
            for (auto &group : node.groups)
                asRows(group, true);
        }
    }
}

int CZandakaSyuukei::Aggregate(int columns, const CZandakaSyuukeiParam &p, bool showWait)
{
    (void)showWait;
    // The order of the steps matters: all amounts have to be in column 0 and the past-year columns
    // before totals are built, and totals have to exist before periods are carried and differences
    // taken. The account rows are appended to the nodes, so each run needs fresh ones from
    // BuildBumonList; only when there are none is a single whole-company node made here.
    columns = std::max(1, columns);
    const int total = columns + (p.ExtraColumn == 1 ? 1 : 0);
    m_columns = total;
    // Day 99 is later than any real day of the month but still before the next month: a period end
    // of 20250331 gives 20250399. As an upper bound it lets in everything of the last month.
    const int yearEnd = (m_rec.periodEnd / 100) * 100 + 99;
    m_to = p.ToYearEnd == 1 ? yearEnd : yyyymmdd(p.DateTo);
    m_from = p.FromYearEnd == 1 ? yearEnd : yyyymmdd(p.DateFrom);
    buildMonths();
    if (m_nodes.empty())
        BuildBumonList(nullptr);
    addAccountRows(p, total);
    postLines(p);
    // Column k holds the term k years before the current one; column 0 is the current year, filled
    // by the two steps above.
    for (int k = 1; k < total; ++k)
        AddPastYearColumn(p.Kind, int(m_rec.termNumber) - k, k, m_from, m_to, p.NoRollUp, p.ExtraColumn, p.ToYearEnd,
                          p.TaxIncluded);
    const bool balanceOnly = p.BalanceOnly == 1;
    for (auto &node : m_nodes)
        for (int g = 0; g < 4; ++g)
            buildTotalRows(*node, g, m_kanjou.m_kubunTree, 0, nullptr, nullptr, 0, total, balanceOnly);
    carryPeriods(total, balanceOnly);
    // The other departments are dropped only now, after their amounts have been rolled up into the
    // first node.
    if (p.KeepBumon != 1 && m_nodes.size() > 1)
        m_nodes.resize(1);
    profitAndDifference(p, total);
    percentagesAndRemovals(p, total);
    return 1;
}

void CZandakaSyuukei::AddPastYearColumn(int kind, int term, int column, int from, int to, int noRollUp,
                                        int extraColumn, int toYearEnd, int taxIncluded)
{
    (void)noRollUp;
    CKanendoData past(taxIncluded == 1);
    past.Load(term);
    if (m_months.empty())
        buildMonths();
    const bool byDepartment = departmentMode();
    // One entry's figures into column k of a row (or of a sub-account row).
    auto put = [&](std::vector<SyuukeiBlock> &blocks, int side, const KanendoAmounts &a) {
        // One side-signed amount per month is all a past year offers, so it goes to the debit slot
        // for side 0 and to the credit slot otherwise. A column the row does not have is ignored.
        if (column >= int(blocks.size()))
            return;
        SyuukeiBlock &b = blocks[size_t(column)];
        b[kOpening] += a.opening;
        b[size_t(periodOpening(0))] += a.opening;
        const int total = side == 0 ? kDebit : kCredit;
        for (int m = 0; m < 12; ++m) {
            // Past months are matched by position, so month m of the earlier year is tested with
            // the dates of month m of the current year. from and to can thus be the current range
            // for each term.
            const Month &mo = m_months[size_t(m)];
            double amount = a.months[size_t(m)];
            int period = m;
            // The year's closing adjustments belong to the twelfth month. Kind 4 puts them in the
            // closing period when that month is within the range, while the column's total still
            // takes them in; otherwise they are added to the month's amount and follow it.
            if (m == 11 && toYearEnd == 1) {
                // The closing adjustments with the last month, or in the
                // closing period when asked to keep them apart.
                if (kind == 4 && mo.first() <= to) {
                    b[size_t(total)] += a.closing;
                    b[size_t(periodDebit(kClosingPeriod) + side)] += a.closing;
                } else {
                    amount += a.closing;
                }
            }
            if (mo.last() < from) {
                b[kOpening] += amount;
                b[size_t(periodOpening(0))] += amount;
            } else if (mo.first() <= to) {
                b[size_t(total)] += amount;
                // With ExtraColumn, months after the range go to the column before this one. For a
                // range from April to September, the earlier year's October to March are added to
                // column - 1, whose closings are then computed again.
                b[size_t(periodDebit(period) + side)] += amount;
            } else if (extraColumn == 1 && column > 0) {
                SyuukeiBlock &prev = blocks[size_t(column - 1)];
                prev[size_t(total)] += amount;
                prev[size_t(periodDebit(period) + side)] += amount;
                recalcBlock(prev, -1, side, false);
            }
        }
        recalcBlock(b, -1, side, false);
    };
    for (const KanendoKamoku &k : past.m_kamoku) {
        std::vector<std::pair<SyuukeiKamokuRow *, const KanendoBumon *>> targets;
        if (!byDepartment) {
            // Without departments the figures go to the first node, provided its code is 0, and
            // the sub-accounts come from the first department entry.
            if (m_nodes.empty() || m_nodes[0]->code != 0)
                continue;
            if (SyuukeiKamokuRow *r = FindKamokuRow(*m_nodes[0], k.code)) {
                put(r->blocks, k.side, k);
                if (k.hasHojo && !k.bumon.empty())
                    targets.emplace_back(r, &k.bumon.front());
            }
        } else if (k.hasBumon) {
            // A department's figures go only to nodes with its own code, at most the first two of
            // them; nothing is passed on to the nodes above here.
            for (const KanendoBumon &b : k.bumon) {
                int found = 0;
                for (size_t n = 0; n < m_nodes.size() && found < 2; ++n) {
                    if (m_nodes[n]->code != b.code)
                        continue;
                    ++found;
                    if (SyuukeiKamokuRow *r = FindKamokuRow(*m_nodes[n], k.code)) {
                        put(r->blocks, k.side, b);
                        targets.emplace_back(r, &b);
                    }
                }
            }
        }
        // Only sub-accounts that already have a row receive past figures; one that existed solely
        // in the earlier year is left out. The pointers in targets refer to past, which lives
        // until the function ends.
        for (const auto &[row, bumon] : targets)
            for (const KanendoHojo &h : bumon->hojo)
                if (SyuukeiHojoRow *hr = FindHojoRow(*row, h.code))
                    put(hr->blocks, k.side, h);
    }
}
