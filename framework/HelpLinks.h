// SPDX-License-Identifier: GPL-3.0-or-later
// Help and the maker's web pages. Help is a set of local HTML pages in the
// program data folder ("help/index.html", "help/<topic>.html"); when it is
// not installed the user is told so. Pages open in the user's browser;
// where none starts, the user is given the address instead.
#pragma once

#include <QString>

void OpenHelpIndex();
void OpenHelpTopic(int context);
// A page of the maker's web site (path from the site's root).
void OpenWebPage(const QString &path);
// The maker's web site, a setting of the build.
QString MakerWebSite();
// The local help file of a topic (0: the index); empty when not installed.
QString HelpFile(int context);
