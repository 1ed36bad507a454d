#pragma once

#include <cstddef>
#include <cstdint>

// The generated Unicode tables (nfc_data.cpp).
namespace tovik::latex::nfcdata {
extern const std::uint32_t kDecompositions[][3];
extern const std::size_t kDecompositionCount;
extern const std::uint32_t kCombiningClasses[][2];
extern const std::size_t kCombiningClassCount;
extern const std::uint32_t kCompositions[][3];
extern const std::size_t kCompositionCount;
}  // namespace tovik::latex::nfcdata

namespace tovik::latex {
// Table sizes, for the tests that hold them to the Unicode 16.0 counts.
std::size_t nfcDecompositionCount();
std::size_t nfcCombiningClassCount();
std::size_t nfcCompositionCount();
}  // namespace tovik::latex
