// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/EditExModel.h"

#include <algorithm>

#include <QRegularExpression>

#include "session/DateHelpers.h"
#include "session/NumberText.h"
#include "platform/sjis/Sjis.h"

namespace
{

QString withoutCommas(QString s)
{
    return s.remove(u',');
}

// Only ASCII digits pass, and the negative or special codes of EDIT_KEY_DELETE and EDIT_KEY_BACK
// are for ApplyNumberChar and ApplyDateChar to test first. Pasted full-width digits count only
// after sjis::toHalfWidth.
bool isDigitChar(int ch)
{
    return ch >= '0' && ch <= '9';
}

// "1234567" -> "1,234,567" (digits only).
QString groupDigits(const QString &digits)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: for "1234567"
        // before index 1 (6 left) and index 4 (3 left). The test on i keeps "123456" from starting
        // with a comma.
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

} // namespace

// The low byte selects the kind, while the whole value is kept because flags such as EF_ZEROPAD
// are tested on it. A format procedure is dropped here, so one has to be set after this call, not
// before.
void CEditExModel::SetFormat(unsigned nFormat, int nWidth, int nDecimals)
{
    m_nFormat = nFormat;
    m_nKind = nFormat & 0xFF;
    m_nWidth = nWidth;
    m_nDecimals = std::max(0, nDecimals);
    m_pfnFormat = nullptr;
    m_nDecimalPos = 0;
}

int CEditExModel::TextLimit() const
{
    switch (m_nKind) {
    case EF_NUMBER:
    case EF_AMOUNT:
        // Decimals come on top of the width, with one more place for the point: width 5 with 2
        // decimals gives 8.
        return m_nDecimals > 0 ? m_nWidth + m_nDecimals + 1 : m_nWidth;
    case EF_ERA_YMD:
        return 9;
    case EF_YMD:
        return 14;
    case EF_ERA_YM:
    case EF_MD:
        return 5;
    case EF_YM:
        return 8;
    default:
        return std::max(0, m_nWidth);
    }
}

QString CEditExModel::FormatNumber(double v) const
{
    return FormatFixed(v, m_nDecimals);
}

// Zero padding applies only when a stored value is shown. ApplyNumberChar uses FormatNumber
// instead, so padding zeros do not get in among the digits being typed.
QString CEditExModel::FormatValueNumber(double v) const
{
    if (m_nKind == EF_NUMBER && (m_nFormat & EF_ZEROPAD))
        return FormatFixed(v, m_nDecimals, m_nWidth, true);
    return FormatNumber(v);
}

// Regroups a number whether or not it already has commas. With 2 decimals "-1234.5" becomes
// "-1234.50", is split into sign, "1234" and ".50", and comes back as "-1,234.50".
QString CEditExModel::FormatAmount(const QString &text, int nDecimals) const
{
    const QString v = withoutCommas(text);
    const QString zero = FormatFixed(0.0, nDecimals);
    // These texts skip the number conversion because they carry meaning as text: empty stays
    // empty, and a minus zero keeps its sign, which marks either a negative number just begun or,
    // with m_bBlankZero, a zero that is to be shown.
    if (v.isEmpty() || v == u'-' + zero || (m_bBlankZero && v == zero))
        return v;
    QString n = FormatFixed(CAtof(v), nDecimals);
    // The sign is also taken from the text, since a small negative amount may round to zero and
    // lose it in the number.
    const bool negative = v.startsWith(u'-') || n.startsWith(u'-');
    if (n.startsWith(u'-'))
        n.remove(0, 1);
    QString decimals;
    if (nDecimals > 0) {
        decimals = n.right(nDecimals + 1);
        n.chop(nDecimals + 1);
    }
    return (negative ? QStringLiteral("-") : QString()) + groupDigits(n) + decimals;
}

int CEditExModel::FieldCount() const
{
    return (m_nKind == EF_ERA_YMD || m_nKind == EF_YMD) ? 3 : 2;
}

