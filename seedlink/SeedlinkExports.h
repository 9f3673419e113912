// SPDX-License-Identifier: GPL-3.0-or-later
// Entry points of libseedlink.so that the suite's programs call. Paths are
// UTF-8, company paths without extension. Every function runs on the host's
// UI thread (a QApplication must exist for those that show a dialog) and
// none lets an exception out.
#pragma once

#define SEEDLINK_EXPORT __attribute__((visibility("default")))

// The suite's 324-byte company record (session/CompanyInfo.h): part 0 =
// bytes 0-175 (the .mk1), part 1 = bytes 176-323 (the .md1).
struct CompanyInfo;

extern "C" {
// The optional last argument of DllCreateCompany: four pointers owned by
// the caller, each may be null.
typedef struct DbLinkBlock {
    int *uid;                   // in: the company's UID (0 or -1 none); out: the UID entered or picked
    const char *const *presets; // 15 UTF-8 texts for a new company (empty = keep), or null
    int *registerNew;           // out: 1 when 新規登録 was ticked
    int *linkMode;              // in: 2 makes the UID read-only
} DbLinkBlock;

// Version of the export set, so a caller can tell what it may call.
SEEDLINK_EXPORT int SeedlinkVersion();

// Runs the department dialog on the company; 1 when the user ended it with
// 登録終了 and the departments were saved (the caller reloads them), else 2.
// The dialog's mode follows the running program (see SeedlinkHostMode).
SEEDLINK_EXPORT int DllBumonDialog(const char *companyPath);

// Runs the new-company dialog. buffer holds two halves of bufferSize / 2
// bytes: the first in: the company to edit (empty: a new company), out: the
// company's path; the second out (whatever the result): the model
// company's path ending with its dot, or empty. bufferSize must be at least
// 520. Returns 1 (IDOK) or 2 (IDCANCEL).
SEEDLINK_EXPORT int DllCreateCompany(int programKind, struct CompanyInfo *record, char *buffer,
                                     unsigned int bufferSize, DbLinkBlock *link);

// Reads the company's record. An empty path returns null and does nothing;
// otherwise the record is read (an old-format company is converted first)
// and the result is the library's copy of the path, valid until the next
// call of DllGetCompany, DllWriteCompany or DllWriteData. A .mk1 that
// cannot be opened leaves the record as it was. An old-format company
// whose conversion fails gives null and leaves the record as it was.
SEEDLINK_EXPORT const char *DllGetCompany(const char *companyPath, struct CompanyInfo *record);
// Reads the record of the company's .mk1 (no conversion).
SEEDLINK_EXPORT void DllGetNameCompany(const char *companyPath, struct CompanyInfo *record);
// Writes part 0 into the company's .mk1; with askOverwrite 1 and an
// existing file asks first. An empty path does nothing.
SEEDLINK_EXPORT void DllWriteCompany(const char *companyPath, const struct CompanyInfo *record, int askOverwrite);
// Writes part 1 into the company's .md1. An empty path does nothing.
SEEDLINK_EXPORT void DllWriteData(const char *companyPath, const struct CompanyInfo *record);

// The department dialog mode of the running program: 1 for the payroll
// program, 2 for the depreciation program, else 0.
SEEDLINK_EXPORT int SeedlinkHostMode();
// The same for any program file: the lower-cased name without ".exe" ends
// in "pelvar" (1) or "tavro" (2).
SEEDLINK_EXPORT int SeedlinkHostModeOf(const char *programPath);

// The host's message boxes: with a handler every box of Seedlink goes
// through it (texts UTF-8; returns the reply, IDOK = 1 …); with none
// Seedlink shows its own, or in a host without a GUI application writes
// them to its log (seedlink.log in the cache folder "HARBECK" of the user)
// and answers OK, No or Cancel. The handler stays until replaced.
typedef int (*SeedlinkMessageBoxFn)(const char *text, const char *caption, unsigned flags);
SEEDLINK_EXPORT void SeedlinkSetMessageBoxHandler(SeedlinkMessageBoxFn handler);
}
