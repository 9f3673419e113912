// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mdb/MdbAnswerFormat.h"

#include <cstring>

namespace {

// The length of the well-formed UTF-8 sequence at s[i], or 0.
size_t utf8Sequence(std::string_view s, size_t i)
{
    const auto at = [&](size_t k) { return uint8_t(s[k]); };
    const uint8_t c = at(i);
    if (c < 0x80)
        return 1;
    size_t n = 0;
    uint8_t lo = 0x80, hi = 0xbf; // the second byte's range
    if (c >= 0xc2 && c <= 0xdf)
        n = 2;
    else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        lo = c == 0xe0 ? 0xa0 : 0x80;
        hi = c == 0xed ? 0x9f : 0xbf;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        lo = c == 0xf0 ? 0x90 : 0x80;
        hi = c == 0xf4 ? 0x8f : 0xbf;
    } else
        return 0;
    if (i + n > s.size() || at(i + 1) < lo || at(i + 1) > hi)
        return 0;
    for (size_t k = 2; k < n; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xbf)
            return 0;
    return n;
}

} // namespace

void MdbAnswerSum::Add(std::string_view bytes)
{
    // FNV-1a over 8-byte words, the last few bytes one by one: each step
    // is one to one, so any single changed word changes the sum as surely
    // as byte by byte, in an eighth of the steps (a register's answer is a
    // few hundred kilobytes, summed by the reader and again by the program).
    constexpr uint64_t prime = 1099511628211ull;
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        m_h = (m_h ^ w) * prime;
    }
    for (; i < bytes.size(); ++i)
        m_h = (m_h ^ uint8_t(bytes[i])) * prime;
}

uint32_t MdbAnswerSum::Value() const
{
    return uint32_t(m_h ^ (m_h >> 32));
}

uint32_t MdbAnswerChecksum(std::string_view bytes)
{
    MdbAnswerSum sum;
    sum.Add(bytes);
    return sum.Value();
}

namespace {
// What the writer holds before it hands bytes to its sink: every page of
// it is touched once, in the reader's fresh process a fault each.
constexpr size_t kPiece = size_t(64) << 10;
} // namespace

void MdbAnswerWriter::number(uint32_t v)
{
    const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char(v >> 24)};
    m_out.append(b, 4);
}

void MdbAnswerWriter::header(int error)
{
    m_out.assign(MdbAnswerBytes::kMagic);
    m_sum = MdbAnswerSum();
    number(MdbAnswerBytes::kVersion);
    number(uint32_t(error));
}

void MdbAnswerWriter::seal()
{
    m_sum.Add(m_out);
    number(m_sum.Value());
    m_out.append(MdbAnswerBytes::kEnd);
    m_rows = false;
}

// The whole words written so far go to the sink, summed; the few bytes
// after them stay, so that every piece summed but the last is of words.
void MdbAnswerWriter::pass()
{
    const std::string_view words(m_out.data(), m_out.size() & ~size_t(7));
    m_sum.Add(words);
    m_sink(words);
    m_out.erase(0, words.size());
}

void MdbAnswerWriter::Begin(uint32_t columns)
{
    // Room made once for a piece and the longest value after it, instead
    // of copies as it grows; without a sink the answer grows as it must.
    m_out.reserve(kPiece + (size_t(32) << 10));
    header(0);
    number(columns);
    m_columns = columns;
    m_texts = 0;
    m_rows = true;
}

void MdbAnswerWriter::Text(std::string_view text)
{
    if (m_sink && m_out.size() >= kPiece)
        pass();
    ++m_texts;
    size_t i = 0, n = 0;
    while (i < text.size() && (n = utf8Sequence(text, i)) != 0)
        i += n;
    if (i == text.size()) {
        number(uint32_t(text.size()));
        m_out.append(text);
        return;
    }
    std::string repaired(text.substr(0, i));
    while (i < text.size()) {
        n = utf8Sequence(text, i);
        if (n == 0) {
            repaired += "\xef\xbf\xbd";
            ++i;
        } else {
            repaired.append(text.substr(i, n));
            i += n;
        }
    }
    number(uint32_t(repaired.size()));
    m_out += repaired;
}

const std::string &MdbAnswerWriter::Finish()
{
    const uint32_t rows = m_columns == 0 ? 0 : uint32_t(m_texts / m_columns);
    number(MdbAnswerBytes::kRowsEnd);
    number(rows);
    seal();
    return m_out;
}

const std::string &MdbAnswerWriter::Error(int code, std::string_view description)
{
    if (m_rows) {
        number(MdbAnswerBytes::kRowsFailed);
        number(uint32_t(code));
    } else {
        header(code);
    }
    Text(description);
    seal();
    return m_out;
}
