// SPDX-License-Identifier: GPL-3.0-or-later
#include "cashflow/PlwTegata.h"

#include <unordered_map>
#include <unordered_set>

#include <QDate>

#include "cashflow/PlwCalendar.h"
#include "cashflow/PlwFields.h"
#include "cashflow/PlwKamoku.h"
#include "cashflow/PlwTables.h"
#include "ledger/BumonMas.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "session/TVRDatabase.h"

namespace {

using plw::doubleField;
using plw::field;
using plw::forEachRow;
using plw::intField;

// Stands in the tables for an empty text: stored() writes it and cut() turns it back into an empty
// string, so both must use the same marker.
const QString kTegataNullText = QStringLiteral("@NULL STR@");
// A bill's key in the copy's tables is type * kTypeBase + number, which keeps receivable and
// payable bills with equal numbers apart. Payable bill 42 is stored as 1000000042; dividing gives
// type 1 and the remainder gives 42. This holds for numbers from 0 to 999999999.
constexpr qint64 kTypeBase = 1000000000;

// A text cut to its field: the field's size less the terminating byte.
QString cut(const QVariant &v, int size)
{
    QString s = IsNull(v) ? QString() : v.toString();
    if (s == kTegataNullText)
        s.clear();
    // The limit counts QString's UTF-16 units, so size 11 keeps at most 10 of them. Load and
    // LoadTables must pass the same size for the same field, or SameAs would find a difference in
    // a long text that nobody changed.
    return s.left(size - 1);
}

QVariant stored(const QString &s)
{
    return s.isEmpty() ? QVariant(kTegataNullText) : QVariant(s);
}

int asInt(const QVariant &v)
{
    return IsNull(v) ? 0 : v.toInt();
}

int asShort(const QVariant &v)
{
    // Narrowing to 16 bits wraps a value out of range: 40000 comes back as -25536.
    return int(qint16(asInt(v)));
}

double asDouble(const QVariant &v)
{
    return IsNull(v) ? 0.0 : v.toDouble();
}

int todayNumber()
{
    // Dates are plain decimal numbers here: 5 March 2024 is 20240305. They compare in calendar
    // order and come apart again with / and %.
    const QDate d = PlwToday();
    return d.year() * 10000 + d.month() * 100 + d.day();
}

} // namespace

// Members are initialised in the order they are declared, so collectionDate already holds today
// when presentationDate copies it. Declaring them the other way round would copy an unset value.
TegataRecord::TegataRecord() : collectionDate(todayNumber()), presentationDate(collectionDate) {}

bool TegataRecord::SameAs(const TegataRecord &o) const
{
    // Synchronise rewrites the copy on the strength of this comparison, so a field added to
    // TegataRecord must be added here too, or a change in it would go unnoticed. Outcomes compare
    // by count, order and every field; amounts compare exactly.
    return collectionDate == o.collectionDate && billKind == o.billKind && billNumber == o.billNumber &&
           amount == o.amount && presentationDate == o.presentationDate && counterAccount == o.counterAccount &&
           subAccountCode == o.subAccountCode && drawer == o.drawer && dueDate == o.dueDate &&
           bankCode == o.bankCode && payingBank == o.payingBank && payingBranch == o.payingBranch &&
           debtorName == o.debtorName && debtorAddress == o.debtorAddress && acceptorName == o.acceptorName &&
           acceptorAddress == o.acceptorAddress && description == o.description &&
           accommodation == o.accommodation && department == o.department && remarks == o.remarks &&
           outcomes == o.outcomes;
}

bool TegataRecord::IsOpen(int type) const
{
    if (outcomes.empty())
        return true;
    // Only the last outcome decides, so outcomes must stay in the order they were read. A
    // receivable bill with statuses 1 then 5 is open, while a payable one with the same outcomes
    // is closed.
    const int s = outcomes.back().status;
    return s == 0 || s == 1 || (type == 0 && s == 5);
}

