// The prooftree environment: bussproofs axioms and inferences on a stack, each inference taking
// its premises from the top.
#include "kiv_latex/tex/parser_env_p.h"

namespace tovik::latex {

using namespace Qt::Literals::StringLiterals;

namespace {

// The split mark that \fCenter leaves inside a $...$ formula (a private-use character).
constexpr char16_t kCentreMark = 0xE000;

// Premises of each step command; a name ending in "C" takes text.
int premisesOf(const QString& name) {
    // A name missing from the table gives -1, which the main loop tells apart from the 0 of an
    // axiom by testing for n >= 0. A new step command has to be entered here with its premise
    // count and also in proofCommandNames, or half-typed forms of it will not be recognised.
    static const QHash<QString, int> table = {
        {"\\AxiomC", 0},         {"\\AXC", 0},         {"\\UnaryInfC", 1},     {"\\UIC", 1},
        {"\\BinaryInfC", 2},     {"\\BIC", 2},         {"\\TrinaryInfC", 3},   {"\\TIC", 3},
        {"\\QuaternaryInfC", 4}, {"\\QuinaryInfC", 5}, {"\\Axiom", 0},         {"\\AX", 0},
        {"\\UnaryInf", 1},       {"\\UI", 1},          {"\\BinaryInf", 2},     {"\\BI", 2},
        {"\\TrinaryInf", 3},     {"\\TI", 3},          {"\\QuaternaryInf", 4}, {"\\QuinaryInf", 5}};
    return table.value(name, -1);
}

// Every command name the environment understands, for recognising one still being typed.
const QStringList& proofCommandNames() {
    static const QStringList names = {"\\AxiomC",
                                      "\\AXC",
                                      "\\UnaryInfC",
                                      "\\UIC",
                                      "\\BinaryInfC",
                                      "\\BIC",
                                      "\\TrinaryInfC",
                                      "\\TIC",
                                      "\\QuaternaryInfC",
                                      "\\QuinaryInfC",
                                      "\\Axiom",
                                      "\\AX",
                                      "\\UnaryInf",
                                      "\\UI",
                                      "\\BinaryInf",
                                      "\\BI",
                                      "\\TrinaryInf",
                                      "\\TI",
                                      "\\QuaternaryInf",
                                      "\\QuinaryInf",
                                      "\\LeftLabel",
                                      "\\LL",
                                      "\\RightLabel",
                                      "\\RL",
                                      "\\singleLine",
                                      "\\doubleLine",
                                      "\\noLine",
                                      "\\solidLine",
                                      "\\dashedLine",
                                      "\\dottedLine",
                                      "\\alwaysSingleLine",
                                      "\\alwaysDoubleLine",
                                      "\\alwaysNoLine",
                                      "\\alwaysSolidLine",
                                      "\\alwaysDashedLine",
                                      "\\alwaysDottedLine",
                                      "\\rootAtTop",
                                      "\\alwaysRootAtTop",
                                      "\\rootAtBottom",
                                      "\\alwaysRootAtBottom",
                                      "\\DisplayProof",
                                      "\\DP",
                                      "\\EnableBpAbbreviations",
                                      "\\centerAlignProof",
                                      "\\normalAlignProof",
                                      "\\bottomAlignProof",
                                      "\\kernHyps",
                                      "\\insertBetweenHyps"};
    return names;
}

// The length test makes the prefix a strict one: "\\Bin" matches because of "\\BinaryInfC", while
// a name with no longer relative, such as "\\RightLabel", does not match itself.
bool isProperPrefixOfCommand(const QString& text) {
    for (const QString& n : proofCommandNames())
        if (n.size() > text.size() && n.startsWith(text)) return true;
    return false;
}

// Closes the environment's macro group and gives the mode back however the builder leaves.
struct Scope {
    LatexParser& p;
    Mode saved;
    explicit Scope(LatexParser& parser) : p(parser), saved(parser.mode()) {
        // The group opens here and is ended first in the destructor, before the mode goes back, so
        // the two changes are undone in reverse order even when a parse call throws.
        p.setMode(Mode::math);
        p.table().beginGroup();
    }
    ~Scope() {
        p.table().endGroup();
        p.setMode(saved);
    }
};

// Collects the proof while the commands arrive. step() turns an axiom or inference into a
// ProofStep, and setting() records labels and line styles that a later step() picks up, so the
// order of the commands decides which inference gets which label.
struct Builder {
    LatexParser& p;
    ProofBody body;
    // Indexes into body.steps of the conclusions that no later inference has used yet, oldest
    // first. Whatever remains at the end becomes the roots.
    std::vector<int> stack;
    NodeId left = kNoNode, right = kNoNode;
    // Rule and line style for the next inference alone. They win over the defaults below and are
    // cleared once an inference has used them.
    std::optional<ProofRule> oneRule;
    std::optional<DiagramLine> oneLine;
    ProofRule defaultRule = ProofRule::single;
    DiagramLine defaultLine = DiagramLine::solid;
    bool rootAtTop = false;

