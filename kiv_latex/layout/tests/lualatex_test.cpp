#include <gtest/gtest.h>
TEST(LuaLatex, Placeholder) {}
