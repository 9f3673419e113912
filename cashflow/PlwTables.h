// SPDX-License-Identifier: GPL-3.0-or-later
// The cash-flow planning tables (prefix PLW) of a company file: the check
// the company open and the start-up make, and the repair that gives a model
// which was never initialised its tables with their default rows.
#pragma once

#include <memory>

#include <QDate>
#include <QString>

class DaoDatabase;
class DaoException;

// The fifteen tables in the order the repair handles them.
extern const char *const kPlwTableNames[15];

// 1 when PLWヘッダー of dataPath + ".ma1" exists and holds no row; 0 when it
// has rows or cannot be read (errors are swallowed).
int IsPlwHeaderEmpty(const QString &dataPath);

// The repair of dataPath + ".ma1", as one transaction. Every table that is
// missing or holds no row is dropped and built again with its default rows;
// a table that holds rows is kept, so a missing header never wipes what the
// user entered (the log says which tables were kept). Any failure rolls the
// whole repair back, leaves every table as it was and is reported. today
// stands for the local date (the default periods of the settings row).
void RecreatePlwTables(const QString &dataPath, const QDate &today = QDate::currentDate());
void InitPlwTables(const QString &dataPath);

// 1 when db has a table of that name, Latin letters compared without case.
int PlwTableExists(const char *name, DaoDatabase &db);

// The builders: each creates its tables and writes their default rows.
void CreatePlwHeaderTable(DaoDatabase &db);
void CreatePlwUidTable(DaoDatabase &db);
void CreatePlwAccountTables(DaoDatabase &db);
void CreatePlwLoanTable(DaoDatabase &db);
void CreatePlwLoanRateTable(DaoDatabase &db);
void CreatePlwLoanCorrectionTable(DaoDatabase &db);
void CreatePlwRecurringTable(DaoDatabase &db);
void CreatePlwCashItemTable(DaoDatabase &db);
void CreatePlwBillTables(DaoDatabase &db);
void CreatePlwSettingsTable(DaoDatabase &db, const QDate &today = QDate::currentDate());

// One read-only connection for the loaders of one check: while a scope
// lives, every loader that reads its file reads through the scope's
// database (with its table layouts and statements kept) instead of opening
// the file again. A file that does not open leaves the scope empty, so each
// loader opens it itself and reports the failure under its own code.
class PlwReadScope {
public:
    explicit PlwReadScope(const QString &file);
    ~PlwReadScope();
    PlwReadScope(const PlwReadScope &) = delete;
    PlwReadScope &operator=(const PlwReadScope &) = delete;

private:
    friend DaoDatabase &PlwReadDatabase(const QString &file, DaoDatabase &own);
    QString m_file;
    std::unique_ptr<DaoDatabase> m_db;
    PlwReadScope *m_previous;
};

// The database a loader reads file through: the living scope's when it
// holds that file, else own, opened read-only here (an open that fails
// throws DaoException, as DaoDatabase::Open does).
DaoDatabase &PlwReadDatabase(const QString &file, DaoDatabase &own);

// The periods of a new settings row made on today.
struct PlwDefaultPeriods {
    QDate dailyEnd;
    int monthlyEndYear = 0;
    int monthlyEndMonth = 0;
};
PlwDefaultPeriods DefaultPlwPeriods(const QDate &today);

// Where the cash-flow code reports a database error: the message and the
// site code. The shell installs its error box; by default the error goes to
// the log only.
using PlwErrorReporter = void (*)(const QString &message, int siteCode);
void SetPlwErrorReporter(PlwErrorReporter reporter);
void ReportPlwError(const QString &message, int siteCode);
// An engine error: its description, with the site code; what stands at a
// file's companion, said in words, comes without a code (site -1).
void ReportPlwError(const DaoException &e, int siteCode);
