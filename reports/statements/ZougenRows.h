// SPDX-License-Identifier: GPL-3.0-or-later
// The increase/decrease detail (増加資産明細書, 減少資産明細書): the assets of
// the current and the past register acquired or disposed of in a period,
// grouped by the six kind groups of the depreciable-asset tax return, with
// group and grand totals of 圧縮前取得価額, in pages of 49 rows.
#pragma once

#include <vector>

#include "reports/statements/OutputMeisai.h"

class CSisanData;
class CSisanDataList;
class CSisanPipeList;

namespace Zougen {

enum RowKind {
    kPageHead = 0,
    kBlank = 1,
    kPageEnd = 2, // also parts the increases from the decreases (flags -1)
    kAsset = 3,
    kGroupHeading = 4,
    kGroupTotal = 5,
    kGrandTotal = 7,
};

constexpr int kRowsPerPage = 49;
constexpr int kRowHeight = 48;
constexpr int kHeadHeight = 190;

struct Options {
    bool increases = false;
    bool decreases = false;
    bool byDate = true;       // 取得年月日順, else 資産コード順
    bool noVehicles = false;  // 車両運搬具を表示しない
    bool western = true;
    int startYear = -1, startMonth = 0, startDay = 0;
    int endYear = -1, endMonth = 0, endDay = 0;
    int start() const { return startYear * 10000 + startMonth * 100 + startDay; }
    int end() const { return endYear * 10000 + endMonth * 100 + endDay; }
};

// The kind group 0-5 of an asset kind code; -1 when the report lists no
// asset of that kind.
int KindGroup(int kindCode);
QString KindGroupName(int group);
// True when the period of the options names real days, start not after end.
bool IsPeriodValid(const Options &o);
// A past asset is a current one when its code, through the code links when
// there are any, is the current asset's code.
bool IsSameAssetByPipe(const CSisanData &past, const CSisanData &current, const CSisanPipeList &pipes);
std::vector<const CSisanData *> CollectIncreases(const CSisanDataList &current, const CSisanDataList &past,
                                                 const CSisanPipeList &pipes, const Options &o);
std::vector<const CSisanData *> CollectDecreases(const CSisanDataList &current, const CSisanDataList &past,
                                                 const Options &o);
// Kind group, then (by date) the acquisition date, then the code.
void SortAssets(std::vector<const CSisanData *> &assets, bool byDate);
// Both parts' rows with totals; false (and no rows) for an invalid period.
// *widthMode becomes 12 when an amount reaches 1,000,000,000, else 9.
bool BuildRows(CTVROutputMeisaiList &rows, const CSisanDataList &current, const CSisanDataList &past,
               const CSisanPipeList &pipes, const Options &o, int *widthMode);
// Widths of the seven columns for a body width: the rest to column 1.
void GetColumnWidths(int width, int widths[7]);

} // namespace Zougen
