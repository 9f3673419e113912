// SPDX-License-Identifier: GPL-3.0-or-later
// Entry points of libseedlink.so that the suite's programs call. Paths are
// UTF-8, company paths without extension. Every function runs on the host's
// UI thread (a QApplication must exist for those that show a dialog) and
// none lets an exception out.
#pragma once

#define SEEDLINK_EXPORT __attribute__((visibility("default")))

extern "C" {
// Version of the export set, so a caller can tell what it may call.
SEEDLINK_EXPORT int SeedlinkVersion();

// Runs the department dialog on the company; 1 when the user ended it with
// 登録終了 and the departments were saved (the caller reloads them), else 2.
// The dialog's mode follows the running program (see SeedlinkHostMode).
SEEDLINK_EXPORT int DllBumonDialog(const char *companyPath);

// The department dialog mode of the running program: 1 for the payroll
// program, 2 for the depreciation program, else 0.
SEEDLINK_EXPORT int SeedlinkHostMode();
// The same for any program file: the lower-cased name without ".exe" ends
// in "pelvar" (1) or "tavro" (2).
SEEDLINK_EXPORT int SeedlinkHostModeOf(const char *programPath);

// The host's message boxes: with a handler every box of Seedlink goes
// through it (texts UTF-8; returns the reply, IDOK = 1 …); with none
// Seedlink shows its own. The handler stays until replaced.
typedef int (*SeedlinkMessageBoxFn)(const char *text, const char *caption, unsigned flags);
SEEDLINK_EXPORT void SeedlinkSetMessageBoxHandler(SeedlinkMessageBoxFn handler);
}
