target_sources(tovik_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/keychain.cpp)
