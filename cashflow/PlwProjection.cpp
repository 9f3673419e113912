// SPDX-License-Identifier: GPL-3.0-or-later
#include "cashflow/PlwProjection.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <unordered_map>

#include "cashflow/PlwCalendar.h"
#include "cashflow/PlwKamoku.h"
#include "cashflow/PlwKari.h"
#include "cashflow/PlwKeizoku.h"
#include "cashflow/PlwTables.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "session/TVRDatabase.h"

namespace {

// Orders dates by one number, with 372 = 12 * 31. 31 January adds 62 to the year's part and 1
// February adds 63. Differences are not day counts, since shorter months leave gaps.
int serial(int y, int m, int d)
{
    return y * 372 + m * 31 + d;
}

// Moves the date in place: rule 0 goes back to a business day, rule 2 goes forward, and any other
// value leaves the date alone.
void moveByRule(int rule, int *y, int *m, int *d)
{
    if (rule == 0)
        PreviousBusinessDay(*y, *m, *d, y, m, d);
    else if (rule == 2)
        NextBusinessDay(*y, *m, *d, y, m, d);
}

} // namespace

// The settings are read once here, and Build relies on them for the opening balance, the start
// date and whether bills take part.
CPLWNSKinViewDataList::CPLWNSKinViewDataList(const QString &fileName) : m_fileName(fileName)
{
    m_bills.fileName = fileName;
    m_settei.SetFileName(fileName);
    m_settei.Load();
}

CPLWNSKinViewDataList::~CPLWNSKinViewDataList() = default;

// Makes one block for the expected number of rows. Rows are handed out as pointers into blocks,
// and a block is never resized, so the pointers in m_rows and m_planned hold until Build clears
// the blocks.
void CPLWNSKinViewDataList::reserveRows(size_t count)
{
    m_rows.reserve(count);
    if (count > 0) {
        m_blocks.push_back(std::make_unique<CPLWNSKinViewData[]>(count));
        m_blockSize = count;
        m_blockUsed = 0;
    }
}

CPLWNSKinViewData *CPLWNSKinViewDataList::newRow()
{
    // Covers both no block at all, as after reserveRows(0), and a full one. A further block is
    // added rather than the old one enlarged, which would move the rows already handed out.
    if (m_blocks.empty() || m_blockUsed == m_blockSize) {
        m_blockSize = 512;
        m_blocks.push_back(std::make_unique<CPLWNSKinViewData[]>(m_blockSize));
        m_blockUsed = 0;
    }
    CPLWNSKinViewData *row = &m_blocks.back()[m_blockUsed++];
    m_rows.push_back(row);
    return row;
}

// Adds one planned row for a loan, recurring item or bill. If no account has the code, the row
// keeps its date and amount but gets neither receipt nor payment, so carry leaves the balance
// unchanged by it.
void CPLWNSKinViewDataList::addPlanned(int kind, const void *source, int subIndex, int y, int m, int d, int code,
                                       const QString &text, unsigned stamp1, unsigned stamp2, double amount)
{
    const CPLWKamokuData *account = m_accounts ? m_accounts->accounts.FindByCode(code) : nullptr;
    if (account && IsBankHoliday(y, m, d))
        moveByRule(account->holidayRule, &y, &m, &d);
    // Tested after the move, because the moved date is what counts. With March 2024 as the end
    // month, a row moved from 31 March to 1 April gives 24291 against 24290 and is dropped.
    if (y * 12 + m - 1 > m_endYear * 12 + m_endMonth - 1)
        return;
    CPLWNSKinViewData *row = newRow();
    row->kind = kind;
    row->source = source;
    row->subIndex = subIndex;
    row->year = y, row->month = m, row->day = d;
    row->account = account ? account->uid : 0;
    row->text = text;
    row->amount = amount;
    if (account) {
        (account->group % 2 == 0 ? row->receipt : row->payment) = amount;
    }
    row->stamp1 = stamp1;
    row->stamp2 = stamp2;
}

