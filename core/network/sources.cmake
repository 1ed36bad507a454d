target_sources(tovik_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../errors/exceptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../errors/app_error_handler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http_engine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stream_socket_reply.cpp
  ${CMAKE_CURRENT_LIST_DIR}/api_client.cpp
  ${CMAKE_CURRENT_LIST_DIR}/api_url.cpp
  ${CMAKE_CURRENT_LIST_DIR}/download_client.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interceptors/auth_interceptor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sse/sse.cpp)
list(APPEND TOVIK_CORE_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../tests/sse_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/sse_memory_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/api_client_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/auth_interceptor_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/network_limits_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/stream_framing_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/app_error_handler_test.cpp)
