/*
 * Pins entries of the symbol and accent tables and the rules that give a character or a numeric
 * math code its meaning. Names are looked up with their backslash, and an entry carries the text
 * to show and the atom type that decides its spacing. The last test goes the other way, from a TeX
 * math code to tokens that would produce the same character.
 */
#include <gtest/gtest.h>

#include "kiv_latex/tex/symbols.h"

using namespace tovik::latex;

namespace {
QString cp(char32_t c) {
    return QString::fromUcs4(&c, 1);
}
}  // namespace

TEST(Symbols, TableSizes) {
    EXPECT_EQ(baseSymbolCount(), 607);
    EXPECT_EQ(packageSymbolCount(), 292);
    EXPECT_EQ(textSymbolNames().size(), 180);
    EXPECT_EQ(accentNames().size(), 100);
    int two = 0, privateUse = 0;
    // Lengths are counted in code points, since a single character outside the basic plane already
    // takes two QChars. For an empty text value(0) gives 0 and does not read out of range.
    for (const QString& n : mathSymbolNames()) {
        const QString t = mathSymbol(n)->text;
        if (t.toUcs4().size() == 2) ++two;
        if (t.toUcs4().value(0) >= 0xF0000) ++privateUse;
    }
    EXPECT_EQ(two, 25);
    EXPECT_EQ(privateUse, 46);
}

TEST(Symbols, Entries) {
    EXPECT_EQ(mathSymbol("\\vartheta"), mathSymbol("\\thetasym"));
    // Both names give the same letter; only the variant flag tells the renderer-facing entries
    // apart.
    const auto varGamma = mathSymbol("\\varGamma"), gamma = mathSymbol("\\Gamma");
    EXPECT_EQ(varGamma->text, gamma->text);
    EXPECT_TRUE(varGamma->variant);
    EXPECT_FALSE(gamma->variant);
    EXPECT_EQ(mathSymbol("\\colonapprox")->text, QString("\u2236\u2248"));
    EXPECT_EQ(mathSymbol("\\llceil")->text, cp(0xF0001));
    EXPECT_EQ(mathSymbol("\\lt")->atom, AtomType::rel);
    // Names for a vertical bar differ in atom type: \| and \vert are ordinary, \lvert opens and
    // \mid is a relation.
    EXPECT_EQ(mathSymbol("\\|")->atom, AtomType::ord);
    EXPECT_EQ(mathSymbol("\\backslash")->text, "\\");
    EXPECT_EQ(mathSymbol("\\vert")->atom, AtomType::ord);
    EXPECT_EQ(mathSymbol("\\lvert")->atom, AtomType::open);
    EXPECT_EQ(mathSymbol("\\mid")->atom, AtomType::rel);
    EXPECT_EQ(mathSymbol("\\cdots")->atom, AtomType::inner);
    EXPECT_EQ(mathSymbol("\\vdots")->atom, AtomType::ord);
    EXPECT_EQ(mathSymbol("\\cdotp")->atom, AtomType::punct);
    EXPECT_EQ(mathSymbol("\\mbfA")->text, cp(0x1D400));
    EXPECT_EQ(mathSymbol("\\mitBbbd")->text, cp(0x2146));
    EXPECT_EQ(mathSymbol("\\BbbR")->text, cp(0x211D));
    EXPECT_EQ(mathSymbol("\\mscrg")->text, cp(0x210A));
    // The plain name gives the epsilon symbol and the var name the ordinary small epsilon, so the
    // two code points are not in the order their names suggest.
    EXPECT_EQ(mathSymbol("\\mbfepsilon")->text, cp(0x1D6DC));
    EXPECT_EQ(mathSymbol("\\mbfvarepsilon")->text, cp(0x1D6C6));
    // Unicode has no separate mathematical italic h; that letter is the Planck constant U+210E,
    // reached by the name below.
    EXPECT_FALSE(mathSymbol("\\mith"));
    EXPECT_EQ(mathSymbol("\\Planckconst")->text, cp(0x210E));
    EXPECT_EQ(mathSymbol("\\minus")->atom, AtomType::bin);
    EXPECT_EQ(mathSymbol("\\cuberoot")->atom, AtomType::open);
    EXPECT_EQ(mathSymbol("\\hexagon")->text, cp(0x2B21));
    EXPECT_EQ(textSymbol("\\textcompwordmark"), QString());
    EXPECT_EQ(textSymbol("\\ss"), cp(0xDF));
    EXPECT_EQ(textSymbol("\\dots"), cp(0x2026));
}

