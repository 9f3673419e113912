// SPDX-License-Identifier: GPL-3.0-or-later
// The program started with a company file and "/update", its wizard walked
// as a user walks it: Next on each page, then Finish. It is the program's
// own start-up and update; only the clicks and the message boxes (written
// to standard error and answered OK) stand in for the user. Just before
// the update starts it writes "running" on standard output, so that
// tools/nextyear-kill-trials can kill it at a chosen moment of the update.
#include <cstdio>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QWizard>

#include "app/TavroApp.h"
#include "platform/prompt/MessageBox.h"
#include "printing/PrintJob.h"

namespace {

void clickThrough()
{
    auto *wizard = qobject_cast<QWizard *>(QApplication::activeModalWidget());
    if (!wizard || !wizard->currentPage())
        return;
    QWizardPage *page = wizard->currentPage();
    if (page->isCommitPage()) {
        std::fputs("running\n", stdout);
        std::fflush(stdout);
        wizard->button(QWizard::CommitButton)->click();
    } else if (wizard->nextId() == -1) {
        wizard->button(QWizard::FinishButton)->click();
    } else {
        wizard->button(QWizard::NextButton)->click();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    KeepPrintBuffersInHeap();
    CTavroApp app(argc, argv);
    app.options().runUpdater = false;
    // A copy of its own: it never asks a running program to close.
    app.options().instanceName = QStringLiteral("tavro-update-trial-%1").arg(QCoreApplication::applicationPid());
    SetMessageBoxHandler([](const QString &text, const QString &, unsigned) {
        std::fprintf(stderr, "message: %s\n", text.toLocal8Bit().constData());
        return IDOK;
    });
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, &clickThrough);
    clicker.start(5);
    int rc = 0;
    if (app.InitInstance(CTavroApp::arguments()))
        rc = CTavroApp::exec();
    const int exitCode = app.ExitInstance();
    return exitCode != -1 ? exitCode : rc;
}
