/*
 * Builds a regular-expression syntax tree in one node vector, where ids are indices and parent,
 * child and sibling links are ids too. New nodes enter through append or wrapLastChild, which both
 * ask canContain whether the nesting is allowed and return kNoNode, leaving the tree unchanged,
 * when it is not. The dump walks the finished tree and prints it as nested parentheses, taking
 * each node's text from label.
 */
#include "platform/regex/pattern_tree.h"

namespace tovik::regex {

namespace {

// Defined by exclusion, so a payload type added to the variant counts as a term without an edit
// here, whereas isQuantifiable has to list it.
bool isTerm(const PatternPayload& p) {
    return !std::holds_alternative<Disjunction>(p) && !std::holds_alternative<Alternative>(p);
}

// Quantifier is absent, so a repeat cannot directly hold another repeat; Assertion is absent too.
// Group passes whatever its kind, lookarounds included.
bool isQuantifiable(const PatternPayload& p) {
    return std::holds_alternative<Group>(p) || std::holds_alternative<Character>(p) ||
           std::holds_alternative<Dot>(p) || std::holds_alternative<CharacterClass>(p) ||
           std::holds_alternative<CharacterClassEscape>(p) || std::holds_alternative<Backreference>(p);
}

QString hex(char32_t c) {
    return QString::number(uint(c), 16);
}

QString escapeText(const CharacterClassEscape& e) {
    static const char16_t* const kNames[] = {u"d", u"D", u"s", u"S", u"w", u"W", u"p", u"P"};
    // The enum value is the index, so the table must keep the order of ClassEscape.
    QString s = QString::fromUtf16(kNames[int(e.escape)]);
    if (e.escape == ClassEscape::property || e.escape == ClassEscape::notProperty)
        s += u'{' + e.property + u'}';
    return s;
}

QString label(const PatternNode& n) {
    struct Visit {
        QString operator()(const Disjunction&) const { return QStringLiteral("disjunction"); }
        QString operator()(const Alternative&) const { return QStringLiteral("alternative"); }
        QString operator()(const Group& g) const {
            static const char16_t* const kKinds[] = {u"capture",    u"group",      u"lookahead",
                                                     u"!lookahead", u"lookbehind", u"!lookbehind"};
            QString s = QString::fromUtf16(kKinds[int(g.kind)]);
            if (g.kind == GroupKind::capture) s += u' ' + QString::number(g.capture);
            return s;
        }
        QString operator()(const Quantifier& q) const {
            // A negative max means no upper bound: min 2, max -1 and lazy gives "repeat 2 inf
            // lazy".
            return QStringLiteral("repeat %1 %2%3")
                .arg(q.min)
                .arg(q.max < 0 ? QStringLiteral("inf") : QString::number(q.max))
                .arg(q.lazy ? QStringLiteral(" lazy") : QString());
        }
        QString operator()(const Character& c) const { return QStringLiteral("char ") + hex(c.value); }
        QString operator()(const Dot&) const { return QStringLiteral("dot"); }
        QString operator()(const CharacterClass& c) const {
            QString s = c.negated ? QStringLiteral("class ^") : QStringLiteral("class");
            for (const ClassItem& item : c.items) {
                s += u' ';
                // Code points print as unpadded hex and a single one is stored as lo == hi, so a
                // negated class of a-z gives "class ^ 61-7a".
                if (item.isEscape)
                    s += escapeText(item.escape);
                else if (item.lo == item.hi)
                    s += hex(item.lo);
                else
                    s += hex(item.lo) + u'-' + hex(item.hi);
            }
            return s;
        }
        QString operator()(const CharacterClassEscape& e) const {
            return QStringLiteral("escape ") + escapeText(e);
        }
        QString operator()(const Assertion& a) const {
            static const char16_t* const kKinds[] = {u"^", u"$", u"\\b", u"\\B"};
            return QStringLiteral("assert ") + QString::fromUtf16(kKinds[int(a.kind)]);
        }
        QString operator()(const Backreference& b) const {
            return QStringLiteral("backref ") + QString::number(b.group);
        }
    };
    return std::visit(Visit{}, n.data);
}

}  // namespace

// The grammar in layers: Disjunction holds Alternatives, an Alternative holds terms, a Group holds
// a Disjunction, and a Quantifier holds one of the repeatable terms. Other payloads are leaves.
bool canContain(const PatternPayload& parent, const PatternPayload& child) {
    if (std::holds_alternative<Disjunction>(parent)) return std::holds_alternative<Alternative>(child);
    if (std::holds_alternative<Alternative>(parent)) return isTerm(child);
    if (std::holds_alternative<Group>(parent)) return std::holds_alternative<Disjunction>(child);
    if (std::holds_alternative<Quantifier>(parent)) return isQuantifiable(child);
    return false;
}

bool PatternTree::hasNamedGroups() const {
    for (const QString& n : _groupNames)
        if (!n.isEmpty()) return true;
    return false;
}

NodeId PatternTree::append(NodeId parent, PatternPayload payload, qsizetype begin) {
    // Without a parent the node becomes the root, which is accepted only while the tree is empty.
    if (parent == kNoNode ? !_nodes.empty() : !canContain(node(parent).data, payload)) return kNoNode;
    const NodeId id = NodeId(_nodes.size());
    PatternNode n;
    n.data = std::move(payload);
    n.parent = parent;
    n.begin = begin;
    if (parent != kNoNode) {
        // This reference is good only until the push_back below, which may reallocate the vector.
        PatternNode& p = _nodes[std::size_t(parent)];
        n.previous = p.lastChild;
        if (p.lastChild != kNoNode)
            _nodes[std::size_t(p.lastChild)].next = id;
        else
            p.firstChild = id;
        p.lastChild = id;
    }
    _nodes.push_back(std::move(n));
    return id;
}

// Puts a new node between parent and its last child, for when a repeat is found after its operand
// was already added. With children 2 and 3, wrapping 3 as node 4 leaves the parent with 2 and 4,
// and 3 below 4. A wrapper's id is therefore higher than its child's, so id order is not tree
// order.
NodeId PatternTree::wrapLastChild(NodeId parent, PatternPayload payload) {
    const NodeId child = node(parent).lastChild;
    if (child == kNoNode || !canContain(node(parent).data, payload) || !canContain(payload, node(child).data))
        return kNoNode;
    const NodeId id = NodeId(_nodes.size());
    PatternNode n;
    n.data = std::move(payload);
    n.parent = parent;
    n.begin = node(child).begin;
    n.previous = node(child).previous;
    n.firstChild = n.lastChild = child;
    _nodes.push_back(std::move(n));
    // Taken after push_back, since growth would leave earlier references dangling.
    PatternNode& p = _nodes[std::size_t(parent)];
    PatternNode& c = _nodes[std::size_t(child)];
    if (c.previous != kNoNode)
        _nodes[std::size_t(c.previous)].next = id;
    else
        p.firstChild = id;
    p.lastChild = id;
    c.parent = id;
    // The old sibling link now belongs to the wrapper. The child's next needs no change because it
    // was the last child.
    c.previous = kNoNode;
    return id;
}

QString PatternTree::dump() const {
    if (!_valid) return QStringLiteral("(error \"%1\" %2)").arg(_error).arg(_errorOffset);
    QString out;
    PatternWalker w(*this, root());
    // Enter opens a parenthesis and the matching exit closes it, so children land inside their
    // parent, as in "(alternative (char 61) (dot))".
    for (auto e = w.next(); e != PatternWalker::Event::done; e = w.next()) {
        if (e == PatternWalker::Event::enter) {
            if (!out.isEmpty() && !out.endsWith(u'(')) out += u' ';
            out += u'(' + label(w.current());
        } else {
            out += u')';
        }
    }
    return out;
}

}  // namespace tovik::regex
