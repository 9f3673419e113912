// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetlist/SisanListColumns.h"

#include <algorithm>
#include <cstring>

#include "ledger/LookupHelpers.h"
#include "assets/BaseSettingData.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "assets/SyoukyakuRitsu.h"
#include "assets/TaiyounensuuData.h"
#include "assets/TaiyounensuuItem.h"
#include "ledger/BumonMas.h"
#include "platform/profile/Profile.h"
#include "platform/sjis/Sjis.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"

namespace {


// Turns one asset into the texts of the list's 70 columns and holds the rules that work on those
// texts and rows: alignment, sort keys, ordering, filtering and stored widths. A context filled
// from the open company brings in the period, calendar, rounding and name lookups, so building a
// row needs just the asset and that context. Sorting parses the finished text back into a key, so
// changing how a cell is written means checking the key its sort kind uses. Column numbers tie the
// alignment table, the sort kinds, the row array and the profile keys together and have to stay in
// step.
QString amount(double value)
{
    return AmountText(value);
}

// -1 stands for no date and gives an empty cell; other values go to the formatter as yyyymmdd
// integers.
QString date(int value, bool western)
{
    return value == -1 ? QString() : FormatDate(value, western);
}

// Both ends count as inside. Dates are yyyymmdd integers, so plain integer comparison follows the
// calendar: 20250331 is still inside a period ending 20250331.
bool inPeriod(int day, int start, int end)
{
    return start <= day && day <= end;
}

// A number text reduced to its digits, as the list compares numbers: signs
// and separators are dropped ("-1,200" reads 1200, "12/12" reads 1212).
double digitValue(const QString &text)
{
    // A text without digits, such as an empty cell, stays at 0 and therefore ties with a real
    // zero.
    double v = 0;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            v = v * 10 + (c.unicode() - u'0');
    return v;
}

// Packs the three shares of column 22 into one number so that the first share weighs most, then
// the second. "10%-20%-70%" has its hyphens at 3 and 7, splits into 10, 20 and 70, and gives 10 *
// 10000 + 20 * 100 + 70 = 102070. A missing part counts as 0.
double shareKey(const QString &text)
{
    const int first = text.indexOf(u'-');
    const int second = first < 0 ? -1 : text.indexOf(u'-', first + 1);
    // Cuts at the percent sign first, because toInt gives 0 for a text with anything but a number
    // in it.
    auto part = [](const QString &s) { return s.left(s.indexOf(u'%') < 0 ? s.size() : s.indexOf(u'%')).toInt(); };
    const int a = part(first < 0 ? text : text.left(first));
    const int b = first < 0 ? 0 : part(text.mid(first + 1, second < 0 ? -1 : second - first - 1));
    const int c = second < 0 ? 0 : part(text.mid(second + 1));
    return double(a) * 10000 + b * 100 + c;
}

// Reads the number in the first two characters; trimming lets a one-digit number padded with a
// space through. A shorter text gives -1, below any number read here without a minus sign, so it
// comes last when the largest sorts first.
double municipalityKey(const QString &text)
{
    return text.size() < 2 ? -1 : text.left(2).trimmed().toInt();
}

} // namespace

bool SisanListColumnRightAligned(int column)
{
    // Indexed by column number, so an entry has to move together with the matching cell in
    // BuildCellTexts.
    static const bool kRight[kSisanListColumns] = {
        false, true,  false, false, false, false, true,  true,  true,  false, // 0-9
        false, false, false, false, false, true,  true,  true,  true,  true,  // 10-19
        true,  true,  true,  true,  true,  true,  true,  true,  true,  true,  // 20-29
        true,  true,  true,  true,  true,  true,  true,  true,  true,  true,  // 30-39
        true,  true,  true,  true,  true,  false, true,  true,  true,  true,  // 40-49
        true,  true,  true,  true,  true,  true,  true,  true,  true,  false, // 50-59
        false, false, true,  true,  true,  true,  true,  true,  true,  false, // 60-69
    };
    // The range test comes first and short-circuits, so a column outside 0 to 69 never indexes the
    // table.
    return column >= 0 && column < kSisanListColumns && kRight[column];
}