// Adds a saved row that replaces no planned one. A kind below 200 has lost its source or its
// occurrence, so it goes on as an own row of kind 200 under a new number; other kinds keep their
// kind and uid.
void CPLWNSKinViewDataList::addOwn(const CPLWNSKinData &d)
{
    // The number is drawn before the row joins the list it is checked against.
    qint64 number = d.uid;
    int kind = d.kind, subIndex = d.key1;
    if (d.kind < 200) {
        kind = 200;
        subIndex = 0;
        // The callback tells whether a kind 200 row in the list already holds the candidate
        // number. It scans all rows for each candidate.
        number = PlwUidMgr().Next(7, [this](int v) {
            for (const CPLWNSKinViewData *r : m_rows)
                if (r->kind == 200 && r->sourceNumber == v)
                    return true;
            return false;
        });
    }
    CPLWNSKinViewData *row = newRow();
    row->kind = kind;
    row->sourceNumber = number;
    row->subIndex = subIndex;
    row->year = d.year, row->month = d.month, row->day = d.day;
    row->account = d.account;
    row->text = d.text;
    // Only kind 400 carries an amount: the balance that carry sets the running total to.
    row->amount = row->kind == 400 ? d.balance : 0.0;
    row->receipt = d.receipt;
    row->payment = d.payment;
    row->check = d.check;
}

// Combines the three parts of the key and then mixes the bits, because slotOf uses only the low
// ones. The source counts by address, so a hash means nothing once the sources are reloaded.
size_t CPLWNSKinViewDataList::keyHash(const PlannedKey &k)
{
    quint64 h = quint64(std::uintptr_t(k.source)) ^ (quint64(k.sub) * 0x9E3779B97F4A7C15ull) ^
                (quint64(unsigned(k.kind)) << 40);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return size_t(h);
}

// Returns the slot holding the key, or the empty slot where it belongs. A slot stores a position
// in m_planned plus one, so 0 means empty. The mask needs a table size that is a power of two, and
// the search ends only because indexPlanned leaves free slots; it must therefore have run first.
size_t CPLWNSKinViewDataList::slotOf(const PlannedKey &key) const
{
    const size_t mask = m_slots.size() - 1;
    size_t i = keyHash(key) & mask;
    while (m_slots[i] != 0 && !(m_planned[m_slots[i] - 1].key == key))
        i = (i + 1) & mask;
    return i;
}

CPLWNSKinViewDataList::PlannedKey CPLWNSKinViewDataList::keyOf(const CPLWNSKinViewData &c)
{
    // Kinds 100 to 107 share their keys with 0 to 7, so a saved row of either form finds the same
    // planned row.
    const int k = c.kind % 100;
    // Bill rows are matched by their number alone; a loan's borrowing by the
    // loan alone.
    return {k, k == 6 || k == 7 ? nullptr : c.source, k == 0 ? 0 : qint64(c.subIndex)};
}

void CPLWNSKinViewDataList::indexPlanned()
{
    m_planned.clear();
    m_planned.reserve(m_rows.size());
    size_t size = 16;
    // At least twice as many slots as rows, so probing always meets an empty one. 20 rows take the
    // size from 16 over 32 to 64.
    while (size < 2 * m_rows.size())
        size *= 2;
    m_slots.assign(size, 0);
    // The first planned row of a key is the one a saved row takes the place
    // of; replacing it keeps its key.
    for (CPLWNSKinViewData *c : m_rows) {
        if (c->kind < 0 || c->kind >= 200)
            continue;
        const PlannedKey key = keyOf(*c);
        const size_t slot = slotOf(key);
        if (m_slots[slot] != 0)
            continue;
        m_planned.push_back({key, c});
        m_slots[slot] = quint32(m_planned.size());
    }
}

// Builds the same key as keyOf from a saved row: kind 104 with key0 12 and key1 11 looks for kind
// 4, recurring item 12, sub-index 11. Kinds that are not planned ones give nullptr, and Build then
// adds the row as an own one.
CPLWNSKinViewData *CPLWNSKinViewDataList::findMatch(const CPLWNSKinData &d) const
{
    if (d.kind >= 200 || d.kind < 0)
        return nullptr;
    const int k = d.kind % 100;
    const void *source = nullptr;
    if (k <= 2)
        source = m_loans ? m_loans->loans.FindByUID(d.key0) : nullptr;
    else if (k <= 5)
        source = m_recurring ? m_recurring->list.FindByUID(d.key0) : nullptr;
    else if (k > 7)
        return nullptr;
    // The loan or recurring item no longer exists. Bills pass with a null source, as keyOf gives
    // them none either.
    if (k <= 5 && !source)
        return nullptr;
    const quint32 at = m_slots[slotOf({k, source, k == 0 ? 0 : qint64(d.key1)})];
    return at == 0 ? nullptr : m_planned[at - 1].row;
}

