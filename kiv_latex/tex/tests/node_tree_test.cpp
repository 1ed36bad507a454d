#include <gtest/gtest.h>

#include "kiv_latex/tex/node_tree.h"

using namespace tovik::latex;

namespace {
NodeId sym(NodeTree& t, const QString& text, int start) {
    return t.add({NodeKind::sym,
                  {start, start + 1},
                  {{"text", text}, {"atom", QString("ord")}, {"cmd", {}}, {"variant", false}},
                  {}});
}
NodeId row(NodeTree& t, std::vector<NodeId> kids, SourceSpan span) {
    Node n{NodeKind::row, span, {{"braced", false}, {"incomplete", false}}, {}};
    for (NodeId k : kids) n.childSlots.emplace_back(QString(), k);
    return t.add(std::move(n));
}
}  // namespace

TEST(NodeTree, DumpAndQuoting) {
    NodeTree t;
    const NodeId r = row(t, {sym(t, "x", 0)}, {0, 1});
    EXPECT_EQ(t.dump(r), "(row (sym text=\"x\" atom=\"ord\"))");
    NodeTree q;
    EXPECT_EQ(q.dump(sym(q, "\\\"", 0)), "(sym text=\"\\\\\\\"\" atom=\"ord\")");
    NodeTree s;
    const NodeId base = sym(s, "x", 0), sup = sym(s, "2", 2);
    const NodeId sc =
        s.add({NodeKind::scripts,
               {0, 3},
               {},
               {{"presub", kNoNode}, {"presup", kNoNode}, {"base", base}, {"sub", kNoNode}, {"sup", sup}}});
    EXPECT_EQ(s.dump(sc), "(scripts base:(sym text=\"x\" atom=\"ord\") sup:(sym text=\"2\" atom=\"ord\"))");
    EXPECT_EQ(s.children(sc), (std::vector<NodeId>{base, sup}));
    NodeTree v;
    const NodeId sp =
        v.add({NodeKind::space,
               {0, 1},
               {{"width", Dimension{1.5, LengthUnit::pt}}, {"kind", {}}, {"cmd", QString("\\,")}},
               {}});
    EXPECT_EQ(v.dump(sp), "(space width=1.5pt cmd=\"\\\\,\")");
    const NodeId acc =
        v.add({NodeKind::accent,
               {0, 1},
               {{"accent", QString("^")}, {"stretchy", true}, {"under", false}, {"cmd", {}}, {"skew", 0.25}},
               {{"", sp}}});
    EXPECT_EQ(v.dump(acc), "(accent accent=\"^\" stretchy skew=0.25 (space width=1.5pt cmd=\"\\\\,\"))");
    const NodeId col = v.add({NodeKind::color, {0, 1}, {{"color", LatexColor{0x80FF0000}}}, {{"", sp}}});
    EXPECT_TRUE(v.dump(col).startsWith("(color color=#ff000080 (space"));
    const NodeId sz = v.add({NodeKind::size, {0, 1}, {{"size", qint64(3)}}, {{"", sp}}});
    EXPECT_TRUE(v.dump(sz).startsWith("(size size=3 "));
    // Props or slots that are not the class's are refused.
    EXPECT_EQ(v.add({NodeKind::space, {0, 1}, {{"width", {}}}, {}}), kNoNode);
    EXPECT_EQ(v.add({NodeKind::sqrt, {0, 1}, {}, {{"body", sp}, {"index", kNoNode}}}), kNoNode);
    EXPECT_EQ(v.add({NodeKind::sqrt, {0, 1}, {}, {{"index", kNoNode}, {"body", 999}}}), kNoNode);
    EXPECT_EQ(realText(1), "1.0");
    EXPECT_EQ(realText(1e-7), "1e-7");
    EXPECT_EQ(realText(1e21), "1e+21");
}

TEST(NodeTree, IdsAndDeepTreesWithoutRecursion) {
    NodeTree t;
    const NodeId a = sym(t, "a", 0), b = sym(t, "b", 0);
    const NodeId r = row(t, {a, b}, {0, 1});
    const auto ids = t.assignIds(r);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0].second, "row@0:0");
    EXPECT_EQ(ids[1].second, "sym@0:1");
    EXPECT_EQ(ids[2].second, "sym@0:1#2");

    NodeTree deep;
    NodeId cur = sym(deep, "x", 0);
    for (int i = 0; i < 200000; ++i) cur = row(deep, {cur}, {0, 1});
    const QString d = deep.dump(cur);
    EXPECT_TRUE(d.endsWith(QString(200000, u')') + ")"));
}
