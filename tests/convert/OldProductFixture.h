// SPDX-License-Identifier: GPL-3.0-or-later
// Files of the previous product for the import tests: its company table
// and its asset table with the 24 columns the import reads.
#pragma once

#include <QList>
#include <QString>

#include "support/MdbWriter.h"

struct OldRow {
    QString codeF, codeS, name, item, acquired, inUse, cost, costBefore, quantity;
    int method = 0, life = 0, share1 = 100, share2 = 0, share3 = 0;
    QString openingBook, excess, shortfall;
};

// BasicInformationTable with one row (none when name is empty) and GPropertyData.
QList<MdbTableSpec> OldProductTables(const QString &name, const QString &start, const QString &end,
                                     const QList<OldRow> &rows);
