// SPDX-License-Identifier: GPL-3.0-or-later
// The one exception of the database layer: the engine's error code (the
// numbers the suite's code tests, e.g. 3356 file in use, 3343 not a
// database, 3078 no such table) with its description and where it arose.
#pragma once

#include <exception>
#include <string>

#include <QString>

class DaoException : public std::exception {
public:
    DaoException(int code, QString description, QString origin = QString());

    int code() const { return m_code; }
    const QString &description() const { return m_description; }
    const QString &origin() const { return m_origin; }
    const char *what() const noexcept override { return m_what.c_str(); }

protected:
    // A description that says itself what stands where is the whole text.
    void whatIsDescription() { m_what = m_description.toStdString(); }

private:
    int m_code;
    QString m_description;
    QString m_origin;
    std::string m_what;
};

// What stands at a database's name and is no file the program may take (a
// pipe, a link, a folder): its description names the file and what stands
// there, and is told as it is, under no heading of the engine's.
class DaoRefusedException : public DaoException {
public:
    DaoRefusedException(int code, QString description, QString origin = QString())
        : DaoException(code, std::move(description), std::move(origin))
    {
        whatIsDescription();
    }
};

// Error codes the program branches on.
namespace DaoError {
constexpr int InvalidArgument = 3001;
constexpr int TableExists = 3010;
constexpr int NoCurrentRecord = 3021;
constexpr int DuplicateKey = 3022;
constexpr int FileNotFound = 3024;
constexpr int ReadOnly = 3027;
constexpr int UpdateWithoutEdit = 3020;
constexpr int ObjectExists = 3367;
constexpr int UnknownColumn = 3061;
constexpr int SyntaxError = 3075;
constexpr int TableNotFound = 3078;
constexpr int InvalidOperation = 3219;
constexpr int LockedByUser = 3260;
constexpr int ItemNotFound = 3265;
constexpr int NoTableDefName = 3264;
constexpr int FieldTooSmall = 3163;
constexpr int RequiredNull = 3314;
constexpr int ZeroLength = 3315;
constexpr int NotADatabase = 3343;
constexpr int NumericOverflow = 3349;
constexpr int InUseElsewhere = 3356;
constexpr int ObjectInvalid = 3420;
constexpr int TypeConversion = 3421;
constexpr int ExistsAlready = 3204;
constexpr int EngineError = 3000;
} // namespace DaoError
