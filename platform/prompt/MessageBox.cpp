// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/prompt/MessageBox.h"

#include <cstdio>

namespace {

// Message boxes go through one replaceable handler: TvrMessageBox calls it if set, else prints the
// text and answers with the default button. The handler lives in one static slot that
// SetMessageBoxHandler swaps, and ScriptedMessageBoxes borrows that slot for its lifetime.
MessageBoxHandler &handlerSlot()
{
    static MessageBoxHandler handler;
    return handler;
}

} // namespace

int DefaultMessageBoxReply(unsigned flags)
{
    const unsigned buttons = flags & 0xf;
    // MB_DEFBUTTON3 wins if both default bits are set. MB_YESNO | MB_DEFBUTTON2 is 0x104, so row
    // 4, column 1 gives IDNO.
    const int which = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
    static const int table[6][3] = {
        {IDOK, IDOK, IDOK},          {IDOK, IDCANCEL, IDCANCEL},  {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL},     {IDYES, IDNO, IDNO},         {IDRETRY, IDCANCEL, IDCANCEL},
    };
    return buttons < 6 ? table[buttons][which] : IDOK;
}

int CautiousMessageBoxReply(unsigned flags)
{
    switch (flags & 0xF) {
    case MB_OK:
        return IDOK;
    case MB_YESNO:
        return IDNO;
    default:
        return IDCANCEL;
    }
}

int TvrMessageBox(const QString &text, const QString &caption, unsigned flags)
{
    MessageBoxHandler &h = handlerSlot();
    if (h)
        return h(text, caption, flags);
    std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
    return DefaultMessageBoxReply(flags);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    MessageBoxHandler previous = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return previous;
}

ScriptedMessageBoxes::ScriptedMessageBoxes(QList<int> replies) : m_replies(std::move(replies))
{
    // The handler captures this, so the object must stay in place while installed; nested
    // instances must end in reverse order to restore the right handler.
    m_previous = SetMessageBoxHandler([this](const QString &text, const QString &caption, unsigned flags) {
        const int reply = m_replies.isEmpty() ? DefaultMessageBoxReply(flags) : m_replies.takeFirst();
        m_shown.append({text, caption, flags, reply});
        return reply;
    });
}

ScriptedMessageBoxes::~ScriptedMessageBoxes()
{
    SetMessageBoxHandler(std::move(m_previous));
}
