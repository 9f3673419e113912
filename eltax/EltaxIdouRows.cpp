// SPDX-License-Identifier: GPL-3.0-or-later
#include "eltax/EltaxIdouRows.h"

#include <charconv>
#include <cmath>

#include "controls/ImmLib.h"
#include "eltax/SZeiEltaxValues.h"
#include "session/DateHelpers.h"
#include "taxreturn/SZeiRecords.h"
#include "taxreturn/ScsTree.h"

namespace
{

// A field's code, read once: its kind and the number after the first
// character of a width code.
enum class Kind { Full, Half, Digits, Special, Syurui, Era, EraYear, Unknown };
struct Format {
    Kind kind;
    // Width limit taken from the code, 30 for 全30; 0 for the named codes, which have their own
    // checks.
    int n;
    // A view that owns nothing, kept for the message about an unknown format. The string behind it
    // must outlive the Format.
    QStringView code;
};

Format ParseFormat(QStringView code)
{
    if (code == u"syurui")
        return {Kind::Syurui, 0, code};
    if (code == u"z")
        return {Kind::Era, 0, code};
    if (code == u"yy")
        return {Kind::EraYear, 0, code};
    const QString text = code.toString();
    const struct {
        char16_t first;
        Kind kind;
    } kWidths[] = {{u'全', Kind::Full}, {u'半', Kind::Half}, {u'数', Kind::Digits}, {u'特', Kind::Special}};
    // Zero is a valid width, as in 特0; a negative result means that the code does not start with
    // this character. A code matching no entry becomes Unknown and is reported when a value is
    // formatted with it, not here.
    for (const auto &w : kWidths)
        if (const int n = EltaxCodeWidth(text, QChar(w.first)); n >= 0)
            return {w.kind, n, code};
    return {Kind::Unknown, 0, code};
}

// The source text of a field's messages, put together only when one is
// reported: the row's name, then up to two parts.
struct Source {
    // Held by reference, so a Source is meant to live for one call, as the temporaries passed by
    // LineBuilder do.
    const QString &name;
    QStringView part1;
    QStringView part2;
    QString Text() const
    {
        QString text;
        text.reserve(name.size() + part1.size() + part2.size());
        text.append(name).append(part1).append(part2);
        return text;
    }
};

const QString kIdouTooLong = QStringLiteral(":文字数が多すぎます");
const QString kIdouBadChar = QStringLiteral(":適切ではない文字が使われています");

void Report(EltaxErrors &errors, const Source &source, const QString &suffix)
{
    AddEltaxError(source.Text() + suffix, errors);
}

void ReportUnknown(EltaxErrors &errors, const Source &source, QStringView code)
{
    QString suffix = QStringLiteral(":定義されていない書式です[");
    suffix.append(code).append(QLatin1Char(']'));
    Report(errors, source, suffix);
}

// Appends a number in plain decimal; its length in characters.
int AppendNumber(QString &out, long long value)
{
    // A long long needs at most 20 characters with its sign, so the conversion cannot run out of
    // room. to_chars writes no terminating zero, which is why the length is passed on.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    const int length = int(result.ptr - buffer);
    out.append(QLatin1String(buffer, length));
    return length;
}

// A half-width field may not carry what would split the line or its field.
bool IsSafeHalfWidthField(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == u',')
            return false;
    }
    return IsHalfWidthText(text, 0);
}

// The era index (1 明治 … 5 令和) of the latest era start the date has
// reached; 0 before 明治.
int EraIndexReached(int date)
{
    // Relies on the table rising by date, written as yyyymmdd: each start reached replaces the one
    // before. 20190430 gives 4 and 20190501, the first day of 令和, gives 5.
    int era = 0;
    for (int i = 0; i < 5; ++i)
        if (date >= EraStartTable[i])
            era = i + 1;
    return era;
}

