// SPDX-License-Identifier: GPL-3.0-or-later
// Adds to one table every field of a list that it lacks, leaving the rest
// alone; used by the data classes whose tables grew over the releases.
#pragma once

#include <QString>

#include "dbschema/DaoFieldDef.h"

class DaoDatabase;

// On the open company's file.
int AddMissingFields(const QString &table, const DaoFieldDef *list);
// On a company file by path (opened shared for writing); a file that does
// not open throws DaoException to the caller.
int AddMissingFieldsInFile(const QString &table, const DaoFieldDef *list, const QString &path);
// 1 when at least one field was created.
int AddMissingFieldsToTable(DaoDatabase &db, const QString &table, const DaoFieldDef *list);