// Columns not named here fall to the default and sort by their digits, which also suits cells with
// a unit: "10年" reads 10. Column 45 is the one valid column that does not sort, and numbers
// outside the range get the same answer.
int SisanListColumnSortKind(int column)
{
    switch (column) {
    case 0: case 2: case 3: case 9: case 10: case 11: case 12: case 13: case 14: case 59: case 61:
        return SortText;
    case 4: case 5: case 60:
        return SortDate;
    case 22:
        return SortShares;
    case 45:
        return SortNone;
    case 69:
        return SortMunicipality;
    default:
        return column >= 0 && column < kSisanListColumns ? SortNumber : SortNone;
    }
}

// Copies the period, calendar, entity kind and rounding as they are now, so a context made before
// these change keeps the old values. The life table is held as a bare pointer and must outlive the
// context. The municipality lookup is left unset here; until the caller supplies one, column 69
// stays empty.
SisanListContext SisanListContext::FromSession(const CTaiyounensuuData *life)
{
    CTavroAppData &app = AppData();
    SisanListContext ctx;
    ctx.fiscalStart = app.m_companyInfo.periodStart;
    ctx.fiscalEnd = app.m_companyInfo.periodEnd;
    ctx.western = app.m_companyInfo.westernCalendar != 0;
    ctx.kojin = app.m_companyInfo.isKojin();
    ctx.hasuu = app.kihonSettei().HasuuSyoukyakugaku;
    ctx.life = life;
    ctx.kamokuName = [](int code) { return GetKamokuName(code); };
    // The department list is fetched from the session at the time of the call, not when the
    // context is made. A code that is not found gives an empty name.
    ctx.bumonName = [](int code) {
        const CBumonData *b = FindBumon(AppData().bumonMas().m_treeList, code);
        return b ? b->name : QString();
    };
    return ctx;
}

QString AmountText(double value)
{
    QString out;
    FormatAmount(out, true, value);
    return out;
}

QString Rate3OrEmpty(int value, const QString &suffix)
{
    return value == -1 ? QString() : FormatRate3Text(value, suffix);
}

QString PercentOrEmpty(int value)
{
    return value == -1 ? QString() : QString::number(value) + u'%';
}

// Looks the code up in the current version of the life table. With no table, or with a code that
// version lacks, the name is empty.
QString LifeItemName(const SisanListContext &ctx, int code)
{
    if (!ctx.life)
        return QString();
    const CTaiyounensuuItem *item = ctx.life->FindByCode(ctx.life->GetCurrentVersion(), code);
    return item ? item->GetName() : QString();
}

// Takes the depreciation base, subtracts the obsolescence amount, adds the excess carried forward,
// subtracts the shortage carried forward, and multiplies by the rate. The rate is in thousandths:
// a base of 1,000,000 with no adjustments and a rate of 250 gives 250,000.
double AdjustedAmount(const CSisanData &a, const SisanListContext &ctx)
{
    // An asset acquired within the period starts from its acquisition cost, any other from its
    // opening book value. An unset date of -1 lies before the period and so takes the book value.
    const double base = inPeriod(a.GetInt(SF_SYUTOKU_DATE), ctx.fiscalStart, ctx.fiscalEnd)
                            ? a.GetAmount(SF_SYUTOKU_KAGAKU)
                            : a.GetAmount(SF_KISYU_BOKA);
    // The amounts are doubles, so dividing by 1000 keeps the fraction for the company's rounding
    // to act on.
    const double value =
        (base - a.GetAmount(SF_CHINPUKA_SYOUKYAKUGAKU) + a.GetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU) -
         a.GetAmount(SF_GENDO_ZENKI_KURIKOSI_FUSOKUGAKU)) *
        a.GetInt(SF_SYOUKYAKU_RITSU) / 1000;
    return CBaseSettingData::RoundByHasuu(value, ctx.hasuu);
}


// The asset works out the amount itself; just the company's rounding is added here.
double GuaranteeAmount(const CSisanData &a, const SisanListContext &ctx)
{
    return CBaseSettingData::RoundByHasuu(a.GetSyoukyakuHosyougaku(), ctx.hasuu);
}

