#pragma once
// A table of cases for a test: rows of literal columns, read back with a structured binding,
//     const Cases<const char*, bool> cases = {{"a", true}, {"b", false}};
//     for (const auto& [reply, deleted] : cases) EXPECT_EQ(read(reply), deleted) << reply;
// so that a test writes its rows and its assertions and no row type of its own.
#include <initializer_list>
#include <tuple>

namespace tovik::assistant_kit {

template <class... Columns>
using Cases = std::initializer_list<std::tuple<Columns...>>;

}  // namespace tovik::assistant_kit
