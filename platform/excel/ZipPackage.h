// SPDX-License-Identifier: GPL-3.0-or-later
// What this folder needs of a zip package beyond libzip itself: libzip's
// errors in Japanese. Used by the workbook code of this folder only.
#pragma once

#include <QString>

#include <zip.h>

// The namespace of the workbook's r:id, and the stem of the relationship
// types of a workbook's parts.
inline constexpr const char *kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The namespaces of the content types, of relationship parts and of
// SpreadsheetML.
inline constexpr const char *kTypesNs = "http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr const char *kPackageRelsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr const char *kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// A libzip error in Japanese: a system error as OsErrorText words it (its
// errno kept), any other with libzip's own code "(libzip n)".
QString ZipErrorText(const zip_error_t *error);
// True when the error is the system's (a disk, a right), not the file's.
bool IsZipSystemError(const zip_error_t *error);
