// SPDX-License-Identifier: GPL-3.0-or-later
// What this folder needs of a zip package beyond libzip itself: libzip's
// errors in Japanese, and the check a reader makes of a workbook before
// anything is added to it. Used by the workbook code of this folder only.
#pragma once

#include <QString>

#include <zip.h>

// The namespace of a package's relationships and of the workbook's r:id.
inline constexpr const char *kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A libzip error in Japanese: a system error as OsErrorText words it (its
// errno kept), any other with libzip's own code "(libzip n)".
QString ZipErrorText(const zip_error_t *error);
// True when the error is the system's (a disk, a right), not the file's.
bool IsZipSystemError(const zip_error_t *error);

// Checks an open workbook package as a reader would: every part reads back
// whole, every XML part is well formed, every relationship has a unique id
// and a target that is present, the parts the workbook is made of are
// there, and its sheets' names (in any case), sheetIds and r:ids are unique
// with every r:id among the workbook's relationships. False with what is
// wrong (Japanese); *system is set when the system refused a read.
bool CheckWorkbookPackage(zip_t *z, QString *problem, bool *system);
