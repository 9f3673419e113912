// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TestDir::TestDir() : m_dir(QDir::tempPath() + QStringLiteral("/tavro-test-XXXXXX")) {}

QString TestDataDir()
{
    const QByteArray env = qgetenv("TAVRO_DATA_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
#ifdef TAVRO_BENCH_DATA_DIR
    return QStringLiteral(TAVRO_BENCH_DATA_DIR);
#else
    return QStringLiteral("data");
#endif
}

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
