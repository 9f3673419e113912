// SPDX-License-Identifier: GPL-3.0-or-later
#include "taxreturn/SZeiBuilder.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include <QFileInfo>

#include "assets/AssessmentDate.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "session/AppData.h"
#include "session/KyoutuuSettei.h"

namespace szei {

namespace {

// Both kind-total writers put this name on their rows, so the increase sheet and the decrease
// sheet show the same caption.
const QString kKindTotalName = QStringLiteral("　種　類　計　");

// Both collectors skip an asset whose kind lies outside 1 to 6. The same range makes kind minus 1
// a valid index into the six sums of KindSums.
bool hasTaxKind(const CSisanData &a)
{
    const int k = a.GetInt(SF_SZEI_SISAN_SYURUI);
    return k >= 1 && k <= 6;
}

// A non-zero reason alone marks the asset as decreased, whatever its date. Callers that need to
// know whether it was still held on a given day compare SF_GENSYOU_DATE themselves.
bool isDecreased(const CSisanData &a)
{
    return a.GetInt(SF_GENSYOU_RIYUU) != 0;
}

CShiTyouSonData *entryOf(const CSZeiShinkokusyoData *ret)
{
    return ret ? ret->GetShiTyouSon() : nullptr;
}

// Null when the return is missing or belongs to no list. The collectors then add nothing.
CSisanDataList *registerOf(const CSZeiShinkokusyoData *ret)
{
    return ret && ret->owner ? ret->owner->assets : nullptr;
}

// The municipality entry and its tax office; both or the rows stay.
bool hasOffice(const CSZeiShinkokusyoData *ret)
{
    const CShiTyouSonData *e = entryOf(ret);
    return e && ret->owner && ScsTreeFind(ret->owner->scsRoots, e->officeNodeId);
}

// An id that is not in the list gives null. The collectors compare the result with the return's
// own entry only after checking that entry is not null, so an unknown id cannot match it.
CShiTyouSonData *findEntry(const CSZeiShinkokusyoData *ret, int id)
{
    return ret && ret->owner && ret->owner->municipalities ? ret->owner->municipalities->Find(id) : nullptr;
}

// Line breaks go in both sheets because a name has to fit on one line. Tabs are removed for the
// increase sheet only; the decrease sheet passes false and keeps them.
QString withoutBreaks(QString text, bool tabsToo)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    if (tabsToo)
        text.remove(QLatin1Char('\t'));
    return text;
}

// The year part of yyyymmdd.
int yearOf(int date)
{
    return date / 10000;
}

// Only negative values count as no date. A date of 0 passes this test and gets era 0 from
// RowEraOf.
bool isNoDate(int date)
{
    return date < 0;
}

// Orders the parallel vectors as an exchange sort on keys would: for each
// position i, every later j whose key is strictly smaller is swapped into i.
// Equal keys therefore end in the order that sort gives them, which the
// filed sheets have always shown.
//
// The sort is not run itself (its swaps grow with the square of the rows).
// Distinct keys end in key order; the order of one key K's elements follows
// from the elements with smaller keys alone: the passes before K's treat
// them as one class, and a pass whose first element with a key up to K is
// of key K moves it behind the other K elements ahead of the next smaller
// key and uses up that smaller element. Walking the rows in their order, K's
// elements join a queue and every smaller-keyed row after the first of them
// turns the queue by one; the queue at the end is their order.
template<typename Key, typename Swap>
void exchangeSort(std::vector<Key> keys, Swap swapAt)
{
    // Worked example: keys 2, 2, 1 at positions 0, 1, 2. An exchange sort swaps the 1 with the
    // first 2 and ends with original rows 2, 1, 0. Here key 1 gives perm {2}; for key 2 the queue
    // becomes {0, 1}, the one smaller row after position 1 turns it to {1, 0}, and perm ends as
    // {2, 1, 0}. A stable sort would give {2, 0, 1}.
    const size_t n = keys.size();
    // In key order, equal keys in their rows' order.
    std::vector<size_t> byKey(n);
    std::iota(byKey.begin(), byKey.end(), size_t(0));
    std::stable_sort(byKey.begin(), byKey.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    // How many rows of smaller keys lie before a position: a Fenwick tree
    // over the positions, filled one key after the other.
    std::vector<int> tree(n + 1, 0);
    // The expression x & (~x + 1) isolates the lowest set bit of x, the step of a Fenwick tree.
    // Tree indexes start at 1, hence pos + 1.
    auto addRow = [&](size_t pos) {
        for (size_t x = pos + 1; x <= n; x += x & (~x + 1))
            ++tree[x];
    };
    // Counts the added rows at positions 0 to pos - 1, the position itself excluded.
    auto rowsBefore = [&](size_t pos) {
        int count = 0;
        for (size_t x = pos; x > 0; x -= x & (~x + 1))
            count += tree[x];
        return count;
    };
    std::vector<size_t> perm; // perm[pos] = original index
    perm.reserve(n);
    std::vector<size_t> queue;
    // One round handles one run of equal keys, from first up to but not including end. Only
    // operator< is used, so a key type needs no equality operator.
    for (size_t first = 0; first < n;) {
        size_t end = first + 1;
        while (end < n && !(keys[byKey[first]] < keys[byKey[end]]))
            ++end;
        // A key that occurs once has no order to settle, so the queue is skipped.
        if (end - first == 1) {
            perm.push_back(byKey[first]);
        } else {
            queue.clear();
            for (size_t k = first; k < end; ++k) {
                const size_t at = byKey[k];
                const size_t next = k + 1 < end ? byKey[k + 1] : n;
                queue.push_back(at);
                // Counts the smaller-keyed rows strictly between this row and the next one of the
                // same key, or the end of the rows. Turning a queue by its own length changes
                // nothing, so the remainder is enough and the cost does not grow with the count.
                const size_t turns = size_t(rowsBefore(next) - rowsBefore(at + 1)) % queue.size();
                std::rotate(queue.begin(), queue.begin() + std::ptrdiff_t(turns), queue.end());
            }
            perm.insert(perm.end(), queue.begin(), queue.end());
        }
        // The run is entered into the tree only after its own order is settled. Entered earlier,
        // its rows would be counted as smaller keys and turn the queue too far.
        for (size_t k = first; k < end; ++k)
            addRow(byKey[k]);
        first = end;
    }
    // The callback runs once, with the finished order, and not once per swap. It must apply that
    // order to all the parallel vectors together.
    swapAt(perm);
}

// Rebuilds the vector so that position i holds the former element perm[i]. Vectors that run in
// parallel stay matched only if they all get the same perm, and perm must be as long as the vector
// or elements are lost.
template<typename T>
void applyOrder(std::vector<T> *v, const std::vector<size_t> &perm)
{
    std::vector<T> out;
    out.reserve(perm.size());
    for (size_t p : perm)
        out.push_back((*v)[p]);
    *v = std::move(out);
}

// Sort key of the increase sheet: kind, then acquisition date, then code. The code is compared as
// encoded bytes and not as a number, so "10" comes before "9". Kind must stay the first criterion
// because addRowsByKind expects the assets of one kind next to each other.
struct ZoukaKey {
    int kind;
    int acquired;
    QByteArray code;
    bool operator<(const ZoukaKey &o) const
    {
        if (kind != o.kind)
            return kind < o.kind;
        if (acquired != o.acquired)
            return acquired < o.acquired;
        return code < o.code;
    }
};

// Sort key of the decrease sheet: kind, then the code's bytes, with no date. Assets of equal kind
// and code keep the order that exchangeSort gives them.
struct GensyouKey {
    int kind;
    QByteArray code;
    bool operator<(const GensyouKey &o) const
    {
        if (kind != o.kind)
            return kind < o.kind;
        return code < o.code;
    }
};

// Blank rows (2) until the next row starts a page.
template<typename List>
void padToPage(List &rows)
{
    // A count already on a page boundary adds nothing, so a full page is not followed by an empty
    // one.
    while (rows.GetCount() % kLinesPerPage != 0)
        rows.AddRow(2);
}

// The rows of a sheet in the sorted order: each asset's row and, after the
// last asset of a kind, the kind total and with pageBreak blank rows up to
// the next page.
template<typename List, typename AddAt>
void addRowsByKind(List &rows, const std::vector<CSisanData *> &order, bool pageBreak, AddAt addAt)
{
    // The order must already be grouped by kind; a kind that came back later would get a second
    // total.
    for (size_t i = 0; i < order.size(); ++i) {
        addAt(i);
        if (i + 1 == order.size() ||
            order[i + 1]->GetInt(SF_SZEI_SISAN_SYURUI) != order[i]->GetInt(SF_SZEI_SISAN_SYURUI)) {
            // The total has to come before the padding. AddKindTotal sums backwards and stops at
            // the first row that is not an asset row, so a blank row in between would leave it
            // with nothing to add.
            AddKindTotal(rows);
            if (pageBreak)
                padToPage(rows);
        }
    }
}

// Takes the last two digits and keeps a leading zero: 6 gives "06" and 2024 gives "24". The sign
// is dropped.
QString twoDigits(int y)
{
    return QString::number(std::abs(y) / 10 % 10) + QString::number(std::abs(y) % 10);
}

// Header item writers: put only where the user did not type the value,
// force whatever the override byte.
void put(CSZeiShinkokusyoData &r, SZeiItem item, const QString &text)
{
    // A non-zero override byte marks a value the user typed, which a rebuild must not replace.
    if (r.Override(item) == 0)
        r.SetItemText(item, text);
}

void force(CSZeiShinkokusyoData &r, SZeiItem item, const QString &text)
{
    r.SetItemText(item, text);
}

// Reads the amount back from the item text, so a typed value enters the sums just as a computed
// one does.
double readItem(const CSZeiShinkokusyoData &r, SZeiItem item)
{
    return ReadAmountItem(r.ItemText(item));
}

// Per asset-tax kind 1-6 (index 0-5), the floored sum of a field.
using KindSums = std::array<double, 6>;

// The fraction is cut per asset, before adding: 100.9 and 100.9 give 200, not 201. Kinds outside 1
// to 6 are ignored, which keeps the index within the array.
void addByKind(KindSums &sums, const CSisanData &a, double value)
{
    const int k = a.GetInt(SF_SZEI_SISAN_SYURUI);
    if (k >= 1 && k <= 6)
        sums[size_t(k - 1)] += std::floor(value);
}

} // namespace

// ---- Texts and numbers -------------------------------------------------------

QString GetAssetTaxCodeText(const CSisanData &asset)
{
    // The hyphen appears only when there is a second part: "12" and "3" give "12-3", while "12"
    // alone stays "12".
    const QString second = asset.GetText(SF_SZEI_SISAN_CODE_2);
    return second.isEmpty() ? asset.GetText(SF_SZEI_SISAN_CODE_1)
                            : asset.GetText(SF_SZEI_SISAN_CODE_1) + QLatin1Char('-') + second;
}

QString GetCancelCodeText(const CSisanData &asset)
{
    // Same joining rule as GetAssetTaxCodeText, applied to the pair of cancel codes.
    const QString second = asset.GetText(SF_MASSYOU_CODE_2);
    return second.isEmpty() ? asset.GetText(SF_MASSYOU_CODE_1)
                            : asset.GetText(SF_MASSYOU_CODE_1) + QLatin1Char('-') + second;
}

QString FormatAmountItem(double amount)
{
    // Whole yen without separators, padded with blanks on the left to 13 characters. A longer
    // amount is not cut. ReadAmountItem trims the padding when it reads the text back.
    return QString::asprintf("%13.0f", amount);
}

double ReadAmountItem(const QString &text)
{
    // Commas are removed first because a typed amount may hold them: "1,234,567" reads as 1234567.
    // Empty text, text that is no number, and infinite or NaN values all count as 0, so they
    // cannot spoil a total.
    QString t = text;
    t.remove(QLatin1Char(','));
    bool ok = false;
    const double v = t.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

// True only for an increase/decrease return whose row 0 is zero for all six kinds while row 1 or
// row 2 holds something. One carried amount is enough for false, and so is a return without any
// amounts. The item texts must be built first, because they are what is tested.
bool IsZougenWithNothingCarried(const CSZeiShinkokusyoData &ret)
{
    if (ret.shinkokuKubun == 0)
        return false;
    bool changes = false;
    for (int k = 0; k < 6; ++k) {
        if (ReadAmountItem(ret.ItemText(amount(k, 0))) != 0)
            return false;
        changes = changes || ReadAmountItem(ret.ItemText(amount(k, 1))) != 0 ||
                  ReadAmountItem(ret.ItemText(amount(k, 2))) != 0;
    }
    return changes;
}

// Returns true without asking when the check does not apply. Otherwise only an explicit Yes lets
// the caller go on. A municipality name, if given, is put above the question to show which return
// is meant.
bool ConfirmZougenWithNothingCarried(const CSZeiShinkokusyoData &ret, const QString &municipality)
{
    if (!IsZougenWithNothingCarried(ret))
        return true;
    QString text = QStringLiteral("増減申告の申告書ですが、（イ）前年前に取得したものに前年から繰り越された額がありません。\n"
                                  "初めて申告する場合などは全資産申告ではありませんか？\n\n"
                                  "増減申告のまま続けますか？");
    if (!municipality.isEmpty())
        text = QStringLiteral("%1\n\n%2").arg(municipality, text);
    return TvrMessageBox(text, QString(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

namespace {

// A number part of a date item; -1 when empty or no number.
int datePart(const CSZeiShinkokusyoData &ret, SZeiItem item)
{
    bool ok = false;
    const int value = ret.ItemText(item).trimmed().toInt(&ok);
    return ok ? value : -1;
}

// Blanks alone count as empty, since the text is trimmed before the test.
bool emptyItems(const CSZeiShinkokusyoData &ret, std::initializer_list<SZeiItem> items)
{
    return std::all_of(items.begin(), items.end(),
                       [&ret](SZeiItem i) { return ret.ItemText(i).trimmed().isEmpty(); });
}

} // namespace

// Returns the message for the first wrong date, or an empty text when both pass. The creation date
// is checked before the business start, so only one error is reported per call. yearItem may be
// null; it is written only on an error and names the year item of the wrong date.
QString ReturnDateError(const CSZeiShinkokusyoData &ret, SZeiItem *yearItem)
{
    // The era lists hold the era codes 0 明治 … 4 令和.
    const int madeEra = datePart(ret, sakuseiEra);
    // The era is left out of the emptiness test, so an era with no year, month or day is not an
    // error. Era codes count from 0 while TypedDate is given eras from 1, hence the + 1; a missing
    // era stays -1 instead of turning into 0.
    if (!emptyItems(ret, {sakuseiYear, sakuseiMonth, sakuseiDay}) &&
        TypedDate(false, madeEra < 0 ? -1 : madeEra + 1, datePart(ret, sakuseiYear), datePart(ret, sakuseiMonth),
                  datePart(ret, sakuseiDay)) < 0) {
        if (yearItem)
            *yearItem = sakuseiYear;
        return QStringLiteral("作成年月日が不正な値です");
    }
    // The header presets this era even when no start date is known. With year and month both blank
    // the check is skipped, so that preset raises no error.
    const int startEra = datePart(ret, kaishiEra);
    if (!emptyItems(ret, {kaishiYear, kaishiMonth}) &&
        TypedYearMonth(false, startEra < 0 ? -1 : startEra + 1, datePart(ret, kaishiYear),
                       datePart(ret, kaishiMonth)) < 0) {
        if (yearItem)
            *yearItem = kaishiYear;
        return QStringLiteral("事業開始年月が不正な値です");
    }
    return QString();
}

// Shows the message and returns false when a date is wrong, so the caller should stop there. There
// is no choice to continue, unlike in ConfirmZougenWithNothingCarried.
bool ConfirmReturnDates(const CSZeiShinkokusyoData &ret, const QString &municipality)
{
    QString text = ReturnDateError(ret);
    if (text.isEmpty())
        return true;
    if (!municipality.isEmpty())
        text = QStringLiteral("%1\n\n%2").arg(municipality, text);
    TvrMessageBox(text, QString(), MB_OK | MB_ICONWARNING);
    return false;
}

// Gives -1 for no date, 0 for a date before the first era, and otherwise 1 to 5, one more than the
// era codes of the header items.
int RowEraOf(int date)
{
    if (isNoDate(date))
        return -1;
    int era = 0;
    // The last start date not after the given date wins, so the table must be in ascending order.
    // The first day of an era already belongs to that era.
    for (int i = 0; i < 5; ++i) {
        if (date >= EraStartTable[i])
            era = i + 1;
    }
    return era;
}

int RowEraYearOf(int date)
{
    const int era = RowEraOf(date);
    if (era < 0)
        return -1;
    if (era == 0)
        return date;
    // The era's first calendar year is year 1, however short it was. With an era start of
    // 20190501, the date 20240101 gives 2024 - 2019 + 1 = 6.
    return yearOf(date) - yearOf(EraStartTable[era - 1]) + 1;
}

// ---- Increase / all-asset sheet ----------------------------------------------

void CollectAssets(const CSZeiZoukaRowList &rows, std::vector<CSisanData *> *assets, std::vector<int> *reasons,
                   int periodStart, int periodEnd, bool increaseOnly)
{
    // Appends to assets and reasons in parallel, in register order. With increaseOnly it takes
    // what came in during the assessment year; otherwise it takes what the municipality holds on
    // the assessment date d. If an input is missing, or the period has no assessment date, both
    // vectors stay as they were.
    const CSZeiShinkokusyoData *ret = rows.owner;
    const CShiTyouSonData *e = entryOf(ret);
    const CSisanDataList *reg = registerOf(ret);
    const int d = GetAssessmentDate(periodStart, periodEnd);
    if (!e || d == -1 || !reg || !assets || !reasons)
        return;
    // The register holds each asset once: only assets the caller listed
    // before can come again.
    std::unordered_set<const CSisanData *> taken(assets->begin(), assets->end());
    for (int i = 0; i < reg->GetCount(); ++i) {
        CSisanData *a = reg->GetAt(i);
        if (!a || !hasTaxKind(*a))
            continue;
        // f is the municipality the asset is declared in and g the one it moved to. A null g means
        // that no known destination is recorded.
        const CShiTyouSonData *f = findEntry(ret, a->GetInt(SF_SHINKOKU_SHITYOUSON));
        const CShiTyouSonData *g = findEntry(ret, a->GetInt(SF_IDOU_SHITYOUSON));
        const int inService = a->GetInt(SF_KYOUYOU_KANOU_DATE);
        const int moved = a->GetInt(SF_IDOU_DATE);
        bool selected = false;
        int reason = -1;
        if (increaseOnly) {
            if (f == e && IsInAssessmentYear(inService, d)) {
                selected = true;
                reason = a->GetInt(SF_ZOUKA_JIYUU);
            }
            // Tested after the first case on purpose: an asset that both entered service and moved
            // here in the year ends with reason 3 and is still listed once.
            if (g == e && IsInAssessmentYear(moved, d)) {
                selected = true;
                reason = 3;
            }
        } else {
            // An asset that left after d was still held on d. For d = 20240101, a decrease on
            // 20240315 keeps it in the list and one on 20240101 takes it out.
            const bool held = !isDecreased(*a) || a->GetInt(SF_GENSYOU_DATE) > d;
            // An asset with a later move still belongs to the declaring municipality on d. Once
            // the move date is reached, the next case hands it to the destination instead, so the
            // two do not both claim it.
            if (f == e && inService <= d && held && (!g || moved > d)) {
                selected = true;
                reason = a->GetInt(SF_ZOUKA_JIYUU);
            }
            if (g == e && moved <= d && held) {
                selected = true;
                reason = 3;
            }
        }
        if (!selected || (!taken.empty() && taken.count(a)))
            continue;
        assets->push_back(a);
        reasons->push_back(reason);
    }
}

namespace {
// Declared ahead because Fill needs it before its definition. It takes the code text ready-made,
// whereas the public AddAssetRow makes the text itself.
CSZeiZoukaRow *addAssetRow(CSZeiZoukaRowList &rows, const CSisanData &a, int reason, const QString &codeText);
} // namespace

void Fill(CSZeiZoukaRowList &rows, int periodStart, int periodEnd)
{
    CSZeiShinkokusyoData *ret = rows.owner;
    if (!hasOffice(ret))
        return;
    // Old rows are dropped only after the office check has passed, so a return whose office cannot
    // be found keeps the rows it had.
    rows.RemoveAll();
    std::vector<CSisanData *> assets;
    std::vector<int> reasons;
    // shinkokuKubun 0 is the all-asset return; any other value lists only the year's increases.
    CollectAssets(rows, &assets, &reasons, periodStart, periodEnd, ret->shinkokuKubun != 0);

    // Each asset's code text is made once, for its key and its row.
    std::vector<QString> codes;
    codes.reserve(assets.size());
    std::vector<ZoukaKey> keys;
    keys.reserve(assets.size());
    for (const CSisanData *a : assets) {
        codes.push_back(GetAssetTaxCodeText(*a));
        keys.push_back(
            {a->GetInt(SF_SZEI_SISAN_SYURUI), a->GetInt(SF_SYUTOKU_DATE), sjis::encode(codes.back())});
    }
    // Assets, reasons and codes describe the same row by position, so all three must be reordered
    // together before the rows are written.
    exchangeSort(std::move(keys), [&](const std::vector<size_t> &perm) {
        applyOrder(&assets, perm);
        applyOrder(&reasons, perm);
        applyOrder(&codes, perm);
    });

    addRowsByKind(rows, assets, ret->zoukaPageBreak == 1,
                  [&](size_t i) { addAssetRow(rows, *assets[i], reasons[i], codes[i]); });
}

CSZeiZoukaRow *AddAssetRow(CSZeiZoukaRowList &rows, const CSisanData &a, int reason)
{
    return addAssetRow(rows, a, reason, GetAssetTaxCodeText(a));
}

namespace {
CSZeiZoukaRow *addAssetRow(CSZeiZoukaRowList &rows, const CSisanData &a, int reason, const QString &codeText)
{
    const CSZeiShinkokusyoData *ret = rows.owner;
    const CShiTyouSonData *e = entryOf(ret);
    CSZeiZoukaRow *row = rows.AddRow(0);
    row->assetKind = a.GetInt(SF_SZEI_SISAN_SYURUI);
    // A non-zero assetCodeMode leaves the code column empty. The sort key was made from the code
    // beforehand, so the order of the rows does not depend on this setting.
    row->codeText = e && e->assetCodeMode != 0 ? QString() : codeText;
    row->name =
        withoutBreaks(a.GetText(e && e->nameMode == 1 ? SF_SISAN_MEI_FURIGANA : SF_SZEI_SISAN_MEI), true);
    row->quantity = a.GetInt(SF_SUURYOU);
    row->kyouyouDate = a.GetInt(SF_KYOUYOU_KANOU_DATE);
    row->era = RowEraOf(row->kyouyouDate);
    row->eraYear = RowEraYearOf(row->kyouyouDate);
    // Cuts the month out of yyyymmdd: 20230415 % 10000 is 415, and 415 / 100 is 4.
    row->month = isNoDate(row->kyouyouDate) ? -1 : row->kyouyouDate % 10000 / 100;
    row->cost = a.GetAmount(SF_SZEI_SYUTOKU_KAGAKU);
    row->life = a.GetInt(SF_SZEI_TAIYOUNENSUU);
    // An increase-only return carries no evaluation, so the columns get -1, 0.5 or empty text in
    // place of the asset's values. The 0.5 floors to 0 in the sums of AddKindTotal.
    if (ret && ret->shinkokuKubun != 0) {
        row->zanzonRitsu = -1;
        row->hyoukagaku = 0.5;
        row->tokureiText.clear();
        row->spareText.clear();
        row->kazeiHyoujun = 0.5;
        row->atMinimum = -1;
    } else {
        row->zanzonRitsu = a.GetInt(SF_SZEI_ZANZON_RITSU);
        row->hyoukagaku = a.GetAmount(SF_TOUNEN_HYOUKAGAKU);
        // "%d%02d"; most assets share one ratio, so the last text is kept.
        static thread_local int lastNum = 0, lastDen = 0;
        // The starting text matches the starting pair 0 and 0, so a first asset without a ratio
        // needs no formatting. The three values must change together or a row would show another
        // asset's ratio.
        static thread_local QString lastText = QStringLiteral("000");
        const int num = a.GetInt(SF_TOKUREI_BUNSI), den = a.GetInt(SF_TOKUREI_BUNBO);
        if (num != lastNum || den != lastDen) {
            // Numerator, then denominator with at least two digits: 2 and 3 give "203".
            lastText = QString::asprintf("%d%02d", num, den);
            lastNum = num;
            lastDen = den;
        }
        row->tokureiText = lastText;
        row->spareText.clear();
        row->kazeiHyoujun = a.GetAmount(SF_TOKUREI_HYOUKAGAKU);
        // Set when the evaluation has come down to 5 percent of the cost, fraction cut. For a cost
        // of 1,000,000 the limit is 50,000: an evaluation of 50,000 gives 1 and 50,001 gives 0.
        row->atMinimum = std::floor(row->cost * 5 / 100) >= row->hyoukagaku ? 1 : 0;
    }
    row->reason = reason & 0xF;
    row->tekiyou = a.GetText(SF_TEKIYOU_ZOUKA);
    row->idouDate = a.GetInt(SF_IDOU_DATE);
    row->shinkokuShiTyouSonId = a.GetInt(SF_SHINKOKU_SHITYOUSON);
    row->idouShiTyouSonId = a.GetInt(SF_IDOU_SHITYOUSON);
    return row;
}
} // namespace

// Sums the asset rows directly above, back to the previous total, blank row or start of the sheet.
// It must therefore be called right after the last asset of a kind, and the sums must be taken
// before the new row is added, because that row would end the loop at once.
CSZeiZoukaRow *AddKindTotal(CSZeiZoukaRowList &rows)
{
    double cost = 0, hyouka = 0, kazei = 0;
    int quantity = 0, count = 0;
    for (int i = rows.GetCount() - 1; i >= 0 && rows.GetAt(i)->rowKind == 0; --i) {
        const CSZeiZoukaRow *r = rows.GetAt(i);
        cost += std::floor(r->cost);
        hyouka += std::floor(r->hyoukagaku);
        kazei += std::floor(r->kazeiHyoujun);
        quantity += r->quantity;
        ++count;
    }
    const CSZeiShinkokusyoData *ret = rows.owner;
    CSZeiZoukaRow *row = rows.AddRow(1);
    row->assetKind = -1;
    row->name = kKindTotalName;
    // Mode 1 shows the number of rows, mode 2 the sum of their quantities, and other modes store
    // -1. Three rows with quantities 2, 2 and 5 give 3 or 9.
    const int mode = ret ? ret->zoukaTotalQty : 0;
    row->quantity = mode == 1 ? count : mode == 2 ? quantity : -1;
    row->cost = cost;
    // Evaluation totals are meaningful only on the all-asset return; otherwise the total row
    // carries the same 0.5 as its asset rows.
    const bool allAssets = ret && ret->shinkokuKubun == 0;
    row->hyoukagaku = allAssets ? hyouka : 0.5;
    row->kazeiHyoujun = allAssets ? kazei : 0.5;
    return row;
}

// ---- Decrease sheet ------------------------------------------------------------

void CollectAssets(const CSZeiGensyouRowList &rows, std::vector<CSisanData *> *listed,
                   std::vector<CSisanData *> *decreased, std::vector<int> *codes, int periodStart, int periodEnd,
                   int partialMode)
{
    // Fills three parallel vectors: listed is the asset to print, decreased the one that actually
    // left, codes the reason with an optional flag. Listed and decreased differ only when a source
    // asset is printed in place of a part split off it.
    const CSZeiShinkokusyoData *ret = rows.owner;
    const CShiTyouSonData *e = entryOf(ret);
    const CSisanDataList *reg = registerOf(ret);
    const int d = GetAssessmentDate(periodStart, periodEnd);
    if (!e || d == -1 || !reg || !listed || !decreased || !codes)
        return;
    std::unordered_set<const CSisanData *> taken(listed->begin(), listed->end());
    for (int i = 0; i < reg->GetCount(); ++i) {
        CSisanData *a = reg->GetAt(i);
        if (!a || !hasTaxKind(*a))
            continue;
        const CShiTyouSonData *f = findEntry(ret, a->GetInt(SF_SHINKOKU_SHITYOUSON));
        const CShiTyouSonData *g = findEntry(ret, a->GetInt(SF_IDOU_SHITYOUSON));
        // The asset must have been in service by d to have been declared here at all.
        const bool declaredHere = f == e && a->GetInt(SF_KYOUYOU_KANOU_DATE) <= d;
        const bool decreasedInYear = isDecreased(*a) && IsInAssessmentYear(a->GetInt(SF_GENSYOU_DATE), d);
        const bool movedInYear = IsInAssessmentYear(a->GetInt(SF_IDOU_DATE), d);
        bool selected = false;
        int code = -1;
        if (declaredHere && decreasedInYear) {
            selected = true;
            code = a->GetInt(SF_GENSYOU_JIYUU);
        }
        // Moving to another known municipality replaces the decrease reason found above with 3.
        if (declaredHere && g && movedInYear) {
            selected = true;
            code = 3;
        }
        // Covers an asset that moved here and also left within the same year. Running last, it
        // restores the asset's own decrease reason.
        if (g == e && movedInYear && decreasedInYear) {
            selected = true;
            code = a->GetInt(SF_GENSYOU_JIYUU);
        }
        if (!selected)
            continue;
        // For a part split off another asset, partialMode 1 prints the source asset if that one
        // has not decreased, and the flag tells AddAssetRow to show what remains. If the source
        // has itself decreased, the part is printed as its own row. A part whose source code is
        // not found is left out.
        CSisanData *printed = a;
        if (partialMode == 1 && a->GetInt(SF_JOBAIKYAKU_MOTO_CODE) != -1) {
            const CSisanDataList *own = a->GetOwner() ? a->GetOwner() : reg;
            CSisanData *source = own->FindByCode(a->GetInt(SF_JOBAIKYAKU_MOTO_CODE));
            if (!source)
                continue;
            if (!isDecreased(*source)) {
                printed = source;
                code |= kRemainingPart;
            }
        }
        // Checked on the printed asset and not on the one that left, so two parts sold from one
        // source give a single row. The first part in register order supplies the reason and the
        // own cost of that row.
        if (!taken.insert(printed).second)
            continue;
        listed->push_back(printed);
        decreased->push_back(a);
        codes->push_back(code);
    }
}

void Fill(CSZeiGensyouRowList &rows, int periodStart, int periodEnd)
{
    CSZeiShinkokusyoData *ret = rows.owner;
    if (!hasOffice(ret))
        return;
    const CShiTyouSonData *e = entryOf(ret);
    rows.RemoveAll();
    std::vector<CSisanData *> listed, decreased;
    std::vector<int> codes;
    CollectAssets(rows, &listed, &decreased, &codes, periodStart, periodEnd, e->partialMode);

    std::vector<GensyouKey> keys;
    keys.reserve(listed.size());
    // The key uses the asset-tax code even when the sheet prints the cancel code or no code, so
    // cancelCodeMode does not change the order.
    for (const CSisanData *a : listed)
        keys.push_back({a->GetInt(SF_SZEI_SISAN_SYURUI), sjis::encode(GetAssetTaxCodeText(*a))});
    exchangeSort(std::move(keys), [&](const std::vector<size_t> &perm) {
        applyOrder(&listed, perm);
        applyOrder(&decreased, perm);
        applyOrder(&codes, perm);
    });

    addRowsByKind(rows, listed, ret->gensyouPageBreak == 1, [&](size_t i) {
        AddAssetRow(rows, *listed[i], *decreased[i], codes[i], *e, periodStart, periodEnd);
    });
}

// p is the asset shown and x the one that left; they are the same unless the code carries
// kRemainingPart. Texts, dates and life come from p, and x supplies only ownCost.
CSZeiGensyouRow *AddAssetRow(CSZeiGensyouRowList &rows, const CSisanData &p, const CSisanData &x, int code,
                             const CShiTyouSonData &entry, int periodStart, int periodEnd)
{
    const int d = GetAssessmentDate(periodStart, periodEnd);
    const bool remaining = (code & kRemainingPart) != 0;
    CSZeiGensyouRow *row = rows.AddRow(0);
    row->assetKind = p.GetInt(SF_SZEI_SISAN_SYURUI);
    switch (entry.cancelCodeMode) {
    case 0: row->codeText = GetCancelCodeText(p); break;
    case 1: row->codeText = GetAssetTaxCodeText(p); break;
    default: row->codeText.clear(); break;
    }
    row->name =
        withoutBreaks(p.GetText(entry.nameMode == 1 ? SF_SISAN_MEI_FURIGANA : SF_SZEI_SISAN_MEI), false);
    row->quantity = p.GetInt(SF_SUURYOU);
    row->kyouyouDate = p.GetInt(SF_KYOUYOU_KANOU_DATE);
    row->era = RowEraOf(row->kyouyouDate);
    row->eraYear = RowEraYearOf(row->kyouyouDate);
    row->month = isNoDate(row->kyouyouDate) ? -1 : row->kyouyouDate % 10000 / 100;
    row->cost = p.GetAmount(SF_SZEI_SYUTOKU_KAGAKU);
    // Kept apart from cost because BuildHeader needs what left, while the sheet may show the
    // remaining amount of the source.
    row->ownCost = x.GetAmount(SF_SZEI_SYUTOKU_KAGAKU);

    const CSisanDataList *own = p.GetOwner();
    if (remaining && d != -1 && own) {
        // The row shows everything that remains of the source asset: the
        // parts split off it that did not leave in the year.
        for (int i = 0; i < own->GetCount(); ++i) {
            const CSisanData *q = own->GetAt(i);
            if (!q || q == &p || q->GetInt(SF_JOBAIKYAKU_MOTO_CODE) != p.GetInt(SF_SISAN_CODE))
                continue;
            const int gone = q->GetInt(SF_GENSYOU_DATE);
            // The range runs from the day after the previous January 1 up to d: for d = 20240101,
            // d - 9999 is 20230102. Parts whose date falls inside it left in this year and are not
            // added; a part with no decrease date has a value below the range and is.
            if (gone < d - 9999 || gone > d) {
                row->quantity += q->GetInt(SF_SUURYOU);
                row->cost += q->GetAmount(SF_SZEI_SYUTOKU_KAGAKU);
            }
        }
    }

    // s is the asset whose survival decides kubun: the printed source itself, or the source of a
    // part printed on its own. It is null for an asset that was not split off another one.
    const CSisanData *s = remaining ? &p
                                    : (own && p.GetInt(SF_JOBAIKYAKU_MOTO_CODE) != -1
                                           ? own->FindByCode(p.GetInt(SF_JOBAIKYAKU_MOTO_CODE))
                                           : nullptr);
    // 1 means nothing is left after this decrease, 2 that part of the source is still held on d.
    // For d = 20240101, a source that left on 20240601 gives 2 and one that left on 20230601 or on
    // d itself gives 1.
    if (!s)
        row->kubun = 1;
    else if (!isDecreased(*s))
        row->kubun = 2;
    else
        row->kubun = d != -1 && d < s->GetInt(SF_GENSYOU_DATE) ? 2 : 1;

    row->life = p.GetInt(SF_SZEI_TAIYOUNENSUU);
    const int inService = p.GetInt(SF_KYOUYOU_KANOU_DATE);
    if (isNoDate(inService))
        row->shinkokuNendo = -1;
    else
        row->shinkokuNendo = RowEraYearOf(inService) + (inService % 10000 == 101 ? 0 : 1);
    // Only the low four bits go into the row; kRemainingPart has done its work above.
    row->reason = code & 0xF;
    row->tekiyou = p.GetText(SF_TEKIYOU_GENSYOU);
    return row;
}

// Works like the total of the increase sheet and needs the same call order. It adds the printed
// cost, not ownCost, so it agrees with the rows the reader sees.
CSZeiGensyouRow *AddKindTotal(CSZeiGensyouRowList &rows)
{
    double cost = 0;
    int quantity = 0, count = 0;
    for (int i = rows.GetCount() - 1; i >= 0 && rows.GetAt(i)->rowKind == 0; --i) {
        const CSZeiGensyouRow *r = rows.GetAt(i);
        cost += std::floor(r->cost);
        quantity += r->quantity;
        ++count;
    }
    const CSZeiShinkokusyoData *ret = rows.owner;
    CSZeiGensyouRow *row = rows.AddRow(1);
    row->assetKind = -1;
    row->name = kKindTotalName;
    const int mode = ret ? ret->gensyouTotalQty : 0;
    row->quantity = mode == 1 ? count : mode == 2 ? quantity : -1;
    row->shinkokuNendo = -1;
    row->cost = cost;
    row->reason = 0;
    row->kubun = 0;
    return row;
}

// ---- The header ---------------------------------------------------------------

void BuildHeader(CSZeiShinkokusyoData &r, int periodStart, int periodEnd)
{
    // Writes the header items in an order that matters: defaults first, then the amounts by kind,
    // then the totals read back from the item texts. put leaves typed values alone, and force
    // writes the totals even over a typed value.
    const CShiTyouSonData *e = entryOf(&r);
    const int d = GetAssessmentDate(periodStart, periodEnd);
    // A period without a January 1 dates the return by the January 1 after
    // its start, so the date items still hold a meaningful year.
    const int dated = d != -1 ? d : (yearOf(periodStart) + 1) * 10000 + 101;
    // For example, a period from 20230401 to 20231231 contains no January 1 and is dated (2023 +
    // 1) * 10000 + 101 = 20240101.
    const int era = RowEraOf(dated);
    const int eraYear = RowEraYearOf(dated);
    // Header items hold era codes from 0, one less than RowEraOf gives. ReturnDateError adds the 1
    // again when it checks the date.
    const QString eraCode = era >= 1 ? QString::number(era - 1) : QString();
    const QString eraName = era >= 1 ? GetEraName(unsigned(era - 1)) : QString();

    put(r, nendoEra, eraName);
    put(r, nendo, twoDigits(eraYear));
    put(r, sakuseiEra, eraCode);
    put(r, sakuseiYear, twoDigits(eraYear));
    put(r, sakuseiMonth, QStringLiteral("01"));
    put(r, sakuseiDay, QStringLiteral("01"));

    // A missing entry or office only leaves the addressee blank; the rest of the header is still
    // built.
    const CScsNode *office = e && r.owner ? ScsTreeFind(r.owner->scsRoots, e->officeNodeId) : nullptr;
    put(r, teisyutsusaki, office ? office->GetStringAt(CScsNode::Addressee) : QString());

    const CKyoutuuSetteiH &common = AppData().kyoutuuSetteiH();
    const CompanyInfo &company = AppData().m_companyInfo;
    const QString zip = common.get(1, 0);
    // Split at the first hyphen: "123-4567" gives "123" and "4567". Without a hyphen both items
    // are blank, because there is no telling where to cut.
    const qsizetype hyphen = zip.indexOf(QLatin1Char('-'));
    put(r, zip1, hyphen < 0 ? QString() : zip.left(hyphen));
    put(r, zip2, hyphen < 0 ? QString() : zip.mid(hyphen + 1));
    put(r, addressKana, common.get(1, 2));
    put(r, address, common.get(1, 1));
    put(r, tel1, common.get(1, 3));
    put(r, tel2, common.get(1, 4));
    put(r, tel3, common.get(1, 5));
    put(r, companyNameKana, sjis::decode(company.reading, int(sizeof company.reading)));
    put(r, companyName, sjis::decode(company.companyName, int(sizeof company.companyName)));
    put(r, personNameKana, common.get(2, 1));
    put(r, personName, common.get(2, 0));
    put(r, yagou, common.get(4, 14));

    // These items have no source in the company data. They are reset to a blank or a neutral value
    // on each build unless the user typed them.
    put(r, jigyouSyumoku, QString());
    put(r, shihonkin, QStringLiteral("0"));
    put(r, kaishiEra, QStringLiteral("3"));
    put(r, kaishiYear, QString());
    put(r, kaishiMonth, QString());
    for (SZeiItem item : {tantouName, tantouTel1, tantouTel2, tantouTel3})
        put(r, item, QString());
    put(r, zeirishiName, common.get(3, 0));
    put(r, zeirishiTel1, common.get(3, 4));
    put(r, zeirishiTel2, common.get(3, 5));
    put(r, zeirishiTel3, common.get(3, 6));
    for (int n = 8; n <= 14; ++n) {
        put(r, question(n, false), QStringLiteral("0"));
        put(r, question(n, true), QStringLiteral("0"));
    }
    for (SZeiItem item : {q15a, q15b, q15c})
        put(r, item, QString());
    put(r, q16A, QStringLiteral("0"));
    put(r, q16B, QStringLiteral("0"));
    put(r, q16Lessor, QString());
    put(r, q17A, QStringLiteral("0"));
    put(r, q17B, QStringLiteral("0"));
    put(r, bikou, QString());

    const bool allAssets = r.shinkokuKubun == 0;
    // (イ) 前年前に取得したもの.
    if (!allAssets) {
        // An increase/decrease return lists no older assets, so the carried amount cannot be
        // summed from its rows. It is taken from the carriedKei items as text, unchanged.
        for (int k = 0; k < 6; ++k)
            put(r, amount(k, 0), r.ItemText(carriedKei(k)));
    } else {
        KindSums before{};
        // The previous assessment date: 20240101 - 10000 is 20230101. What was here by then counts
        // as acquired in earlier years.
        const int lastYear = d - 10000;
        for (const auto &row : r.zoukaRows.rows) {
            // For an asset that moved, the move date decides when it came under this municipality.
            // 0 and -1 both mean no move, and then the in-service date is used.
            const int date = row->idouDate != 0 && row->idouDate != -1 ? row->idouDate : row->kyouyouDate;
            if (row->rowKind == 0 && row->assetKind >= 1 && row->assetKind <= 6 && date <= lastYear)
                before[size_t(row->assetKind - 1)] += std::floor(row->cost);
        }
        // Assets that left during the year are no longer among the increase rows but were held a
        // year earlier, so they are added here. ownCost is used because the printed cost may be
        // that of a source asset which the increase rows already contain.
        for (const auto &row : r.gensyouRows.rows) {
            if (row->rowKind == 0 && row->assetKind >= 1 && row->assetKind <= 6 && row->kyouyouDate <= lastYear)
                before[size_t(row->assetKind - 1)] += std::floor(row->ownCost);
        }
        for (int k = 0; k < 6; ++k)
            put(r, amount(k, 0), FormatAmountItem(before[size_t(k)]));
    }
    // (ハ) 前年中に取得したもの and (ロ) 前年中に減少したもの.
    {
        // Collected from the register again instead of from the rows, because the increase sheet
        // of an all-asset return also holds older assets.
        KindSums increased{}, decreased{};
        std::vector<CSisanData *> assets, listed, gone;
        std::vector<int> reasons, codes;
        CollectAssets(r.zoukaRows, &assets, &reasons, periodStart, periodEnd, true);
        for (const CSisanData *a : assets)
            addByKind(increased, *a, a->GetAmount(SF_SZEI_SYUTOKU_KAGAKU));
        // Partial mode 0 is passed whatever the entry says, so listed holds the assets that really
        // left. With mode 1 the full cost of a remaining source would be counted as a decrease.
        CollectAssets(r.gensyouRows, &listed, &gone, &codes, periodStart, periodEnd, 0);
        for (const CSisanData *a : listed)
            addByKind(decreased, *a, a->GetAmount(SF_SZEI_SYUTOKU_KAGAKU));
        for (int k = 0; k < 6; ++k) {
            // Row index 2 is (ハ), the increase, and index 1 is (ロ), the decrease; the order of
            // these two lines does not follow the form.
            put(r, amount(k, 2), FormatAmountItem(increased[size_t(k)]));
            put(r, amount(k, 1), FormatAmountItem(decreased[size_t(k)]));
        }
    }
    // 合計 of (イ)(ロ)(ハ) and row (ニ), from the item texts, typed or not.
    std::array<double, 7> rowSum[3]{};
    // Must come after the put calls above, since it reads the texts they wrote. Slot 6 of a row
    // holds its total over the six kinds.
    for (int row = 0; row < 3; ++row) {
        double total = 0;
        for (int k = 0; k < 6; ++k) {
            rowSum[row][size_t(k)] = readItem(r, amount(k, row));
            total += rowSum[row][size_t(k)];
        }
        rowSum[row][6] = total;
        force(r, amount(6, row), FormatAmountItem(total));
    }
    // (ニ) is (イ) - (ロ) + (ハ): 5,000,000 - 1,000,000 + 2,000,000 gives 6,000,000. Index 6 does the
    // same for the total column.
    for (int k = 0; k < 7; ++k)
        force(r, amount(k, 3), FormatAmountItem(rowSum[0][size_t(k)] - rowSum[1][size_t(k)] + rowSum[2][size_t(k)]));

    // The evaluation items of an increase/decrease return are left as they are.
    if (!allAssets)
        return;
    // 評価額, 決定価格 and 課税標準額 of the assets held on the assessment date,
    // as the engine stored their January-1 evaluation.
    KindSums value{}, taxable{};
    std::vector<CSisanData *> held;
    std::vector<int> reasons;
    CollectAssets(r.zoukaRows, &held, &reasons, periodStart, periodEnd, false);
    for (const CSisanData *a : held) {
        addByKind(value, *a, a->GetAmount(SF_TOUNEN_HYOUKAGAKU));
        addByKind(taxable, *a, a->GetAmount(SF_TOKUREI_HYOUKAGAKU));
    }
    // The decided price starts out equal to the evaluation; the two differ only where the user
    // typed one of them.
    for (int k = 0; k < 6; ++k) {
        put(r, hyoukagaku(k), FormatAmountItem(value[size_t(k)]));
        put(r, ketteiKakaku(k), FormatAmountItem(value[size_t(k)]));
        put(r, kazeiHyoujun(k), FormatAmountItem(taxable[size_t(k)]));
    }
    // Summed from the item texts so that typed values count. The evaluation and the decided price
    // keep their full sums, while a taxable sum of 1,234,567 becomes 1,234,000.
    double totals[3] = {0, 0, 0};
    for (int k = 0; k < 6; ++k) {
        totals[0] += readItem(r, hyoukagaku(k));
        totals[1] += readItem(r, ketteiKakaku(k));
        totals[2] += readItem(r, kazeiHyoujun(k));
    }
    force(r, hyoukagaku(6), FormatAmountItem(totals[0]));
    force(r, ketteiKakaku(6), FormatAmountItem(totals[1]));
    // The taxable base is cut to whole thousands of yen (地方税法 第20条の4の2).
    force(r, kazeiHyoujun(6), FormatAmountItem(std::floor(totals[2] / 1000) * 1000));
}

// Both sheets must be filled before the header, because the carried amounts of an all-asset return
// are summed from their rows.
void Build(CSZeiShinkokusyoData &ret, int periodStart, int periodEnd)
{
    Fill(ret.zoukaRows, periodStart, periodEnd);
    Fill(ret.gensyouRows, periodStart, periodEnd);
    BuildHeader(ret, periodStart, periodEnd);
}

bool Build(CSZeiShinkokusyoList &list, CScsNodeArray *scsRoots, CShiTyouSonList *municipalities,
           CSisanDataList *assets, CKamokuAttributeList *attributes, int periodStart, int periodEnd)
{
    // All four sources are required; if one is null, the list is not even loaded.
    if (!scsRoots || !municipalities || !assets || !attributes)
        return false;
    if (!list.Load())
        return false;
    // The pointers are set before any return is built, because the sheet and header code reaches
    // the office tree, the municipalities and the register through the return's owner. The objects
    // must outlive the use of the list.
    list.scsRoots = scsRoots;
    list.municipalities = municipalities;
    list.assets = assets;
    list.attributes = attributes;
    for (const auto &ret : list.returns)
        Build(*ret, periodStart, periodEnd);
    return true;
}

// ---- Consistency check ----------------------------------------------------------

void SyncShiTyouSonOfAssets(CSZeiShinkokusyoList *returns, CSisanDataList *assets, CScsNodeArray *master,
                            CShiTyouSonList *municipalities)
{
    // Stays empty when the caller passes a master, so the ScsTreeFree at the end releases only a
    // tree loaded here.
    CScsNodeArray own;
    if (!master) {
        ScsTreeLoad(&own);
        master = &own;
    }
    CScsNodeArray &roots = *master;
    if (roots.empty()) {
        // An empty master would make every registration look changed.
        TvrMessageBox(QStringLiteral("市町村データ（%1）が見つからないか、読み込めません。\r\n"
                                     "登録されている市町村の確認は行いません。")
                          .arg(QFileInfo(ScsMasterPath()).fileName()),
                      QString(), MB_OK);
        return;
    }
    CShiTyouSonList read;
    // As with the master, null means that the data is read here into a local object, which lives
    // until the function returns.
    if (!municipalities) {
        read.Load();
        municipalities = &read;
    }
    CShiTyouSonList &fresh = *municipalities;

    CSisanDataList ownAssets;
    if (!assets) {
        ownAssets.SetTableName(CSisanDataList::kTableSisan);
        ownAssets.Load();
        assets = &ownAssets;
    }
    CKamokuAttributeList attributes;
    CSZeiShinkokusyoList ownReturns;
    // Without given returns they are built for the open company's period, from the same master,
    // municipalities and assets as the checks below.
    if (!returns) {
        attributes.Load(nullptr);
        const CompanyInfo &company = AppData().m_companyInfo;
        Build(ownReturns, &roots, &fresh, assets, &attributes, company.periodStart, company.periodEnd);
        returns = &ownReturns;
    }

    // Each office is looked up once, not once per asset.
    std::unordered_map<int, bool> gone;
    const auto officeGone = [&roots, &gone](const CShiTyouSonData *e) {
        const auto found = gone.find(e->officeNodeId);
        if (found != gone.end())
            return found->second;
        // A negative node id means no office is set, which counts as gone without searching the
        // tree.
        const bool g = e->officeNodeId < 0 || !ScsTreeFind(&roots, e->officeNodeId);
        gone.emplace(e->officeNodeId, g);
        return g;
    };
    bool changed = false;
    // One return with a missing office is enough, since the message names no municipality.
    for (const auto &ret : returns->returns) {
        const CShiTyouSonData *e = ret->GetShiTyouSon();
        if (e && officeGone(e)) {
            changed = true;
            break;
        }
    }
    QStringList orphans;
    for (int i = 0; i < assets->GetCount(); ++i) {
        const CSisanData *a = assets->GetAt(i);
        const int id = a->GetInt(SF_SHINKOKU_SHITYOUSON);
        // -1 marks an asset with no declared municipality, which is not an error here.
        if (id == -1)
            continue;
        const CShiTyouSonData *e = fresh.Find(id);
        // An id without an entry makes the asset an orphan, reported by its code. An entry whose
        // office is gone only sets the general flag, so an asset lands in one of the two messages
        // at most.
        if (!e)
            orphans << QString::number(a->GetInt(SF_SISAN_CODE));
        else if (officeGone(e))
            changed = true;
    }
    if (changed)
        TvrMessageBox(QStringLiteral("登録されている市町村が変更されました。\r\n市町村データを修正のうえ、"
                                     "登録資産の償却資産税タブの申告市町村を修正してください。"),
                      QString(), MB_OK);
    if (!orphans.isEmpty()) {
        // Keeps the message box readable: with 13 orphans it lists ten codes and then "ほか3件".
        const int shown = 10;
        QString codes = QStringList(orphans.mid(0, shown)).join(QStringLiteral(", "));
        if (orphans.size() > shown)
            codes += QStringLiteral(" ほか%1件").arg(orphans.size() - shown);
        TvrMessageBox(QStringLiteral("登録されていない申告市町村の資産があります。\r\n"
                                     "これらの資産はどの申告書にも計上されません。\r\n"
                                     "登録資産の償却資産税タブの申告市町村を修正してください。\r\n資産コード: %1")
                          .arg(codes),
                      QString(), MB_OK);
    }
    ScsTreeFree(&own);
}

} // namespace szei