// The array index is the column number. All 70 cells are assigned, blank ones included, so an
// array used for another asset before keeps nothing from it.
void BuildCellTexts(SisanRowTexts &t, const CSisanData &a, const SisanListContext &ctx)
{
    // 0 means the asset has not been disposed of; the reason decides how columns 61, 63 to 65 and
    // 67 read.
    const int reason = a.GetInt(SF_GENSYOU_RIYUU);
    // Columns 44 to 46 describe the special depreciation and stay blank while its amount is 0;
    // column 47 shows the amount either way.
    const bool special = a.GetAmount(SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU) != 0;
    t[0] = a.GetText(SF_TOUROKU_NAIYOU);
    t[1] = FormatIntText(a.GetInt(SF_SISAN_CODE));
    t[2] = a.GetText(SF_SISAN_MEI);
    t[3] = ctx.kamokuName ? ctx.kamokuName(a.GetInt(SF_KANJOU_KAMOKU)) : QString();
    t[4] = date(a.GetInt(SF_SYUTOKU_DATE), ctx.western);
    t[5] = date(a.GetInt(SF_KYOUYOU_DATE), ctx.western);
    t[6] = FormatIntText(a.GetInt(SF_SUURYOU));
    t[7] = amount(a.GetAmount(SF_SYUTOKU_KAGAKU));
    t[8] = amount(a.GetAmount(SF_ASSYUKUMAE_SYUTOKU_KAGAKU));
    t[9] = ctx.bumonName ? ctx.bumonName(a.GetInt(SF_BUMON)) : QString();
    t[10] = LifeItemName(ctx, a.GetInt(SF_SYURUI));
    t[11] = LifeItemName(ctx, a.GetInt(SF_KOUZOU));
    t[12] = LifeItemName(ctx, a.GetInt(SF_SAIMOKU));
    t[13] = a.GetInt(SF_SYOUKYAKU_HOUHOU) == -1
                ? QString()
                : GetSyoukyakuHouhouName(a.GetInt(SF_SYOUKYAKU_HOUHOU), a.GetMethodRuleDate(),
                                         a.GetTeiritsuSyubetsu());
    t[14] = a.GetInt(SF_TYUUKO_SISAN) != 0 ? QStringLiteral("○") : QString();
    t[15] = FormatIntText(a.GetInt(SF_TAIYOUNENSUU), QStringLiteral("年"));
    t[16] = FormatIntText(a.GetInt(SF_LEASE_TSUKISUU), QStringLiteral("か月"));
    t[17] = FormatIntText(a.GetInt(SF_SISYUTSU_KIKAN), QStringLiteral("年"));
    t[18] = FormatIntText(a.GetInt(SF_SYOUKYAKU_RITSU));
    t[19] = FormatIntText(a.GetInt(SF_KAITEI_TAIYOUNENSUU), QStringLiteral("年"));
    t[20] = FormatIntText(a.GetInt(SF_KAITEI_SYOUKYAKU_RITSU));
    t[21] =
        QStringLiteral("%1/%2").arg(a.GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU)).arg(a.GetInt(SF_TOUKI_TSUKISUU));
    // arg replaces a percent sign followed by a digit, so the signs before the hyphens stay as
    // text. Shares of 10, 20 and 70 read "10%-20%-70%", the form shareKey takes apart.
    t[22] = QStringLiteral("%1%-%2%-%3%")
                .arg(a.GetInt(SF_HANKANHI))
                .arg(a.GetInt(SF_SEIZOU_KEIHI))
                .arg(a.GetInt(SF_EIGYOUGAI_HIYOU));
    t[23] = amount(a.GetAmount(SF_BIBOU_KAGAKU));
    // 残存率, 償却可能限度残存率 and 増加償却割合 are kept in whole percent.
    t[24] = PercentOrEmpty(a.GetInt(SF_ZANZON_RITSU));
    t[25] = amount(a.GetAmount(SF_ZANZON_KAGAKU));
    t[26] = PercentOrEmpty(a.GetInt(SF_GENDO_ZANZON_RITSU));
    t[27] = amount(a.GetAmount(SF_GENDO_ZANZON_KAGAKU));
    t[28] = amount(a.GetAmount(SF_MITSUMORI_ZANZON_KAGAKU));
    // Both columns show the same stored figure, so this copy has to follow the assignment of
    // column 28.
    t[29] = t[28];
    t[30] = amount(a.GetAmount(SF_KISYU_BOKA));
    t[31] = amount(a.GetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU));
    t[32] = amount(a.GetAmount(SF_GENDO_ZENKI_KURIKOSI_FUSOKUGAKU));
    t[33] = amount(a.GetAmount(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU));
    t[34] = Rate3OrEmpty(a.GetInt(SF_TEIRITSU_KAITEI_SYOUKYAKU_RITSU), QStringLiteral("%"));
    t[35] = amount(AdjustedAmount(a, ctx));
    t[36] = FormatRate5Text(a.GetHosyouRitsu(), QStringLiteral("%"));
    t[37] = amount(GuaranteeAmount(a, ctx));
    t[38] = amount(a.GetAmount(SF_CHINPUKA_SYOUKYAKUGAKU));
    t[39] = amount(a.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU));
    t[40] = amount(a.GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU));
    t[41] = PercentOrEmpty(a.GetInt(SF_ZOUKA_SYOUKYAKU_RITSU));
    t[42] = amount(a.GetAmount(SF_ZOUKA_SYOUKYAKUGAKU));
    t[43] = amount(a.GetAmount(SF_FUTSUU_SYOUKYAKU_GENDOGAKU));
    t[44] = !special                               ? QString()
            : a.GetInt(SF_WARIMASHI_SYUBETSU) != 0 ? QStringLiteral("割増償却")
                                                   : QStringLiteral("特別償却");
    t[45] = !special ? QString()
                     : FormatIntText(a.GetInt(SF_WARIMASHI_JOUKOU), QStringLiteral("条")) +
                           FormatIntText(a.GetInt(SF_WARIMASHI_KOU), QStringLiteral("項"));
    t[46] = !special ? QString() : FormatIntText(a.GetInt(SF_WARIMASHI_RITSU), QStringLiteral("%"));
    t[47] = amount(a.GetAmount(SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU));
    t[48] = amount(a.GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU));
    t[49] = amount(a.GetAmount(SF_TOUKI_SYOUKYAKUGAKU));
    // Field numbers for columns 50 to 58, in column order; fields 72 to 74 are not among them. The
    // printout's kAmounts3 uses the same numbers, so renumbering the asset's fields affects both
    // tables, and the loop below counts on nine entries.
    static constexpr int kAmounts50[] = {69, 70, 71, 75, 76, 77, 78, 79, 80};
    for (int i = 0; i < 9; ++i)
        t[size_t(50 + i)] = amount(a.GetAmount(kAmounts50[i]));
    t[59] = a.GetText(SF_BIKOU);
    t[60] = date(a.GetInt(SF_GENSYOU_DATE), ctx.western);
    t[61] = GetJobaikyakuKindName(unsigned(reason));
    t[62] = FormatIntText(a.GetInt(SF_JOBAIKYAKU_MOTO_CODE));
    t[63] = reason == 0 ? QString() : amount(a.GetAmount(SF_SYOBUN_BOKA));
    // One stored amount serves two columns. Reason 4 puts it in column 65 and "0" here; any other
    // reason but 0 does the reverse. Without a disposal both show "0".
    t[64] = reason != 0 && reason != 4 ? amount(a.GetAmount(SF_BAIKYAKU_KINGAKU)) : QStringLiteral("0");
    t[65] = reason == 4 ? amount(a.GetAmount(SF_BAIKYAKU_KINGAKU)) : QStringLiteral("0");
    t[66] = amount(a.GetAmount(SF_JOBAIKYAKU_SONEKI));
    t[67] = reason == 0                                 ? QString()
            : a.GetInt(SF_GENSYOU_NENDO_SYOUKYAKU) != 0 ? QStringLiteral("する")
                                                        : QStringLiteral("しない");
    t[68] = FormatIntText(a.GetInt(SF_SIHONTEKI_SISYUTSU_MOTO_CODE));
    t[69] = ctx.municipality ? ctx.municipality(a) : QString();
}

