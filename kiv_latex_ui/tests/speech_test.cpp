/*
 * Checks the spoken English made from formulas. Ordinary formulas go through the parser and are
 * compared with a table of sentences; diagrams and proof trees are built node by node and passed
 * to toSpeech by speakTree. Names of single characters are tested separately.
 */
#include <gtest/gtest.h>

#include "kiv_latex_ui/speech.h"

namespace tovik::latex_ui {
namespace {

struct Case {
    const char16_t* tex;
    const char* sentence;
};

// The pairs show when an end marker is spoken: a simple operand such as x needs none, but x+1
// under a root closes with "end root", and n+1 as an exponent with "end exponent". Digits of a
// number are read one by one, so 10 becomes "1 0". Paired bars are silent, while a lone bar is
// named.
TEST(Speech, SentenceTable) {
    const Case cases[] = {
        {u"x^2+\\frac{1}{2}", "x squared plus 1 over 2"},
        {u"\\frac{a+b}{c}", "the fraction with numerator a plus b and denominator c end fraction"},
        {u"\\binom{n}{k}", "n choose k"},
        {u"\\sqrt{x}", "the square root of x"},
        {u"\\sqrt{x+1}", "the square root of x plus 1 end root"},
        {u"\\sqrt[3]{x}", "the cube root of x"},
        {u"\\sqrt[4]{x}", "the root of index 4 of x"},
        {u"x^{10}", "x to the power of 1 0"},
        {u"x^{n+1}", "x to the power of n plus 1 end exponent"},
        {u"x_i", "x sub i"},
        {u"\\sum_{i=1}^{n} i", "the sum from i equals 1 to n of i"},
        {u"\\int_0^1 f", "the integral from 0 to 1 f"},
        {u"\\lim_{x\\to 0} f(x)", "the limit as x goes to 0 of f left parenthesis x right parenthesis"},
        {u"\\sin x", "sin x"},
        {u"\\hat{x}", "x hat"},
        {u"\\bar{x}", "x bar"},
        {u"\\tilde{x}", "x tilde"},
        {u"\\left( x \\right)", "open paren x close paren"},
        {u"\\left| x \\right|", "x"},
        {u"\\begin{matrix}a&b&c\\\\d&e&f\\end{matrix}", "2 by 3 matrix row 1 a b c row 2 d e f end matrix"},
        {u"|", "vertical line"},
        {u"\\alpha+\\Omega", "alpha plus capital omega"},
        {u"", ""},
    };
    for (const Case& c : cases) {
        const QString tex = QString::fromUtf16(c.tex);
        EXPECT_EQ(toSpeech(latex::parseLatex(tex)).toStdString(), std::string(c.sentence))
            << tex.toStdString();
    }
}

TEST(Speech, CharacterNamesCoverTheTableAndItsSequences) {
    EXPECT_EQ(characterName(u"("), u"left parenthesis"_qs);
    // This character lies above U+FFFF, so the string holds a surrogate pair that must be looked
    // up as one character.
    EXPECT_EQ(characterName(QString::fromUcs4(U"\U0001D465")), u"mathematical italic small x"_qs);
    // Here a base sign and a combining stroke form one entry, so the name belongs to the sequence
    // and not to either part.
    EXPECT_EQ(characterName(u"\u2266\u0338"), u"not less-than over equal to"_qs);
    EXPECT_EQ(characterName(QString::fromUcs4(U"\U000F0017")), u"moo"_qs);
    // Plain letters and the apostrophe have no name, which is reported as an empty string.
    EXPECT_TRUE(characterName(u"a").isEmpty());
    EXPECT_TRUE(characterName(u"'").isEmpty());
}

}  // namespace
}  // namespace tovik::latex_ui

namespace tovik::latex_ui {
namespace {

using namespace tovik::latex;

// The node id must belong to the tree passed in. The root row is added before the tree is moved
// into the result, since the tree is empty-handed afterwards.
QString speakTree(NodeTree tree, NodeId node) {
    const NodeId root = tree.addRow(&node, 1, {0, 1});
    return toSpeech(ParseResult(SourceText(u"x"_qs), std::move(tree), root, {}, {}));
}

TEST(Speech, DiagramsCountObjectsAndDrawnArrows) {
    NodeTree tree;
    DiagramBody body;
    // The second row holds only an empty cell, which does not count as an object, so two remain.
    body.rows = {{tree.addSym("A", AtomType::ord, {0, 1}), tree.addSym("B", AtomType::ord, {1, 2})},
                 {tree.addRow(nullptr, 0, {2, 2})}};
    DiagramArrow arrow;
    arrow.toColumn = 1;
    DiagramLabel label;
    label.content = tree.addSym("f", AtomType::ord, {2, 3});
    arrow.labels.push_back(label);
    body.arrows.push_back(arrow);
    // An arrow that is not drawn is neither counted nor spoken, although it keeps its label.
    DiagramArrow phantom = arrow;
    phantom.drawn = false;
    body.arrows.push_back(phantom);
    // All coordinates keep their defaults, so start and target are the same cell; this arrow is
    // left out of the count as well.
    DiagramArrow loop;
    body.arrows.push_back(loop);
    DiagramArrow outside;
    // Column 7 lies outside the grid. The arrow still counts as the second one, but no name
    // follows its "to", which gives "from A to end diagram".
    outside.toColumn = 7;
    outside.labels.clear();
    body.arrows.push_back(outside);
    const NodeId d = tree.addDiagram({0, 3}, std::move(body));
    ASSERT_NE(d, kNoNode);
    EXPECT_EQ(
        speakTree(std::move(tree), d),
        u"commutative diagram with 2 objects and 2 arrows from A to B labelled f from A to end diagram"_qs);
}

TEST(Speech, ProofTreesSpeakPremisesBeforeTheirInference) {
    NodeTree tree;
    ProofBody pb;
    ProofStep a, b, c;
    a.conclusion = tree.addSym("A", AtomType::ord, {0, 1});
    b.conclusion = tree.addSym("B", AtomType::ord, {1, 2});
    c.conclusion = tree.addSym("C", AtomType::ord, {2, 3});
    // Premises and roots are indices into the list of steps, so 0 and 1 mean A and B, and root 2
    // means C. The steps are copied into that list below, so their fields must be filled in
    // before.
    c.premises = {0, 1};
    c.right = tree.add(nodes::textgroup(tree.addSym("R", AtomType::ord, {3, 4}), u"\\textrm"_qs, {3, 4}));
    pb.steps = {a, b, c};
    pb.roots = {2};
    const NodeId p = tree.addProofTree({0, 4}, std::move(pb));
    ASSERT_NE(p, kNoNode);
    EXPECT_EQ(speakTree(std::move(tree), p), u"proof tree from A and B infer C by R end proof tree"_qs);
}

}  // namespace
}  // namespace tovik::latex_ui
