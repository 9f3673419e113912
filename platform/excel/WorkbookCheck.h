// SPDX-License-Identifier: GPL-3.0-or-later
// The check a strict reader makes of a workbook package before anything is
// added to it, and where the parts the adding rewrites are. Every XML part
// is parsed by a conforming parser (libxml2, XML 1.0 names, namespaces, no
// document type); the package rules are those of Open Packaging (part
// names compared without regard to case, a content type for every part,
// relationships with unique ids and targets that are there) and of
// SpreadsheetML (the workbook found through the package's officeDocument
// relationship, each part in the role its relationship gives it, sheets
// with names a spreadsheet takes and distinct sheetIds, style and shared
// string indexes inside their tables, a table left out holding none but
// its default entry 0; a relationship to a place inside the document, as
// "#Sheet1!A1", names no part). Used by the workbook code of this
// folder only.
#pragma once

#include <vector>

#include <QString>

#include <zip.h>

// Where the parts of a checked workbook are, by their names in the zip
// (as stored, whatever their case).
struct WorkbookLayout {
    QString contentTypes;
    QString workbook;
    QString workbookRels;
    QString styles;        // empty when the workbook has none
    QString sharedStrings; // empty when the workbook has none
    struct Sheet {
        QString name;
        QString part;
    };
    std::vector<Sheet> sheets; // in tab order
};

// Checks an open workbook package (see the file comment); every part is
// read whole, so a damaged compressed part is found too. False with what
// is wrong (Japanese, naming the part); *system is set when the system
// refused a read. layout, when given, is filled on success.
bool CheckWorkbookPackage(zip_t *z, QString *problem, bool *system, WorkbookLayout *layout = nullptr);
