// Paragraph cells: words broken into lines by the total-fit breaker, justified or aligned, with
// hyphens and the source offsets of every word part.
#include <gtest/gtest.h>

#include "layout_fixture.h"

using namespace tovik;
using namespace tovik::latex::layout;
using namespace tovik::latex::layout::testing;

namespace {

std::vector<TextItem> texts(const Box& b) {
    std::vector<TextItem> out;
    for (const DisplayItem& i : b.items())
        if (const TextItem* t = std::get_if<TextItem>(&i)) out.push_back(*t);
    return out;
}

// The baselines of the lines (distinct y of the text items), top to bottom.
std::vector<double> baselines(const Box& b) {
    std::vector<double> ys;
    for (const TextItem& t : texts(b))
        if (ys.empty() || std::abs(ys.back() - t.y) > 1e-9) ys.push_back(t.y);
    return ys;
}

}  // namespace

TEST(Breaking, ParagraphCellsBreakIntoLines) {
    // The fake shaper makes every code unit 0.5 em wide: 3 cm (8.54 em) hold about 17 units.
    const auto l =
        layoutOf("\\begin{array}{p{3cm}} one two three four five six seven eight nine ten \\end{array}");
    const auto t = texts(l->root);
    ASSERT_EQ(t.size(), 10u);  // one run per word
    const auto ys = baselines(l->root);
    ASSERT_GE(ys.size(), 3u);
    for (size_t k = 1; k < ys.size(); ++k) EXPECT_NEAR(ys[k] - ys[k - 1], 1.2, 1e-9);
    // Justified lines (the default of a p column) reach the right edge except the last.
    const double width = 3 * 28.45275590551181 / 10;
    double right = 0;
    for (const TextItem& w : t)
        if (std::abs(w.y - ys[0]) < 1e-9) right = std::max(right, w.x + w.width);
    const double left = texts(l->root)[0].x;
    EXPECT_NEAR(right - left, width, 1e-6);
    // Word spans point at the words in the source.
    EXPECT_EQ(t[1].info.span()->start, QString("\\begin{array}{p{3cm}} one ").size());
    EXPECT_EQ(t[1].info.span()->end - t[1].info.span()->start, 3);
}

TEST(Breaking, AlignmentAndSourceOffsets) {
    const QString tex = "\\begin{array}{>{\\centering}p{6cm}} caf\\'{e} au lait \\end{array}";
    const auto l = layoutOf(tex);
    const auto t = texts(l->root);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].text, "café");
    // "é" maps to the backslash of \'{e}; the word's span ends after the closing brace.
    const auto span = *t[0].info.span();
    EXPECT_EQ(tex.mid(span.start, span.end - span.start), "caf\\'{e}");
    // Centred: as much room on the left as on the right.
    const double width = 6 * 28.45275590551181 / 10;
    const double used = t.back().x + t.back().width - t[0].x;
    EXPECT_NEAR(t[0].x - (l->root.width() - width) / 2 - 0, (width - used) / 2, 0.6);
}

TEST(Breaking, JustifiedParagraphsHyphenate) {
    // A narrow justified column hyphenates a long word: a "-" run ends a line.
    const auto l = layoutOf("\\begin{array}{p{1.2cm}} hyphenation hyphenation \\end{array}");
    bool hyphen = false;
    for (const TextItem& t : texts(l->root)) hyphen = hyphen || t.text == "-";
    EXPECT_TRUE(hyphen);
    // A ragged-right column does not.
    const auto ragged =
        layoutOf("\\begin{array}{>{\\raggedright}p{1.2cm}} hyphenation hyphenation \\end{array}");
    for (const TextItem& t : texts(ragged->root)) EXPECT_NE(t.text, "-");
}
