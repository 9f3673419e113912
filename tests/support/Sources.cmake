# SPDX-License-Identifier: GPL-3.0-or-later
# The helpers the test programs and the benchmarks share (company-file
# fixtures, file and write-fault helpers, the old-format writer). One list
# for both, so that a helper one of them starts to call is linked into the
# other as well.
set(TAVRO_TEST_SUPPORT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/TestSupport.h ${CMAKE_CURRENT_LIST_DIR}/TestSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TestFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WriteFaults.h ${CMAKE_CURRENT_LIST_DIR}/WriteFaults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CompanyFixture.h ${CMAKE_CURRENT_LIST_DIR}/CompanyFixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MdbWriter.h ${CMAKE_CURRENT_LIST_DIR}/MdbWriter.cpp)
