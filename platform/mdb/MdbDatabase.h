// SPDX-License-Identifier: GPL-3.0-or-later
// Read-only access to the Jet (.mdb) files of the previous product, over
// libmdb: tables and columns by name, every value as UTF-8 text, the row
// count of a table's definition. Files of the older 2 KB page format hold
// their text in CP932, the newer 4 KB format in UCS-2. Errors are thrown as
// MdbError with the engine's codes: 3024 no such file, 3343 not a database
// or damaged (also a table the catalog names whose definition cannot be
// read, or that yields fewer rows than its definition counts), 3078 no such
// table, 3265 no such column.
// libmdb can crash on a damaged file: these classes run only inside the
// reader program (MdbReaderMain.cpp), which is why they use no Qt — the
// reader starts for every reading, and a small program starts quickly.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The engine's codes these classes raise: DaoError's numbers, named here
// since the reader links no Qt (MdbReader.cpp checks that they agree).
namespace MdbCode {
constexpr int FileNotFound = 3024;
constexpr int TableNotFound = 3078;
constexpr int InvalidOperation = 3219;
constexpr int ItemNotFound = 3265;
constexpr int NotADatabase = 3343;
} // namespace MdbCode

// An engine error code (MdbCode) with its UTF-8 text.
class MdbError : public std::runtime_error {
public:
    MdbError(int code, const std::string &text) : std::runtime_error(text), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

class CMdbDatabase {
public:
    CMdbDatabase();
    ~CMdbDatabase();
    CMdbDatabase(const CMdbDatabase &) = delete;
    CMdbDatabase &operator=(const CMdbDatabase &) = delete;

    // path in the file system's encoding (UTF-8).
    void Open(const std::string &path);
    void Close();
    bool IsOpen() const;
    const std::string &path() const { return m_path; }

private:
    friend class CMdbRecordset;
    struct Private;
    std::unique_ptr<Private> d;
    std::string m_path;
};

// The rows of one table, the named columns in the order given, read
// forward only.
class CMdbRecordset {
public:
    CMdbRecordset(CMdbDatabase &db, const std::string &table, const std::vector<std::string> &columns);
    ~CMdbRecordset();
    CMdbRecordset(const CMdbRecordset &) = delete;
    CMdbRecordset &operator=(const CMdbRecordset &) = delete;

    // The number of rows the table's definition records.
    int RecordCount() const;
    // Reads the next row; false after the last one.
    bool MoveNext();
    // A column of the current row by its place in the list, as UTF-8 (a
    // Null reads as an empty text); valid until the next MoveNext.
    std::string_view GetText(int column) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
