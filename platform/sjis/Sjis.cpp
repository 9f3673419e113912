// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sjis/Sjis.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include <iconv.h>

#include <QHash>

namespace sjis {

namespace {

// One iconv conversion, opened once per thread (iconv_t is not thread-safe).
class Converter {
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        // A failed iconv_open gives the handle -1, which must not be passed to iconv_close.
        if (valid())
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as it can; returns false with errno set on a stop.
    bool run(const char *&in, size_t &inLeft, char *&out, size_t &outLeft)
    {
        // Puts the descriptor back in its initial state, so that a conversion that stopped halfway
        // leaves nothing behind for the next one; the converter is shared by every call on the
        // thread.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char *src = const_cast<char *>(in);
        // iconv moves both pointers and lowers both counts as far as it got, also when it stops.
        // The caller therefore finds in at the first byte that was not converted, which decode
        // relies on to resume.
        const size_t rc = iconv(m_cd, &src, &inLeft, &out, &outLeft);
        in = src;
        return rc != size_t(-1);
    }

private:
    iconv_t m_cd;
};

Converter &toCp932()
{
    // The byte order is named so that iconv neither expects nor guesses a byte order mark;
    // appendCodePoint lays out its four bytes to match.
    thread_local Converter c("CP932", "UTF-32LE");
    return c;
}

Converter &fromCp932()
{
    thread_local Converter c("UTF-8", "CP932");
    return c;
}

// Appends the CP932 bytes of one code point; '?' when CP932 lacks it.
void appendCodePoint(char32_t cp, QByteArray &out)
{
    if (cp < 0x80) {
        out.append(char(cp));
        return;
    }
    if (cp >= 0xFF61 && cp <= 0xFF9F) { // half-width katakana: one byte
        // The 63 half-width forms lie in the same order in both codes, so an offset is enough: ｱ
        // U+FF71 is 0x10 past U+FF61 and becomes 0xB1.
        out.append(char(cp - 0xFF61 + 0xA1));
        return;
    }
    Converter &conv = toCp932();
    // Lowest byte first, whatever the machine's own order: あ U+3042 becomes 42 30 00 00.
    const unsigned char unit[4] = {uchar(cp), uchar(cp >> 8), uchar(cp >> 16), uchar(cp >> 24)};
    const char *in = reinterpret_cast<const char *>(unit);
    size_t inLeft = sizeof unit;
    char buffer[8];
    char *dst = buffer;
    size_t outLeft = sizeof buffer;
    // A conversion can report success and still write nothing; that counts as a failure too, so
    // each code point leaves at least one byte in out.
    if (!conv.valid() || !conv.run(in, inLeft, dst, outLeft) || dst == buffer) {
        out.append('?');
        return;
    }
    out.append(buffer, dst - buffer);
}

// The code point at text[i] and the number of UTF-16 units it takes; a lone
// surrogate is taken as it is (and later becomes '?').
char32_t codePointAt(const QString &text, qsizetype i, int &units)
{
    const QChar c = text[i];
    // The bounds test comes before text[i + 1] is read, so a high surrogate at the very end is
    // taken as a lone one.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    units = 1;
    return c.unicode();
}

} // namespace

QByteArray encode(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size();) {
        int units = 1;
        appendCodePoint(codePointAt(text, i, units), out);
        i += units;
    }
    return out;
}

QString decode(const QByteArray &bytes, bool stopAtNul)
{
    qsizetype size = bytes.size();
    if (stopAtNul) {
        const qsizetype nul = bytes.indexOf('\0');
        if (nul >= 0)
            size = nul;
    }
    if (size == 0)
        return QString();

    Converter &conv = fromCp932();
    // A CP932 character of one or two bytes needs at most three bytes of UTF-8, and a '?' needs
    // one. The buffer therefore cannot run out, and a stop in the loop below means bad input, not
    // lack of room.
    QByteArray utf8(size * 3 + 4, Qt::Uninitialized);
    const char *in = bytes.constData();
    size_t inLeft = size_t(size);
    char *out = utf8.data();
    size_t outLeft = size_t(utf8.size());
    while (inLeft > 0) {
        // Each pass converts up to the next bad byte, and a pass that reaches the end leaves the
        // loop. For 41 82, run writes "A" and stops at the cut-off 82, which then becomes '?',
        // giving "A?". Without a valid converter each byte turns into '?'.
        if (conv.valid() && conv.run(in, inLeft, out, outLeft))
            break;
        // An invalid or cut-off sequence: one '?' for its first byte, then go on.
        *out++ = '?';
        --outLeft;
        ++in;
        --inLeft;
    }
    utf8.truncate(out - utf8.constData());
    return QString::fromUtf8(utf8);
}