// Builds the whole row and picks the shown cells from it. The texts are moved out, so a column
// number should not occur twice in the list, and the numbers must lie within 0 to 69 because the
// index is not checked.
QStringList SisanShownTexts(const CSisanData &asset, const std::vector<int> &columns, const SisanListContext &ctx)
{
    SisanRowTexts all;
    BuildCellTexts(all, asset, ctx);
    QStringList texts;
    texts.reserve(qsizetype(columns.size()));
    for (int n : columns)
        texts.append(std::move(all[size_t(n)]));
    return texts;
}

bool IsWarningAsset(const CSisanData &a)
{
    // A failed check decides alone; the fields below matter just for assets that pass it.
    if (a.GetCheckCode() != 0)
        return true;
    const int method = a.GetInt(SF_SYOUKYAKU_HOUHOU);
    return (method == 1 || method == 2) && a.GetInt(SF_TAIYOUNENSUU) == 0 &&
           a.GetInt(SF_LEASE_TSUKISUU) == 0 && a.GetInt(SF_SISYUTSU_KIKAN) == 0;
}

namespace {

// The key a column sorts on: the bytes of a text, or a number.
struct SortKey {
    // Filled for SortText alone; the other sorting kinds use the number, and both keep their
    // defaults for SortNone.
    QByteArray bytes;
    double number = 0;
};

SortKey sortKey(int kind, const QString &text)
{
    SortKey k;
    switch (kind) {
    case SortText:
        // Texts are ordered by their Shift-JIS bytes, not by Unicode value, which gives kanji a
        // different order.
        k.bytes = sjis::encode(text);
        break;
    case SortNumber:
        k.number = digitValue(text);
        break;
    case SortDate:
        // The day is parsed back from the cell, so the order follows the date and not the
        // characters it is written with.
        k.number = ParseDateText(text);
        break;
    case SortShares:
        k.number = shareKey(text);
        break;
    case SortMunicipality:
        k.number = municipalityKey(text);
        break;
    default:
        break;
    }
    return k;
}

// Both keys must have been made for this same kind, since the kind picks which member is compared.
int compareKeys(int kind, int dir, const SortKey &a, const SortKey &b)
{
    if (dir != 1 && dir != -1)
        return 0;
    if (kind == SortText) {
        const int n = std::min(a.bytes.size(), b.bytes.size());
        int c = std::memcmp(a.bytes.constData(), b.bytes.constData(), size_t(n));
        // When the common part is equal the shorter text comes first, as "AB" before "ABC".
        if (c == 0)
            c = a.bytes.size() < b.bytes.size() ? -1 : a.bytes.size() > b.bytes.size() ? 1 : 0;
        // memcmp promises just a sign, so the result is brought to -1, 0 or 1 before it may be
        // negated.
        c = c < 0 ? -1 : c > 0 ? 1 : 0;
        return dir == 1 ? c : -c;
    }
    if (kind == SortNumber || kind == SortDate || kind == SortShares || kind == SortMunicipality) {
        // The first click orders numbers from the largest down.
        if (a.number == b.number)
            return 0;
        // With dir 1, 1200 against 300 gives -1 and puts 1200 first. Texts go the other way: dir 1
        // orders them upwards.
        const int c = a.number < b.number ? 1 : -1;
        return dir == 1 ? c : -c;
    }
    return 0;
}

} // namespace

