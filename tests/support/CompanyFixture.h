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
// Adds an account (code, name, debit and credit tax class).
void AddAccount(DaoDatabase &db, int code, const QString &name, int debitTax = 0, int creditTax = 0, int side = 0);
// Prepares the session globals and message-box recording for one test.
void ResetSession();
