#pragma once
// Liang's hyphenation with the US English TeX patterns: where a word may break with a hyphen.
#include <QString>
#include <vector>

namespace tovik::latex::layout {

// Positions p (the word may break after its first p letters), ascending; none for words of fewer
// than five letters or with anything but the letters a to z.
std::vector<int> hyphenationPoints(QStringView word);

}  // namespace tovik::latex::layout
