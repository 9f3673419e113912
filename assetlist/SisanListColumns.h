// SPDX-License-Identifier: GPL-3.0-or-later
// The 70 columns of the asset list: alignment, sort kind and the text of
// every column for one asset. The list, its sort, the CSV file and the
// detail printout all read the texts made here, so they always agree.
// Every figure is read from the asset as the engine left it; the three
// values the list derives (調整前償却額, 保証率, 償却保証額) use the
// engine's rates and the company's rounding.
#pragma once

#include <array>
#include <functional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

class CSisanData;
class CSisanDataList;
class CTaiyounensuuData;
class CKamokuAttributeList;

constexpr int kSisanListColumns = 70;

// Sort kinds of a column.
enum SisanSortKind { SortText = 0, SortNumber = 1, SortDate = 2, SortShares = 3, SortNone = 4, SortMunicipality = 5 };

bool SisanListColumnRightAligned(int column);
int SisanListColumnSortKind(int column);

// What the texts depend on besides the asset.
struct SisanListContext {
    int fiscalStart = 0;
    int fiscalEnd = 0;
    bool western = false;
    bool kojin = false;
    int hasuu = 0; // rounding of depreciation amounts (0 down, 1 up, else half up)
    const CTaiyounensuuData *life = nullptr;
    std::function<QString(int)> kamokuName;
    std::function<QString(int)> bumonName;
    // 申告市町村: the registered municipality of the asset; empty without one.
    std::function<QString(const CSisanData &)> municipality;
    // The open company's period, calendar, entity kind, rounding, accounts
    // and departments.
    static SisanListContext FromSession(const CTaiyounensuuData *life);
};

using SisanRowTexts = std::array<QString, kSisanListColumns>;
void BuildCellTexts(SisanRowTexts &texts, const CSisanData &asset, const SisanListContext &ctx);
// The texts of the shown columns (column numbers, in order).
QStringList SisanShownTexts(const CSisanData &asset, const std::vector<int> &columns, const SisanListContext &ctx);

// Values derived for the list and the printout.
double AdjustedAmount(const CSisanData &asset, const SisanListContext &ctx);   // 調整前償却額
double GuaranteeAmount(const CSisanData &asset, const SisanListContext &ctx);  // 償却保証額
// An amount with thousands separators ("-" before a negative one).
QString AmountText(double value);
// A rate kept in thousandths with its suffix; empty for -1 (no value).
QString Rate3OrEmpty(int value, const QString &suffix);
// A share kept in whole percent ("10%"); empty for -1.
QString PercentOrEmpty(int value);
// The name of a kind, structure or detail code in the life tables in force.
QString LifeItemName(const SisanListContext &ctx, int code);

// The asset is drawn in red: it fails a check of the register, or it is
// 定額法 / 定率法 with no life, lease months or spending period.
bool IsWarningAsset(const CSisanData &asset);

// Comparison of two cell texts by sort kind; dir 1 or -1 (anything else
// gives 0). Negative puts text1 first.
int CompareCellTexts(int kind, int dir, const QString &text1, const QString &text2);
// Stable sort of row indexes by one column's texts, as CompareCellTexts
// orders them (keys worked out once per row).
void SortRowsByColumn(std::vector<int> &rows, const std::function<QString(int)> &textOfRow, int kind, int dir);

// Filters of the list: class mask (1 有形, 2 無形, 4 繰延) and period mask
// (1 this period's acquisitions, 2 earlier ones, 4 this period's disposals).
bool PassesListFilter(const CSisanData &asset, const CKamokuAttributeList &attrs, int classMask, int periodMask,
                      int fiscalStart, int fiscalEnd);
// The list's assets in 資産コード order, equal codes in list order.
std::vector<CSisanData *> AssetsByCode(const CSisanDataList &list);

// Which columns the user shows, in order, with their widths from the
// profile (section "WindowPostion"); widths clamped to 1-2000.
struct SisanColumnLayout {
    std::vector<int> columns;
    std::vector<int> widths;
};
SisanColumnLayout ReadColumnLayout(bool kojin);
// Stores a list column's width (0 is stored as 100).
void WriteColumnWidth(int column, int width);
// Several columns in one profile write: (column number, width) pairs.
bool WriteColumnWidths(const std::vector<std::pair<int, int>> &columnWidths);
