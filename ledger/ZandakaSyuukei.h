// SPDX-License-Identifier: GPL-3.0-or-later
// The trial balance of the shared ledger for the open company's fiscal year:
// per department and per account the opening balance, debit and credit of a
// movement period and the closing balance, the same per month and for the
// closing period, sub-account rows, the consumption-tax rows and the total
// rows of the class tree. Figures come from the account master's stored
// amounts and the journal lines; earlier terms from the past-year data.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include <QDate>
#include <QString>

class CKanjouMas;
class CBumonMas;
class CData;
struct CBumonData;
struct KamokuRecord;
struct HojoKamokuRecord;
struct CompanyInfo;

struct CZandakaSyuukeiParam {
    int Kind = 0;
    QDate DateFrom;
    QDate DateTo;
    int NoRollUp = 0;
    int KeepBumon = 0;
    int TaxIncluded = 0;
    int HojoAsRows = 0;
    int SummingTotalsOnly = 0;
    int ToYearEnd = 0;
    int FromYearEnd = 0;
    int ExtraColumn = 0;
    int BalanceOnly = 0;
    QString SearchText;
    int KamokuCode = 0;

    void Clear() { *this = CZandakaSyuukeiParam(); }
};

// Positions in an amount block of one column.
namespace syuukei {
constexpr int kBlockSize = 113;
constexpr int kOpening = 0;
constexpr int kDebit = 1;
constexpr int kCredit = 2;
constexpr int kClosing = 3;
constexpr int kKeigen = 8;
constexpr int kPeriods = 13; // twelve months and the closing period
constexpr int kClosingPeriod = 12;
inline constexpr int periodOpening(int m) { return 9 + 8 * m; }
inline constexpr int periodDebit(int m) { return 10 + 8 * m; }
inline constexpr int periodCredit(int m) { return 11 + 8 * m; }
inline constexpr int periodClosing(int m) { return 12 + 8 * m; }
} // namespace syuukei

using SyuukeiBlock = std::array<double, syuukei::kBlockSize>;

struct SyuukeiHojoRow {
    int kind = 1;
    int code = 0; // 0: the row "すべて"
    QString name;
    QString name2;
    std::vector<SyuukeiBlock> blocks;
    int accountCode = 0;
};

struct SyuukeiKamokuRow {
    int kind = 0; // 0 account or its extra row, 3 total row
    int sortKey = 0;
    int code = 0;
    int side = 0; // 0 debit, 1 credit
    QString name;
    QString name2;
    std::vector<SyuukeiBlock> blocks;
    std::vector<std::unique_ptr<SyuukeiHojoRow>> hojo;
    std::array<int, 10> path{};
    // Total rows only.
    int depth = 0;
    int addsToParent = 0;
    int displayKind = 0;
    SyuukeiKamokuRow *parentTotal = nullptr;
};

using SyuukeiRows = std::vector<std::unique_ptr<SyuukeiKamokuRow>>;

struct SyuukeiBumon {
    int code = 0;
    QString name;
    int parent = -1;
    std::array<SyuukeiRows, 4> groups;
    SyuukeiKamokuRow *tax1 = nullptr;
    SyuukeiKamokuRow *tax2 = nullptr;
    SyuukeiKamokuRow *special2 = nullptr;
    SyuukeiKamokuRow *income = nullptr;
    SyuukeiKamokuRow *profit = nullptr;
    SyuukeiKamokuRow *special4 = nullptr;
    std::vector<double> work = std::vector<double>(2856, 0.0);
    int commonChildren = 0;
};

class CZandakaSyuukei {
public:
    CZandakaSyuukei();
    ~CZandakaSyuukei();
    CZandakaSyuukei(const CZandakaSyuukei &) = delete;
    CZandakaSyuukei &operator=(const CZandakaSyuukei &) = delete;

    void GroupHojoByKamoku();
    void Reset();
    void BuildBumonList(const CBumonData *first);
    int Run(int columns, const CZandakaSyuukeiParam &param, bool showWait);
    int Aggregate(int columns, const CZandakaSyuukeiParam &param, bool showWait);

    int FindKamokuGroup(const KamokuRecord &k) const;
    SyuukeiKamokuRow *FindKamokuRow(SyuukeiBumon &node, int code) const;
    static SyuukeiHojoRow *FindHojoRow(SyuukeiKamokuRow &row, int code);
    static void RecalcKamokuRow(SyuukeiKamokuRow &row, int column, int period, int side, bool balanceOnly);
    static void RecalcHojoRow(SyuukeiHojoRow &row, int column, int period, int side, bool balanceOnly);
    void AddPastYearColumn(int kind, int term, int column, int from, int to, int noRollUp, int extraColumn,
                           int toYearEnd, int taxIncluded);

    std::vector<std::unique_ptr<SyuukeiBumon>> m_nodes;
    // The account left out of the journal's sides, and the two
    // consumption-tax accounts (0: none), taken from the session.
    int m_excludedKamoku = 0;
    int m_taxKamoku1 = 0;
    int m_taxKamoku2 = 0;
    // Caption of the extra row of a special-kind-4 account.
    QString m_special4Caption;

private:
    struct Month {
        int year, month, lastDay;
        int last() const { return year * 10000 + month * 100 + lastDay; }
        int first() const { return year * 10000 + month * 100 + 1; }
    };
    void buildMonths();
    int periodOf(int date, int siwakeKubun) const;
    bool departmentMode() const;
    void addAccountRows(const CZandakaSyuukeiParam &p, int columns);
    void fillStored(SyuukeiBlock &b, int side, double opening, const std::array<std::array<double, 3>, 13> &amounts,
                    bool balanceOnly) const;
    void postLines(const CZandakaSyuukeiParam &p);
    void addLineAmount(SyuukeiBumon &node, int nodeIndex, int code, int hojoCode, const QString &hojoName, int side,
                       double amount, int period, bool opening, bool keigen, bool balanceOnly, bool rollUp);
    void addToRow(SyuukeiKamokuRow &row, int side, double amount, int period, bool opening, bool keigen,
                  bool balanceOnly);
    void addToHojo(SyuukeiKamokuRow &row, int hojoCode, const QString &hojoName, int side, double amount, int period,
                   bool opening, bool balanceOnly);
    int buildTotalRows(SyuukeiBumon &node, int group, const std::vector<std::unique_ptr<struct KanjouKubunNode>> &level,
                       int depth, SyuukeiKamokuRow *parentTotal, SyuukeiBlock *sums, int sumSide, int columns,
                       bool balanceOnly);
    void carryPeriods(int columns, bool balanceOnly);
    void profitAndDifference(const CZandakaSyuukeiParam &p, int columns);
    void percentagesAndRemovals(const CZandakaSyuukeiParam &p, int columns);
    std::vector<int> ancestors(int nodeIndex) const;

    const CKanjouMas &m_kanjou;
    const CBumonMas &m_bumon;
    const CompanyInfo &m_rec;
    std::map<qint64, std::vector<const HojoKamokuRecord *>> m_hojoByKamoku;
    std::vector<Month> m_months;
    int m_closingPeriod = 12;
    int m_from = 0;
    int m_to = 0;
    int m_columns = 1;
};

// Key of the sub-accounts of (account, department): the account shifted
// left by 16 and the department as an unsigned 16-bit value.
inline qint64 SyuukeiHojoKey(int account, int bumon)
{
    return (qint64(account) << 16) | quint16(bumon);
}
