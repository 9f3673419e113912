// SPDX-License-Identifier: GPL-3.0-or-later
// A small writer of Jet (.mdb) files for the tests of the import of the
// previous product's data: no Debian package writes the format. It writes
// what a reader needs and nothing more: the header page (its encrypted
// area with a clear database key), one page of usage maps, the object
// catalog MSysObjects at page 2 (Id, Name, Type, Flags, LvProp), and per
// table a definition page and as many data pages as its rows fill. The
// older format has 2 KB pages and CP932 text (rows up to 256 bytes), the
// newer 4 KB pages and UCS-2 text. Columns are texts, 16- or 32-bit
// numbers; a null QVariant is Null.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

struct MdbColumnSpec {
    enum Type { Text = 0x0A, Short = 0x03, Long = 0x04 };
    QString name;
    Type type = Text;
};

struct MdbTableSpec {
    QString name;
    QList<MdbColumnSpec> columns;
    QList<QVariantList> rows;
};

enum class MdbFormat { Jet3, Jet4 };

// Writes the file; false when it cannot be written or a row does not fit.
bool WriteMdbFile(const QString &path, MdbFormat format, const QList<MdbTableSpec> &tables);

// The page of a table's first data page in a file written by WriteMdbFile
// (for tests that damage it).
int MdbFirstDataPage(MdbFormat format, const QList<MdbTableSpec> &tables, int tableIndex);
int MdbPageSize(MdbFormat format);
// The byte of a table's definition (tableIndex -1: the catalog's) that
// holds the row of the table's map of used pages on the map page.
qint64 MdbUsageMapRowOffset(MdbFormat format, const QList<MdbTableSpec> &tables, int tableIndex);

// The file the damaged-file tests start from, in the older format: a table
// 会社 (a number, a text, a short number with Nulls; 30 rows) and a table
// Assets (No, Name; 60 rows).
QList<MdbTableSpec> MdbDamageSeedTables();
