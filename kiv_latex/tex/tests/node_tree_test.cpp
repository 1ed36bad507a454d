/*
 * Builds node trees by hand and checks what the tree promises its users: an exact printed form,
 * ids, named child slots, and refusal of malformed nodes. Children are added first and their ids
 * are then placed in a parent, so a tree grows from the leaves up and its root is added last.
 * Diagrams, proof trees and arrays pass through body structures that the tree turns into slots.
 * The later tests cover storage: nodes made in place, blocks reused between trees, and nodes whose
 * destructor is skipped.
 */
#include <gtest/gtest.h>

#include "kiv_latex/tex/node_tree.h"
#include "kiv_latex/tex/parse_latex.h"

using namespace tovik::latex;

namespace {
// The generic add takes a node only with the full set of props of its class, so the unset command
// and the false flag are listed too.
NodeId sym(NodeTree& t, const QString& text, int start) {
    return t.add({NodeKind::sym,
                  {start, start + 1},
                  {{Key::text, text}, {Key::atom, QString("ord")}, {Key::cmd, {}}, {Key::variant, false}},
                  {}});
}
// A row's children have no slot names, hence Key::none for each; their order in the list is their
// order in the row.
NodeId row(NodeTree& t, std::vector<NodeId> kids, SourceSpan span) {
    Node n{NodeKind::row, span, {{Key::braced, false}, {Key::incomplete, false}}, {}};
    for (NodeId k : kids) n.childSlots.emplace_back(Key::none, k);
    return t.add(std::move(n));
}
}  // namespace

TEST(NodeTree, DumpAndQuoting) {
    NodeTree t;
    // Props that are unset or false are left out of the dump, so the command and the variant flag
    // do not appear.
    const NodeId r = row(t, {sym(t, "x", 0)}, {0, 1});
    EXPECT_EQ(t.dump(r), "(row (sym text=\"x\" atom=\"ord\"))");
    NodeTree q;
    // The text is two characters, a backslash and a quote. Each gets a backslash in front, so four
    // characters stand between the quotes of the dump.
    EXPECT_EQ(q.dump(sym(q, "\\\"", 0)), "(sym text=\"\\\\\\\"\" atom=\"ord\")");
    // Every backslash and quote takes a backslash, wherever and however often they stand.
    const std::pair<QString, QString> quoted[] = {
        {"", R"("")"},
        {"plain", R"("plain")"},
        {R"(\frac)", R"("\\frac")"},
        {R"(")", R"("\"")"},
        {R"(a"b\c\"d)", R"("a\"b\\c\\\"d")"},
        {R"(\\"")", R"("\\\\\"\"")"},
    };
    for (const auto& [text, expected] : quoted)
        EXPECT_EQ(NodeTree::quote(text), expected) << text.toStdString();
    NodeTree s;
    const NodeId base = sym(s, "x", 0), sup = sym(s, "2", 2);
    // All five slots must be present, in this order, with kNoNode for an absent script.
    const NodeId sc = s.add({NodeKind::scripts,
                             {0, 3},
                             {},
                             {{Key::presub, kNoNode},
                              {Key::presup, kNoNode},
                              {Key::base, base},
                              {Key::sub, kNoNode},
                              {Key::sup, sup}}});
    // Absent scripts are skipped both in the dump and in the list of children, so the children's
    // positions do not tell which script is which; the slot names do.
    EXPECT_EQ(s.dump(sc), "(scripts base:(sym text=\"x\" atom=\"ord\") sup:(sym text=\"2\" atom=\"ord\"))");
    EXPECT_EQ(s.children(sc), (std::vector<NodeId>{base, sup}));
    NodeTree v;
    const NodeId sp =
        v.add({NodeKind::space,
               {0, 1},
               {{Key::width, Dimension{1.5, LengthUnit::pt}}, {Key::kind, {}}, {Key::cmd, QString("\\,")}},
               {}});
    EXPECT_EQ(v.dump(sp), "(space width=1.5pt cmd=\"\\\\,\")");
    const NodeId acc = v.add({NodeKind::accent,
                              {0, 1},
                              {{Key::accent, QString("^")},
                               {Key::stretchy, true},
                               {Key::under, false},
                               {Key::cmd, {}},
                               {Key::skew, 0.25}},
                              {{Key::none, sp}}});
    // A true flag prints as its bare name and a false one not at all. The child has no slot name,
    // so it prints without a prefix.
    EXPECT_EQ(v.dump(acc), "(accent accent=\"^\" stretchy skew=0.25 (space width=1.5pt cmd=\"\\\\,\"))");
    const NodeId col =
        v.add({NodeKind::color, {0, 1}, {{Key::color, LatexColor{0x80FF0000}}}, {{Key::none, sp}}});
    // The dump writes the alpha last although it is stored first: 0x80FF0000 prints as #ff000080.
    EXPECT_TRUE(v.dump(col).startsWith("(color color=#ff000080 (space"));
    const NodeId sz = v.add({NodeKind::size, {0, 1}, {{Key::size, qint64(3)}}, {{Key::none, sp}}});
    EXPECT_TRUE(v.dump(sz).startsWith("(size size=3 "));
    // Props or slots that are not the class's are refused.
    EXPECT_EQ(v.add({NodeKind::space, {0, 1}, {{Key::width, {}}}, {}}), kNoNode);
    // The right slots in the wrong order are refused as well: for sqrt the index comes before the
    // body.
    EXPECT_EQ(v.add({NodeKind::sqrt, {0, 1}, {}, {{Key::body, sp}, {Key::index, kNoNode}}}), kNoNode);
    // Here the order is right but 999 is not a node of this tree, so a parent cannot point at a
    // child that was never added.
    EXPECT_EQ(v.add({NodeKind::sqrt, {0, 1}, {}, {{Key::index, kNoNode}, {Key::body, 999}}}), kNoNode);
    // A whole number keeps a decimal point, so a real prop can be told from an integer one, and
    // very small or large values use an exponent.
    EXPECT_EQ(realText(1), "1.0");
    EXPECT_EQ(realText(1e-7), "1e-7");
    EXPECT_EQ(realText(1e21), "1e+21");
}

