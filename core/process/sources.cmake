target_sources(tovik_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/owned_process.cpp)
list(APPEND TOVIK_CORE_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tests/owned_process_test.cpp)
