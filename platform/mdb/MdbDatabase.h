// SPDX-License-Identifier: GPL-3.0-or-later
// Read-only access to the Jet (.mdb) files of the previous product, over
// libmdb: tables and columns by name, text and 32-bit numbers, the row
// count of a table's definition. Files of the older 2 KB page format hold
// their text in CP932, the newer 4 KB format in UCS-2. Errors are thrown as
// DaoException with the engine's codes: 3024 no such file, 3343 not a
// database or damaged (also a table the catalog names whose definition
// cannot be read, or that yields fewer rows than its definition counts),
// 3078 no such table, 3265 no such column. The
// connect string's password is accepted and never checked by the reader.
// libmdb can crash on a damaged file: the program itself reads old files
// only through the reader program (MdbReader.h), which runs these classes.
#pragma once

#include <memory>

#include <QString>
#include <QStringList>

class CMdbDatabase {
public:
    CMdbDatabase();
    ~CMdbDatabase();
    CMdbDatabase(const CMdbDatabase &) = delete;
    CMdbDatabase &operator=(const CMdbDatabase &) = delete;

    void Open(const QString &path, const QString &connect = QString());
    void Close();
    bool IsOpen() const;
    const QString &path() const { return m_path; }

private:
    friend class CMdbRecordset;
    struct Private;
    std::unique_ptr<Private> d;
    QString m_path;
};

// The rows of one table, the named columns in the order given, read
// forward only.
class CMdbRecordset {
public:
    CMdbRecordset(CMdbDatabase &db, const QString &table, const QStringList &columns);
    ~CMdbRecordset();
    CMdbRecordset(const CMdbRecordset &) = delete;
    CMdbRecordset &operator=(const CMdbRecordset &) = delete;

    // The number of rows the table's definition records.
    int RecordCount() const;
    // Reads the next row; false after the last one.
    bool MoveNext();
    // A column of the current row by its place in the list (Null reads as
    // an empty text and as 0).
    QString GetText(int column) const;
    int GetInt(int column) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
