/*
 * Compares and hashes parse settings, hands out node identifiers from a finished result, and
 * expands a formula into a token stream without building a math tree. The expansion loads the
 * built-in macros, then the caller's, and pulls tokens one by one from the expander, carrying out
 * register assignments on the way. Diagnostics from the expander and from the loop collect in one
 * list, which is moved into the result once expansion has ended. Options that compare equal must
 * also hash equal, so the two functions have to change together.
 */
#include "kiv_latex/tex/parse_latex.h"

#include <algorithm>
#include <stdexcept>

#include "kiv_latex/tex/builtins.h"
#include "kiv_latex/tex/expander.h"
#include "kiv_latex/tex/registers.h"
#include "kiv_latex/tex/scanner.h"
#include "kiv_latex/tex/symbols.h"

namespace tovik::latex {

using namespace Qt::Literals::StringLiterals;

bool operator==(const ParseOptions& a, const ParseOptions& b) {
    // Extensions are compared as a set: the copies are sorted first because std::unique drops only
    // adjacent duplicates. {siunitx, mhchem, mhchem} therefore equals {mhchem, siunitx}.
    auto sorted = [](std::vector<LatexExtension> v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
        return v;
    };
    return a.strict == b.strict && a.macros == b.macros && a.maxExpand == b.maxExpand &&
           a.maxTokens == b.maxTokens && a.maxNesting == b.maxNesting && a.maxNodes == b.maxNodes &&
           a.maxSize == b.maxSize && a.allowPartial == b.allowPartial &&
           sorted(a.extensions) == sorted(b.extensions) && a.physics == b.physics;
}

size_t qHash(const ParseOptions& o, size_t seed) {
    size_t macros = 0;
    // Equal QHash objects may iterate in different orders, so the entry hashes are added, which
    // gives the same sum in any order. Chaining them would break the match with operator==.
    for (auto it = o.macros.cbegin(); it != o.macros.cend(); ++it)
        macros += qHashMulti(0, it.key(), it.value());
    size_t ext = 0;
    // One bit per extension ignores order and repeats, as the comparison does: mhchem (0) and
    // siunitx (1) give 1 | 2 = 3 however they are listed.
    for (LatexExtension e : o.extensions) ext |= size_t(1) << int(e);
    return qHashMulti(seed, int(o.strict), macros, o.maxExpand, o.maxTokens, o.maxNesting, o.maxNodes,
                      o.maxSize, o.allowPartial, ext, o.physics);
}

ParseResult::ParseResult(SourceText source, NodeTree tree, NodeId root, std::vector<Diagnostic> diagnostics,
                         TokenList tokens)
    : _source(std::move(source)),
      _tree(std::move(tree)),
      _root(root),
      _diagnostics(std::move(diagnostics)),
      _tokens(std::move(tokens)) {}

ParseResult::ParseResult(SourceText&& source, NodeTree&& tree, NodeId root,
                         std::vector<Diagnostic>&& diagnostics)
    : _source(std::move(source)), _tree(std::move(tree)), _root(root), _diagnostics(std::move(diagnostics)) {}

bool ParseResult::hasErrors() const {
    return std::any_of(_diagnostics.begin(), _diagnostics.end(),
                       [](const Diagnostic& d) { return d.severity == Severity::error; });
}

std::optional<QString> ParseResult::findId(NodeId node) const {
    // The identifiers are computed for the whole tree on the first request and kept, so later
    // lookups only index the vector. Copies of a result made after that share the same vector.
    if (!_ids) _ids = std::make_shared<const std::vector<NodeTree::IdParts>>(_tree.idParts(_root, _tag));
    // The negative test must come before the cast, which would turn -1 into a huge index. An entry
    // with a use of 0 counts as a node outside the tree.
    if (node < 0 || size_t(node) >= _ids->size() || (*_ids)[size_t(node)].use == 0) return std::nullopt;
    return NodeTree::idText((*_ids)[size_t(node)]);
}

QString ParseResult::idOf(NodeId node) const {
    std::optional<QString> id = findId(node);
    if (!id) throw std::invalid_argument("node is not part of this tree");
    return *std::move(id);
}

namespace {

// Input written with every backslash doubled: all runs of backslashes even, and at least one
// doubled backslash before a known command name of two or more letters.
bool looksDoubled(const QString& text, MacroTable& table) {
    bool known = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        if (text[i] != u'\\') {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && text[j] == u'\\') ++j;
        // A single odd run, such as the one backslash in \alpha, settles that the text is not
        // doubled, whatever was found before it.
        if ((j - i) % 2) return false;
        qsizetype k = j;
        while (k < n && Lexer::isLetter(text[k].unicode())) ++k;
        if (j - i == 2 && k - j >= 2) {
            const QString name = QStringLiteral("\\") + text.mid(j, k - j);
            if (table[name].isValid() || mathSymbol(name) || textSymbol(name)) known = true;
        }
        i = k > j ? k : j;
    }
    return known;
}

}  // namespace