QString decode(const char *bytes, int maxLength)
{
    if (!bytes || maxLength <= 0)
        return QString();
    // The search is bounded by maxLength because a full field need not hold a NUL; all its bytes
    // are then text.
    const void *nul = std::memchr(bytes, 0, size_t(maxLength));
    const int size = nul ? int(static_cast<const char *>(nul) - bytes) : maxLength;
    // The bytes are already cut at the NUL, so the other overload need not search again.
    return decode(QByteArray(bytes, size), false);
}

int byteLength(const QString &text)
{
    return int(encode(text).size());
}

bool canEncode(const QString &text)
{
    QByteArray one;
    for (qsizetype i = 0; i < text.size();) {
        int units = 1;
        const char32_t cp = codePointAt(text, i, units);
        // ASCII is skipped not only for speed: a real '?' would otherwise look like the
        // replacement character in the test below.
        if (cp >= 0x80) {
            one.clear();
            appendCodePoint(cp, one);
            // Encodes and decodes the one character, then compares all its UTF-16 units. U+301C
            // may encode, but it reads back as U+FF5E and so fails here.
            if (one == "?" || decode(one, false) != QStringView(text).mid(i, units))
                return false;
        }
        i += units;
    }
    return true;
}

QString toCp932Forms(const QString &text)
{
    // Both sides of each pair are one UTF-16 unit, so the text is changed in place and keeps its
    // length. No right-hand form is also a left-hand one; keep it so, because the loop goes on
    // through the table after a replacement.
    static constexpr std::pair<char16_t, char16_t> kForms[] = {
        {u'\u00A2', u'\uFFE0'}, {u'\u00A3', u'\uFFE1'}, {u'\u00A5', u'\uFFE5'}, {u'\u00AC', u'\uFFE2'},
        {u'\u2014', u'\u2015'}, {u'\u2016', u'\u2225'}, {u'\u203E', u'\uFFE3'}, {u'\u2212', u'\uFF0D'},
        {u'\u301C', u'\uFF5E'},
    };
    QString out = text;
    for (QChar &c : out)
        for (const auto &[from, to] : kForms)
            if (c.unicode() == from)
                c = QChar(to);
    return out;
}

QString truncate(const QString &text, int maxBytes)
{
    if (maxBytes <= 0)
        return QString();
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size();) {
        int units = 1;
        appendCodePoint(codePointAt(text, i, units), bytes);
        // The character at i has just gone over the limit, so the text before it is the answer.
        // With あいう and 5 bytes the size runs 2, 4, 6, and the first two characters are returned.
        if (bytes.size() > maxBytes)
            return text.left(i);
        i += units;
    }
    return text;
}

bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

void toFixedField(const QString &text, char *field, int width)
{
    if (!field || width <= 0)
        return;
    // One byte is held back for the closing NUL. With a width of 8 and four kanji, truncate gets 7
    // and keeps three of them (6 bytes), leaving two NULs; a width of 1 gives an empty field.
    const QByteArray bytes = encode(truncate(text, width - 1));
    std::memset(field, 0, size_t(width));
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
}

