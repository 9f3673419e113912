// SPDX-License-Identifier: GPL-3.0-or-later
// The next-year update without its wizard: naming the next year's company
// file, probing for one that exists, and the update itself. The update
// works on a private copy in a folder of its own beside the target
// (UpdateLeftovers.h) and puts it in place only after every step
// succeeded; a failure removes the folder and leaves both the current
// file and an existing next-year file as they were.
#pragma once

#include <functional>

#include <QString>

#include "session/CompanyInfo.h"

namespace nextyear {

enum class Probe { Missing, Exists, InUse, Foreign };
// Whether a company file exists, and whether another program holds it.
// Foreign: the name holds something that is no plain file of this user (a
// link, a pipe, another user's file …), never opened; *found then says
// what it is, in words for a message. InUse: *found says what stands at a
// companion's name (its journal) where that is what keeps the file from
// being taken, else nothing.
Probe ProbeFile(const QString &file, QString *found = nullptr);

struct Plan {
    QString nextBase;       // next year's file, no extension
    int mode = 0;           // 0 create it, 1 update the existing one
    CompanyInfo nextRecord; // the next year's record
    // Set by a failed update when the session's connection could not be
    // given back (said in a message): the caller closes the company.
    bool sessionLost = false;
};

enum class PlanResult { Ready, InUse };
// The start page's work: the folder and record of the open company give the
// next record (period end one year on) and the next file's name; an
// existing file of that name, or of the older "H" name with era years,
// switches to mode 1.
PlanResult PreparePlan(const CompanyInfo &current, const QString &currentBase, Plan *plan);

// The open session's shared connection, closed in mode 0 before the module
// tables are rebuilt and opened again when the update fails.
struct SessionConnection {
    std::function<void()> close;
    // True when the session is open again as it was (or was not open);
    // false with *why (the engine's words) when it could not be.
    std::function<bool(QString *why)> reopen;
    // After a finished update: the closed session lets go of its file.
    std::function<void()> leave;
};
// The connection of g_pDaoDatabase. While it is closed the file stays held
// by this program (its lock entry kept), so that nobody takes it meanwhile
// and the reopen finds it as it was left.
SessionConnection SharedSessionConnection();

// The step times of the last run, in milliseconds, for measurements.
struct StepTimes {
    qint64 copy = 0, record = 0, rebuild = 0, carry = 0, compact = 0, install = 0;
};

// The update of the run page. Fills the next record's period (mode 0) or
// takes it from the existing file (mode 1). current is the closing year's
// record, taken as a copy: the carry-forward puts the next period into the
// session's record while it runs. True when the next year's file is in
// place; false after a failure (reported; nothing left behind).
bool RunUpdate(Plan &plan, CompanyInfo current, const QString &currentBase, const SessionConnection &session = {},
               StepTimes *times = nullptr);

} // namespace nextyear
