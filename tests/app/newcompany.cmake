# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND APP_TEST_SOURCES
  NewCompanyFileTest.cpp
  LookupHelpersTest.cpp
  PrintHelpersTest.cpp
)
