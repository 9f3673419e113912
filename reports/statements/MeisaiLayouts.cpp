// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/statements/MeisaiLayouts.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>


#include "assets/KamokuAttributeList.h"
#include "assets/SisanData.h"
#include <QDate>
#include <QHash>

#include "platform/sjis/Sjis.h"
#include "session/DateHelpers.h"

namespace Meisai {

// Lays out the depreciation statements: it fills forty-cell rows with texts and amounts, sums the
// total rows, and supplies column widths, titles and export columns. LayoutFor picks one of six
// layouts from the form and the section, and the fill functions, title blocks, widths, total masks
// and export tables must agree on its column numbers. FillStatement expects rows whose kind, key
// and section are already set; it fills assets and labels first, because SumTotals reads the
// amounts left in the asset cells. ExcelCellText then takes its texts from filled rows.
QString AmountText(double value)
{
    // One text made directly: amount cells are most of a statement's texts.
    char digits[400];
    // Precision 0 rounds to a whole number. The largest double has 309 digits, so the buffer
    // cannot run out; the sign is written separately because the separators are counted over
    // digits alone.
    const auto r = std::to_chars(digits, digits + sizeof digits, std::fabs(value), std::chars_format::fixed, 0);
    const int n = int(r.ptr - digits);
    // Room for the digits, one comma per three of them, and a sign.
    char16_t out[sizeof digits * 4 / 3 + 2];
    int k = 0;
    if (value < 0)
        out[k++] = u'-';
    for (int i = 0; i < n; ++i) {
        // A comma goes in wherever a multiple of three digits is still to come: with 1234567 that
        // is before digits 1 and 4 (counted from 0), giving 1,234,567.
        if (i > 0 && (n - i) % 3 == 0)
            out[k++] = u',';
        out[k++] = char16_t(digits[i]);
    }
    return QString(reinterpret_cast<const QChar *>(out), k);
}

namespace {

constexpr int kLayoutSmallSpecialMethod = 8;
// Marks an amount that does not exist. A half is exact in binary, so comparing with == is
// reliable, and it differs from 0, which is a real amount that may be printed.
constexpr double kNoValue = 0.5;

// One character as CP932 gives it back (a character CP932 lacks becomes
// '?') and its length in CP932 bytes. The converter goes character by
// character; each character met is converted once per thread.
struct Cp932Char {
    QString text;
    int bytes = 1;
};

// Takes one character as one or two UTF-16 units, never an empty view. The result refers into the
// thread's table, and a later insertion may move its entries, so a caller must finish with it
// before the next lookup.
const Cp932Char &cp932Char(QStringView units)
{
    // A lone surrogate is its own key: no code point shares it.
    const char32_t key = units.size() == 2 ? QChar::surrogateToUcs4(units[0], units[1]) : units[0].unicode();
    thread_local QHash<char32_t, Cp932Char> known;
    auto it = known.constFind(key);
    if (it == known.constEnd()) {
        const QByteArray bytes = sjis::encode(units.toString());
        it = known.insert(key, {sjis::decode(bytes, false), int(bytes.size())});
    }
    return *it;
}

// Calls f(text, bytes) for each character of text as CP932 gives it back.
template <class F> void forEachCp932Char(const QString &text, F f)
{
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) { // ASCII: itself, one byte
            f(QStringView(&text.constData()[i], 1), 1);
            ++i;
            continue;
        }
        // Two units are taken only for a complete surrogate pair; a lone half goes on as one unit,
        // so the loop always advances.
        const qsizetype units = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const Cp932Char &known = cp932Char(QStringView(&text.constData()[i], units));
        f(QStringView(known.text), known.bytes);
        i += units;
    }
}

// Statement widths are counted in CP932 bytes, where a full-width character takes two: "コード"
// measures 6, "abc" 3.
int cp932Length(const QString &text)
{
    int bytes = 0;
    forEachCp932Char(text, [&](QStringView, int n) { bytes += n; });
    return bytes;
}

const char *const kSisanBunruiNames[] = {"無形固定資産", "有形固定資産", "繰延資産"};

// The arrays have room for the widest layout, 17 columns. Entries past columns are null pointers,
// so readers must stop at columns.
struct TitleBlock {
    int columns;
    std::array<const char *, 17> upper;
    std::array<const char *, 17> lower;
};

const TitleBlock kPortrait = {
    12,
    {"", "", "供用", "(数量)", "期首帳簿価額", "耐用", "償却方法", "顛末", "当期償却限度額", "償却累計額", "残存価額", ""},
    {"コード", "資産名", "年月", "取得価額", "償却基礎価額", "年数", "償却率", "償却月数", "当期償却額", "期末帳簿価額",
     "限度残存額(5%)", "備考"}};
const TitleBlock kLandscape0 = {
    16,
    {"", "", "供用", "(数量)", "期首帳簿価額", "耐用", "償却方法", "顛末", "", "前期償却不足額", "", "", "", "残存価額", "",
     ""},
    {"コード", "資産名", "年月", "取得価額", "償却基礎価額", "年数", "償却率", "償却月数", "普通償却限度額",
     "割増・特別償却額", "当期償却限度額", "当期償却額", "期末帳簿価額", "限度残存額", "減価償却累計額", "備考"}};
const TitleBlock kLandscape1 = {
    16,
    {"", "", "支出", "(数量)", "期首帳簿価額", "支出", "償却方法", "顛末", "", "前期償却不足額", "", "", "", "残存価額", "",
     ""},
    {"コード", "資産名", "年月", "支出金額", "償却基礎価額", "期間", "償却率", "償却月数", "普通償却限度額",
     "割増・特別償却額", "当期償却限度額", "当期償却額", "期末帳簿価額", "限度残存額", "償却累計額", "備考"}};
const TitleBlock kSmall = {
    10,
    {"", "", "", "（数量）", "", "", "", "", "", ""},
    {"コード", "資産名", "供用年月", "取得価額", "償却基礎価額", "償却方法", "当期償却限度額", "当期償却額", "期末帳簿価額",
     "備考"}};
const TitleBlock kKojin0 = {
    17,
    {"", "", "取得", "(数量)", "期首帳簿価額", "耐用", "償却方法", "顛末", "", "割増(特別)償却費", "",
     "本年分の必要経費算入額", "", "未償却残高", "残存価額(10%)", "", ""},
    {"コード", "資産名", "年月", "取得価額", "償却基礎価額", "年数", "償却率", "償却月数", "普通償却費",
     "本年中の償却費合計", "営業", "不動産", "農業", "(期末残高)", "限度残存額(5%)", "償却累計額", "備考"}};
const TitleBlock kKojin1 = {
    13,
    {"", "", "支出", "(数量)", "期首帳簿価額", "償却方法", "", "", "本年分の必要経費算入額", "", "", "", ""},
    {"コード", "資産名", "年月", "支出金額", "償却基礎価額", "償却月数", "本年分の償却費合計", "営業", "不動産", "農業",
     "期末帳簿価額", "償却累計額", "備考"}};
const TitleBlock kKojin2 = {
    11,
    {"", "", "支出", "(数量)", "", "償却方法", "", "", "本年分の必要経費算入額", "", ""},
    {"コード", "資産名", "年月", "支出金額", "償却基礎価額", "", "本年分の償却費合計", "営業", "不動産", "農業", "備考"}};

// The landscape layout is the one with two sets of titles: deferred assets (section 1) use the
// same columns under other names.
const TitleBlock &titleBlock(const FormOptions &form, int section)
{
    switch (LayoutFor(form, section)) {
    case LayoutP: return kPortrait;
    case LayoutL: return section == 1 ? kLandscape1 : kLandscape0;
    case LayoutS: return kSmall;
    case LayoutK0: return kKojin0;
    case LayoutK1: return kKojin1;
    case LayoutK2: return kKojin2;
    }
    return kPortrait;
}

// Relative widths per layout, normal and large-amount mode.
struct Widths {
    // Only the proportions count, since GetColumnWidths scales them to the body width. Entries
    // past the layout's column count are 0 and are not read into the sum.
    std::array<int, 17> normal;
    std::array<int, 17> large;
};
const Widths kWidthsP = {{84, 327, 84, 168, 168, 56, 105, 124, 168, 168, 168, 280},
                         {84, 327, 84, 168, 168, 56, 105, 124, 168, 168, 168, 280}};
