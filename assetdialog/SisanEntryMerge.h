// SPDX-License-Identifier: GPL-3.0-or-later
// An entry of the asset dialog kept over the asset as another screen saved
// it. The dialog's registration is refused when another screen changed the
// asset after the dialog read it; the dialog then reads the asset again and
// puts what the user entered over it, field by field: the fields the user
// changed from the dialog's original copy go in again (through the engine,
// as typed), every other field keeps what the other screen saved. The
// values the engine computes are not entries: they follow from the rest,
// unless the user typed over them (their manual mark). Display-free.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class CSisanData;

struct SisanEntryMerge {
    // The user's entries, in field order: typed (value and manual mark to
    // put in again) or put back to the computed value (reset).
    struct Entry {
        int field = -1;
        bool reset = false;
    };
    std::vector<Entry> entries;
    // Fields the other screen changed, in field order.
    std::vector<int> theirs;
    // Fields both changed, to different values: the user's entry is kept.
    std::vector<int> both;

    // Compares the dialog's original copy of the asset with what the user
    // entered over it (typed) and with the asset as stored now.
    static SisanEntryMerge Compare(const CSisanData &original, const CSisanData &typed, const CSisanData &stored);
    // Whether a field holds different values, second amount or manual mark
    // in two records (fields that store nothing never differ).
    static bool FieldDiffers(const CSisanData &a, const CSisanData &b, int field);
    // The dialog's captions of fields, each once, in the order given
    // (fields without one are left out).
    static QStringList Captions(const std::vector<int> &fields);
};