TEST(NodeTree, IdsAndDeepTreesWithoutRecursion) {
    NodeTree t;
    const NodeId a = sym(t, "a", 0), b = sym(t, "b", 0);
    const NodeId r = row(t, {a, b}, {0, 1});
    // An id is the kind, the start of the span and the depth. Both symbols start at 0 and lie at
    // depth 1, so the second gets #2 to stay unique.
    const auto ids = t.assignIds(r);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0].second, "row@0:0");
    EXPECT_EQ(ids[1].second, "sym@0:1");
    EXPECT_EQ(ids[2].second, "sym@0:1#2");

    NodeTree deep;
    NodeId cur = sym(deep, "x", 0);
    // With one call per level, dumping this tree would need 200000 nested frames and could
    // overflow the stack.
    for (int i = 0; i < 200000; ++i) cur = row(deep, {cur}, {0, 1});
    const QString d = deep.dump(cur);
    // The symbol adds one closing parenthesis to those of the 200000 rows.
    EXPECT_TRUE(d.endsWith(QString(200000, u')') + ")"));
}

namespace {
// Proof labels must be text groups, so the proof tests wrap theirs with this.
NodeId textgroup(NodeTree& t, NodeId body, int start) {
    return t.add({NodeKind::textgroup, {start, start + 1}, {{Key::cmd, {}}}, {{Key::none, body}}});
}
}  // namespace

// Names made from indices print as they read in a dump, past any size kept in a table, and a name
// made of one index differs from the fixed name and from the other forms.
TEST(NodeTree, SlotNamesOfBodies) {
    // The large indices go past any small table of ready-made names, and the step forms share
    // index 7 so that the form alone tells them apart.
    const std::pair<SlotName, const char*> cases[] = {
        {SlotName(), ""},
        {SlotName(Key::presub), "presub"},
        {SlotName::cell(0, 0), "r0c0"},
        {SlotName::cell(70, 20), "r70c20"},
        {SlotName::cell(99999, 3), "r99999c3"},
        {SlotName::rowTag(64), "r64tag"},
        {SlotName::label(2, 11), "a2l11"},
        {SlotName::step(SlotName::Form::stepLeft, 7), "s7left"},
        {SlotName::step(SlotName::Form::stepBefore, 7), "s7before"},
        {SlotName::step(SlotName::Form::step, 7), "s7"},
        {SlotName::step(SlotName::Form::stepRight, 123456), "s123456right"},
    };
    for (const auto& [name, text] : cases) EXPECT_EQ(name.text(), QString::fromLatin1(text)) << text;
    // Comparing each name with each other one shows that equality looks at the form and at both
    // indices: a name equals itself and nothing else in the table.
    for (size_t i = 0; i < std::size(cases); ++i)
        for (size_t j = 0; j < std::size(cases); ++j)
            EXPECT_EQ(cases[i].first == cases[j].first, i == j) << cases[i].second << " " << cases[j].second;
    // Both names are about row 3, so a comparison of the first index alone would take the tag for
    // a cell.
    EXPECT_FALSE(SlotName::rowTag(3) == SlotName::cell(3, 0));
    EXPECT_FALSE(SlotName::step(SlotName::Form::step, 1) == SlotName(Key::braced));
}