// Makes both keys anew on each call; sorting many rows is cheaper through SortRowsByColumn.
int CompareCellTexts(int kind, int dir, const QString &text1, const QString &text2)
{
    return compareKeys(kind, dir, sortKey(kind, text1), sortKey(kind, text2));
}

void SortRowsByColumn(std::vector<int> &rows, const std::function<QString(int)> &textOfRow, int kind, int dir)
{
    // An unknown direction, or a kind that does not sort, leaves the rows in the order they came
    // in.
    if ((dir != 1 && dir != -1) || kind == SortNone || kind < 0 || kind > SortMunicipality)
        return;
    std::vector<std::pair<int, SortKey>> keyed;
    keyed.reserve(rows.size());
    for (int r : rows)
        keyed.emplace_back(r, sortKey(kind, textOfRow(r)));
    // The direction is applied inside the comparison and not by reversing the result, so rows with
    // equal keys keep their former order in both directions.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [kind, dir](const auto &a, const auto &b) { return compareKeys(kind, dir, a.second, b.second) < 0; });
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = keyed[i].first;
}

bool PassesListFilter(const CSisanData &a, const CKamokuAttributeList &attrs, int classMask, int periodMask,
                      int fiscalStart, int fiscalEnd)
{
    // An asset whose account has no attributes is left out whatever the masks say.
    const CKamokuAttributeData *attr = attrs.FindByKamoku(a.GetInt(SF_KANJOU_KAMOKU));
    if (!attr)
        return false;
    // The mask bits do not follow the class numbers: bit 1 selects class 1, bit 2 selects class 0
    // and bit 4 selects class 2.
    const bool classOk = ((classMask & 1) && attr->Bunrui == 1) || ((classMask & 2) && attr->Bunrui == 0) ||
                         ((classMask & 4) && attr->Bunrui == 2);
    if (!classOk)
        return false;
    const int acquired = a.GetInt(SF_SYUTOKU_DATE);
    const bool thisPeriod = acquired != -1 && inPeriod(acquired, fiscalStart, fiscalEnd);
    // An asset without an acquisition date counts as an earlier one. One acquired after the period
    // is neither, and can pass just through its disposal.
    const bool earlier = acquired == -1 || acquired < fiscalStart;
    const bool disposed =
        a.GetInt(SF_GENSYOU_RIYUU) != 0 && inPeriod(a.GetInt(SF_GENSYOU_DATE), fiscalStart, fiscalEnd);
    // One match is enough. In a period from 20240401 to 20250331, an asset acquired on 20200110
    // and disposed of on 20241001 passes with bit 2 or bit 4, but not with bit 1 alone. A mask of
    // 0 passes nothing.
    return ((periodMask & 1) && thisPeriod) || ((periodMask & 2) && earlier) || ((periodMask & 4) && disposed);
}

