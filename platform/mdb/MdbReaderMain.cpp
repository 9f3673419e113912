// SPDX-License-Identifier: GPL-3.0-or-later
// tavro-mdbread FILE TABLE COLUMN…: the reader program of old Jet files.
// The program starts it for every reading of an old register, so that a
// crash or a hang of libmdb on a damaged file ends this process and never
// the program. It reads every row of the named columns and writes one
// answer (MdbAnswer.h) to its standard output: the rows, or the engine's
// error code and description; the exit status is 0 whenever the whole
// answer was written. Anything else that would go to standard output
// (libmdb prints some of its warnings there) goes to standard error, so
// that the pipe holds the answer alone.
#include <cerrno>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

#include <QFile>

#include "platform/dao/DaoException.h"
#include "platform/mdb/MdbAnswer.h"
#include "platform/mdb/MdbDatabase.h"

namespace {

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

MdbAnswer readTable(const QString &path, const QString &table, const QStringList &columns)
{
    MdbAnswer answer;
    try {
        CMdbDatabase db;
        db.Open(path);
        CMdbRecordset rs(db, table, columns);
        // No room is reserved from the definition's row count: in a
        // damaged file it can be any number.
        while (rs.MoveNext()) {
            QStringList row;
            row.reserve(columns.size());
            for (qsizetype c = 0; c < columns.size(); ++c)
                row << rs.GetText(int(c));
            answer.rows << row;
        }
    } catch (const DaoException &e) {
        answer = MdbAnswer{e.code(), e.description(), {}};
    }
    return answer;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fputs("usage: tavro-mdbread FILE TABLE COLUMN...\n", stderr);
        return 2;
    }
    // libmdb allocates and frees a value buffer for every column of every
    // row; a fresh process would grow and trim its heap for each of them.
    // A generous pad and no trimming keep a reading as quick as it was in
    // a running program.
    mallopt(M_TOP_PAD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    const int answerFd = ::dup(STDOUT_FILENO);
    if (answerFd < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 2;
    QStringList columns;
    for (int i = 3; i < argc; ++i)
        columns << QString::fromLocal8Bit(argv[i]);
    const MdbAnswer answer = readTable(QFile::decodeName(argv[1]), QString::fromLocal8Bit(argv[2]), columns);
    const bool written = writeAll(answerFd, EncodeMdbAnswer(answer, columns.size()));
    return written && ::close(answerFd) == 0 ? 0 : 1;
}
