// SPDX-License-Identifier: GPL-3.0-or-later
// Company files with departments, entries and sub-accounts for the
// department store and dialog tests.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class DaoDatabase;

struct DeptRow {
    int code;
    QString name;
    int kind;
    int subCount;
};

// Writes the class tree 資産 > (現金, 流動資産 > 現金預金) so that the
// fixture's accounts (path 1,2,1) sit under 現金預金.
void AddAccountClasses(DaoDatabase &db);
void InsertDepartments(DaoDatabase &db, const QList<DeptRow> &rows);
// 部門勘定科目 row: account, department, name, opening, third amount of
// period 0.
void InsertEntry(DaoDatabase &db, int account, int dept, const QString &name, double opening, double balance0);
// 補助科目 row with every amount set to amount.
void InsertHojo(DaoDatabase &db, int account, int dept, int hojo, const QString &name, double amount);
QList<DeptRow> ReadDepartments(const QString &file);
// Every field of both lists alike.
bool SameDepartments(const QList<DeptRow> &a, const QList<DeptRow> &b);
// Rows of a query, each as its values.
QList<QVariantList> Rows(const QString &file, const QString &sql);

// The application object of the widget tests (made once, when none exists).
void EnsureTestApplication();
