// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/prompt/MessageBoxDialog.h"

#include <QList>
#include <QMessageBox>
#include <QPushButton>

#include "platform/prompt/MessageBox.h"

namespace {

struct Button {
    QMessageBox::StandardButton button;
    int reply;
    const char16_t *label;
};

QList<Button> buttonsOf(unsigned flags)
{
    const Button ok{QMessageBox::Ok, IDOK, u"OK"};
    const Button cancel{QMessageBox::Cancel, IDCANCEL, u"キャンセル"};
    const Button yes{QMessageBox::Yes, IDYES, u"はい"};
    const Button no{QMessageBox::No, IDNO, u"いいえ"};
    const Button abort{QMessageBox::Abort, IDABORT, u"中止"};
    const Button retry{QMessageBox::Retry, IDRETRY, u"再試行"};
    const Button ignore{QMessageBox::Ignore, IDIGNORE, u"無視"};
    switch (flags & 0xF) {
    case MB_OKCANCEL: return {ok, cancel};
    case MB_ABORTRETRYIGNORE: return {abort, retry, ignore};
    case MB_YESNOCANCEL: return {yes, no, cancel};
    case MB_YESNO: return {yes, no};
    case MB_RETRYCANCEL: return {retry, cancel};
    default: return {ok};
    }
}

} // namespace

int ShowMessageBoxDialog(const QString &text, const QString &caption, unsigned flags)
{
    QMessageBox box;
    box.setWindowTitle(caption);
    box.setText(text);
    switch (flags & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    const QList<Button> buttons = buttonsOf(flags);
    QMessageBox::StandardButtons all;
    for (const Button &b : buttons)
        all |= b.button;
    box.setStandardButtons(all);
    for (const Button &b : buttons)
        box.button(b.button)->setText(QString::fromUtf16(b.label));
    const int def = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
    if (def < buttons.size())
        box.setDefaultButton(buttons[def].button);
    const auto clicked = QMessageBox::StandardButton(box.exec());
    for (const Button &b : buttons)
        if (b.button == clicked)
            return b.reply;
    return buttons.size() > 1 ? IDCANCEL : IDOK;
}
