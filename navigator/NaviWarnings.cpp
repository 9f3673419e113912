// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigator/NaviWarnings.h"

#include <sqlite3.h>

#include "platform/dao/DaoDatabase.h"
#include "session/DateHelpers.h"

namespace {

// Decides which of four warning kinds the start screen lists and supplies their texts and commands
// from one table. EvaluateNaviWarnings checks its input, asks SundryBalanceDiffers and
// LastMonthStart, and returns the kinds that apply as numbers in ascending order. NaviWarnCaption,
// NaviWarnTooltip and NaviWarnCommand take the same numbers as table indexes, so the order of the
// table must not change on its own.
struct WarnKind {
    const char *caption;
    const char *tooltip;
    int command;
};
const WarnKind kKinds[4] = {
    {"諸口貸借差額あり", "諸口に貸借差額があります。\n【元帳】をご確認下さい。\n\n* クリックすると解決画面を表示します。",
     32822},
    {"決算書科目未設定あり",
     "決算書科目に未設定の勘定科目があります。\n【決算書科目設定】の（勘定科目）をご確認下さい。\n\n* "
     "クリックすると解決画面を表示します。",
     32907},
    {"消費税課税標準不一致あり",
     "申告書内の金額と仕訳を集計した金額が不一致です。\n消費税申告書の【再計算】を行って下さい。\n\n* "
     "クリックすると解決画面を表示します。",
     32888},
    {"会計期間最終月です", "消費税課税事業者の選択や課税方式の変更は前課税期間内の届出書が必要です。", 0},
};

// A throw from the lookup counts as an absent column, so the balance check drops the tax rule
// instead of failing.
bool hasColumn(DaoDatabase &db, const QString &table, const QString &column)
{
    DaoFieldInfo info;
    try {
        return db.GetFieldInfo(table, column, &info);
    } catch (...) {
        return false;
    }
}

// One side's amount of a journal line. A line whose tax class is 0 but
// carries tax on an account that takes no tax counts without its tax, as
// if the tax had been cleared.
QString sideAmount(int side, int taxTreatment, bool taxFlagColumn)
{
    const QString n = QString::number(side);
    if (taxTreatment == 2)
        return QStringLiteral("Kingaku%1").arg(n);
    const QString flag = side == 1 ? QStringLiteral("消費税貸") : QStringLiteral("消費税借");
    // Without the flag columns this branch must be left out: naming a missing column would make
    // the whole statement fail to prepare.
    const QString untaxed =
        taxFlagColumn ? QStringLiteral("WHEN ZeiKubun%1 = 0 AND Zei%1 <> 0 AND EXISTS (SELECT 1 FROM \"勘定科目\" AS K "
                                       "WHERE CAST(COALESCE(K.\"ｺｰﾄﾞ\", 0) AS INTEGER) = D.KanjouCode%1 AND K.\"%2\" = 0) "
                                       "THEN Kingaku%1 ")
                            .arg(n, flag)
                      : QString();
    // The first matching branch wins. With Kingaku 1000 and Zei 100, ZeiFlag 2 counts 1000, and
    // other flags count 1100 unless the untaxed branch applies.
    return QStringLiteral("CASE WHEN ZeiFlag%1 = 2 THEN Kingaku%1 %2ELSE Kingaku%1 + Zei%1 END").arg(n, untaxed);
}

} // namespace

QString NaviWarnCaption(int kind)
{
    return kind >= 0 && kind < 4 ? QString::fromUtf8(kKinds[kind].caption) : QString();
}

QString NaviWarnTooltip(int kind)
{
    return kind >= 0 && kind < 4 ? QString::fromUtf8(kKinds[kind].tooltip) : QString();
}

int NaviWarnCommand(int kind)
{
    return kind >= 0 && kind < 4 ? kKinds[kind].command : 0;
}

// For 20230401 to 20240331 the steps reach 20240301; the next, 20240401, lies past the end, so
// 20240301 is returned.
int LastMonthStart(int s, int e)
{
    if (s > e)
        return -1;
    const int day = s % 100;
    int y = s / 10000, m = s / 100 % 100;
    int d = s;
    for (;;) {
        if (++m > 12) {
            m = 1;
            ++y;
        }
        // The clamp starts from the original day each time, so a start on the 31st gives 28
        // February and then 31 March again.
        const int next = y * 10000 + m * 100 + std::min(day, GetDaysInMonth(y, m));
        if (next > e)
            return d;
        d = next;
    }
}

bool SundryBalanceDiffers(DaoDatabase &db, int sundryCode, int taxTreatment)
{
    const bool flags = hasColumn(db, QStringLiteral("勘定科目"), QStringLiteral("消費税貸")) &&
                       hasColumn(db, QStringLiteral("勘定科目"), QStringLiteral("消費税借"));
    const QString sql = SundryBalanceSql(taxTreatment, flags);
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db.handle(), text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return false; // no journal: nothing to compare
    }
    sqlite3_bind_int(stmt, 1, sundryCode);
    double debit = 0, credit = 0;
    // TOTAL yields 0.0 for no rows, so an empty journal balances.
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        debit = sqlite3_column_double(stmt, 0);
        credit = sqlite3_column_double(stmt, 1);
    }
    sqlite3_finalize(stmt);
    return debit != credit;
}

QString SundryBalanceSql(int taxTreatment, bool zeroTaxRule)
{
    // Each side is filtered on its own. With 1000 posted against the sundry account and 600 and
    // 400 the other way, both totals are 1000.
    return QStringLiteral("SELECT (SELECT TOTAL(CAST(%1 AS INTEGER)) FROM \"Data\" AS D WHERE KanjouCode1 <> ?1), "
                          "(SELECT TOTAL(CAST(%2 AS INTEGER)) FROM \"Data\" AS D WHERE KanjouCode2 <> ?1)")
        .arg(sideAmount(1, taxTreatment, zeroTaxRule), sideAmount(2, taxTreatment, zeroTaxRule));
}

bool EvaluateNaviWarnings(const NaviWarnInput &in, std::vector<int> *list)
{
    if (in.paneFlag == 0 || !in.db || !in.db->IsOpen())
        return false;
    bool set[4] = {false, false, false, false};
    // The journal is summed only for a pane flag of exactly 1; another nonzero flag still allows
    // the last-month warning.
    if (in.paneFlag == 1 && in.companyOpen && !in.readOnly)
        set[0] = SundryBalanceDiffers(*in.db, in.sundryCode, in.taxTreatment);
    if (in.warnLastMonth != 0) {
        const int d = LastMonthStart(in.periodStart, in.periodEnd);
        set[3] = d != -1 && d <= in.today && in.today <= in.periodEnd;
    }
    list->clear();
    for (int k = 0; k < 4; ++k)
        if (set[k])
            list->push_back(k);
    return true;
}
