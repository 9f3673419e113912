// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/statements/StatementDepartment.h"

#include "ledger/LookupHelpers.h"
#include "assets/SisanData.h"
#include "ledger/BumonMas.h"
#include "session/AppData.h"

// Builds the test that decides which assets a statement lists. The department tree is fetched
// afresh on every call, but the chosen department is held by pointer, so it must outlive the
// returned filter.
std::function<bool(const CSisanData &)> StatementDepartmentFilter(const CBumonData *selected, bool common)
{
    if (!selected)
        return {};
    return [selected, common](const CSisanData &a) {
        const BumonList &tree = AppData().bumonMas().m_treeList;
        const CBumonData *dept = FindBumon(tree, a.GetInt(SF_BUMON));
        if (!dept)
            return selected->code == 0 || selected->code == -1;
        if (common)
            return dept == selected;
        return IsBumonWithin(tree, dept, selected);
    };
}
