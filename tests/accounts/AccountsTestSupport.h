// SPDX-License-Identifier: GPL-3.0-or-later
// Suite tables of a company file as the account-assignment and cash-flow
// mapping tests build and read them.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

#include "support/TestSupport.h"

class DaoDatabase;

// Replaces the assignment table's rows (making the table when missing).
void WriteAssignmentRows(DaoDatabase &db, const QList<QByteArray> &rows);
// The assignment table's rows of a file, in table order.
QList<QByteArray> ReadAssignmentRows(const QString &file);
// Every row of a query as one text, for comparing a table before and after.
QByteArray QueryRows(const QString &file, const QString &sql);
// Creates a table with the given fields (name, DAO type or kCounter) and rows.
constexpr int kCounter = -1;
void MakeTable(DaoDatabase &db, const QString &table, const QList<QPair<QString, int>> &fields,
               const QList<QVariantList> &rows);
void MakeTaxCodeTable(DaoDatabase &db, const QList<int> &codes);
void MakeUrikakeTable(DaoDatabase &db, const QList<QList<int>> &rows);
// Replaces the past-year tables [過年度データ] and [過年度データ2] with empty
// ones of the columns ｺｰﾄﾞ, 金額1-12 and 決算.
void MakePastYearTables(DaoDatabase &db);
