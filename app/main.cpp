// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/StringTable.h"
#include "app/TavroApp.h"
#include "platform/prompt/MessageBox.h"
#include "platform/prompt/MessageBoxDialog.h"
#include "printing/PrintJob.h"

// Starts the application, runs its event loop only if InitInstance succeeds, and calls
// ExitInstance either way.
int main(int argc, char *argv[])
{
    KeepPrintBuffersInHeap();
    CTavroApp app(argc, argv);
    // Installed before InitInstance so that messages raised during start-up already use it.
    SetMessageBoxHandler([](const QString &text, const QString &caption, unsigned flags) {
        return ShowMessageBoxDialog(text, caption.isEmpty() ? LoadString(128) : caption, flags);
    });
    int rc = 0;
    if (app.InitInstance(CTavroApp::arguments()))
        rc = CTavroApp::exec();
    // The loop's code counts only when this is -1.
    const int exitCode = app.ExitInstance();
    return exitCode != -1 ? exitCode : rc;
}
