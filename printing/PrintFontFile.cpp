// SPDX-License-Identifier: GPL-3.0-or-later
// The print faces' font files, taken apart and put back together so that a
// PDF's text layer holds the characters that were drawn.
//
// A PDF writer records, for every glyph it embeds, the character the glyph
// stands for, and finds it by asking the font which character maps to the
// glyph, lowest code first. The Japanese faces map the Kangxi radicals
// (U+2F00...) to the same glyphs as the ideographs 月, 金, 自, 至, 一 ...,
// so the radical wins and a search for 月 in the PDF fails. The copy made
// here maps those shared glyphs from the ideographs only.
#include "printing/PrintFontFile.h"

#include <algorithm>
#include <vector>

namespace {

uint32_t u32(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 4 > b.size())
        return 0;
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData() + at);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint16_t u16(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size())
        return 0;
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData() + at);
    return uint16_t(p[0] << 8 | p[1]);
}
void put32(QByteArray &b, uint32_t v)
{
    b.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}
void put16(QByteArray &b, uint16_t v)
{
    b.append(char(v >> 8)).append(char(v));
}

// Glyph of every code point (0: none).
using CodeMap = std::vector<uint16_t>;
constexpr uint32_t kCodes = 0x110000;

struct Table {
    uint32_t tag;
    QByteArray data;
};

constexpr uint32_t tagOf(const char (&t)[5])
{
    return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 |
           uint8_t(t[3]);
}

// Code points to glyphs from one cmap subtable (formats 4 and 12).
bool readSubtable(const QByteArray &cmap, qsizetype at, CodeMap *out)
{
    const uint16_t format = u16(cmap, at);
    if (format == 12) {
        const uint32_t groups = u32(cmap, at + 12);
        if (at + 16 + qsizetype(groups) * 12 > cmap.size())
            return false;
        for (uint32_t g = 0; g < groups; ++g) {
            const qsizetype p = at + 16 + qsizetype(g) * 12;
            const uint32_t first = u32(cmap, p), last = u32(cmap, p + 4), glyph = u32(cmap, p + 8);
            if (last < first || last > 0x10FFFF)
                return false;
            for (uint32_t c = first; c <= last; ++c)
                if (glyph + (c - first) < 0x10000)
                    (*out)[c] = uint16_t(glyph + (c - first));
        }
        return true;
    }
    if (format == 4) {
        const int segments = u16(cmap, at + 6) / 2;
        const qsizetype ends = at + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                        ranges = deltas + 2 * segments;
        if (ranges + 2 * segments > cmap.size())
            return false;
        for (int s = 0; s < segments; ++s) {
            const uint16_t end = u16(cmap, ends + 2 * s), start = u16(cmap, starts + 2 * s);
            const uint16_t delta = u16(cmap, deltas + 2 * s), range = u16(cmap, ranges + 2 * s);
            for (uint32_t c = start; c <= end && c != 0xFFFF; ++c) {
                uint16_t glyph;
                if (range == 0) {
                    glyph = uint16_t(c + delta);
                } else {
                    const qsizetype p = ranges + 2 * s + range + 2 * (c - start);
                    glyph = u16(cmap, p);
                    if (glyph != 0)
                        glyph = uint16_t(glyph + delta);
                }
                (*out)[c] = glyph;
            }
        }
        return true;
    }
    return false;
}

// The font's Unicode mapping: the full-repertoire subtable where there is one.
bool readCmap(const QByteArray &cmap, CodeMap *out)
{
    const int count = u16(cmap, 2);
    qsizetype best = -1;
    int bestRank = 0;
    for (int i = 0; i < count; ++i) {
        const uint16_t platform = u16(cmap, 4 + 8 * i), encoding = u16(cmap, 6 + 8 * i);
        const qsizetype at = u32(cmap, 8 + 8 * i);
        const uint16_t format = u16(cmap, at);
        int rank = 0;
        if (format == 12 && (platform == 3 || platform == 0))
            rank = 2;
        else if (format == 4 && ((platform == 3 && encoding == 1) || platform == 0))
            rank = 1;
        if (rank > bestRank) {
            bestRank = rank;
            best = at;
        }
    }
    out->assign(kCodes, 0);
    return best >= 0 && readSubtable(cmap, best, out);
}

QByteArray buildCmap(const CodeMap &map)
{
    struct Group {
        uint32_t first, last, glyph;
    };
    std::vector<Group> groups;
    for (uint32_t c = 0; c < kCodes; ++c) {
        const uint16_t g = map[c];
        if (g == 0)
            continue;
        if (!groups.empty() && groups.back().last + 1 == c && groups.back().glyph + (c - groups.back().first) == g)
            groups.back().last = c;
        else
            groups.push_back({c, c, g});
    }
    // One subtable under both Unicode records: with a platform-0 record a
    // CFF face gets no mapping made up from glyph names beside it.
    QByteArray b;
    put16(b, 0);
    put16(b, 2);
    put16(b, 0);
    put16(b, 4);
    put32(b, 20);
    put16(b, 3);
    put16(b, 10);
    put32(b, 20);
    put16(b, 12);
    put16(b, 0);
    put32(b, uint32_t(16 + 12 * groups.size()));
    put32(b, 0);
    put32(b, uint32_t(groups.size()));
    for (const Group &g : groups) {
        put32(b, g.first);
        put32(b, g.last);
        put32(b, g.glyph);
    }
    return b;
}

