// The layout entry, lines and numbers, rows and spacing; golden metrics in em computed from the MATH
// table and glyph metrics of Latin Modern Math.
#include <gtest/gtest.h>

#include "kiv_latex/layout/limits.h"
#include "layout_fixture.h"

using namespace tovik;
using namespace tovik::latex;
using namespace tovik::latex::layout;
using namespace tovik::latex::layout::testing;

namespace {

constexpr double kEps = 1e-9;
// A letter's advance plus the kern of its italic correction (typed symbols end with one).
double letter(char32_t mathItalic) {
    return advanceOf(mathItalic) + std::max(0.0, italicOf(mathItalic));
}
constexpr char32_t kA = 0x1D44E, kB = 0x1D44F, kF = 0x1D453, kX = 0x1D465;

}  // namespace

TEST(Layout, GoldenMetricsOfSimpleRows) {
    const double medium = 4.0 / 18, thick = 5.0 / 18;
    struct Case {
        const char* tex;
        double width;
    };
    const Case cases[] = {
        {"a+b", letter(kA) + medium + advanceOf('+') + medium + letter(kB)},
        {"a=b", letter(kA) + thick + advanceOf('=') + thick + letter(kB)},
        {"f(x)", letter(kF) + advanceOf('(') + letter(kX) + advanceOf(')')},
        {"\\mathbb{R}", advanceOf(0x211D)},
        {"-a", advanceOf(0x2212) + letter(kA)},  // a leading minus is ord: no space
        {"a,b", letter(kA) + advanceOf(',') + 3.0 / 18 + letter(kB)},
    };
    for (const Case& c : cases) {
        const auto l = layoutOf(c.tex);
        ASSERT_TRUE(l) << c.tex;
        EXPECT_NEAR(l->root.width(), c.width, kEps) << c.tex;
    }
    // \mathbb{R} draws U+211D; x draws the math italic x; 2 stays a digit.
    EXPECT_EQ(glyphs(layoutOf("\\mathbb{R}")->root)[0].glyph, glyphOf(0x211D));
    EXPECT_EQ(glyphs(layoutOf("x2")->root)[0].glyph, glyphOf(kX));
    EXPECT_EQ(glyphs(layoutOf("x2")->root)[1].glyph, glyphOf('2'));
    EXPECT_EQ(glyphs(layoutOf("h")->root)[0].glyph, glyphOf(0x210E));
    // In script style a+b has no spaces: as wide as with an ordinary plus.
    EXPECT_NEAR(layoutOf("\\scriptstyle a+b")->root.width(),
                layoutOf("\\scriptstyle a\\mathord{+}b")->root.width(), kEps);
    EXPECT_NEAR(layoutOf("a+b")->root.width() - layoutOf("a\\mathord{+}b")->root.width(), 2 * medium, kEps);
}

TEST(Layout, TwoLinesAreBaselineSkipApart) {
    const auto l = layoutOf("a\\\\b");
    const auto g = glyphs(l->root);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_NEAR(g[1].y - g[0].y, 1.2, kEps);
    // A gap of 2 pt adds 0.2 em; a \vspace of 1 em before the break adds 1 em.
    EXPECT_NEAR(glyphs(layoutOf("a\\\\[2pt]b")->root)[1].y, 1.4, kEps);
    EXPECT_NEAR(glyphs(layoutOf("a\\vspace{1em}\\\\b")->root)[1].y, 2.2, kEps);
    // A \vspace in the last line deepens the root box; inside a fraction it is not seen.
    const double depth = layoutOf("a")->root.depth();
    EXPECT_NEAR(layoutOf("a\\vspace{1em}")->root.depth(), depth + 1, kEps);
    EXPECT_NEAR(glyphs(layoutOf("\\frac{a\\vspace{1em}}{b}\\\\b")->root).back().y -
                    glyphs(layoutOf("\\frac{a}{b}\\\\b")->root).back().y,
                0, kEps);
    // Tall lines are set depth + height + 0.1 em apart.
    const auto tall = layoutOf("\\rule[-1em]{1em}{2em}\\\\\\rule{1em}{1.5em}");
    EXPECT_NEAR(tall->root.depth(), 1 + 1.5 + 0.1, kEps);
}

TEST(Layout, LayoutAtReturnsTheSameObjectAndCachesNothingOnFailure) {
    auto shaper = std::make_shared<FakeShaper>();
    shaper->failOn = "boom";
    auto prepared = prepare("x + \\text{boom}", true, shaper);
    const LayoutOutcome failed = prepared->layoutAt();
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.error, "shaper failed");
    EXPECT_EQ(prepared->cachedLayouts(), 0);
    shaper->failOn.clear();
    const LayoutOutcome first = prepared->layoutAt();
    ASSERT_TRUE(first.ok());
    const int calls = shaper->calls;
    const LayoutOutcome second = prepared->layoutAt();
    EXPECT_EQ(first.layout.get(), second.layout.get());
    EXPECT_EQ(shaper->calls, calls);  // laid out once
    EXPECT_LE(prepared->cachedLayouts(), latex::layout::limits::kLayoutCacheEntries);
}

