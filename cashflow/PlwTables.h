// SPDX-License-Identifier: GPL-3.0-or-later
// The cash-flow planning tables (prefix PLW) of a company file: the check
// the company open and the start-up make, and the repair that gives a model
// which was never initialised its tables with their default rows.
#pragma once

#include <QDate>
#include <QString>

class DaoDatabase;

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
