# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND APP_TEST_SOURCES
  CompanyFixture.h
  CompanyFixture.cpp
  CompanySessionTest.cpp
  FilePasswordDataTest.cpp
)
