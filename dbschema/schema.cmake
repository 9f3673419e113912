# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(tavro_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SuiteFieldLists.h ${CMAKE_CURRENT_LIST_DIR}/SuiteFieldLists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SuiteTablesLedger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SuiteTablesStatements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SuiteTablesSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SuiteTablesTax.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SuiteTablesBills.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SuiteTablesReceivables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SuiteTablesCashFlow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SuiteTablesBudget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SuiteTablesImport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SchemaUpgrade.h ${CMAKE_CURRENT_LIST_DIR}/SchemaUpgrade.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BudgetMigration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TableCopier.h ${CMAKE_CURRENT_LIST_DIR}/TableCopier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KessanKoMas.h ${CMAKE_CURRENT_LIST_DIR}/KessanKoMas.cpp
)