const Widths kWidthsL = {{90, 348, 90, 178, 178, 60, 112, 130, 178, 215, 178, 178, 178, 178, 178, 301},
                         {90, 270, 75, 200, 200, 70, 115, 130, 200, 200, 200, 200, 200, 200, 200, 220}};
const Widths kWidthsS = {{100, 300, 100, 200, 200, 100, 200, 200, 200, 300},
                         {100, 300, 100, 200, 200, 100, 200, 200, 200, 300}};
const Widths kWidthsK0 = {{120, 280, 80, 160, 160, 80, 110, 120, 160, 230, 160, 160, 160, 160, 190, 160, 280},
                          {100, 230, 70, 185, 185, 70, 90, 100, 185, 210, 185, 185, 185, 185, 190, 185, 230}};
const Widths kWidthsK1 = {{160, 340, 100, 200, 200, 170, 270, 200, 200, 200, 200, 200, 330},
                          {130, 300, 90, 220, 220, 170, 240, 220, 220, 220, 220, 220, 300}};
const Widths kWidthsK2 = {{160, 370, 120, 250, 250, 200, 270, 250, 250, 250, 400},
                          {160, 370, 120, 250, 250, 200, 270, 250, 250, 250, 400}};

// Decides whether columns 8 to 11 carry the split by expense class. Cells, titles, widths and the
// statement's heading all ask this one function; if one of them used another test, figures would
// stand under the wrong titles.
bool hiyouKubunApplies(const FormOptions &form, int section)
{
    return !form.kojin && form.landscape && form.hiyouKubun && section != 2;
}

// Integers put into a short text as printf puts them (asprintf is slow,
// and the statement prints several per row).
template <class... Ints> QString printed(const char *format, Ints... values)
{
    char buf[64];
    // snprintf returns the length it wanted, not what it wrote, and a negative number on failure.
    // The clamp turns these into at most 63 characters or an empty text. The arguments must match
    // the format's specifiers.
    const int n = std::snprintf(buf, sizeof buf, format, values...);
    return QString::fromLatin1(buf, std::clamp(n, 0, int(sizeof buf) - 1));
}

CTVROutputMeisaiCell &cell(CTVROutputMeisaiRec &row, int column, int line)
{
    return row.m_Cells[2 * column + line];
}

// Leaves m_dAmount untouched, so a figure written this way, such as a rate or a share, is not
// entered as an amount for the totals.
void setText(CTVROutputMeisaiRec &row, int column, int line, const QString &text, int align)
{
    CTVROutputMeisaiCell &c = cell(row, column, line);
    c.m_strText = text;
    c.m_nAlign = align;
}

// An amount cell: right-aligned, keeping the value; 0 shows "0" unless
// blankZero; the no-value marker leaves the cell empty.
void setAmount(CTVROutputMeisaiRec &row, int column, int line, double value, bool blankZero = false)
{
    // Returns before anything is set, so the cell keeps its former alignment and amount as well as
    // its text.
    if (value == kNoValue)
        return;
    CTVROutputMeisaiCell &c = cell(row, column, line);
    c.m_nAlign = 2;
    c.m_dAmount = value;
    // With blankZero only the text is dropped; the cell still holds the value 0 and its alignment.
    c.m_strText = value == 0 && blankZero ? QString() : AmountText(value);
}

// "*" followed by an amount (a disposed asset's book value).
void setStarAmount(CTVROutputMeisaiRec &row, int column, int line, double value)
{
    CTVROutputMeisaiCell &c = cell(row, column, line);
    c.m_nAlign = 2;
    if (value == kNoValue) {
        c.m_strText = QStringLiteral("*");
        return;
    }
    // The star is in the text only. The plain amount is kept, so SumTotals can add a disposed
    // asset's value like any other.
    c.m_dAmount = value;
    c.m_strText = QStringLiteral("*") + AmountText(value);
}

void emptyRight(CTVROutputMeisaiRec &row, int column, int line)
{
    cell(row, column, line).m_nAlign = 2;
}

bool isDepreciating(const CSisanData &a)
{
    const int m = a.GetInt(SF_SYOUKYAKU_HOUHOU);
    return m == 1 || m == 2;
}

// Up to six digits stand whole on the lower line. A longer code is cut after five: 1234567 shows
// 12345 above 67, and the export joins the two lines to the full code again.
void fillCode(CTVROutputMeisaiRec &row, const CSisanData &a)
{
    const QString code = QString::number(a.GetInt(SF_SISAN_CODE));
    if (code.size() > 6) {
        setText(row, 0, 0, code.left(5), 2);
        setText(row, 0, 1, code.mid(5), 2);
    } else {
        setText(row, 0, 1, code, 2);
        cell(row, 0, 0).m_nAlign = 2;
    }
}

// The upper line takes up to 20 CP932 bytes, ten full-width characters. The lower line gets all
// the rest, however long; nothing is cut off here.
void fillName(CTVROutputMeisaiRec &row, const CSisanData &a)
{
    QString first, rest;
    SplitBytes(a.GetText(SF_SISAN_MEI), 20, &first, &rest);
    setText(row, 1, 0, first, 0);
    setText(row, 1, 1, rest, 0);
}

// Dates are integers in the form yyyymmdd: 20070401 gives year 2007 by / 10000, month 4 by / 100 %
// 100 and day 1 by % 100. Zero or less counts as no date and leaves both cells as they are.
void fillDate(CTVROutputMeisaiRec &row, int date, bool forExport)
{
    if (date <= 0)
        return;
    // The export form leaves the upper cell empty and writes the lower one as 2007/4/1.
    // ExcelCellText joins both cells and needs exactly three parts, so an era letter above would
    // stop the conversion to a date.
    if (forExport) {
        setText(row, 2, 1, printed("%d/%d/%d", date / 10000, date / 100 % 100, date % 100), 0);
        return;
    }
    // The printed form has the era's first character above and era year and month below, both
    // padded to two places: year 5, month 4 gives " 5. 4".
    setText(row, 2, 0, GetEraNameOfDate(date).left(1), 0);
    setText(row, 2, 1, printed("%2d.%2d", GetEraYearOfDate(date), date / 100 % 100), 0);
}

// A quantity of 1 or less is not shown. The parentheses are for print; ExcelCellText takes them
// off again, so "(12)" is exported as 12.
void fillQuantity(CTVROutputMeisaiRec &row, const CSisanData &a, bool withUnit)
{
    const int q = a.GetInt(SF_SUURYOU);
    if (q <= 1)
        return;
    setText(row, 3, 0,
            withUnit ? QStringLiteral("(%1%2)").arg(q).arg(a.GetText(SF_TANI))
                     : QStringLiteral("(%1)").arg(q),
            0);
}

void fillMethod(CTVROutputMeisaiRec &row, int column, int line, const CSisanData &a, bool bShort)
{
    setText(row, column, line, GetSyoukyakuHouhouLabel(GetSyoukyakuHouhouIndex(a), bShort), 1);
}

// Months depreciated over months of the period, as in " 6/12". A count of -1 on either side means
// there is none, and the text stays empty, as it does for the one method excluded here.
QString monthsText(const CSisanData &a)
{
    if (a.GetInt(SF_SYOUKYAKU_HOUHOU) == kLayoutSmallSpecialMethod || a.GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU) == -1 ||
        a.GetInt(SF_TOUKI_TSUKISUU) == -1)
        return QString();
    return printed("%2d/%2d", a.GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU), a.GetInt(SF_TOUKI_TSUKISUU));
}

// The rate is held in thousandths: 250 prints as 0.250 and 1000 as 1.000. Where the method class
// leaves 2 on division by 3, the text is the period's months over 60 instead, 12/60 for a full
// year.
QString rateText(const CSisanData &a, int rate, int periodMonths)
{
    if (a.GetInt(SF_SYOUKYAKU_HOUHOU) == 10)
        return QString();
    if (isDepreciating(a) && a.GetMethodClass() % 3 == 2)
        return printed("%d/60", periodMonths);
    return printed("%d.%03d", rate / 1000, rate % 1000);
}

