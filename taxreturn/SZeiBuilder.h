// SPDX-License-Identifier: GPL-3.0-or-later
// The return builder: turns the asset register into the depreciable-asset
// tax return of each registered municipality for the open company's fiscal
// period. It selects the assets declared to the municipality as of the
// assessment date (January 1), builds the rows of the two detail sheets
// (種類別明細書: increase or all assets, and decrease) and fills the header
// (申告書). Header items the user typed (override byte set) are kept; the
// totals are always recomputed from the item texts, typed or not.
//
// Every amount comes from the asset record as the engine stored it (取得価額,
// 当年1月1日の評価額 132, 特例適用後の評価額 136); nothing here computes a
// depreciation or an evaluation of its own.
//
// The functions take the objects of taxreturn/SZeiRecords.h; a return finds
// its municipality, the master tree and the register through the links of
// its owning list (CSZeiShinkokusyoList::scsRoots, municipalities, assets).
#pragma once

#include <vector>

#include <QString>

#include "taxreturn/SZeiRecords.h"

class CSisanData;
class CSisanDataList;
class CKamokuAttributeList;

namespace szei {

// Rows of a detail sheet page.
constexpr int kLinesPerPage = 20;
// Bit of a decrease selection code: the printed asset is the part that
// remains of a split asset (the low four bits are the reason).
constexpr int kRemainingPart = 0x10000;

// Pages of a detail sheet of rowCount rows (20 a page).
inline int SheetPageCount(int rowCount)
{
    return (rowCount + kLinesPerPage - 1) / kLinesPerPage;
}

// ---- The whole list --------------------------------------------------------

// Loads the stored returns of the open company into list (so entered values
// survive), sets the four links and builds every stored return in list
// order. False, without building, when a link is null or the stored returns
// cannot be loaded. Returns are only built for stored ones: a screen that
// wants one for every municipality adds the missing ones with AddReturn and
// builds them with Build (return) below.
bool Build(CSZeiShinkokusyoList &list, CScsNodeArray *scsRoots, CShiTyouSonList *municipalities,
           CSisanDataList *assets, CKamokuAttributeList *attributes, int periodStart, int periodEnd);

// ---- One return ------------------------------------------------------------

// Fill (increase rows), Fill (decrease rows), then BuildHeader.
void Build(CSZeiShinkokusyoData &ret, int periodStart, int periodEnd);
// Refreshes the header items whose override byte is 0 and recomputes the
// totals ((イ)(ロ)(ハ) 合計, row (ニ), and for an all-asset return the 合計 of
// 評価額, 決定価格 and 課税標準額, cut to whole thousands) whatever their byte.
void BuildHeader(CSZeiShinkokusyoData &ret, int periodStart, int periodEnd);

// ---- Increase / all-asset sheet -------------------------------------------

// Appends to assets the assets of this return's increase (increaseOnly) or
// all-asset sheet in register order, and to reasons, at the same index, each
// one's reason (増加事由, or 3 for an asset moved in). Assets already in
// assets are not added again. Nothing without a municipality or without a
// January 1 in the period.
void CollectAssets(const CSZeiZoukaRowList &rows, std::vector<CSisanData *> *assets, std::vector<int> *reasons,
                   int periodStart, int periodEnd, bool increaseOnly);
// Rebuilds the rows: selected assets sorted by 資産の種類, 取得年月日 and the
// asset-tax code text (bytes), a kind total after each kind and, with
// zoukaPageBreak 1, blank rows up to the next page. Without the municipality
// or its tax office in the master the rows stay as they are.
void Fill(CSZeiZoukaRowList &rows, int periodStart, int periodEnd);
CSZeiZoukaRow *AddAssetRow(CSZeiZoukaRowList &rows, const CSisanData &asset, int reason);
CSZeiZoukaRow *AddKindTotal(CSZeiZoukaRowList &rows);

// ---- Decrease sheet --------------------------------------------------------

// Appends, at the same index, the asset to print, the decreased asset and a
// code (reason in the low four bits, kRemainingPart when the printed asset
// is the remaining source of a split asset: partialMode 1). A printed asset
// already in listed is not added again.
void CollectAssets(const CSZeiGensyouRowList &rows, std::vector<CSisanData *> *listed,
                   std::vector<CSisanData *> *decreased, std::vector<int> *codes, int periodStart, int periodEnd,
                   int partialMode);
void Fill(CSZeiGensyouRowList &rows, int periodStart, int periodEnd);
CSZeiGensyouRow *AddAssetRow(CSZeiGensyouRowList &rows, const CSisanData &printed, const CSisanData &decreased,
                             int code, const CShiTyouSonData &entry, int periodStart, int periodEnd);
CSZeiGensyouRow *AddKindTotal(CSZeiGensyouRowList &rows);

// ---- Texts and numbers -----------------------------------------------------

// Field 116, and "-" and field 117 when 117 is not empty.
QString GetAssetTaxCodeText(const CSisanData &asset);
// Field 118, and "-" and field 119 when 119 is not empty.
QString GetCancelCodeText(const CSisanData &asset);
// An amount as the builder writes it: whole yen right-aligned in 13
// characters ("%13.0f").
QString FormatAmountItem(double amount);
// An amount text as typed or written: "," removed; not a number reads 0.
double ReadAmountItem(const QString &text);
// Era of a date on the sheets: -1 no date, 0 before 明治, 1 明治 … 5 令和 (the
// era whose start is the latest on or before the date).
int RowEraOf(int date);
// Year within that era; the date itself before 明治; -1 for no date.
int RowEraYearOf(int date);

// ---- Nothing carried into an increase/decrease return ----------------------

// An increase/decrease return (増減申告) whose column (イ) holds nothing while
// something was acquired or decreased: the first return of a company, for
// which nothing was carried from a last year's return, where (ニ) comes out
// as the year's changes alone (negative after a decrease) and an all-assets
// return (全資産申告) may be meant.
bool IsZougenWithNothingCarried(const CSZeiShinkokusyoData &ret);
// Before such a return is registered, printed or exported: asks whether to
// go on with the increase/decrease return (the municipality named when
// given). True to go on, and for every other return without asking.
bool ConfirmZougenWithNothingCarried(const CSZeiShinkokusyoData &ret, const QString &municipality = QString());

// ---- The dates typed into the return -----------------------------------------

// 作成年月日 (era, year, month, day) and 事業開始年月 (era, year, month) as the
// return holds them, each a day by the rule of every date field or left
// empty: the message naming the first that is no day (13月, 32日, era year
// 0, a day outside its era), the empty text when both are. *yearItem: the
// year item of that date.
QString ReturnDateError(const CSZeiShinkokusyoData &ret, SZeiItem *yearItem = nullptr);
// Before a return is registered, printed or exported: false, once the
// message is shown (the municipality named when given), when a date of it
// is no day.
bool ConfirmReturnDates(const CSZeiShinkokusyoData &ret, const QString &municipality = QString());

// ---- Consistency check -----------------------------------------------------

// Checks that the registered municipalities still exist in the municipality
// master: a return's or an asset's municipality whose tax office is gone
// gives "登録されている市町村が変更されました。…" once. An asset declared to a
// municipality id that no entry has is warned about as well (it would leave
// every return unnoticed). Without SCS.bin the user is told the master file
// is missing and the check is skipped. Either argument may be null: the
// register and the returns are then loaded and built for the open company;
// master is the municipality master already read (null: SCS.bin is read);
// municipalities the registrations the caller has just read from the
// company file (null: they are read). Nothing is changed or saved.
void SyncShiTyouSonOfAssets(CSZeiShinkokusyoList *returns, CSisanDataList *assets,
                            CScsNodeArray *master = nullptr, CShiTyouSonList *municipalities = nullptr);

} // namespace szei
