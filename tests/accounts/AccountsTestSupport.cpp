// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccountsTestSupport.h"

#include <QFile>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"

#include "session/TVRDatabase.h"

namespace {
// Creates, fills and dumps company-file tables through DAO for the account tests. The functions
// that build tables work on a database the caller has open and leave it open, while those that
// read open the file by path, read-only, and close it again, so they show what was stored.
// MakeTable() does the creating for the assignment, tax-code and [売掛-基本] tables; the past-year
// tables are built from SQL text.
const QString kTable = QStringLiteral("TAI-ソース内初期値1");
}

void MakeTable(DaoDatabase &db, const QString &table, const QList<QPair<QString, int>> &fields,
               const QList<QVariantList> &rows)
{
    QList<DaoFieldInfo> defs;
    for (const auto &[name, type] : fields) {
        DaoFieldInfo f;
        f.name = name;
        // kCounter is no DAO type: it becomes a long here and gets the auto-increment attribute
        // below.
        f.type = int16_t(type == kCounter ? dbLong : type);
        f.size = DaoTypeSize(f.type, type == dbText ? 255 : 1);
        f.attributes = type == dbText || type == dbLongBinary ? dbVariableField : dbFixedField;
        if (type == kCounter)
            f.attributes |= dbAutoIncrField;
        defs.append(f);
    }
    db.CreateTable(table, defs);
    DaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [%1]").arg(table));
    for (const QVariantList &row : rows) {
        rs.AddNew();
        // Values go in by column position, so a row follows the order of fields; a shorter row
        // leaves the remaining columns unset.
        for (int i = 0; i < row.size(); ++i)
            rs.SetFieldValue(i, row[i]);
        rs.Update();
    }
    rs.Close();
}

void WriteAssignmentRows(DaoDatabase &db, const QList<QByteArray> &rows)
{
    if (!db.TableExists(kTable))
        MakeTable(db, kTable, {{QStringLiteral("data"), dbLongBinary}}, {});
    db.Execute(QStringLiteral("DELETE * FROM [%1]").arg(kTable));
    DaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [%1]").arg(kTable));
    for (const QByteArray &row : rows) {
        rs.AddNew();
        rs.SetFieldValue(0, row);
        rs.Update();
    }
}

QList<QByteArray> ReadAssignmentRows(const QString &file)
{
    QList<QByteArray> rows;
    DaoDatabase db;
    db.Open(file, false, true, CompanyConnectString());
    // A missing table gives an empty list, the same as a table without rows. The inner scope ends
    // the recordset before the database is closed.
    if (db.TableExists(kTable)) {
        DaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [%1]").arg(kTable));
        for (; !rs.IsEOF(); rs.MoveNext())
            rows.append(rs.GetFieldValue(0).toByteArray());
    }
    db.Close();
    return rows;
}

QByteArray QueryRows(const QString &file, const QString &sql)
{
    QByteArray out;
    DaoDatabase db;
    db.Open(file, false, true, CompanyConnectString());
    DaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, sql);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // A null is spelled out so that it differs from an empty text: the fields 5 and empty text
        // give 5|| and then a line feed.
        for (int i = 0; i < rs.GetFieldCount(); ++i)
            out += (rs.IsFieldNull(i) ? QByteArray("<null>") : rs.GetFieldValue(i).toString().toUtf8()) + '|';
        out += '\n';
    }
    rs.Close();
    db.Close();
    return out;
}

// Makes a single row with one column per code: 10, 20 and 30 become Code1, Code2 and Code3 of that
// row.
void MakeTaxCodeTable(DaoDatabase &db, const QList<int> &codes)
{
    QList<QPair<QString, int>> fields;
    QVariantList row;
    for (int i = 0; i < codes.size(); ++i) {
        fields.append({QStringLiteral("Code%1").arg(i + 1), dbInteger});
        row.append(codes[i]);
    }
    MakeTable(db, QStringLiteral("消費税コード"), fields, {row});
}

// Each inner list needs at least four numbers, taken in column order; further ones are ignored.
void MakeUrikakeTable(DaoDatabase &db, const QList<QList<int>> &rows)
{
    QList<QVariantList> values;
    for (const QList<int> &r : rows)
        values.append({r[0], r[1], r[2], r[3]});
    MakeTable(db, QStringLiteral("売掛-基本"),
              {{QStringLiteral("UrikakeCode"), dbInteger},
               {QStringLiteral("TensouKamokuCode1"), dbInteger},
               {QStringLiteral("TensouKamokuCode2"), dbInteger},
               {QStringLiteral("TensouKamokuCode3"), dbInteger}},
              values);
}

void MakePastYearTables(DaoDatabase &db)
{
    QString columns = QStringLiteral("[ｺｰﾄﾞ] INTEGER");
    for (int m = 1; m <= 12; ++m)
        columns += QStringLiteral(",[金額%1] REAL").arg(m);
    columns += QStringLiteral(",[決算] REAL");
    for (const char *t : {"過年度データ", "過年度データ2"}) {
        const QString table = QString::fromUtf8(t);
        // The CREATE below would fail on an existing table, so an old one goes first, with its
        // rows.
        if (db.TableExists(table))
            db.ExecuteRaw(QStringLiteral("DROP TABLE [%1]").arg(table));
        db.ExecuteRaw(QStringLiteral("CREATE TABLE [%1] (%2)").arg(table, columns));
    }
}