int CEditExModel::FieldWidth() const
{
    return (m_nKind == EF_YMD || m_nKind == EF_YM) ? 4 : 2;
}

// One separator character follows each field, so the starts are 0, 5, 8 with a four-digit year and
// 0, 3, 6 otherwise. DateText must keep to this layout, as TextToValue cuts the text at these
// places.
int CEditExModel::FieldStart(int field) const
{
    const int w = FieldWidth();
    return field <= 0 ? 0 : (field == 1 ? w + 1 : w + 4);
}

int CEditExModel::FieldAt(int pos) const
{
    for (int f = 0; f < FieldCount(); ++f) {
        const int first = FieldStart(f);
        const int last = first + FieldLength(f) - 1;
        // The range reaches past the last digit to the caret places before and after the
        // separator. Where it overlaps the next field's start, the earlier field wins because the
        // loop goes upward.
        if (first <= pos && pos <= last + 2)
            return f;
    }
    return -1;
}

// A month outside 1 to 12, such as the 0 present while "02" is being typed, sets no limit tighter
// than 31.
int CEditExModel::LastDayOfMonth(long year, long month) const
{
    if (month < 1 || month > 12)
        return 31;
    // Only a Western year tells a leap year; an era year or no year at all
    // leaves 29 February open.
    if (m_nKind != EF_YMD)
        return month == 2 ? 29 : GetDaysInMonth(2001, int(month));
    return GetDaysInMonth(int(year), int(month));
}

// Gives -1 for the kinds without a day, which ApplyDateChar uses to skip the day limits.
int CEditExModel::DayField() const
{
    if (m_nKind == EF_MD)
        return 1;
    return FieldCount() == 3 ? 2 : -1;
}

// The arguments are the fields in the order shown, so for EF_MD a is the month and b the day.
// Kinds with two fields ignore c.
QString CEditExModel::DateText(long a, long b, long c) const
{
    const QString y = FormatInt(a, FieldWidth());
    switch (m_nKind) {
    case EF_ERA_YMD:
    case EF_YMD:
        return y + u'年' + FormatInt(b, 2) + u'月' + FormatInt(c, 2) + u'日';
    case EF_ERA_YM:
    case EF_YM:
        return y + u'年' + FormatInt(b, 2) + u'月';
    default:
        return FormatInt(a, 2) + u'月' + FormatInt(b, 2) + u'日';
    }
}

// The date that typing starts from in an empty edit: month and day are 1, and a year, where there
// is one, is 0.
QString CEditExModel::ZeroDateText() const
{
    return m_nKind == EF_MD ? DateText(1, 1, 0) : DateText(0, 1, 1);
}

QString CEditExModel::ValueToText(const QString &value) const
{
    // A format procedure replaces all the built-in conversion; its first argument is 1 towards the
    // display and 0 towards the stored value.
    if (m_pfnFormat)
        return m_pfnFormat(1, value);
    if (m_nKind == EF_NUMBER)
        return m_nInputMode == 2 ? value : FormatValueNumber(CAtof(value));
    if (m_nKind == EF_AMOUNT) {
        // With m_bBlankZero a stored "0" shows as blank and a stored "-0" shows as "0".
        // TextToValue does the reverse, so a zero the user typed is told apart from no entry;
        // change both together.
        const QString zero = FormatNumber(0.0);
        if (m_bBlankZero && value == zero)
            return QString();
        if (m_bBlankZero && value == u'-' + zero)
            return zero;
        return FormatAmount(value, m_nDecimals);
    }
    if (IsDateKind()) {
        // Packed dates are taken apart by decimal places: 20240315 gives 2024, 3 and 15, and the
        // two-field kinds split 315 into 3 and 15.
        const long v = CAtol(value);
        switch (m_nKind) {
        case EF_ERA_YMD:
        case EF_YMD:
            return DateText(v / 10000, v / 100 % 100, v % 100);
        default:
            return DateText(v / 100, v % 100, 0);
        }
    }
    return value;
}

