#pragma once

#include <QHash>
#include <QString>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "kiv_latex/tex/diagnostic.h"
#include "kiv_latex/tex/limits.h"
#include "kiv_latex/tex/node_tree.h"
#include "kiv_latex/tex/source_text.h"
#include "kiv_latex/tex/token.h"

namespace tovik::latex {

enum class Strict : quint8 { ignore, warn, error };
enum class LatexExtension : quint8 { mhchem, siunitx, physics };

// The settings of the physics package, after its load options: `trig` (off is "notrig": \sin and
// the other short function names stay the parser's own), `arrowDel` (the nabla of \grad, \div and
// \curl carries an arrow) and `italicDiff` (the differential d is set italic).
struct PhysicsOptions {
    bool trig = true;
    bool arrowDel = false;
    bool italicDiff = false;

    friend bool operator==(const PhysicsOptions& a, const PhysicsOptions& b) {
        return a.trig == b.trig && a.arrowDel == b.arrowDel && a.italicDiff == b.italicDiff;
    }
    friend bool operator!=(const PhysicsOptions& a, const PhysicsOptions& b) { return !(a == b); }
};
inline size_t qHash(const PhysicsOptions& o, size_t seed = 0) {
    return qHashMulti(seed, o.trig, o.arrowDel, o.italicDiff);
}

// How one formula is read.
struct ParseOptions {
    Strict strict = Strict::warn;
    QHash<QString, QString> macros;  // control-sequence name -> TeX text
    int maxExpand = limits::kMaxExpand;
    int maxTokens = limits::kMaxTokens;  // the ceiling: a short formula gets less (limits::tokenLimit)
    int maxNesting = limits::kMaxNesting;
    int maxNodes = limits::kMaxNodes;
    double maxSize = std::numeric_limits<double>::infinity();
    bool allowPartial = true;
    std::vector<LatexExtension> extensions{LatexExtension::mhchem, LatexExtension::siunitx};
    PhysicsOptions physics;

    friend bool operator==(const ParseOptions& a, const ParseOptions& b);
};
size_t qHash(const ParseOptions& o, size_t seed = 0);

// A tag format the formula defined with \newtagform: material before and after the number and the
// font command of the number ("\textbf"), if any.
struct TagForm {
    NodeId left = kNoNode;
    NodeId right = kNoNode;
    std::optional<QString> format;
};

class LatexParser;

// What a parse returns: the normalised source, the node tree with its root row, the diagnostics
// and the pending top-level tag. `tokens` is empty (kept for callers that expand without parsing).
class ParseResult {
  public:
    ParseResult(SourceText source, NodeTree tree, NodeId root, std::vector<Diagnostic> diagnostics,
                TokenList tokens);

    const SourceText& source() const { return _source; }
    const NodeTree& tree() const { return _tree; }
    NodeId root() const { return _root; }
    const std::vector<Diagnostic>& diagnostics() const { return _diagnostics; }
    const TokenList& tokens() const { return _tokens; }
    bool hasErrors() const;
    // The equation tag still pending at the end of the formula, or kNoNode.
    NodeId tag() const { return _tag; }
    void setTag(NodeId t) { _tag = t; }
    // The tag form the formula selected with \usetagform, if any.
    const std::optional<TagForm>& tagForm() const { return _tagForm; }
    void setTagForm(std::optional<TagForm> f) { _tagForm = std::move(f); }
    SourceSpan originalSpan(SourceSpan s) const { return _source.originalSpan(s); }
    // The node's identifier; throws std::invalid_argument ("node is not part of this tree") for a
    // node the tree's walk from the root and the pending tag does not reach.
    QString idOf(NodeId node) const;
    // The same without the throw: nullopt for a node outside the tree.
    std::optional<QString> findId(NodeId node) const;

  private:
    friend class LatexParser;
    // The parser's own: its parts moved in once (the public constructor takes each by value, a
    // second move and a destructor more of each at every parse), and no tokens.
    ParseResult(SourceText&& source, NodeTree&& tree, NodeId root, std::vector<Diagnostic>&& diagnostics);

    SourceText _source;
    NodeTree _tree;
    NodeId _root;
    std::vector<Diagnostic> _diagnostics;
    TokenList _tokens;
    NodeId _tag = kNoNode;
    std::optional<TagForm> _tagForm;
    mutable std::shared_ptr<const std::vector<NodeTree::IdParts>> _ids;
};

// The engine's one public entry. Never throws: every problem is a diagnostic of the result.
ParseResult parseLatex(const QString& text, const ParseOptions& options);
// With the default options (kept once: a fresh set allocated its extension list at every call).
ParseResult parseLatex(const QString& text);
// The expansion alone, without the math parser: the result's tokens hold the expanded stream
// (registers assigned on the way) and its root row only a limit's error node. For the engine's tests.
ParseResult expandLatex(const QString& text, const ParseOptions& options);
ParseResult expandLatex(const QString& text);

}  // namespace tovik::latex
