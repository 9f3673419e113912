// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/statements/MeisaiRows.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"

namespace Meisai {

namespace {

// Turns the assets into the ordered, paged rows of a statement, leaving their cells empty. For
// each chosen section, BuildRows has CollectAssets pick assets by account class and method and
// SortAssets bring equal keys together. It then walks the list once, writing headings, asset rows
// and totals as the keys change, and paginate inserts the page heads and ends. The sort must come
// first because a total is written at each key change, and paging last because it measures the
// finished rows.
constexpr int kSmallSpecialMethod = 8; // 少額特例償却
// Method subtotals run 1..15 and put 非償却 (0) last.
constexpr std::array<int, 16> kMethodOrder = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};

// Stores a small number in the source field that asset rows use for a real pointer. Only the row
// kind tells the two apart, so check it before dereferencing a source.
void *key(intptr_t k)
{
    return reinterpret_cast<void *>(k);
}

struct Counters {
    bool disposed = false;
    std::array<int, 16> count{};
    std::array<int, 16> disposedCount{};
    void clear() { *this = Counters(); }
    void add(int method, bool isDisposed)
    {
        ++count[size_t(method)];
        if (isDisposed)
            ++disposedCount[size_t(method)];
    }
};

// The method subtotal rows of a group, class or section, in method order.
void addMethodRows(CTVROutputMeisaiList &rows, const Counters &c, int base, intptr_t k, int section)
{
    for (int m : kMethodOrder) {
        if (c.count[size_t(m)] == 0)
            continue;
        // The kind carries the method: method 3 in a group gives 3000 + 30 + 3 = 3033, with 3034
        // and 3035 added if an asset of that method was disposed. Method 15 ends at base + 155,
        // well below the next base.
        rows.AddRec(-1, base + 10 * m + 3, key(k), unsigned(section));
        if (c.disposedCount[size_t(m)] > 0) {
            rows.AddRec(-1, base + 10 * m + 4, key(k), unsigned(section));
            rows.AddRec(-1, base + 10 * m + 5, key(k), unsigned(section));
        }
    }
}

// The first date on which an asset is put into service too late for the
// interim statement: six calendar months after the fiscal start, day kept
// (compared as a number, so a day the month lacks falls between its end and
// the next month).
int interimCutoff(int start)
{
    // A start of 20241001 gives month 16, which becomes month 4 of the next year: 20250401. A
    // start of 20240831 gives 20250231, above 20250228 and below 20250301.
    int year = start / 10000;
    int month = start / 100 % 100 + 6;
    if (month > 12) {
        month -= 12;
        ++year;
    }
    return year * 10000 + month * 100 + start % 100;
}

void paginate(CTVROutputMeisaiList &rows, int first, int section, int body)
{
    if (first >= rows.GetCount())
        return;
    if (body < kHeadHeight) {
        // With no room below the title block, each row gets its own page. One round turns a row
        // into head, row, end, hence the step of 3.
        for (int i = first; i < rows.GetCount(); i += 3) {
            rows.AddRec(i, kPageHead, key(section), unsigned(section));
            rows.AddRec(i + 2, kPageEnd, key(0), unsigned(section));
        }
    } else {
        rows.AddRec(first, kPageHead, key(section), unsigned(section));
        int onPage = 0;
        for (int i = first + 1; i < rows.GetCount(); ++i) {
            const int bottom = kHeadHeight + kRowHeight * (onPage + 1);
            // Breaks when this row and one more would not both fit, so one row's height stays free
            // at the foot. A body of 2000 takes 27 rows: 166 + 64 * 28 = 1958 passes, 166 + 64 *
            // 29 = 2022 does not. The onPage test puts at least one row on a page, so a low body
            // cannot cause endless breaks.
            if (onPage > 0 && bottom + kRowHeight > body) {
                rows.AddRec(i, kPageEnd, key(0), unsigned(section));
                rows.AddRec(i + 1, kPageHead, key(section), unsigned(section));
                i += 1;
                onPage = 0;
                continue; // i now at the page head; the loop moves to the row
            }
            ++onPage;
        }
    }
    rows.AddRec(-1, kPageEnd, key(1), unsigned(section));
    rows.AddRec(-1, kPageEnd, key(2), unsigned(section));
}

} // namespace

