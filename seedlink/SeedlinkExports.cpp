// SPDX-License-Identifier: GPL-3.0-or-later
#include "seedlink/SeedlinkExports.h"

#include <unistd.h>

#include <QApplication>
#include <QFileInfo>

#include "platform/prompt/MessageBox.h"
#include "platform/prompt/MessageBoxDialog.h"
#include "seedlink/KanjouBumonDialog.h"

namespace {

SeedlinkMessageBoxFn g_hostBoxes = nullptr;

// Seedlink's own copy of the prompt path sends its boxes to the host when
// the host asked for them, else shows them itself.
void installPrompt()
{
    SetMessageBoxHandler([](const QString &text, const QString &caption, unsigned flags) {
        if (g_hostBoxes)
            return g_hostBoxes(text.toUtf8().constData(), caption.toUtf8().constData(), flags);
        return ShowMessageBoxDialog(text, caption, flags);
    });
}

QString programPath()
{
    // The running program's file, bounded like the host path buffer.
    char buffer[2048] = {};
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? QString::fromUtf8(buffer, int(n)) : QString();
}

} // namespace

int SeedlinkVersion()
{
    return 2;
}

int SeedlinkHostModeOf(const char *programPath)
{
    QString name = QString::fromUtf8(programPath ? programPath : "").toLower();
    if (name.endsWith(QStringLiteral(".exe")))
        name.chop(4);
    if (name.endsWith(QStringLiteral("pelvar")))
        return 1;
    if (name.endsWith(QStringLiteral("tavro")))
        return 2;
    return 0;
}

int SeedlinkHostMode()
{
    return SeedlinkHostModeOf(programPath().toUtf8().constData());
}

void SeedlinkSetMessageBoxHandler(SeedlinkMessageBoxFn handler)
{
    g_hostBoxes = handler;
}

int DllBumonDialog(const char *companyPath)
{
    try {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || !companyPath)
            return IDCANCEL;
        installPrompt();
        CKanjouBumonDialog dlg(QString::fromUtf8(companyPath), SeedlinkHostMode(), QApplication::activeWindow());
        return dlg.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    } catch (...) {
        return IDCANCEL;
    }
}
