// SPDX-License-Identifier: GPL-3.0-or-later
// The log database of personal-number operations: one SQLite file per
// company (the company name with ".log" in the log folder) holding the table
// LOGDATA2. Entries hold who did what and when, never a number or password.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <QString>

#include "platform/dao/DaoTypes.h"

class DaoDatabase;

struct CLogData2Rec {
    QString system;  // System (at most 127 bytes)
    QString menu;    // MenuID
    QString work;    // Flag
    qint64 time = 0; // seconds since 1970-01-01 UTC
    QString user;    // UserName (at most 63 bytes)
    QString comment; // Comment, its first 255 bytes
};

class CLogData2List {
public:
    CLogData2List();
    ~CLogData2List();

    // Appends every entry of LOGDATA2 in AutoNo order. Returns false when the
    // file exists but cannot be read (a missing file is an empty log); when
    // an interrupted write could not be undone, m_strLoadError says so,
    // naming the file.
    bool Load();
    void Clear() { m_rows.clear(); }
    const std::vector<std::unique_ptr<CLogData2Rec>> &rows() const { return m_rows; }
    std::vector<std::unique_ptr<CLogData2Rec>> &rows() { return m_rows; }

    // This computer's name (at most 63 bytes), the UserName of every entry.
    QString m_userName;
    // Why the last Load could not read the log, where more can be said
    // than that it could not.
    QString m_strLoadError;

private:
    std::vector<std::unique_ptr<CLogData2Rec>> m_rows;
};

// The six texts the log viewer shows and prints for an entry: user, local
// date and time ("%Y/%m/%d %H:%M:%S"), system, menu, work and comment.
std::array<QString, 6> LogData2Texts(const CLogData2Rec &rec);

// Longest filter pattern the log viewer takes, in characters.
constexpr int kMaxLogFilterChars = 256;

// The entries, oldest first, of which at least one text contains a match
// of the ECMAScript regular expression (case-sensitive); every entry for
// an empty pattern. An invalid pattern, one longer than
// kMaxLogFilterChars or one too costly to run gives no entries.
std::vector<const CLogData2Rec *> FilterLogData2(const std::vector<std::unique_ptr<CLogData2Rec>> &rows,
                                                 const QString &pattern);

// Empties an array of owned objects.
template <class T> void DeleteObArrayItems(std::vector<std::unique_ptr<T>> *items)
{
    items->clear();
}

// Appends one entry to the open company's log. Returns 0 when it was
// written or no company is open, -1 when the entry could not be written.
int AppendLogData2(CLogData2List *log, const QString &work, const QString &comment = QString());
// What the user is told when an entry could not be written.
QString LogWriteFailedMessage();
// Creates the log file with its table; 1, or 0 on failure.
int CreateLogDatabase();
// Creates LOGDATA2 in an open database (throws DaoException on failure).
void CreateLogData2Table(DaoDatabase *db);
// Fills a field description the way every side-database table is declared.
DaoFieldInfo MakeDaoFieldInfo(short ordinal, const QString &name, short type, long size);
// Makes a new side database file readable by its owner only (only a plain
// file of this user at path; a link there is not followed).
void RestrictToOwner(const QString &path);
