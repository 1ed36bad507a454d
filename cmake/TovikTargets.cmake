# Helpers that give every package the same shape: a static library (PIC, linked into
# libtovik_app.so and into its test binary), shared precompiled headers, one test binary.

# GCC 12's -Wmaybe-uninitialized misfires on std::variant moves at -O2 (std::variant inside
# our stream events); it is left off rather than silenced case by case.
# GCC 12 also flags designated initializers that leave defaulted members out, the intended
# way to pass option structs.
set(TOVIK_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND TOVIK_WARNINGS -Wno-maybe-uninitialized)  # clang (./dev fuzz) has no such warning to turn off
  # In a batch file (TOVIK_UNITY) every source is an included file, and GCC then reports each class
  # or coroutine frame that holds a type of the source's anonymous namespace, a check meant for
  # headers (a type defined in a header that two files include).
  if(TOVIK_UNITY)
    list(APPEND TOVIK_WARNINGS -Wno-subobject-linkage)
  endif()
endif()

# Precompiled headers by kind of target; engines see QtCore only. Each kind is compiled once, by
# a small host target, and every library or test binary of that kind reuses it (REUSE_FROM):
# a header set compiled per target cost a minute of CPU and 160 MB of disk each.
# nlohmann's JSON (platform/json/json.h) is read by nearly half of all compiles, a second of parsing each;
# the hosts read it as the tree does (platform/json/nlohmann_json.h), by a path relative to the tree.
# QCoro's task and generator (with the QtCore headers they bring: QDebug, QPointer, QEventLoop,
# QCoreApplication), QTimer, QUrl, deque and map are read by two compiles in three; in the header
# they cost the others less than they save those.
set(TOVIK_PCH_CORE <QtCore/QString> <QtCore/QList> <QtCore/QHash> <QtCore/QVariant> <QtCore/QObject>
    <memory> <vector> <string> <functional> <optional> <variant> <algorithm> <platform/json/nlohmann_json.h>
    <QCoroTask> <QCoroAsyncGenerator> <QtCore/QTimer> <QtCore/QUrl> <deque> <map>)
set(TOVIK_PCH_WIDGETS ${TOVIK_PCH_CORE} <QtGui/QPainter> <QtWidgets/QWidget>)

# A precompiled header is only valid for compiles with the same flags and without other
# definitions of the macros it reads: the hosts link just the Qt modules whose
# definitions every user of that kind has too. Other definitions a user adds (QT_NETWORK_LIB, gtest's,
# its own paths) are not read by these headers; -Winvalid-pch (added by CMake) reports it if
# one ever is.
function(_tovik_add_pch_host kind)
  set(host tovik_pch_${kind})
  set(src ${PROJECT_BINARY_DIR}/CMakeFiles/${host}.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "// Compiles the ${kind} precompiled header that the tree's targets reuse.\n")
  add_library(${host} OBJECT ${src})
  target_compile_options(${host} PRIVATE ${TOVIK_WARNINGS})
  target_include_directories(${host} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${host} PRIVATE ${ARGN})
  set_target_properties(${host} PROPERTIES AUTOMOC OFF TOVIK_PCH_HOST ON)
  if(TOVIK_PCH_LAUNCHER)
    set_target_properties(${host} PROPERTIES CXX_COMPILER_LAUNCHER "${TOVIK_PCH_LAUNCHER}")
  endif()
endfunction()

_tovik_add_pch_host(core Qt6::Core QCoro6::Core)
target_precompile_headers(tovik_pch_core PRIVATE ${TOVIK_PCH_CORE})
_tovik_add_pch_host(widgets Qt6::Core QCoro6::Core Qt6::Gui Qt6::Widgets)
target_precompile_headers(tovik_pch_widgets PRIVATE ${TOVIK_PCH_WIDGETS})
# Test binaries reuse these two and read gtest themselves: a header set of their own with gtest
# added was 180-195 MB each of the build folder (most of its size over 2 GB), for 0.45 s less CPU
# per test compile.

