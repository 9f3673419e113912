// SPDX-License-Identifier: GPL-3.0-or-later
// The program's side of the reader program's answer (its bytes:
// MdbAnswerFormat.h): only a complete, well-formed answer is taken.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/mdb/MdbAnswerFormat.h"

struct MdbAnswer {
    int error = 0; // 0, or the engine's error code
    QString description;
    QList<QStringList> rows;
};

// The bytes the reader would write for answer (the tests' stand-ins).
QByteArray EncodeMdbAnswer(const MdbAnswer &answer, qsizetype columns);
// False unless bytes are exactly one complete, well-formed answer whose
// rows hold the number of columns asked for (at least one).
bool DecodeMdbAnswer(QByteArrayView bytes, qsizetype columns, MdbAnswer *answer);
// The same for the answer at the start of bytes, which others may follow:
// the number of bytes it takes, or -1.
qsizetype DecodeMdbAnswerAt(QByteArrayView bytes, qsizetype columns, MdbAnswer *answer);
