// SPDX-License-Identifier: GPL-3.0-or-later
// The user's entries of the asset dialog told from the values the engine
// computed with them, and from what another screen saved meanwhile.
#include <gtest/gtest.h>

#include <functional>

#include "assetdialog/SisanEntryMerge.h"
#include "assetdialog/SisanRegistration.h"
#include "assets/SisanData.h"

namespace {

using Change = std::function<void(CSisanData &)>;

// Picks the field numbers of either the resets or the plain entries, in the order Compare returned
// them, so the checks on its result pin that order too.
std::vector<int> fieldsOf(const std::vector<SisanEntryMerge::Entry> &entries, bool reset)
{
    std::vector<int> fields;
    for (const SisanEntryMerge::Entry &e : entries)
        if (e.reset == reset)
            fields.push_back(e.field);
    return fields;
}

} // namespace

// Each row changes two copies of one original, the dialog's and the stored one, and checks four
// lists. A field the other screen changed is in theirs even when the user typed it too; it is in
// both only if the two values differ, so 机B against 机X is listed there and 机B against 机B is not.
TEST(SisanEntryMerge, EntriesTheirsAndBoth)
{
    struct Case {
        const char *name;
        Change typed, stored;
        std::vector<int> entries, resets, theirs, both;
    };
    // The flag is set with the value because it decides the outcome: an amount changed with flag 0
    // counts as computed and gives no entry, one with flag 1 counts as typed.
    auto amount = [](int field, double v, int flag) {
        return [=](CSisanData &a) {
            a.SetAmount(field, v);
            a.SetFieldFlag(field, flag);
        };
    };
    auto both = [](Change x, Change y) {
        return [=](CSisanData &a) {
            x(a);
            y(a);
        };
    };
    auto name = [](const char16_t *n) { return [=](CSisanData &a) { a.SetText(SF_SISAN_MEI, QString::fromUtf16(n)); }; };
    const Change none = [](CSisanData &) {};
    const Case cases[] = {
        {"a typed name over another screen's typed amount", name(u"机B"),
         amount(SF_TOUKI_SYOUKYAKUGAKU, 90000, 1), {SF_SISAN_MEI}, {}, {SF_TOUKI_SYOUKYAKUGAKU}, {}},
        {"an amount the engine computed is no entry", both(name(u"机B"), amount(SF_KIMATSU_BOKA, 1, 0)), none,
         {SF_SISAN_MEI}, {}, {}, {}},
        {"a computed amount typed over is one", amount(SF_TOUKI_SYOUKYAKUGAKU, 5000, 1), none,
         {SF_TOUKI_SYOUKYAKUGAKU}, {}, {}, {}},
        {"both typed the same field", name(u"机B"), name(u"机X"), {SF_SISAN_MEI}, {}, {SF_SISAN_MEI}, {SF_SISAN_MEI}},
        {"both typed the same value", name(u"机B"), name(u"机B"), {SF_SISAN_MEI}, {}, {SF_SISAN_MEI}, {}},
        {"nothing typed", none, name(u"机X"), {}, {}, {SF_SISAN_MEI}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CSisanData original;
        original.SetInt(SF_SISAN_CODE, 1);
        original.SetText(SF_SISAN_MEI, QStringLiteral("机A"));
        original.SetAmount(SF_TOUKI_SYOUKYAKUGAKU, 100000);
        original.SetAmount(SF_KIMATSU_BOKA, 400000);
        CSisanData typed, stored;
        // Both copies start equal to the original, so whatever Compare reports comes from the
        // row's own two changes.
        CopyWholeRecord(original, typed);
        CopyWholeRecord(original, stored);
        c.typed(typed);
        c.stored(stored);
        const SisanEntryMerge m = SisanEntryMerge::Compare(original, typed, stored);
        EXPECT_EQ(fieldsOf(m.entries, false), c.entries);
        EXPECT_EQ(fieldsOf(m.entries, true), c.resets);
        EXPECT_EQ(m.theirs, c.theirs);
        EXPECT_EQ(m.both, c.both);
    }
}

// A computed amount the user had typed over, put back to the computed value
// in the dialog: an entry to put in again as a reset.
TEST(SisanEntryMerge, BackToComputedIsAnEntry)
{
    CSisanData original;
    original.SetAmount(SF_TOUKI_SYOUKYAKUGAKU, 5000);
    original.SetFieldFlag(SF_TOUKI_SYOUKYAKUGAKU, 1);
    CSisanData typed;
    CopyWholeRecord(original, typed);
    typed.SetAmount(SF_TOUKI_SYOUKYAKUGAKU, 100000);
    typed.SetFieldFlag(SF_TOUKI_SYOUKYAKUGAKU, 0);
    // The original also serves as the stored record, so nothing can be theirs. The flag going from
    // 1 to 0 makes this a reset; the computed amount in the table above has 0 before and after and
    // gives no entry.
    const SisanEntryMerge m = SisanEntryMerge::Compare(original, typed, original);
    EXPECT_EQ(fieldsOf(m.entries, true), std::vector<int>{SF_TOUKI_SYOUKYAKUGAKU});
    EXPECT_TRUE(m.theirs.empty());
    // A field given twice is named once, at its first place: three fields in, two captions out.
    EXPECT_EQ(SisanEntryMerge::Captions({SF_SISAN_MEI, SF_TOUKI_SYOUKYAKUGAKU, SF_SISAN_MEI}),
              (QStringList{QStringLiteral("資産名"), QStringLiteral("当期償却額")}));
}
