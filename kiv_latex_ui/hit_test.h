#pragma once
// Maps the drawing items of a laid-out formula back to the nodes and source spans they came from,
// for selection: the selectable units of a formula and the source span between two boundaries.
#include <QString>
#include <optional>
#include <vector>

#include "kiv_latex/layout/math_layout.h"
#include "kiv_latex/tex/parse_latex.h"

namespace tovik::latex_ui {

// A rectangle in em from the formula origin (the left end of its baseline), y downwards.
struct EmRect {
    double left = 0, top = 0, right = 0, bottom = 0;

    EmRect united(const EmRect& o) const;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
    // "EmRect(0.000, -0.683, 0.500, 0.250)".
    QString toString() const;
    friend bool operator==(const EmRect&, const EmRect&) = default;
};

struct SelectionUnit {
    latex::NodeId node = latex::kNoNode;
    EmRect rect;
    // The structures the unit lies in, outermost first, ending with the node itself; empty for a
    // top-level unit.
    std::vector<latex::NodeId> path;
};

// The ink bounds of an item; none for a path without points.
std::optional<EmRect> itemBounds(const latex::layout::DisplayItem& item);

// The top-level units: the root's children, unbraced rows flattened. With `within`, the children
// of that node stand for the root's (a wrapper the user did not write).
std::vector<SelectionUnit> selectionUnits(const latex::ParseResult& result,
                                          const latex::layout::MathLayout& layout,
                                          latex::NodeId within = latex::kNoNode);
// The leaf atoms inside fractions, radicals, scripts, \left...\right groups and braced rows.
std::vector<SelectionUnit> deepSelectionUnits(const latex::ParseResult& result,
                                              const latex::layout::MathLayout& layout,
                                              latex::NodeId within = latex::kNoNode);
// A visible part of a formula along its structure, for assistive technology.
struct MathPart {
    latex::NodeId node = latex::kNoNode;
    std::vector<MathPart> children;
};
// The formula's parts: the root's children (unbraced rows flattened; spaces and breaks dropped;
// single-child rows looked through), each with its own parts; a wrapper (colour, font, style,
// class, text group, HTML) around a single part takes that part's children. Parts at maxDepth
// get no children. With `within`, that node's children stand for the root's.
std::vector<MathPart> mathParts(const latex::ParseResult& result, latex::NodeId within = latex::kNoNode,
                                int maxDepth = 8);

// The innermost node, found by descending through single children, whose span lies within the
// window [start, end) (widened by one for braces); the root when none.
latex::NodeId nodeWithin(const latex::ParseResult& result, int start, int end);
// The source span (of the normalised text) selected from boundary from to boundary to (from < to).
latex::SourceSpan selectedSpan(const latex::ParseResult& result, const std::vector<SelectionUnit>& units,
                               int from, int to);

}  // namespace tovik::latex_ui
