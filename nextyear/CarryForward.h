// SPDX-License-Identifier: GPL-3.0-or-later
// Carries the depreciation module's data of the closing year into the next
// year's company file, whose module tables were just rebuilt: the basic
// settings with the period history shifted, the Schedule 16 options, the
// account attributes (kind codes converted across a useful-life table
// revision), the asset-tax data, the register rolled forward asset by
// asset, the journal-entry settings and the report options.
//
// Everything is written into the new file only; the current file is read.
// The first failure stops the carry and is reported (a missing conversion
// table before anything is written); the caller then discards the new file.
#pragma once

#include <QString>

struct CompanyInfo;

// newRecord: the next year's company record (its period end and kind are
// used); currentRecord: the open company's. Both are taken as copies of
// their own: from step 6 on the session's record describes the next
// period, and the caller may well pass that very record as the current
// one. Paths are base paths (no extension). Runs while the current company
// is open. 1 when every step succeeded, 0 after a failure (already
// reported).
int CarryForwardToNextYear(CompanyInfo newRecord, CompanyInfo currentRecord, const QString &currentPath,
                           const QString &newPath);
