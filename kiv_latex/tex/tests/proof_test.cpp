/*
 * Checks how prooftree environments become trees, by comparing text dumps of the parse result and
 * the text of its diagnostics. Axioms and inferences work like a stack: an inference takes the
 * latest steps as its premises and becomes a step itself, so steps nest in the dump and whatever
 * is left at the end stands side by side. Labels and line styles set in between wait for a later
 * inference. The tests go from complete proofs to proofs with too few premises, foreign material
 * or a missing end, and then to the scope of definitions.
 */
#include <gtest/gtest.h>

#include "kiv_latex/tex/parse_latex.h"

using namespace tovik::latex;

namespace {

// Builds the expected dump of one step whose conclusion is text. textStep("UnaryInfC", "B", a)
// puts the premise a before the conclusion B. The space before inner is added here, but extra
// follows the command's closing quote directly and has to bring its own.
QString textStep(const char* cmd, const char* text, const QString& inner = QString(),
                 const QString& extra = QString()) {
    // The four backslashes make two in the string, since the dump escapes the one in the command
    // name.
    return QStringLiteral("(infer cmd=\"\\\\%1\"%2%3 (textgroup (row braced (text text=\"%4\"))))")
        .arg(QString::fromUtf8(cmd), extra, inner.isEmpty() ? QString() : " " + inner,
             QString::fromUtf8(text));
}

// Joins the reports one a line, so that a single comparison covers their number, order and
// wording; no reports give an empty string.
QString diagnosticsText(const ParseResult& r) {
    QStringList out;
    for (const Diagnostic& d : r.diagnostics()) out << d.toString();
    return out.join(u'\n');
}

}  // namespace

// The style cases tell lasting settings from one-shot ones: after \alwaysDashedLine, \dottedLine
// changes the step to B alone, and the step to C is dashed again. \fCenter splits an axiom into a
// part before it and the rest.
TEST(ProofTrees, StepsLabelsAndLines) {
    struct Case {
        const char* body;  // between \begin{prooftree} and \end{prooftree}
        QString tree;      // the prooftree node's dump
    };
    const QString a = textStep("AxiomC", "A");
    const Case cases[] = {
        {"\\AxiomC{A}\\AxiomC{B}\\BinaryInfC{C}",
         "(prooftree " + textStep("BinaryInfC", "C", a + " " + textStep("AxiomC", "B")) + ")"},
        // A one-shot line and label hold for the next inference only.
        {"\\AxiomC{A}\\RightLabel{R}\\doubleLine\\UnaryInfC{B}\\UnaryInfC{C}",
         "(prooftree (infer cmd=\"\\\\UnaryInfC\" (infer cmd=\"\\\\UnaryInfC\" rule=double " + a +
             " (textgroup (row braced (text text=\"B\"))) right:(textgroup (row braced (text text=\"R\")))) "
             "(textgroup (row braced (text text=\"C\")))))"},
        // A label before an axiom waits for the inference.
        {"\\LeftLabel{L}\\AxiomC{A}\\UnaryInfC{B}",
         "(prooftree (infer cmd=\"\\\\UnaryInfC\" " + a +
             " left:(textgroup (row braced (text text=\"L\"))) (textgroup (row braced (text text=\"B\")))))"},
        {"\\alwaysDashedLine\\AX$A$\\dottedLine\\UI$B$\\UI$C$",
         "(prooftree (infer cmd=\"\\\\UI\" style=dashed (infer cmd=\"\\\\UI\" style=dotted (infer "
         "cmd=\"\\\\AX\" (row (sym text=\"A\" atom=\"ord\"))) (row (sym text=\"B\" atom=\"ord\"))) (row (sym "
         "text=\"C\" atom=\"ord\"))))"},
        {"\\Axiom$A \\fCenter \\vdash B$\\AX{x}\\rootAtBottom\\alwaysRootAtTop",
         "(prooftree rootAtTop (infer cmd=\"\\\\Axiom\" before:(row (sym text=\"A\" atom=\"ord\")) (row (sym "
         "text=\"⊢\" atom=\"rel\" cmd=\"\\\\vdash\") (sym text=\"B\" atom=\"ord\"))) (infer cmd=\"\\\\AX\" "
         "(row "
         "braced (sym text=\"x\" atom=\"ord\"))))"},
        // Two axioms and no inference leave two roots; & and \\ go silently.
        {"\\AxiomC{A} & \\\\ \\AxiomC{B}\\DisplayProof\\kernHyps{2pt}",
         "(prooftree " + a + " " + textStep("AxiomC", "B") + ")"},
    };
    for (const Case& c : cases) {
        const ParseResult r =
            parseLatex(QStringLiteral("\\begin{prooftree}%1\\end{prooftree}").arg(QString::fromUtf8(c.body)));
        EXPECT_EQ(r.tree().dump(r.root()), "(row " + c.tree + ")") << c.body;
        EXPECT_TRUE(r.diagnostics().empty()) << c.body << ": " << diagnosticsText(r).toStdString();
    }
}