void CTegataReader::Load(int t)
{
    // Cleared before the connection is looked up, so without a database the reader ends up empty
    // and does not keep the bills of an earlier call.
    bills.clear();
    type = t;
    DaoDatabase *db = m_db ? m_db : g_pDaoDatabase;
    if (!db)
        return;
    // Any type other than 0 selects the payable tables.
    const QString kind = t == 0 ? QStringLiteral("受取") : QStringLiteral("支払");
    try {
        DaoRecordset rs(db);
        rs.Open(dbOpenForwardOnly, QStringLiteral("SELECT * FROM [手形-%1]%2").arg(kind, QString()));
        // The outcomes of each bill, in table order, read in one pass.
        std::unordered_map<int, std::vector<TegataOutcome>> outcomesOf;
        DaoRecordset outs(db);
        outs.Open(dbOpenForwardOnly, QStringLiteral("SELECT * FROM [手形-%1顛末]").arg(kind));
        for (; !outs.IsEOF(); outs.MoveNext()) {
            TegataOutcome o;
            // The suite's tables are read by column position, so these indexes depend on the
            // column order. Column 0, the number of the bill the outcome belongs to, is used as
            // the map key below.
            o.status = asShort(outs.GetFieldValue(1));
            o.date = asInt(outs.GetFieldValue(2));
            o.dueDate = asInt(outs.GetFieldValue(3));
            o.billNumber = cut(outs.GetFieldValue(4), 11);
            o.bankCode = asShort(outs.GetFieldValue(5));
            o.discountCharge = asDouble(outs.GetFieldValue(6));
            o.stampDuty = asDouble(outs.GetFieldValue(7));
            o.account = asShort(outs.GetFieldValue(8));
            o.subAccount = asShort(outs.GetFieldValue(9));
            o.endorsee = cut(outs.GetFieldValue(10), 31);
            o.journalMade = asShort(outs.GetFieldValue(11));
            outcomesOf[asInt(outs.GetFieldValue(0))].push_back(std::move(o));
        }
        for (; !rs.IsEOF(); rs.MoveNext()) {
            TegataRecord b;
            b.number = asInt(rs.GetFieldValue(0));
            b.collectionDate = asInt(rs.GetFieldValue(1));
            b.billKind = asShort(rs.GetFieldValue(2));
            b.billNumber = cut(rs.GetFieldValue(3), 11);
            b.amount = asDouble(rs.GetFieldValue(4));
            b.presentationDate = asInt(rs.GetFieldValue(5));
            b.counterAccount = asShort(rs.GetFieldValue(6));
            b.subAccountCode = asShort(rs.GetFieldValue(7));
            b.drawer = cut(rs.GetFieldValue(8), 30);
            b.dueDate = asInt(rs.GetFieldValue(9));
            b.bankCode = asShort(rs.GetFieldValue(10));
            b.payingBank = cut(rs.GetFieldValue(11), 17);
            b.payingBranch = cut(rs.GetFieldValue(12), 17);
            b.debtorName = cut(rs.GetFieldValue(13), 31);
            b.debtorAddress = cut(rs.GetFieldValue(14), 41);
            b.acceptorName = cut(rs.GetFieldValue(15), 31);
            b.acceptorAddress = cut(rs.GetFieldValue(16), 41);
            b.description = cut(rs.GetFieldValue(17), 51);
            b.accommodation = asShort(rs.GetFieldValue(18));
            // Department and remarks are columns 19 and 20, so they are read only when there are
            // at least 21 columns. With fewer, department stays 0 and remarks stays empty.
            if (rs.GetFieldCount() > 20) {
                b.department = asShort(rs.GetFieldValue(19));
                b.remarks = cut(rs.GetFieldValue(20), 51);
            }
            if (const auto it = outcomesOf.find(b.number); it != outcomesOf.end())
                b.outcomes = it->second;
            bills.push_back(std::move(b));
        }
    } catch (const DaoException &e) {
        ShowDaoError(e); // the bills read until then are used
    }
}

void CTegataReader::KeepOpen()
{
    // Runs from the back so that an erase moves only bills already examined. The test comes before
    // the decrement takes effect, so the unsigned index ends cleanly at 0 and an empty list is
    // never entered.
    for (size_t i = bills.size(); i-- > 0;)
        if (!bills[i].IsOpen(type))
            bills.erase(bills.begin() + std::ptrdiff_t(i));
}

