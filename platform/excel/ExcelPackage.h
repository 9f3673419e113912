// SPDX-License-Identifier: GPL-3.0-or-later
// Package-level work on .xlsx files (zip parts, libzip): the sheet names of
// a workbook, and appending the sheets of one workbook to a copy of another
// without touching the copy's existing sheets or other parts.
#pragma once

#include <QString>
#include <QStringList>

// The sheet names of a workbook in tab order; false with a description
// when the file is not a readable workbook.
bool ReadWorkbookSheetNames(const QString &file, QStringList *names, QString *error);

// Writes to out a copy of original with every sheet of donor appended
// behind its own sheets: the donor's styles are appended to the original's
// (their indexes shifted) and its shared strings become inline strings.
// The new sheets' relationship ids are unique in the package whatever it
// already holds (a workbook may be added to many times).
// The original's other parts are copied unchanged. False with a
// description on failure (out is then incomplete).
bool AppendSheetsToPackage(const QString &original, const QString &donor, const QString &out, QString *error);

// True when file is a complete zip package: its directory is consistent and
// every part reads back whole with its checksum. False with a description.
bool CheckPackage(const QString &file, QString *error);
