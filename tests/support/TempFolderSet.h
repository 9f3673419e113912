// SPDX-License-Identifier: GPL-3.0-or-later
// The user's temporary folder (TMPDIR) is the given one while this lives.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

class TempFolderSet {
public:
    explicit TempFolderSet(const QString &folder) : m_old(qgetenv("TMPDIR")), m_had(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~TempFolderSet()
    {
        if (m_had)
            qputenv("TMPDIR", m_old);
        else
            qunsetenv("TMPDIR");
    }
    TempFolderSet(const TempFolderSet &) = delete;
    TempFolderSet &operator=(const TempFolderSet &) = delete;

private:
    QByteArray m_old;
    bool m_had;
};
