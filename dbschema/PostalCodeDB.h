// SPDX-License-Identifier: GPL-3.0-or-later
// The postal-code database that ships in the program folder ("KAIOP.mdb",
// table KEN_ALL): turns a postal code typed by the user into an address.
#pragma once

#include <memory>

#include <QString>

class DaoDatabase;

class CPostalCodeDB {
public:
    // The last address found; each text fits its stored width (the code 7
    // bytes, the others 49 CP932 bytes).
    struct Result {
        QString postalCode;
        QString prefectureKana;
        QString municipalityKana;
        QString townKana;
        QString prefecture;
        QString municipality;
        QString town;
    };

    // Opens KAIOP.mdb in programFolder (the executable's folder when empty).
    // A failed open is silent: the object then has no database.
    explicit CPostalCodeDB(const QString &programFolder = QString());
    ~CPostalCodeDB();

    bool IsOpen() const;
    // Null for an empty code or a database error; otherwise the result,
    // with all texts empty when no row matched.
    const Result *LookupAddress(const QString &code);

private:
    std::unique_ptr<DaoDatabase> m_db;
    QString m_path;
    Result m_result;
};
