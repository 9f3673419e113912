// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers shared by Seedlink's readers and writers.
#pragma once

#include <QString>

class DaoException;
class DaoRecordset;

// The connect string of the suite's company files (the file password is a
// setting, as for the program's own company files).
QString SeedlinkConnectString();
// "DAO Error %s" with the engine's description, OK button.
int ReportDaoError(const DaoException &e);
// Field values by position; Null reads as 0 or the empty text.
qint64 FieldInt(const DaoRecordset &rs, int column);
double FieldDouble(const DaoRecordset &rs, int column);
QString FieldText(const DaoRecordset &rs, int column);
// Stores the text, or Null when it is empty.
void SetTextOrNull(DaoRecordset &rs, int column, const QString &text);

// Adds one line at the end of Seedlink's log file, the file replaced whole
// through the safe writer (a full disk never cuts what the log held).
// 0 when written, else the errno: there is no one to tell but the caller.
int AppendSeedlinkLog(const QString &file, const QString &line);

// The running program's file (bounded like the host path buffer).
QString SeedlinkProgramPath();
// The department dialog mode of a program file: the lower-cased name
// without ".exe" ends in "pelvar" (1) or "tavro" (2), else 0.
int SeedlinkHostModeOfProgram(const QString &programPath);
// Whether the running program reads both parts of company records (the
// suite's program whose name ends in "dorsik"); the others read part 0.
bool SeedlinkHostReadsBothParts();

// The host's wait cursor while alive (when the host has a GUI).
class SeedlinkWaitCursor {
public:
    SeedlinkWaitCursor();
    ~SeedlinkWaitCursor();
    SeedlinkWaitCursor(const SeedlinkWaitCursor &) = delete;
    SeedlinkWaitCursor &operator=(const SeedlinkWaitCursor &) = delete;

private:
    bool m_shown = false;
};
