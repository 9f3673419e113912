// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and closing the company database as the session, and the work
// every company open does after it (caches, login, posting of queued
// journal entries, budget-table migration), headless so that the main
// frame and the command-line update call the same code. A file that is not
// a readable company file is refused before anything is written to it. A
// file another computer holds is opened read-only on a private copy (taken
// with the journal of a save under way, and checked whole) in a folder only
// this user can read, removed when the session closes.
#pragma once

#include <functional>

#include <QString>

class DaoRecordset;

// Opens g_szCompanyDbFile as the session; 1 when open and prepared, 0 when
// refused or failed (messages shown, session closed). mode 1 only for the
// first open of a newly created file.
int OpenCompanySession(int mode);
void CloseCompanySession();
// Sets a text field of the row being edited, or Null when text is empty.
void SetFieldStringOrNull(DaoRecordset *recordset, int field, const QString &text);

// Empties every session cache (departments, account master, users and
// rights, common and consumption-tax settings).
void ClearSessionCaches();

// Reads the departments, the account master, the consumption-tax and the
// company-wide settings of the open session again (after a dialog that
// edits them stored its changes, or before one that must start from them).
// When any of them could not be read, every cache stays as it was and the
// failure is said once, naming the file: that screen cannot open (screen
// given) or the caches were not read again. True when all were read.
bool ReloadSessionCaches(const QString &screen = QString());
// Moves on with every ReloadSessionCaches that read everything: a screen
// that asked for an editor of the masters tells by it whether the editor
// ran at all.
unsigned SessionCachesReadCount();

struct CompanyOpenHooks {
    // The login dialog: fills name and password, false when cancelled.
    std::function<bool(QString *name, QString *password)> login;
    // Told to forget the last file (profile DataOldFile) after a failed open.
    std::function<void()> forgetLastFile;
};

// The session of the "/update" start: the session open and the caches
// (departments, accounts, tax and company-wide settings), no login. 1 when open.
int OpenCompanySessionWithCaches();

// The main frame's open of the company at AppData().m_strDataPath (record
// already read): the session open, the caches, the login, the posting and
// the budget migration. 1 when the company is open afterwards.
int OpenCompanyFile(int mode, const CompanyOpenHooks &hooks = {});
// Ends the session and writes the automatic backup (not for a read-only
// session). The caller has asked the rights check and the question.
void CloseCompanyFile();
// The automatic backup of one company file: five generations of cabinets
// "<title>_償却_<n>.cab" in the backup folder, newest 1. The new cabinet is
// written completely before the older ones move, so a failed backup keeps
// every previous generation. False when it failed (message shown).
bool AutoBackup(const QString &basePath);

// The private folder of the current read-only copy; empty when none.
QString ReadOnlyCopyFolder();