// Overwrites the planned row in place with the saved values, so its position in the list and the
// pointer in the index stay valid. The source and its stamps are looked up afresh, so a further
// saved row with the same key is judged against the current source.
void CPLWNSKinViewDataList::replace(CPLWNSKinViewData &c, const CPLWNSKinData &d)
{
    const int k = d.kind % 100;
    if (k > 7)
        return;
    c.kind = d.kind;
    c.year = d.year, c.month = d.month, c.day = d.day;
    c.account = d.account;
    c.text = d.text;
    // Cleared because the saved row counts through receipt and payment; carry reads amount only
    // for kind 400.
    c.amount = 0;
    c.receipt = d.receipt;
    c.payment = d.payment;
    c.check = d.check;
    if (k <= 2) {
        const CPLWKariData *loan = m_loans ? m_loans->loans.FindByUID(d.key0) : nullptr;
        c.source = loan;
        c.subIndex = k == 0 ? 0 : d.key1;
        c.stamp1 = loan ? unsigned(loan->stamp) : 0;
        c.stamp2 = 0;
        // The schedule may now be shorter than when the row was saved, and at() does not check its
        // index.
        if (k != 0 && loan && d.key1 >= 0 && d.key1 < loan->schedule.GetCount())
            c.stamp2 = unsigned(loan->schedule.at(d.key1).stamp);
    } else if (k <= 5) {
        const CPLWKeizokuData *item = m_recurring ? m_recurring->list.FindByUID(d.key0) : nullptr;
        c.source = item;
        c.subIndex = d.key1;
        c.stamp1 = item ? unsigned(item->stamp) : 0;
        c.stamp2 = 0;
    } else {
        c.source = m_bills.Find(k - 6, int(d.key1 % 1000000000));
        c.subIndex = d.key1;
        c.stamp1 = c.stamp2 = 0;
    }
}