QString CEditExModel::TextToValue(const QString &text) const
{
    if (m_pfnFormat)
        return m_pfnFormat(0, text);
    // The fields are read by position and packed again, so the leading zero of the first field is
    // not stored: an era date of year 6, 15 March, gives "60315".
    if (IsDateKind()) {
        const long a = CAtol(text.mid(0, FieldWidth()));
        const long b = CAtol(text.mid(FieldStart(1), 2));
        if (FieldCount() == 3) {
            const long c = CAtol(text.mid(FieldStart(2), 2));
            return QString::number(a * 10000 + b * 100 + c);
        }
        return QString::number(a * 100 + b);
    }
    if (IsNumberKind()) {
        // The counterpart of the blank zero in ValueToText: a visible "0" is stored as "-0", since
        // a plain "0" would be shown as blank next time.
        if (m_bBlankZero && m_nKind == EF_AMOUNT && text == FormatNumber(0.0))
            return u'-' + text;
        return withoutCommas(text);
    }
    return text;
}

// The width is measured in CP932 bytes, so a width of 4 holds two kanji. A width of 0 or less sets
// no limit, and values with decimals are not cut.
bool CEditExModel::NeedsCut(const QString &value) const
{
    return m_nWidth > 0 && m_nDecimals == 0 && sjis::byteLength(value) > m_nWidth;
}

QString CEditExModel::CutToWidth(const QString &value) const
{
    return NeedsCut(value) ? sjis::truncate(value, m_nWidth) : value;
}

bool CEditExModel::DiffersFromBaseline(const QString &value, const QString &baseline) const
{
    // Numbers are compared by amount, so "1,000" and "1000.00" do not count as a change, while
    // other kinds compare character by character.
    if (IsNumberKind())
        return CAtof(withoutCommas(value)) != CAtof(withoutCommas(baseline));
    return value != baseline;
}

// Joins the stored value around the selection (before and after) with the pasted text and checks
// the result as a whole. An empty string means the paste is refused; the number is not shortened
// to fit.
QString CEditExModel::PastedNumberValue(const QString &before, const QString &text, const QString &after,
                                        bool digitsOnly) const
{
    const QString t = sjis::toHalfWidth(text).trimmed();
    if (t.isEmpty())
        return QString();
    const qsizetype point = t.indexOf(u'.');
    // Only the integer part may have separators: "1,234.50" is checked as "1,234" and ".50", while
    // a comma left in the decimals fails the shape test below.
    QString integer = point < 0 ? t : t.left(point);
    const QString decimals = point < 0 ? QString() : t.mid(point);
    if (integer.contains(u',')) {
        // Separators only where the display puts them.
        static const QRegularExpression grouped(QStringLiteral("^-?[0-9]{1,3}(,[0-9]{3})+$"));
        if (!grouped.match(integer).hasMatch())
            return QString();
        integer.remove(u',');
    }
    QString value = before + integer + decimals + after;
    static const QRegularExpression shape(QStringLiteral("^(-?)([0-9]*)(\\.([0-9]*))?$"));
    const QRegularExpressionMatch m = shape.match(value);
    if (!m.hasMatch())
        return QString();
    const bool negative = !m.captured(1).isEmpty();
    QString digits = m.captured(2);
    // The position of the group tells "5." from "5", since the captured fraction is empty in both.
    const bool hasPoint = m.capturedStart(3) >= 0;
    const QString fraction = m.captured(4);
    if ((negative || hasPoint) && digitsOnly)
        return QString();
    if ((hasPoint && m_nDecimals <= 0) || fraction.size() > m_nDecimals)
        return QString();
    if (digits.isEmpty() && fraction.isEmpty())
        return QString(); // a sign or a point alone
    // Leading zeros typed give 0 and go, except in a digit string, whose
    // value is the text as typed.
    if (m_nInputMode != 2) {
        while (digits.size() > 1 && digits.startsWith(u'0'))
            digits.remove(0, 1);
        if (digits.isEmpty())
            digits = QStringLiteral("0");
    }
    // The sign takes a place of the width but the decimals do not: width 5 takes "-1234.50" and
    // refuses "-12345". Leading zeros are gone by now except in input mode 2, where they count.
    if (m_nWidth > 0 && (negative ? 1 : 0) + digits.size() > m_nWidth)
        return QString();
    value = (negative ? QStringLiteral("-") : QString()) + digits;
    if (hasPoint) {
        value += QLatin1Char('.');
        value += fraction;
    }
    return value;
}

