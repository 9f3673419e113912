// SPDX-License-Identifier: GPL-3.0-or-later
#include "eltax/EltaxElements.h"

#include <bitset>
#include <memory>

#include <QDateTime>

#include "controls/ImmLib.h"
#include "eltax/EltaxXmlDocument.h"
#include "platform/sjis/Sjis.h"
#include "session/DateHelpers.h"

namespace
{

// Each of these starts with its colon because it is appended directly to a source text, giving for
// example "<source text>:<reason>".
const QString kTooLong = QStringLiteral(":文字数が多すぎます");
const QString kWrongLength = QStringLiteral(":文字数が不正です");
const QString kBadChar = QStringLiteral(":適切ではない文字が使われています");
const QString kUnknownFormat = QStringLiteral(":設定にない書式です");

// JIS X 0208 cells the filing service accepts, row by row: {row, first
// cell, last cell}. Rows 9-15 (vendor symbols), row 2 cell 94, row 50 cell
// 77 and rows 85 and up are left out.
struct CellRange {
    // Both ends of the range are inclusive, and cells count from 1 to 94.
    int row, first, last;
};
// Lists just the partly filled rows; rows that are allowed in full are decided in IsAllowedCell
// without this table. A row with gaps takes several entries, as row 50 does to step around cell
// 77.
constexpr CellRange kAllowedCells[] = {
    {1, 1, 94},  {2, 1, 14},  {2, 26, 33}, {2, 42, 48}, {2, 60, 74},  {2, 82, 89}, {3, 16, 25},
    {3, 33, 58}, {3, 65, 90}, {4, 1, 83},  {5, 1, 86},  {6, 1, 24},   {6, 33, 56}, {7, 1, 33},
    {7, 49, 81}, {8, 1, 32},  {47, 1, 51}, {50, 1, 76}, {50, 78, 94}, {84, 1, 6},
};

bool IsAllowedCell(int row, int cell)
{
    if (cell < 1 || cell > 94)
        return false;
    // Rows accepted as a whole, which is why the cell must already be known to lie in 1-94 here.
    if ((row >= 16 && row <= 46) || row == 48 || row == 49 || (row >= 51 && row <= 83))
        return true;
    for (const CellRange &r : kAllowedCells)
        if (r.row == row && cell >= r.first && cell <= r.last)
            return true;
    return false;
}

// The JIS row and cell of a Shift-JIS double-byte code.
bool RowCellOf(int lead, int trail, int &row, int &cell)
{
    // A lead byte covers two JIS rows and base is the odd one of the pair; the trail byte picks
    // the row and the cell. For 0x88 0x9F base is 7 * 2 + 1 = 15, and the trail gives row 16, cell
    // 1.
    int base;
    // The two lead ranges join without a gap in the rows: 0x9F gives base 61 and 0xE0, by way of
    // the other offset, gives 63.
    if (lead >= 0x81 && lead <= 0x9F)
        base = (lead - 0x81) * 2 + 1;
    else if (lead >= 0xE0 && lead <= 0xEF)
        base = (lead - 0xC1) * 2 + 1;
    else
        return false;
    // The upper trail bytes belong to the even row: 0x9F is cell 1 and 0xFC is cell 94.
    if (trail >= 0x9F && trail <= 0xFC) {
        row = base + 1;
        cell = trail - 0x9E;
    } else if (trail >= 0x40 && trail <= 0x9E && trail != 0x7F) {
        row = base;
        // 0x7F is no trail byte, so the codes above it move down by one to keep the cells
        // contiguous: 0x7E is cell 63, 0x80 is cell 64 and 0x9E is cell 94.
        cell = trail - 0x3F - (trail > 0x7F ? 1 : 0);
    } else {
        return false;
    }
    return true;
}

// The allowed set by Unicode character: a character is allowed when the
// code page writes it as an allowed double-byte code (where the code page
// knows two codes for one character, the one it writes decides).
const std::bitset<0x10000> &AllowedDoubleByte()
{
    // Built on the first call and shared by all later ones; the initialisation of a local static
    // runs once even with several threads. The 8 KB bit set is created on the heap, so the builder
    // needs no stack space for it.
    static const std::unique_ptr<std::bitset<0x10000>> table = [] {
        auto bits = std::make_unique<std::bitset<0x10000>>();
        // Lead byte 0xEA covers rows 83 and 84, and 84 is the last row with an allowed cell, so
        // higher lead bytes could add nothing.
        for (int lead = 0x81; lead <= 0xEA; ++lead) {
            if (lead > 0x9F && lead < 0xE0)
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                int row = 0, cell = 0;
                if (!RowCellOf(lead, trail, row, cell) || !IsAllowedCell(row, cell))
                    continue;
                const char code[2] = {char(lead), char(trail)};
                const QString text = sjis::decode(QByteArray(code, 2), false);
                // A code that does not decode to exactly one UTF-16 unit, or that comes back as
                // "?", sets no bit. The test also guarantees that text[0] exists and fits the
                // table's 16-bit index.
                if (text.size() != 1 || text[0] == QLatin1Char('?'))
                    continue;
                if (sjis::encode(text) == QByteArray(code, 2))
                    bits->set(text[0].unicode());
            }
        }
        return bits;
    }();
    return *table;
}

