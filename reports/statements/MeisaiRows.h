// SPDX-License-Identifier: GPL-3.0-or-later
// The row structure of the detail statement: which assets each section
// lists, their order, the group, class and grand total rows around them and
// the page breaks. The cells are filled by the statement's layouts.
#pragma once

#include <functional>

#include "reports/statements/OutputMeisai.h"

class CSisanData;
class CSisanDataList;
class CKamokuAttributeList;

namespace Meisai {

// Row kinds of the detail statement.
enum RowKind {
    kPageHead = 0,
    kGroupHeading = 1,
    kPageEnd = 2, // key 0: page end; keys 1 and 2: section end
    kAsset = 3,
    kGrandTotal = 4,
    kGrandDisposed = 5,
    kGrandClosing = 6,
    kClassTotal = 7,
    kClassDisposed = 8,
    kClassClosing = 9,
    kGroupTotal = 10,
    kGroupDisposed = 11,
    kGroupClosing = 12,
    kBlank = 20,
    kGrandMethodBase = 1000, // + 10 m + 3/4/5
    kClassMethodBase = 2000,
    kGroupMethodBase = 3000,
};

// Heights in 0.1 mm: the title block with the page head, and one row.
constexpr int kHeadHeight = 166;
constexpr int kRowHeight = 64;

struct BuildOptions {
    bool sections[3] = {true, true, false}; // fixed assets, deferred, small-amount special
    bool includeSmallInMain = false;        // 少額特例 assets also in sections 0 and 1
    bool byAccount = true;                  // group by 勘定科目, else by 種類
    bool byDate = true;                     // order by 供用年月日, else by 資産コード
    bool methodTotals = false;
    bool interim = false;
    int fiscalStart = 0;
    int fiscalEnd = 0;
    int bodyHeight = 0; // 0.1 mm
    // The department choice; empty takes every asset.
    std::function<bool(const CSisanData &)> departmentFilter;
};

// 減少理由 that make an asset count as disposed for the disposal totals.
bool CountsAsDisposed(const CSisanData &asset);
// The statement class of an asset (Bunrui of its account), -1 without one.
int StatementClass(const CSisanData &asset, const CKamokuAttributeList &attributes);

// Appends the assets of one type (0-2 statement class; 3, 4 the 少額特例
// assets of class 0, 1) in 資産コード order.
void CollectAssets(const CSisanDataList &assets, const CKamokuAttributeList &attributes, const BuildOptions &options,
                   int type, CPtrVector *out);
// Class descending, then group key, then the order key; ties keep their order.
void SortAssets(CPtrVector *assets, const CKamokuAttributeList &attributes, bool byAccount, bool byDate);
// The rows of every chosen section, paged; returns the section flags built.
void BuildRows(CTVROutputMeisaiList &rows, const CSisanDataList &assets, const CKamokuAttributeList &attributes,
               const BuildOptions &options, int sectionFlags[3]);

} // namespace Meisai
