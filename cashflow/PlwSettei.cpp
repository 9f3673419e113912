// SPDX-License-Identifier: GPL-3.0-or-later
#include "cashflow/PlwSettei.h"

#include <algorithm>

#include <array>
#include <string>

#include "cashflow/PlwTables.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"

namespace {

// Holds the single row of PLW設定 in memory as two parallel arrays, whole numbers in one and doubles
// in the other, with one position serving both. The field table gives the column name, type and
// default for each position, and Load and Save walk it to move values between the row and the
// arrays. Load also remembers what it read, so Save can skip a write that would change nothing.
// SetOwner saves, loads again and then moves any period lying before the opening date up to it.
struct FieldTable {
    // The entries of fields point at the characters of these strings, so the table is filled in
    // place and must not be copied or have a name changed afterwards.
    std::array<std::string, 90> windowNames;
    std::array<PlwSetteiField, kPlwSetteiFieldCount> fields;

    FieldTable()
    {
        for (int group = 0; group < 9; ++group) {
            for (int k = 0; k < 10; ++k) {
                const int i = group * 10 + k;
                windowNames[i] = "Window000" + std::to_string(group) + "_" + std::to_string(k);
                // Group 3 with k = 0 gives position 30, name Window0003_0 and default -1; the
                // other nine of a group default to 0.
                fields[i] = {windowNames[i].c_str(), "l", k == 0 ? "-1" : "0"};
            }
        }
        static const PlwSetteiField rest[] = {
            {"PLWPLWType", "l", "0"},        {"PLWPLWMStartYear", "l", "0"},  {"PLWPLWMStartMonth", "l", "0"},
            {"PLWPLWMEndYear", "l", "0"},    {"PLWPLWMEndMonth", "l", "0"},   {"PLWPLWWStartYear", "l", "0"},
            {"PLWPLWWStartMonth", "l", "0"}, {"PLWPLWWStartDay", "l", "0"},   {"PLWPLWWeek", "l", "10"},
            {"PLWPLWWeekTop", "l", "0"},     {"PLWPLWCPMonth", "l", "0"},     {"PLWPLWDStartYear", "l", "0"},
            {"PLWPLWDStartMonth", "l", "0"}, {"PLWPLWDStartDay", "l", "0"},   {"PLWPLWDEndYear", "l", "0"},
            {"PLWPLWDEndMonth", "l", "0"},   {"PLWPLWDEndDay", "l", "0"},     {"PLWPLWUnit", "l", "0"},
            {"PLWPLWFract", "l", "0"},       {"PLWPLWZero", "l", "0"},        {"PLWPLWColMax", "l", "12"},
            {"PLWPLWPage", "l", "0"},        {"PLWPLWPageMax", "l", "0"},     {"Window0002L", "l", "440"},
            {"Window0002R", "l", "200"},     {"ImportFromTegata", "l", "1"},  {"AlertFlag", "l", "0"},
            {"AlertMinimum", "d", "5000000.0"}, {"AlertPeriod", "l", "0"},    {"StartYear", "l", "0"},
            {"StartMonth", "l", "0"},        {"StartDay", "l", "0"},          {"StartZandaka", "d", "0.0"},
            {"NSKinEditMode", "l", "0"},
        };
        static_assert(std::size(rest) == kPlwSetteiFieldCount - 90);
        // Order matters here: the accessors of CPLWSettei use fixed positions, so rest[1] has to
        // land at 91 for PLWPLWMStartYear and rest[27] at 117 for AlertMinimum.
        for (size_t i = 0; i < std::size(rest); ++i)
            fields[90 + i] = rest[i];
    }
};

bool isDouble(int index)
{
    return PlwSetteiFields()[index].type[0] == 'd';
}

int setteiSerial(int y, int m, int d)
{
    // Orders dates but does not count days: months weigh 31 and years 12 * 31. 2024-12-31 gives
    // 753331 and 2025-01-01 gives 753332, so a later date has the larger number for months 1-12
    // and days 1-31.
    return y * 372 + m * 31 + d;
}

} // namespace

const PlwSetteiField *PlwSetteiFields()
{
    // Built on the first call and never deleted, so a settings object destroyed during exit can
    // still look up its column names when it saves.
    static const FieldTable *table = new FieldTable; // lives until exit
    return table->fields.data();
}

CPLWSettei::~CPLWSettei()
{
    // Changes made through the accessors reach the file even without an explicit Save; the result
    // is dropped here, but an error is still reported by Save.
    Save();
}

QString CPLWSettei::fileName() const
{
    if (!m_fileName.isEmpty())
        return m_fileName;
    const CTavroAppData &app = AppData();
    return app.isCompanyOpen() ? app.companyDbFile() : QString();
}