// ASCII, control characters included, and the half-width katakana block U+FF61-U+FF9F. Whatever is
// not in these two ranges counts as double-byte throughout the checks, even a character that CP932
// cannot write.
bool IsSingleByte(char32_t cp)
{
    return cp < 0x80 || (cp >= 0xFF61 && cp <= 0xFF9F);
}

// Walks the code points of a text.
template <typename F> bool ForEachCodePoint(const QString &text, F f)
{
    // f receives the code point, its index in the text and its length in UTF-16 units. When f
    // returns false the walk stops there and the result is false; an empty text yields true
    // without a call.
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        char32_t cp = c.unicode();
        qsizetype units = 1;
        // Only a complete surrogate pair is joined. A lone surrogate is handed on as its own value
        // with one unit, so the walk still advances.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(c, text[i + 1]);
            units = 2;
        }
        if (!f(cp, i, units))
            return false;
        i += units;
    }
    return true;
}

// Blanks a C runtime trims: space, tab, line breaks, vertical tab, form feed.
QString TrimBlanks(const QString &text)
{
    auto blank = [](QChar c) {
        const char16_t u = c.unicode();
        // The range from tab to carriage return takes in the line feed, vertical tab and form feed
        // between them. The full-width space U+3000 is not a blank here.
        return u == u' ' || (u >= u'\t' && u <= u'\r');
    };
    // The text kept is the half-open range b to e; for a text of nothing but blanks both meet and
    // the result is empty.
    qsizetype b = 0, e = text.size();
    while (b < e && blank(text[b]))
        ++b;
    while (e > b && blank(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

// Bytes and Chars are upper limits, while ExactBytes demands exactly that length.
enum class Limit { Bytes, Chars, ExactBytes };
// The digit in Half0 to Half3 is the kind that PassesCharRule hands to IsHalfWidthText.
enum class CharRule { Owner, Full, Half0, Half1, Half2, Half3 };

// What CheckText does for one type code. The tables below fill it by position, so the order of the
// fields must match their initialisers.
struct TextRule {
    bool toFullWidth;
    Limit limitKind;
    int limit;
    CharRule chars;
    // Also run FindDisallowedChar, after the character rule has passed.
    bool allowedSet;
    // Covers failures of the length and of the character rule; a character outside the allowed set
    // is not written in either case.
    bool writeOnFailure;
    // Treat the value as an amount: commas and outer blanks are removed before measuring, and a
    // plain "0" leaves the element empty.
    bool kingaku;
};

// Named codes are compared first and must match exactly; after them come the width codes, told
// apart by their first character. When nothing matches, rule stays untouched and the result is
// false, which CheckText reports as an undefined format.
bool FindTextRule(const QString &code, TextRule &rule)
{
    struct Named {
        const char16_t *code;
        TextRule rule;
    };
    // "syoyuusya" is the one entry that is written in spite of a failure and that skips the
    // allowed set; its own rule already limits it to ASCII letters, digits and the hyphen.
    static const Named kNamed[] = {
        {u"syoyuusya", {false, Limit::Bytes, 20, CharRule::Owner, false, true, false}},
        {u"a-kana", {true, Limit::Bytes, 160, CharRule::Full, true, false, false}},
        {u"n-kana", {true, Limit::Bytes, 160, CharRule::Full, true, false, false}},
        {u"shokugyo", {true, Limit::Chars, 20, CharRule::Full, true, false, false}},
        {u"yago", {true, Limit::Chars, 40, CharRule::Full, true, false, false}},
        {u"name", {true, Limit::Chars, 80, CharRule::Full, true, false, false}},
        {u"address", {true, Limit::Chars, 80, CharRule::Full, true, false, false}},
        {u"kubun1", {false, Limit::ExactBytes, 1, CharRule::Half1, true, false, false}},
        {u"kubun2", {false, Limit::ExactBytes, 2, CharRule::Half1, true, false, false}},
        {u"kubun3", {false, Limit::ExactBytes, 3, CharRule::Half1, true, false, false}},
        {u"kubun4", {false, Limit::ExactBytes, 4, CharRule::Half1, true, false, false}},
        {u"zipcode", {false, Limit::ExactBytes, 7, CharRule::Half1, true, false, false}},
        {u"kingaku", {false, Limit::Bytes, 14, CharRule::Half2, true, false, true}},
        {u"tel-number", {false, Limit::Bytes, 20, CharRule::Half3, true, false, false}},
    };
    for (const Named &n : kNamed) {
        if (code == QStringView(n.code)) {
            rule = n.rule;
            return true;
        }
    }
    // A width of 0 counts as a match too: a code such as "半x" gets limit 0, so a non-empty text is
    // then reported as too long.
    if (const int n = EltaxCodeWidth(code, QChar(u'半')); n >= 0) {
        rule = {false, Limit::Bytes, n, CharRule::Half0, true, false, false};
        return true;
    }
    if (const int n = EltaxCodeWidth(code, QChar(u'数')); n >= 0) {
        rule = {false, Limit::Bytes, n, CharRule::Half1, true, false, false};
        return true;
    }
    // Unlike the two width codes above, this one converts to full width first and counts
    // characters instead of bytes.
    if (const int n = EltaxCodeWidth(code, QChar(u'全')); n >= 0) {
        rule = {true, Limit::Chars, n, CharRule::Full, true, false, false};
        return true;
    }
    return false;
}

// An empty text passes each of these rules, since there is no character to object to.
bool PassesCharRule(const QString &text, CharRule rule)
{
    switch (rule) {
    case CharRule::Owner:
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (!(u == u'-' || (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') ||
                  (u >= u'A' && u <= u'Z')))
                return false;
        }
        return true;
    case CharRule::Full:
        return IsFullWidthText(text);
    case CharRule::Half0:
        return IsHalfWidthText(text, 0);
    case CharRule::Half1:
        return IsHalfWidthText(text, 1);
    case CharRule::Half2:
        return IsHalfWidthText(text, 2);
    case CharRule::Half3:
        return IsHalfWidthText(text, 3);
    }
    return false;
}

// The checked text to write, or a null text after a failure (which then
// has its message in errors).
QString CheckText(EltaxErrors &errors, const QString &source, const QString &value, const QString &code,
                  const CImmLib *kana, bool &write)
{
    // The caller must go by write and not by the returned text, because the length and character
    // failures return the text as well. The steps depend on their order: convert, clean an amount,
    // measure, then look at the characters.
    write = false;
    TextRule rule;
    if (!FindTextRule(code, rule)) {
        AddEltaxError(source + QStringLiteral(":定義されていない書式です[") + code + QLatin1Char(']'),
                      errors);
        return QString();
    }
    QString text = value;
    // Converting before the checks lets half-width input pass the full-width rule, and makes the
    // limit apply to the text that will be written.
    if (rule.toFullWidth)
        text = EltaxToFullWidth(text, kana);
    // "1,234,567 " becomes "1234567", so separators do not use up the 14 bytes and do not fail the
    // character rule.
    if (rule.kingaku)
        text = TrimBlanks(QString(text).remove(QLatin1Char(',')));
    const int length = rule.limitKind == Limit::Chars ? EltaxCharCount(text) : EltaxByteLength(text);
    const bool fail = rule.limitKind == Limit::ExactBytes ? length != rule.limit : length > rule.limit;
    if (fail) {
        AddEltaxError(source + (rule.limitKind == Limit::ExactBytes ? kWrongLength : kTooLong), errors);
        write = rule.writeOnFailure;
        return text;
    }
    // No error is added and write is still false, so a zero amount appears as an empty element.
    // The comparison is exact and comes after the cleaning above.
    if (rule.kingaku && text == QLatin1String("0"))
        return QString();
    if (!PassesCharRule(text, rule.chars)) {
        AddEltaxError(source + kBadChar, errors);
        write = rule.writeOnFailure;
        return text;
    }
    QString offending;
    // The allowed set is narrower than the character rules: half-width katakana passes Half0, and
    // CR or LF passes Full, yet all of them are refused here.
    if (rule.allowedSet && !FindDisallowedChar(text, &offending)) {
        AddEltaxError(source + QStringLiteral(":使用できない文字 '") + offending +
                          QStringLiteral("' が使われています"),
                      errors);
        return QString();
    }
    write = true;
    return text;
}

void AddEraChild(CEltaxXmlDocument &doc, CEltaxXmlElement *element, const QString &name, const QString *text)
{
    doc.AddElement(element, name, text);
}

// The era-date children of a date element.
void WriteEraDate(CEltaxXmlDocument &doc, EltaxErrors &errors, CEltaxXmlElement *element,
                  const QString &source, int date, int parts, bool whole)
{
    // The names stand in the same order as kParts below, and parts says how many of them, counted
    // from the front, a date code uses.
    static const QString kNames[] = {QStringLiteral("gen:era"), QStringLiteral("gen:yy"),
                                     QStringLiteral("gen:mm"), QStringLiteral("gen:dd")};
    // A missing date still gets its child elements, each without text, so the structure is the
    // same as for a date that is set.
    if (date == 0) {
        for (int i = 0; i < parts; ++i)
            AddEraChild(doc, element, kNames[i], nullptr);
        if (whole)
            AddEraChild(doc, element, QStringLiteral("gen:yyyymmdd"), nullptr);
        return;
    }
    const int era = GetEraIndexOfDate(date);
    const int year = GetEraYearOfDate(date);
    // The date is a yyyymmdd number: for 20240315, 20240315 % 10000 is 315 and 315 / 100 gives
    // month 3, while % 100 gives day 15.
    const int month = (date % 10000) / 100;
    const int day = date % 100;
    const bool monthValid = month >= 1 && month <= 12;
    // With an invalid month there is no month length to look up, so the day is held against 31 and
    // GetDaysInMonth is never asked about such a month.
    const int lastDay = monthValid ? GetDaysInMonth(date / 10000, month) : 31;
    const struct {
        int value;
        bool valid;
        const char16_t *message;
    } kParts[] = {
        {era, era >= 1 && era <= 5, u":年号が不正です"},
        {year, year >= 1 && year <= 99, u":年が不正です"},
        {month, monthValid, u":月が不正です"},
        {day, day >= 1 && day <= lastDay, u":日が不正です"},
    };
    // Parts beyond the requested number are neither written nor checked, so the day of a "yymm"
    // date cannot cause an error. Each bad part adds its own message, and one date can therefore
    // report several.
    for (int i = 0; i < parts; ++i) {
        if (kParts[i].valid) {
            const QString text = FormatIntText(kParts[i].value);
            AddEraChild(doc, element, kNames[i], &text);
        } else {
            AddEltaxError(source + QString::fromUtf16(kParts[i].message), errors);
        }
    }
    if (whole) {
        const QString text = FormatIntText(date);
        AddEraChild(doc, element, QStringLiteral("gen:yyyymmdd"), &text);
    }
}

// The element is created before its value is looked at; this is why the checked writers below can
// return an element even when the value fails.
CEltaxXmlElement *NewElement(CEltaxXmlDocument &doc, CEltaxXmlElement *parent, const QString &name, bool id)
{
    CEltaxXmlElement *element = doc.AddElement(parent, name);
    if (id)
        doc.SetAttribute(element, QStringLiteral("id"), name);
    return element;
}

void SetIdref(CEltaxXmlDocument &doc, CEltaxXmlElement *element, const QString &idref)
{
    if (!idref.isEmpty())
        doc.SetAttribute(element, QStringLiteral("idref"), idref);
}

} // namespace

// The scan looks for printable ASCII and half-width katakana. A text without either is returned
// unchanged and never reaches a converter.
QString EltaxToFullWidth(const QString &text, const CImmLib *kana)
{
    bool convert = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x20 && u <= 0x7E) || (u >= 0xFF61 && u <= 0xFF9F)) {
            convert = true;
            break;
        }
    }
    if (!convert)
        return text;
    // Without a conversion object the general Shift-JIS conversion takes over, so kana may be
    // null.
    return kana ? kana->ToFullWidth(text) : sjis::toFullWidth(text);
}

