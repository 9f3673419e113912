// SPDX-License-Identifier: GPL-3.0-or-later
// One copy of the program runs per user; the newest start wins. The new
// copy asks the running one, over a per-user local socket, to close its
// company session and quit, and waits (bounded) until it has gone. No
// process is ever ended from outside.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

class CSingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket name of the current user.
    static QString DefaultName();

    explicit CSingleInstance(const QString &name = DefaultName(), QObject *parent = nullptr);
    ~CSingleInstance() override;

    // Asks a running copy to close and waits up to timeoutMs for it to go,
    // then listens as the running copy. False when no copy could be asked
    // and listening failed.
    bool Claim(int timeoutMs = 30000);
    bool isListening() const;
    // The answer to a close request: called by the owner once its session
    // is closed; the asking copy then goes on.
    void Release();

signals:
    // Another copy asks this one to close its session and quit.
    void closeRequested();

private:
    void onNewConnection();

    QString m_name;
    QLocalServer *m_server = nullptr;
};
