// SPDX-License-Identifier: GPL-3.0-or-later
#include "cashflow/PlwKari.h"

#include <cmath>
#include <map>

#include "cashflow/PlwCalendar.h"
#include "cashflow/PlwKamoku.h"
#include "cashflow/PlwTables.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "cashflow/PlwFields.h"
#include "session/TVRDatabase.h"

namespace {

using plw::doubleField;
using plw::forEachRow;
using plw::intField;
using plw::textField;

// Loads loans, their interest rates and manual corrections, and works out each loan's repayment
// schedule row by row. Build walks the instalments from the loan date, charging interest by days
// or by month, applying corrections and reducing the balance until nothing remains.
// CPLWKariDataList::Load builds every loan twice, first without rates to decide whether to keep it
// and again once the rates are attached. Accounts and corrections must be loaded before the loans,
// because Build reads both. The dates here are plain year, month and day values.
struct Ymd {
    int y = 0, m = 0, d = 0;
    int order() const { return y * 10000 + m * 100 + d; }
    // Uses the same weights as rateIndex. Like order, it serves for comparison only, since it
    // leaves gaps after short months.
    int serial() const { return y * 372 + m * 31 + d; }
};

Ymd nextDay(Ymd a)
{
    Ymd out;
    NextDay(a.y, a.m, a.d, &out.y, &out.m, &out.d);
    return out;
}

// The rate of an entry as the schedules have always charged it: held in
// single precision (1.5 % is 0.0149999997), so 1,000,000 yen for a month
// at 1.5 % is 1249 yen after the floor.
double rateOf(const std::vector<PlwRateEntry> &rates, int index)
{
    // -1 stands for a day before the first rate entry, which bears no interest.
    if (index < 0)
        return 0.0;
    return double(float(rates[size_t(index)].rate) / 100000.0f);
}

int rateIndex(const std::vector<PlwRateEntry> &rates, const Ymd &day)
{
    // Takes the last entry in the list that has started by the day. Nothing sorts the entries, so
    // the list must be in date order for this to be the rate in force.
    int index = -1;
    for (size_t i = 0; i < rates.size(); ++i)
        if (rates[i].year * 372 + rates[i].month * 31 + rates[i].day <= day.serial())
            index = int(i);
    return index;
}

void interestByDays(const std::vector<PlwRateEntry> &rates, Ymd start, Ymd end, double balance, double *interest,
                    int *days)
{
    *interest = 0.0;
    *days = 0;
    // Both ends count, so a start after the end is an empty period with no days and no interest.
    if (start.order() > end.order())
        return;
    *days = DaysInclusive(start.y, start.m, start.d, end.y, end.m, end.d);
    const int i = rateIndex(rates, start);
    const int j = rateIndex(rates, end);
    // One rate for the whole period, the usual case, needs no walk. The year counts as 365 days in
    // leap years too.
    if (i == j) {
        *interest = rateOf(rates, i) * balance * *days / 365;
        return;
    }
    // The rate changes within the period, so days are counted per rate entry. For 1 to 30 April
    // with a new rate from the 11th, 10 days go to the old entry and 20 to the new. Days before
    // the first entry are counted under -1 and add nothing.
    std::map<int, int> daysAt;
    for (Ymd d = start;; d = nextDay(d)) {
        ++daysAt[rateIndex(rates, d)];
        if (d.order() >= end.order())
            break;
    }
    for (int t = i; t <= j; ++t)
        *interest += rateOf(rates, t) * balance * daysAt[t] / 365;
}

} // namespace

CPLWKariDataMgr::CPLWKariDataMgr()
{
    // Through the owner the two lists find the company file, and the loans also reach the
    // corrections and the accounts.
    corrections.owner = this;
    loans.owner = this;
}

