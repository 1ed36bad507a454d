#pragma once

#include "platform/regex/pattern_tree.h"

#include <QtCore/QString>

#include <array>
#include <cstdint>

// A conservative set of the code units a match of a pattern can begin with, so that the
// scanner tries at a position only the alternatives that can start there.
namespace tovik::highlight {

struct FirstChars {
    std::array<std::uint32_t, 4> ascii{};
    bool nonAscii = false;
    bool atEnd = false;
    bool lineStartOnly = false;

    static FirstChars none() { return {}; }
    static FirstChars any();

    bool has(int c) const { return (ascii[std::size_t(c) >> 5] >> (c & 31)) & 1u; }
    bool isEmpty() const { return ascii == std::array<std::uint32_t, 4>{} && !nonAscii && !atEnd; }
    int asciiCount() const;

    void add(int c);
    void addRange(int low, int high);
    void addAll(const FirstChars& other);
    FirstChars intersect(const FirstChars& other) const;
    FirstChars complementAscii() const;
    bool operator==(const FirstChars&) const = default;
};

// The set of a pattern (read without u, as grammar patterns are); any() when the pattern cannot be
// analysed: it does not parse, or leans on Annex B's legacy escapes.
FirstChars firstCharsOf(const QString& pattern, bool caseInsensitive);
FirstChars firstCharsOf(const regex::PatternTree& tree, bool caseInsensitive);

}  // namespace tovik::highlight