    // Reads one text argument after the command and wraps it in a textgroup node, so labels and
    // text conclusions keep their text form although the surrounding mode is math.
    NodeId textLabel(const Token& t) {
        const NodeId arg = p.textArgument(t);
        return p.add(nodes::textgroup(p.asRow(arg), QString(), p.spanOf(arg)));
    }

    // A $...$ formula, split at \fCenter, or one math argument.
    std::pair<NodeId, NodeId> centredFormula(const Token& t) {
        // Returns the part before the centre mark and the part after it. Without a dollar sign, or
        // without a mark in the formula, the first id is kNoNode and the whole formula is the
        // second, so callers must accept a missing first part.
        p.skipRawSpaces();
        if (!p.peekRaw().isChar(u'$')) return {kNoNode, p.mathArgument(t)};
        p.popRaw();
        // The user's own \fCenter has to be looked up before the group below gives that name a new
        // meaning.
        const bool user = p.table().hasUserDefinition(QStringLiteral("\\fCenter"));
        const Macro userCentre = user ? p.table()[QStringLiteral("\\fCenter")] : Macro();
        struct Group {
            MacroTable& t;
            explicit Group(MacroTable& table) : t(table) { t.beginGroup(); }
            ~Group() { t.endGroup(); }
        } group(p.table());
        // The user's meaning moves to a second name, so the replacement can emit it and then the
        // mark. If the replacement emitted \fCenter itself, it would expand into itself without
        // end.
        if (user) p.table().set(QStringLiteral("\\bp@fCenter"), userCentre);
        p.table().set(
            QStringLiteral("\\fCenter"), Macro::function([user](MacroExpander&, const Token& c) {
                TokenList out;
                if (user)
                    out.push_back(Token(TokenKind::controlWord, QStringLiteral("\\bp@fCenter"), c.span));
                out.push_back(Token(TokenKind::character, QString(QChar(kCentreMark)), c.span));
                return out;
            }));
        // The row ends at the closing dollar or at the mark. In "$A \fCenter B$" the first
        // parseRow stops at the mark with A, and the second stops at the dollar with B.
        Stops s;
        s.closer = QStringLiteral("$");
        s.stopChar = kCentreMark;
        // Drops the closing dollar if that is what ended the row. Any other stop token is left in
        // the input and the formula is reported as incomplete at that token.
        auto close = [&](const Token& stop) {
            if (stop.isChar(u'$'))
                p.drop();
            else
                p.incomplete(QStringLiteral("$"), stop.span);
        };
        const auto [first, stop] = p.parseRow(s);
        if (stop.isChar(QChar(kCentreMark))) {
            p.drop();
            const auto [second, end] = p.parseRow(s);
            close(end);
            return {first, second};
        }
        close(stop);
        return {kNoNode, first};
    }