int CPLWKariDetailList::Build(CPLWKariData *loan, CPLWKariCorrectList *corrections)
{
    // Answers 0 for a complete schedule, -1 when it does not end within 12000 rows and -2 when an
    // instalment repays no principal. After a failure the rows made so far remain.
    items.clear();
    owner = loan;
    // Corrections of this loan by instalment number; of two for the same instalment the later one
    // counts.
    std::map<int, const CPLWKariCorrect *> fix;
    if (corrections)
        for (const auto &c : corrections->items)
            if (c->loanUid == loan->uid)
                fix[c->instalment] = c.get();

    // Interest in advance exists only with repayment method 0. Any other method charges it
    // afterwards, whatever the payment setting says.
    const bool advance = loan->repayMethod == 0 && loan->interestPayment == 0;
    // -1 moves no dates, and it stays so when the loan interest account (role 3) is not found.
    int rule = -1;
    CPLWKamokuDataMgr *accounts = loan->accounts;
    if (!accounts && corrections && corrections->owner)
        accounts = corrections->owner->accounts;
    if (accounts)
        if (const CPLWKamokuData *a = accounts->accounts.FindByUid(accounts->roles.role[3]))
            rule = a->holidayRule;
    auto businessDay = [rule](Ymd x) {
        Ymd out = x;
        if (rule == 0)
            PreviousBusinessDay(x.y, x.m, x.d, &out.y, &out.m, &out.d);
        else if (rule == 2)
            NextBusinessDay(x.y, x.m, x.d, &out.y, &out.m, &out.d);
        return out;
    };
    const Ymd n0{loan->year, loan->month, loan->day};
    auto instalmentDate = [&](int k) {
        if (k == 0)
            return n0;
        int y = loan->repayYear, m = loan->repayMonth;
        for (int i = 1; i < k; ++i)
            NextMonth(y, m, &y, &m);
        // A repayment day of 31 becomes 30 in April. Each date is cut down from repayDay itself,
        // not from the date before, so May is back on the 31st.
        return Ymd{y, m, std::min(loan->repayDay, DaysInMonth(y, m))};
    };
    // Dates are asked for in order; keep the walk linear.
    std::vector<Ymd> dates;
    auto N = [&](int k) {
        while (int(dates.size()) <= k) {
            const int n = int(dates.size());
            if (n <= 1) {
                dates.push_back(instalmentDate(n));
            } else {
                int y, m;
                NextMonth(dates.back().y, dates.back().m, &y, &m);
                dates.push_back(Ymd{y, m, std::min(loan->repayDay, DaysInMonth(y, m))});
            }
        }
        return dates[size_t(k)];
    };

    // Nothing borrowed gives an empty schedule, which counts as a success.
    if (loan->amount <= 0)
        return 0;
    double remaining = loan->amount;
    for (int k = 0; remaining > 0; ++k) {
        // In advance mode a zero instalment is not refused below, so a loan whose later
        // instalments are 0 would never end without this limit.
        if (k == 12000)
            return -1;
        const auto it = fix.find(k);
        const CPLWKariCorrect *corr = it == fix.end() ? nullptr : it->second;
        // Row 0 is the loan date itself, where nothing is repaid. Correction flag 2 replaces the
        // amount of any other row, and flag 1 further down the interest.
        double amount = k == 0 ? 0.0 : k == 1 ? loan->first : loan->later;
        if (k != 0 && corr && (corr->flags & 2))
            amount = corr->principal;

        double interest = 0.0;
        int days = 0;
        if (advance) {
            // In advance, row k pays for the period up to the next date on what remains after its
            // own repayment. For 1,200,000 with a first instalment of 100,000, row 0 is charged on
            // 1,200,000 and row 1 on 1,100,000.
            if (amount > remaining) {
                // the last instalment: no interest
            } else if (loan->interestCalc == 0) {
                // The loan date itself bears interest only with bothEnds. Later periods start the
                // day after the previous one ended, so no day is charged twice. The business-day
                // shift affects the counted days only; the row keeps its unshifted date.
                const Ymd start = k == 0 ? (loan->bothEnds ? n0 : nextDay(n0))
                                         : nextDay(loan->interestDaysRule ? businessDay(N(k)) : N(k));
                const Ymd end = loan->interestDaysRule ? businessDay(N(k + 1)) : N(k + 1);
                interestByDays(loan->rates, start, end, k == 0 ? loan->amount : remaining - amount, &interest, &days);
            } else {
                // A twelfth of the yearly rate in force on the row's date, however long the period
                // is; the day count stays 0.
                interest = rateOf(loan->rates, rateIndex(loan->rates, N(k))) *
                           (k == 0 ? loan->amount : remaining - amount) / 12;
            }
        } else if (k > 0) {
            // Afterwards, row k pays for the period that ends on its own date, on the balance
            // before its repayment. Row 0 therefore bears no interest.
            if (loan->interestCalc == 0) {
                const Ymd start = k == 1 ? (loan->bothEnds ? n0 : nextDay(n0))
                                         : nextDay(loan->interestDaysRule ? businessDay(N(k - 1)) : N(k - 1));
                const Ymd end = loan->interestDaysRule ? businessDay(N(k)) : N(k);
                interestByDays(loan->rates, start, end, remaining, &interest, &days);
            } else {
                interest = rateOf(loan->rates, rateIndex(loan->rates, N(k))) * remaining / 12;
            }
        }
        if (corr && (corr->flags & 1))
            interest = corr->interest;
        // Cut to whole yen before the principal is worked out, because with other repayment
        // methods the principal depends on it.
        interest = std::floor(interest);

        // With method 0 the amount is pure principal. Otherwise it is the whole payment with
        // interest inside: 100,000 with 1,249 interest repays 98,751. The limit to the balance
        // lets the last row end at exactly 0.
        double principal = advance || loan->repayMethod == 0 ? amount : amount - interest;
        principal = std::min(principal, remaining);
        // A payment that does not exceed its interest would never clear the loan. Row 0 is exempt
        // because it repays nothing by design.
        if (!advance && k >= 1 && principal <= 0)
            return -2;
        remaining -= principal;

        auto row = std::make_unique<CPLWKariDetail>();
        row->owner = this;
        // The counter is shared by all schedules and keeps rising; the check for taken numbers
        // covers this schedule's rows only.
        row->id = PlwUidMgr().Next(2, [this](int v) {
            for (const auto &r : items)
                if (r->id == v)
                    return true;
            return false;
        });
        row->loanUid = loan->uid;
        row->flags = corr ? corr->flags : 0;
        row->instalment = k;
        const Ymd date = N(k);
        row->year = date.y;
        row->month = date.m;
        row->day = date.d;
        row->principal = principal;
        row->interest = interest;
        row->remaining = remaining;
        row->stamp = loan->stamp;
        row->interestDays = days;
        items.push_back(std::move(row));
        if (remaining <= 0)
            return 0;
    }
    return 0;
}

