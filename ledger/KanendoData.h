// SPDX-License-Identifier: GPL-3.0-or-later
// The balances of one earlier term per account, department and sub-account
// (table 過年度データ, or 過年度データ2 with amounts including tax), for the
// trial balance's past-year columns. Before reading, a company keeping
// departments gets its rows of the term in the form with department rows
// (TopFlag 1) once, in one transaction.
#pragma once

#include <array>
#include <map>
#include <vector>

#include <QString>

struct HojoKamokuRecord;

struct KanendoAmounts {
    double opening = 0;
    std::array<double, 12> months{};
    double closing = 0; // closing adjustments of the term
    void clear() { *this = KanendoAmounts(); }
};

struct KanendoHojo : KanendoAmounts {
    int code = 0;
    QString name;
};

struct KanendoBumon : KanendoAmounts {
    int code = 0;
    QString name;
    std::vector<KanendoHojo> hojo; // by code, ascending
};

struct KanendoKamoku : KanendoAmounts {
    int code = 0;
    QString name;
    int side = 0;
    int hasBumon = 0;
    int hasHojo = 0;
    std::vector<KanendoBumon> bumon;
};

class CKanendoData {
public:
    explicit CKanendoData(bool taxIncluded = false);

    void Load(int term);
    // False after a database error (shown; the amounts read so far stay).
    bool Read();
    // 1 when the term had no department rows and was converted, else 0;
    // -1 after a database error (the table is then as it was).
    int ConvertTopFlag();

    int m_term = 0;
    bool m_taxIncluded = false;
    std::vector<KanendoKamoku> m_kamoku;

private:
    void BuildKamokuList();
    KanendoKamoku *find(int code);
    QString table() const;

    std::map<qint64, std::vector<const HojoKamokuRecord *>> m_hojoByKamoku;
};