TEST(NodeTree, DiagramSlotsDumpAndColumns) {
    NodeTree t;
    const NodeId a = sym(t, "A", 0), b = sym(t, "B", 2), c = sym(t, "C", 4), f = sym(t, "f", 6);
    DiagramBody body;
    // The middle row is empty on purpose: it takes no slots but must still print as a row, or the
    // third row would appear to be the second.
    body.rows = {{a, b}, {}, {c}};
    body.options = {"row sep=large", "ampersand replacement=\\&"};
    DiagramArrow plain;  // no labels: printed between the labelled ones
    plain.fromRow = 0, plain.fromColumn = 0, plain.toRow = 2, plain.toColumn = 0;
    DiagramArrow labelled;
    labelled.fromRow = 0, labelled.fromColumn = 0, labelled.toRow = 0, labelled.toColumn = 1;
    labelled.options = {"hook", "\"x\"' near"};
    DiagramLabel l1;
    l1.content = f;
    DiagramLabel l2;
    l2.content = f;  // children may be shared
    l2.options = {"swap", "near start"};
    labelled.labels = {l1, l2};
    // The same arrow without labels stands on both sides, so the labelled one has index 1 and its
    // slots must start with a1, not a0.
    body.arrows = {plain, labelled, plain};
    // The count is that of the widest row: the rows have 2, 0 and 1 cells.
    EXPECT_EQ(body.columnCount(), 2);
    const NodeId d = t.addDiagram({0, 9}, body, true);
    ASSERT_NE(d, kNoNode);
    QStringList names;
    for (const auto& [name, child] : t.node(d).childSlots) names << name.text();
    // Cells come first, row by row, then the labels arrow by arrow. Arrows without labels have no
    // slots and live in the body alone.
    EXPECT_EQ(names, QStringList({"r0c0", "r0c1", "r2c0", "a1l0", "a1l1"}));
    EXPECT_EQ(t.children(d), (std::vector<NodeId>{a, b, c, f, f}));
    // Arrow ends print as row,column. Label options stand in brackets before the colon, and a
    // label without options has no brackets.
    EXPECT_EQ(t.dump(d),
              "(tikzcd options=\"row sep=large, ampersand replacement=\\\\&\" incomplete"
              " (tr (sym text=\"A\" atom=\"ord\") (sym text=\"B\" atom=\"ord\")) (tr) (tr (sym text=\"C\" "
              "atom=\"ord\"))"
              " (arrow from=0,0 to=2,0)"
              " (arrow from=0,0 to=0,1 opts=\"hook, \\\"x\\\"' near\" label:(sym text=\"f\" atom=\"ord\")"
              " label[swap, near start]:(sym text=\"f\" atom=\"ord\"))"
              " (arrow from=0,0 to=2,0))");

    // An empty diagram, and a label without content (refused).
    EXPECT_EQ(DiagramBody().columnCount(), 0);
    const NodeId empty = t.addDiagram({0, 1}, DiagramBody());
    EXPECT_EQ(t.dump(empty), "(tikzcd)");
    DiagramBody bad;
    // The arrow is a copy, so clearing its label's content leaves the original untouched.
    bad.arrows = {labelled};
    bad.arrows[0].labels[0].content = kNoNode;
    EXPECT_EQ(t.addDiagram({0, 1}, bad), kNoNode);
    EXPECT_EQ(labelPlacementName(DiagramLabelPlacement::automatic), "auto");
    EXPECT_EQ(parseLabelPlacement(u"description"), DiagramLabelPlacement::description);
    // Names are matched with their case, so a capital letter makes the name unknown.
    EXPECT_EQ(parseLabelPlacement(u"Above"), std::nullopt);
    EXPECT_EQ(diagramTipName(DiagramTip::harpoonOpposite), "harpoonOpposite");
}

