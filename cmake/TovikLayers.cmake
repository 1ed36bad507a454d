# The "layers" test: every include and link of the tree points down cmake/layers.txt (see
# scripts/check-layers); it reads the sources, so it needs no build of its own.
if(TOVIK_TESTS)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME layers COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-layers
                               --root ${PROJECT_SOURCE_DIR})
  set_tests_properties(layers PROPERTIES TIMEOUT 120)
endif()
