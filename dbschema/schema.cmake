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
  ${CMAKE_CURRENT_LIST_DIR}/ModuleDefaults.h ${CMAKE_CURRENT_LIST_DIR}/ModuleDefaults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModuleTables.h ${CMAKE_CURRENT_LIST_DIR}/ModuleTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModuleData.h ${CMAKE_CURRENT_LIST_DIR}/ModuleData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KojinKessanAssets.h ${CMAKE_CURRENT_LIST_DIR}/KojinKessanAssets.cpp
)

# Default data files of the module tables, built into the program data folder.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TAVRO_DEFAULTS_SOURCES
  ${CMAKE_SOURCE_DIR}/tools/gen_module_defaults.py
  ${CMAKE_SOURCE_DIR}/data/src/defaults/attributes.csv
  ${CMAKE_SOURCE_DIR}/data/src/defaults/journal.csv
  ${CMAKE_SOURCE_DIR}/data/src/defaults/loss.csv
  ${CMAKE_SOURCE_DIR}/data/src/templates/accounts-corporate.csv
  ${CMAKE_SOURCE_DIR}/data/src/templates/accounts-kojin.csv
  ${CMAKE_SOURCE_DIR}/data/src/statutory/life-v0.csv
  ${CMAKE_SOURCE_DIR}/data/src/statutory/life-v1.csv
  ${CMAKE_SOURCE_DIR}/data/src/statutory/life-v2.csv
)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/module_defaults.stamp
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/gen_module_defaults.py
          ${CMAKE_SOURCE_DIR}/data/src ${CMAKE_BINARY_DIR}/data
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/module_defaults.stamp
  DEPENDS ${TAVRO_DEFAULTS_SOURCES}
  COMMENT "Building the default data files of the module tables")
add_custom_target(tavro_module_defaults ALL DEPENDS ${CMAKE_BINARY_DIR}/module_defaults.stamp)

# Template company files, built into the program folder by a small program
# that makes them with the same schema code every open runs.
add_executable(maketemplates
  ${CMAKE_SOURCE_DIR}/tools/maketemplates/main.cpp
  ${CMAKE_SOURCE_DIR}/tools/maketemplates/TemplateLayouts.h
  ${CMAKE_SOURCE_DIR}/tools/maketemplates/TemplateLayouts.cpp
  ${CMAKE_SOURCE_DIR}/tools/maketemplates/TemplateRows.h
  ${CMAKE_SOURCE_DIR}/tools/maketemplates/TemplateRows.cpp
)
target_link_libraries(maketemplates PRIVATE tavro_core)
set_target_properties(maketemplates PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(TAVRO_TEMPLATE_FILES)
foreach(kind_system IN ITEMS N01 N10 N11 N12 K01 K13)
  foreach(key IN ITEMS R K)
    foreach(digits IN ITEMS 3 4)
      list(APPEND TAVRO_TEMPLATE_FILES ${CMAKE_BINARY_DIR}/K${kind_system}${key}${digits}.mdb)
    endforeach()
  endforeach()
endforeach()
add_custom_command(
  OUTPUT ${TAVRO_TEMPLATE_FILES}
  COMMAND maketemplates ${CMAKE_SOURCE_DIR}/data/src ${CMAKE_BINARY_DIR}
  DEPENDS maketemplates
          ${CMAKE_SOURCE_DIR}/data/src/templates/classes-corporate.csv
          ${CMAKE_SOURCE_DIR}/data/src/templates/classes-kojin.csv
          ${CMAKE_SOURCE_DIR}/data/src/templates/accounts-corporate.csv
          ${CMAKE_SOURCE_DIR}/data/src/templates/accounts-kojin.csv
          ${CMAKE_SOURCE_DIR}/data/src/templates/subaccounts.csv
          ${CMAKE_SOURCE_DIR}/data/src/templates/notes.csv
          ${CMAKE_SOURCE_DIR}/data/src/templates/cashflow.csv
          ${CMAKE_SOURCE_DIR}/data/src/templates/cashflow-accounts.csv
  COMMENT "Building the template company files")
add_custom_target(tavro_templates ALL DEPENDS ${TAVRO_TEMPLATE_FILES})
