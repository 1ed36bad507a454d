#pragma once

#include <QString>

#include <vector>

namespace tovik::rovivod_ai {

// Text as a check compares it, whatever form the page wrote it in: compatibility forms to their
// plain letters (NFKC, so fullwidth and small forms too), accents and other combining marks
// dropped, invisible characters (format characters, soft hyphens, variation selectors) removed,
// letters that look Latin (Cyrillic, Greek) and bracket, slash and dash look-alikes folded to
// their ASCII form, every space one space, lower case.
struct FoldedText {
    QString text;
    // For each character of text, where the original character it came from starts and ends.
    std::vector<std::pair<int, int>> origin;
};

FoldedText foldText(const QString& text);
QString foldedForMatching(const QString& text);

}  // namespace tovik::rovivod_ai