    void step(const Token& t, int n) {
        // The command token must go first, since both readers below expect the argument to be next
        // in the input.
        p.drop();
        ProofStep st;
        st.cmd = t.text;
        if (t.text.endsWith(u'C'))
            st.conclusion = textLabel(t);
        else
            std::tie(st.before, st.conclusion) = centredFormula(t);
        // An inference takes what is there when the stack is too short: \BinaryInfC with one entry
        // gets available = 1, a warning and a single premise, and the proof goes on.
        const int available = std::min(n, int(stack.size()));
        if (available < n)
            p.addDiagnostic(
                {QStringLiteral("proofStackUnderflow"),
                 available == 0
                     ? QStringLiteral("%1 needs %2 premises; none are available").arg(t.text).arg(n)
                     : QStringLiteral("%1 needs %2 premises; only %3 available")
                           .arg(t.text)
                           .arg(n)
                           .arg(available),
                 t.span, Severity::warning});
        // Copying from the tail keeps the premises in the order they were written. With stack 0,
        // 1, 2 a binary inference gets premises 1 and 2, the stack shrinks to 0, and pushing the
        // new index 3 leaves 0, 3.
        st.premises.assign(stack.end() - available, stack.end());
        stack.resize(stack.size() - size_t(available));
        // An axiom skips this block, so labels and one-time styles set before it stay pending
        // until the next command that has premises.
        if (n >= 1) {
            st.left = left;
            st.right = right;
            st.rule = oneRule.value_or(defaultRule);
            st.line = oneLine.value_or(defaultLine);
            left = right = kNoNode;
            oneRule.reset();
            oneLine.reset();
        }
        // The index is the size before the step is appended, so this push has to come before the
        // one into body.steps.
        stack.push_back(int(body.steps.size()));
        body.steps.push_back(std::move(st));
    }