TEST(Layout, TagsAndNumbers) {
    const auto plain = layoutOf("x");
    EXPECT_TRUE(plain->numbers.isEmpty());
    EXPECT_FALSE(plain->leqno());
    const auto tagged = layoutOf("x\\tag{3}");
    ASSERT_EQ(tagged->numbers.size(), 1);
    EXPECT_EQ(tagged->numbers[0].offset, 0);
    EXPECT_FALSE(tagged->leqno());
    // The tag is "(", the body as text and ")": three runs of the fake shaper's 0.5 em per unit.
    EXPECT_NEAR(tagged->numbers[0].box.width(), 1.5, kEps);
    const auto starred = layoutOf("x\\tag*{3}");
    EXPECT_NEAR(starred->numbers[0].box.width(), 0.5, kEps);
    const auto aligned = layoutOf("\\begin{align} a \\\\ b \\end{align}");
    ASSERT_EQ(aligned->numbers.size(), 2);
    const auto text = [](const EquationNumber& n) { return std::get<TextItem>(n.box.items()[0]).text; };
    EXPECT_EQ(text(aligned->numbers[0]), "(1)");
    EXPECT_EQ(text(aligned->numbers[1]), "(2)");
    EXPECT_GT(aligned->numbers[1].offset, aligned->numbers[0].offset);
    const auto braced = layoutOf("{\\begin{align} a \\end{align}}");
    EXPECT_TRUE(braced->numbers.isEmpty());
}

TEST(Layout, OptionsEqualityAndCopy) {
    const LayoutOptions base;
    const LayoutOptions display = base.copyWith(true);
    EXPECT_NE(base, display);
    LayoutOptions back = display.copyWith(false);
    EXPECT_EQ(back, base);
    QHash<QString, double> a{{"x", 1.5}, {"y", 2}}, b;
    b.insert("y", 2);
    b.insert("x", 1.5);
    const LayoutOptions oa = base.copyWith(std::nullopt, std::nullopt, a),
                        ob = base.copyWith(std::nullopt, std::nullopt, b);
    EXPECT_EQ(oa, ob);
    EXPECT_EQ(qHash(oa), qHash(ob));
    b.insert("z", 1);
    EXPECT_NE(oa, base.copyWith(std::nullopt, std::nullopt, b));
    EXPECT_EQ(lineBreakingName(base.lineBreaking), "LineBreaking.auto");
}

TEST(Layout, RowSpacingRules) {
    // Glue between atoms does not stop spacing; U+3000 is a 1 em space; a zero-width joiner is nothing.
    EXPECT_NEAR(layoutOf("a\\hspace{1em}+b")->root.width(), layoutOf("a+b")->root.width() + 1, kEps);
    EXPECT_NEAR(layoutOf("\u3000")->root.width(), 1, kEps);
    EXPECT_EQ(layoutOf("\u200B")->root.width(), 0);
    // An op followed by an ord gets a thin space in every style.
    const auto op = layoutOf("\\scriptstyle\\log x");
    const auto noOp = layoutOf("\\scriptstyle \\mathrm{log} x");
    EXPECT_NEAR(op->root.width() - noOp->root.width(),
                3.0 / 18 * constant(otf::MathConstant::scriptPercentScaleDown), 1e-6);
    // Numbers are one island; separators join only before a digit.
    const auto number = layoutOf("1{,}5 + 12.5");
    std::set<int> islands;
    for (const GlyphItem& g : glyphs(number->root))
        if (g.info.island()) islands.insert(*g.info.island());
    EXPECT_EQ(islands.size(), 3u);  // 1, 5 and 12.5
    // An error shows its source in the error colour; inside \color it takes that colour.
    const auto err = layoutOf("\\unknown");
    EXPECT_EQ(std::get<TextItem>(err->root.items()[0]).color->argb, 0xFFCC0000u);
    const auto blue = layoutOf("\\color{blue}{\\unknown}");
    EXPECT_EQ(std::get<TextItem>(blue->root.items()[0]).color->argb, 0xFF0000FFu);
}

TEST(Layout, TagFormsAndSubequations) {
    const auto runs = [](const Box& b) {
        QStringList out;
        for (const DisplayItem& i : b.items())
            if (const TextItem* t = std::get_if<TextItem>(&i)) out << t->text + (t->font.bold ? "*" : "");
        return out;
    };
    const auto formed = layoutOf("\\newtagform{b}[\\textbf]{[}{]}\\usetagform{b} x \\tag{y}");
    ASSERT_EQ(formed->numbers.size(), 1);
    EXPECT_EQ(runs(formed->numbers[0].box), (QStringList{"[", "y*", "]"}));

    const auto sub = layoutOf(
        "\\begin{subequations}\\begin{align} a \\\\ b \\end{align}\\end{subequations}"
        "\\begin{align} c \\end{align}");
    ASSERT_EQ(sub->numbers.size(), 3);
    EXPECT_EQ(runs(sub->numbers[0].box), QStringList{"(1a)"});
    EXPECT_EQ(runs(sub->numbers[1].box), QStringList{"(1b)"});
    EXPECT_EQ(runs(sub->numbers[2].box), QStringList{"(2)"});
    // The automatic number carries the array's info.
    EXPECT_TRUE(itemBase(sub->numbers[2].box.items()[0]).info.nodeId()->startsWith("array@"));

    const auto many = layoutOf("\\begin{subequations}\\begin{align}" + QString("a\\\\").repeated(26) +
                               "a\\end{align}\\end{subequations}");
    ASSERT_EQ(many->numbers.size(), 27);
    EXPECT_EQ(runs(many->numbers[26].box), QStringList{"(1a)"});
    // Digits made for a tag form have no node id.
    const auto formedAuto = layoutOf("\\newtagform{b}{[}{]}\\usetagform{b}\\begin{align} a \\end{align}");
    ASSERT_EQ(formedAuto->numbers.size(), 1);
    EXPECT_EQ(runs(formedAuto->numbers[0].box), (QStringList{"[", "1", "]"}));
    EXPECT_FALSE(itemBase(formedAuto->numbers[0].box.items()[1]).info.nodeId().has_value());
}