TEST(ProofTrees, WarningsErrorsAndPartialInput) {
    struct Case {
        const char* src;
        const char* diagnostics;  // toString of each, one a line
        // True accepts input that stops early, as while typing: an unfinished \Unar vanishes and
        // the node is marked incomplete. With false, a missing end is an error.
        bool partial = true;
        // Null leaves the tree unchecked and compares the diagnostics alone.
        const char* dump = nullptr;
    };
    // Spans are half-open offsets into the source. \begin{prooftree} is 17 characters long, so a
    // \UnaryInfC right after it covers [17, 27). With an open $ as well, both errors sit at the
    // end of the input, the inner one first.
    const Case cases[] = {
        {"\\begin{prooftree}\\UnaryInfC{B}\\AXC{x} x \\BinaryInfC{y}\\end{prooftree}",
         "warning proofStackUnderflow at [17, 27): \\UnaryInfC needs 1 premises; none are available\n"
         "warning unexpectedInProof at [38, 39): Only bussproofs commands belong in a prooftree",
         true,
         // The step without premises still counts as one for the next inference; x is gone.
         "(row (prooftree (infer cmd=\"\\\\BinaryInfC\" (infer cmd=\"\\\\UnaryInfC\" (textgroup (row braced "
         "(text text=\"B\")))) (infer cmd=\"\\\\AXC\" (textgroup (row braced (text text=\"x\")))) (textgroup "
         "(row braced (text text=\"y\"))))))"},
        {"\\begin{prooftree}\\AXC{a}\\TIC{y}\\end{prooftree}",
         "warning proofStackUnderflow at [24, 28): \\TIC needs 3 premises; only 1 available"},
        {"\\begin{prooftree}\\AxiomC{A}\\Unar", "", true,
         "(row (prooftree incomplete (infer cmd=\"\\\\AxiomC\" (textgroup (row braced (text "
         "text=\"A\"))))))"},
        {"\\begin{prooftree}\\AxiomC{A}",
         "error unexpectedEnd at [27, 27): Unexpected end of input: expected "
         "\\end{prooftree}",
         false},
        {"\\begin{prooftree}\\AX$A",
         "error unexpectedEnd at [22, 22): Unexpected end of input: expected $\n"
         "error unexpectedEnd at [22, 22): Unexpected end of input: expected "
         "\\end{prooftree}",
         false},
        {"\\begin{prooftree}\\AxiomC{A}\\end{pmatrix}",
         "error mismatchedEnvironment at [27, 31): \\begin{prooftree} ended by \\end{pmatrix}"},
    };
    for (const Case& c : cases) {
        ParseOptions o;
        o.allowPartial = c.partial;
        const ParseResult r = parseLatex(QString::fromUtf8(c.src), o);
        EXPECT_EQ(diagnosticsText(r), QString::fromUtf8(c.diagnostics)) << c.src;
        if (c.dump) { EXPECT_EQ(r.tree().dump(r.root()), QString::fromUtf8(c.dump)) << c.src; }
    }
}

// The environment acts as a group: \q is defined and used within the proof, and the \q after
// \end{prooftree} must be unknown again.
TEST(ProofTrees, DefinitionsStayInsideTheProof) {
    const ParseResult r = parseLatex("\\begin{prooftree}\\def\\q{Q}\\AxiomC{\\q}\\end{prooftree}\\q+1");
    bool undefined = false;
    for (const Diagnostic& d : r.diagnostics())
        undefined = undefined || d.code == u"undefinedControlSequence";
    EXPECT_TRUE(undefined) << diagnosticsText(r).toStdString();
}