void CPLWTegataDataList::Clear()
{
    // The byType lists point into the entries that all owns, so they are emptied before the
    // entries are destroyed. Pointers obtained earlier from Find are invalid after this.
    byType[0].clear();
    byType[1].clear();
    all.clear();
}

CPLWTegataData *CPLWTegataDataList::Find(int type, int number) const
{
    // Entries of other types can exist in all, but they are in neither list; the check also keeps
    // the array index within 0 and 1.
    if (type < 0 || type > 1)
        return nullptr;
    for (CPLWTegataData *e : byType[type])
        if (e->record.number == number)
            return e;
    return nullptr;
}

int CPLWTegataDataList::IndexOf(const CPLWTegataData *entry) const
{
    // Compares addresses, not contents, so null or an entry of another list gives -1. An index is
    // valid only until entries are added or removed.
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].get() == entry)
            return int(i);
    return -1;
}

bool CPLWTegataDataList::LoadTables()
{
    Clear();
    m_load.Begin();
    const QString file = PlwCompanyFile(fileName);
    // Having no company file is not an error: the lists stay empty and the load counts as
    // successful.
    if (file.isEmpty())
        return true;
    try {
        // Declared outside the reference because db may refer to it: PlwReadDatabase returns
        // either the living scope's connection or this one.
        DaoDatabase own;
        DaoDatabase &db = PlwReadDatabase(file, own);
        forEachRow(db, "PLW手形", [&](DaoRecordset &rs) {
            auto e = std::make_unique<CPLWTegataData>();
            TegataRecord &b = e->record;
            // The key is read as a double, which holds whole numbers of this size exactly, and
            // loses its type part here: 1000000042 gives 42. The type is taken from its own column
            // below.
            b.number = int(qint64(doubleField(rs, "オートナンバー")) % kTypeBase);
            b.collectionDate = intField(rs, "回収日");
            b.billKind = intField(rs, "手形種類");
            b.billNumber = cut(field(rs, "手形番号"), 11);
            b.amount = doubleField(rs, "金額");
            b.presentationDate = intField(rs, "提出日");
            b.counterAccount = intField(rs, "相手勘定");
            b.subAccountCode = intField(rs, "補助コード");
            b.drawer = cut(field(rs, "振出人"), 30);
            b.dueDate = intField(rs, "手形期日");
            b.bankCode = intField(rs, "銀行名コード");
            b.payingBank = cut(field(rs, "支払場所銀行"), 17);
            b.payingBranch = cut(field(rs, "支払場所支店"), 17);
            b.debtorName = cut(field(rs, "債務者氏名"), 31);
            b.debtorAddress = cut(field(rs, "債務者住所"), 41);
            b.acceptorName = cut(field(rs, "引受人氏名"), 31);
            b.acceptorAddress = cut(field(rs, "引受人住所"), 41);
            b.description = cut(field(rs, "摘要"), 51);
            b.accommodation = intField(rs, "融通手形");
            b.department = intField(rs, "部門");
            b.remarks = cut(field(rs, "備考"), 51);
            e->type = intField(rs, "タイプ");
            CPLWTegataData *raw = e.get();
            all.push_back(std::move(e));
            // A row of any other type is kept in all only. Find cannot reach it, and the next
            // Synchronise marks it deleted.
            if (raw->type == 0 || raw->type == 1)
                byType[raw->type].push_back(raw);
        });
        // The bills by type and number, looked up once (the first of a number
        // takes the outcomes, as Find gives it).
        std::unordered_map<int, CPLWTegataData *> byNumber[2];
        for (int t = 0; t < 2; ++t)
            for (CPLWTegataData *e : byType[t])
                byNumber[t].emplace(e->record.number, e);
        forEachRow(db, "PLW手形顛末", [&](DaoRecordset &os) {
            const qint64 key = qint64(doubleField(os, "手形オートナンバー"));
            // Outcome rows have no type column, so the type comes from the key: 1000000042 belongs
            // to payable bill 42, while 2000000005 gives type 2 and is skipped.
            const qint64 type = key / kTypeBase;
            if (type < 0 || type > 1)
                return;
            const auto found = byNumber[type].find(int(key % kTypeBase));
            // An outcome whose bill was not loaded is skipped, and so disappears from the table at
            // the next SaveTables, which writes only what is in memory.
            if (found == byNumber[type].end())
                return;
            CPLWTegataData *e = found->second;
            TegataOutcome o;
            o.status = intField(os, "顛末");
            o.date = intField(os, "日付");
            o.dueDate = intField(os, "手形期日");
            o.billNumber = cut(field(os, "手形番号"), 11);
            o.bankCode = intField(os, "銀行名コード");
            o.discountCharge = doubleField(os, "割引料");
            o.stampDuty = doubleField(os, "印紙代");
            o.account = intField(os, "勘定科目");
            o.subAccount = intField(os, "補助科目");
            o.endorsee = cut(field(os, "裏書先"), 31);
            o.journalMade = intField(os, "仕訳データ作成");
            e->record.outcomes.push_back(std::move(o));
        });
    } catch (const DaoException &e) {
        ReportPlwError(e, 33);
        // The lists may be half filled at this point. Recording the failure is what makes
        // SaveTables refuse to replace the tables with them.
        m_load.Failed(file, e);
        return false;
    }
    return true;
}

