// SPDX-License-Identifier: GPL-3.0-or-later
// Copies whole tables (field definitions and rows) from a template company
// file, or from any other company-format file, into a company database. A
// table that is replaced is built beside the old one and swapped in one
// transaction, so a failed copy leaves the destination as it was. Shows no
// messages: every database error becomes the result 0.
#pragma once

#include <memory>

#include <QString>

class DaoDatabase;
struct CompanyInfo;

class CTableCopier {
public:
    CTableCopier();
    ~CTableCopier();
    CTableCopier(const CTableCopier &) = delete;
    CTableCopier &operator=(const CTableCopier &) = delete;

    // The template that fits the open company's record.
    static QString GetTemplateDatabasePath();
    // "K{N|K}{nn}{R|K}{3|4}.mdb" for a company record: kind, account system
    // (below 10 → 1, 13-19 → 13), search-key input and code length.
    static QString TemplateFileName(const CompanyInfo &info);
    // The folder the templates ship in: the program folder unless set.
    static QString TemplateFolder();
    static void SetTemplateFolder(const QString &folder);

    // Source = the template, destination = the session database.
    int OpenTemplate();
    // Source opened read-only, destination shared and writable; both owned.
    int OpenFiles(const QString &sourcePath, const QString &destinationPath);
    // The same with the files' connect string (the session's by default).
    int OpenFiles(const QString &sourcePath, const QString &destinationPath, const QString &connect);
    // Replaces the destination's table by the source's; 0 when the source has
    // no such table or the copy failed (the destination then keeps its table).
    int CopyTable(const QString &table);
    // For CF-CODE only: replaces the destination's rows of one POS value by
    // the source's rows of that value. The first argument is not used.
    int CopyRowsWhere(int unused, int pos);
    // Closes the source and, when owned, the destination.
    void Close();

private:
    bool copyRows(const QString &sourceSql, const QString &destinationTable);

    std::unique_ptr<DaoDatabase> m_source;
    std::unique_ptr<DaoDatabase> m_ownedDestination;
    DaoDatabase *m_destination = nullptr;
    int m_ownership = 0;
};
