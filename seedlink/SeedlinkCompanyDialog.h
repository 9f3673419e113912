// SPDX-License-Identifier: GPL-3.0-or-later
// What DllCreateCompany hands the new-company dialog (dialog 130) and gets
// back. The dialog stores the company with seedlink::CreateSuiteCompany or
// seedlink::StoreEditedSuiteCompany (seedlink/SuiteCompanyFile.h).
#pragma once

#include <QString>
#include <QStringList>

struct CompanyInfo;

struct SeedlinkCompanyDialogArgs {
    int programKind = 0;            // 1 = the accounting program
    CompanyInfo *record = nullptr;  // in/out
    QString path;                   // in: the company to edit, empty for a new one; out: the company's path
    int pathLimit = 259;            // the longest path (UTF-8 bytes) the caller takes back
    QString modelPath;              // out: the model company's path ending with the dot, or empty
    // The database link, when the caller gave a link block.
    bool hasLink = false;
    int *uid = nullptr;             // in/out, may be null
    QStringList presets;            // 15 texts, or empty for none
    int *registerNew = nullptr;     // out, may be null
    int *linkMode = nullptr;        // in, may be null
};

// Runs the new-company dialog modally; IDOK or IDCANCEL.
int RunSeedlinkCompanyDialog(SeedlinkCompanyDialogArgs &args);
