# Builds a target's sources a folder at a time, at most eight files to one compiler run, rather
# than one run per file. Much of a file's compile goes into what every file of the game shares
# (the game's headers, gtest, their templates and debug information): batched, the game library
# and the unit tests build in a little over half the time, which on a two-core machine is many
# minutes of every test run. Batches follow folders, so a file added to one folder only moves that
# folder's files between batches. The price: two files of one folder cannot both give a name to
# something at file scope, even inside an anonymous namespace.
option(STORMSTRIDE_UNITY "Compile in batches of files" ON)
set(STORMSTRIDE_UNITY_BATCH 8 CACHE STRING "Files to a batch at most")

function(stormstride_unity_by_folder target)
  if(NOT STORMSTRIDE_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(SORT sources)
  set(folder "")
  foreach(source IN LISTS sources)
    get_filename_component(dir "${source}" DIRECTORY)
    if(NOT dir STREQUAL folder)
      set(folder "${dir}")
      set(count 0)
      set(batch 0)
    elseif(count EQUAL STORMSTRIDE_UNITY_BATCH)
      set(count 0)
      math(EXPR batch "${batch} + 1")
    endif()
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${dir}")
    string(MAKE_C_IDENTIFIER "${rel}_${batch}" group)
    set_source_files_properties("${source}" TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${group}")
    math(EXPR count "${count} + 1")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # gcc takes a file included into a batch for a header, and warns of every test fixture there
  # that lives in an anonymous namespace; in a batch that is as intended.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