TEST(NodeTree, ProofTreeStepsSlotsAndDump) {
    NodeTree t;
    const NodeId a = sym(t, "A", 0), b = sym(t, "B", 2), c = sym(t, "C", 4);
    const NodeId before = row(t, {sym(t, "x", 6)}, {6, 7});
    const NodeId label = textgroup(t, row(t, {}, {8, 8}), 8);
    ProofBody body;
    // Stored out of order: the slots follow the post-order, not the storage.
    body.steps.resize(3);
    // Premises are listed left to right as indices into steps: step 2 holds A and step 1 holds B,
    // so A prints first.
    body.steps[0] = {"\\BinaryInfC",     c, before, {2, 1}, label, kNoNode, ProofRule::doubled,
                     DiagramLine::dashed};
    body.steps[1] = {"\\AxiomC", b, kNoNode, {}, kNoNode, kNoNode, ProofRule::single, DiagramLine::solid};
    body.steps[2] = {"\\AxiomC", a, kNoNode, {}, kNoNode, kNoNode, ProofRule::none, DiagramLine::solid};
    body.roots = {0};
    // Each step comes after its premises: the root 0 leads to 2, then 1, and is itself last.
    EXPECT_EQ(body.postOrder(), (std::vector<int>{2, 1, 0}));
    const NodeId p = t.addProofTree({0, 9}, body, true);
    ASSERT_NE(p, kNoNode);
    const auto& ps = t.node(p).childSlots;
    // Each of the three steps takes four slots, left label, before, conclusion and right label,
    // even when some are empty. That makes 12.
    ASSERT_EQ(ps.size(), 12u);
    // The number in a slot name is the place in the post-order, not in storage: the root is stored
    // at 0 but is visited third, so its slots are s2 and begin at 2*4 = 8.
    EXPECT_EQ(ps[8].first.text(), "s2left");
    EXPECT_EQ(ps[10].first.text(), "s2");
    EXPECT_EQ(ps[10].second, c);
    // Empty slots are skipped here, which leaves the two axioms' conclusions and then the root's
    // label, before and conclusion.
    EXPECT_EQ(t.children(p), (std::vector<NodeId>{a, b, label, before, c}));
    // A single rule and a solid line are the defaults and are not printed, while a rule of none
    // is.
    EXPECT_EQ(
        t.dump(p),
        "(prooftree rootAtTop (infer cmd=\"\\\\BinaryInfC\" rule=double style=dashed"
        " (infer cmd=\"\\\\AxiomC\" rule=none (sym text=\"A\" atom=\"ord\"))"
        " (infer cmd=\"\\\\AxiomC\" (sym text=\"B\" atom=\"ord\"))"
        " left:(textgroup (row)) before:(row (sym text=\"x\" atom=\"ord\")) (sym text=\"C\" atom=\"ord\")))");

    // Not a forest, a missing conclusion, or a label that is not a text group: refused.
    ProofBody twice = body;
    // Step 1 is now a root and also a premise of step 0, so it would be visited twice. The empty
    // order is how postOrder reports this.
    twice.roots = {0, 1};
    EXPECT_TRUE(twice.postOrder().empty());
    EXPECT_EQ(t.addProofTree({0, 9}, twice), kNoNode);
    ProofBody cycle;
    // The step is its own premise, so a walk without a check for visited steps would not end.
    cycle.steps = {{"\\UnaryInfC", a, kNoNode, {0}, kNoNode, kNoNode, ProofRule::single, DiagramLine::solid}};
    cycle.roots = {0};
    EXPECT_EQ(t.addProofTree({0, 9}, cycle), kNoNode);
    ProofBody unreachable = body;
    // Root 1 is an axiom and leads nowhere, so steps 0 and 2 would be lost; a body must reach all
    // its steps.
    unreachable.roots = {1};
    EXPECT_EQ(t.addProofTree({0, 9}, unreachable), kNoNode);
    ProofBody badLabel = body;
    // The id is valid, but it names a symbol and not a text group.
    badLabel.steps[1].right = a;
    EXPECT_EQ(t.addProofTree({0, 9}, badLabel), kNoNode);
    ProofBody noConclusion = body;
    noConclusion.steps[2].conclusion = kNoNode;
    EXPECT_EQ(t.addProofTree({0, 9}, noConclusion), kNoNode);
}

