// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbschema/SuiteFieldLists.h"

#include <QHash>

namespace {

// Gathers the field lists of all groups into one index, built on first use, that serves both the
// full listing and the lookup by table and base.
struct ListIndex {
    QList<SuiteFieldList> all;
    QHash<QString, const DaoFieldDef *> byKey;
};

QString Key(const QString &table, int base)
{
    // The separator keeps a table name ending in digits from running into the base number.
    return table + QLatin1Char('\x1f') + QString::number(base);
}

const ListIndex &Index()
{
    static const ListIndex index = [] {
        ListIndex built;
        const SuiteFieldList *groups[] = {LedgerTableLists(),      StatementTableLists(),
                                          SettingsTableLists(),    TaxTableLists(),
                                          BillsTableLists(),       ReceivablesTableLists(),
                                          CashFlowPlanTableLists(), BudgetTableLists(),
                                          ImportTableLists()};
        for (const SuiteFieldList *group : groups) {
            // Each group ends with an entry whose table is null.
            for (const SuiteFieldList *l = group; l->table != nullptr; ++l) {
                built.all.append(*l);
                // For a repeated key the later list wins here, while all keeps both.
                built.byKey.insert(Key(QString::fromUtf8(l->table), l->base), l->fields);
            }
        }
        return built;
    }();
    return index;
}

} // namespace

const QList<SuiteFieldList> &AllSuiteFieldLists()
{
    return Index().all;
}

const DaoFieldDef *FindSuiteFieldList(const QString &table, int base)
{
    return Index().byKey.value(Key(table, base), nullptr);
}
