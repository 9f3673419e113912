// SPDX-License-Identifier: GPL-3.0-or-later
// The two ways into the next-year update: the main frame's command 次年度更新
// and the start of the program with a company file and "/update".
#pragma once

#include <QString>

class CCommandSink;

// Command 32771 (the rights check is the frame's): refused for a read-only
// session; closes the screens, runs the wizard and opens the next year's
// file when the update finished.
void RunNextYearCommand(CCommandSink *frame);

// The "/update" start for a company file (base path): the session without
// a main frame, the wizard as the only window. Returns the exit code: 1
// when the wizard was cancelled or the update failed, else 0.
int RunNextYearUpdateStart(const QString &basePath);
