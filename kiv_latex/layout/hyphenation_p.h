#pragma once
// The generated US English hyphenation patterns and exceptions (hyphenation_data.cpp).
namespace tovik::latex::layout::hyphenation_data {
extern const char* const kPatterns;
extern const char* const kExceptions;
}  // namespace tovik::latex::layout::hyphenation_data