// Full and half-width text is appended only when it passes its checks, whereas a number is
// appended first and measured afterwards. Either way a failure leaves a message in errors, and
// that message is what stops the file from being written.
void AppendText(QString &out, EltaxErrors &errors, const QString &value, const Format &f, const CImmLib *kana,
                const Source &source)
{
    switch (f.kind) {
    case Kind::Full: {
        // Converted first, because both the length limit and the character check apply to the text
        // that will stand in the line.
        const QString full = EltaxToFullWidth(value, kana);
        if (EltaxCharCount(full) > f.n)
            Report(errors, source, kIdouTooLong);
        else if (!IsFullWidthText(full))
            Report(errors, source, kIdouBadChar);
        else
            out.append(full);
        return;
    }
    case Kind::Half:
        // Measured in bytes and not converted, unlike the full-width case.
        if (EltaxByteLength(value) > f.n)
            Report(errors, source, kIdouTooLong);
        else if (!IsSafeHalfWidthField(value))
            Report(errors, source, kIdouBadChar);
        else
            out.append(value);
        return;
    case Kind::Digits:
        // A minus sign counts towards the width: -5 takes two characters and does not fit 数1.
        if (AppendNumber(out, EltaxLeadingInt(value)) > f.n)
            Report(errors, source, kIdouTooLong);
        return;
    default:
        ReportUnknown(errors, source, f.code);
        return;
    }
}

void AppendInt(QString &out, EltaxErrors &errors, int value, const Format &f, const Source &source)
{
    switch (f.kind) {
    case Kind::Syurui:
        // The length is tested before the range, so 12 is reported as too long, while 0 and 7 are
        // reported as undefined kinds.
        if (AppendNumber(out, value) > 1)
            Report(errors, source, kIdouTooLong);
        else if (value < 1 || value > 6)
            Report(errors, source, QStringLiteral(":定義されていない種類です"));
        return;
    case Kind::Era:
        if (value < EraStartTable[0])
            Report(errors, source, QStringLiteral(":年号が不正です"));
        else
            AppendNumber(out, EraIndexReached(value));
        return;
    case Kind::EraYear: {
        // The value is a date as yyyymmdd: 20240101 falls in era 5, and 2024 - 2019 + 1 gives year
        // 6. A value before the first era is taken as the year itself, so 5 stays 5, while 0 or an
        // older date fails the range check.
        const int era = EraIndexReached(value);
        const int year = era == 0 ? value : value / 10000 - EraStartTable[era - 1] / 10000 + 1;
        if (year < 1 || year > 99)
            Report(errors, source, QStringLiteral(":年が不正です"));
        else
            AppendNumber(out, year);
        return;
    }
    case Kind::Digits:
        if (AppendNumber(out, value) > f.n)
            Report(errors, source, kIdouTooLong);
        return;
    case Kind::Special:
        if (f.n == 0) {
            // A ratio in thousandths: 936 is 0.936.
            const QString text =
                value >= 0 && value <= 999
                    ? QStringLiteral("0.") + QString::number(value).rightJustified(3, QLatin1Char('0'))
                    : QString::asprintf("0.%03d", value);
            out.append(text);
            // Five characters hold "0." and three digits. 50 becomes 0.050 and fits; 1000 becomes
            // 0.1000 and is refused.
            if (text.size() > 5)
                Report(errors, source, kIdouTooLong);
            return;
        }
        ReportUnknown(errors, source, f.code);
        return;
    default:
        ReportUnknown(errors, source, f.code);
        return;
    }
}

void AppendAmount(QString &out, EltaxErrors &errors, double value, const Format &f, const Source &source)
{
    if (f.kind != Kind::Digits) {
        ReportUnknown(errors, source, f.code);
        return;
    }
    // "%.0f": rounded half to even, as the C library writes it.
    const double whole = std::nearbyint(value);
    int length;
    // Plain whole numbers take the quick route; below 1e15 the cast to long long is exact.
    // Infinities, NaN, very large values and negative zero go through printf formatting, which
    // writes -0.4 as "-0" where the integer route would give "0".
    if (std::isfinite(whole) && std::fabs(whole) < 1e15 && !(whole == 0 && std::signbit(whole))) {
        length = AppendNumber(out, static_cast<long long>(whole));
    } else {
        const QString text = QString::asprintf("%.0f", value);
        out.append(text);
        length = int(text.size());
    }
    if (length > f.n)
        Report(errors, source, kIdouTooLong);
}