    // The commands that set labels and lines; false for any other token.
    bool setting(const Token& t) {
        using L = QLatin1StringView;
        const QString& n = t.text;
        static const QHash<QString, ProofRule> rules = {{"\\singleLine", ProofRule::single},
                                                        {"\\doubleLine", ProofRule::doubled},
                                                        {"\\noLine", ProofRule::none}};
        static const QHash<QString, DiagramLine> lines = {{"\\solidLine", DiagramLine::solid},
                                                          {"\\dashedLine", DiagramLine::dashed},
                                                          {"\\dottedLine", DiagramLine::dotted}};
        if (n == L("\\LeftLabel") || n == L("\\LL") || n == L("\\RightLabel") || n == L("\\RL")) {
            p.drop();
            // The label is parsed in full before it is stored. A second label on the same side
            // before the next inference replaces the first. The test for "\\L" below covers both
            // \LeftLabel and \LL, because the two right-hand names begin with "\\R".
            const NodeId label = textLabel(t);
            (n.startsWith(L("\\L")) ? left : right) = label;
            return true;
        }
        if (auto it = rules.constFind(n); it != rules.cend()) {
            oneRule = *it;
        } else if (auto l = lines.constFind(n); l != lines.cend()) {
            oneLine = *l;
        } else if (n.startsWith(L("\\always")) && rules.contains("\\" + n.mid(7, 1).toLower() + n.mid(8))) {
            // The name after "\\always" is turned back into its one-time form to find the value:
            // "\\alwaysDoubleLine" has "D" at index 7, which becomes "d" in front of "oubleLine",
            // giving "\\doubleLine".
            defaultRule = rules.value("\\" + n.mid(7, 1).toLower() + n.mid(8));
        } else if (n.startsWith(L("\\always")) && lines.contains("\\" + n.mid(7, 1).toLower() + n.mid(8))) {
            defaultLine = lines.value("\\" + n.mid(7, 1).toLower() + n.mid(8));
        } else if (n == L("\\rootAtTop") || n == L("\\alwaysRootAtTop")) {
            // The flag belongs to the whole tree and not to a single inference, so both spellings
            // do the same and the last such command in the environment decides.
            rootAtTop = true;
        } else if (n == L("\\rootAtBottom") || n == L("\\alwaysRootAtBottom")) {
            rootAtTop = false;
        } else if (n == L("\\DisplayProof") || n == L("\\DP") || n == L("\\EnableBpAbbreviations") ||
                   n == L("\\centerAlignProof") || n == L("\\normalAlignProof") ||
                   n == L("\\bottomAlignProof") || n == L("\\\\") || n == L("\\cr") || n == L("\\par")) {
        } else if (n == L("\\kernHyps") || n == L("\\insertBetweenHyps")) {
            // These two take an argument that has no effect on the tree. It is read and discarded,
            // as it would otherwise turn up in the main loop as stray content.
            p.drop();
            p.rawStringArg();
            return true;
        } else {
            return false;
        }
        // Reached by the commands without arguments, including the ones accepted above with an
        // empty branch, which change nothing and are just removed from the input.
        p.drop();
        return true;
    }
};

}  // namespace

// Reads up to the matching \end or the end of input. Tokens are offered to step(), then to
// setting(), then to the checks for separators and half-typed names, and what is left is parsed as
// ordinary content, reported and kept out of the proof.
NodeId proofTreeNode(LatexParser& p, const Token& begin) {
    Builder b{p};
    bool incomplete = false;
    int end = p.length();
    {
        // The inner block ends the macro group and restores the mode before the tree node is built
        // below.
        Scope scope(p);
        for (;;) {
            while (p.peek().isSpace()) p.drop();
            // A copy, not a reference, because the token is still compared and reported after the
            // input has moved on.
            const Token t = p.peek();
            if (t.isEof()) {
                p.incomplete(QStringLiteral("\\end{prooftree}"), t.span);
                incomplete = true;
                end = p.length();
                break;
            }
            if (t.isControl() && t.text == "\\end"_L1) {
                end = endEnvironment(p, t, QStringLiteral("prooftree"), incomplete);
                break;
            }
            if (t.isControl()) {
                if (const int n = premisesOf(t.text); n >= 0) {
                    b.step(t, n);
                    continue;
                }
                if (b.setting(t)) continue;
            }
            // Alignment marks have no meaning between proof commands and are dropped silently,
            // except one flagged noexpand, which goes on to parseAtom.
            if (t.isChar(u'&') && !t.noexpand) {
                p.drop();
                continue;
            }
            // Complete names were handled above, so this catches a command still being typed at
            // the end, such as "\\Una". It marks the proof as incomplete instead of producing a
            // warning about foreign content.
            if (p.typedAtEnd(t) && isProperPrefixOfCommand(t.text)) {
                p.drop();
                incomplete = true;
                end = p.length();
                break;
            }
            const NodeId n = p.parseAtom();
            if (n == kNoNode) {
                const Token& next = p.peek();
                // parseAtom may return no node and leave the input where it was. If the next token
                // looks the same as before, it is dropped by hand, as the loop would otherwise
                // spin on it forever.
                if (next.kind == t.kind && next.text == t.text && !next.isEof()) p.drop();
                continue;
            }
            // An error node gets no second message about content that does not belong here.
            if (p.node(n).kind == NodeKind::error) continue;
            p.addDiagnostic({QStringLiteral("unexpectedInProof"),
                             QStringLiteral("Only bussproofs commands belong in a prooftree"), p.spanOf(n),
                             Severity::warning});
        }
    }
    // A finished proof leaves one index. If several conclusions were never joined, they all become
    // roots, and an empty environment has none.
    b.body.roots = b.stack;
    // The span reaches at least to the end of the opening token, even if the recorded end lies
    // before it.
    const SourceSpan span(begin.span.start, std::max(end, begin.span.end));
    const NodeId tree = p.tree().addProofTree(span, std::move(b.body), b.rootAtTop, incomplete);
    // Only a node-count limit refuses the tree; its report is already in the list.
    return tree != kNoNode ? tree : p.add(nodes::row({}, span));
}

}  // namespace tovik::latex