TEST(NodeTree, NestedBodiesKeepTheirFormsAndIds) {
    // A proof tree inside a diagram cell inside an array cell; a long chain of inferences.
    NodeTree t;
    const NodeId x = sym(t, "x", 0);
    ProofBody chain;
    const int kSteps = 50000;
    chain.steps.push_back(
        {"\\AxiomC", x, kNoNode, {}, kNoNode, kNoNode, ProofRule::single, DiagramLine::solid});
    // Each step has the one before it as its premise, and all share one conclusion node, so the
    // depth lies in the body and not in the tree. The order and the dump must cope with it without
    // recursion.
    for (int i = 1; i < kSteps; ++i)
        chain.steps.push_back(
            {"\\UnaryInfC", x, kNoNode, {i - 1}, kNoNode, kNoNode, ProofRule::single, DiagramLine::solid});
    chain.roots = {kSteps - 1};
    const NodeId proof = t.addProofTree({0, 1}, chain);
    ASSERT_NE(proof, kNoNode);
    const QString d = t.dump(proof);
    EXPECT_EQ(d.count(QStringLiteral("(infer")), kSteps);
    EXPECT_TRUE(d.startsWith(QStringLiteral("(prooftree (infer cmd=\"\\\\UnaryInfC\" (infer")));
    EXPECT_TRUE(d.endsWith(QStringLiteral("(sym text=\"x\" atom=\"ord\")))")));

    NodeTree n;
    const NodeId y = sym(n, "y", 0);
    ProofBody one;
    one.steps = {{"\\AxiomC", y, kNoNode, {}, kNoNode, kNoNode, ProofRule::single, DiagramLine::solid}};
    one.roots = {0};
    const NodeId pt = n.addProofTree({0, 1}, one);
    DiagramBody db;
    db.rows = {{pt}};
    const NodeId dg = n.addDiagram({0, 1}, db);
    ArrayBody ab;
    ab.rows.push_back({});
    ab.rows[0].cells = {dg};
    // An array needs its whole list of props, set or not, in the order of its class; leaving out
    // an unset one would refuse the node.
    const NodeId arr = n.addArray({0, 1},
                                  {{Key::env, QString("matrix")},
                                   {Key::kind, QString("matrix")},
                                   {Key::cols, {}},
                                   {Key::left, {}},
                                   {Key::right, {}},
                                   {Key::style, {}},
                                   {Key::stretch, {}},
                                   {Key::incomplete, false},
                                   {Key::container, {}},
                                   {Key::pos, {}},
                                   {Key::colsep, {}},
                                   {Key::jot, {}}},
                                  ab);
    ASSERT_NE(arr, kNoNode);
    EXPECT_EQ(n.dump(arr),
              "(array env=\"matrix\" kind=\"matrix\" (tr (tikzcd (tr (prooftree (infer cmd=\"\\\\AxiomC\" "
              "(sym text=\"y\" atom=\"ord\")))))))");
    const auto ids = n.assignIds(arr);
    // The ids are for the array, the diagram, the proof tree and the symbol. An inference is part
    // of a body and not a node, so it gets no id and adds no depth: the symbol is at depth 3.
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[3].second, "sym@0:3");
}

// A scripts node made in place is the class's node: the same dump, and the generic add accepts a
// copy of it (its slot names in the class's order); a missing child refuses it, in place or not.
TEST(NodeTree, ScriptsMadeInPlaceMatchTheBuilder) {
    for (const qsizetype room : {64, 3}) {  // 3: the storage is full, so the node is made apart
        NodeTree t;
        t.reserve(room);
        const NodeId base = sym(t, "x", 0), sub = sym(t, "i", 2), pre = sym(t, "k", 4);
        const NodeId made = t.addScripts(base, sub, kNoNode, {0, 3}, pre);
        // The builder goes through the generic add, with its checks, and serves as the reference
        // for the node made directly.
        const NodeId built = t.add(nodes::scripts(base, sub, kNoNode, {0, 3}, pre));
        ASSERT_NE(made, kNoNode);
        EXPECT_EQ(t.dump(made), t.dump(built));
        EXPECT_EQ(t.dump(made),
                  "(scripts presub:(sym text=\"k\" atom=\"ord\") base:(sym text=\"x\" atom=\"ord\") "
                  "sub:(sym text=\"i\" atom=\"ord\"))");
        // The node is copied before the call because adding can move the storage, which would
        // leave a reference into the tree dangling.
        EXPECT_NE(t.add(Node(t.node(made))), kNoNode);
        EXPECT_EQ(t.addScripts(base, 999, kNoNode, {0, 3}), kNoNode);
        // A negative id other than kNoNode is an error and is not read as an absent script.
        EXPECT_EQ(t.addScripts(base, kNoNode, kNoNode, {0, 3}, kNoNode, -5), kNoNode);
    }
}

