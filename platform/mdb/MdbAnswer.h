// SPDX-License-Identifier: GPL-3.0-or-later
// The answer the reader program (tavro-mdbread) sends back through its
// pipe: either every row of the table asked for, each column as text, or
// the engine's error code with its description. The bytes carry their own
// counts, lengths, a checksum and an end mark, so the program can tell a
// complete answer from one cut short or mangled by a reader that crashed.
//
//   "TAVROMDB" u32 version u32 error
//   error != 0: text description
//   error == 0: u32 columns u32 rows, then rows × columns texts
//   u32 FNV-1a checksum of every byte before it, "END\n"
//
// A text is a u32 length and that many bytes of UTF-8; numbers are little
// endian.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

struct MdbAnswer {
    int error = 0; // 0, or the engine's error code
    QString description;
    QList<QStringList> rows;
};

QByteArray EncodeMdbAnswer(const MdbAnswer &answer, qsizetype columns);
// False unless bytes are exactly one complete, well-formed answer whose
// rows hold the number of columns asked for (at least one).
bool DecodeMdbAnswer(QByteArrayView bytes, qsizetype columns, MdbAnswer *answer);
quint32 MdbAnswerChecksum(QByteArrayView bytes);