# tovik_use_pch(<target> core|widgets): for targets made without the helpers below.
function(tovik_use_pch target kind)
  target_precompile_headers(${target} REUSE_FROM tovik_pch_${kind})
endfunction()

# Test binaries of a build without debug info link without a symbol table: the mangled names of
# every template they hold were a third of their bytes (260 MB of the build folder), and without
# line tables they served only gdb's function names. The error handler's trace (backtrace_symbols)
# reads the dynamic symbols, which remain. A build with -g (-DCMAKE_CXX_FLAGS_CHECK="-Og -g1",
# Debug, RelWithDebInfo) or a sanitizer keeps them.
set(TOVIK_STRIP_TESTS OFF)
if(CMAKE_BUILD_TYPE AND NOT (TOVIK_ASAN OR TOVIK_TSAN OR TOVIK_FUZZ))
  string(TOUPPER "${CMAKE_BUILD_TYPE}" _tovik_config)
  if(NOT " ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${_tovik_config}} " MATCHES " -g")
    set(TOVIK_STRIP_TESTS ON)
  endif()
endif()

# Options of every qt_add_resources: rcc's first format stores no modification times, which differ
# between two checkouts of the same files and would keep ccache from sharing the generated sources;
# zstd needs a later format, so resources are compressed with zlib.
set(TOVIK_RCC_OPTIONS --format-version 1 --compress-algo zlib)

