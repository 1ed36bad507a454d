/*
 * Checks how a CD environment becomes an array whose rows hold objects and arrows, and which
 * reports bad or cut-off arrows give. Each test parses a source string, looks up the first array
 * in the tree and turns its rows into short text, so that the expectations stay readable. Reports
 * are flattened to "code: message" strings for the same reason.
 */
#include <gtest/gtest.h>

#include "kiv_latex/tex/node_fields.h"
#include "kiv_latex/tex/parse_latex.h"

using namespace tovik::latex;

namespace cd_test {

// The walk stops at the first array it enters, so an outer array wins over one nested in it. The
// pointer refers into the tree of r, so r must outlive it; without an array the result is null.
const Node* firstArray(const ParseResult& r) {
    NodeTree::Walker w(r.tree(), r.root());
    NodeTree::Event ev;
    while (w.next(ev))
        if (ev.enter && r.tree().node(ev.node).kind == NodeKind::array) return &r.tree().node(ev.node);
    return nullptr;
}

// One row of a CD array as text: "." for an empty object, "dir(a|b)" for an arrow, else the dump.
QString rowText(const ParseResult& r, const ArrayRow& row) {
    QStringList parts;
    for (NodeId c : row.cells) {
        const Node& n = r.tree().node(c);
        if (n.kind == NodeKind::cdarrow) {
            const fields::CdArrow a = fields::cdarrow(n);
            auto label = [&](NodeId l) { return l == kNoNode ? QString() : r.tree().dump(l); };
            parts << a.dir + "(" + label(a.a) + "|" + label(a.b) + ")";
        } else if (n.kind == NodeKind::row && n.childSlots.empty()) {
            parts << ".";
        } else {
            parts << r.tree().dump(c);
        }
    }
    return parts.join(u' ');
}

QStringList rowsOf(const ParseResult& r) {
    const Node* a = firstArray(r);
    // The placeholder makes a missing array show up as text in a failed comparison, instead of as
    // an empty list.
    if (!a || !a->array) return {"<no array>"};
    QStringList out;
    for (const ArrayRow& row : a->array->rows) out << rowText(r, row);
    return out;
}

QStringList codesOf(const ParseResult& r) {
    QStringList out;
    for (const Diagnostic& d : r.diagnostics()) out << d.code + ": " + d.message;
    return out;
}


TEST(CdArrows, RowsOfObjectsAndArrows) {
    const ParseResult r = parseLatex("\\begin{CD} A @>f>> B \\\\ @VgVV @VVhV \\\\ C @= D \\end{CD}");
    EXPECT_TRUE(r.diagnostics().empty()) << codesOf(r).join(u'\n').toStdString();
    const Node* a = firstArray(r);
    ASSERT_TRUE(a);
    bool cd = false;
    // The value type is tested before std::get, which would throw for a property that holds
    // something other than a string.
    for (const auto& [k, v] : a->props)
        if (k == Key::kind) cd = std::holds_alternative<QString>(v) && std::get<QString>(v) == u"cd";
    EXPECT_TRUE(cd);
    auto sym = [](const char* c) { return QStringLiteral("(row (sym text=\"%1\" atom=\"ord\"))").arg(c); };
    // The gap a label stands in decides its slot: in @>f>> it fills the first gap, giving "f|",
    // and in @VVhV the second, giving "|h". The empty objects around vertical arrows show as ".".
    EXPECT_EQ(rowsOf(r), (QStringList{sym("A") + " right(" + sym("f") + "|) " + sym("B"),
                                      ". down(" + sym("g") + "|) . down(|" + sym("h") + ") .",
                                      sym("C") + " equals(|) " + sym("D")}));
}

TEST(CdArrows, PlainArrowsErrorsAndCutInput) {
    struct Case {
        const char* src;
        const char* row;   // the first row, as rowText gives it; empty: not checked
        const char* diag;  // the one diagnostic expected, or null
        // With partial input allowed, "A @" ends quietly; the same source with false must report
        // the missing arrow.
        bool partial = true;
    };
    const Case cases[] = {
        {"\\begin{CD} A @. B \\end{CD}", "", nullptr},
        {"\\begin{CD} A @| B @<<< C \\end{CD}", "", nullptr},
        {"\\begin{CD} A @x B \\end{CD}", "", "invalidCdArrow: Invalid CD arrow '@x'"},
        {"\\begin{CD} A @", "", nullptr},
        {"\\begin{CD} A @>f", "", nullptr},
        {"\\begin{CD} A @", "", "unexpectedEnd: Unexpected end of input: expected a CD arrow", false},
        {"\\begin{CD} A @>f", "", "unexpectedEnd: Unexpected end of input: expected '>'", false},
    };
    for (const Case& c : cases) {
        ParseOptions o;
        o.allowPartial = c.partial;
        const ParseResult r = parseLatex(QString::fromUtf8(c.src), o);
        // Reading with value(0) below gives an empty string when nothing was reported, so a
        // missing report fails the comparison instead of reading past the end.
        const QStringList d = codesOf(r);
        if (c.diag)
            EXPECT_EQ(d.value(0), QString::fromUtf8(c.diag)) << c.src;
        else
            EXPECT_TRUE(d.isEmpty()) << c.src << ": " << d.join(u'\n').toStdString();
    }
    const ParseResult dot = parseLatex("\\begin{CD} A @. B \\end{CD}");
    EXPECT_TRUE(rowsOf(dot).value(0).contains(" none(|) ")) << rowsOf(dot).value(0).toStdString();
    const ParseResult left = parseLatex("\\begin{CD} A @<<< C @| D \\end{CD}");
    EXPECT_TRUE(rowsOf(left).value(0).contains(" left(|) ")) << rowsOf(left).value(0).toStdString();
    EXPECT_TRUE(rowsOf(left).value(0).contains(" vequals(|) ")) << rowsOf(left).value(0).toStdString();
}

}  // namespace cd_test
