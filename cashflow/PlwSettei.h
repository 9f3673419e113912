// SPDX-License-Identifier: GPL-3.0-or-later
// The settings row of the cash-flow model (table PLW設定): the periods of
// the suite's cash-flow tables, the opening date and balance of the
// projection and the switches of the start-up shortage alert. The fields
// that belong to the suite's cash-flow screens are carried unchanged.
#pragma once

#include <QString>

#include "platform/dao/DaoLoadCheck.h"

// One column of PLW設定: its name, its type ("l" Long held as int, "d"
// Double held as double) and its default as text.
struct PlwSetteiField {
    const char *name;
    const char *type;
    const char *defaultValue;
};

constexpr int kPlwSetteiFieldCount = 124;
// The 124 columns in their stored order; built once, lives until exit.
const PlwSetteiField *PlwSetteiFields();

class CPLWSettei {
public:
    CPLWSettei() = default;
    ~CPLWSettei();
    CPLWSettei(const CPLWSettei &) = delete;
    CPLWSettei &operator=(const CPLWSettei &) = delete;

    // Reads the first row of PLW設定 of the open company's file. 1 on
    // success and when no company is open; 0 after a database error (then
    // every member after the window fields is 0 and the record will not
    // save until a later Load succeeds).
    int Load();
    // Replaces the table's rows by one row holding the record, in one
    // transaction: a failure keeps the old row. 1 on success and when no
    // company is open; 0 after an error or for a record whose Load failed.
    int Save();
    // Saves, reloads, keeps the owner and brings the periods to the
    // opening date; always 1.
    int SetOwner(void *owner);

    // The company file the record reads and writes; empty: the open
    // company's (none open: Load and Save touch nothing).
    void SetFileName(const QString &fileName) { m_fileName = fileName; }

    // Member access by position in PlwSetteiFields (0-based).
    int intAt(int index) const { return m_int[index]; }
    double doubleAt(int index) const { return m_double[index]; }
    void setIntAt(int index, int value) { m_int[index] = value; }
    void setDoubleAt(int index, double value) { m_double[index] = value; }

    void *owner = nullptr;

    // The members this program uses, by name.
    int &PLWPLWMStartYear() { return m_int[91]; }
    int &PLWPLWMStartMonth() { return m_int[92]; }
    int &PLWPLWMEndYear() { return m_int[93]; }
    int &PLWPLWMEndMonth() { return m_int[94]; }
    int &PLWPLWWStartYear() { return m_int[95]; }
    int &PLWPLWWStartMonth() { return m_int[96]; }
    int &PLWPLWWStartDay() { return m_int[97]; }
    int &PLWPLWDStartYear() { return m_int[101]; }
    int &PLWPLWDStartMonth() { return m_int[102]; }
    int &PLWPLWDStartDay() { return m_int[103]; }
    int &PLWPLWDEndYear() { return m_int[104]; }
    int &PLWPLWDEndMonth() { return m_int[105]; }
    int &PLWPLWDEndDay() { return m_int[106]; }
    int &PLWPLWColMax() { return m_int[110]; }
    int &ImportFromTegata() { return m_int[115]; }
    int &AlertFlag() { return m_int[116]; }
    double &AlertMinimum() { return m_double[117]; }
    int &AlertPeriod() { return m_int[118]; }
    int &StartYear() { return m_int[119]; }
    int &StartMonth() { return m_int[120]; }
    int &StartDay() { return m_int[121]; }
    double &StartZandaka() { return m_double[122]; }

private:
    QString fileName() const;

    int m_int[kPlwSetteiFieldCount] = {};
    double m_double[kPlwSetteiFieldCount] = {};
    // A record whose Load failed holds zeros, not the stored settings:
    // it is never saved (the saves come unasked, so without a message).
    DaoLoadCheck m_load;
    // The row as it is stored (read by Load or written by Save): a record
    // that still equals it is not written again.
    bool m_rowStored = false;
    int m_storedInt[kPlwSetteiFieldCount] = {};
    double m_storedDouble[kPlwSetteiFieldCount] = {};
    QString m_fileName;
};
