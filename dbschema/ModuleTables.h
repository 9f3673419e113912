// SPDX-License-Identifier: GPL-3.0-or-later
// The depreciation module's thirteen tables in a company file, each with the
// rows written at its creation. A creator never alters an existing table:
// when the table is there its creation fails, the error is dropped and no
// row is written. Fields have no default value and, for text, refuse the
// empty string, so the module's writers store "$NULLSTRING$" for an empty text.
#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

#include "dbschema/ModuleDefaults.h"

class DaoDatabase;
class DaoTableDef;
enum class SisanColumnStore : unsigned char;

// In the order a rebuild creates them.
QStringList ModuleTableNames();

void CreateBaseSettingTable(DaoDatabase &db, int periodStart, int periodEnd);
void CreateKamokuAttributeTable(DaoDatabase &db, int version, const QString &dataDir, const KindCodeCheck *tables,
                                int periodStart, int codeFlag);
void CreateSisanTable(DaoDatabase &db);
void CreateKakoSisanTable(DaoDatabase &db);
void CreateBeppyou16Table(DaoDatabase &db);
void CreateSiwakeSetteiTable(DaoDatabase &db, int version, const QString &dataDir, int periodStart);
void CreateSiwakeSettei2Table(DaoDatabase &db);
void CreateKakusyuSetteiTable(DaoDatabase &db);
void CreateSisanPipeTable(DaoDatabase &db);
void CreateShiTyouSonTable(DaoDatabase &db);
void CreateSZeiShinkokusyoTable(DaoDatabase &db);
void CreateSZeiSetteiTable(DaoDatabase &db);
void CreateSisanLogTable(DaoDatabase &db);

// The 243 asset columns (register, past-period assets, change log).
void AddSisanColumns(DaoTableDef &def);
// The DAO type of a way the asset tables store a column.
int16_t SisanColumnDaoType(SisanColumnStore store);
void AddKamokuAttributeFields(DaoTableDef &def);
