// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounts/TARegistration.h"

#include <QVariantList>

#include "accounts/TAAccountEdit.h"
#include "accounts/TATreeNode.h"
#include "ledger/KanjouMas.h"
#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/prompt/MessageBox.h"
#include "session/TVRDatabase.h"

namespace {

// The asset registers keep an asset's account code in this column.
constexpr char kAssetAccountColumn[] = "data050";
// Either table may be absent from a company file, so both users of this list ask TableExists
// first. The renumbering and the deletion check share the list and so cover the same tables.
const char *const kAssetTables[] = {"償却資産", "過去償却資産"};

// Every changed code of one column in one statement, so that a swap or a
// chain cannot catch a row twice.
void RecodeColumn(DaoDatabase &db, const QString &table, const QString &column,
                  const std::vector<std::pair<int, int>> &codes)
{
    // The placeholders bind by position, so params takes the from/to pairs of the CASE first and
    // the codes of the IN list after them. Swapping 100 and 200 gives two WHEN branches and IN
    // (?,?), bound as 100, 200, 200, 100, 100, 200.
    QString cases;
    QString list;
    QVariantList params;
    for (const auto &[from, to] : codes) {
        cases += QStringLiteral(" WHEN ? THEN ?");
        params << from << to;
    }
    for (const auto &[from, to] : codes) {
        list += list.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
        params << from;
    }
    // The CASE has no ELSE and would yield NULL for an unlisted code; the WHERE clause keeps such
    // rows out of the update. The codes must not be empty, since an empty CASE and IN () are not
    // valid SQL, so the caller tests for that.
    db.ExecuteRaw(QStringLiteral("UPDATE [%1] SET [%2] = CASE [%2]%3 END WHERE [%2] IN (%4)")
                      .arg(table, column, cases, list),
                  params);
}

} // namespace

TARegisterResult RegisterAccountChanges(CTATreeNode *root, TAPendingChanges *pending)
{
    if (!root || !pending)
        return TARegisterResult::Failed;
    const auto codes = pending->ResolvedCodes();
    const auto &names = pending->ResolvedNames();
    // Both questions come before the transaction opens, so nothing is half written while a message
    // box waits. A No to the second also drops the code change already agreed to, and the pending
    // changes stay as they were.
    if (!codes.empty() &&
        TvrMessageBox(QStringLiteral("科目コードが変更されました。\n\n入力済み該当科目コードを変更しますか？"),
                      QString(), MB_YESNO) != IDYES)
        return TARegisterResult::Declined;
    if (!names.empty() &&
        TvrMessageBox(QStringLiteral("科目名が変更されました。\n\n入力済み該当科目名を変更しますか？"), QString(),
                      MB_YESNO) != IDYES)
        return TARegisterResult::Declined;
    DaoDatabase *db = g_pDaoDatabase && g_pDaoDatabase->IsOpen() ? g_pDaoDatabase : nullptr;
    if (!db)
        return TARegisterResult::Failed;

    try {
        // Any way out of this block other than through commit() leaves the changes unwritten.
        // SaveAll opens its own transaction inside this one, so its commit is final only when this
        // one commits too.
        DaoTransaction tx(*db);
        // Codes go before names: the name updates below look up journal lines by the code they
        // carry once the renumbering has run.
        if (!codes.empty()) {
            for (const char *column : {"KanjouCode1", "KanjouCode2"})
                RecodeColumn(*db, QStringLiteral("Data"), QString::fromLatin1(column), codes);
            for (const char *table : kAssetTables)
                if (db->TableExists(QString::fromUtf8(table)))
                    RecodeColumn(*db, QString::fromUtf8(table), QString::fromLatin1(kAssetAccountColumn), codes);
            if (db->TableExists(QStringLiteral("科目属性")))
                RecodeColumn(*db, QStringLiteral("科目属性"), QStringLiteral("Kamoku"), codes);
        }
        // The side number replaces both %1 markers, so KanjouName1 is set by KanjouCode1 and
        // KanjouName2 by KanjouCode2.
        for (const auto &[code, name] : names)
            for (int side = 1; side <= 2; ++side)
                db->ExecuteRaw(QStringLiteral("UPDATE [Data] SET [KanjouName%1] = ? WHERE [KanjouCode%1] = ?").arg(side),
                               {name, code});
        // The savers report their own errors.
        if (!root->SaveAll())
            return TARegisterResult::Failed;
        tx.commit();
    } catch (const DaoException &e) {
        ShowDaoErrorCode(e);
        return TARegisterResult::Failed;
    }
    // Emptied only after the commit, so that a failed registration can be tried again with the
    // same changes.
    pending->Clear();
    return TARegisterResult::Registered;
}

bool AccountNamedByAssets(int code)
{
    DaoDatabase *db = g_pDaoDatabase && g_pDaoDatabase->IsOpen() ? g_pDaoDatabase : nullptr;
    if (!db)
        return false;
    try {
        for (const char *table : kAssetTables)
            if (db->TableExists(QString::fromUtf8(table)) &&
                db->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [%2] = ?")
                                   .arg(QString::fromUtf8(table), QString::fromLatin1(kAssetAccountColumn)),
                               {code})
                        .toInt() > 0)
                return true;
    } catch (const DaoException &e) {
        // Unknown counts as named: the account is kept.
        ShowDaoErrorCode(e);
        return true;
    }
    return false;
}

bool HasPastYearBalance(int table, int code)
{
    DaoDatabase *db = g_pDaoDatabase && g_pDaoDatabase->IsOpen() ? g_pDaoDatabase : nullptr;
    if (!db)
        return false;
    try {
        QString sum;
        // Each term ends in a plus sign, which the SUM([決算]) of the query completes: twelve months
        // and the closing column make one total.
        for (int month = 1; month <= 12; ++month)
            sum += QStringLiteral("SUM([金額%1])+").arg(month);
        const QVariant v = db->QueryValue(QStringLiteral("SELECT %1SUM([決算]) FROM [過年度データ%2] WHERE [ｺｰﾄﾞ]=?")
                                              .arg(sum, table == 1 ? QStringLiteral("2") : QString()),
                                          {code});
        // SUM over no rows gives NULL, which counts as no amount.
        return !v.isNull() && v.toDouble() != 0.0;
    } catch (const DaoException &e) {
        TvrMessageBox(DaoErrorHeading(e, QStringLiteral("DAO Error ")) + e.description(), QString(), MB_OK);
        return true;
    }
}

int CheckAccountDeletable(const CTATreeNode *node)
{
    // Account() also answers for a TANODE_COGM node, so the kind is tested first; such a node is
    // refused with 17 like any other that is not an account.
    const KamokuRecord *k = node && (node->m_nKind & kTANodeAccounts) ? node->Account() : nullptr;
    if (!k)
        return 17;
    // The inUse flag is tested first, which spares the asset queries for an account already known
    // to be used.
    return k->inUse || AccountNamedByAssets(k->code()) ? 18 : 0;
}

int CheckGroupDeletable(CTATreeNode *node)
{
    if (!node)
        return 12;
    if (node->m_nKind == TANODE_ROOT)
        return 13;
    // The whole subtree is searched, at any depth. TANODE_COGM nodes are not collected; in a built
    // tree they share the record of an account that is.
    std::vector<CTATreeNode *> accounts;
    node->Collect(&accounts, kTANodeAccounts, false, -1);
    for (const CTATreeNode *a : accounts)
        if (a->Account() && (a->Account()->inUse || AccountNamedByAssets(a->AccountCode())))
            return 15;
    return 0;
}