ParseResult expandLatex(const QString& text) {
    static const ParseOptions defaults;
    return expandLatex(text, defaults);
}

ParseResult expandLatex(const QString& text, const ParseOptions& options) {
    SourceText source(text);
    std::vector<Diagnostic> diagnostics;
    MacroTable table(builtinMacros());
    for (auto it = options.macros.cbegin(); it != options.macros.cend(); ++it)
        table.set(it.key(), Macro::parse(it.value()));
    // Runs after the caller's macros are set, so their names count as known commands too.
    const bool doubled = looksDoubled(source.text(), table);
    MacroExpander expander(
        Lexer(source.text(), true, doubled), table,
        [&table](const QString& name) {
            return table[name].isValid() || mathSymbol(name) || textSymbol(name);
        },
        [&diagnostics](const Diagnostic& d) { diagnostics.push_back(d); });
    expander.maxExpand = options.maxExpand;
    expander.maxTokens = limits::tokenLimit(options.maxTokens, source.text().size());
    expander.allowPartial = options.allowPartial;
    TokenList tokens;
    NodeTree tree;
    std::vector<std::pair<SlotName, NodeId>> children;
    // The group opens after the macros are set and is closed below the catch block, so it is also
    // closed when a limit stops the expansion.
    table.beginGroup();
    try {
        // Until the math parser consumes them, the expanded tokens are kept, as many as the
        // parser would take atoms; the rest is still expanded (so limits and reports hold).
        const size_t keep = size_t(std::max(0, options.maxNodes));
        for (Token t = expander.pop(); !t.isEof(); t = expander.pop()) {
            // A register met as a command is assigned, as the parser's register handler does;
            // \chardef and \mathchardef constants stay for the parser to render.
            if (t.isControl() && !t.noexpand) {
                if (auto ref = registerOf(table, t.text);
                    ref && ref->kind != RegisterKind::chardef && ref->kind != RegisterKind::mathchardef) {
                    assignRegister(expander, *ref);
                    continue;
                }
                if (t.text == "\\count"_L1 || t.text == "\\dimen"_L1 || t.text == "\\skip"_L1 ||
                    t.text == "\\muskip"_L1 || t.text == "\\toks"_L1) {
                    // The token goes back so that the scanner can read the whole register
                    // reference, command and number together, from the expander.
                    expander.push(t);
                    TexScanner scanner(expander);
                    if (auto ref = scanner.registerFor(expander.peek())) assignRegister(expander, *ref);
                    continue;
                }
            }
            // A negative maxNodes was raised to 0 before the cast to size_t, so it keeps no tokens
            // instead of nearly unlimited ones. With a maxNodes of 2, the third token is dropped
            // here, yet the loop runs on to the end of input.
            if (tokens.size() < keep) tokens.push_back(std::move(t));
        }
        expander.finish();
    } catch (const LimitExceeded& e) {
        // A limit ends the expansion but not the call: it is recorded both as an error diagnostic
        // and as an error node, and the tokens gathered so far stay in the result.
        diagnostics.push_back({e.code, e.message, e.span, Severity::error});
        Node err{NodeKind::error, e.span, {{Key::code, e.code}, {Key::raw, QString()}}, {}};
        children.emplace_back(Key::none, tree.add(std::move(err)));
    }
    table.endGroup();
    if (doubled)
        diagnostics.push_back({QStringLiteral("doubledBackslashes"),
                               QStringLiteral("Every backslash was doubled; read as single backslashes"),
                               {0, int(source.text().size())},
                               Severity::warning});
    // The row is added last because it takes over the child list, which is empty or holds the one
    // error node. Its span needs the source text, so it must be built before source is moved.
    const NodeId root = tree.add(Node{NodeKind::row,
                                      {0, int(source.text().size())},
                                      {{Key::braced, false}, {Key::incomplete, false}},
                                      std::move(children)});
    return ParseResult(std::move(source), std::move(tree), root, std::move(diagnostics), std::move(tokens));
}

}  // namespace tovik::latex
