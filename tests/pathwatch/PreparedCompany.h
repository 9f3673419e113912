// SPDX-License-Identifier: GPL-3.0-or-later
// The company the sessions of this program open: a current company file
// with one asset, made by the program itself (the script's "prepare"
// role, in a child process) once for every test of the program. Each test
// copies it into sandboxes of its own and never writes it.
#pragma once

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "../app/pathwatch/PathWatchScript.h"

namespace pathwatch {

// A sandbox's own folders under root, its run folder private.
inline void MakeSandboxFolders(const QString &root)
{
    for (const QString &f : SandboxFolders())
        QDir(root).mkpath(f);
    ::chmod(QFile::encodeName(root + QStringLiteral("/run")).constData(), 0700);
}

// The environment of a session of the given role in the sandbox at root:
// its home, settings, caches and work folders all inside it.
inline QProcessEnvironment SandboxEnvironment(const QString &root, const QString &role)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/home/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/home/.cache"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/home/.local/share"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/run"));
    env.insert(QStringLiteral("TMPDIR"), root + QStringLiteral("/tmp"));
    env.insert(QLatin1String(kRoleVariable), role);
    env.insert(QLatin1String(kSandboxVariable), root);
    return env;
}

struct PreparedCompany {
    QString file;   // the company file; empty when the program made none
    QString output; // what the program wrote as it made it
};

inline const PreparedCompany &CompanyPreparedOnce()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/pathwatch-prepared-XXXXXX"));
    static const PreparedCompany prepared = [] {
        PreparedCompany made;
        const QString root = QDir(dir.path()).canonicalPath();
        MakeSandboxFolders(root);
        QProcessEnvironment env = SandboxEnvironment(root, QStringLiteral("prepare"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(root + QStringLiteral("/home"));
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                    {QStringLiteral("--gtest_filter=PathWatchSession.Prepare")});
        if (!child.waitForStarted(60000)) {
            made.output = QStringLiteral("the program did not start");
            return made;
        }
        if (!child.waitForFinished(300000)) {
            child.kill();
            child.waitForFinished();
        }
        made.output = QString::fromUtf8(child.readAll());
        const QString company = CompanyBase(root) + QStringLiteral(".ma1");
        if (QFile::exists(company))
            made.file = company;
        return made;
    }();
    return prepared;
}

} // namespace pathwatch
