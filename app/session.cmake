# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(tavro_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AutoBackup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CompanyInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CompanySession.h
  ${CMAKE_CURRENT_LIST_DIR}/CompanySession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilePasswordData.h
  ${CMAKE_CURRENT_LIST_DIR}/FilePasswordData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KyoutuuSettei.h
  ${CMAKE_CURRENT_LIST_DIR}/KyoutuuSettei.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LedgerConversions.h
  ${CMAKE_CURRENT_LIST_DIR}/LedgerConversions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OperationLog.h
  ${CMAKE_CURRENT_LIST_DIR}/OperationLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SyouhizeiSettei.h
  ${CMAKE_CURRENT_LIST_DIR}/SyouhizeiSettei.cpp
)
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET GLOBAL nettle)
target_link_libraries(tavro_core PRIVATE PkgConfig::NETTLE)
