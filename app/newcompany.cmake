# SPDX-License-Identifier: GPL-3.0-or-later
# New company file, company information, options and the shared helpers.
target_sources(tavro_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/NewCompanyFile.h ${CMAKE_CURRENT_LIST_DIR}/NewCompanyFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LookupHelpers.h ${CMAKE_CURRENT_LIST_DIR}/LookupHelpers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintHelpers.h ${CMAKE_CURRENT_LIST_DIR}/PrintHelpers.cpp
)
target_sources(tavro_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SinkiDialog.h ${CMAKE_CURRENT_LIST_DIR}/SinkiDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SinkiDialogPrivate.h
  ${CMAKE_CURRENT_LIST_DIR}/SinkiDialogLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SinkiDialogConfirm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OptDialog.h ${CMAKE_CURRENT_LIST_DIR}/OptDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OptionDialog.h ${CMAKE_CURRENT_LIST_DIR}/OptionDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsCommands.h ${CMAKE_CURRENT_LIST_DIR}/SettingsCommands.cpp
)