// Counted from the character ranges without encoding the text: "aあ" gives 3 bytes, and a
// half-width katakana counts as 1.
int EltaxByteLength(const QString &text)
{
    int bytes = 0;
    ForEachCodePoint(text, [&bytes](char32_t cp, qsizetype, qsizetype) {
        bytes += IsSingleByte(cp) ? 1 : 2;
        return true;
    });
    return bytes;
}

// A surrogate pair counts as one character here, where QString::size() would give 2.
int EltaxCharCount(const QString &text)
{
    int count = 0;
    ForEachCodePoint(text, [&count](char32_t, qsizetype, qsizetype) {
        ++count;
        return true;
    });
    return count;
}

// "半10" with kind 半 gives 10, "半x" gives 0, and "半" alone gives -1 because at least one character
// must follow. Whatever comes after the digits is ignored.
int EltaxCodeWidth(const QString &code, QChar kind)
{
    if (code.size() < 2 || code[0] != kind)
        return -1;
    int n = 0;
    for (qsizetype i = 1; i < code.size() && code[i] >= u'0' && code[i] <= u'9'; ++i)
        n = n * 10 + (code[i].unicode() - u'0');
    return n;
}

// Blanks are not skipped, so " 5" gives 0, while "-12a" gives -12.
int EltaxLeadingInt(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    long long n = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        n = n * 10 + (text[i].unicode() - u'0');
        // Clamping after each digit keeps the next multiplication well inside 64 bits and the
        // result inside int, however long the digits run; the smallest result is -2147483647.
        if (n > 0x7FFFFFFFLL)
            n = 0x7FFFFFFFLL;
    }
    return int(negative ? -n : n);
}

