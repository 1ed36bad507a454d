target_sources(tovik_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/object_database.cpp
  ${CMAKE_CURRENT_LIST_DIR}/object_box_string_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/secure_string_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../network/cache/api_cache_manager.cpp)
list(APPEND TOVIK_CORE_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../tests/string_store_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/api_cache_test.cpp)
target_sources(tovik_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/store_codec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/store_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_store.cpp)
list(APPEND TOVIK_CORE_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tests/app_store_test.cpp)
target_sources(tovik_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/local_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bootstrap_storage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/new_file_writer.cpp)
list(APPEND TOVIK_CORE_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../tests/storage_start_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/new_file_writer_test.cpp)