bool CPLWTegataDataList::SaveTables()
{
    // The failed load was reported with its cause.
    if (!m_load.ReadWhole())
        return false;
    // Entries marked deleted leave memory before anything is written, even when there is no file
    // to write to. Going backwards keeps the remaining indexes valid.
    for (size_t i = all.size(); i-- > 0;) {
        if (!all[i]->deleted)
            continue;
        // The raw pointer must leave byType while the entry still exists; the erase from all
        // destroys it.
        for (auto &list : byType)
            std::erase(list, all[i].get());
        all.erase(all.begin() + std::ptrdiff_t(i));
    }
    const QString file = PlwCompanyFile(fileName);
    if (file.isEmpty())
        return true;
    DaoDatabase db;
    bool inTransaction = false;
    try {
        db.Open(file, false, false, CompanyConnectString(), DaoPath::Chosen);
        // Both tables in one transaction: a failure leaves them as they were.
        db.BeginTrans();
        // Set only once BeginTrans has succeeded, so the handler does not roll back a transaction
        // that never began.
        inTransaction = true;
        db.Execute(QStringLiteral("delete from PLW手形"));
        for (const auto &e : all) {
            const TegataRecord &b = e->record;
            // Values bind by position, so the column list, the 22 placeholders and the value list
            // must change together.
            db.Execute(QStringLiteral("insert into PLW手形 (オートナンバー, 回収日, 手形種類, 手形番号, 金額, 提出日, 相手勘定, "
                                      "補助コード, 振出人, 手形期日, 銀行名コード, 支払場所銀行, 支払場所支店, 債務者氏名, "
                                      "債務者住所, 引受人氏名, 引受人住所, 摘要, 融通手形, 部門, 備考, タイプ) values "
                                      "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {qint64(e->type) * kTypeBase + b.number, b.collectionDate, b.billKind, stored(b.billNumber),
                        b.amount, b.presentationDate, b.counterAccount, b.subAccountCode, stored(b.drawer), b.dueDate,
                        b.bankCode, stored(b.payingBank), stored(b.payingBranch), stored(b.debtorName),
                        stored(b.debtorAddress), stored(b.acceptorName), stored(b.acceptorAddress),
                        stored(b.description), b.accommodation, b.department, stored(b.remarks), e->type});
        }
        db.Execute(QStringLiteral("delete from PLW手形顛末"));
        for (const auto &e : all) {
            // Written in vector order, because the status of the last outcome decides whether the
            // bill is open.
            for (const TegataOutcome &o : e->record.outcomes)
                db.Execute(QStringLiteral("insert into PLW手形顛末 (手形オートナンバー, 顛末, 日付, 手形期日, 手形番号, "
                                          "銀行名コード, 割引料, 印紙代, 勘定科目, 補助科目, 裏書先, 仕訳データ作成) values "
                                          "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {qint64(e->type) * kTypeBase + e->record.number, o.status, o.date, o.dueDate,
                            stored(o.billNumber), o.bankCode, o.discountCharge, o.stampDuty, o.account,
                            o.subAccount, stored(o.endorsee), o.journalMade});
        }
        db.CommitTrans();
    } catch (const DaoException &e) {
        if (inTransaction) {
            try {
                // An error from the rollback itself is swallowed so that the one reported is the
                // failure that caused it.
                db.Rollback();
            } catch (const DaoException &) {
            }
        }
        ReportPlwError(e, 34);
        return false;
    }
    return true;
}