bool CountsAsDisposed(const CSisanData &asset)
{
    switch (asset.GetInt(SF_GENSYOU_RIYUU)) {
    case 1:
    case 2:
    case 4:
    case 5: return true;
    case 3: return asset.GetInt(SF_IDOU_SAKI) > 0; // a move with a destination
    default: return false;
    }
}

int StatementClass(const CSisanData &asset, const CKamokuAttributeList &attributes)
{
    const CKamokuAttributeData *attr = attributes.FindByKamoku(asset.GetInt(SF_KANJOU_KAMOKU));
    return attr ? attr->Bunrui : -1;
}

void CollectAssets(const CSisanDataList &assets, const CKamokuAttributeList &attributes, const BuildOptions &options,
                   int type, CPtrVector *out)
{
    std::vector<CSisanData *> taken;
    for (int i = 0; i < assets.GetCount(); ++i) {
        CSisanData *a = assets.GetAt(i);
        // Reason 0 keeps an asset whatever its reduction date, and one reduced on fiscalStart
        // itself still belongs to this period.
        if (a->GetInt(SF_GENSYOU_RIYUU) != 0 && a->GetInt(SF_GENSYOU_DATE) < options.fiscalStart)
            continue; // gone before this period
        if (options.departmentFilter && !options.departmentFilter(*a))
            continue;
        taken.push_back(a);
    }
    std::stable_sort(taken.begin(), taken.end(), [](const CSisanData *x, const CSisanData *y) {
        return x->GetInt(SF_SISAN_CODE) < y->GetInt(SF_SISAN_CODE);
    });
    for (CSisanData *a : taken) {
        const CKamokuAttributeData *attr = attributes.FindByKamoku(a->GetInt(SF_KANJOU_KAMOKU));
        // An account without attributes has no class, so its assets are not listed. This leaves -1
        // free to mean "no class open" in BuildRows.
        if (!attr)
            continue;
        const bool small = a->GetInt(SF_SYOUKYAKU_HOUHOU) == kSmallSpecialMethod;
        // Types 3 and 4 stand for classes 0 and 1, so type 4 takes the small-amount assets of
        // class 1. With includeSmallInMain, such an asset can appear in two sections.
        const bool take = type <= 2 ? attr->Bunrui == type && (!small || options.includeSmallInMain)
                                    : attr->Bunrui == type - 3 && small;
        if (take)
            out->Add(a);
    }
}

void SortAssets(CPtrVector *assets, const CKamokuAttributeList &attributes, bool byAccount, bool byDate)
{
    // Three stable passes, the last one deciding first.
    std::vector<CSisanData *> v;
    for (int i = 0; i < assets->GetCount(); ++i)
        v.push_back(static_cast<CSisanData *>(assets->GetAt(i)));
    const int orderField = byDate ? SF_KYOUYOU_DATE : SF_SISAN_CODE;
    const int groupField = byAccount ? SF_KANJOU_KAMOKU : SF_SYURUI;
    // The least important key goes first, as each later stable pass keeps this order among equals.
    // Assets with the same date stay in the code order CollectAssets gave them.
    std::stable_sort(v.begin(), v.end(), [&](const CSisanData *x, const CSisanData *y) {
        return x->GetInt(orderField) < y->GetInt(orderField);
    });
    std::stable_sort(v.begin(), v.end(), [&](const CSisanData *x, const CSisanData *y) {
        return x->GetInt(groupField) < y->GetInt(groupField);
    });
    std::stable_sort(v.begin(), v.end(), [&](const CSisanData *x, const CSisanData *y) {
        return StatementClass(*x, attributes) > StatementClass(*y, attributes);
    });
    for (int i = 0; i < int(v.size()); ++i)
        assets->data[i] = v[size_t(i)];
}