void fillResidual(CTVROutputMeisaiRec &row, int column, const CSisanData &a)
{
    // Residual values belong to assets under the old rules; the cut-off
    // day is kept as the statement has always printed it.
    if (isDepreciating(a) && a.GetInt(SF_SYUTOKU_DATE) > 0 && a.GetInt(SF_SYUTOKU_DATE) <= 20070401) {
        setAmount(row, column, 0, a.GetAmount(SF_ZANZON_KAGAKU));
        setAmount(row, column, 1, a.GetAmount(SF_GENDO_ZANZON_KAGAKU));
    } else {
        // Writes zeros, not blanks: both cells show "0". An asset without an acquisition date also
        // comes here, because the test above asks for a date greater than 0.
        setAmount(row, column, 0, 0);
        setAmount(row, column, 1, 0);
    }
}

// Builds up to two kinds of line: an event (a disposal, or else an acquisition within the fiscal
// period) and the asset's own remark. A disposal wins, so an asset both acquired and disposed of
// in the period shows the disposal only.
void fillRemarks(CTVROutputMeisaiRec &row, int column, const CSisanData &a, const FormOptions &form)
{
    QString text;
    const int reason = a.GetInt(SF_GENSYOU_RIYUU);
    if (reason != 0)
        text = FormatYearMonth(a.GetInt(SF_GENSYOU_DATE), form.western) + QLatin1Char(' ') +
               GetJobaikyakuKindName(unsigned(reason)) + QLatin1Char('\n');
    else if (a.GetInt(SF_SYUTOKU_DATE) >= form.fiscalStart && a.GetInt(SF_SYUTOKU_DATE) <= form.fiscalEnd)
        text = FormatYearMonth(a.GetInt(SF_SYUTOKU_DATE), form.western) + QStringLiteral(" 取得 \n");
    // The stored marker for "no text" must not reach the page, so it is turned into an empty
    // remark.
    QString remark = a.GetText(SF_BIKOU);
    if (remark == CSisanData::kNullString)
        remark.clear();
    text += remark + QLatin1Char('\n');
    // Each line is padded to the width so the second line starts below.
    QByteArray joined;
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = normal.split(QLatin1Char('\n'));
    // The text ends with a line break, so the split yields an empty last element. Without this
    // removal it would be padded into a further blank line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString padded;
    for (const QString &line : lines) {
        const int bytes = cp932Length(line);
        // Rounds up to a multiple of 21 bytes: 21 stays 21, 22 becomes 42, and an empty line still
        // takes 21. The next line of the remark therefore begins at a multiple of 21.
        const int width = std::max(21, (bytes + 20) / 21 * 21);
        padded += line + QString(width - bytes, QLatin1Char(' '));
    }
    QString first, rest;
    // The upper cell gets the first 21 bytes and the lower cell everything after them, so a third
    // line of remarks follows the second in the same cell. SplitBytes drops the padding at the end
    // of each part.
    SplitBytes(padded, 21, &first, &rest);
    setText(row, column, 0, first, 0);
    setText(row, column, 1, rest, 0);
}

// For class 2 the column shows the spending period instead of the useful life passed in. An
// account without attributes is treated like the other classes.
QString yearsText(const CSisanData &a, const CKamokuAttributeData *attr, int years)
{
    if (attr && attr->Bunrui == 2)
        return QString::number(a.GetInt(SF_SISYUTSU_KIKAN));
    return QString::number(years);
}

// 当期償却額 split by the expense percentages 販管費, 製造経費, 営業外費用:
// floors, the remainder to the largest share (the earlier on a tie).
std::array<double, 3> expenseShares(const CSisanData &a)
{
    const double amount = a.GetAmount(SF_TOUKI_SYOUKYAKUGAKU);
    std::array<double, 3> s{};
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        s[size_t(i)] = std::floor(double(a.GetInt(30 + i)) * amount / 100.0);
        sum += s[size_t(i)];
    }
    // Flooring can lose units: 101 at 50, 50 and 0 percent gives 50, 50 and 0, and the missing 1
    // makes the first part 51. Percentages that are all 0 send the whole of a positive amount to
    // the first part. A sum that already reaches the amount is left alone.
    if (sum < amount) {
        size_t largest = 0;
        for (size_t i = 1; i < 3; ++i)
            if (s[i] > s[largest])
                largest = i;
        s[largest] += amount - sum;
    }
    return s;
}

// The mark "製" is put before a share only if the caller asks for it, the share is not 0 and the
// asset's expense class is 1. fillKojinShares asks for it in the first share column alone.
QString shareText(const CSisanData &a, int field, bool markManufacturing)
{
    const int share = a.GetInt(field);
    QString text = FormatRateTenth(share);
    if (markManufacturing && share != 0 && a.GetInt(SF_KEIHI_KUBUN_HANKANHI) == 1)
        text = QStringLiteral("製") + text;
    return text;
}

// Fills columns 4 to 11 of the corporate portrait form; FillAssetRow has already filled 0 to 3.
// This form packs more into each column than the landscape one, which is why SumTotals has
// separate rules for it.
void fillPortrait(CTVROutputMeisaiRec &row, const CSisanData &a, const CKamokuAttributeData *attr,
                  const FormOptions &form, bool bShort)
{
    setAmount(row, 4, 0, a.GetAmount(SF_KISYU_BOKA));
    setAmount(row, 4, 1, a.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU));
    setText(row, 5, 1, yearsText(a, attr, a.GetInt(SF_TAIYOUNENSUU)), 2);
    fillMethod(row, 6, 0, a, bShort);
    int rate = a.GetInt(SF_SYOUKYAKU_RITSU);
    // An interim rate of -1 means that the asset has none, and the yearly rate stays in force.
    if (form.interim && a.GetInterimRate() != -1)
        rate = a.GetInterimRate();
    setText(row, 6, 1, rateText(a, rate, form.periodMonths), 2);
    setText(row, 7, 0, GetJobaikyakuKindName(unsigned(a.GetInt(SF_GENSYOU_RIYUU))), 0);
    setText(row, 7, 1, monthsText(a), 1);
    setAmount(row, 8, 0, a.GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU));
    setAmount(row, 8, 1, a.GetAmount(SF_TOUKI_SYOUKYAKUGAKU));
    setAmount(row, 9, 0, a.GetAmount(SF_KIMATSU_SYOUKYAKU_RUIKEIGAKU));
    const int reason = a.GetInt(SF_GENSYOU_RIYUU);
    // Reason 4 leaves part of the asset in the books, yet there is one cell for both figures. With
    // 600 left and a loss of 400 it shows *1,000; SumTotals separates them again, 400 for the
    // disposal total and 600 for the closing total.
    if (reason == 4)
        setStarAmount(row, 9, 1, a.GetAmount(SF_KIMATSU_BOKA) + std::fabs(a.GetAmount(SF_JOBAIKYAKU_SONEKI)));
    else if (reason != 0)
        setStarAmount(row, 9, 1, a.GetAmount(SF_SYOBUN_BOKA));
    else
        setAmount(row, 9, 1, a.GetAmount(SF_KIMATSU_BOKA));
    fillResidual(row, 10, a);
    fillRemarks(row, 11, a, form);
}