bool CPLWTegataDataList::Synchronise(const CTegataReader &receivable, const CTegataReader &payable,
                                     CPLWKamokuDataMgr *accounts)
{
    // Reloading also discards due dates moved by an earlier call. Comparing those with the suite's
    // dates would make every moved bill look changed.
    if (!LoadTables())
        return false;
    const CTegataReader *readers[2] = {&receivable, &payable};
    // The copy's bills and the suite's open bills by number, looked up once.
    std::unordered_map<int, CPLWTegataData *> copied[2];
    std::unordered_set<int> open[2];
    for (int t = 0; t < 2; ++t) {
        for (CPLWTegataData *e : byType[t])
            copied[t].emplace(e->record.number, e);
        for (const TegataRecord &b : readers[t]->bills)
            if (b.IsOpen(t))
                open[t].insert(b.number);
    }
    // The type test comes first because open has only two elements. Marked entries stay in the
    // lists until SaveTables removes them.
    for (const auto &e : all)
        if (!((e->type == 0 || e->type == 1) && open[e->type].count(e->record.number)))
            e->deleted = 1;
    bool anyChange = false;
    for (int t = 0; t < 2; ++t) {
        for (const TegataRecord &b : readers[t]->bills) {
            if (!b.IsOpen(t))
                continue;
            // A bill already copied keeps its entry, and changed stays 0 unless a field differs.
            if (const auto found = copied[t].find(b.number); found != copied[t].end()) {
                CPLWTegataData *e = found->second;
                if (!e->record.SameAs(b)) {
                    e->record = b;
                    e->changed = 1;
                    anyChange = true;
                }
                continue;
            }
            auto e = std::make_unique<CPLWTegataData>();
            e->record = b;
            e->type = t;
            e->changed = 1;
            // Registered at once, so a second bill of the same number in the reader updates this
            // entry and does not add another. The raw pointers are taken before the move below,
            // which leaves e empty.
            copied[t].emplace(b.number, e.get());
            byType[t].push_back(e.get());
            all.push_back(std::move(e));
            anyChange = true;
        }
    }
    // A bill that merely closed sets no flag in the loop above, so deletions are counted here;
    // otherwise its row would stay in the table.
    for (const auto &e : all)
        anyChange = anyChange || e->deleted;
    if (anyChange)
        SaveTables();

    // Due dates on bank holidays move by the bills account's rule; the
    // tables keep the dates as the suite has them.
    for (int t = 0; t < 2; ++t) {
        // Role 0 is the account for receivable bills and role 1 the one for payable bills. Without
        // an account manager or a matching account, that type's due dates stay as they are.
        const CPLWKamokuData *account =
            accounts ? accounts->accounts.FindByUid(accounts->roles.role[t]) : nullptr;
        if (!account)
            continue;
        for (CPLWTegataData *e : byType[t]) {
            int y = e->record.dueDate / 10000, m = e->record.dueDate / 100 % 100, d = e->record.dueDate % 100;
            if (!IsBankHoliday(y, m, d))
                continue;
            // Rule 0 moves the date back, rule 2 moves it forward, and any other value leaves it
            // on the holiday. Year and month are passed by address too, since the move can cross a
            // month or year end.
            if (account->holidayRule == 0)
                PreviousBusinessDay(y, m, d, &y, &m, &d);
            else if (account->holidayRule == 2)
                NextBusinessDay(y, m, d, &y, &m, &d);
            // Changed in memory only, after the save. If the next business day after 20240504 is
            // 20240507, rule 2 gives 2024 * 10000 + 5 * 100 + 7. Calling SaveTables after this
            // point would write the moved dates into the table.
            e->record.dueDate = y * 10000 + m * 100 + d;
        }
    }
    return true;
}