// Parsed once at start-up instead of for each field of each row. The codes are string literals, so
// the views kept in these objects stay valid.
const Format kSyurui = ParseFormat(u"syurui");
const Format kEra = ParseFormat(u"z");
const Format kEraYear = ParseFormat(u"yy");
const Format kFull30 = ParseFormat(u"全30");
const Format kFull100 = ParseFormat(u"全100");
const Format kHalf5 = ParseFormat(u"半5");
const Format kHalf8 = ParseFormat(u"半8");
const Format kHalf20 = ParseFormat(u"半20");
const Format kDigits1 = ParseFormat(u"数1");
const Format kDigits2 = ParseFormat(u"数2");
const Format kDigits3 = ParseFormat(u"数3");
const Format kDigits5 = ParseFormat(u"数5");
const Format kDigits14 = ParseFormat(u"数14");
const Format kRatio = ParseFormat(u"特0");

// Builds one line: every field followed by its comma.
class LineBuilder
{
public:
    // The row's name is kept by reference, so the row must outlive the builder.
    LineBuilder(EltaxErrors &errors, const CImmLib *kana, const QString &name)
        : m_errors(errors), m_kana(kana), m_name(name)
    {
        m_line.reserve(320);
    }
    void Fixed(const char *text)
    {
        m_line.append(QLatin1String(text));
        m_line.append(QLatin1Char(','));
    }
    // Each comma closes one empty field, so Empty(14) moves the line on by fourteen columns.
    void Empty(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            m_line.append(QLatin1Char(','));
    }
    // The comma follows even when the value was refused, so later fields keep their column.
    void Text(const QString &value, const Format &f, QStringView suffix, QStringView more = {})
    {
        AppendText(m_line, m_errors, value, f, m_kana, {m_name, suffix, more});
        m_line.append(QLatin1Char(','));
    }
    void Int(int value, const Format &f, QStringView suffix, QStringView more = {})
    {
        AppendInt(m_line, m_errors, value, f, {m_name, suffix, more});
        m_line.append(QLatin1Char(','));
    }
    void Amount(double value, QStringView suffix)
    {
        AppendAmount(m_line, m_errors, value, kDigits14, {m_name, suffix, {}});
        m_line.append(QLatin1Char(','));
    }
    // Line breaks inside a text field would split the record, so they are taken out at the end.
    // The comma after the last field stays.
    QString Finish()
    {
        m_line.remove(QLatin1Char('\r'));
        m_line.remove(QLatin1Char('\n'));
        return m_line;
    }

private:
    EltaxErrors &m_errors;
    const CImmLib *m_kana;
    const QString &m_name;
    QString m_line;
};

// Fields 19 to 27, shared by both lines (field 20's code differs).
void WriteAssetFields(LineBuilder &line, const CSZeiRowBase &row, const Format &codeFormat,
                      QStringView codeLabel)
{
    // Both callers have written 18 fields by now, so this is field 19. Adding or removing one here
    // shifts everything after it on both kinds of line.
    line.Int(row.assetKind, kSyurui, u":[異動明細]資産の種類");
    line.Text(row.codeText, codeFormat, codeLabel);
    line.Text(row.name, kFull30, u":[異動明細]資産の名称等備品");
    line.Int(row.quantity, kDigits3, u":[異動明細]数量");
    line.Int(row.era, kDigits1, u":[異動明細]取得－元号");
    line.Int(row.eraYear, kDigits2, u":[異動明細]取得－年");
    line.Int(row.month, kDigits2, u":[異動明細]取得－月");
    line.Amount(row.cost, u":[異動明細]取得価額（イ）");
    line.Int(row.life, kDigits2, u":[異動明細]耐用年数");
}

// Fields 39 to 51: ten empty fields, the two organisation codes, the owner.
void WriteTrailer(LineBuilder &line, const CSZeiEltaxValues &values, QStringView ownerLabel,
                  QStringView ownerMore)
{
    // Expects 38 fields before it. With these ten, the two codes and the owner, the line comes to
    // 51.
    line.Empty(10);
    const CScsNode *node = values.municipalityNode;
    const QStringView nodeLabel = values.municipalityNodeSource;
    // Without a municipality node both codes are written as 0, which keeps the columns in place.
    line.Int(node ? EltaxLeadingInt(node->GetStringAt(CScsNode::OrgCode)) : 0, kDigits5, u":", nodeLabel);
    line.Int(node ? EltaxLeadingInt(node->GetStringAt(CScsNode::OrgCode2)) : 0, kDigits3, u":", nodeLabel);
    line.Text(values.ownerCode.value, kHalf20, ownerLabel, ownerMore);
}

} // namespace

