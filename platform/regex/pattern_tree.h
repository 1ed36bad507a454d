#pragma once

#include "platform/tree/tree_walker.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <cstdint>
#include <variant>
#include <vector>

// An ECMAScript pattern read once into a plain tree: nodes in one vector, linked by NodeId, with a
// payload per kind. The front end for everything that reads a pattern: the translation to PCRE2,
// the highlighter's first-character sets and its fast matcher. Walks use PatternWalker
// (enter/exit events along the links), never recursion; nesting is capped by limits.h.
namespace tovik::regex {

using NodeId = std::int32_t;
inline constexpr NodeId kNoNode = -1;

// \d \D \s \S \w \W, and \p{..} \P{..} (u only).
enum class ClassEscape : std::uint8_t {
    digit,
    notDigit,
    space,
    notSpace,
    word,
    notWord,
    property,
    notProperty
};

struct CharacterClassEscape {
    ClassEscape escape = ClassEscape::digit;
    QString property;  // for property and notProperty: the name PCRE2 knows ("Lu", "sc:Greek", "Alpha")
};

// One member of a class: the characters lo..hi (one when lo == hi), or an escape.
struct ClassItem {
    bool isEscape = false;
    char32_t lo = 0;
    char32_t hi = 0;
    CharacterClassEscape escape;
};

// Node payloads. A character is a code point with u, a UTF-16 code unit without it.
struct Disjunction {};  // children: one Alternative per '|'-separated branch
struct Alternative {};  // children: the terms of the branch, in order (none for an empty branch)
enum class GroupKind : std::uint8_t {
    capture,
    nonCapture,
    lookahead,
    negativeLookahead,
    lookbehind,
    negativeLookbehind
};
struct Group {  // one child: a Disjunction
    GroupKind kind = GroupKind::nonCapture;
    int capture = 0;  // the capture's number (1 and up) for capture groups, else 0
};
struct Quantifier {  // one child: the atom repeated
    int min = 0;
    int max = -1;  // -1: no upper bound
    bool lazy = false;
    bool braces = false;  // written {n}, {n,} or {n,m}, not * + ?
};
struct Character {
    char32_t value = 0;
};
struct Dot {};
struct CharacterClass {
    bool negated = false;
    std::vector<ClassItem> items;  // in the order written
};
enum class AssertionKind : std::uint8_t { lineStart, lineEnd, wordBoundary, notWordBoundary };
struct Assertion {
    AssertionKind kind = AssertionKind::lineStart;
};
struct Backreference {
    int group = 0;  // named references are resolved to the group's number
};

using PatternPayload = std::variant<Disjunction, Alternative, Group, Quantifier, Character, Dot,
                                    CharacterClass, CharacterClassEscape, Assertion, Backreference>;

struct PatternNode {
    PatternPayload data;
    NodeId parent = kNoNode;
    NodeId firstChild = kNoNode;
    NodeId lastChild = kNoNode;
    NodeId next = kNoNode;
    NodeId previous = kNoNode;
    qsizetype begin = 0;   // in the pattern, UTF-16 code units
    qsizetype length = 0;  // set when the node's text is complete

    template <typename T>
    bool is() const {
        return std::holds_alternative<T>(data);
    }
    template <typename T>
    const T& as() const {
        return std::get<T>(data);
    }
};

// Whether a node of this kind may be a child of parent: Disjunction holds Alternatives, Alternative
// holds terms, Group one Disjunction, Quantifier one quantifiable atom; the rest are leaves.
bool canContain(const PatternPayload& parent, const PatternPayload& child);

class PatternParser;

class PatternTree {
  public:
    PatternTree() = default;  // invalid, "No pattern"

    bool isValid() const { return _valid; }
    // Where the pattern breaks ECMAScript's grammar (or a bound of limits.h): the message, and its
    // offset in the pattern (-1 when unknown).
    const QString& errorString() const { return _error; }
    qsizetype errorOffset() const { return _errorOffset; }
    bool unicode() const { return _unicode; }

    NodeId root() const { return _nodes.empty() ? kNoNode : 0; }  // a Disjunction
    const PatternNode& node(NodeId id) const { return _nodes[std::size_t(id)]; }
    std::size_t nodeCount() const { return _nodes.size(); }
    int captureCount() const { return int(_groupNames.size()); }
    // Per capture group (index 0 is group 1); empty for an unnamed one.
    const std::vector<QString>& groupNames() const { return _groupNames; }
    bool hasNamedGroups() const;

    // Whether an escape reads, by Annex B's legacy rules, as something else than it looks: a decimal
    // escape that is no back-reference (octal \12, \8, \9), \x or \u without their digits, \u{..}
    // without u, \c without a letter, \k without named groups, \p and \P without u. Analyses that
    // cannot tell what the author meant decline such patterns.
    bool hasLegacyEscapes() const { return _legacyEscapes; }

    // A stable S-expression of the tree for tests: (disjunction (alternative (char 61) (dot))).
    QString dump() const;

  private:
    friend class PatternParser;
    NodeId append(NodeId parent, PatternPayload payload, qsizetype begin);
    // Puts a new node in the place of parent's last child and makes that child its only child.
    NodeId wrapLastChild(NodeId parent, PatternPayload payload);
    void setLength(NodeId id, qsizetype end) {
        _nodes[std::size_t(id)].length = end - _nodes[std::size_t(id)].begin;
    }

    std::vector<PatternNode> _nodes;
    std::vector<QString> _groupNames;
    bool _valid = false;
    bool _unicode = false;
    bool _legacyEscapes = false;
    QString _error = QStringLiteral("No pattern");
    qsizetype _errorOffset = -1;
};

// Reads a JS pattern with or without the u flag (the only flag that changes the syntax). Linear
// and without recursion; never throws: an invalid pattern gives an invalid tree.
PatternTree parsePattern(QStringView pattern, bool unicode);

// Enter/exit walk over a subtree along the links; a leaf gives an enter and an exit.
using PatternWalker = TreeWalker<PatternTree>;

}  // namespace tovik::regex
