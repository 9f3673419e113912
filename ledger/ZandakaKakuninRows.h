// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of the year-end balance check: per account of the fixed-asset
// attributes the closing book values of the register (by Schedule 16 form
// for a corporation, one column for a sole proprietor), the closing balance
// of the ledger's trial balance and the difference, with group headings,
// the accumulated-depreciation row and the group totals.
#pragma once

#include <array>
#include <map>
#include <vector>

#include <QString>

class CSisanDataList;
class CKamokuAttributeList;
class CKanjouMas;
class CSiwakeSetteiData;

namespace kakunin {

enum RowKind { Account = 0, Accumulated = 1, Heading = 2, Total = 3, Blank = 4 };
// Book-value categories of a corporation, by depreciation method.
constexpr int kCategories = 6;
// 0 (一) 1 3, 1 (二) 2, 2 (四) 5, 3 (六) 9 10, 4 (八) 6, 5 その他.
int CategoryOfMethod(int method);

struct Row {
    int kind = Blank;
    QString label;
    int code = 0;
    std::array<double, kCategories> book{};
    double trial = 0;
    bool amounts = false; // heading and blank rows have none

    double bookTotal() const;
    double difference() const { return bookTotal() - trial; }
};

struct Inputs {
    bool corporation = true;
    bool showZero = false;
    const CSisanDataList *assets = nullptr;
    const CKamokuAttributeList *attributes = nullptr;
    const CKanjouMas *kanjou = nullptr;
    const CSiwakeSetteiData *siwake = nullptr;
    // Closing balance of the trial balance per account code.
    std::map<int, double> trial;
};

std::vector<Row> BuildRows(const Inputs &in);

// The trial balance's closing balances per account of the open company for
// the check: the fiscal year to its end, closing entries included, tax
// included or not as the basic settings say.
std::map<int, double> TrialBalanceClosings(bool taxIncluded);

// The texts of a row's cells: corporation ten columns, proprietor four.
QStringList CellTexts(const Row &row, bool corporation);
// "1,234,567", "-1,000", "0".
QString FormatAmount(double v);

} // namespace kakunin
