# Sources that compile on their own in a unity build (TOVIK_UNITY), as a last resort. A clash of
# file-scope helpers (anonymous namespace, or static) of one name in two files of a target shows as
# "redefinition of" or "is ambiguous" in a unity compile. When the two helpers do the same thing
# (`withAlpha()`, an ASCII class, a JSON value's text), they become one, declared in a header of the
# lowest package that both files reach; renaming each copy after its file is not the fix. Helpers that
# only share a name (a `Case` table row, a limit of another value) take more specific names.
# A folder line (ending in /) applies to the file names below it, up to the next folder line.
set(TOVIK_UNITY_SKIP
)

# Writes the sources in `batch` (of `target`, into `dir`) as batch file number `count` when they are
# two or more, or one and the moc output (`moc_file`, given for the last batch only), and empties
# `batch`; a single source compiles on its own.
macro(_tovik_unity_flush)
  list(LENGTH batch _size)
  if(_size GREATER 1 OR (_size EQUAL 1 AND moc_file))
    set(_text "/* Compiles ${_size} sources of ${target} as one (cmake/TovikUnity.cmake). */\n")
    foreach(_one IN LISTS batch)
      file(RELATIVE_PATH _rel ${dir} ${_one})
      string(APPEND _text "#include \"${_rel}\"\n")
    endforeach()
    if(moc_file)
      file(RELATIVE_PATH _rel ${dir} ${moc_file})
      string(APPEND _text "#include \"${_rel}\"\n")
      set_source_files_properties(${moc_file} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    endif()
    set(_file ${dir}/${target}_${count}.cxx)
    file(CONFIGURE OUTPUT ${_file} CONTENT "${_text}" @ONLY)
    set_source_files_properties(${batch} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    list(APPEND added ${_file})
    math(EXPR count "${count} + 1")
  endif()
  set(batch "")
endmacro()

# The batch files are our own rather than CMake's UNITY_BUILD ones: CMake's include each source
# by its absolute path, so the batch file and __FILE__ (in every gtest assertion) differ between two
# clones of the tree, and no compile of one clone could reuse another's ccache entries. Ours include
# each source by its path relative to the batch file, which lies in the build folder (ccache's base
# folder rewrites the batch file's own path on the command line to a relative one).
# A source is batched unless the list above names it, it is generated, it carries compile settings
# of its own, or two targets share it (marking it as included elsewhere would drop it from both).
# An entry of the list that names no source of any target is reported, so that the list does not
# outlive the files.
function(_tovik_unity_batches targets)
  set(wanted "")
  set(folder "")
  foreach(entry IN LISTS TOVIK_UNITY_SKIP)
    if(entry MATCHES "/$")
      set(folder ${entry})
    else()
      list(APPEND wanted ${PROJECT_SOURCE_DIR}/${folder}${entry})
    endif()
  endforeach()

  set(kept "")
  set(all "")
  set(shared "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
       OR target MATCHES "^tovik_pch_")
      continue()
    endif()
    list(APPEND kept ${target})
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(mine "")
    foreach(src IN LISTS sources)
      if(NOT src MATCHES "\\$<")
        cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
        list(APPEND mine ${path})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES mine)
    foreach(path IN LISTS mine)
      if(path IN_LIST all)
        list(APPEND shared ${path})
      endif()
    endforeach()
    list(APPEND all ${mine})
    set(_sources_${target} ${mine})
  endforeach()

  set(seen "")
  foreach(target IN LISTS kept)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(dir ${binary_dir}/tovik_unity)
    set(batch "")
    set(count 0)
    set(limit ${TOVIK_UNITY_BATCH})
    get_target_property(test_binary ${target} TOVIK_TEST_BINARY)
    if(test_binary)
      set(limit ${TOVIK_UNITY_TEST_BATCH})
    endif()
    set(added "")
    # moc's output for the target's headers (AUTOMOC's one file of them) joins its last batch, which
    # has read most of those headers already: on its own it was one more compile per target, with
    # the precompiled header's fixed cost and the headers parsed again. The batch waits for moc, as
    # every compile of the target does.
    set(moc_file "")
    set(moc_wanted "")
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      get_target_property(autogen_dir ${target} AUTOGEN_BUILD_DIR)
      if(NOT autogen_dir)
        set(autogen_dir ${binary_dir}/${target}_autogen)
      endif()
      set(moc_wanted ${autogen_dir}/mocs_compilation.cpp)
    endif()
    # A trailing empty entry flushes the last batch.
    foreach(path IN LISTS _sources_${target} ITEMS "")
      set(take OFF)
      if(path MATCHES "\\.(cpp|cc|cxx)$" AND NOT path IN_LIST shared AND EXISTS ${path})
        cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${path}" NORMALIZE generated)
        set(take ON)
        if(generated)
          set(take OFF)
        elseif(path IN_LIST wanted)
          set(take OFF)
          list(APPEND seen ${path})
        else()
          foreach(prop COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES
                       HEADER_FILE_ONLY SKIP_PRECOMPILE_HEADERS SKIP_UNITY_BUILD_INCLUSION)
            get_source_file_property(value ${path} TARGET_DIRECTORY ${target} ${prop})
            if(value)
              set(take OFF)
            endif()
          endforeach()
        endif()
      endif()
      # A full batch is written when the next source comes, so that the last one is still open
      # for the moc output at the end.
      if(take)
        list(LENGTH batch size)
        if(size EQUAL limit)
          _tovik_unity_flush()
        endif()
        list(APPEND batch ${path})
      endif()
      if(path STREQUAL "")
        set(moc_file ${moc_wanted})
        _tovik_unity_flush()
      endif()
    endforeach()
    if(added)
      target_sources(${target} PRIVATE ${added})
    endif()
  endforeach()

  if(NOT TOVIK_ONLY)
    list(REMOVE_ITEM wanted ${seen})
    foreach(path IN LISTS wanted)
      message(AUTHOR_WARNING "TOVIK_UNITY_SKIP (cmake/TovikUnity.cmake) names ${path}, a source of no target")
    endforeach()
  endif()
endfunction()
