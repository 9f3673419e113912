// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/HelpLinks.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "session/AppData.h"
#include "framework/StringTable.h"
#include "platform/prompt/MessageBox.h"

#ifndef TAVRO_WEBSITE
// Opens local help and web pages in the user's browser. Both help calls go through openHelp, which
// gets an existing page from HelpFile or reports that help is not installed; pages and web
// addresses then end in openAddress. The address here applies only when the build defines none.
#define TAVRO_WEBSITE "https://www.harbeck.example"
#endif

QString MakerWebSite()
{
    return QStringLiteral(TAVRO_WEBSITE);
}

QString HelpFile(int context)
{
    const QString dir = AppData().m_strProgramDataDir + QStringLiteral("help/");
    const QString topic = dir + QStringLiteral("%1.html").arg(context);
    // A topic without a page of its own falls back to the index; context 0 goes straight there.
    if (context != 0 && QFileInfo::exists(topic))
        return topic;
    const QString index = dir + QStringLiteral("index.html");
    return QFileInfo::exists(index) ? index : QString();
}

namespace {
// Opens the address in the user's browser; where none starts, the user is
// told so and given the address to open by hand.
void openAddress(const QUrl &url)
{
    if (QDesktopServices::openUrl(url))
        return;
    TvrMessageBox(QStringLiteral("ブラウザを起動できませんでした。\n次のアドレスをブラウザで開いてください。\n%1")
                      .arg(url.toDisplayString(QUrl::PreferLocalFile)),
                  LoadString(128), MB_OK | MB_ICONWARNING);
}

void openHelp(int context)
{
    const QString file = HelpFile(context);
    if (file.isEmpty()) {
        TvrMessageBox(QStringLiteral("ヘルプがインストールされていません。"), LoadString(128), MB_OK | MB_ICONINFORMATION);
        return;
    }
    openAddress(QUrl::fromLocalFile(file));
}
} // namespace

void OpenHelpIndex()
{
    openHelp(0);
}

void OpenHelpTopic(int context)
{
    openHelp(context);
}

void OpenWebPage(const QString &path)
{
    // The path is appended as it stands, so it must bring its own leading slash when the site
    // address has no trailing one.
    openAddress(QUrl(MakerWebSite() + path));
}
