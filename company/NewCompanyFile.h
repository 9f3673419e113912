// SPDX-License-Identifier: GPL-3.0-or-later
// Making a new company file: the generated file name, the target folder
// (with the optional company subfolder), the template that fits the chosen
// kind, account system, search keys and code length, and the file itself.
// The new file is built completely under a private name beside the target
// and renamed into place only when every step worked, so a failed creation
// never leaves a half-made company file and never touches an existing one.
// File and folder names made from user text are reduced to one safe name
// component and stay inside the chosen folder.
#pragma once

#include <QString>

struct CompanyInfo;

// The generated file title: era display "<name><era letter><year>年<month>月期"
// (eraNumber 0-4 明治…令和, -1 none: no letter), Western display
// "<name><year>年<month>月期". The name is used as typed (made safe later).
QString GenerateCompanyFileName(const QString &companyName, bool western, int eraNumber, int year, int month);

// The file name as it may be used on disk: one name component, no
// separators, no "..", no control characters.
QString SafeCompanyFileTitle(const QString &fileName);

// A record for a new company: all zero but the suite's defaults of a new file.
void InitNewCompanyRecord(CompanyInfo *rec);

// What the new-company dialog enters into the record.
struct NewCompanyValues {
    int kind = 0; // 0 corporation, 1 sole proprietor
    QString code; // read as an integer
    QString name;
    QString reading;
    int western = 0;
    int periodStart = 0; // yyyymmdd
    int periodEnd = 0;
    int term = 1;
    int fourDigits = 0;
    int accountSystem = 0;
    int costReport = 0;
    int departments = 0;
    int searchKana = 0;
};
// Fills the dialog's fields of the record (name and reading cut to 40
// CP932 bytes); every other byte stays as it is.
void FillCompanyRecord(CompanyInfo *rec, const NewCompanyValues &v);

struct NewCompanyTarget {
    QString basePath;          // folder + safe title, no extension
    bool folderFailed = false; // the company subfolder could not be made
};

// The base path of the new file in folder (the company subfolder, named
// after the company name, when companyFolder is set; made when missing).
// When the subfolder cannot be made, the folder itself is used and
// folderFailed is set.
NewCompanyTarget ResolveNewCompanyTarget(const QString &folder, const QString &fileName, bool companyFolder,
                                         const QString &companyName);

// The template company file for the given choices (kind, account system,
// search keys, code length) in the template folder.
QString NewCompanyTemplatePath(const CompanyInfo &choices);

enum class NewCompanyResult {
    Ok,
    TemplateMissing, // no template for the choices: nothing created
    NotWritable,     // the folder cannot take the file: nothing created
    Failed,          // a step failed: nothing created, the old file kept
};

// Creates basePath + ".ma1" from templatePath with the session's record
// (AppData().m_companyInfo, which the dialog has filled): the record tables
// and the module tables are made in it, and, with copySourceBase not empty,
// the account tables of that company are copied with their amounts
// cleared. An existing file of that name is replaced (the caller has
// asked). error receives a text for the user on failure.
NewCompanyResult CreateNewCompanyFile(const QString &templatePath, const QString &basePath,
                                      const QString &copySourceBase, QString *error = nullptr);

// The account tables of the copy source, in the order they are copied.
const QStringList &CopiedAccountTables();

// Copies the account tables of sourceFile into destinationFile and clears
// the carried-forward and period amounts of 勘定科目 and 補助科目. False
// when the two files could not be opened for copying (nothing copied).
bool CopyAccountTables(const QString &sourceFile, const QString &destinationFile);

// Whether another program (or another user) has the company file at path
// open: an exclusive open of it is refused as in use. A file not there is
// held by nobody.
bool CompanyFileHeldByAnother(const QString &path);
// The same with the files' connect string; clearError (when given) receives
// the message to show when the amounts could not be cleared (under the
// engine's heading, unless it says itself what stands where).
bool CopyAccountTables(const QString &sourceFile, const QString &destinationFile, const QString &connect,
                       QString *clearError = nullptr);