// Sorts the rows for carry, whose running balance depends on their order. Kind 400 sorts after the
// planned and kind 200 rows of its day, so it sets the balance once those have been counted.
void CPLWNSKinViewDataList::order()
{
    // Positions of the sources, looked up once.
    std::unordered_map<const void *, int> position;
    if (m_loans)
        for (size_t i = 0; i < m_loans->loans.items.size(); ++i)
            position[m_loans->loans.items[i].get()] = int(i);
    if (m_recurring)
        for (size_t i = 0; i < m_recurring->list.items.size(); ++i)
            position[m_recurring->list.items[i].get()] = int(i);
    for (size_t i = 0; i < m_bills.all.size(); ++i)
        position[m_bills.all[i].get()] = int(i);
    auto pos = [&](const void *p) {
        const auto it = position.find(p);
        // A source that is null or not found gets -1 and sorts before the known ones of the same
        // day and kind.
        return it == position.end() ? -1 : it->second;
    };
    // Rows order by date and kind; rows of one kind on one day by their
    // loan, item or bill (its position) and then instalment or occurrence,
    // own rows by their number; rows equal in all that keep their order
    // (the last key, their place in the list). Each row's key is made once
    // and sorted in place.
    struct SortKey {
        quint64 yearMonth, dayKind; // two ints each, in their order
        qint64 first, second;
        quint32 index;
    };
    // Packs two signed numbers into one unsigned key. Flipping the sign bit keeps their order: -1
    // becomes 0x7FFFFFFF and 0 becomes 0x80000000.
    const auto pair = [](int high, int low) {
        return quint64(unsigned(high) ^ 0x80000000u) << 32 | quint64(unsigned(low) ^ 0x80000000u);
    };
    std::vector<SortKey> keys;
    keys.reserve(m_rows.size());
    for (CPLWNSKinViewData *r : m_rows) {
        SortKey key{pair(r->year, r->month), pair(r->day, r->kind), 0, 0, quint32(keys.size())};
        // Kinds 100 to 107 take their detail keys like 0 to 7, though dayKind keeps the full kind
        // and so places them after the plain kinds of that day.
        const int k = r->kind >= 100 && r->kind < 200 ? r->kind - 100 : r->kind;
        if (k >= 0 && k <= 7) {
            key.first = pos(r->source);
            // Kinds 0, 3, 6 and 7 leave second at 0, so their rows with the same source, day and
            // kind keep their list order.
            if (k == 1 || k == 2 || k == 4 || k == 5)
                key.second = r->subIndex;
        } else if (k == 200 || k == 400) {
            key.first = r->sourceNumber;
        }
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end(), [](const SortKey &a, const SortKey &b) {
        return std::tie(a.yearMonth, a.dayKind, a.first, a.second, a.index) <
               std::tie(b.yearMonth, b.dayKind, b.first, b.second, b.index);
    });
    std::vector<CPLWNSKinViewData *> sorted(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        sorted[i] = m_rows[keys[i].index];
    m_rows.swap(sorted);
}

// Fills in the balances in one pass and needs the rows already in order. Rows before the start
// date do not count and simply show the opening balance.
void CPLWNSKinViewDataList::carry()
{
    double balance = m_settei.StartZandaka();
    const int start = serial(m_settei.StartYear(), m_settei.StartMonth(), m_settei.StartDay());
    for (CPLWNSKinViewData *r : m_rows) {
        if (serial(r->year, r->month, r->day) >= start) {
            if (r->kind == 400) {
                // The row states the balance itself, and the difference is booked to reach it.
                // With 500 carried and an amount of 300, diff is -200: payment 200, receipt 0, and
                // 300 is carried on.
                const double diff = r->amount - balance;
                r->receipt = diff < 0 ? 0.0 : diff;
                r->payment = diff < 0 ? -diff : 0.0;
                balance = r->amount;
            } else {
                balance = (r->receipt + balance) - r->payment;
            }
        }
        r->balance = balance;
    }
}

// Rebuilds the whole list: planned rows from loans, recurring items and bills first, then the
// saved rows that replace or join them, then the order and the balances. A null manager leaves out
// its rows. Rows point into the managers' objects, so these must outlive the use of the list.
int CPLWNSKinViewDataList::Build(int endYear, int endMonth, CPLWKamokuDataMgr *accounts, CPLWKariDataMgr *loans,
                                 CPLWKeizokuDataMgr *recurring, CPLWNSKinDataMgr *dated)
{
    // Rows handed out by an earlier Build end here, since their blocks are freed.
    m_rows.clear();
    m_planned.clear();
    m_slots.clear();
    m_blocks.clear();
    m_blockUsed = m_blockSize = 0;
    m_endYear = endYear, m_endMonth = endMonth;
    m_accounts = accounts, m_loans = loans, m_recurring = recurring, m_dated = dated;
    m_settei.SetOwner(nullptr);
    m_billsFlag = m_settei.ImportFromTegata();
    // Comes after m_accounts is set, because LoadBills passes it on.
    LoadBills();

    auto codeOf = [&](int uid) {
        const CPLWKamokuData *a = accounts ? accounts->accounts.FindByUid(uid) : nullptr;
        return a ? a->code : 0;
    };
    const int *role = accounts ? accounts->roles.role : nullptr;
    const int borrowCode = role ? codeOf(role[4]) : 0;
    const int principalCode = role ? codeOf(role[2]) : 0;
    const int interestCode = role ? codeOf(role[3]) : 0;
    const CPLWKamokuData *principalAccount = role ? accounts->accounts.FindByUid(role[2]) : nullptr;
    const CPLWKamokuData *interestAccount = role ? accounts->accounts.FindByUid(role[3]) : nullptr;

    // The occurrences of the recurring items, and room for every row the
    // sources can give, made once.
    std::vector<std::vector<PlwOccurrence>> occurrences;
    size_t most = 0;
    if (recurring && accounts) {
        occurrences.reserve(recurring->list.items.size());
        for (const auto &item : recurring->list.items) {
            // An item without an account gets an empty entry, so that occurrences[i] still belongs
            // to item i in the loop below.
            occurrences.push_back(accounts->accounts.FindByUid(item->account)
                                      ? RecurringOccurrences(*item, endYear, endMonth)
                                      : std::vector<PlwOccurrence>());
            most += occurrences.back().size();
        }
    }
    if (loans)
        for (const auto &loan : loans->loans.items)
            most += 1 + 2 * size_t(loan->schedule.GetCount());
    if (m_billsFlag)
        most += m_bills.byType[0].size() + m_bills.byType[1].size();
    if (dated)
        most += dated->list.size();
    reserveRows(most);

    if (loans) {
        for (const auto &loan : loans->loans.items) {
            const unsigned stamp = unsigned(loan->stamp);
            addPlanned(0, loan.get(), 0, loan->year, loan->month, loan->day, borrowCode, loan->lender, stamp, 0,
                       loan->amount);
            for (int k = 0; k < loan->schedule.GetCount(); ++k) {
                const CPLWKariDetail &r = loan->schedule.at(k);
                // Principal and interest move separately, since their accounts may have different
                // holiday rules and the two can land on different days.
                int py = r.year, pm = r.month, pd = r.day;
                int iy = r.year, im = r.month, id = r.day;
                // Without the account of a role its dates are not moved.
                if (principalAccount)
                    moveByRule(principalAccount->holidayRule, &py, &pm, &pd);
                if (interestAccount)
                    moveByRule(interestAccount->holidayRule, &iy, &im, &id);
                // Instalment 0 never gets a principal row. Its interest row is left out only if
                // the interest is zero and repayMethod or interestPayment is 1; later instalments
                // keep theirs even at zero.
                if (k != 0)
                    addPlanned(1, loan.get(), k, py, pm, pd, principalCode, loan->lender, stamp, unsigned(r.stamp),
                               r.principal);
                if (!(k == 0 && (loan->repayMethod == 1 || loan->interestPayment == 1) && r.interest == 0))
                    addPlanned(2, loan.get(), k, iy, im, id, interestCode, loan->lender, stamp, unsigned(r.stamp),
                               r.interest);
            }
        }
    }
    if (recurring && accounts) {
        for (size_t i = 0; i < recurring->list.items.size(); ++i) {
            const auto &item = recurring->list.items[i];
            const CPLWKamokuData *account = accounts->accounts.FindByUid(item->account);
            if (!account)
                continue;
            for (const PlwOccurrence &o : occurrences[i])
                addPlanned(o.kind, item.get(), o.subIndex, o.year, o.month, o.day, account->code, item->text,
                           unsigned(item->stamp), 0, item->amount);
        }
    }
    if (m_billsFlag) {
        for (int t = 0; t < 2; ++t) {
            const CPLWKamokuData *a = role ? accounts->accounts.FindByUid(role[t]) : nullptr;
            for (const CPLWTegataData *e : m_bills.byType[t]) {
                const TegataRecord &b = e->record;
                // The due date is one number, year, month and day in decimal: 20240331 gives 2024,
                // 3 and 31.
                addPlanned(6 + t, e, b.number, b.dueDate / 10000, b.dueDate / 100 % 100, b.dueDate % 100,
                           a ? a->code : 0, b.remarks, 0, 0, b.amount);
            }
        }
    }
    if (dated) {
        // Has to follow the last planned row and precede the first lookup. Own rows added in the
        // loop are not in the index.
        indexPlanned();
        for (const auto &d : dated->list) {
            // With bills switched off these rows have no planned row to match and would otherwise
            // turn into own rows.
            if (!m_billsFlag && (d->kind == 6 || d->kind == 7 || d->kind == 106 || d->kind == 107))
                continue;
            if (d->year * 12 + d->month - 1 > endYear * 12 + endMonth - 1)
                continue;
            CPLWNSKinViewData *c = findMatch(*d);
            if (!c) {
                addOwn(*d);
                continue;
            }
            const int k = d->kind % 100;
            // A checked row replaces the planned one whatever the stamps say.
            if (d->check != 0) {
                replace(*c, *d);
            } else if (k == 6 || k == 7) {
                // A bill changed since the row was saved: its planned row
                // stands this once.
                auto *bill = const_cast<CPLWTegataData *>(static_cast<const CPLWTegataData *>(c->source));
                if (bill && bill->changed)
                    bill->changed = 0;
                else
                    replace(*c, *d);
            } else if (unsigned(d->savedStamp0) >= c->stamp1 && unsigned(d->savedStamp1) >= c->stamp2) {
                replace(*c, *d);
            }
        }
    }
    order();
    carry();
    return 1;
}

// Reads both kinds of bill from the named file, or from the open database when no name is set. The
// bills are cleared first, so a file that cannot be opened leaves none and Build goes on without
// them.
void CPLWNSKinViewDataList::LoadBills()
{
    m_bills.Clear();
    DaoDatabase own;
    DaoDatabase *db = g_pDaoDatabase;
    try {
        if (!m_fileName.isEmpty())
            db = &PlwReadDatabase(m_fileName, own);
    } catch (const DaoException &e) {
        ReportPlwError(e, 33);
        return;
    }
    CTegataReader receivable(db), payable(db);
    // A company file without the suite's bill tables has no bills.
    if (db && PlwTableExists("手形-受取", *db) && PlwTableExists("手形-受取顛末", *db))
        receivable.Load(0);
    if (db && PlwTableExists("手形-支払", *db) && PlwTableExists("手形-支払顛末", *db))
        payable.Load(1);
    receivable.KeepOpen();
    payable.KeepOpen();
    m_bills.Synchronise(receivable, payable, m_accounts);
}

// Builds a projection from today to the end of the alert period and gives the date of the first
// row at or below the minimum. On false the three outputs are left untouched.
bool FindPlwShortageDate(int *year, int *month, int *day, const QString &fileName, const QDate &today)
{
    // Every loader of the check reads through one connection.
    const PlwReadScope reading(PlwCompanyFile(fileName));
    CPLWSettei settei;
    settei.SetFileName(fileName);
    settei.Load();
    if (settei.AlertFlag() == 0)
        return false;
    int ey = today.year(), em = today.month();
    // Steps month by month so that the year rolls over: three steps from November 2024 reach
    // February 2025.
    for (int i = 0; i < settei.AlertPeriod(); ++i)
        NextMonth(ey, em, &ey, &em);
    int ed = today.day();
    // May carry the end into the next month; Build gets the month after this move, so the rows up
    // to that day are there.
    NextBusinessDay(ey, em, ed, &ey, &em, &ed);
    const int from = serial(today.year(), today.month(), today.day());
    const int to = serial(ey, em, ed);

    CPLWKamokuDataMgr accounts;
    accounts.fileName = fileName;
    accounts.Load(0);
    CPLWKariDataMgr loans;
    loans.fileName = fileName;
    loans.accounts = &accounts;
    // The loans are read only after the corrections; if those fail, the projection runs without
    // loans.
    if (loans.corrections.Load())
        loans.loans.Load();
    CPLWKeizokuDataMgr recurring;
    recurring.fileName = fileName;
    recurring.Load();
    CPLWNSKinDataMgr dated;
    dated.fileName = fileName;
    dated.Load();

    bool found = false;
    {
        CPLWNSKinViewDataList projection(fileName);
        projection.Build(ey, em, &accounts, &loans, &recurring, &dated);
        const double minimum = settei.AlertMinimum();
        for (int i = 0; i < projection.GetCount(); ++i) {
            const CPLWNSKinViewData *r = projection.GetAt(i);
            const int s = serial(r->year, r->month, r->day);
            // Rows before today are not reported, but their amounts are already in the balances
            // that follow.
            if (s < from || s > to)
                continue;
            // A balance equal to the minimum counts too. The test is made row by row, so a dip
            // within a day is found even if a later row of that day makes up for it.
            if (r->balance <= minimum) {
                *year = r->year, *month = r->month, *day = r->day;
                found = true;
                break;
            }
        }
    }
    return found;
}