int CPLWSettei::Load()
{
    // Only the positions after the window fields are cleared; the first 90 keep their values when
    // no row is read.
    for (int i = 90; i < kPlwSetteiFieldCount; ++i) {
        m_int[i] = 0;
        m_double[i] = 0.0;
    }
    m_load.Begin();
    const QString file = fileName();
    if (file.isEmpty())
        return 1;
    bool rowRead = false;
    try {
        DaoDatabase own;
        DaoDatabase &db = PlwReadDatabase(file, own);
        DaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, QStringLiteral("select * from PLW設定"));
        if (!rs.IsEOF()) {
            const PlwSetteiField *fields = PlwSetteiFields();
            // Every column is looked up before a value is read, so a table lacking one of them
            // fails as a whole.
            int index[kPlwSetteiFieldCount];
            for (int i = 0; i < kPlwSetteiFieldCount; ++i) {
                index[i] = rs.GetFieldIndex(QString::fromUtf8(fields[i].name));
                if (index[i] < 0)
                    throw DaoException(DaoError::UnknownColumn,
                                       QStringLiteral("フィールド '%1' がありません。").arg(QString::fromUtf8(fields[i].name)));
            }
            // Values are gathered locally first, so an error halfway leaves no mixture in the
            // members. A null column becomes 0, not the default of the field table.
            int ints[kPlwSetteiFieldCount] = {};
            double doubles[kPlwSetteiFieldCount] = {};
            for (int i = 0; i < kPlwSetteiFieldCount; ++i) {
                if (rs.IsFieldNull(index[i]))
                    continue;
                if (isDouble(i))
                    doubles[i] = rs.GetFieldDouble(index[i]);
                else
                    ints[i] = int(rs.GetFieldInt(index[i]));
            }
            std::copy(std::begin(ints), std::end(ints), m_int);
            std::copy(std::begin(doubles), std::end(doubles), m_double);
            // The stored copy is taken before the month correction below, so a corrected record
            // differs from it and the next Save writes the correction.
            std::copy(std::begin(ints), std::end(ints), m_storedInt);
            std::copy(std::begin(doubles), std::end(doubles), m_storedDouble);
            rowRead = true;
        }
        rs.Close();
    } catch (const DaoException &e) {
        ReportPlwError(e, 4);
        m_load.Failed(file, e);
        return 0;
    }
    // An end month before the start month is raised to it: start 2025/4 and end 2025/3 compare as
    // 202503 < 202504, and the end becomes 2025/4.
    if (PLWPLWMEndYear() * 100 + PLWPLWMEndMonth() < PLWPLWMStartYear() * 100 + PLWPLWMStartMonth()) {
        PLWPLWMEndYear() = PLWPLWMStartYear();
        PLWPLWMEndMonth() = PLWPLWMStartMonth();
    }
    // False for an empty table, which is no error; the next Save then inserts a row whatever the
    // members hold.
    m_rowStored = rowRead;
    return 1;
}

int CPLWSettei::Save()
{
    // A record whose Load failed holds zeros, not the stored settings:
    // writing it would overwrite the user's row.
    if (!m_load.ReadWhole())
        return 0;
    const QString file = fileName();
    if (file.isEmpty())
        return 1;
    // The row as it is stored is not written again (the settings are saved
    // on every hand-over and release).
    if (m_rowStored && std::equal(std::begin(m_int), std::end(m_int), m_storedInt) &&
        std::equal(std::begin(m_double), std::end(m_double), m_storedDouble))
        return 1;
    try {
        DaoDatabase db;
        db.Open(file, false, false, CompanyConnectString(), DaoPath::Chosen);
        DaoTransaction trans(db);
        db.Execute(QStringLiteral("delete from PLW設定"));
        DaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, QStringLiteral("select * from PLW設定"));
        rs.AddNew();
        const PlwSetteiField *fields = PlwSetteiFields();
        for (int i = 0; i < kPlwSetteiFieldCount; ++i) {
            const QString name = QString::fromUtf8(fields[i].name);
            if (isDouble(i))
                rs.SetFieldValue(name, m_double[i]);
            else
                rs.SetFieldValue(name, m_int[i]);
        }
        rs.Update();
        rs.Close();
        trans.commit();
    } catch (const DaoException &e) {
        ReportPlwError(e, 5);
        return 0;
    }
    // Updated only after the commit, so a failed save still counts as different and is tried again
    // by the next one.
    std::copy(std::begin(m_int), std::end(m_int), m_storedInt);
    std::copy(std::begin(m_double), std::end(m_double), m_storedDouble);
    m_rowStored = true;
    return 1;
}

int CPLWSettei::SetOwner(void *newOwner)
{
    // Saving comes first because Load overwrites the members with the row in the file, and unsaved
    // changes would be lost.
    Save();
    Load();
    owner = newOwner;
    const int s = setteiSerial(StartYear(), StartMonth(), StartDay());
    bool changed = false;
    // The month counts from its first day, so with an opening date of 2025-04-15 even 2025/4 is
    // earlier. The assignment then changes no value, and Save finds the record equal to the stored
    // row.
    if (setteiSerial(PLWPLWMStartYear(), PLWPLWMStartMonth(), 1) < s) {
        PLWPLWMStartYear() = StartYear();
        PLWPLWMStartMonth() = StartMonth();
        changed = true;
    }
    if (setteiSerial(PLWPLWMEndYear(), PLWPLWMEndMonth(), 1) < s) {
        PLWPLWMEndYear() = StartYear();
        PLWPLWMEndMonth() = StartMonth();
        changed = true;
    }
    if (setteiSerial(PLWPLWWStartYear(), PLWPLWWStartMonth(), PLWPLWWStartDay()) < s) {
        PLWPLWWStartYear() = StartYear();
        PLWPLWWStartMonth() = StartMonth();
        PLWPLWWStartDay() = StartDay();
        changed = true;
    }
    if (setteiSerial(PLWPLWDStartYear(), PLWPLWDStartMonth(), PLWPLWDStartDay()) < s) {
        PLWPLWDStartYear() = StartYear();
        PLWPLWDStartMonth() = StartMonth();
        PLWPLWDStartDay() = StartDay();
        changed = true;
    }
    if (setteiSerial(PLWPLWDEndYear(), PLWPLWDEndMonth(), PLWPLWDEndDay()) < s) {
        PLWPLWDEndYear() = StartYear();
        PLWPLWDEndMonth() = StartMonth();
        PLWPLWDEndDay() = StartDay();
        changed = true;
    }
    // A null or zero column count from the row is raised to 1 here.
    if (PLWPLWColMax() <= 0) {
        PLWPLWColMax() = 1;
        changed = true;
    }
    if (changed)
        Save();
    return 1;
}