bool CPLWKariCorrectList::Load()
{
    RemoveAll();
    const QString file = PlwCompanyFile(owner ? owner->fileName : QString());
    // Without an open company the list stays empty and the load succeeds.
    if (file.isEmpty())
        return true;
    try {
        DaoDatabase own;
        DaoDatabase &db = PlwReadDatabase(file, own);
        // A correction stays in the list with the fields read so far.
        std::unique_ptr<CPLWKariCorrect> c;
        forEachRow(
            db, "PLW借入金詳細修正", 17,
            [&](DaoRecordset &rs) {
                c = std::make_unique<CPLWKariCorrect>();
                c->owner = this;
                c->uid = intField(rs, "UID");
                c->loanUid = intField(rs, "借入金UID");
                c->instalment = intField(rs, "回次");
                c->principal = doubleField(rs, "元金返済額");
                c->interest = doubleField(rs, "支払利息");
                c->flags = intField(rs, "修正項目") & 0xFF;
                c->stamp = intField(rs, "最終更新");
            },
            [&](bool) { items.push_back(std::move(c)); });
    } catch (const DaoException &e) {
        ReportPlwError(e, 19);
        return false;
    }
    return true;
}

CPLWKariData *CPLWKariDataList::FindByUID(int uid) const
{
    for (const auto &l : items)
        if (l->uid == uid)
            return l.get();
    return nullptr;
}

bool CPLWKariDataList::Load()
{
    RemoveAll();
    const QString file = PlwCompanyFile(owner ? owner->fileName : QString());
    if (file.isEmpty())
        return true;
    CPLWKariCorrectList *corrections = owner ? &owner->corrections : nullptr;
    try {
        DaoDatabase own;
        DaoDatabase &db = PlwReadDatabase(file, own);
        std::unique_ptr<CPLWKariData> loan;
        // Rates are not loaded yet, so this pass judges principal alone. A loan whose Build does
        // not answer 0 is left out of the list. Moving the pointer into the list does not move the
        // loan, so its schedule's owner stays valid.
        forEachRow(
            db, "PLW借入金", 20,
            [&](DaoRecordset &rs) {
                loan = std::make_unique<CPLWKariData>();
                loan->owner = this;
                loan->accounts = owner ? owner->accounts : nullptr;
                loan->uid = intField(rs, "UID");
                loan->lender = textField(rs, "借入先");
                loan->amount = doubleField(rs, "借入金額");
                loan->year = intField(rs, "借入年");
                loan->month = intField(rs, "借入月");
                loan->day = intField(rs, "借入日");
                loan->repayYear = intField(rs, "返済開始年");
                loan->repayMonth = intField(rs, "返済開始月");
                loan->repayDay = intField(rs, "返済日");
                loan->repayMethod = intField(rs, "返済方法");
                loan->first = doubleField(rs, "初回");
                loan->later = doubleField(rs, "２回目");
                loan->annualRate = intField(rs, "利率（年利）");
                loan->interestPayment = intField(rs, "利息支払方法");
                loan->interestCalc = intField(rs, "利息計算方法");
                loan->bothEnds = intField(rs, "初回利息両端");
                loan->interestDaysRule = intField(rs, "利息日数決定");
                loan->stamp = intField(rs, "最終更新");
            },
            [&](bool) {
                // Whether a loan is kept is decided on its schedule without
                // interest, built from the fields read so far.
                if (loan->schedule.Build(loan.get(), corrections) == 0)
                    items.push_back(std::move(loan));
            });
        // Entries are appended in table order, the order rateIndex relies on. Those of a loan that
        // was left out find no match and are ignored. A field error here is not confined to its
        // row: it ends the load, and the kept loans retain their schedules without interest.
        forEachRow(db, "PLW借入金利息", [&](DaoRecordset &rs) {
            PlwRateEntry r;
            r.uid = intField(rs, "UID");
            r.year = intField(rs, "年");
            r.month = intField(rs, "月");
            r.day = intField(rs, "日");
            r.rate = intField(rs, "利率");
            if (CPLWKariData *loan = FindByUID(intField(rs, "借入金UID")))
                loan->rates.push_back(r);
        });
    } catch (const DaoException &e) {
        ReportPlwError(e, 22);
        return false;
    }
    // Builds again with the rates in place. The result no longer decides anything: a loan whose
    // payments fail to cover the interest stays in the list with the rows made up to that point.
    for (const auto &loan : items)
        loan->schedule.Build(loan.get(), corrections);
    return true;
}
