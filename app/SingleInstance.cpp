// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SingleInstance.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace {
constexpr char kCloseRequest[] = "close\n";
}

QString CSingleInstance::DefaultName()
{
    return QStringLiteral("tavro-velnor-%1").arg(uint(getuid()));
}

CSingleInstance::CSingleInstance(const QString &name, QObject *parent) : QObject(parent), m_name(name) {}

CSingleInstance::~CSingleInstance()
{
    Release();
}

bool CSingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

bool CSingleInstance::Claim(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (socket.waitForConnected(1000)) {
        socket.write(kCloseRequest);
        socket.flush();
        // Wait for the other copy to drop the connection as it quits. A
        // local loop keeps this process's own events running meanwhile.
        QEventLoop loop;
        QTimer timeout;
        timeout.setSingleShot(true);
        connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
        connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        timeout.start(timeoutMs);
        if (socket.state() == QLocalSocket::ConnectedState)
            loop.exec();
        socket.abort();
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A copy that crashed leaves its socket file behind.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &CSingleInstance::onNewConnection);
    return true;
}

void CSingleInstance::onNewConnection()
{
    while (QLocalSocket *s = m_server->nextPendingConnection()) {
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            if (s->readAll().contains("close"))
                emit closeRequested();
        });
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    }
}

void CSingleInstance::Release()
{
    if (!m_server)
        return;
    // Closing the server and its connections tells the waiting copy to go on.
    const auto sockets = m_server->findChildren<QLocalSocket *>();
    for (QLocalSocket *s : sockets)
        s->disconnectFromServer();
    m_server->close();
    delete m_server;
    m_server = nullptr;
}
