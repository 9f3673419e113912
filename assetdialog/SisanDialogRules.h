// SPDX-License-Identifier: GPL-3.0-or-later
// What the asset dialog shows besides the engine's stored figures, as
// functions of the record: the sole proprietor's private-use and disposal
// splits (shown, never stored), the tax page's fields taken over from the
// first page, and the tax page's assessment date. Every depreciation figure still comes from the engine;
// these rules only copy, split or classify what it produced.
#pragma once

#include <array>

#include <QString>

class CSisanData;
class CSisanDataList;

// Business-use shares in tenths of a percent (1000 = 100 %).
struct SisanBusinessShares {
    int eigyou = 0;   // 営業 (field 99)
    int fudousan = 0; // 不動産 (100)
    int nougyou = 0;  // 農業 (101)
    int kaji = 0;     // 家事 (102)
    int business() const { return eigyou + fudousan + nougyou; }
};

// The disposal result split over the three kinds of business income and
// private use: 除却損 営業/不動産/農業 (109-111), 家事 (112) and 譲渡所得 (113).
// A loss shows as a negative amount. The parts and the yen left over by
// flooring are taken from one signed base (the result of the disposal), so
// the four parts always add up to it; left-over yen are handed out only
// while some are left.
struct SisanDisposalSplit {
    std::array<double, 3> business{}; // 営業, 不動産, 農業
    double kaji = 0;
    double jouto = 0;
};
SisanDisposalSplit SplitDisposalResult(const SisanBusinessShares &shares, double disposalBookValue,
                                       double saleAmount);

// 家事消費額 (108): this period's limit less the three deductible amounts.
double KajiSyouhigaku(double toukiGendoMain, double eigyou, double fudousan, double nougyou);

// The tax return's asset type (1-6) of an asset kind code of any
// useful-life table version; 0 for any other code.
int GetSZeiSyurui(int kindCode);

// 減少事由 (127) of a disposal kind (36) and the 移動年月日 (128).
int GetSZeiGensyouJiyuu(int disposalKind, int movedDate);

// The assessment date (1 January) of a fiscal period, -1 when the period
// holds no 1 January.
int GetSZeiAssessmentDate(int fiscalStart, int fiscalEnd);

// The asset-tax reading of an asset name: katakana, at most 30 characters;
// empty when no reading is available.
QString SZeiFuriganaOf(const QString &assetName);
