/*
 * Checks colour parsing from names, hex digits, mixes, complements and model specifications, and
 * the way back to text. Most rows go through a helper that drops the alpha byte, so they read as
 * plain six-digit values; rows about alpha look at argb itself.
 */
#include <gtest/gtest.h>

#include "kiv_latex/tex/color.h"

using namespace tovik::latex;

namespace {
// Failure stays nullopt instead of 0, since 0 is black and a valid answer.
std::optional<quint32> rgb(const char* text, const DefinedColorFn& defined = {}) {
    auto c = parseColor(text, defined);
    if (!c) return std::nullopt;
    return c->argb & 0xFFFFFF;
}
}  // namespace

TEST(Color, NamedColours) {
    EXPECT_EQ(dvipsColorCount(), 68);
    EXPECT_EQ(cssColorCount(), 148);
    EXPECT_EQ(rgb("Red"), 0xFF0000u);
    EXPECT_EQ(rgb("red"), 0xFF0000u);
    // Case matters where the two tables disagree: RoyalBlue is the dvips colour and royalblue the
    // CSS one. RED has neither spelling and still resolves.
    EXPECT_EQ(rgb("RoyalBlue"), 0x0080FFu);
    EXPECT_EQ(rgb("royalblue"), 0x4169E1u);
    EXPECT_EQ(rgb("RED"), 0xFF0000u);
    EXPECT_FALSE(parseColor("transparent"));
    // The caller's own definitions are asked before the built-in tables, so Red gives 0x123456
    // here.
    EXPECT_EQ(rgb("Red",
                  [](const QString& n) -> std::optional<LatexColor> {
                      if (n == "Red") return LatexColor::rgb(0x123456);
                      return std::nullopt;
                  }),
              0x123456u);
}

// The dvips names are xcolor's CMYK definitions; each converts through the cmyk model to the
// value in the table (GreenYellow is 0.15, 0, 0.69, 0).
TEST(Color, DvipsNamesFollowTheCmykFormula) {
    const std::pair<const char*, const char*> cases[] = {
        {"GreenYellow", "0.15,0,0.69,0"},
        {"Yellow", "0,0,1,0"},
        {"Goldenrod", "0,0.10,0.84,0"},
        {"Dandelion", "0,0.29,0.84,0"},
        {"Apricot", "0,0.32,0.52,0"},
        {"Peach", "0,0.50,0.70,0"},
        {"Melon", "0,0.46,0.50,0"},
        {"Orange", "0,0.61,0.87,0"},
        {"Black", "0,0,0,1"},
        {"White", "0,0,0,0"},
        {"Cyan", "1,0,0,0"},
        {"Gray", "0,0,0,0.50"},
    };
    for (const auto& [name, cmyk] : cases) EXPECT_EQ(parseColor(name), parseModelColor("cmyk", cmyk)) << name;
    // Red is 1 - 0.15 = 0.85, or 216.75, rounded to 217 (d9); blue is 0.31, or 79 (4f).
    EXPECT_EQ(parseColor("GreenYellow")->toString(), "#d9ff4f");
}

TEST(Color, HexMixesAndComplements) {
    EXPECT_EQ(rgb("#abc"), 0xAABBCCu);
    EXPECT_EQ(rgb("abc"), 0xAABBCCu);
    // The text has alpha last, while argb keeps it in the top byte.
    EXPECT_EQ(parseColor("#ff000080")->argb, 0x80FF0000u);
    EXPECT_FALSE(parseColor("#12345"));
    // A mix without a second colour uses white: green and blue become 0.7 * 255 = 178.5, rounded
    // to B3.
    EXPECT_EQ(rgb("red!30"), 0xFFB3B3u);
    EXPECT_EQ(rgb("red!30!blue"), 0x4D00B3u);
    EXPECT_EQ(rgb("-red"), 0x00FFFFu);
    EXPECT_EQ(rgb("--red"), 0xFF0000u);
    EXPECT_FALSE(parseColor("red!150"));
    EXPECT_FALSE(parseColor("red!x"));
    // NaN compares false with every number, so a check that only rejects values below 0 or above
    // 100 would let it through.
    EXPECT_FALSE(parseColor("red!NaN"));
    EXPECT_FALSE(parseColor("red!Infinity"));
}

TEST(Color, Models) {
    EXPECT_EQ(parseModelColor("rgb", "1,0,0"), LatexColor::rgb(0xFF0000));
    EXPECT_FALSE(parseModelColor("rgb", "1,0"));
    EXPECT_FALSE(parseModelColor("rgb", "nan,0,0"));
    EXPECT_FALSE(parseModelColor("RGB", "255,0,256"));
    EXPECT_EQ(parseModelColor("RGB", "255,0,0"), LatexColor::rgb(0xFF0000));
    EXPECT_EQ(parseModelColor("gray", "0.5"), LatexColor::rgb(0x808080));
    EXPECT_EQ(parseModelColor("cmyk", "0,1,1,0"), LatexColor::rgb(0xFF0000));
    EXPECT_EQ(parseModelColor("rgb/cmyk", "1,0,0/0,1,1,0"), LatexColor::rgb(0xFF0000));
    EXPECT_EQ(parseModelColor("HTML", "6495ED"), LatexColor::rgb(0x6495ED));
    EXPECT_EQ(parseModelColor("named", "Red"), LatexColor::rgb(0xFF0000));
    EXPECT_FALSE(parseModelColor("hsb", "0,1,1"));
    EXPECT_EQ(LatexColor::rgb(0xFF0000).toString(), "#ff0000");
    // Alpha is written only when the colour is not opaque.
    EXPECT_EQ(LatexColor{0x80FF0000}.toString(), "#ff000080");
    EXPECT_EQ(LatexColor::rgb(0).toString(), "#000000");
}
