/*
 * Checks how a tikzcd environment becomes a grid of cells plus a list of arrows. Source text goes
 * through parseLatex, and the result is read in two ways: the resolved arrow fields, with options
 * already turned into tips, bends, shifts and colours, and the tree dump, which keeps the options
 * as written. The key-list helpers that split and read those options are also tested directly.
 * Nodes and diagram bodies are borrowed from a ParseResult, which has to stay alive while they are
 * read.
 */
#include <gtest/gtest.h>

#include "kiv_latex/tex/parse_latex.h"
#include "kiv_latex/tex/parser_env_p.h"

using namespace tovik::latex;

namespace tikzcd_test {

// Returns the first diagram in walk order, or null when there is none. The walker also reports
// leaving a node, so only enter events count. The pointer goes into the tree of r and must not
// outlive it.
const Node* diagramOf(const ParseResult& r) {
    NodeTree::Walker w(r.tree(), r.root());
    NodeTree::Event ev;
    while (w.next(ev))
        if (ev.enter && r.tree().node(ev.node).kind == NodeKind::tikzcd) return &r.tree().node(ev.node);
    return nullptr;
}

// The resolved fields of an arrow that differ from the defaults, then its labels.
QString describe(const ParseResult& r, const DiagramArrow& a) {
    QStringList s;
    // Cells are counted from zero, row first, so 0,0>0,1 is an arrow from the first cell to its
    // right neighbour.
    s << QStringLiteral("%1,%2>%3,%4").arg(a.fromRow).arg(a.fromColumn).arg(a.toRow).arg(a.toColumn);
    if (a.tail != DiagramTip::none) s << "tail=" + diagramTipName(a.tail);
    // A plain arrow has no tail and an arrow head, so those print nothing; an arrow without any
    // head shows up as head=none.
    if (a.head != DiagramTip::arrow) s << "head=" + diagramTipName(a.head);
    if (a.doubled) s << "double";
    if (a.line != DiagramLine::solid) s << diagramLineName(a.line);
    if (!a.drawn) s << "hidden";
    if (a.bend != 0) s << "bend=" + QString::number(a.bend);
    if (a.shift) s << "shift=" + a.shift->toString();
    if (a.crossingOver) s << "over";
    if (a.color) s << "color=" + a.color->toString();
    for (const DiagramLabel& l : a.labels) {
        QString t = "[" + r.tree().dump(l.content);
        if (l.swap) t += " swap";
        // 0.5 is the middle of the arrow, the default place of a label, and is left out like the
        // other defaults.
        if (l.position != 0.5) t += " pos=" + QString::number(l.position);
        if (l.placement != DiagramLabelPlacement::automatic) t += " " + labelPlacementName(l.placement);
        if (l.color) t += " color=" + l.color->toString();
        s << t + "]";
    }
    return s.join(u' ');
}

QString arrowsOf(const QString& body, const QString& options = QString()) {
    const ParseResult r = parseLatex("\\begin{tikzcd}" + options + body + "\\end{tikzcd}");
    const Node* d = diagramOf(r);
    // A missing diagram yields a marker text, so the comparison fails with a readable message and
    // no null pointer is followed.
    if (!d || !d->diagram) return "<no diagram>";
    QStringList out;
    for (const DiagramArrow& a : d->diagram->arrows) out << describe(r, a);
    return out.join(u'\n');
}


TEST(Tikzcd, ArrowOptions) {
    struct Case {
        const char* body;
        const char* arrows;
        const char* options = "";
    };
    // Cells in from= and to= count from one, so 1-1 and 2-3 become 0,0 and 1,2. Directions count
    // from the arrow's own cell: uu in cell 0,1 gives row -2, which is kept although it lies
    // outside the grid. A row number too large for an int leaves the target at the arrow's own
    // cell. Left is positive for bends and shifts, so bend right=45 gives -45, and shift left=2
    // gives 2 times 0.56ex. A value that cannot be read, such as bend left=x, is passed over and
    // the options after it still apply.
    const Case cases[] = {
        {"A \\arrow[r, \"f\"] & B", "0,0>0,1 [(row (sym text=\"f\" atom=\"ord\"))]"},
        {"A \\arrow{r}{f} \\rar{f} & B \\\\ C \\urar",
         "0,0>0,1 [(row (sym text=\"f\" atom=\"ord\"))]\n"
         "0,0>0,1 [(row (sym text=\"f\" atom=\"ord\"))]\n1,0>0,1"},
        {"A \\arrow[dashed]{d}[swap]{f}", "0,0>1,0 dashed [(row (sym text=\"f\" atom=\"ord\")) swap]"},
        {"A \\arrow[rr, \"f\"', near end] \\arrow[d, \"f\" description]",
         "0,0>0,2 [(row (sym text=\"f\" atom=\"ord\")) swap pos=0.75]\n"
         "0,0>1,0 [(row (sym text=\"f\" atom=\"ord\")) description]"},
        {"& A \\arrow[from=1-1, to=2-3] \\arrow[to=uu] \\arrow[to=99999999999-1]",
         "0,0>1,2\n0,1>-2,1\n0,1>0,1"},
        {"A \\arrow[r, hook, two heads] \\arrow[r, Rightarrow] \\arrow[r, equal] \\arrow[r, |->] \\arrow[r, "
         "<-|]",
         "0,0>0,1 tail=hook head=twoHeads\n0,0>0,1 double\n0,0>0,1 head=none double\n0,0>0,1 tail=bar\n"
         "0,0>0,1 tail=arrow head=bar"},
        {"A \\arrow[r, bend left] \\arrow[r, bend right=45] \\arrow[r, shift left=2] \\arrow[r, shift "
         "right=3pt] "
         "\\arrow[r, bend left=x, crossing over]",
         "0,0>0,1 bend=30\n0,0>0,1 bend=-45\n0,0>0,1 shift=1.12ex\n0,0>0,1 shift=-3pt\n0,0>0,1 over"},
        {"A \\arrow[r, phantom, \"f\"] \\arrow[r, red] \\arrow[r, color=Red] \\arrow[r, color=purple!50] "
         "\\arrow[r, draw=none]",
         "0,0>0,1 hidden [(row (sym text=\"f\" atom=\"ord\")) center]\n0,0>0,1 color=#ff0000\n"
         "0,0>0,1 color=#ff0000\n0,0>0,1\n0,0>0,1 hidden"},
        {"A \\arrow[r, \"f\"{pos=2, blue}, swap, at start]",
         "0,0>0,1 [(row (sym text=\"f\" atom=\"ord\")) swap pos=1 color=#0000ff]"},
        // Diagram-wide options come first; the arrow's own win.
        {"A \\arrow[r, \"f\"] \\arrow[r, solid, \"f\"']",
         "0,0>0,1 dashed [(row (sym text=\"f\" atom=\"ord\")) swap]\n0,0>0,1 [(row (sym text=\"f\" "
         "atom=\"ord\"))]",
         "[labels={swap}, arrows={dashed}]"},
    };
    // Label options combine from outside in: pos=2 in the label's own braces beats the arrow's at
    // start and is limited to 1, while the arrow's swap still reaches the label. Swaps toggle, so
    // in the last case the quote mark cancels the diagram-wide swap and the second label prints
    // none; its solid likewise undoes the dashed default.
    for (const Case& c : cases)
        EXPECT_EQ(arrowsOf(QString::fromUtf8(c.body), QString::fromUtf8(c.options)),
                  QString::fromUtf8(c.arrows))
            << c.body;
}

TEST(Tikzcd, GridAndOptions) {
    struct Case {
        const char* src;
        // A null dump leaves the tree unchecked, and a null diagnostic means that none may be
        // reported.
        const char* dump;
        const char* diagnostic = nullptr;
    };
    const Case cases[] = {
        {"\\begin{tikzcd}[ampersand replacement=\\&] A \\& B \\end{tikzcd}",
         "(row (tikzcd options=\"ampersand replacement=\\\\&\" (tr (row (sym text=\"A\" atom=\"ord\")) (row "
         "(sym "
         "text=\"B\" atom=\"ord\")))))"},
        {"\\begin{tikzcd} A \\\\ \\end{tikzcd}", "(row (tikzcd (tr (row (sym text=\"A\" atom=\"ord\")))))"},
        {"\\begin{tikzcd} A \\\\[2pt] \\arrow[u] \\end{tikzcd}",
         "(row (tikzcd (tr (row (sym text=\"A\" atom=\"ord\"))) (tr (row)) (arrow from=1,0 to=0,0)))"},
        {"\\begin{tikzcd}\\end{tikzcd}", "(row (tikzcd (tr (row))))"},
        {"\\begin{tikzcd} A \\end{pmatrix}", "(row (tikzcd (tr (row (sym text=\"A\" atom=\"ord\")))))",
         "mismatchedEnvironment: \\begin{tikzcd} ended by \\end{pmatrix}"},
        // The arrow commands exist only inside the diagram.
        {"\\begin{tikzcd} A \\end{tikzcd}\\rar x", nullptr, "undefinedControlSequence"},
    };
    for (const Case& c : cases) {
        const ParseResult r = parseLatex(QString::fromUtf8(c.src));
        if (c.dump) { EXPECT_EQ(r.tree().dump(r.root()), QString::fromUtf8(c.dump)) << c.src; }
        QStringList d;
        for (const Diagnostic& x : r.diagnostics()) d << x.code + ": " + x.message;
        // Only the start of the first message is compared, so a case may give just the code.
        // value(0) is an empty string when nothing was reported, which fails the check without
        // reading past the list.
        if (c.diagnostic)
            EXPECT_TRUE(d.value(0).startsWith(QString::fromUtf8(c.diagnostic)))
                << c.src << d.join(u'\n').toStdString();
        else
            EXPECT_TRUE(d.isEmpty()) << c.src << d.join(u'\n').toStdString();
    }
    ParseOptions strict;
    // With partial results turned off, input that stops inside the environment must be reported,
    // and the message names the \end that was expected.
    strict.allowPartial = false;
    const ParseResult cut = parseLatex("\\begin{tikzcd} A & B", strict);
    ASSERT_FALSE(cut.diagnostics().empty());
    EXPECT_EQ(cut.diagnostics()[0].message, "Unexpected end of input: expected \\end{tikzcd}");

    const ParseResult sep = parseLatex(
        "\\begin{tikzcd}[row sep=large, column sep=2em] A \\end{tikzcd}\\begin{tikzcd}[sep={small, between "
        "origins}] A \\end{tikzcd}");
    std::vector<const DiagramBody*> bodies;
    NodeTree::Walker w(sep.tree(), sep.root());
    NodeTree::Event ev;
    // The bodies are gathered in source order, so index 0 is the diagram with separate row and
    // column keys and index 1 the one with the single sep key.
    while (w.next(ev))
        if (ev.enter && sep.tree().node(ev.node).kind == NodeKind::tikzcd)
            bodies.push_back(sep.tree().node(ev.node).diagram.get());
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0]->rowSep, (Dimension{2.7, LengthUnit::em}));
    EXPECT_EQ(bodies[0]->columnSep, (Dimension{2, LengthUnit::em}));
    EXPECT_FALSE(bodies[0]->rowSepBetweenOrigins);
    // One sep key sets both directions, but a named size stands for different lengths in each:
    // small is 0.9em between rows and 1.2em between columns. Its between origins part likewise
    // sets both flags.
    EXPECT_EQ(bodies[1]->rowSep, (Dimension{0.9, LengthUnit::em}));
    EXPECT_EQ(bodies[1]->columnSep, (Dimension{1.2, LengthUnit::em}));
    EXPECT_TRUE(bodies[1]->rowSepBetweenOrigins && bodies[1]->columnSepBetweenOrigins);
}

