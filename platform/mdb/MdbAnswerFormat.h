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
//   error == 0: u32 columns u32 rows, then rows × columns texts
//   u32 checksum of every byte before it (MdbAnswerChecksum), "END\n"
//
// A text is a u32 length and that many bytes of UTF-8; numbers are little
// endian. This half, the writing, uses no Qt: the reader links none. The
// program's reading of an answer is MdbAnswer.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace MdbAnswerBytes {
constexpr std::string_view kMagic = "TAVROMDB";
constexpr std::string_view kEnd = "END\n";
constexpr uint32_t kVersion = 2;
} // namespace MdbAnswerBytes

// The argument between two tables' requests on the reader's command line
// (FILE TABLE COLUMN… + TABLE COLUMN…); the answers follow in that order.
inline constexpr char kMdbNextTableArgument[] = "+";

uint32_t MdbAnswerChecksum(std::string_view bytes);

// Writes one answer: Begin, a Text per column of each row, then Finish;
// or an Error alone.
class MdbAnswerWriter
{
public:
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

    std::string m_out;
    uint32_t m_columns = 0;
    uint64_t m_texts = 0;
    size_t m_countAt = 0;
};
