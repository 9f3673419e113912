# SPDX-License-Identifier: GPL-3.0-or-later
find_package(Qt6 REQUIRED COMPONENTS Network)
# Linked by every program that links tavro_ui, outside this folder too.
set_target_properties(Qt6::Network PROPERTIES IMPORTED_GLOBAL TRUE)
target_link_libraries(tavro_ui PUBLIC Qt6::Network)
# The maker's web site (About box, FAQ and contact pages).
set(TAVRO_WEBSITE "https://www.harbeck.example" CACHE STRING "Web site of the maker")
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/HelpLinks.cpp APPEND PROPERTY COMPILE_DEFINITIONS TAVRO_WEBSITE="${TAVRO_WEBSITE}")
target_sources(tavro_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AboutDlg.h ${CMAKE_CURRENT_LIST_DIR}/AboutDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AllCheckListCtrl.h ${CMAKE_CURRENT_LIST_DIR}/AllCheckListCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppFolders.h ${CMAKE_CURRENT_LIST_DIR}/AppFolders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ColorScheme.h ${CMAKE_CURRENT_LIST_DIR}/ColorScheme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogUnits.h
  ${CMAKE_CURRENT_LIST_DIR}/DocTemplate.h ${CMAKE_CURRENT_LIST_DIR}/DocTemplate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilePasswordDialog.h ${CMAKE_CURRENT_LIST_DIR}/FilePasswordDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilePasswordGroupDialog.h ${CMAKE_CURRENT_LIST_DIR}/FilePasswordGroupDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilePasswordUserDialog.h ${CMAKE_CURRENT_LIST_DIR}/FilePasswordUserDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FunctionBar.h ${CMAKE_CURRENT_LIST_DIR}/FunctionBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HelpLinks.h ${CMAKE_CURRENT_LIST_DIR}/HelpLinks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogDialog.h ${CMAKE_CURRENT_LIST_DIR}/LogDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MDialog.h ${CMAKE_CURRENT_LIST_DIR}/MDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MFormView.h ${CMAKE_CURRENT_LIST_DIR}/MFormView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MPropertyPage.h
  ${CMAKE_CURRENT_LIST_DIR}/MPropertySheet.h ${CMAKE_CURRENT_LIST_DIR}/MPropertySheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFrame.h ${CMAKE_CURRENT_LIST_DIR}/MainFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFrameCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFrameFileCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFrameMenus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainMenu.h ${CMAKE_CURRENT_LIST_DIR}/MainMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MsgBar.h ${CMAKE_CURRENT_LIST_DIR}/MsgBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NGStatusBar.h ${CMAKE_CURRENT_LIST_DIR}/NGStatusBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OpenDialog.h ${CMAKE_CURRENT_LIST_DIR}/OpenDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SingleInstance.h ${CMAKE_CURRENT_LIST_DIR}/SingleInstance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StringTable.h ${CMAKE_CURRENT_LIST_DIR}/StringTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TVRBaseDoc.h ${CMAKE_CURRENT_LIST_DIR}/TVRBaseDoc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TVRBaseFrm.h ${CMAKE_CURRENT_LIST_DIR}/TVRBaseFrm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TVRBaseView.h ${CMAKE_CURRENT_LIST_DIR}/TVRBaseView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TavroApp.h ${CMAKE_CURRENT_LIST_DIR}/TavroApp.cpp
)