// A flag of 1 means the section was chosen, even if no asset was left and it has no rows. Rows of
// an earlier build are recycled here, so pointers to them must not be kept across this call.
void BuildRows(CTVROutputMeisaiList &rows, const CSisanDataList &assets, const CKamokuAttributeList &attributes,
               const BuildOptions &options, int sectionFlags[3])
{
    rows.RemoveAll();
    static constexpr std::array<std::array<int, 2>, 3> kTypes = {{{0, 1}, {2, -1}, {3, 4}}};
    const int cutoff = interimCutoff(options.fiscalStart);
    for (int section = 0; section < 3; ++section) {
        sectionFlags[section] = 0;
        if (!options.sections[section])
            continue;
        sectionFlags[section] = 1;
        CPtrVector list;
        for (int type : kTypes[size_t(section)]) {
            if (type >= 0)
                CollectAssets(assets, attributes, options, type, &list);
        }
        SortAssets(&list, attributes, options.byAccount, options.byDate);
        if (options.interim) {
            // Goes backwards so that a removal does not shift positions still to be visited. For a
            // year from 20240401 to 20250331, an asset in service on 20240930 stays and one on
            // 20241001 goes.
            for (int i = list.GetCount() - 1; i >= 0; --i) {
                const int service = static_cast<CSisanData *>(list.GetAt(i))->GetInt(SF_KYOUYOU_DATE);
                if (service >= options.fiscalStart && service <= options.fiscalEnd && service >= cutoff)
                    list.RemoveAt(i);
            }
        }
        if (list.GetCount() == 0)
            continue;

        const int first = rows.GetCount();
        intptr_t group = -1;
        intptr_t cls = -1;
        Counters groupC, classC, sectionC;
        // Runs one step past the last asset: the null asset sets the new keys to -1, which closes
        // the last group and class through the same code as any change of key.
        for (int i = 0; i <= list.GetCount(); ++i) {
            CSisanData *a = static_cast<CSisanData *>(list.GetAt(i)); // null on the closing pass
            const intptr_t newGroup =
                a ? (options.byAccount ? a->GetInt(SF_KANJOU_KAMOKU) : a->GetInt(SF_SYURUI)) : -1;
            const intptr_t newClass = a ? StatementClass(*a, attributes) : -1;
            if (group != -1 && group != newGroup) {
                rows.AddRec(-1, kGroupTotal, key(group), unsigned(section));
                if (groupC.disposed) {
                    rows.AddRec(-1, kGroupDisposed, key(group), unsigned(section));
                    rows.AddRec(-1, kGroupClosing, key(group), unsigned(section));
                }
                addMethodRows(rows, groupC, kGroupMethodBase, group, section);
                groupC.clear();
            }
            if (cls != -1 && (!a || cls != newClass)) {
                rows.AddRec(-1, kBlank, key(0), unsigned(section));
                rows.AddRec(-1, kClassTotal, key(cls), unsigned(section));
                if (classC.disposed) {
                    rows.AddRec(-1, kClassDisposed, key(cls), unsigned(section));
                    rows.AddRec(-1, kClassClosing, key(cls), unsigned(section));
                }
                addMethodRows(rows, classC, kClassMethodBase, cls, section);
                // Section 1 holds a single class, so its class total already covers the section;
                // it gets neither this blank nor the grand total rows below.
                if (section != 1)
                    rows.AddRec(-1, kBlank, key(1), unsigned(section));
                classC.clear();
            }
            cls = newClass;
            if (newGroup != group && newGroup != -1) {
                rows.AddRec(-1, kGroupHeading, key(newGroup), unsigned(section));
                group = newGroup;
            }
            if (!a)
                break;
            rows.AddRec(-1, kAsset, a, unsigned(section));
            const bool disposed = CountsAsDisposed(*a);
            if (disposed)
                groupC.disposed = classC.disposed = sectionC.disposed = true;
            // When this is off the counts stay zero and addMethodRows writes nothing, while the
            // disposed flags above still work.
            if (options.methodTotals) {
                const int m = GetSyoukyakuHouhouIndex(*a);
                groupC.add(m, disposed);
                classC.add(m, disposed);
                sectionC.add(m, disposed);
            }
        }
        if (section != 1) {
            rows.AddRec(-1, kGrandTotal, key(0), unsigned(section));
            if (sectionC.disposed) {
                rows.AddRec(-1, kGrandDisposed, key(0), unsigned(section));
                rows.AddRec(-1, kGrandClosing, key(0), unsigned(section));
            }
            addMethodRows(rows, sectionC, kGrandMethodBase, -1, section);
        }
        paginate(rows, first, section, options.bodyHeight);
    }
}

} // namespace Meisai