// Fills columns 4 to 15 of the corporate landscape form, for fixed and deferred assets alike.
// Columns 8 to 11 have two meanings, chosen by hiyouKubunApplies; the columns around them do not
// move.
void fillLandscape(CTVROutputMeisaiRec &row, const CSisanData &a, const CKamokuAttributeData *attr,
                   const FormOptions &form, int section, bool bShort)
{
    setAmount(row, 4, 0, a.GetAmount(SF_KISYU_BOKA));
    setAmount(row, 4, 1, a.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU));
    const bool fullYear = form.periodMonths >= 12;
    const int methodClass = a.GetMethodClass();
    int years = a.GetInt(SF_TAIYOUNENSUU);
    // In a period shorter than twelve months, classes 7 and 8 show the revised useful life, in
    // keeping with the revised rate chosen below for short periods.
    if (!fullYear && (methodClass == 7 || methodClass == 8))
        years = a.GetInt(SF_KAITEI_TAIYOUNENSUU);
    setText(row, 5, 1, yearsText(a, attr, years), 2);
    fillMethod(row, 6, 0, a, bShort);
    // The order matters: a short period first selects the revised rate, then an interim rate, if
    // the asset has one, replaces either.
    int rate = fullYear ? a.GetInt(SF_SYOUKYAKU_RITSU) : a.GetInt(SF_KAITEI_SYOUKYAKU_RITSU);
    if (form.interim && a.GetInterimRate() != -1)
        rate = a.GetInterimRate();
    setText(row, 6, 1, rateText(a, rate, form.periodMonths), 2);
    setText(row, 7, 0, GetJobaikyakuKindName(unsigned(a.GetInt(SF_GENSYOU_RIYUU))), 0);
    QString months = monthsText(a);
    // Under these conditions an interim statement prints the fixed text " 6/12" in place of the
    // asset's own month counts.
    if (form.interim && a.GetInt(SF_SYOUKYAKU_HOUHOU) == 2 && methodClass % 3 != 0 &&
        a.GetInt(SF_TAIYOUNENSUU) > 50)
        months = printed("%2d/%2d", 6, 12);
    setText(row, 7, 1, months, 1);
    // The split form moves the ordinary limit to the upper line of column 8, with the special
    // depreciation below it, which frees columns 9 to 11 for the three expense parts. A part of 0
    // stays blank.
    if (hiyouKubunApplies(form, section)) {
        setAmount(row, 8, 0, a.GetAmount(SF_FUTSUU_SYOUKYAKU_GENDOGAKU));
        setAmount(row, 8, 1, a.GetAmount(SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU));
        const std::array<double, 3> shares = expenseShares(a);
        for (int i = 0; i < 3; ++i) {
            emptyRight(row, 9 + i, 0);
            setAmount(row, 9 + i, 1, shares[size_t(i)], true);
        }
    } else {
        emptyRight(row, 8, 0);
        setAmount(row, 8, 1, a.GetAmount(SF_FUTSUU_SYOUKYAKU_GENDOGAKU));
        setAmount(row, 9, 0, a.GetAmount(SF_GENDO_ZENKI_KURIKOSI_FUSOKUGAKU), true);
        setAmount(row, 9, 1, a.GetAmount(SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU), true);
        emptyRight(row, 10, 0);
        setAmount(row, 10, 1, a.GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU));
        emptyRight(row, 11, 0);
        setAmount(row, 11, 1, a.GetAmount(SF_TOUKI_SYOUKYAKUGAKU));
    }
    const int reason = a.GetInt(SF_GENSYOU_RIYUU);
    // Here the remaining book value and the loss have a cell each: 600 above and *400 below.
    // SumTotals relies on this when it leaves the upper cell out of the disposal total and takes
    // only that cell into the closing total.
    if (reason == 4) {
        setAmount(row, 12, 0, a.GetAmount(SF_KIMATSU_BOKA));
        setStarAmount(row, 12, 1, std::fabs(a.GetAmount(SF_JOBAIKYAKU_SONEKI)));
    } else {
        emptyRight(row, 12, 0);
        if (reason != 0)
            setStarAmount(row, 12, 1, a.GetAmount(SF_SYOBUN_BOKA));
        else
            setAmount(row, 12, 1, a.GetAmount(SF_KIMATSU_BOKA));
    }
    fillResidual(row, 13, a);
    emptyRight(row, 14, 0);
    setAmount(row, 14, 1, a.GetAmount(SF_KIMATSU_SYOUKYAKU_RUIKEIGAKU));
    fillRemarks(row, 15, a, form);
}

// The amounts all stand on the lower lines, which is where totalMasks looks for them in columns 3,
// 4, 6, 7 and 8 of this layout.
void fillSmall(CTVROutputMeisaiRec &row, const CSisanData &a, const FormOptions &form, bool bShort)
{
    setAmount(row, 4, 1, a.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU));
    fillMethod(row, 5, 1, a, bShort);
    emptyRight(row, 6, 0);
    setAmount(row, 6, 1, a.GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU));
    emptyRight(row, 7, 0);
    setAmount(row, 7, 1, a.GetAmount(SF_TOUKI_SYOUKYAKUGAKU));
    emptyRight(row, 8, 0);
    setAmount(row, 8, 1, a.GetAmount(SF_KIMATSU_BOKA));
    fillRemarks(row, 9, a, form);
}

// Writes three columns from first on, a percentage above its amount. The field numbers are
// consecutive, 99 to 101 for the percentages and 103 to 105 for the amounts, so the loop depends
// on their order in the asset's field list.
void fillKojinShares(CTVROutputMeisaiRec &row, int first, const CSisanData &a)
{
    for (int i = 0; i < 3; ++i) {
        setText(row, first + i, 0, shareText(a, 99 + i, i == 0), 2);
        setAmount(row, first + i, 1, a.GetAmount(103 + i));
    }
}

// Fills columns 4 to 16 for a sole proprietor's fixed assets. The closing book value goes into
// column 13 without a star even after a disposal, so SumTotals must treat that cell apart for
// reason 4.
void fillKojin(CTVROutputMeisaiRec &row, const CSisanData &a, const CKamokuAttributeData *attr,
               const FormOptions &form, bool bShort)
{
    setAmount(row, 4, 0, a.GetAmount(SF_KISYU_BOKA));
    setAmount(row, 4, 1, a.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU));
    setText(row, 5, 1, yearsText(a, attr, a.GetInt(SF_TAIYOUNENSUU)), 2);
    fillMethod(row, 6, 0, a, bShort);
    setText(row, 6, 1, rateText(a, a.GetInt(SF_SYOUKYAKU_RITSU), form.periodMonths), 2);
    setText(row, 7, 0, GetJobaikyakuKindName(unsigned(a.GetInt(SF_GENSYOU_RIYUU))), 0);
    setText(row, 7, 1, monthsText(a), 1);
    emptyRight(row, 8, 0);
    setAmount(row, 8, 1, a.GetAmount(SF_FUTSUU_SYOUKYAKU_GENDOGAKU));
    setAmount(row, 9, 0, a.GetAmount(SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU), true);
    setAmount(row, 9, 1, a.GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU));
    fillKojinShares(row, 10, a);
    emptyRight(row, 13, 0);
    setAmount(row, 13, 1, a.GetAmount(SF_KIMATSU_BOKA));
    fillResidual(row, 14, a);
    emptyRight(row, 15, 0);
    setAmount(row, 15, 1, a.GetAmount(SF_KIMATSU_SYOUKYAKU_RUIKEIGAKU));
    fillRemarks(row, 16, a, form);
}

// Deferred assets have no useful life or rate here. The months stand below the method in column 5,
// and the expense shares therefore begin at column 7 instead of 10.
void fillKojinDeferred(CTVROutputMeisaiRec &row, const CSisanData &a, const FormOptions &form, bool bShort)
{
    setAmount(row, 4, 0, a.GetAmount(SF_KISYU_BOKA));
    setAmount(row, 4, 1, a.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU));
    fillMethod(row, 5, 0, a, bShort);
    setText(row, 5, 1, monthsText(a), 1);
    emptyRight(row, 6, 0);
    setAmount(row, 6, 1, a.GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU));
    fillKojinShares(row, 7, a);
    emptyRight(row, 10, 0);
    setAmount(row, 10, 1, a.GetAmount(SF_KIMATSU_BOKA));
    emptyRight(row, 11, 0);
    setAmount(row, 11, 1, a.GetAmount(SF_KIMATSU_SYOUKYAKU_RUIKEIGAKU));
    fillRemarks(row, 12, a, form);
}

// The shortest sole proprietor form: no opening or closing book value and no accumulated
// depreciation, so the remarks follow directly after the three share columns, in column 10.
void fillKojinSmall(CTVROutputMeisaiRec &row, const CSisanData &a, const FormOptions &form, bool bShort)
{
    emptyRight(row, 4, 0);
    setAmount(row, 4, 1, a.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU));
    fillMethod(row, 5, 0, a, bShort);
    emptyRight(row, 6, 0);
    setAmount(row, 6, 1, a.GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU));
    fillKojinShares(row, 7, a);
    fillRemarks(row, 10, a, form);
}

// The total type of a total row: 3 合計, 4 除売却合計, 5 期末合計; 0 for no total.
int totalType(int kind)
{
    // The plain totals are consecutive kinds, three types for each of three scopes. kGrandTotal +
    // 4 gives type 3 + 4 % 3 = 4, and totalScope gives 4 / 3 = 1 for it. New kinds must not be put
    // between them.
    if (kind >= kGrandTotal && kind <= kGroupClosing)
        return 3 + (kind - kGrandTotal) % 3;
    // In a method total the last digit is the type, the digits before it the method, and the
    // thousands the scope plus one: 2125 reads as scope 1, method 12, type 5.
    if (kind >= kGrandMethodBase && kind < kGroupMethodBase + 1000)
        return kind % 10;
    return 0;
}