// The double quote is the hundreds key, which ApplyNumberChar turns into two more zeros. Dates
// take digits alone.
bool CEditExModel::TakesTypedKey(char16_t u, bool digitsOnly) const
{
    if (isDigitChar(u))
        return true;
    return IsNumberKind() && !digitsOnly && (u == '"' || u == '-' || (u == '.' && m_nDecimals > 0));
}

// Feeds the pasted characters one by one through ApplyChar and returns the resulting text, or an
// empty string when one of them is refused. Nothing of this edit changes, so the caller can drop
// the result.
QString CEditExModel::PastedDigitString(const Edit &in, const QString &text, bool digitsOnly) const
{
    QString t = sjis::toHalfWidth(text).trimmed();
    if (t.isEmpty())
        return QString();
    if (t.contains(u',')) {
        static const QRegularExpression grouped(QStringLiteral("^-?[0-9]{1,3}(,[0-9]{3})+$"));
        if (!grouped.match(t).hasMatch())
            return QString();
        t.remove(u',');
    }
    // Typed on a copy: the entry state (the decimals begun) is the edit's.
    CEditExModel typing = *this;
    Edit e = in;
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        if (!TakesTypedKey(u, digitsOnly) || u == '"')
            return QString();
        // Typing into a full integer part overwrites its last digit, which would silently garble a
        // paste: at width 3, "1234" would end as "124". Such a paste is refused instead.
        if (isDigitChar(u) && typing.m_nDecimalPos == 0 && m_nWidth > 0) {
            // The integer part the digit would go after, as ApplyChar reads it.
            const bool whole = e.selStart == 0 && e.selEnd == e.text.size();
            // A complete selection counts as "0" because ApplyNumberChar begins a new number
            // there, and a lone "0" does not use up the width, as the next digit replaces it.
            const QString l = whole ? QStringLiteral("0") : withoutCommas(e.text);
            const qsizetype point = l.lastIndexOf(u'.');
            if ((point < 0 ? l.size() : point) >= m_nWidth && l != u"0")
                return QString();
        }
        e = typing.ApplyChar(u, e);
    }
    return e.text;
}

// The entry position (m_nDecimalPos, or m_nDateField with m_nFieldDigits) is kept in the model
// between keys, so the result depends on the keys before as well as on the text. Text kinds come
// back unchanged.
CEditExModel::Edit CEditExModel::ApplyChar(int ch, const Edit &in)
{
    if (IsNumberKind())
        return ApplyNumberChar(ch, in);
    if (IsDateKind())
        return ApplyDateChar(ch, in);
    return in;
}

