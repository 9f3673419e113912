// SPDX-License-Identifier: GPL-3.0-or-later
// A small company file for session and ledger tests: the suite tables a
// company file brings from its template (record, version, journal, account
// master, departments, counters, patterns, tax settings), with a few
// accounts. The open's schema upgrade adds everything else.
#pragma once

#include <QString>

#include "session/CompanyInfo.h"

class DaoDatabase;

struct FixtureOptions {
    int version = 3;
    QString companyName = QStringLiteral("株式会社テスト");
    int journalNameWidth = 60; // Data.KanjouName1 etc.
};

CompanyInfo FixtureRecord(const QString &name);
// Creates <folder>/<title>.ma1 and returns its base path.
QString MakeCompanyFile(const QString &folder, const QString &title, const FixtureOptions &options = {});
// The same company with the tables and fields every open adds already in
// place, as in a company made from a template: the schema upgrade runs
// once per program for the same options and each call copies its result,
// so that a test needing an open company does not pay for that upgrade
// again. The open still runs every step; it finds nothing left to add.
// Creates <folder>/<title>.ma1 and returns its base path.
QString MakeCurrentCompanyFile(const QString &folder, const QString &title, const FixtureOptions &options = {});
// Adds an account (code, name, debit and credit tax class).
void AddAccount(DaoDatabase &db, int code, const QString &name, int debitTax = 0, int creditTax = 0, int side = 0);
// Prepares the session globals and message-box recording for one test.
void ResetSession();
