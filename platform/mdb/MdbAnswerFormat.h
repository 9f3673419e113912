// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of the answer the reader program (tavro-mdbread) sends back
// through its pipe: either every row of the table asked for, each column as
// text, or the engine's error code with its description. The bytes carry
// their own counts, lengths, a checksum and an end mark, so the program can
// tell a complete answer from one cut short or mangled by a reader that
// crashed.
//
//   "TAVROMDB" u32 version u32 error
//   error != 0: text description
//   error == 0: u32 columns, then the rows' texts, row after row, then
//               u32 kRowsEnd u32 rows
//            or u32 kRowsFailed u32 error text description (the reading
//               failed after the texts before it, which count for nothing)
//   u32 checksum of every byte before it (MdbAnswerChecksum), "END\n"
//
// A text is a u32 length and that many bytes of UTF-8; numbers are little
// endian. The count comes after the rows so that the reader can send them
// as it reads, holding a few pages of them at a time instead of the whole
// answer. This half, the writing, uses no Qt: the reader links none. The
// program's reading of an answer is MdbAnswer.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace MdbAnswerBytes {
constexpr std::string_view kMagic = "TAVROMDB";
constexpr std::string_view kEnd = "END\n";
constexpr uint32_t kVersion = 2;
// In place of a text's length: the rows end here (no text is this long).
constexpr uint32_t kRowsEnd = 0xffffffffu;
constexpr uint32_t kRowsFailed = 0xfffffffeu;
} // namespace MdbAnswerBytes

// The argument between two tables' requests on the reader's command line
// (FILE TABLE COLUMN… + TABLE COLUMN…); the answers follow in that order.
inline constexpr char kMdbNextTableArgument[] = "+";

// The checksum of bytes, summed in pieces: every piece but the last a
// multiple of 8 bytes long.
class MdbAnswerSum
{
public:
    void Add(std::string_view bytes);
    uint32_t Value() const;

private:
    uint64_t m_h = 14695981039346656037ull;
};
uint32_t MdbAnswerChecksum(std::string_view bytes);

// Writes one answer: Begin, a Text per column of each row, then Finish;
// or an Error, alone or after Begin (the reading failed part way).
// With a sink, the bytes of a long answer go to it as they are written,
// some tens of kilobytes at a time, and Finish and Error return the rest;
// without one, they return the whole answer.
class MdbAnswerWriter
{
public:
    using Sink = std::function<void(std::string_view)>;
    explicit MdbAnswerWriter(Sink sink = {}) : m_sink(std::move(sink)) {}

    void Begin(uint32_t columns);
    // Bytes that are not UTF-8 (which the library should never give) are
    // written as U+FFFD, so that the answer stays well formed.
    void Text(std::string_view text);
    // Every complete row written; the rows counted, the answer sealed.
    const std::string &Finish();
    const std::string &Error(int code, std::string_view description);

private:
    void number(uint32_t v);
    void header(int error);
    void seal();
    void pass();

    Sink m_sink;
    std::string m_out;
    MdbAnswerSum m_sum;
    bool m_rows = false;
    uint32_t m_columns = 0;
    uint64_t m_texts = 0;
};
