# Build-time values of the encryption settings (overridden per deployment; see security_settings.h).
set(TOVIK_RECORD_KEY_HEX "5a1c9e03b7d24f6088e1a3c57f0b2d49" CACHE STRING "record encryption key (16 bytes, hex)")
set(TOVIK_RECORD_IV_HEX "e47b12c09d3a6f58b1027c4e9a5d3f61" CACHE STRING "record encryption vector (16 bytes, hex)")
set(TOVIK_QUERY_KEY "tovik-query-key" CACHE STRING "query scrambler key string (15 printable characters)")

target_sources(tovik_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/keychain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_encryption.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../config/security_settings.cpp)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/../config/security_settings.cpp PROPERTIES COMPILE_DEFINITIONS
  "TOVIK_RECORD_KEY_HEX=\"${TOVIK_RECORD_KEY_HEX}\";TOVIK_RECORD_IV_HEX=\"${TOVIK_RECORD_IV_HEX}\";TOVIK_QUERY_KEY=\"${TOVIK_QUERY_KEY}\"")
list(APPEND TOVIK_CORE_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tests/app_encryption_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/secret_service_test.cpp)
