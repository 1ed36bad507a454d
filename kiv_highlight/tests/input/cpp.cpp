/*
 * C++ sample whose digit separator and raw string contain misleading quotes.
 */
#include <vector>
namespace a {
template <typename T> auto f(T x) -> T { return x * 2'000; }
auto s = R"x(raw "string")x";
std::vector<int> v{1, 2};
}  // namespace a
