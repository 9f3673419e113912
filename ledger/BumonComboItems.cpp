// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/BumonComboItems.h"

#include "ledger/BumonMas.h"

namespace
{

// Walks the tree depth first, each department before its children. As a template it takes lists of
// plain and of owning pointers alike.
template <class List>
void comboItems(const List &list, const QString &prefix, int mode, std::vector<BumonComboItem> *out)
{
    for (const auto &d : list) {
        if (mode == 2 && d->children.empty())
            continue;
        // The code is padded to at least three digits: prefix "A", code 5 and name "X" give
        // "A/[005]X", which is then the prefix of its children.
        const QString text =
            QStringLiteral("%1/[%2]%3").arg(prefix).arg(d->code, 3, 10, QLatin1Char('0')).arg(d->name);
        // The entry only points at the department, so the tree must outlive the list.
        out->push_back({text, &*d});
        if (d->children.empty())
            continue;
        comboItems(d->children, text, mode, out);
        // In the same example this adds "A/[005]X/X(共通)" with trailing spaces, pointing at the
        // same department as its first entry.
        if (mode == 1)
            out->push_back({QStringLiteral("%1/[%2]%3/%4%5")
                                .arg(prefix)
                                .arg(d->code, 3, 10, QLatin1Char('0'))
                                .arg(d->name, d->name, QStringLiteral("(共通)　 ")),
                            &*d});
    }
}

} // namespace

std::vector<BumonComboItem> BumonComboItems(const std::vector<CBumonData *> &list, const QString &prefix,
                                            int mode)
{
    std::vector<BumonComboItem> out;
    comboItems(list, prefix, mode, &out);
    return out;
}

std::vector<BumonComboItem> BumonComboItems(const std::vector<std::unique_ptr<CBumonData>> &list,
                                            const QString &prefix, int mode)
{
    std::vector<BumonComboItem> out;
    comboItems(list, prefix, mode, &out);
    return out;
}