bool IsFullWidthText(const QString &text)
{
    return ForEachCodePoint(text, [](char32_t cp, qsizetype, qsizetype) {
        // CR and LF are single-byte by IsSingleByte, so they need this exception for a text of
        // several lines to pass.
        return !IsSingleByte(cp) || cp == U'\r' || cp == U'\n';
    });
}

bool IsHalfWidthText(const QString &text, int kind)
{
    return ForEachCodePoint(text, [kind](char32_t cp, qsizetype, qsizetype) {
        if (!IsSingleByte(cp))
            return false;
        const bool digit = cp >= U'0' && cp <= U'9';
        switch (kind) {
        case 1:
            return digit;
        case 2:
            return digit || cp == U'-';
        case 3:
            return digit || cp == U'-' || cp == U'(' || cp == U')';
        // Kind 0 ends up here: any single-byte character will do, half-width katakana and control
        // characters included.
        default:
            return true;
        }
    });
}

bool FindDisallowedChar(const QString &text, QString *offending)
{
    const std::bitset<0x10000> &allowed = AllowedDoubleByte();
    QString found;
    const bool ok = ForEachCodePoint(text, [&](char32_t cp, qsizetype at, qsizetype units) {
        // The comparison with 0x10000 must come first, because bitset::test throws for an index
        // beyond its size. Characters outside the 16-bit range are thus refused.
        const bool good = IsSingleByte(cp) ? (cp >= 0x20 && cp <= 0x7E) : (cp < 0x10000 && allowed.test(cp));
        // Copying all units of the code point keeps a surrogate pair whole in the error message.
        if (!good)
            found = text.mid(at, units);
        return good;
    });
    if (offending)
        *offending = found;
    return ok;
}

