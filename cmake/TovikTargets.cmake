# Helpers that give every package the same shape: a static library (PIC, linked into
# libtovik_app.so and into its test binary), precompiled Qt headers, one test binary.

# GCC 12's -Wmaybe-uninitialized misfires on std::variant moves at -O2 (std::variant inside
# our stream events); it is left off rather than silenced case by case.
# GCC 12 also flags designated initializers that leave defaulted members out, the intended
# way to pass option structs.
set(TOVIK_WARNINGS -Wall -Wextra -Wno-maybe-uninitialized -Wno-missing-field-initializers)

# Precompiled headers by kind of package; engines see QtCore only.
set(TOVIK_PCH_CORE <QtCore/QString> <QtCore/QList> <QtCore/QHash> <QtCore/QVariant> <QtCore/QObject>
    <memory> <vector> <string> <functional> <optional> <variant> <algorithm>)
set(TOVIK_PCH_WIDGETS ${TOVIK_PCH_CORE} <QtGui/QPainter> <QtWidgets/QWidget>)

# tovik_add_library(<target> [WIDGETS] SOURCES ... [DEPS ...] [PUBLIC_DEFS ...])
function(tovik_add_library target)
  cmake_parse_arguments(A "WIDGETS;NO_PCH" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${target} STATIC ${A_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${TOVIK_WARNINGS})
  target_link_libraries(${target} PUBLIC Qt6::Core ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  if(A_WIDGETS)
    target_link_libraries(${target} PUBLIC Qt6::Gui Qt6::Widgets)
  endif()
  if(NOT A_NO_PCH)
    if(A_WIDGETS)
      target_precompile_headers(${target} PRIVATE ${TOVIK_PCH_WIDGETS})
    else()
      target_precompile_headers(${target} PRIVATE ${TOVIK_PCH_CORE})
    endif()
  endif()
endfunction()

# tovik_add_tests(<target> [GUI] SOURCES ... [DEPS ...] [TIMEOUT s])
# One test binary per package. GUI tests get a QApplication on the offscreen
# platform, the others a QCoreApplication, so engine tests link nothing of the UI.
function(tovik_add_tests target)
  if(NOT TOVIK_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "GUI" "TIMEOUT" "SOURCES;DEPS;ENVIRONMENT" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  add_executable(${target} ${A_SOURCES})
  target_compile_options(${target} PRIVATE ${TOVIK_WARNINGS})
  # gtest_discover_tests cannot carry a list of variables in ENVIRONMENT; the test main sets
  # QT_QPA_PLATFORM, TOVIK_SOURCE_DIR and TOVIK_BUILD_DIR itself (see testing/gtest_main.cpp).
  set(test_env QT_QPA_PLATFORM=offscreen)
  if(A_ENVIRONMENT)
    set(test_env ${A_ENVIRONMENT})
  endif()
  if(A_GUI)
    target_link_libraries(${target} PRIVATE tovik_test_main_gui)
    target_precompile_headers(${target} PRIVATE ${TOVIK_PCH_WIDGETS} <gtest/gtest.h>)
  else()
    target_link_libraries(${target} PRIVATE tovik_test_main_core)
    target_precompile_headers(${target} PRIVATE ${TOVIK_PCH_CORE} <gtest/gtest.h>)
  endif()
  target_link_libraries(${target} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES TIMEOUT ${A_TIMEOUT}
               ENVIRONMENT "${test_env}")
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
