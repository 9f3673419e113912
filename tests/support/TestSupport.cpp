// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestSupport.h"

#include <QDir>

TestDir::TestDir() : m_dir(QDir::tempPath() + QStringLiteral("/tavro-test-XXXXXX")) {}

QString TestDataDir()
{
    const QByteArray env = qgetenv("TAVRO_DATA_DIR");
    return env.isEmpty() ? QStringLiteral("data") : QString::fromLocal8Bit(env);
}
