// SPDX-License-Identifier: GPL-3.0-or-later
// The program's folders: its own folder, the folder above one, and the
// program data folder found by its marker file datadir.pos. Folders are
// given with a trailing "/".
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The folder of the running program, with a trailing "/".
QString GetModuleFolder();
// The folder above (a trailing "/" of the input is ignored; kept on output).
QString GetParentFolder(const QString &folder);
// Every file named fileName (case ignored) below folder, depth first.
void FindFilesRecursive(const QString &folder, const QString &fileName, QStringList &found);
// The 20 bytes the marker file must hold (a setting of the build).
QByteArray DataDirMarkerText();
// The program data folder: the folder of the first datadir.pos below the
// start folder (else below its parent) that holds exactly the marker
// text; the start folder itself when none does.
QString FindDataDirMarker(const QString &startFolder, const QByteArray &marker = DataDirMarkerText());