// Sorts the pointers the list hands out and leaves the list's own order alone; the assets are not
// copied.
std::vector<CSisanData *> AssetsByCode(const CSisanDataList &list)
{
    std::vector<CSisanData *> out;
    out.reserve(size_t(list.GetCount()));
    for (int i = 0; i < list.GetCount(); ++i)
        out.push_back(list.GetAt(i));
    std::stable_sort(out.begin(), out.end(), [](const CSisanData *a, const CSisanData *b) {
        return a->GetInt(SF_SISAN_CODE) < b->GetInt(SF_SISAN_CODE);
    });
    return out;
}

SisanColumnLayout ReadColumnLayout(bool kojin)
{
    CProfile profile;
    SisanColumnLayout layout;
    for (int n = 0; n < kSisanListColumns; ++n) {
        // The column number is padded to two digits, so column 5 has a key ending in "05".
        // WriteColumnWidths has to build its width keys the same way.
        const QString key = QStringLiteral("TVRSisanPropertyView_ListColumn%1").arg(n, 2, 10, QLatin1Char('0'));
        // A column missing from the profile is shown; just a stored "0" hides it.
        const bool shown = profile.GetProfileString(kProfileWindowSection, key, QStringLiteral("1")) != QStringLiteral("0");
        // 陳腐化償却額 is never listed; a sole proprietor has no 供用年月日.
        if (!shown || n == 38 || (n == 5 && kojin))
            continue;
        const QString wkey = QStringLiteral("TVRSisanPropertyView_ListColumnW%1").arg(n, 2, 10, QLatin1Char('0'));
        // Both vectors grow together, so the same index gives a column and its width.
        layout.columns.push_back(n);
        layout.widths.push_back(std::clamp(profile.GetProfileInt(kProfileWindowSection, wkey, 100), 1, 2000));
    }
    return layout;
}

// Goes through the list version so that key format and the rule for 0 live in one place.
void WriteColumnWidth(int column, int width)
{
    WriteColumnWidths({{column, width}});
}

bool WriteColumnWidths(const std::vector<std::pair<int, int>> &columnWidths)
{
    // One write for the whole list: each profile write is a synced rewrite
    // of the file, and the list saves every column's width at once.
    std::vector<std::pair<QString, QString>> values;
    values.reserve(columnWidths.size());
    // A stored 0 would be clamped to 1 when read back, leaving the column almost invisible, hence
    // the default of 100.
    for (const auto &[column, width] : columnWidths)
        values.emplace_back(QStringLiteral("TVRSisanPropertyView_ListColumnW%1").arg(column, 2, 10, QLatin1Char('0')),
                            QString::number(width == 0 ? 100 : width));
    return CProfile().WriteProfileStrings(kProfileWindowSection, values);
}