# tovik_build_paths(<target> NAME value [NAME value ...]): each value (a path of this clone or build
# folder; generator expressions allowed) as `const char tovik::build_paths::NAME[]`, in a generated
# file of its own that the target compiles. In a compile flag or a source the path would make that
# compile differ between two clones of the tree, and ccache could not share it.
function(tovik_build_paths target)
  set(text "// Generated by tovik_build_paths (cmake/TovikTargets.cmake).\nnamespace tovik::build_paths {\n")
  while(ARGN)
    list(POP_FRONT ARGN name value)
    string(APPEND text "extern const char ${name}[];\nconst char ${name}[] = \"${value}\";\n")
  endwhile()
  string(APPEND text "}  // namespace tovik::build_paths\n")
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_build_paths.cpp)
  file(GENERATE OUTPUT ${file} CONTENT "${text}")
  # A test binary that shares a grouped one (tovik_add_tests) gives its paths to that one.
  get_property(group GLOBAL PROPERTY TOVIK_TEST_GROUP_OF_${target})
  if(group)
    set(target ${group})
  endif()
  target_sources(${target} PRIVATE ${file})
  set_source_files_properties(${file} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# tovik_add_library(<target> [WIDGETS] [NO_PCH] [MOC] SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# moc runs on a target only where its sources declare Qt meta-objects (see tovik_finish_targets);
# MOC forces it, e.g. for generated sources.
function(tovik_add_library target)
  cmake_parse_arguments(A "WIDGETS;NO_PCH;MOC" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  # SOURCES may be written a folder at a time, as tovik_add_feature's are.
  _tovik_feature_sources(sources ${A_SOURCES})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${TOVIK_WARNINGS})
  target_link_libraries(${target} PUBLIC Qt6::Core ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  if(A_WIDGETS)
    target_link_libraries(${target} PUBLIC Qt6::Gui Qt6::Widgets)
  endif()
  if(NOT A_NO_PCH)
    if(A_WIDGETS)
      tovik_use_pch(${target} widgets)
    else()
      tovik_use_pch(${target} core)
    endif()
  endif()
  if(A_MOC)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# tovik_add_tests(<target> [GUI] [MOC] [APP] SOURCES ... [DEPS ...] [TIMEOUT s]
#                 [ENVIRONMENT ...] [LABELS ...])
# One test binary per package. GUI tests get a QApplication on the offscreen
# platform, the others a QCoreApplication, so engine tests link nothing of the UI.
# APP: tests of the whole application. Their sources join the one binary app_tests
# (features/CMakeLists.txt, tovik_add_app_tests) instead of a binary of their own, which held the
# whole application each time (40 MB and a link); <target> remains, and builds app_tests. app_tests
# is a GUI binary under TOVIK_NO_DESKTOP_SETTINGS=1 that links the application's start-up
# (tovik_app_boot), the test helpers and the stand-in, so an APP test names only what it adds.
# ctest runs every test in a process of its own, so a test meets no other test's state either way.
# Grouped: the test binaries of a folder named in TOVIK_TEST_GROUP_FOLDERS (top CMakeLists.txt) that
# take the common settings (no LABELS, the default time-out, no SERIAL_WHEN_SANITIZED, no ENVIRONMENT
# or TOVIK_NO_DESKTOP_SETTINGS=1) join one binary per folder and kind, <folder>_core_tests,
# <folder>_gui_tests or <folder>_gui_nodesk_tests, which batches their sources together; <target>
# remains and builds it. Of a cold build's CPU, a test compile spent some 2 s before its first test
# (the precompiled header read in, gtest parsed) and as much again on the package headers and
# templates that its neighbours read too; 120 binaries of a few sources each repeated that 136 times.
# Links are not the reason (lld links a test binary in a quarter of a second).
# Their sources then share batches with the other binaries' ones: a test file that reaches names
# through `using namespace` keeps those directives and its file-scope helpers (`FakeRepo`, a
# fixture) in a namespace of its own, named after the file (`namespace drive_repo_test {`), or in
# its package's namespace; at file scope they reach into the batch's later files.
# Compiling the tests at -O0 instead did not pay: a batch took the same CPU (more code is emitted
# without inlining than the optimiser costs).
# LABELS go on every test of the binary: "threads" marks the binaries whose code runs work on other
# threads and that ThreadSanitizer checks cleanly, the ones ./dev test --tsan builds and runs;
# "qt-threads" those whose workers hand their results back through Qt (queued calls, QtConcurrent,
# the stand-in on its own thread), where reports on Qt's own hand-offs remain because Qt is not
# built with the sanitizer (in build-tsan: ninja tests_qt-threads, ctest -L qt-threads).
function(tovik_add_tests target)
  if(NOT TOVIK_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "GUI;MOC;APP;SERIAL_WHEN_SANITIZED" "TIMEOUT" "SOURCES;DEPS;ENVIRONMENT;LABELS" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  if(A_APP)
    if(A_LABELS)
      message(FATAL_ERROR "${target}: APP tests share the binary app_tests, which takes no labels")
    endif()
    if(NOT A_TIMEOUT EQUAL 300 OR (A_ENVIRONMENT AND NOT "${A_ENVIRONMENT}" STREQUAL "TOVIK_NO_DESKTOP_SETTINGS=1"))
      message(FATAL_ERROR "${target}: APP tests are GUI tests with the default time-out and "
                          "ENVIRONMENT TOVIK_NO_DESKTOP_SETTINGS=1, as app_tests runs them")
    endif()
    foreach(src IN LISTS A_SOURCES)
      cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE path)
      set_property(GLOBAL APPEND PROPERTY TOVIK_APP_TEST_SOURCES ${path})
    endforeach()
    set_property(GLOBAL APPEND PROPERTY TOVIK_APP_TEST_DEPS ${A_DEPS})
    add_custom_target(${target})
    add_dependencies(${target} app_tests)
    return()
  endif()
  # Test binaries of a grouping folder (TOVIK_TEST_GROUP_FOLDERS) with the common settings share one
  # binary per kind (above).
  if(TOVIK_TEST_GROUP_FOLDERS AND NOT A_LABELS AND NOT A_SERIAL_WHEN_SANITIZED AND A_TIMEOUT EQUAL 300)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX REPLACE "/.*" "" folder "${rel}")
    set(group "")
    if(folder IN_LIST TOVIK_TEST_GROUP_FOLDERS)
      if(A_GUI)
        set(group ${folder}_gui)
      else()
        set(group ${folder}_core)
      endif()
      if("${A_ENVIRONMENT}" STREQUAL "TOVIK_NO_DESKTOP_SETTINGS=1")
        string(APPEND group _nodesk)
      elseif(A_ENVIRONMENT AND NOT "${A_ENVIRONMENT}" STREQUAL "QT_QPA_PLATFORM=offscreen")
        set(group "")
      endif()
    endif()
    if(group)
      set(group ${group}_tests)
      set(sources "")
      foreach(src IN LISTS A_SOURCES)
        cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE path)
        list(APPEND sources ${path})
      endforeach()
      # The first member makes the binary; the others add to it from their own folders, where the
      # names of their dependencies (a package's find_package results) are seen.
      if(NOT TARGET ${group})
        set(args "")
        foreach(flag GUI MOC)
          if(A_${flag})
            list(APPEND args ${flag})
          endif()
        endforeach()
        if(A_ENVIRONMENT)
          list(APPEND args ENVIRONMENT ${A_ENVIRONMENT})
        endif()
        set(TOVIK_TEST_GROUP_FOLDERS "")
        set(_tovik_test_workdir ${PROJECT_SOURCE_DIR}/${folder})
        tovik_add_tests(${group} ${args} SOURCES ${sources} DEPS ${A_DEPS})
      else()
        target_sources(${group} PRIVATE ${sources})
        target_link_libraries(${group} PRIVATE ${A_DEPS})
        if(A_MOC)
          set_target_properties(${group} PROPERTIES AUTOMOC ON)
        endif()
      endif()
      set_property(GLOBAL PROPERTY TOVIK_TEST_GROUP_OF_${target} ${group})
      add_custom_target(${target})
      add_dependencies(${target} ${group})
      return()
    endif()
  endif()
  # A sanitized build runs each test two to five times slower; its time-outs stretch with it.
  # Tests that wait on Chromium's own timing (SERIAL_WHEN_SANITIZED) run there with nothing beside
  # them: under a full machine a sanitized Chromium starts too late for their windows.
  set(serial)
  if(TOVIK_ASAN OR TOVIK_TSAN)
    math(EXPR A_TIMEOUT "${A_TIMEOUT} * 3")
    if(A_SERIAL_WHEN_SANITIZED)
      set(serial RUN_SERIAL TRUE)
    endif()
  endif()
  set(workdir ${CMAKE_CURRENT_SOURCE_DIR})
  if(_tovik_test_workdir)
    set(workdir ${_tovik_test_workdir})
  endif()
  add_executable(${target} ${A_SOURCES})
  set_target_properties(${target} PROPERTIES TOVIK_TEST_BINARY ON)  # batched by TOVIK_UNITY_TEST_BATCH
  target_compile_options(${target} PRIVATE ${TOVIK_WARNINGS})
  if(TOVIK_STRIP_TESTS)
    target_link_options(${target} PRIVATE LINKER:--strip-all)
  endif()
  # gtest_discover_tests cannot carry a list of variables in ENVIRONMENT; the test main sets
  # QT_QPA_PLATFORM, TOVIK_SOURCE_DIR and TOVIK_BUILD_DIR itself (see testing/gtest_main.cpp).
  set(test_env QT_QPA_PLATFORM=offscreen)
  if(A_ENVIRONMENT)
    set(test_env ${A_ENVIRONMENT})
  endif()
  if(A_GUI)
    target_link_libraries(${target} PRIVATE tovik_test_main_gui)
    tovik_use_pch(${target} widgets)
  else()
    target_link_libraries(${target} PRIVATE tovik_test_main_core)
    tovik_use_pch(${target} core)
  endif()
  if(A_MOC)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
  target_link_libraries(${target} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${workdir}
    PROPERTIES TIMEOUT ${A_TIMEOUT}
               ENVIRONMENT "${test_env}"
               LABELS "${A_LABELS}"
               ${serial})
  # tests_<label> builds every test binary of that label (./dev test --tsan builds only those).
  foreach(label IN LISTS A_LABELS)
    if(NOT TARGET tests_${label})
      add_custom_target(tests_${label})
    endif()
    add_dependencies(tests_${label} ${target})
  endforeach()