CEltaxXmlElement *AddEltaxElement(CEltaxXmlDocument &doc, CEltaxXmlElement *parent, const QString &name,
                                  const QString &text, bool id)
{
    CEltaxXmlElement *element = doc.AddElement(parent, name, text.isEmpty() ? nullptr : &text);
    if (id)
        doc.SetAttribute(element, QStringLiteral("id"), name);
    return element;
}

CEltaxXmlElement *AddEmptyElement(CEltaxXmlDocument &doc, CEltaxXmlElement *parent, const QString &name)
{
    return doc.AddElement(parent, name);
}

CEltaxXmlElement *AddEmptyIdElement(CEltaxXmlDocument &doc, CEltaxXmlElement *parent, const QString &name)
{
    return NewElement(doc, parent, name, true);
}

// Takes the error list and the source text to match the checked writers' parameters, but uses
// neither, so it never reports an error.
CEltaxXmlElement *AddEltaxRawElement(CEltaxXmlDocument &doc, EltaxErrors &, CEltaxXmlElement *parent, bool id,
                                     const QString &name, const QString &, const QString &text)
{
    return AddEltaxElement(doc, parent, name, text, id);
}

CEltaxXmlElement *AddEltaxTextElement(CEltaxXmlDocument &doc, EltaxErrors &errors, CEltaxXmlElement *parent,
                                      bool id, const QString &name, const QString &source,
                                      const QString &value, const QString &code, const CImmLib *kana)
{
    CEltaxXmlElement *element = NewElement(doc, parent, name, id);
    // An empty value is accepted before its code is looked up, so neither a missing value nor an
    // unknown code is reported here.
    if (value.isEmpty())
        return element;
    bool write = false;
    const QString text = CheckText(errors, source, value, code, kana, write);
    if (write)
        AppendTextIfNotEmpty(doc, element, text);
    return element;
}