TEST(Tikzcd, KeyLists) {
    // Commas inside braces or quotes do not split, and the braces and quotes stay in the item;
    // only the spaces around it go.
    EXPECT_EQ(splitKeys("a, {b, c}, \"d, e\", f"), (QStringList{"a", "{b, c}", "\"d, e\"", "f"}));
    // An item whose brace is never closed is dropped, while the complete items before it are kept.
    EXPECT_EQ(splitKeys("a, {b"), QStringList{"a"});
    // Runs of spaces inside a key shrink to one and the braces around a value are removed. A key
    // without an equals sign has no value at all, which differs from an empty one.
    EXPECT_EQ(keyValue(" row   sep = {large} "),
              (std::pair<QString, std::optional<QString>>("row sep", "large")));
    EXPECT_EQ(keyValue(" bend   left "),
              (std::pair<QString, std::optional<QString>>("bend left", std::nullopt)));
}

// The whole diagram as it dumps: the arrow's own options as written (the direction word and the
// quoted labels taken out), and each label with its own options.
TEST(Tikzcd, ExamplesAsDumps) {
    const QString a = "(row (sym text=\"A\" atom=\"ord\"))", b = "(row (sym text=\"B\" atom=\"ord\"))",
                  f = "(row (sym text=\"f\" atom=\"ord\"))";
    const QString ab = "(tr " + a + " " + b + ")";
    // Only direction words and labels leave the option text, so from= and to= stay in opts even
    // though they also set the cells. That arrow ends at 1,2, beyond the cells of the second row,
    // and the grid is not widened for it. In the braced form, [swap] belongs to the label that
    // follows it, while dashed stays with the arrow.
    const std::pair<const char*, QString> cases[] = {
        {"A \\arrow[r, \"f\"] & B", ab + " (arrow from=0,0 to=0,1 label:" + f + ")"},
        {"A \\arrow[rr, \"f\"', near end] & & B",
         "(tr " + a + " (row) " + b + ") (arrow from=0,0 to=0,2 opts=\"near end\" label[']:" + f + ")"},
        {"A \\arrow[d, \"f\" description] \\\\ B",
         "(tr " + a + ") (tr " + b + ") (arrow from=0,0 to=1,0 label[description]:" + f + ")"},
        {"A & B \\\\ A \\arrow[from=1-1, to=2-3]",
         ab + " (tr " + a + ") (arrow from=0,0 to=1,2 opts=\"from=1-1, to=2-3\")"},
        {"A \\arrow[r, hook, two heads] \\arrow[r, Rightarrow] \\arrow[r, equal] & B",
         ab + " (arrow from=0,0 to=0,1 opts=\"hook, two heads\") (arrow from=0,0 to=0,1 opts=\"Rightarrow\")"
              " (arrow from=0,0 to=0,1 opts=\"equal\")"},
        {"A \\arrow[r, bend right=45] \\arrow[r, shift left=2] & B",
         ab + " (arrow from=0,0 to=0,1 opts=\"bend right=45\") (arrow from=0,0 to=0,1 opts=\"shift left=2\")"},
        {"A \\arrow[r, phantom, \"\\lrcorner\"] & B",
         ab + " (arrow from=0,0 to=0,1 opts=\"phantom\" label:(row (sym text=\"⌟\" atom=\"close\" "
              "cmd=\"\\\\lrcorner\")))"},
        {"A \\arrow[r, color=purple!50, \"f\"{pos=2, blue}] & B",
         ab + " (arrow from=0,0 to=0,1 opts=\"color=purple!50\" label[pos=2, blue]:" + f + ")"},
        // Braced direction and labels, and a direction command: options before the direction.
        {"A \\arrow[dashed]{d}[swap]{f} \\rar{f} & B \\\\ B",
         ab + " (tr " + b + ") (arrow from=0,0 to=1,0 opts=\"dashed\" label[swap]:" + f +
             ") (arrow from=0,0 to=0,1 label:" + f + ")"},
    };
    for (const auto& [body, inner] : cases) {
        const ParseResult r = parseLatex("\\begin{tikzcd} " + QString::fromUtf8(body) + " \\end{tikzcd}");
        EXPECT_EQ(r.tree().dump(r.root()), "(row (tikzcd " + inner + "))") << body;
        // None of these cases may report anything, not even the target outside the grid or the
        // colour mix purple!50, which the resolved fields above leave unset.
        EXPECT_TRUE(r.diagnostics().empty()) << body;
    }
}

}  // namespace tikzcd_test
