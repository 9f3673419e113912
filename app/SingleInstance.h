// SPDX-License-Identifier: GPL-3.0-or-later
// One copy of the program runs per user; the newest start wins while the
// running copy can close. The new copy asks the running one, over a
// per-user local socket, to close its company session and quit, and waits
// (bounded) until it has gone. A running copy that cannot close now (a
// dialog is open) keeps running and keeps its claim; the new copy then
// says so and asks it to come to the front. No process is ever ended from
// outside.
#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QLockFile;

class CSingleInstance : public QObject {
    Q_OBJECT
public:
    enum ClaimResult {
        Claimed,        // this copy is now the running one
        AlreadyRunning, // another copy runs and stays
        NotClaimed,     // no claim could be made; the program goes on alone
    };

    // The socket name of the current user. A name without a folder is
    // kept, with its lock, in a folder of this user alone: the runtime
    // folder (XDG_RUNTIME_DIR), else "tavro-<uid>" made in the temporary
    // folder; nothing another user puts in a shared folder is opened.
    static QString DefaultName();

    explicit CSingleInstance(const QString &name = DefaultName(), QObject *parent = nullptr);
    ~CSingleInstance() override;

    // Asks a running copy to close. It has answerMs to answer; one that
    // closes has closeMs more to end. No answer in time counts as a copy
    // that stays. Then listens as the running copy.
    ClaimResult Claim(int answerMs = 5000, int closeMs = 60000);
    bool isListening() const;
    // After NotClaimed: what stood in the way, for the user (empty when
    // the running copy merely could not be reached).
    QString ClaimProblem() const { return m_problem; }

    // After AlreadyRunning: asks the running copy to bring its window to
    // the front, and ends the conversation with it.
    void AskToFront();

    // How this copy answers a newer start: canClose says at once whether
    // the session can be closed now; close then closes it and starts the
    // program's end (false when it could not close after all). Without
    // them every request is refused.
    void SetCloseHandlers(std::function<bool()> canClose, std::function<bool()> close);

    // Gives up the claim; a newer copy that waits for this one goes on.
    // The owner calls it once its session is closed, as it ends.
    void Release();

signals:
    // A newer start that was refused asks this copy to show itself.
    void frontRequested();

private:
    void onNewConnection();
    void onRequest(QLocalSocket *socket, const QByteArray &line);
    // The socket's full name (see DefaultName); empty, with m_problem
    // said, when no folder of this user alone can hold it.
    QString socketPath();
    QString lockPath() const;
    // Whether path holds nothing or a plain file of this user (a lock) or
    // socket (the server); else m_problem names what is there.
    bool nameIsFree(const QString &path, bool socket);
    // Claimed when the running copy has gone (or none answers), else
    // AlreadyRunning.
    ClaimResult askRunningCopy(int answerMs, int closeMs);
    bool listen();

    QString m_name;
    QString m_path; // m_name with its folder
    QString m_problem;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    std::unique_ptr<QLocalSocket> m_runningCopy; // kept after AlreadyRunning
    std::function<bool()> m_canClose;
    std::function<bool()> m_close;
    bool m_closing = false; // m_close is running for a request
};