CEltaxXmlElement *AddEltaxNumericElement(CEltaxXmlDocument &doc, EltaxErrors &errors,
                                         CEltaxXmlElement *parent, bool id, const QString &name,
                                         const QString &source, int value, const QString &code)
{
    CEltaxXmlElement *element = NewElement(doc, parent, name, id);
    // The position decides the parts written: "yy" gives era and year (2), "yymm" 3, "yymmdd" 4,
    // and "zyymmdd" the same 4 plus the whole date.
    static const QString kDateCodes[] = {QStringLiteral("yy"), QStringLiteral("yymm"),
                                         QStringLiteral("yymmdd"), QStringLiteral("zyymmdd")};
    for (int i = 0; i < 4; ++i) {
        if (code == kDateCodes[i]) {
            WriteEraDate(doc, errors, element, source, value, i == 3 ? 4 : i + 2, i == 3);
            return element;
        }
    }
    // This has to follow the date codes: a zero date still needs its empty children from
    // WriteEraDate, whereas a zero number just leaves the element empty.
    if (value == 0)
        return element;
    const int half = EltaxCodeWidth(code, QChar(u'半'));
    const int digits = EltaxCodeWidth(code, QChar(u'数'));
    const int n = half >= 0 ? half : digits;
    // Covers both a code that is no width code (-1) and one without a usable width (0).
    if (n <= 0) {
        AddEltaxError(source + kUnknownFormat, errors);
        return element;
    }
    // 半 codes are padded with zeros to the width and 数 codes are not: 12 becomes "0012" for 半4 and
    // "12" for 数4. Padding never shortens, so 12345 for 半4 stays at five characters and is caught
    // as too long below.
    const QString text = half >= 0 ? QString::asprintf("%0*d", n, value) : QString::number(value);
    if (text.size() > n)
        AddEltaxError(source + kTooLong, errors);
    else
        AppendTextIfNotEmpty(doc, element, text);
    return element;
}

