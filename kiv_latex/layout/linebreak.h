#pragma once
// Where a text run may break: the Unicode Line Breaking Algorithm (UAX #14) on Unicode 13.0's
// Line_Break data, without dictionary breaking and with the simplified rules LB25, LB30 and LB30b.
#include <QString>
#include <vector>

namespace tovik::latex::layout {

struct LineBreakOpportunity {
    int offset = 0;  // UTF-16 offset of the first unit after the break
    bool mandatory = false;

    QString toString() const;  // "5", or "5!" for a mandatory break
    friend bool operator==(const LineBreakOpportunity& a, const LineBreakOpportunity& b) {
        return a.offset == b.offset && a.mandatory == b.mandatory;
    }
};

// Opportunities strictly inside the text, in ascending order.
std::vector<LineBreakOpportunity> lineBreaks(QStringView text);

// The Unicode 13.0 line-break class of a code point by its short name ("AL", "CM", ...).
QString lineBreakClassName(char32_t codePoint);

}  // namespace tovik::latex::layout