// Scope of a total row: 0 grand, 1 class, 2 group.
int totalScope(int kind)
{
    if (kind >= kGrandTotal && kind <= kGroupClosing)
        return (kind - kGrandTotal) / 3;
    return kind / 1000 - 1;
}

// Method index of a method total row, -1 for the plain totals.
int totalMethod(int kind)
{
    return kind >= kGrandMethodBase ? kind % 1000 / 10 : -1;
}

QString suffixOf(int type)
{
    switch (type) {
    case 3: return QStringLiteral("合計");
    case 4: return QStringLiteral("除売却合計");
    default: return QStringLiteral("期末合計");
    }
}

// A key outside 0 to 2 gives an empty label, so the name table is not read out of range.
QString className(intptr_t cls)
{
    return cls >= 0 && cls <= 2 ? QString::fromUtf8(kSisanBunruiNames[cls]) : QString();
}

// In these rows m_pSource is not a pointer but a number, the group or class key, and must not be
// dereferenced. Only asset rows carry a CSisanData there. m_nFlags holds the section in both.
void fillLabels(CTVROutputMeisaiRec &row, const FormOptions &form, const GroupLabelFn &groupLabel, bool bShort)
{
    const int kind = row.m_nKind;
    const intptr_t key = reinterpret_cast<intptr_t>(row.m_pSource);
    const int section = int(row.m_nFlags);
    if (kind == kPageHead) {
        const TitleBlock &t = titleBlock(form, section);
        // Titles come through ColumnTitle, not straight from the block, because the expense split
        // replaces four of them.
        for (int c = 0; c < t.columns; ++c)
            for (int l = 0; l < 2; ++l)
                setText(row, c, l, ColumnTitle(form, section, c, l), 1);
        return;
    }
    if (kind == kGroupHeading) {
        setText(row, 1, 1, groupLabel ? groupLabel(int(key)) : QString(), 0);
        return;
    }
    // Rows that are neither head, heading nor total leave here with their cells unchanged.
    const int type = totalType(kind);
    if (type == 0)
        return;
    const int scope = totalScope(kind);
    QString upper;
    if (scope == 0)
        upper = QStringLiteral("固定資産");
    else if (scope == 1)
        upper = className(key);
    else
        upper = groupLabel ? groupLabel(int(key)) : QString();
    const int method = totalMethod(kind);
    const QString lower = method >= 0 ? GetSyoukyakuHouhouLabel(method, bShort) + suffixOf(type) : suffixOf(type);
    setText(row, 1, 0, upper, 0);
    setText(row, 1, 1, lower, 2);
}

// Cell masks of the amount columns of total rows (1 upper, 2 lower, 3 both).
std::array<int, 20> totalMasks(const FormOptions &form, int section)
{
    // Columns left at 0 are not written by SumTotals, so the label that fillLabels put into column
    // 1 of a total row survives.
    std::array<int, 20> m{};
    if (form.kojin) {
        m[3] = 2;
        // 期首帳簿価額 over 償却基礎価額; the small-amount statement has no
        // figure on the upper line, which in a total row carries its label.
        m[4] = section == 2 ? 2 : 3;
        if (section == 0) {
            for (int c = 8; c <= 13; ++c)
                m[size_t(c)] = 2;
            m[14] = 3;
            m[15] = 2;
        } else {
            for (int c = 6; c <= (section == 1 ? 11 : 9); ++c)
                m[size_t(c)] = 2;
        }
    } else if (section == 2) {
        // The small-amount statement's own columns (either form): 取得価額,
        // 償却基礎価額, 当期償却限度額, 当期償却額 and 期末帳簿価額, each on
        // its lower line.
        for (int c : {3, 4, 6, 7, 8})
            m[size_t(c)] = 2;
    } else if (!form.landscape) {
        m[3] = 2;
        m[4] = m[8] = m[9] = m[10] = 3;
    } else {
        m[3] = 2;
        m[4] = 3;
        // The upper line of column 8 carries an amount only when the expense split is shown, so
        // its total is written only for a stored kind other than 0.
        m[8] = form.storedSyubetsu != 0 ? 3 : 2;
        m[9] = 3;
        m[10] = m[11] = 2;
        // Both lines of column 12 are summed because the upper one holds what remains of a partly
        // disposed asset.
        m[12] = m[13] = 3;
        m[14] = 2;
    }
    return m;
}

// Tells where a total of 0 prints "0" and where it stays blank. Corporate portrait shows it only
// for the period's depreciation, column 8 below. The other forms show it everywhere except in
// column 9 and the upper line of column 12, cells that the asset rows also leave blank in many
// cases.
bool showsZero(const FormOptions &form, int column, int line)
{
    if (!form.kojin && !form.landscape)
        return column == 8 && line == 1;
    return !(column == 9 || (column == 12 && line == 0));
}

} // namespace

// Orientation counts only for a corporation's sections 0 and 1. Sole proprietors have one layout
// per section, and the small-amount section of a corporation has the same layout either way.
Layout LayoutFor(const FormOptions &form, int section)
{
    if (form.kojin)
        return section == 0 ? LayoutK0 : section == 1 ? LayoutK1 : LayoutK2;
    if (section == 2)
        return LayoutS;
    return form.landscape ? LayoutL : LayoutP;
}

int ColumnCount(Layout layout)
{
    // The counts follow the order of the Layout values and must equal columns in the matching
    // title block.
    static constexpr int kCounts[] = {12, 16, 10, 17, 13, 11};
    return kCounts[layout];
}

// widths must have room for the layout's columns, up to 17. A sizeMode of 12, the value
// FillStatement returns for large amounts, selects the wider amount columns.
int GetColumnWidths(const FormOptions &form, int section, int sizeMode, int bodyWidth, int *widths)
{
    const Layout layout = LayoutFor(form, section);
    static const Widths *const kAll[] = {&kWidthsP, &kWidthsL, &kWidthsS, &kWidthsK0, &kWidthsK1, &kWidthsK2};
    const bool large = sizeMode == 12;
    std::array<int, 17> w = large ? kAll[layout]->large : kAll[layout]->normal;
    const int count = ColumnCount(layout);
    if (layout == LayoutL && hiyouKubunApplies(form, section)) {
        const std::array<int, 4> extra = large ? std::array<int, 4>{245, 185, 185, 185}
                                               : std::array<int, 4>{254, 165, 165, 165};
        // The split changes columns 8 to 11 only, and it must happen before the sum is taken, or
        // the scaled widths would not fit the body.
        std::copy(extra.begin(), extra.end(), w.begin() + 8);
    }
    int sum = 0;
    for (int c = 0; c < count; ++c)
        sum += w[size_t(c)];
    // Integer division drops fractions: in portrait the parts add up to 1900, so for a body of
    // 2770 the first column gets 84 × 2770 / 1900 = 122. The columns together can fall a few units
    // short of the body but never exceed it.
    for (int c = 0; c < count; ++c)
        widths[c] = sum > 0 ? w[size_t(c)] * bodyWidth / sum : 0;
    return count;
}

QString ColumnTitle(const FormOptions &form, int section, int column, int line)
{
    // These four titles replace the landscape ones. The empty upper entries at columns 9 and 11
    // leave the heading for the split amounts standing above the middle column alone.
    if (hiyouKubunApplies(form, section) && column >= 8 && column <= 11) {
        static const char *const kUpper[] = {"普通償却限度額", "", "当期償却額合計", ""};
        static const char *const kLower[] = {"割増・特別償却限度額", "販管費", "製造原価", "営業外費用"};
        return QString::fromUtf8(line == 0 ? kUpper[column - 8] : kLower[column - 8]);
    }
    const TitleBlock &t = titleBlock(form, section);
    // A column outside the layout gives an empty title, which also keeps the unused null entries
    // from being read.
    if (column < 0 || column >= t.columns)
        return QString();
    const char *s = line == 0 ? t.upper[size_t(column)] : t.lower[size_t(column)];
    return s ? QString::fromUtf8(s) : QString();
}

