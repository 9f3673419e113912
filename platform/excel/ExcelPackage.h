// SPDX-License-Identifier: GPL-3.0-or-later
// Package-level work on .xlsx files (zip parts, libzip): the sheet names of
// a workbook, and appending the sheets of one workbook to a copy of another
// without touching the copy's existing sheets or other parts.
#pragma once

#include <QString>
#include <QStringList>

// The sheet names of a workbook in tab order, once the package passed a
// strict reader's check (see WorkbookCheck.h); false with one Japanese
// message naming the file when it cannot be read or is damaged.
bool ReadWorkbookSheetNames(const QString &file, QStringList *names, QString *message);

// Writes to out a copy of original with every sheet of donor appended
// behind its own sheets: the donor's styles are appended to the original's
// (their indexes shifted; an original without styles, or without a table
// of them, gets what the new sheets need) and its shared strings become
// inline strings. The workbook, its relationships, the content types and
// the styles are read and written as XML (see PartXml.h), whatever prefixes,
// encoding or layout their producer chose. The new sheets' relationship ids
// and part names are unique in the package whatever it already holds (a
// workbook may be added to many times). The original is checked again
// first. The original's other parts are copied byte for byte. False with
// one Japanese message naming original (out is then incomplete), and
// *writeErrno set when the system refused a write of out.
bool AppendSheetsToPackage(const QString &original, const QString &donor, const QString &out, QString *message,
                           int *writeErrno = nullptr);

// The cause when a workbook the program made fails the check: said to be
// the program's, not the user's file's.
QString OwnWorkbookFaultText(const QString &cause);

// True when file is a sound workbook package: its zip directory is
// consistent and it passes a strict reader's check (see WorkbookCheck.h).
// False with the cause (Japanese, with the library's or the system's code).
bool CheckPackage(const QString &file, QString *cause);

