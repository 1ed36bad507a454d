#pragma once

#include "platform/regex/pattern_tree.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <memory>
#include <vector>

// A matcher of our own for the subset of pattern syntax that grammar rules mostly use, run as
// an anchored match at one position without the regular-expression engine. A pattern outside
// the subset gives no matcher, and the caller uses the platform expression instead.
namespace tovik::highlight {

namespace fast_detail {
struct Node;
}

class FastPattern {
  public:
    ~FastPattern();
    // The end of a match that starts at pos, or -1. Resets the capture slots first. Not
    // re-entrant: a match's groups hold until the next attempt with this pattern.
    int match(QStringView input, int pos);
    // The same with the caller's slots (2 per group: start, end; -1 when not taken part; then one
    // per lookbehind, the matcher's own): re-entrant, so one pattern may be shared between threads.
    int match(QStringView input, int pos, std::vector<int>& groupSlots) const;
    int groupCount() const { return _count; }
    // Start and end of group 0..groupCount() of the last match (group 0: the whole match), -1 when
    // it did not take part or nothing matched yet. Any other group throws std::out_of_range
    // "RangeError (group): Value not in range".
    int groupStart(int group) const;
    int groupEnd(int group) const;

  private:
    friend std::unique_ptr<FastPattern> compileFastPattern(const regex::PatternTree&, bool, bool);
    FastPattern() = default;
    fast_detail::Node* _node = nullptr;
    std::vector<std::unique_ptr<fast_detail::Node>> _nodes;
    int _count = 0;
    int _lookbehinds = 0;
    std::vector<int> _slots;
    int _start = -1, _end = -1;  // of the last match through the one-argument form
};

// Null when the pattern is outside the supported subset, fails to parse, or is empty. Patterns are
// read without u, as grammar patterns are; one that leans on Annex B's legacy escapes is declined.
std::unique_ptr<FastPattern> compileFastPattern(const QString& pattern, bool caseInsensitive,
                                                bool needCaptures);
std::unique_ptr<FastPattern> compileFastPattern(const regex::PatternTree& tree, bool caseInsensitive,
                                                bool needCaptures);

}  // namespace tovik::highlight
