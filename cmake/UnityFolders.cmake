# SPDX-License-Identifier: GPL-3.0-or-later
# tavro_unity_folders(target …): each target's C++ sources are compiled in
# unity batches, one per source folder.

# Files that keep a translation unit of their own, kept out of their folder's
# batch (none at present). File-local names (unnamed namespace, static) must be
# unique within a folder, since the batch compiles the folder's files as one
# unit; give a clashing name the file's subject rather than listing the file.
set(TAVRO_UNITY_OWN_UNIT
)

function(tavro_unity_folders)
  foreach(target ${ARGN})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    # A file's own types in an unnamed namespace would otherwise be reported
    # as if they came from a header once the file is included in its batch.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    get_target_property(sources ${target} SOURCES)
    get_target_property(target_dir ${target} SOURCE_DIR)
    foreach(source ${sources})
      if(NOT source MATCHES "\\.cpp$")
        continue()
      endif()
      get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${target_dir}")
      file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${source}")
      if(rel IN_LIST TAVRO_UNITY_OWN_UNIT)
        continue()
      endif()
      get_filename_component(folder "${rel}" DIRECTORY)
      string(MAKE_C_IDENTIFIER "${folder}" group)
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${group})
    endforeach()
  endforeach()
endfunction()
