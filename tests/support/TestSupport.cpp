// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>

TestDir::TestDir() : m_dir(QDir::tempPath() + QStringLiteral("/tavro-test-XXXXXX")) {}

QString TestDataDir()
{
    const QByteArray env = qgetenv("TAVRO_DATA_DIR");
    // A variable set but empty counts as unset and falls through to the folder chosen at build
    // time.
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
#ifdef TAVRO_BENCH_DATA_DIR
    return QStringLiteral(TAVRO_BENCH_DATA_DIR);
#else
    // Relative, so it resolves against the current working directory.
    return QStringLiteral("data");
#endif
}


void ProcessPostedEvents(int rounds)
{
    // A count of zero or less runs nothing.
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents();
}