void SplitBytes(const QString &text, int width, QString *first, QString *rest)
{
    // As the text's CP932 bytes cut after width bytes and read back, without
    // converting the whole text twice.
    QString a, b;
    a.reserve(text.size());
    int taken = 0;
    bool full = false;
    forEachCp932Char(text, [&](QStringView c, int bytes) {
        // A character is never divided: if 19 of 20 bytes are taken, a two-byte character moves
        // whole to the rest. From then on full keeps everything there, since a later one-byte
        // character would still fit and the text would get out of order.
        if (!full && taken + bytes <= width) {
            taken += bytes;
            a.append(c);
        } else {
            full = true;
            b.append(c);
        }
    });
    // Only ordinary spaces at the end are removed, from each part by itself; full-width spaces and
    // leading spaces stay.
    auto trimmed = [](QString &s) {
        qsizetype n = s.size();
        while (n > 0 && s[n - 1] == QLatin1Char(' '))
            --n;
        s.truncate(n);
    };
    trimmed(a);
    trimmed(b);
    *first = std::move(a);
    *rest = std::move(b);
}

void FillAssetRow(CTVROutputMeisaiRec &row, const CSisanData &a, const CKamokuAttributeData *attr,
                  const FormOptions &form, int section, bool bShortNames, bool bForExport)
{
    const Layout layout = LayoutFor(form, section);
    fillCode(row, a);
    fillName(row, a);
    const bool kojin = layout == LayoutK0 || layout == LayoutK1 || layout == LayoutK2;
    // Sole proprietor forms show the acquisition date and corporate forms the date of use, even
    // where the column title speaks of spending.
    fillDate(row, kojin ? a.GetInt(SF_SYUTOKU_DATE) : a.GetInt(SF_KYOUYOU_DATE), bForExport);
    fillQuantity(row, a, layout == LayoutK0);
    setAmount(row, 3, 1, a.GetAmount(SF_SYUTOKU_KAGAKU));
    // Columns 0 to 3 are the same in every layout and are done by now; each function here starts
    // at column 4.
    switch (layout) {
    case LayoutP: fillPortrait(row, a, attr, form, bShortNames); break;
    case LayoutL: fillLandscape(row, a, attr, form, section, bShortNames); break;
    case LayoutS: fillSmall(row, a, form, bShortNames); break;
    case LayoutK0: fillKojin(row, a, attr, form, bShortNames); break;
    case LayoutK1: fillKojinDeferred(row, a, form, bShortNames); break;
    case LayoutK2: fillKojinSmall(row, a, form, bShortNames); break;
    }
}

// Needs the asset rows filled, since it adds up the amounts in their cells. Each total is summed
// anew from the assets and not from other totals, so the total rows may stand in any order and
// rounding or blanked texts do not matter.
void SumTotals(CTVROutputMeisaiList &rows, const CKamokuAttributeList &attributes, const FormOptions &form)
{
    // The asset rows' amounts copied side by side: every total reads them
    // again, and the rows themselves are large.
    struct Amounts {
        double v[40];
        const double &operator[](int c) const { return v[c]; }
    };
    struct AssetRow {
        const Amounts *amounts;
        const CSisanData *asset;
        int section, cls, group, method, reason;
        bool transferred;
    };
    std::vector<AssetRow> assetRows;
    std::vector<Amounts> amounts;
    amounts.reserve(size_t(rows.GetCount())); // never moved: the asset rows point into it
    for (int i = 0; i < rows.GetCount(); ++i) {
        const CTVROutputMeisaiRec *r = rows.GetRec(i);
        if (r->m_nKind != kAsset)
            continue;
        Amounts &m = amounts.emplace_back();
        for (int c = 0; c < 40; ++c)
            m.v[c] = r->m_Cells[c].m_dAmount;
        const auto *a = static_cast<const CSisanData *>(r->m_pSource);
        // The group number must be taken by the same choice, account or kind, that produced the
        // keys of the group total rows; otherwise those totals would find no assets or the wrong
        // ones.
        assetRows.push_back({&m, a, int(r->m_nFlags), StatementClass(*a, attributes),
                             form.byAccount ? a->GetInt(SF_KANJOU_KAMOKU) : a->GetInt(SF_SYURUI),
                             GetSyoukyakuHouhouIndex(*a), a->GetInt(SF_GENSYOU_RIYUU),
                             a->GetInt(SF_IDOU_MOTO) > 0});
    }
    for (int i = 0; i < rows.GetCount(); ++i) {
        CTVROutputMeisaiRec *t = rows.GetRec(i);
        const int type = totalType(t->m_nKind);
        if (type == 0)
            continue;
        const int scope = totalScope(t->m_nKind);
        const int method = totalMethod(t->m_nKind);
        const intptr_t key = reinterpret_cast<intptr_t>(t->m_pSource);
        const int section = int(t->m_nFlags);
        std::array<double, 40> sum{};
        for (const AssetRow &ar : assetRows) {
            if (ar.section != section)
                continue;
            // The grand total covers classes 0 and 1, intangible and tangible assets, to match its
            // label. Deferred assets appear in their class and group totals only.
            if (scope == 0 && ar.cls != 0 && ar.cls != 1)
                continue;
            if (scope == 1 && ar.cls != key)
                continue;
            if (scope == 2 && ar.group != key)
                continue;
            if (method >= 0 && ar.method != method)
                continue;
            const int reason = ar.reason;
            const bool transferred = ar.transferred;
            const bool portrait = !form.kojin && !form.landscape;
            auto addAll = [&] {
                for (int c = 0; c < 40; ++c)
                    sum[size_t(c)] += (*ar.amounts)[c];
            };
            if (type == 3) {
                addAll();
            } else if (type == 4) {
                // Portrait counts an asset as disposed of only when it has a reason; a transfer
                // without one stays in the closing total.
                if (portrait) {
                    if (reason == 0)
                        continue;
                    // Cell 19 holds remaining value and loss together for reason 4, so the loss
                    // alone is taken from the asset. The other cells are added as they stand.
                    for (int c = 0; c < 40; ++c)
                        sum[size_t(c)] += reason == 4 && c == 2 * 9 + 1
                                              ? std::fabs(ar.asset->GetAmount(SF_JOBAIKYAKU_SONEKI))
                                              : (*ar.amounts)[c];
                } else {
                    // Outside the portrait form an asset with a transfer source belongs to the
                    // disposal total even without a reason, and the closing branch below leaves it
                    // out in turn, so it is not counted twice.
                    if (reason == 0 && !transferred)
                        continue;
                    if (reason != 4) {
                        addAll();
                    } else if (!form.kojin) {
                        // Column 12 above is the value that stays in the books after a partial
                        // disposal. It is left out here and is the one cell the closing total adds
                        // for such an asset.
                        for (int c = 0; c < 40; ++c)
                            if (c != 2 * 12)
                                sum[size_t(c)] += (*ar.amounts)[c];
                    } else {
                        // Sole proprietor rows add the lower cells only, except the closing book
                        // value in column 13, which belongs to the closing total.
                        for (int c = 1; c < 40; c += 2)
                            if (c != 2 * 13 + 1)
                                sum[size_t(c)] += (*ar.amounts)[c];
                    }
                }
            } else {
                // A fully disposed asset adds nothing to a portrait closing total. With reason 4
                // only the remaining book value goes in, read from the asset because its cell also
                // contains the loss.
                if (portrait) {
                    if (reason == 0)
                        addAll();
                    else if (reason == 4)
                        sum[2 * 9 + 1] += ar.asset->GetAmount(SF_KIMATSU_BOKA);
                } else {
                    if (reason == 0 && !transferred) {
                        addAll();
                    } else if (reason == 4) {
                        // The cell differs by form: 27, column 13 below, for sole proprietors and
                        // 24, column 12 above, for corporate landscape.
                        const int c = form.kojin ? 2 * 13 + 1 : 2 * 12;
                        sum[size_t(c)] += (*ar.amounts)[c];
                    }
                }
            }
        }
        const std::array<int, 20> masks = totalMasks(form, section);
        for (int c = 0; c < 20; ++c) {
            for (int l = 0; l < 2; ++l) {
                // Bit 0 stands for the upper line and bit 1 for the lower, so a mask of 2 passes
                // only for l = 1.
                if (!(masks[size_t(c)] & (1 << l)))
                    continue;
                const double v = sum[size_t(2 * c + l)];
                if (v == kNoValue)
                    continue;
                CTVROutputMeisaiCell &x = cell(*t, c, l);
                x.m_nAlign = 2;
                x.m_dAmount = v;
                // A blanked zero keeps its value and alignment; only the text is empty.
                x.m_strText = v == 0 && !showsZero(form, c, l) ? QString() : AmountText(v);
            }
        }
    }
}

