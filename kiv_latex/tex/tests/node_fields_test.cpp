// Typed fields read what the builders and the parser stored: a field read from the wrong position
// shows up as a wrong value here.
#include <gtest/gtest.h>

#include "kiv_latex/tex/node_fields.h"
#include "kiv_latex/tex/parse_latex.h"

using namespace tovik::latex;

namespace {

// The first node of a kind in the parse of the text.
const Node* first(const ParseResult& r, NodeKind k) {
    // Ids follow the order in which nodes were added, so this finds the node added first, which
    // need not be the outermost one of its kind.
    for (NodeId i = 0; i < r.tree().size(); ++i)
        if (r.tree().node(i).kind == k) return &r.tree().node(i);
    // The callers dereference the result at once, so the parsed text must contain the kind. The
    // pointer leads into the result's tree and must not outlive it.
    return nullptr;
}

// An id that is not in the tree, such as that of an absent child, gives a dash, so a contains
// check fails cleanly instead of dumping a node that does not exist.
QString textOf(const ParseResult& r, NodeId id) {
    return r.tree().contains(id) ? r.tree().dump(id) : QStringLiteral("-");
}

}  // namespace

// No tree is involved here: the child ids are plain numbers that a builder stores and a field
// reader returns. Within a call they differ, so two swapped positions show up as wrong values.
TEST(NodeFields, BuildersRoundTrip) {
    // Value and unit both differ between the three, so a mixed-up width, height or shift cannot
    // compare equal.
    const Dimension one{1, LengthUnit::em}, two{2, LengthUnit::pt}, three{3, LengthUnit::mm};
    // The style goes in as a name and comes back as an enum value. The rule is off while its
    // thickness is set, which shows that the two are stored apart.
    const auto f = fields::frac(nodes::frac(1, 2, {}, false, two, "(", ")", "script", true, "l"));
    EXPECT_EQ(f.num, 1);
    EXPECT_EQ(f.den, 2);
    EXPECT_FALSE(f.hasRule);
    EXPECT_EQ(f.bar, two);
    EXPECT_EQ(f.left, QString("("));
    EXPECT_EQ(f.right, QString(")"));
    EXPECT_EQ(f.style, MathStyle::script);
    EXPECT_TRUE(f.continued);
    EXPECT_EQ(f.align, QString("l"));

    // The prescripts come last in the call but first among the node's slots, so a reader that
    // followed the argument order would return the wrong children.
    const auto s = fields::scripts(nodes::scripts(1, 2, 3, {}, 4, 5));
    EXPECT_EQ((std::array{s.base, s.sub, s.sup, s.presub, s.presup}), (std::array{1, 2, 3, 4, 5}));
    const auto q = fields::sqrt(nodes::sqrt(7, 8, {}));
    EXPECT_EQ(q.body, 7);
    EXPECT_EQ(q.index, 8);

    const auto o = fields::op(nodes::op(3, true, true, "\\sum", {}, "noLimits"));
    EXPECT_EQ(o.body, 3);
    EXPECT_TRUE(o.symbol && o.defaultLimits);
    EXPECT_EQ(o.limits, LimitsMode::noLimits);
    EXPECT_EQ(o.cmd, QString("\\sum"));
    // A smash that was not given reads as no value, not as an empty string.
    EXPECT_FALSE(o.smash.has_value());

    const auto sym = fields::sym(nodes::sym("+", AtomType::bin, {}, "\\plus", true));
    EXPECT_EQ(sym.text, "+");
    EXPECT_EQ(sym.atom, AtomType::bin);
    EXPECT_EQ(sym.cmd, QString("\\plus"));
    EXPECT_TRUE(sym.variant);
    // Leaving out the command must give an empty optional, which a caller can tell from a command
    // with empty text.
    EXPECT_FALSE(fields::sym(nodes::sym("x", AtomType::ord, {})).cmd.has_value());

    const auto sp = fields::space(nodes::space(one, "interword", "\\ ", {}));
    EXPECT_EQ(sp.width, one);
    EXPECT_EQ(sp.kind, SpaceKind::interword);
    EXPECT_EQ(sp.cmd, "\\ ");
    const auto ru = fields::rule(nodes::rule(one, two, three, {}));
    EXPECT_EQ(ru.width, one);
    EXPECT_EQ(ru.height, two);
    EXPECT_EQ(ru.shift, three);

    const auto ac = fields::accent(nodes::accent(4, "^", true, true, "\\hat", {}, 3));
    EXPECT_EQ(ac.body, 4);
    EXPECT_EQ(ac.accent, "^");
    EXPECT_TRUE(ac.stretchy && ac.under);
    EXPECT_EQ(ac.skew, 3);
    // Colours are packed as alpha, red, green, blue. The second child, to, is passed after the
    // span but must not be taken for the body.
    const auto en = fields::enclose(nodes::enclose(1, "box,circle", LatexColor{0xFF112233},
                                                   LatexColor{0xFF445566}, "\\fbox", {}, 2, one, two));
    EXPECT_EQ(en.notation, "box,circle");
    EXPECT_EQ(en.bg->argb, 0xFF112233u);
    EXPECT_EQ(en.border->argb, 0xFF445566u);
    EXPECT_EQ(en.body, 1);
    EXPECT_EQ(en.to, 2);
    EXPECT_EQ(en.pad, one);
    EXPECT_EQ(en.rule, two);
    const auto ra = fields::raise(nodes::raise(1, two, {}, 0.5, 0.25, 2));
    EXPECT_EQ(ra.shift, two);
    // Height, depth and width are exact in binary, so comparing the doubles with == is sound.
    EXPECT_EQ((std::array{ra.height, ra.depth, ra.width}), (std::array{0.5, 0.25, 2.0}));
    const auto st = fields::style(nodes::style(1, "scriptScript", {}, true));
    EXPECT_EQ(st.style, MathStyle::scriptScript);
    EXPECT_TRUE(st.cramped);
    // An empty style name reads as no style at all, so a node can ask for cramped setting without
    // changing the style.
    EXPECT_FALSE(fields::style(nodes::style(1, "", {}, true)).style.has_value());
    const auto ou = fields::overunder(nodes::overunder(1, 2, 3, "rel", {}));
    EXPECT_EQ((std::array{ou.base, ou.over, ou.under}), (std::array{1, 2, 3}));
    EXPECT_EQ(ou.atom, AtomType::rel);
    EXPECT_EQ(fields::delimsize(nodes::delimsize("(", 3, AtomType::open, {})).size, 3);
    EXPECT_EQ(fields::delimsize(nodes::delimsize("(", 3, AtomType::open, {})).atom, AtomType::open);
    const auto br = fields::breakAt(nodes::lineBreak(10000, "\\nobreak", {}));
    EXPECT_EQ(br.penalty, 10000);
    EXPECT_EQ(br.cmd, "\\nobreak");
    // The flags are set opposite ways here and in the smash below, so a reader that swapped two of
    // them or returned a constant would fail.
    const auto ph = fields::phantom(nodes::phantom(1, true, false, {}));
    EXPECT_TRUE(ph.width);
    EXPECT_FALSE(ph.height);
    const auto sm = fields::smash(nodes::smash(1, false, true, {}));
    EXPECT_FALSE(sm.height);
    EXPECT_TRUE(sm.depth);
    const auto tg = fields::tag(nodes::tag(1, true, false, {}));
    EXPECT_TRUE(tg.starred);
    EXPECT_FALSE(tg.left);
    const auto mc = fields::mathchoice(nodes::mathchoice(1, 2, 3, 4, {}));
    EXPECT_EQ((std::array{mc.d, mc.t, mc.s, mc.ss}), (std::array{1, 2, 3, 4}));
}

