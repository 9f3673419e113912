// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/NumberText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace
{

// The leading part of text that strtod-like reading looks at, as ASCII.
std::string leadingNumber(const QString &text, bool allowPoint)
{
    std::string out;
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
        ++i;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-')
            out += '-';
        // A plus sign is skipped and not copied, because std::from_chars does not accept one.
        ++i;
    }
    bool point = false;
    bool exp = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            out += char(c.unicode());
        } else if (allowPoint && c == u'.' && !point && !exp) {
            point = true;
            out += '.';
        } else if (allowPoint && (c == u'e' || c == u'E') && !exp && i + 1 < n) {
            // An exponent counts only when digits follow it.
            int j = i + 1;
            std::string e = "e";
            if (text[j] == u'-' || text[j] == u'+')
                e += char(text[j++].unicode());
            if (j < n && text[j] >= u'0' && text[j] <= u'9') {
                out += e;
                exp = true;
                // Steps back so that the loop's ++i lands on the first exponent digit. For
                // "2.5e3x" the result is "2.5e3"; for "2.5e+" the exponent is dropped and "2.5"
                // remains.
                i = j - 1;
            } else {
                break;
            }
        } else {
            break;
        }
    }
    return out;
}

} // namespace

double CAtof(const QString &text)
{
    const std::string s = leadingNumber(text, true);
    double v = 0.0;
    const char *b = s.data();
    const char *e = b + s.size();
    if (b != e && *b == '-') {
        // Text without digits and values outside the range of double both end here, so "-" and
        // "-1e400" give 0.
        if (std::from_chars(b + 1, e, v).ec != std::errc())
            return 0.0;
        return -v;
    }
    if (std::from_chars(b, e, v).ec != std::errc())
        return 0.0;
    return v;
}

long CAtol(const QString &text)
{
    const std::string s = leadingNumber(text, false);
    long v = 0;
    // A number too large for long also gives 0, not the nearest limit.
    if (std::from_chars(s.data(), s.data() + s.size(), v).ec != std::errc())
        return 0;
    return v;
}

QString FormatFixed(double value, int decimals, int width, bool zeroPad)
{
    // The largest double has 309 digits before the point; with sign and point that leaves room for
    // 89 decimals.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    QString s = QString::fromLatin1(buf, int(r.ptr - buf));
    if (zeroPad && s.size() < width) {
        // Zeros go between sign and digits: -1.5 with 2 decimals and width 8 becomes "-0001.50".
        const int sign = s.startsWith(u'-') ? 1 : 0;
        s.insert(sign, QString(width - s.size(), u'0'));
    } else if (s.size() < width) {
        s.prepend(QString(width - s.size(), u' '));
    }
    return s;
}

QString FormatInt(long value, int width)
{
    QString s = QString::number(std::labs(value));
    // The sign takes one place of the width, so -7 with width 4 is padded to "007" and returned as
    // "-007".
    const int digits = width - (value < 0 ? 1 : 0);
    if (s.size() < digits)
        s.prepend(QString(digits - s.size(), u'0'));
    return value < 0 ? u'-' + s : s;
}