CEltaxXmlElement *AddEltaxTimestampElement(CEltaxXmlDocument &doc, EltaxErrors &errors,
                                           CEltaxXmlElement *parent, bool id, const QString &name,
                                           const QString &source, const QString &code, qint64 time)
{
    CEltaxXmlElement *element = NewElement(doc, parent, name, id);
    if (code != QLatin1String("yyyymmddhhmmss")) {
        AddEltaxError(source + kUnknownFormat, errors);
        return element;
    }
    // The text depends on the time zone of the machine, as the same second gives another hour
    // elsewhere.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(time, Qt::LocalTime);
    const QDate d = local.date();
    const QTime t = local.time();
    // Besides refusing times that cannot be represented, the range keeps the year at four digits,
    // so the text is always 14 digits long.
    if (!local.isValid() || d.year() < 1900 || d.year() > 2999) {
        AddEltaxError(source + QStringLiteral(":値が不正です"), errors);
        return element;
    }
    AppendTextIfNotEmpty(doc, element,
                         QString::asprintf("%04d%02d%02d%02d%02d%02d", d.year(), d.month(), d.day(), t.hour(),
                                           t.minute(), t.second()));
    return element;
}

// The three reference writers pass false for id and set idref afterwards, whether or not the value
// passed its check. A failed value therefore still leaves an element that carries its reference.
CEltaxXmlElement *AddEltaxRefRawElement(CEltaxXmlDocument &doc, EltaxErrors &errors, CEltaxXmlElement *parent,
                                        const QString &name, const QString &idref, const QString &source,
                                        const QString &text)
{
    CEltaxXmlElement *element = AddEltaxRawElement(doc, errors, parent, false, name, source, text);
    SetIdref(doc, element, idref);
    return element;
}

CEltaxXmlElement *AddEltaxRefNumericElement(CEltaxXmlDocument &doc, EltaxErrors &errors,
                                            CEltaxXmlElement *parent, const QString &name,
                                            const QString &idref, const QString &source, int value,
                                            const QString &code)
{
    CEltaxXmlElement *element = AddEltaxNumericElement(doc, errors, parent, false, name, source, value, code);
    SetIdref(doc, element, idref);
    return element;
}

CEltaxXmlElement *AddEltaxRefTextElement(CEltaxXmlDocument &doc, EltaxErrors &errors,
                                         CEltaxXmlElement *parent, const QString &name, const QString &idref,
                                         const QString &source, const QString &value, const QString &code,
                                         const CImmLib *kana)
{
    CEltaxXmlElement *element =
        AddEltaxTextElement(doc, errors, parent, false, name, source, value, code, kana);
    SetIdref(doc, element, idref);
    return element;
}

void SetEltaxAttribute(CEltaxXmlDocument &doc, CEltaxXmlElement *element, const QString &name,
                       const QString &value)
{
    doc.SetAttribute(element, name, value);
}

// Skipping an empty text keeps the element without a text node, for instance when an amount
// consisted of nothing but commas and blanks.
void AppendTextIfNotEmpty(CEltaxXmlDocument &doc, CEltaxXmlElement *element, const QString &text)
{
    if (!text.isEmpty())
        doc.AddText(element, &text);
}

// Messages are kept in the order of the checks, and repeated ones are not merged.
void AddEltaxError(const QString &message, EltaxErrors &errors)
{
    errors.append(message);
}
