#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace tovik::latex {

// Pairs (normalised offset, source offset) by increasing normalised offset: from a pair's
// normalised offset on, add (source - normalised). Empty is the identity.
using OffsetMap = std::vector<std::pair<int, int>>;

int mapOffset(const OffsetMap& map, int offset);

struct NfcResult {
    QString text;
    OffsetMap map;  // normalised offsets -> offsets of the given text
};

// Unicode 16.0 Normalization Form C. Text with no code unit above U+02FF but the replacement
// character comes back as the same QString (shared) without touching any table.
NfcResult toNfc(const QString& text);

// Full canonical decomposition of one code point in mapping order (no reordering), Hangul included.
std::vector<char32_t> canonicalDecomposition(char32_t cp);

int canonicalCombiningClass(char32_t cp);

}  // namespace tovik::latex