namespace {

// Half-width katakana U+FF61 … U+FF9F and their full-width forms, in order.
constexpr char16_t kFullKana[] = {
    u'。', u'「', u'」', u'、', u'・', u'ヲ', u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ャ', u'ュ', u'ョ', u'ッ', u'ー',
    u'ア', u'イ', u'ウ', u'エ', u'オ', u'カ', u'キ', u'ク', u'ケ', u'コ', u'サ', u'シ', u'ス', u'セ', u'ソ', u'タ',
    u'チ', u'ツ', u'テ', u'ト', u'ナ', u'ニ', u'ヌ', u'ネ', u'ノ', u'ハ', u'ヒ', u'フ', u'ヘ', u'ホ', u'マ', u'ミ',
    u'ム', u'メ', u'モ', u'ヤ', u'ユ', u'ヨ', u'ラ', u'リ', u'ル', u'レ', u'ロ', u'ワ', u'ン', u'゛', u'゜',
};
// The table is indexed by the offset from U+FF61, so a missing or extra entry would shift or
// overrun the lookups. The range holds 63 characters.
static_assert(sizeof kFullKana / sizeof kFullKana[0] == 0xFF9F - 0xFF61 + 1);

constexpr char16_t kHalfVoiced = 0xFF9E;     // ﾞ
constexpr char16_t kHalfSemiVoiced = 0xFF9F; // ﾟ

bool isHalfKana(char16_t c)
{
    return c >= 0xFF61 && c <= 0xFF9F;
}

// カ行, サ行, タ行 and ハ行 take the voiced mark (the voiced kana is the next
// code point); ハ行 also takes the semi-voiced mark (two code points on).
bool takesVoiced(char16_t full)
{
    static constexpr std::u16string_view kVoiceable = u"カキクケコサシスセソタチツテトハヒフヘホ";
    return kVoiceable.find(full) != std::u16string_view::npos;
}

bool takesSemiVoiced(char16_t full)
{
    static constexpr std::u16string_view kSemiVoiceable = u"ハヒフヘホ";
    return kSemiVoiceable.find(full) != std::u16string_view::npos;
}

// Appends the full-width form of the half-width kana at text[i]; returns the
// number of characters used (2 when a voiced mark was combined).
int appendFullKana(const QString &text, qsizetype i, QString &out)
{
    // The caller must have checked text[i] with isHalfKana, or the index falls outside the table.
    const char16_t base = kFullKana[text[i].unicode() - 0xFF61];
    const char16_t next = i + 1 < text.size() ? text[i + 1].unicode() : 0;
    // ウ needs its own case because ヴ is not the code point after it.
    if (next == kHalfVoiced && base == u'ウ') {
        out.append(QChar(u'ヴ'));
        return 2;
    }
    if (next == kHalfVoiced && takesVoiced(base)) {
        // カ is U+30AB and ガ is U+30AC, so ｶﾞ becomes ガ and uses up two characters.
        out.append(QChar(char16_t(base + 1)));
        return 2;
    }
    if (next == kHalfSemiVoiced && takesSemiVoiced(base)) {
        // ハ is U+30CF and パ is U+30D1, two further on.
        out.append(QChar(char16_t(base + 2)));
        return 2;
    }
    // A mark the kana cannot take is not used up here; the caller's next step converts it alone,
    // so ｱﾞ becomes ア゛.
    out.append(QChar(base));
    return 1;
}

// Full-width kana and marks to their half-width spelling (one or two characters).
const QHash<char16_t, QString> &halfKanaMap()
{
    // Built on first use and only read afterwards; the language makes this initialization safe
    // between threads.
    static const QHash<char16_t, QString> map = [] {
        QHash<char16_t, QString> m;
        for (char16_t i = 0; i < sizeof kFullKana / sizeof kFullKana[0]; ++i) {
            const char16_t full = kFullKana[i];
            const QChar half(char16_t(0xFF61 + i));
            m.insert(full, QString(half));
            // The reverse of appendFullKana, using the same two tests, so that both directions
            // agree on which kana combine: ガ maps to ｶﾞ, and パ to ﾊﾟ.
            if (takesVoiced(full))
                m.insert(char16_t(full + 1), QString(half) + QChar(kHalfVoiced));
            if (takesSemiVoiced(full))
                m.insert(char16_t(full + 2), QString(half) + QChar(kHalfSemiVoiced));
        }
        m.insert(u'ヴ', QStringLiteral("ｳﾞ"));
        m.insert(char16_t(0x3099), QString(QChar(kHalfVoiced)));     // combining voiced mark
        m.insert(char16_t(0x309A), QString(QChar(kHalfSemiVoiced))); // combining semi-voiced mark
        return m;
    }();
    return map;
}

} // namespace

QString toFullWidthKana(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (isHalfKana(text[i].unicode())) {
            i += appendFullKana(text, i, out);
        } else {
            out.append(text[i]);
            ++i;
        }
    }
    return out;
}

QString toFullWidth(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const char16_t c = text[i].unicode();
        if (isHalfKana(c)) {
            i += appendFullKana(text, i, out);
            continue;
        }
        // The space is outside the range that moves by a fixed distance and is handled apart. For
        // the rest, 'A' 0x41 becomes 0xFF21.
        if (c == u' ')
            out.append(QChar(u'\u3000'));
        else if (c >= 0x21 && c <= 0x7E)
            out.append(QChar(char16_t(c - 0x21 + 0xFF01)));
        else
            out.append(QChar(c));
        ++i;
    }
    return out;
}

QString toHalfWidth(const QString &text)
{
    const QHash<char16_t, QString> &kana = halfKanaMap();
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // Undoes the shift of toFullWidth: Ａ U+FF21 becomes 0x41.
        if (c >= 0xFF01 && c <= 0xFF5E) {
            out.append(QChar(char16_t(c - 0xFF01 + 0x21)));
        } else if (c == u'\u3000') {
            out.append(QChar(u' '));
        } else if (c == u'￥') { // CP932 has one yen/backslash byte, 0x5C
            out.append(QChar(u'\\'));
        } else if (c == u'’') {
            // The curly quotes fold to the plain ASCII ones. This is one way: toFullWidth turns '
            // into U+FF07, not back into ’.
            out.append(QChar(u'\''));
        } else if (c == u'”') {
            out.append(QChar(u'"'));
        } else if (const auto it = kana.constFind(c); it != kana.constEnd()) {
            // One kana can give two characters, so the result may be longer than the text.
            out.append(*it);
        } else {
            out.append(ch);
        }
    }
    return out;
}

} // namespace sjis