// Works like a calculator: the key acts on the number, not at the caret. m_nDecimalPos is 0 in the
// integer part, 1 once the point is typed, and one more for each decimal typed.
CEditExModel::Edit CEditExModel::ApplyNumberChar(int ch, const Edit &in)
{
    const Edit original = in;
    QString t = in.text;
    // Everything selected (as after the focus gain): a new number starts.
    if (in.selStart == 0 && in.selEnd == t.size()) {
        // An empty edit also meets this condition, so the first key there works on "0".
        t = QStringLiteral("0");
        m_nDecimalPos = 0;
    }
    QString l = withoutCommas(t);
    const double sign = (!l.isEmpty() && l.startsWith(u'-')) ? -1.0 : 1.0;
    const auto pointPos = [](const QString &s) {
        const int p = s.lastIndexOf(u'.');
        return p < 0 ? int(s.size()) : p;
    };
    const int d = m_nDecimals;
    const int pos = pointPos(l);

    if (ch == EDIT_KEY_DELETE || ch == EDIT_KEY_BACK) {
        if (d == 0) {
            l.chop(1);
        } else if (m_nDecimalPos == 0) {
            if (m_bBlankZero && l == u"0") {
                l.clear();
            } else if (l.size() > d) {
                // The units digit is zeroed before dividing, or it would slide into the decimals:
                // "123.00" becomes "120.00" and then "12.00", not "12.30".
                const int units = l.size() - d - 2;
                if (units >= 0 && l[units].isDigit())
                    l[units] = u'0';
                l = FormatNumber(CAtof(l) / 10.0);
            } else if (!l.isEmpty()) {
                l = FormatNumber(CAtof(l));
            }
        } else {
            const int p = m_nDecimalPos;
            // Removes the last decimal typed: "12.34" at position 3 is cut to "12.3" and shown as
            // "12.30" at position 2. Removing the first decimal goes straight back to the integer
            // part, with no separate step for the point.
            l.truncate(p == 1 ? pos : pos + 1 + (p - 2));
            m_nDecimalPos = (p - 1 == 1) ? 0 : p - 1;
            l = FormatNumber(CAtof(l));
        }
    } else if (ch == '"') {
        // Each round adds a zero only while the integer part has room: at width 3, "12" becomes
        // "120" and the second round does not run.
        for (int i = 0; i < 2 && pointPos(l) < m_nWidth; ++i)
            l = FormatNumber(CAtof(l) * 10.0);
    } else if (ch == '-') {
        // An amount takes the minus only while it is zero, before its digits. A plain number
        // switches its sign on and off, and in input mode 2 the minus is added at the end as a
        // character.
        if (m_nKind == EF_AMOUNT) {
            if (CAtof(l) == 0.0 && !l.startsWith(u'-'))
                l.prepend(u'-');
        } else if (l.startsWith(u'-')) {
            l.remove(0, 1);
        } else if (m_nInputMode == 2) {
            l.append(u'-');
        } else {
            l.prepend(u'-');
        }
    } else if (ch == '.') {
        if (d == 0 || m_nDecimalPos > 0)
            return original;
        m_nDecimalPos = 1;
        if (!l.isEmpty())
            l = FormatNumber(CAtof(l));
    } else if (isDigitChar(ch)) {
        const int c = ch - '0';
        if (m_nDecimalPos == 0 && pos < m_nWidth) {
            if (m_nInputMode == 2) {
                if (l == u"0")
                    l.clear();
                l.append(QChar(ch));
            } else {
                // The digit takes the number's sign so that it extends a negative one: "-12" and 3
                // give -120 - 3 = -123.
                l = FormatNumber(CAtof(l) * 10.0 + c * sign);
            }
        } else if (m_nDecimalPos == 0) {
            // With the width used up, the last place is overwritten: at width 3, "123" and 4 give
            // "124".
            if (m_nWidth >= 1 && m_nWidth - 1 < l.size())
                l[m_nWidth - 1] = QChar(ch);
        } else if (m_nDecimalPos <= d) {
            if (l.lastIndexOf(u'.') < 0)
                l = FormatNumber(CAtof(l));
            // The decimals already stand there as zeros and are overwritten in place: in "12.00"
            // with 2 decimals, position 1 gives index 5 - 2 + 1 - 1 = 3, the first decimal. Once
            // all are typed, further digits are ignored.
            const int at = l.size() - d + m_nDecimalPos - 1;
            if (at >= 0 && at < l.size())
                l[at] = QChar(ch);
            ++m_nDecimalPos;
        }
    } else {
        return original;
    }

    Edit out;
    out.text = m_nKind == EF_AMOUNT ? FormatAmount(l, d) : l;
    const int point = out.text.lastIndexOf(u'.');
    int caret = out.text.size();
    // The caret shows where the next digit goes: before the point while the integer part is typed,
    // then after the last decimal typed.
    if (m_nDecimalPos == 0)
        caret = point < 0 ? int(out.text.size()) : point;
    else if (point >= 0)
        caret = std::min<int>(point + m_nDecimalPos, out.text.size());
    out.selStart = out.selEnd = caret;
    return out;
}