TEST(Symbols, AtomForCharacter) {
    // Characters with no special role, such as a letter or an emoji, come out as ord. The type
    // follows the character, so U+2223 is a relation here although \vert is ord.
    const std::pair<QString, AtomType> cases[] = {
        {"+", AtomType::bin},        {"(", AtomType::open},         {"!", AtomType::close},
        {".", AtomType::ord},        {cp(0x60C), AtomType::punct},  {cp(0x2264), AtomType::rel},
        {cp(0x2211), AtomType::op},  {cp(0x2223), AtomType::rel},   {cp(0x22C5), AtomType::bin},
        {cp(0x3B1), AtomType::ord},  {"x", AtomType::ord},          {cp(0x1F600), AtomType::ord},
        {cp(0x22A5), AtomType::ord}, {cp(0x2026), AtomType::inner}, {cp(0x22B2), AtomType::rel},
    };
    for (const auto& [c, atom] : cases) EXPECT_EQ(atomForCharacter(c), atom) << c.toStdString();
}

TEST(Symbols, Accents) {
    // The wide and the plain command share one accent character and differ only in the stretchy
    // flag.
    EXPECT_EQ(accentInfo("\\widehat")->accent, accentInfo("\\hat")->accent);
    EXPECT_TRUE(accentInfo("\\widehat")->stretchy);
    EXPECT_FALSE(accentInfo("\\hat")->stretchy);
    EXPECT_TRUE(accentInfo("\\utilde")->under && accentInfo("\\utilde")->stretchy);
    EXPECT_FALSE(accentInfo("\\vec")->stretchy);
    EXPECT_TRUE(accentInfo("\\overrightarrow")->stretchy);
    EXPECT_TRUE(accentInfo("\\underbar")->text && accentInfo("\\underbar")->math);
    EXPECT_TRUE(accentInfo("\\'")->text);
    EXPECT_FALSE(accentInfo("\\'")->math);
    EXPECT_EQ(accentInfo("\\wideoverbar")->accent, QString(u'\u0305'));
    EXPECT_TRUE(accentInfo("\\wideoverbar")->stretchy);
    EXPECT_FALSE(accentInfo("\\overbar")->stretchy);
    // The accent field may also hold a name in place of a combining character.
    EXPECT_EQ(accentInfo("\\widetriangle")->accent, "widetriangle");
}

TEST(Symbols, MathCharTokens) {
    // In TeX's math codes the hex digits are class, family and a two-digit slot: 0x0241 is class
    // 0, family 2, slot 0x41, which gives a calligraphic A. 0x2203 and 0x3203 name the same
    // character, but class 3 is not its usual one, so the second is wrapped in \mathrel.
    auto text = [](qint64 code) { return tokensText(mathCharTokens(code, {0, 1})); };
    EXPECT_EQ(text(0x7161), "a");
    EXPECT_EQ(text(0x0141), "A");
    EXPECT_EQ(text(0x0041), "\\mathrm {A}");
    EXPECT_EQ(text(0x0241), "\\mathcal {A}");
    EXPECT_EQ(text(0x2203), QString("\u2217"));
    EXPECT_EQ(text(0x3203), QString("\\mathrel {\u2217}"));
    EXPECT_EQ(text(0x1350), "\\sum ");
    EXPECT_EQ(text(0x0100), QString("\\mathit {\u0393}"));
    EXPECT_EQ(text(0x0000), QString("\u0393"));
    // A code that cannot be expressed yields an empty list, so callers must be ready for no
    // tokens.
    EXPECT_TRUE(mathCharTokens(0x0236, {}).empty());
    EXPECT_TRUE(mathCharTokens(0x0541, {}).empty());
    // The brace arrives as a bare character marked noexpand. Token equality ignores that flag, so
    // it is checked on its own.
    const TokenList brace = mathCharTokens(0x4266, {2, 3});
    ASSERT_EQ(brace.size(), 1u);
    EXPECT_TRUE(brace[0].noexpand);
    EXPECT_EQ(brace[0].text, "{");
}
