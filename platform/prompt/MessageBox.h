// SPDX-License-Identifier: GPL-3.0-or-later
// The one way the program shows a message box or asks a question. The core
// calls it without knowing about windows; the application installs the
// handler that shows a real box, and tests install one that answers from a
// script and records what was shown.
#pragma once

#include <functional>

#include <QList>
#include <QString>

// Buttons and icons, combined with |.
enum MessageBoxFlags : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
};

// Replies.
enum MessageBoxReply : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

using MessageBoxHandler = std::function<int(const QString &text, const QString &caption, unsigned flags)>;

// Shows text with caption and buttons; returns the button chosen. Without
// an installed handler the text goes to the standard error stream and the
// default button is returned.
int TvrMessageBox(const QString &text, const QString &caption = QString(), unsigned flags = MB_OK);

// Installs a handler; returns the one it replaces.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The default reply of a flags value (the first button, or the one MB_DEFBUTTONn names).
int DefaultMessageBoxReply(unsigned flags);
// The cautious reply where no one can answer: OK where it is the only
// button, else No or Cancel, so that nothing is done unasked.
int CautiousMessageBoxReply(unsigned flags);

// For tests: while alive, every box is recorded and answered from the
// queue of replies (the default button once the queue is empty).
class ScriptedMessageBoxes {
public:
    struct Shown {
        QString text;
        QString caption;
        unsigned flags;
        int reply;
    };

    explicit ScriptedMessageBoxes(QList<int> replies = {});
    ~ScriptedMessageBoxes();
    ScriptedMessageBoxes(const ScriptedMessageBoxes &) = delete;
    ScriptedMessageBoxes &operator=(const ScriptedMessageBoxes &) = delete;

    void addReply(int reply) { m_replies.append(reply); }
    const QList<Shown> &shown() const { return m_shown; }
    int count() const { return int(m_shown.size()); }
    void clear() { m_shown.clear(); }

private:
    QList<int> m_replies;
    QList<Shown> m_shown;
    MessageBoxHandler m_previous;
};
