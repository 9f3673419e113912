// SPDX-License-Identifier: GPL-3.0-or-later
// A virtual X server of the test's own (Xvfb), for what only a real window
// system shows, such as X11's primary selection: started on a free display
// and ended with the object.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>

#include "support/ChildRun.h"

class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        // The server writes its display number to standard output once it
        // takes connections.
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                              QStringLiteral("1280x1024x24")});
        if (!m_server.waitForStarted(30000))
            return;
        while (!m_server.canReadLine() && m_server.state() == QProcess::Running)
            if (!m_server.waitForReadyRead(60000))
                break;
        bool ok = false;
        const int display = m_server.readLine().trimmed().toInt(&ok);
        if (ok)
            m_name = u':' + QString::number(display);
    }
    ~VirtualDisplay()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(30000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // The DISPLAY to give a client (":N"); empty when no server started.
    QString Name() const { return m_name; }

    // The variables a child test run needs to be a client of this server.
    QProcessEnvironment ClientEnvironment() const
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), m_name);
        // The X libraries keep what they allocate until the process ends.
        env.insert(QStringLiteral("ASAN_OPTIONS"), AsanOptionsWithoutLeakCheck());
        return env;
    }

private:
    QProcess m_server;
    QString m_name;
};
