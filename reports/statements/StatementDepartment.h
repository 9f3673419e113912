// SPDX-License-Identifier: GPL-3.0-or-later
// The department choice the statements share: an asset is listed when its
// department is the chosen one (its "(共通)" item) or lies within it; an
// asset whose department is not in the tree only when the choice is the
// root (code 0 or -1).
#pragma once

#include <functional>

#include <QString>

struct CBumonData;
class CSisanData;

// The mark of a department's own item in the department combo.
inline const QString &CommonDepartmentMark()
{
    static const QString mark = QStringLiteral("(共通)　 ");
    return mark;
}

// The filter for the chosen department; empty (every asset) when none.
std::function<bool(const CSisanData &)> StatementDepartmentFilter(const CBumonData *selected, bool common);
