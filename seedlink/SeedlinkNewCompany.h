// SPDX-License-Identifier: GPL-3.0-or-later
// The suite's new-company dialog (130) as the library runs it for the
// suite's other programs: the new-company form with the library's ids, the
// presets and the database-link group, a new company's .mk1/.md1 pair made
// from a template (or the record of an existing pair written back), and
// the folders kept in the suite's settings file.
#pragma once

#include <functional>

#include <QString>

#include "seedlink/SeedlinkCompanyDialog.h"
#include "seedlink/SuiteCompanyFile.h"

class QWidget;
struct CompanyInfo;

// The company-file work the dialog asks for: the suite's company files
// (SuiteCompanyFiles()) or a test's own.
struct SeedlinkCompanyFiles {
    // Reads the record of mk1Path (what cannot be read stays as it was).
    std::function<void(const QString &mk1Path, CompanyInfo *rec)> readRecord;
    // Makes a new company at basePath (asks before replacing files).
    std::function<seedlink::SuiteStoreResult(const QString &basePath, CompanyInfo *rec, const QString &modelPath)>
        create;
    // Writes an edited record (asks first; Declined puts original back).
    std::function<seedlink::SuiteStoreResult(const QString &basePath, CompanyInfo *rec, const CompanyInfo &original)>
        storeEdited;
    // The company pick list of the database link; false when cancelled.
    std::function<bool(QWidget *parent, int *uid)> pickLinkedCompany;
};
SeedlinkCompanyFiles SuiteCompanyFiles();

// Runs the dialog on args (see SeedlinkCompanyDialog.h) with the given
// file work; 1 (made or written) or 2 (cancelled, nothing changed, or a
// path limit below the 259 bytes of a host's buffer half: nothing runs).
int RunSeedlinkCompanyDialog(SeedlinkCompanyDialogArgs &args, const SeedlinkCompanyFiles &files);

// The suite's settings file (section "Data": DataDir, DataDirKaikei,
// DataOldFile; section "DbLink": Tool, the database tool whose name shows
// the link group; it is never run).
QString SeedlinkSettingsFile();
QString SeedlinkDataValue(const QString &name);
// False (after a message) when the settings file cannot be written.
bool SetSeedlinkDataValue(const QString &name, const QString &value);