// The key changes the field in m_nDateField, not the one under the caret, and m_nFieldDigits
// counts the digits typed there since it was entered. The whole text is then rebuilt from the
// fields.
CEditExModel::Edit CEditExModel::ApplyDateChar(int ch, const Edit &in)
{
    const QString t = in.text.isEmpty() ? ZeroDateText() : in.text;
    long field[3] = {CAtol(t.mid(0, FieldWidth())), CAtol(t.mid(FieldStart(1), 2)), 0};
    if (FieldCount() == 3)
        field[2] = CAtol(t.mid(FieldStart(2), 2));
    const bool selection = in.selStart != in.selEnd;
    const int last = FieldCount() - 1;
    // The remembered field may be beyond what this kind has, so it is brought into range before it
    // is used as an index.
    int f = std::clamp(m_nDateField, 0, last);
    bool advanced = false;

    if (ch == EDIT_KEY_DELETE || ch == EDIT_KEY_BACK) {
        if (selection) {
            field[f] = 0;
            m_nFieldDigits = 0;
        } else if (m_nFieldDigits > 0) {
            // Without a selection only digits typed since the field was entered can be taken back.
            field[f] /= 10;
            --m_nFieldDigits;
        }
    } else if (isDigitChar(ch)) {
        const int c = ch - '0';
        if (m_nFieldDigits < FieldLength(f)) {
            // A selected field starts afresh; otherwise the digit is added behind those there.
            // Once the field is full, the last digit is replaced instead: day 15 and 7 give 15 - 5
            // + 7 = 17.
            field[f] = (selection ? 0 : field[f]) * 10 + c;
            ++m_nFieldDigits;
        } else {
            field[f] = field[f] - field[f] % 10 + c;
        }
        // The month is limited before the day, because the day's limit depends on it: 1 and then 5
        // give month 12.
        field[MonthField()] = std::min(field[MonthField()], 12L);
        if (const int day = DayField(); day >= 0) {
            field[day] = std::min(field[day], 31L);
            // No day beyond the month's end: once the year is whole (or is
            // not typed here), a day or month typed, or the year completed,
            // brings the day back to the month's last day.
            const bool yearDone = f != 0 || m_nFieldDigits == FieldWidth();
            // With day 31 standing, typing month 02 gives 28 in 2023, 29 in 2024, and 29 for an
            // era year.
            if (yearDone)
                field[day] = std::min(field[day], long(LastDayOfMonth(field[0], field[MonthField()])));
        }
        // A full field passes entry on to the next one, but the last field keeps it, so further
        // digits go on replacing its last digit.
        if (f == 0 && m_nFieldDigits == FieldWidth()) {
            f = 1;
            m_nFieldDigits = 0;
            advanced = true;
        } else if (f == 1 && last == 2 && m_nFieldDigits == 2) {
            f = 2;
            m_nFieldDigits = 0;
            advanced = true;
        }
    } else {
        return in;
    }
    m_nDateField = f;

    Edit out;
    out.text = DateText(field[0], field[1], field[2]);
    const int w = FieldWidth();
    if (f == 0) {
        out.selStart = out.selEnd = w;
    } else if (advanced) {
        // The field just entered is selected so that the next digit replaces its old value rather
        // than being added to it.
        out.selStart = FieldStart(f);
        out.selEnd = FieldStart(f) + 2;
    } else {
        out.selStart = out.selEnd = FieldStart(f) + 2;
    }
    return out;
}
