// SPDX-License-Identifier: GPL-3.0-or-later
#include "SeedlinkTestSupport.h"

#include <algorithm>

#include <QApplication>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"

namespace {

// Adds one row, with the map's keys as field positions counted from 0. Fields missing from the map
// are not set here.
void insert(DaoDatabase &db, const QString &table, const QMap<int, QVariant> &values)
{
    DaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [%1]").arg(table));
    rs.AddNew();
    for (auto it = values.begin(); it != values.end(); ++it)
        rs.SetFieldValue(it.key(), it.value());
    // The new row is stored only by Update; values set after AddNew are dropped without it.
    rs.Update();
}

} // namespace

void AddAccountClasses(DaoDatabase &db)
{
    const QList<QPair<QString, int>> rows{{QStringLiteral("資産"), 2}, {QStringLiteral("現金"), 0},
                                          {QStringLiteral("流動資産"), 1}, {QStringLiteral("現金預金"), 0}};
    for (const auto &r : rows)
        insert(db, QStringLiteral("勘定区分"), {{1, r.first}, {2, r.second}});
}

// An empty name is stored as null. ReadDepartments turns null back into an empty string, so rows
// written here still compare equal.
void InsertDepartments(DaoDatabase &db, const QList<DeptRow> &rows)
{
    for (const DeptRow &r : rows)
        insert(db, QStringLiteral("部門名"),
               {{0, r.code}, {1, r.name.isEmpty() ? QVariant() : QVariant(r.name)}, {2, 0.0}, {3, r.kind},
                {4, r.subCount}});
}

void InsertEntry(DaoDatabase &db, int account, int dept, const QString &name, double opening, double balance0)
{
    QMap<int, QVariant> v{{4, QString::number(account)}, {5, dept}, {6, name}, {7, opening}, {47, 0}};
    for (int i = 8; i < 47; ++i)
        v[i] = 0.0;
    // Has to follow the loop, which sets fields 8 to 46 to zero and would wipe this value.
    v[10] = balance0;
    insert(db, QStringLiteral("部門勘定科目"), v);
}

// All of fields 8 to 47 get the same amount, so 40 columns hold it.
void InsertHojo(DaoDatabase &db, int account, int dept, int hojo, const QString &name, double amount)
{
    QMap<int, QVariant> v{{4, QString::number(account)}, {5, dept}, {6, hojo}, {7, name}};
    for (int i = 8; i <= 47; ++i)
        v[i] = amount;
    insert(db, QStringLiteral("補助科目"), v);
}

// Opens the file anew on each call and returns the rows in the query's order; no match gives an
// empty list.
QList<QVariantList> Rows(const QString &file, const QString &sql)
{
    DaoDatabase db;
    db.Open(file, false, true);
    DaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, sql);
    QList<QVariantList> out;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QVariantList row;
        for (int i = 0; i < rs.GetFieldCount(); ++i)
            row << rs.GetFieldValue(i);
        out << row;
    }
    return out;
}

QList<DeptRow> ReadDepartments(const QString &file)
{
    QList<DeptRow> out;
    // Field 2 is skipped, as DeptRow has no place for it.
    for (const QVariantList &r : Rows(file, QStringLiteral("SELECT * FROM 部門名")))
        out << DeptRow{r[0].toInt(), r[1].toString(), r[3].toInt(), r[4].toInt()};
    return out;
}

void EnsureTestApplication()
{
    // Static because QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "seedlink_tests";
    static char *argv[] = {name, nullptr};
    // Qt allows one application object per process, and each test's SetUp calls this.
    if (!QApplication::instance())
        new QApplication(argc, argv); // lives until the process ends
}

bool SameDepartments(const QList<DeptRow> &a, const QList<DeptRow> &b)
{
    // Passing both ends makes lists of different length unequal instead of reading past the
    // shorter one. Order matters too.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const DeptRow &x, const DeptRow &y) {
        return x.code == y.code && x.name == y.name && x.kind == y.kind && x.subCount == y.subCount;
    });
}
