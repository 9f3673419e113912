// SPDX-License-Identifier: GPL-3.0-or-later
// tavro-mdbread FILE TABLE COLUMN… [+ TABLE COLUMN…]…: the reader program of
// old Jet files. The program starts it for every reading of an old
// register, so that a crash or a hang of libmdb on a damaged file ends this
// process and never the program. For each table asked for it reads every
// row of the named columns and writes one answer (MdbAnswerFormat.h) to its
// standard output, in the order asked: the rows, or the engine's error code
// and description; the exit status is 0 whenever every answer was written. Anything else that would go to standard output
// (libmdb prints some of its warnings there) goes to standard error, so
// that the pipe holds the answer alone.
// It links no Qt and, where the build has them, libmdb and glib statically:
// most of a reading's time used to go to loading and relocating libraries.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "platform/mdb/MdbAnswerFormat.h"
#include "platform/mdb/MdbDatabase.h"

namespace {

bool writeAll(int fd, std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

struct Request {
    std::string table;
    std::vector<std::string> columns;
};

// One table's answer, written by answer, which sends it on as it grows;
// what is left of it is returned.
const std::string &answerTable(CMdbDatabase *db, const std::string &openError, int openCode, const Request &r,
                               MdbAnswerWriter &answer)
{
    if (!db)
        return answer.Error(openCode, openError);
    try {
        CMdbRecordset rs(*db, r.table, r.columns);
        // Rows go straight into the answer: nothing is reserved from the
        // definition's row count, which in a damaged file can be any number.
        // A failure after some rows makes the answer an error all the same.
        answer.Begin(uint32_t(r.columns.size()));
        while (rs.MoveNext())
            for (size_t c = 0; c < r.columns.size(); ++c)
                answer.Text(rs.GetText(int(c)));
        return answer.Finish();
    } catch (const MdbError &e) {
        return answer.Error(e.code(), e.what());
    }
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<Request> requests;
    for (int i = 2; i < argc; ++i) {
        if (requests.empty() || std::strcmp(argv[i], kMdbNextTableArgument) == 0) {
            requests.emplace_back();
            if (std::strcmp(argv[i], kMdbNextTableArgument) == 0 && ++i == argc)
                break;
            requests.back().table = argv[i];
        } else {
            requests.back().columns.emplace_back(argv[i]);
        }
    }
    for (const Request &r : requests)
        if (r.columns.empty()) {
            std::fputs("usage: tavro-mdbread FILE TABLE COLUMN... [+ TABLE COLUMN...]...\n", stderr);
            return 2;
        }
    if (requests.empty()) {
        std::fputs("usage: tavro-mdbread FILE TABLE COLUMN... [+ TABLE COLUMN...]...\n", stderr);
        return 2;
    }
    // libmdb allocates and frees a value buffer for every column of every
    // row; a fresh process would grow and trim its heap for each of them.
    mallopt(M_TOP_PAD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    const int answerFd = ::dup(STDOUT_FILENO);
    if (answerFd < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 2;
    bool written = true;
    {
        CMdbDatabase db;
        std::string openError;
        int openCode = 0;
        try {
            db.Open(argv[1]);
        } catch (const MdbError &e) {
            openCode = e.code();
            openError = e.what();
        }
        // The answers go into the pipe as they are written, a piece at a
        // time, so that the reader never holds a whole one (each page it
        // touches first is a fault, dearer than reading a row); the program
        // takes them only once the reader has ended well.
        MdbAnswerWriter answer([&](std::string_view piece) { written = written && writeAll(answerFd, piece); });
        for (const Request &r : requests) {
            const std::string &rest = answerTable(openCode == 0 ? &db : nullptr, openError, openCode, r, answer);
            written = written && writeAll(answerFd, rest);
        }
    }
    return written && ::close(answerFd) == 0 ? 0 : 1;
}
