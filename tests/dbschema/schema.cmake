# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND DBSCHEMA_TEST_SOURCES
  SchemaUpgradeTest.cpp
  ModuleTablesTest.cpp
  ModuleDataTest.cpp
  TemplateFilesTest.cpp
  KojinKessanAssetsTest.cpp
  TableCopierTest.cpp
  BudgetMigrationTest.cpp
  KessanKoMasTest.cpp
)
