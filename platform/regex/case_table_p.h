// The case classes of patterns with i and without u (JS Canonicalize): a code unit's canonical form
// is its full upper case when that is one code unit, except that nothing outside ASCII maps into
// ASCII; two code units match under i when their forms are equal.
#pragma once

#include "platform/regex/char_sets.h"

#include <span>
#include <vector>

namespace tovik::regex_detail {

struct CaseFold {
    char16_t unit;
    char16_t canonical;
};

// Every BMP code unit whose canonical form is not itself, sorted by unit. Generated
// (scripts/gen-regex-case-table.py) so that the first pattern with i costs no walk of the whole
// code-unit space.
extern const std::span<const CaseFold> kCaseFolds;

char16_t caseCanonical(char16_t c);

// Every code unit with the canonical form of c, sorted: c alone for most.
std::vector<char16_t> caseEquivalents(char16_t c);

// Every code unit whose canonical form is that of a member: the set a class matches under i.
// The input need not be sorted; the output is sorted and merged, within the BMP.
std::vector<regex::CodeRange> caseClosure(const std::vector<regex::CodeRange>& ranges);

}  // namespace tovik::regex_detail
