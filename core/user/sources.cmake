target_sources(tovik_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/user_entity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user_provider.cpp)
list(APPEND TOVIK_CORE_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tests/user_session_test.cpp)