// Returns the size mode for GetColumnWidths: 12 once a cell amount reaches 1,000,000,000, else 9,
// so 999,999,999 still fits the normal widths. Rows need their kind, source and section before the
// call.
int FillStatement(CTVROutputMeisaiList &rows, const CKamokuAttributeList &attributes, const FormOptions &form,
                  const GroupLabelFn &groupLabel, bool bShortNames, bool bForExport)
{
    // An amount of the first 20 columns (both lines) from 1,000,000,000 up.
    auto reachesLarge = [](const CTVROutputMeisaiRec &r) {
        for (int c = 0; c < 40; ++c)
            if (r.m_Cells[c].m_dAmount >= 1e9)
                return true;
        return false;
    };
    // Rows other than totals are looked at while they are filled (the
    // totals are summed afterwards and change nothing else).
    bool large = false;
    for (int i = 0; i < rows.GetCount(); ++i) {
        CTVROutputMeisaiRec *r = rows.GetRec(i);
        if (r->m_nKind == kAsset) {
            const auto *a = static_cast<const CSisanData *>(r->m_pSource);
            FillAssetRow(*r, *a, attributes.FindByKamoku(a->GetInt(SF_KANJOU_KAMOKU)), form, int(r->m_nFlags),
                         bShortNames, bForExport);
        } else {
            fillLabels(*r, form, groupLabel, bShortNames);
        }
        // Total rows have no sums yet at this point, so they are skipped and looked at in the
        // second loop. That loop ends at once if an asset row has already settled the answer.
        if (!large && totalType(r->m_nKind) == 0)
            large = reachesLarge(*r);
    }
    SumTotals(rows, attributes, form);
    for (int i = 0; i < rows.GetCount() && !large; ++i) {
        const CTVROutputMeisaiRec *r = rows.GetRec(i);
        if (totalType(r->m_nKind) != 0)
            large = reachesLarge(*r);
    }
    return large ? 12 : 9;
}

void GetTitleTexts(const FormOptions &form, int section, QString texts[3])
{
    static const char *const kTitles[] = {"固定資産及び減価償却明細書", "繰延資産及び償却費明細書",
                                          "　少額特例償却資産明細書"};
    QString title = QString::fromUtf8(kTitles[std::clamp(section, 0, 2)]);
    // The kind of statement is put in before the last word, so "…減価償却明細書" becomes "…減価償却費用区分別明細書".
    // The small-amount title is never changed, as the split does not apply to section 2.
    if (hiyouKubunApplies(form, section))
        title.replace(QStringLiteral("明細書"), QStringLiteral("費用区分別明細書"));
    texts[0] = title;
    texts[1] = QStringLiteral("自%1 至%2")
                   .arg(FormatDate(form.fiscalStart, form.western), FormatDate(form.fiscalEnd, form.western));
    if (form.interim)
        texts[1] += QStringLiteral("(中間)");
    texts[2] = QStringLiteral("(単位：円)");
}

} // namespace Meisai