// A thread keeps a dropped tree's node block for the next tree of its size class: trees of every
// class and past the largest, reserved or grown from nothing, each made while others are alive and
// after others were dropped, keep exactly their own nodes.
TEST(NodeTree, KeptNodeBlocksServeTheNextTrees) {
    auto build = [](int count, bool reserve) {
        auto t = std::make_unique<NodeTree>();
        if (reserve) t->reserve(count);
        std::vector<NodeId> kids;
        for (int i = 0; i < count; ++i)
            kids.push_back(t->addSym(QString::number(i), AtomType::ord, {i, i + 1}));
        // The row is added after its symbols 0 to count - 1, so its own id is count.
        t->addRow(kids.data(), kids.size(), {0, count});
        return t;
    };
    auto expected = [](int count) {
        QString s = QStringLiteral("(row");
        for (int i = 0; i < count; ++i) s += QStringLiteral(" (sym text=\"%1\" atom=\"ord\")").arg(i);
        return s + u')';
    };
    std::unique_ptr<NodeTree> alive;
    // Sizes go up and come back down, so a small tree may follow the drop of a large one and the
    // other way round; 600 appears twice to repeat the largest case.
    for (int count : {3, 17, 40, 130, 256, 600, 3, 40, 600, 17}) {
        for (bool reserve : {true, false}) {
            auto t = build(count, reserve);
            ASSERT_EQ(t->size(), count + 1);
            EXPECT_EQ(t->dump(NodeId(count)), expected(count)) << count;
            if (alive) {
                // The previous tree is read again after the new one was filled: if both shared a
                // block, its texts would have been overwritten by now.
                EXPECT_EQ(alive->dump(NodeId(alive->size() - 1)), expected(int(alive->size()) - 1));
            }
            // The assignment destroys the previous tree, so its block becomes free for the next
            // round while the new tree stays alive.
            alive = std::move(t);
        }
    }
}

// The tree skips the destructor of a node it marks as owning nothing: a node with a text of its
// own, a list past its inline room or a body must stay unmarked (its memory would leak), whichever
// way it was added, and the plain nodes most formulas are made of are marked.
TEST(NodeTree, OnlyNodesOwningNothingSkipTheirDestructor) {
    for (const qsizetype room : {64, 1}) {  // 1: the storage is full, so nodes are made apart
        NodeTree t;
        t.reserve(room);
        // A number turned into text allocates its characters, while a QStringLiteral points to
        // static data; this is the difference the marks must follow.
        const QString owned = QString::number(12345);
        const NodeId plain = t.addSym(QStringLiteral("x"), AtomType::ord, {0, 1});
        // Six children are more than a node keeps inline, so the row allocates its list although
        // its children own nothing.
        const std::vector<NodeId> six(6, plain);
        // Each id is paired with the mark it should have. The cases go through the direct adders
        // and the generic add, since each way has to set the mark itself or leave it unset.
        const std::pair<NodeId, bool> cases[] = {
            {plain, true},
            {t.addSym(owned, AtomType::ord, {0, 1}), false},
            {t.addSym(QStringLiteral("x"), AtomType::ord, {0, 1}, owned), false},
            {t.addRow(&plain, 1, {0, 1}), true},
            {t.addRow(six.data(), six.size(), {0, 1}), false},
            {t.addScripts(plain, plain, kNoNode, {0, 1}), true},
            {t.add(nodes::text(QStringLiteral("ab"), {0, 2})), true},
            {t.add(nodes::text(owned, {0, 2})), false},
        };
        for (const auto& [id, marked] : cases) {
            ASSERT_NE(id, kNoNode);
            EXPECT_EQ(t.node(id).ownsNothing, marked) << "node " << id << " with room " << room;
        }
    }
    // A parsed array holds its body: never marked.
    const ParseResult r = parseLatex(QStringLiteral("\\begin{matrix}a\\end{matrix}"));
    // The matrix is the root row's first child; the check of its kind guards against testing some
    // other node.
    const NodeId array = r.tree().node(r.root()).childSlots[0].second;
    ASSERT_EQ(r.tree().node(array).kind, NodeKind::array);
    EXPECT_FALSE(r.tree().node(array).ownsNothing);
}