// Formats a single value by the same rules as a line, without the comma. Text refused in a 全 or 半
// format returns an empty string, while a number that is too long is returned along with its
// message.
QString FormatIdouText(EltaxErrors &errors, const QString &value, const QString &code, const CImmLib *kana,
                       const QString &source)
{
    QString out;
    AppendText(out, errors, value, ParseFormat(code), kana, {source, {}, {}});
    return out;
}

QString FormatIdouInt(EltaxErrors &errors, int value, const QString &code, const QString &source)
{
    QString out;
    AppendInt(out, errors, value, ParseFormat(code), {source, {}, {}});
    return out;
}

// The value comes last here, unlike in the two functions above. Any format other than 数 is
// reported and returns an empty string.
QString FormatIdouAmount(EltaxErrors &errors, const QString &code, const QString &source, double value)
{
    QString out;
    AppendAmount(out, errors, value, ParseFormat(code), {source, {}, {}});
    return out;
}

QString WriteIdouRowZouka(EltaxErrors &errors, const CSZeiEltaxValues &values, const CSZeiZoukaRow &row,
                          const CImmLib *kana, int returnKind)
{
    LineBuilder line(errors, kana, row.name);
    line.Fixed("1");
    line.Empty();
    line.Fixed("1");
    line.Fixed("4");
    line.Empty(14);
    WriteAssetFields(line, row, kHalf8, u":[異動明細]資産コード");
    line.Empty(2); // declaration era and year: decrease lines only
    // Fields 30 to 35. Both branches must produce six fields, or the reason and everything after
    // it would move to other columns.
    if (returnKind == 0) {
        line.Int(row.zanzonRitsu, kRatio, u":[異動明細]減価残存率（ロ）");
        line.Amount(row.hyoukagaku, u":[異動明細]価額（ハ）");
        line.Text(row.tokureiText, kDigits3, u":[異動明細][課税標準の特例]率");
        line.Text(row.spareText, kHalf5, u":[異動明細][課税標準の特例]コード");
        line.Amount(row.kazeiHyoujun, u":[異動明細]課税標準額");
        line.Int(row.atMinimum, kDigits1, u":[異動明細]限度額表示");
    } else {
        line.Empty(6);
    }
    line.Int(row.reason, kDigits1, u":[異動明細]事由");
    line.Empty(); // 区分: decrease lines only
    line.Text(row.tekiyou, kFull100, u":[異動明細]摘要");
    WriteTrailer(line, values, u":", values.ownerCode.source);
    return line.Finish();
}

QString WriteIdouRowGensyou(EltaxErrors &errors, const CSZeiEltaxValues &values, const CSZeiGensyouRow &row,
                            const CImmLib *kana)
{
    LineBuilder line(errors, kana, row.name);
    line.Fixed("2");
    line.Empty();
    line.Fixed("1");
    line.Fixed("1");
    line.Empty(14);
    // The code may take 20 characters here, against 8 on an increase line.
    WriteAssetFields(line, row, kHalf20, u":[異動明細]資産・抹消コード");
    // Declared for the first January 1 on or after the date in service:
    // that year counted within the era of the date in service.
    const int declared = row.era >= 1 && row.era <= 5
                             ? (EraStartTable[row.era - 1] / 10000 + row.shinkokuNendo - 1) * 10000 + 101
                             : 0;
    // Rebuilding a date lets the year move into the next era: era 4 (平成, from 1989) with year 32
    // gives 1989 + 32 - 1 = 2020, so 20200101, which is written as era 5 and year 2. An era
    // outside 1 to 5 gives 0, which both this field and the next report as an error.
    line.Int(declared, kEra, u":[異動明細]申告年度－元号");
    line.Int(declared, kEraYear, u":[異動明細]申告年度－年");
    // Fields 30 to 35, the valuation columns, which a decrease line leaves empty.
    line.Empty(6);
    line.Int(row.reason, kDigits1, u":[異動明細]事由");
    line.Int(row.kubun, kDigits1, u":[異動明細]区分");
    line.Text(row.tekiyou, kFull100, u":[異動明細]摘要");
    // The owner code is reported under a fixed label here, while an increase line uses the label
    // from the record.
    WriteTrailer(line, values, u":所有者コード", {});
    return line.Finish();
}