namespace Meisai {

namespace {

// U and L are bits, so UL takes both lines joined. R does more than align: only columns marked R
// have parentheses and thousands separators removed in ExcelCellText.
constexpr int U = 1, L = 2, UL = 3;
constexpr bool R = true, N = false;

// The last three values of an entry are the format, the source column of the row and the lines to
// take. Sources follow the landscape layout, so rows for this table must be filled in that form.
// One printed column may feed two here: column 3 gives the quantity from above and the cost from
// below.
const std::vector<ExcelColumn> kExcel0 = {
    {"コード", 7, R, 0, 0, UL},          {"資産名", 29, N, 0, 1, UL},         {"供用年月", 15, N, 1, 2, UL},
    {"数量", 8, R, 0, 3, U},             {"取得価額", 13, R, 0, 3, L},        {"期首帳簿価額", 15, R, 0, 4, U},
    {"償却基礎価額", 16, R, 0, 4, L},    {"耐用年数", 11, R, 0, 5, L},        {"償却方法", 14, N, 0, 6, U},
    {"償却率", 11, R, 0, 6, L},          {"顛末", 11, N, 0, 7, U},            {"償却月数", 12, N, 1, 7, L},
    {"普通償却限度額", 15, R, 0, 8, L},  {"前期償却不足額", 15, R, 0, 9, U},  {"割増・特別償却額", 16, R, 0, 9, L},
    {"当期償却限度額", 15, R, 0, 10, L}, {"当期償却額", 14, R, 0, 11, L},     {"期末帳簿価額", 13, R, 0, 12, L},
    {"残存価額", 9, R, 0, 13, U},        {"限度残存額", 11, R, 0, 13, L},     {"減価償却累計額", 15, R, 0, 14, L},
    {"備考", 30, N, 0, 15, UL}};
// The same source cells as the table for fixed assets, with the titles of deferred assets; a
// change of the landscape columns must be made in both.
const std::vector<ExcelColumn> kExcel2 = {
    {"コード", 7, R, 0, 0, UL},          {"資産名", 29, N, 0, 1, UL},         {"支出年月", 9, N, 1, 2, UL},
    {"数量", 8, R, 0, 3, U},             {"支出金額", 13, R, 0, 3, L},        {"期首帳簿価額", 15, R, 0, 4, U},
    {"償却基礎価額", 11, R, 0, 4, L},    {"支出期間", 16, R, 0, 5, L},        {"償却方法", 14, N, 0, 6, U},
    {"償却率", 11, R, 0, 6, L},          {"顛末", 11, N, 0, 7, U},            {"償却月数", 12, N, 1, 7, L},
    {"普通償却限度額", 15, R, 0, 8, L},  {"前期償却不足額", 15, R, 0, 9, U},  {"割増・特別償却額", 16, R, 0, 9, L},
    {"当期償却限度額", 15, R, 0, 10, L}, {"当期償却額", 14, R, 0, 11, L},     {"期末帳簿価額", 13, R, 0, 12, L},
    {"残存価額", 9, R, 0, 13, U},        {"限度残存額", 11, R, 0, 13, L},     {"償却累計額", 15, R, 0, 14, L},
    {"備考", 30, N, 0, 15, UL}};
// For the landscape form with the expense split: column 8 supplies two limits and columns 9 to 11
// one expense part each. The upper cells of those three are empty in asset rows, so taking both
// lines gives the amount alone.
const std::vector<ExcelColumn> kExcel1 = {
    {"コード", 7, R, 0, 0, UL},
    {"資産名", 30, N, 0, 1, UL},
    {"供用年月", 9, N, 1, 2, UL},
    {"数量", 8, R, 0, 3, U},
    {"取得価額", 13, R, 0, 3, L},
    {"期首帳簿価額", 15, R, 0, 4, U},
    {"償却基礎価額", 16, R, 0, 4, L},
    {"耐用年数", 11, R, 0, 5, UL},
    {"償却方法", 14, N, 0, 6, U},
    {"償却率", 11, R, 0, 6, L},
    {"顛末", 11, N, 0, 7, U},
    {"償却月数", 12, N, 1, 7, L},
    {"普通償却限度額", 15, R, 0, 8, U},
    {"割増・特別償却額", 16, R, 0, 8, L},
    {"当期償却額（販管費）", 19, R, 0, 9, UL},
    {"当期償却額（製造原価）", 21, R, 0, 10, UL},
    {"当期償却額（営業外費用）", 21, R, 0, 11, UL},
    {"期末帳簿価額", 13, R, 0, 12, UL},
    {"残存価額", 9, R, 0, 13, U},
    {"限度残存額", 11, R, 0, 13, L},
    {"減価償却累計額", 15, R, 0, 14, UL},
    {"備考", 30, N, 0, 15, UL}};
// Starts from a copy of kExcel1, which must therefore be defined above it in this file. The titles
// are replaced by position: an entry inserted into kExcel1 would shift 2, 4, 7 and 20.
const std::vector<ExcelColumn> kExcel3 = [] {
    std::vector<ExcelColumn> v = kExcel1;
    v[2].title = "支出年月";
    v[4].title = "支出金額";
    v[7].title = "支出期間";
    v[20].title = "償却累計額";
    return v;
}();
// Sources follow the ten-column small-amount layout, where the method is in column 5 and the
// remarks are in column 9.
const std::vector<ExcelColumn> kExcel4 = {
    {"コード", 7, R, 0, 0, UL},         {"資産名", 29, N, 0, 1, UL},     {"供用年月", 9, N, 1, 2, UL},
    {"数量", 8, R, 0, 3, U},            {"取得価額", 13, R, 0, 3, L},    {"償却基礎価額", 16, R, 0, 4, UL},
    {"償却方法", 14, N, 0, 5, UL},      {"当期償却限度額", 15, R, 0, 6, UL}, {"当期償却額", 19, R, 0, 7, UL},
    {"期末帳簿価額", 13, R, 0, 8, UL},  {"備考", 30, N, 0, 9, UL}};
// Columns 10 to 12 of the sole proprietor form each become two here, the percentage from the upper
// line and the expense amount from the lower.
const std::vector<ExcelColumn> kExcel5 = {
    {"コード", 9, R, 0, 0, UL},
    {"資産名", 29, N, 0, 1, UL},
    {"取得年月", 11, N, 1, 2, UL},
    {"数量", 9, R, 0, 3, U},
    {"取得価額", 14, R, 0, 3, L},
    {"期首帳簿価額", 13, R, 0, 4, U},
    {"償却基礎価額", 13, R, 0, 4, L},
    {"耐用年数", 9, R, 0, 5, UL},
    {"償却方法", 11, N, 0, 6, U},
    {"償却率", 9, R, 0, 6, L},
    {"顛末", 9, N, 0, 7, U},
    {"償却月数", 9, N, 1, 7, L},
    {"普通償却費", 15, R, 0, 8, UL},
    {"割増（特別）償却費", 16, R, 0, 9, U},
    {"本年中の償却費合計", 18, R, 0, 9, L},
    {"必要経費割合（営業）", 19, R, 0, 10, U},
    {"本年中の必要経費算入額（営業）", 28, R, 0, 10, L},
    {"必要経費割合（不動産）", 23, R, 0, 11, U},
    {"本年中の必要経費算入額（不動産）", 34, R, 0, 11, L},
    {"必要経費割合（農業）", 18, R, 0, 12, U},
    {"本年中の必要経費算入額（農業）", 34, R, 0, 12, L},
    {"未償却残高（期末残高）", 21, R, 0, 13, UL},
    {"残存価額", 14, R, 0, 14, U},
    {"限度残存額", 11, R, 0, 14, L},
    {"償却累計額", 15, R, 0, 15, UL},
    {"備考", 25, N, 0, 16, UL}};
// Column 5 holds the method above the months, so it is taken apart into two columns; the shares
// come from columns 7 to 9, as fillKojinDeferred writes them.
const std::vector<ExcelColumn> kExcel6 = {
    {"コード", 9, R, 0, 0, UL},
    {"資産名", 29, N, 0, 1, UL},
    {"支出年月", 9, N, 1, 2, UL},
    {"数量", 9, R, 0, 3, U},
    {"支出金額", 9, R, 0, 3, L},
    {"期首帳簿価額", 13, R, 0, 4, U},
    {"償却基礎価額", 13, R, 0, 4, L},
    {"償却方法", 9, N, 0, 5, U},
    {"償却月数", 11, R, 1, 5, L},
    {"本年中の償却費合計", 19, R, 0, 6, UL},
    {"必要経費割合（営業）", 19, R, 0, 7, U},
    {"本年中の必要経費算入額（営業）", 30, R, 0, 7, L},
    {"必要経費割合（不動産）", 21, R, 0, 8, U},
    {"本年中の必要経費算入額（不動産）", 32, R, 0, 8, L},
    {"必要経費割合（農業）", 19, R, 0, 9, U},
    {"本年中の必要経費算入額（農業）", 30, R, 0, 9, L},
    {"期末帳簿価額", 13, R, 0, 10, UL},
    {"償却累計額", 13, R, 0, 11, UL},
    {"備考", 31, N, 0, 12, UL}};
// Follows the eleven-column layout of fillKojinSmall. It has no book value columns because that
// function writes none.
const std::vector<ExcelColumn> kExcel7 = {
    {"コード", 7, R, 0, 0, UL},
    {"資産名", 24, N, 0, 1, UL},
    {"支出年月", 10, N, 1, 2, UL},
    {"数量", 9, R, 0, 3, U},
    {"支出金額", 14, R, 0, 3, L},
    {"償却基礎価額", 17, R, 0, 4, UL},
    {"償却方法", 11, N, 0, 5, UL},
    {"本年分の償却費合計", 25, R, 0, 6, UL},
    {"必要経費割合（営業）", 18, R, 0, 7, U},
    {"本年分の必要経費算入額（営業）", 29, R, 0, 7, L},
    {"必要経費割合（不動産）", 21, R, 0, 8, U},
    {"本年分の必要経費算入額（不動産）", 30, R, 0, 8, L},
    {"必要経費割合（農業）", 19, R, 0, 9, U},
    {"本年分の必要経費算入額（農業）", 32, R, 0, 9, L},
    {"備考", 23, N, 0, 10, UL}};

} // namespace

const std::vector<ExcelColumn> &ExcelLayout(int index)
{
    // The order here is the numbering that ExcelLayoutFor computes; moving an entry would export
    // cells under the titles of another form.
    static const std::vector<ExcelColumn> *const kAll[] = {&kExcel0, &kExcel1, &kExcel2, &kExcel3,
                                                           &kExcel4, &kExcel5, &kExcel6, &kExcel7};
    return *kAll[std::clamp(index, 0, 7)];
}

// Corporations use 0 and 1 for fixed assets without and with the split, 2 and 3 for deferred
// assets, and 4 for small amounts; sole proprietors use 5 to 7. Section 1 with the split gives 2 ×
// 1 + 1 = 3.
int ExcelLayoutFor(const FormOptions &form, int section)
{
    if (form.kojin)
        return 5 + section;
    if (section == 2)
        return 4;
    return 2 * section + (form.hiyouKubun ? 1 : 0);
}

namespace {

// An amount printed with separators: an optional minus, one to three
// digits, then one or more groups of a comma and three digits ("1,234",
// "-12,345,678"), a final line break allowed; ASCII digits only.
bool isGroupedAmount(const QString &text)
{
    auto digit = [&](qsizetype i) { return text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); };
    const qsizetype end = text.endsWith(QLatin1Char('\n')) ? text.size() - 1 : text.size();
    qsizetype i = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype lead = 0;
    while (i < end && digit(i)) {
        ++i;
        ++lead;
    }
    // Text without a separator is turned down because there is nothing to remove from it: "123"
    // passes through the export unchanged. "1234,567" fails for its four leading digits.
    if (lead < 1 || lead > 3 || i == end)
        return false;
    while (i < end) {
        // A full group needs four characters, the comma and three digits, so "1,23" is refused. An
        // amount with a star also fails, at its first character, and is exported with star and
        // commas as text.
        if (text[i] != QLatin1Char(',') || i + 4 > end)
            return false;
        for (qsizetype k = 1; k <= 3; ++k)
            if (!digit(i + k))
                return false;
        i += 4;
    }
    return true;
}

} // namespace

// The steps depend on their order: the lines are joined first, then parentheses come off, then
// separators, so "(1,234)" ends as 1234. Done the other way round, the parentheses would hide the
// amount from isGroupedAmount.
QString ExcelCellText(const CTVROutputMeisaiRec &row, const ExcelColumn &column)
{
    QString text;
    if (column.lines & U)
        text += row.m_Cells[2 * column.source].m_strText;
    if (column.lines & L)
        text += row.m_Cells[2 * column.source + 1].m_strText;
    // An amount in parentheses is written as the bare amount.
    if (column.right && text.size() >= 3 && text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')')))
        text = text.mid(1, text.size() - 2);
    // A printed amount goes in as the number it shows (the workbook keeps
    // a text with separators as text).
    if (column.right && isGroupedAmount(text))
        text.remove(QLatin1Char(','));
    // A date goes in as the date it shows (a day number of the workbook's
    // calendar), so that the column's era format applies to it.
    if (column.format == 1) {
        const QStringList parts = text.split(QLatin1Char('/'));
        // Month counts such as " 6/12" carry the same format but have only two parts, so they stay
        // text. So does a printed era date, which has no slash at all.
        if (parts.size() == 3 && parts[0].size() == 4) {
            const QDate date(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
            // Days are counted from 30 December 1899, the base that matches spreadsheet day
            // numbers from March 1900 on: 2007/4/1 becomes 39173. An impossible date stays as the
            // text it was.
            if (date.isValid())
                text = QString::number(QDate(1899, 12, 30).daysTo(date));
        }
    }
    return text;
}

} // namespace Meisai
