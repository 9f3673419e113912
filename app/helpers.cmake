# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(tavro_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PtrVector.h ${CMAKE_CURRENT_LIST_DIR}/PtrVector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ByteBuffer.h ${CMAKE_CURRENT_LIST_DIR}/ByteBuffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DateHelpers.h ${CMAKE_CURRENT_LIST_DIR}/DateHelpers.cpp
)
