// SPDX-License-Identifier: GPL-3.0-or-later
#include <QMessageBox>

#include "framework/StringTable.h"
#include "app/TavroApp.h"
#include "platform/prompt/MessageBox.h"

namespace {
// The real message box behind TvrMessageBox.
int showMessageBox(const QString &text, const QString &caption, unsigned flags)
{
    QMessageBox box;
    box.setWindowTitle(caption.isEmpty() ? LoadString(128) : caption);
    box.setText(text);
    switch (flags & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Btn {
        QMessageBox::StandardButton button;
        int reply;
    };
    QList<Btn> buttons;
    switch (flags & 0xF) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons all;
    for (const Btn &b : buttons)
        all |= b.button;
    box.setStandardButtons(all);
    const int def = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
    if (def < buttons.size())
        box.setDefaultButton(buttons[def].button);
    const auto clicked = QMessageBox::StandardButton(box.exec());
    for (const Btn &b : buttons)
        if (b.button == clicked)
            return b.reply;
    return buttons.size() > 1 ? IDCANCEL : IDOK;
}
} // namespace

int main(int argc, char *argv[])
{
    CTavroApp app(argc, argv);
    SetMessageBoxHandler(showMessageBox);
    int rc = 0;
    if (app.InitInstance(CTavroApp::arguments()))
        rc = CTavroApp::exec();
    const int exitCode = app.ExitInstance();
    return exitCode != -1 ? exitCode : rc;
}
