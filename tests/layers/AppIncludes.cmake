# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DSOURCE_DIR=<tree> -P AppIncludes.cmake
#
# app/ is the shell and the top of the tree: no file outside it includes
# one of its headers. Screens reach the main frame through framework/
# (CommandSink.h, ShellSettings.h) and what orchestrates a company lives in
# company/. Only the shell's own tests (tests/app, tests/appui) and the
# update-trial tool, which starts the real program, may include app/.
# Fails naming every file that does.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

file(GLOB tops RELATIVE "${SOURCE_DIR}" LIST_DIRECTORIES true "${SOURCE_DIR}/*")
set(offenders "")
foreach(top IN LISTS tops)
  # Not the shell itself, hidden folders or a build tree inside the sources.
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${top}" OR top STREQUAL "app" OR top MATCHES "^\\."
     OR EXISTS "${SOURCE_DIR}/${top}/CMakeCache.txt")
    continue()
  endif()
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}"
    "${SOURCE_DIR}/${top}/*.cpp" "${SOURCE_DIR}/${top}/*.h" "${SOURCE_DIR}/${top}/*.hpp" "${SOURCE_DIR}/${top}/*.cc")
  foreach(f IN LISTS files)
    if(f MATCHES "^tests/(app|appui)/")
      continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]app/")
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      string(APPEND offenders "  ${f}: ${line}\n")
    endforeach()
  endforeach()
endforeach()

if(offenders)
  message(FATAL_ERROR "Files outside app/ include a header of the shell (app/):\n${offenders}"
    "Send main-frame commands through framework/CommandSink.h; put what a company needs in company/ or lower.")
endif()
message(STATUS "No file outside app/ includes app/")