endfunction()

# tovik_add_app_tests(): the binary app_tests of the tests that tovik_add_tests(... APP ...) gathered.
# Called once, after the features. Its sources batch across features like any target's: each test
# of the whole application reads the same start-up, test helpers and stand-in, and a feature's one
# test compiled alone repeated all of that (nine assistants' tests: 68 s of CPU alone, 30 s as one).
function(tovik_add_app_tests)
  get_property(sources GLOBAL PROPERTY TOVIK_APP_TEST_SOURCES)
  get_property(deps GLOBAL PROPERTY TOVIK_APP_TEST_DEPS)
  if(NOT TOVIK_TESTS OR NOT sources)
    return()
  endif()
  list(APPEND deps tovik_app_boot tovik_testing_helpers tovik_backend_lib)
  list(REMOVE_DUPLICATES deps)
  set(TOVIK_TEST_GROUP_FOLDERS "")  # a binary of its own: the others hold no application start-up
  tovik_add_tests(app_tests GUI SOURCES ${sources} DEPS ${deps} ENVIRONMENT TOVIK_NO_DESKTOP_SETTINGS=1)
endfunction()

# tovik_test_compile_definitions(<target> DEFS...): definitions for the compiles of a test binary
# made by tovik_add_tests, grouped or not (a grouped one's go to its group's binary).
function(tovik_test_compile_definitions target)
  get_property(group GLOBAL PROPERTY TOVIK_TEST_GROUP_OF_${target})
  if(group)
    target_compile_definitions(${group} PRIVATE ${ARGN})
  elseif(TARGET ${target})
    target_compile_definitions(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# tovik_add_benchmark(<target> SOURCES ... [DEPS ...]); built only with TOVIK_BENCH.
function(tovik_add_benchmark target)
  if(NOT TOVIK_BENCH)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  target_compile_options(${target} PRIVATE ${TOVIK_WARNINGS})
  target_link_libraries(${target} PRIVATE ${A_DEPS} benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY TOVIK_BENCHMARKS ${target})
endfunction()

# tovik_add_fuzzer(<target> SOURCES ... [DEPS ...]); built only with TOVIK_FUZZ (clang).
# The source defines LLVMFuzzerTestOneInput.
function(tovik_add_fuzzer target)
  if(NOT TOVIK_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  target_link_libraries(${target} PRIVATE ${A_DEPS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY TOVIK_FUZZERS ${target})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/TovikUnity.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TovikFeature.cmake)

# Qt's moc, by detection: AUTOMOC is off by default, and every target of the tree whose sources
# (or the headers beside them that AUTOMOC would scan) declare Q_OBJECT, Q_GADGET or Q_NAMESPACE
# gets it. On the others it only cost a scan step, an empty translation unit and a wait for every
# dependency before compiling. Called once, after all packages are configured.
set(_TOVIK_MOC_REGEX "^[ \t]*Q_(OBJECT|GADGET|NAMESPACE)(_EXPORT)?([^A-Za-z0-9_]|$)")

function(_tovik_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _tovik_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The files AUTOMOC would read for <target>: its sources (<out>), and beside each source file the
# header of the same name and its _p twin (<out>_beside, which may be absent from the sources).
function(_tovik_moc_candidates target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(files "")
  set(beside "")
  foreach(src IN LISTS sources)
    if(src MATCHES "\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
    # Generated sources (resources, embedded fonts) are left out: the check step must not depend
    # on a file that a target waiting for that step generates.
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${path}" NORMALIZE generated)
    if(NOT path MATCHES "\\.(h|hh|hpp|hxx|c|cc|cpp|cxx)$" OR generated OR NOT EXISTS ${path})
      continue()
    endif()
    list(APPEND files ${path})
    if(path MATCHES "^(.*)\\.(c|cc|cpp|cxx)$")
      foreach(ext .h .hh .hpp .hxx _p.h)
        if(EXISTS ${CMAKE_MATCH_1}${ext})
          list(APPEND beside ${CMAKE_MATCH_1}${ext})
        endif()
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES files)
  list(REMOVE_DUPLICATES beside)
  if(files AND beside)
    list(REMOVE_ITEM beside ${files})
  endif()
  set(${out} ${files} PARENT_SCOPE)
  set(${out}_beside ${beside} PARENT_SCOPE)
endfunction()

function(tovik_finish_targets)
  _tovik_check_feature_uses()
  _tovik_targets_below(${PROJECT_SOURCE_DIR} targets)
  set(unscanned_files "")
  set(unscanned_sources "")
  set(no_moc_targets "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
       OR target MATCHES "^tovik_pch_")
      continue()
    endif()
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      continue()
    endif()
    _tovik_moc_candidates(${target} files)
    set(found OFF)
    foreach(f IN LISTS files files_beside)
      file(STRINGS ${f} hit REGEX "${_TOVIK_MOC_REGEX}" LIMIT_COUNT 1)
      if(hit)
        set(found ON)
        break()
      endif()
    endforeach()
    if(found)
      set_target_properties(${target} PROPERTIES AUTOMOC ON)
    else()
      list(APPEND unscanned_files ${files} ${files_beside})
      list(APPEND unscanned_sources ${files})
      list(APPEND no_moc_targets ${target})
    endif()
  endforeach()

  # After moc is settled: a target's last batch also compiles its moc output.
  if(TOVIK_UNITY)
    _tovik_unity_batches("${targets}")
  endif()

  # A meta-object added later to a file of a target built without moc would end in an unclear
  # link error; this step (run only when one of those files changed) names the file instead and
  # makes the next build configure again, which turns moc on for that target.
  # The step depends on the listed sources only: a header beside a source but not listed may go
  # away without the build knowing it.
  if(no_moc_targets)
    list(REMOVE_DUPLICATES unscanned_files)
    list(REMOVE_DUPLICATES unscanned_sources)
    set(list_file ${PROJECT_BINARY_DIR}/CMakeFiles/tovik_no_moc_files.txt)
    set(rescan ${PROJECT_BINARY_DIR}/CMakeFiles/tovik_moc_rescan.stamp)
    set(stamp ${PROJECT_BINARY_DIR}/CMakeFiles/tovik_moc_check.stamp)
    string(REPLACE ";" "\n" list_text "${unscanned_files}")
    file(CONFIGURE OUTPUT ${list_file} CONTENT "${list_text}\n")
    if(NOT EXISTS ${rescan})
      file(TOUCH ${rescan})
    endif()
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${rescan})
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DLIST=${list_file} -DRESCAN=${rescan} -DSTAMP=${stamp}
              -DREGEX=${_TOVIK_MOC_REGEX} -P ${PROJECT_SOURCE_DIR}/cmake/TovikMocCheck.cmake
      DEPENDS ${unscanned_sources} ${list_file} ${PROJECT_SOURCE_DIR}/cmake/TovikMocCheck.cmake
      COMMENT "Checking that no target without moc declares a Qt meta-object"
      VERBATIM)
    add_custom_target(tovik_moc_check DEPENDS ${stamp})
    foreach(target IN LISTS no_moc_targets)
      add_dependencies(${target} tovik_moc_check)
    endforeach()
  endif()
endfunction()
