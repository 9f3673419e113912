// SPDX-License-Identifier: GPL-3.0-or-later
// The suite's company files: P.mk1 holds part 0 of the company record and
// the company-wide small tables, P.md1 part 1 and the accounting tables
// (made from a template), P.mg1 belongs to the old format only. Creating,
// reading, writing and converting them. A file is never replaced by one
// that was not read back: new files are built beside their final name and
// renamed into place, and an existing company is only overwritten after
// the user agreed. Database errors are shown here and never escape.
#pragma once

#include <QString>

struct CompanyInfo;

namespace seedlink {

// What lies at a company's .mk1 path.
enum class CompanyFileKind {
    Missing,   // no such file
    Database,  // a company database
    OldFormat, // a record file of the old format (324 bytes or more)
    Other,     // anything else (read as a database, so the user is told)
};
CompanyFileKind ClassifyCompanyFile(const QString &mk1Path);

// P.mk1 → P.md1 (the last three characters replaced).
QString SiblingFile(const QString &path, const char *extension);

// Creates the .mk1 at mk1Path with its tables (the file must not exist),
// adds 基本情報 to the existing .md1 at md1Path, sets its Version to 3 and
// writes part 0 and part 1 of the record. 1 when everything was written;
// 0 after an error (shown), the new .mk1 then removed.
int CreateCompanyDatabase(const QString &mk1Path, const QString &md1Path, const CompanyInfo *rec);

// Reads part 0 from the .mk1 and, for the host programs that want both
// parts, part 1 from the .md1, with the busy and repair questions. Always
// 0: callers judge by the record.
int ReadCompanyRecord(const QString &mk1Path, CompanyInfo *rec);

// Writes part 0 (bytes 0-175) into the .mk1 or part 1 (bytes 176-323) into
// the .md1 next to it, as the one row of 基本情報. A record with both
// period dates 0 is refused with a message.
bool WriteCompanyRecord(const QString &mk1Path, const CompanyInfo *rec, int part);

// Converts the old-format company at companyPath (no extension): archives
// its files in name.cab, builds the new .mk1 beside the old one, copies the
// four company tables out of the .md1, and only when the new file reads
// back keeps the old .mk1 as .m00 and puts the new one in its place. Ends
// by reading the record from the converted files. Any failure before the
// swap is shown and leaves the old .mk1 in place (the .md1 may already
// hold its 基本情報 table and Version 3); false then.
bool ConvertOldCompany(const QString &companyPath, CompanyInfo *rec);

// Copies the account tables of the model company's .md1 (modelPath ends
// with the dot) into companyPath's .md1 and clears their amounts. false
// after a message when the files could not be opened or cleared.
bool CopyModelAccountTables(const QString &modelPath, const QString &companyPath);

// The longest company path (UTF-8 bytes) a host's buffer half takes.
constexpr int kHostPathMax = 259;

enum class SuiteStoreResult {
    Stored,   // the company was created or written
    Declined, // the user would not overwrite: a new company's dialog stays
              // open, an edit ends as cancelled
    Failed,   // an error was shown; nothing of an existing company changed
};

// Creates a new suite company at basePath (folder + file title, no
// extension) from the record: asks before replacing an existing .mk1 or
// .md1, copies the template that fits the record (or, with a model path,
// the model's kind, code length and search keys; the record's account
// system then becomes 0), builds both files beside their names, copies the
// model's account tables, and renames them into place once they read back.
// The dialog of new companies and the export both use it.
SuiteStoreResult CreateSuiteCompany(const QString &basePath, CompanyInfo *rec, const QString &modelPath);

// Stores an edited record: writes part 0 into basePath's .mk1 after the
// user agreed to overwrite it (No → Declined, the record put back from
// original); builds the files when the .mk1 is missing.
SuiteStoreResult StoreEditedSuiteCompany(const QString &basePath, CompanyInfo *rec, const CompanyInfo &original);

} // namespace seedlink
