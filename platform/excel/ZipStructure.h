// SPDX-License-Identifier: GPL-3.0-or-later
// The zip layer of a workbook as a strict reader judges it, from the raw
// bytes: libzip reads past fields it has no API for (the version needed to
// extract, the patched-data flag) and its own consistency checks refuse
// packages that are sound. Used by the workbook code of this folder only.
#pragma once

#include <QByteArray>
#include <QString>

// Checks the zip structure of a package's bytes: one end-of-central-
// directory record ending the file, on disk 0, its entry counts and the
// directory's size and offset exact; each directory entry and the local
// header at its offset agree (name, method, time, version, and CRC and
// sizes unless a data descriptor holds them); no version needed beyond
// 6.3, no encryption or patched data, methods stored or deflated only,
// extra fields well formed, no two members' bytes overlapping. False with
// what is wrong (Japanese, naming the part where there is one).
bool CheckZipStructure(const QByteArray &bytes, QString *problem);

// The same for a file; *system is set when the system refused the read.
bool CheckZipFile(const QString &file, QString *problem, bool *system);