QByteArray buildName(const QString &family, const QString &style)
{
    const QString full = family + QLatin1Char(' ') + style;
    QString ps = family + QLatin1Char('-') + style;
    ps.remove(QLatin1Char(' '));
    const std::pair<int, QString> records[] = {{1, family}, {2, style}, {3, ps}, {4, full}, {6, ps}};
    QByteArray strings;
    QByteArray b;
    put16(b, 0);
    put16(b, uint16_t(std::size(records)));
    put16(b, uint16_t(6 + 12 * std::size(records)));
    for (const auto &[id, text] : records) {
        QByteArray utf16;
        for (QChar ch : text)
            put16(utf16, ch.unicode());
        put16(b, 3);
        put16(b, 1);
        put16(b, 0x409);
        put16(b, uint16_t(id));
        put16(b, uint16_t(utf16.size()));
        put16(b, uint16_t(strings.size()));
        strings += utf16;
    }
    return b + strings;
}

uint32_t checksum(const QByteArray &data)
{
    uint32_t sum = 0;
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype n = data.size();
    // Whole words first (the tables run to megabytes and every print
    // process sums them), then the last bytes padded with zeros.
    const qsizetype whole = n & ~qsizetype(3);
    for (qsizetype i = 0; i < whole; i += 4)
        sum += uint32_t(p[i]) << 24 | uint32_t(p[i + 1]) << 16 | uint32_t(p[i + 2]) << 8 | p[i + 3];
    uint32_t word = 0;
    for (qsizetype i = whole; i < whole + 4; ++i)
        word = word << 8 | (i < n ? p[i] : 0u);
    return sum + word;
}

} // namespace

QByteArray PrintFontWithIdeographs(const QByteArray &file, int faceIndex, const QString &family, const QString &style)
{
    qsizetype dir = 0;
    if (file.startsWith("ttcf")) {
        if (faceIndex < 0 || uint32_t(faceIndex) >= u32(file, 8))
            return {};
        dir = u32(file, 12 + 4 * qsizetype(faceIndex));
    }
    const uint32_t version = u32(file, dir);
    const int count = u16(file, dir + 4);
    if (count <= 0 || dir + 12 + 16 * qsizetype(count) > file.size())
        return {};
    std::vector<Table> tables;
    QByteArray cmap;
    for (int i = 0; i < count; ++i) {
        const qsizetype rec = dir + 12 + 16 * qsizetype(i);
        const uint32_t tag = u32(file, rec), offset = u32(file, rec + 8), length = u32(file, rec + 12);
        if (qsizetype(offset) + qsizetype(length) > file.size())
            return {};
        // Views into the file: the tables are copied once, into the result.
        const QByteArray data = QByteArray::fromRawData(file.constData() + offset, length);
        if (tag == tagOf("cmap")) {
            cmap = data;
        } else if (tag == tagOf("OS/2") && data.size() >= 62) {
            // One vendor for the faces of a family, so that they are one
            // family to the font matching, not one per maker.
            QByteArray os2(data.constData(), data.size());
            os2.replace(58, 4, "TAVR");
            tables.push_back({tag, os2});
        } else if (tag != tagOf("name") && tag != tagOf("DSIG")) {
            tables.push_back({tag, data});
        }
    }
    CodeMap map;
    if (cmap.isEmpty() || !readCmap(cmap, &map))
        return {};
    // A radical (CJK radicals supplement, Kangxi radicals) keeps its code
    // only where its glyph is its own.
    std::vector<uint8_t> users(0x10000, 0);
    for (uint32_t c = 0; c < kCodes; ++c)
        if (map[c] != 0 && users[map[c]] < 2)
            ++users[map[c]];
    for (uint32_t c = 0x2E80; c <= 0x2FDF; ++c)
        if (map[c] != 0 && users[map[c]] > 1)
            map[c] = 0;
    tables.push_back({tagOf("cmap"), buildCmap(map)});
    tables.push_back({tagOf("name"), buildName(family, style)});
    std::sort(tables.begin(), tables.end(), [](const Table &a, const Table &b) { return a.tag < b.tag; });

    QByteArray out;
    qsizetype total = 12 + 16 * qsizetype(tables.size());
    for (const Table &t : tables)
        total += (t.data.size() + 3) & ~3;
    out.reserve(total);
    const uint16_t n = uint16_t(tables.size());
    uint16_t power = 1, log = 0;
    while (power * 2 <= n) {
        power *= 2;
        ++log;
    }
    put32(out, version);
    put16(out, n);
    put16(out, uint16_t(power * 16));
    put16(out, log);
    put16(out, uint16_t(n * 16 - power * 16));
    uint32_t offset = uint32_t(12 + 16 * n);
    for (const Table &t : tables) {
        put32(out, t.tag);
        put32(out, checksum(t.data));
        put32(out, offset);
        put32(out, uint32_t(t.data.size()));
        offset += uint32_t((t.data.size() + 3) & ~3);
    }
    for (const Table &t : tables) {
        out += t.data;
        while (out.size() % 4)
            out.append('\0');
    }
    return out;
}
