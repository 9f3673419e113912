// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetdialog/SisanEntryMerge.h"

#include <algorithm>

#include "assetdialog/SisanWorkRecord.h"
#include "assets/SisanData.h"
#include "assets/SisanFieldDefs.h"

namespace {

// Finds what the user entered by comparing three copies of an asset field by field, driven by the
// field definition table. Compare walks the fields once and relies on FieldDiffers for each pair
// of copies; the table decides which fields store a value, which can be entered and how they are
// compared. The helpers index the table unchecked, so their callers must keep the field number in
// range.
bool storesValue(int field)
{
    const SisanFieldDef &def = g_SisanFieldDefs[field];
    return def.value != SisanValueKind::None && def.dataColumn >= 0;
}

// A field the user can enter in the dialog.
bool isEntry(int field)
{
    const int kind = g_SisanFieldDefs[field].kind;
    return storesValue(field) && !GetSisanFieldFormat(field).readOnly && kind != SFK_CAPTION && kind != SFK_BUTTON &&
           kind != SFK_BOX && kind != SFK_SEPARATOR;
}

bool valuesDiffer(const CSisanData &a, const CSisanData &b, int field)
{
    switch (g_SisanFieldDefs[field].value) {
    case SisanValueKind::None:
        return false;
    case SisanValueKind::Text:
        return a.GetText(field) != b.GetText(field);
    case SisanValueKind::Date:
    case SisanValueKind::Rate:
    case SisanValueKind::Int:
        return a.GetInt(field) != b.GetInt(field);
    case SisanValueKind::TwoAmount:
        if (a.GetChinpuka(field) != b.GetChinpuka(field))
            return true;
        [[fallthrough]];
    case SisanValueKind::Amount:
    case SisanValueKind::TaxEval:
        return a.GetAmount(field) != b.GetAmount(field);
    }
    return false;
}

bool flagsDiffer(const CSisanData &a, const CSisanData &b, int field)
{
    return CSisanData::HasFieldFlag(field) && a.GetFieldFlag(field) != b.GetFieldFlag(field);
}

} // namespace

bool SisanEntryMerge::FieldDiffers(const CSisanData &a, const CSisanData &b, int field)
{
    // The range test has to come first, because storesValue indexes the table.
    if (field < 0 || field >= kSisanFieldCount || !storesValue(field))
        return false;
    // The subtype is stored beside the method, so a change of it alone counts as a change of the
    // method field.
    if (field == SF_SYOUKYAKU_HOUHOU && a.GetTeiritsuSyubetsu() != b.GetTeiritsuSyubetsu())
        return true;
    return valuesDiffer(a, b, field) || flagsDiffer(a, b, field);
}

SisanEntryMerge SisanEntryMerge::Compare(const CSisanData &original, const CSisanData &typed, const CSisanData &stored)
{
    SisanEntryMerge merge;
    for (int f = 0; f < kSisanFieldCount; ++f) {
        // Recorded before the entry test, so computed and read-only fields are listed too.
        if (FieldDiffers(original, stored, f))
            merge.theirs.push_back(f);
        if (!isEntry(f) || !FieldDiffers(original, typed, f))
            continue;
        if (CSisanWorkRecord::HasManualMark(f)) {
            // A computed value that changed with the entries is no entry;
            // one typed over is, and so is putting it back to computed.
            const bool manual = typed.GetFieldFlag(f) != 0;
            // Marks from original to typed: 0 to 0 is skipped as computed, 0 to 1 or 1 to 1 is an
            // entry, and 1 to 0 is a reset.
            if (!manual && original.GetFieldFlag(f) == 0)
                continue;
            merge.entries.push_back({f, !manual});
        } else {
            merge.entries.push_back({f, false});
        }
        // All three copies must differ: original 100, typed 200, stored 300 is a conflict, while
        // typed 300 and stored 300 is not, though it remains an entry.
        if (FieldDiffers(original, stored, f) && FieldDiffers(typed, stored, f))
            merge.both.push_back(f);
    }
    return merge;
}

QStringList SisanEntryMerge::Captions(const std::vector<int> &fields)
{
    QStringList captions;
    for (int f : fields) {
        if (f < 0 || f >= kSisanFieldCount || !g_SisanFieldDefs[f].label)
            continue;
        const QString caption = QString::fromUtf8(g_SisanFieldDefs[f].label).trimmed();
        // Compared after trimming, so captions differing only in outer spaces count as one.
        if (!caption.isEmpty() && !captions.contains(caption))
            captions << caption;
    }
    return captions;
}
