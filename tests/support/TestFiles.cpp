// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file reads and writes of the tests and the benchmarks' fixtures.
#include <QFile>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

QByteArray ReadFileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return;
    }
    f.write(bytes);
}
