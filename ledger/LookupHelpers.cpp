// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/LookupHelpers.h"

#include <cstdint>

#include "session/AppData.h"
#include "session/DateHelpers.h"
#include "session/PtrVector.h"
#include "assets/KamokuAttributeData.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanData.h"
#include "assets/TaiyounensuuData.h"
#include "ledger/BumonMas.h"
#include "ledger/KanjouMas.h"

namespace
{

// A department is tested before its children, and a whole branch before the next sibling, so the
// first of several equal codes in tree order wins. Taking &*d yields a plain pointer whether the
// list holds raw or smart pointers; the tree keeps ownership of the result.
template <class List> CBumonData *findIn(const List &list, int code)
{
    for (const auto &d : list) {
        if (d->code == code)
            return &*d;
        if (!d->children.empty())
            if (CBumonData *found = findIn(d->children, code))
                return found;
    }
    return nullptr;
}

template <class List> void flattenIn(const List &list, CPtrVector *out, int depth, int *levels)
{
    // The level is raised before the loop, so even an empty top list leaves *levels at 1 or more.
    if (*levels < depth + 1)
        *levels = depth + 1;
    for (const auto &d : list) {
        out->Add(const_cast<CBumonData *>(&*d));
        // The depth travels as a number inside a pointer slot and must never be dereferenced.
        // IsBumonWithin reads it back from the second slot and steps by four, so the layout of
        // these entries must change together with that method.
        out->Add(reinterpret_cast<void *>(intptr_t(depth)));
        out->Add(nullptr);
        out->Add(nullptr);
        if (!d->children.empty())
            flattenIn(d->children, out, depth + 1, levels);
    }
}

// Compares all ten levels, stopping at the first difference. A node is tested before its children,
// and the caller gets a pointer into the tree, not ownership.
KanjouKubunNode *findNode(const int code[10], const std::vector<std::unique_ptr<KanjouKubunNode>> &list)
{
    for (const auto &n : list) {
        bool same = true;
        for (int i = 0; i < 10 && same; ++i)
            same = n->path[size_t(i)] == code[i];
        if (same)
            return n.get();
        if (!n->children.empty())
            if (KanjouKubunNode *found = findNode(code, n->children))
                return found;
    }
    return nullptr;
}

// The integer at the start of a code text, as atoi reads it.
int leadingInt(const QString &text)
{
    // Leading spaces and one sign are accepted, and reading stops at the first other character:
    // "12a" gives 12, while a text without leading digits gives 0.
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    long long v = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && v < 1000000000LL)
        v = v * 10 + (text[i++].unicode() - u'0');
    return int(negative ? -v : v);
}

} // namespace

CBumonData *FindBumon(const BumonList &list, int code)
{
    return findIn(list, code);
}

void FlattenBumonTree(const BumonList &list, CPtrVector *out, int depth, int *levels)
{
    flattenIn(list, out, depth, levels);
}

bool IsBumonWithin(const BumonList &list, const CBumonData *dept, const CBumonData *ancestor)
{
    CPtrVector flat;
    int levels = 0;
    FlattenBumonTree(list, &flat, 0, &levels);
    // Departments are matched by address, not by code, so dept must be a pointer taken from this
    // same tree.
    int at = -1;
    for (int i = 0; i < flat.GetCount(); i += 4)
        if (flat.GetAt(i) == dept) {
            at = i;
            break;
        }
    if (at < 0)
        return false;
    // Walking back, each entry shallower than the last one on the path is
    // the next parent.
    intptr_t limit = 999999;
    // With depths 0, 1, 1, 2 and dept in the last entry, the walk accepts the third entry, skips
    // the second as a sibling of that parent, and ends at the first. The starting limit exceeds
    // any real depth, so dept itself is compared first.
    for (int i = at; i >= 0; i -= 4) {
        const intptr_t depth = reinterpret_cast<intptr_t>(flat.GetAt(i + 1));
        if (depth >= limit)
            continue;
        if (flat.GetAt(i) == ancestor)
            return true;
        limit = depth;
    }
    return false;
}

KanjouKubunNode *FindKamokuTreeNode(const int code[10],
                                    const std::vector<std::unique_ptr<KanjouKubunNode>> &list)
{
    return findNode(code, list);
}

KamokuRecord *FindKamokuRecord(int code, const std::vector<std::unique_ptr<KamokuRecord>> &list)
{
    for (const auto &k : list) {
        if (k->activeFlag == 0)
            continue;
        const int c = leadingInt(k->codeText);
        // An unnamed record whose code reads as 0 counts as an empty slot, so looking up 0 finds
        // only an account that has a name.
        if (c == 0 && k->name.isEmpty())
            continue;
        if (c == code)
            return k.get();
    }
    return nullptr;
}

QString GetKamokuName(int code)
{
    const KamokuRecord *k = FindKamokuRecord(code, AppData().kanjouMas().m_kamokuList);
    return k ? k->name : QString();
}

bool ApplyKamokuDefaultSyurui(int *kind, int accountCode, const CKamokuAttributeList &attributes,
                              const CTaiyounensuuData &lifeTables)
{
    // An account without attributes leaves *kind untouched.
    const CKamokuAttributeData *attr = attributes.FindByKamoku(accountCode);
    if (!attr)
        return false;
    // The useful-life table version depends on the fiscal start and on whether m_nKojin is 1, so
    // the same kind may exist in one period and not in another.
    const int version =
        CTaiyounensuuData::VersionForFiscalStart(lifeTables.m_nFiscalStart, lifeTables.m_nKojin == 1);
    // Both conditions are needed: a kind equal to the default but absent from the table falls
    // through, and true is returned although the number stays the same.
    if (lifeTables.FindByCode(version, *kind) && *kind == attr->Syurui)
        return false;
    *kind = attr->Syurui;
    return true;
}

bool FindIntTriple(const IntTripleTable &table, int key, int out[3])
{
    const std::vector<int> &list =
        AppData().m_companyInfo.fourDigitCodes != 0 ? table.fourDigit : table.threeDigit;
    // Cleared first so that an empty list gives three zeros.
    out[0] = out[1] = out[2] = 0;
    // The bound i + 2 keeps the reads inside the list and ignores an incomplete triple at its end.
    for (size_t i = 0; i + 2 < list.size(); i += 3) {
        out[0] = list[i];
        out[1] = list[i + 1];
        out[2] = list[i + 2];
        // The key is compared before the end mark, so looking up -1 itself returns true at the
        // closing triple. After a miss, out holds the last triple passed, not zeros, so callers
        // must go by the return value.
        if (out[0] == key)
            return true;
        if (out[0] == -1)
            return false;
    }
    return false;
}