TEST(NodeFields, ParsedNodesReadBack) {
    // One formula supplies several kinds at once; each is then looked up by kind, so it should
    // hold just one node of each kind read below.
    const ParseResult a = parseLatex(R"(\left( x \middle| y \right] \xrightarrow[b]{a} \overbrace{x}^{n})");
    const auto lr = fields::leftright(*first(a, NodeKind::leftright));
    EXPECT_EQ(lr.left, "(");
    EXPECT_EQ(lr.right, "]");
    EXPECT_EQ(fields::middle(*first(a, NodeKind::middle)).delim, "|");
    const auto xa = fields::xarrow(*first(a, NodeKind::xarrow));
    EXPECT_EQ(xa.cmd, "\\xrightarrow");
    // The braced argument of the arrow goes above and the bracketed one below, although the
    // bracketed one is written first.
    EXPECT_TRUE(textOf(a, xa.above).contains("\"a\""));
    EXPECT_TRUE(textOf(a, xa.below).contains("\"b\""));
    const auto br = fields::brace(*first(a, NodeKind::brace));
    EXPECT_EQ(br.brace, "⏞");
    EXPECT_TRUE(br.over);

    const ParseResult b = parseLatex(R"(\lim\limits_x \textbf{t} \color{red}{x})");
    // The smashed operator is a copy made after the one it was read as: the last op node.
    const ParseResult sm = parseLatex(R"(\smashoperator[r]{\sum_i})");
    // Scanning to the end without stopping leaves the op node with the highest id, which is the
    // copy that carries the smash.
    const Node* last = nullptr;
    for (NodeId i = 0; i < sm.tree().size(); ++i)
        if (sm.tree().node(i).kind == NodeKind::op) last = &sm.tree().node(i);
    EXPECT_EQ(fields::op(*last).smash, QString("r"));
    EXPECT_EQ(fields::font(*first(b, NodeKind::font)).font, "textbf");
    // A named colour comes back fully opaque: red is FF for alpha, FF for red and zero for the
    // rest.
    EXPECT_EQ(fields::color(*first(b, NodeKind::color)).color.argb, 0xFFFF0000u);
    // One \textbf gives two nodes, a font node with the font's name and a text group that
    // remembers the command.
    EXPECT_EQ(fields::textgroup(*first(b, NodeKind::textgroup)).cmd, QString("\\textbf"));

    const ParseResult c =
        parseLatex(R"(\begin{array}{cc} a & b \end{array} \mathrel{x} \verb*|a b| \\[2pt])");
    const auto arr = fields::array(*first(c, NodeKind::array));
    EXPECT_EQ(arr.env, "array");
    EXPECT_EQ(arr.cols, "cc");
    EXPECT_EQ(fields::atomClass(*first(c, NodeKind::atomClass)).atom, AtomType::rel);
    EXPECT_TRUE(fields::verb(*first(c, NodeKind::verb)).starred);
    EXPECT_EQ(fields::newline(*first(c, NodeKind::newline)).gap, (Dimension{2, LengthUnit::pt}));
}
