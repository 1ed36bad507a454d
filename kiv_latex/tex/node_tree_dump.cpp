// The tree's text dump (the tests' and the tools' view of a parse) and the ids it gives nodes.
#include "kiv_latex/tex/node_tree.h"

#include <QHash>
#include <charconv>

namespace tovik::latex {

namespace {

// Appends the decimal text of v, as QString::number writes it, without a string of its own.
void appendNumber(QString& s, qint64 v) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    s += QLatin1StringView(digits, end - digits);
}

// The parts are appended one by one: a dump writes every node, and each joined temporary would
// be a string of its own.
void dumpProps(QString& s, const Node& n) {
    for (const auto& [key, value] : n.props) {
        if (std::holds_alternative<std::monostate>(value)) continue;
        if (auto* b = std::get_if<bool>(&value)) {
            if (*b) {
                s += u' ';
                s += keyText(key);
            }
            continue;
        }
        s += u' ';
        s += keyText(key);
        s += u'=';
        if (auto* t = std::get_if<QString>(&value)) NodeTree::appendQuoted(s, *t);
        if (auto* i = std::get_if<qint64>(&value)) appendNumber(s, *i);
        if (auto* r = std::get_if<double>(&value)) s += realText(*r);
        if (auto* d = std::get_if<Dimension>(&value)) s += d->toString();
        if (auto* c = std::get_if<LatexColor>(&value)) s += c->toString();
        if (auto* a = std::get_if<AtomType>(&value)) NodeTree::appendQuoted(s, atomName(*a));
    }
}

void openArrayRow(QString& s, const ArrayRow& r) {
    s += QStringLiteral(" (tr");
    for (const HLine& h : r.hlines) s += u' ' + h.toString();
    if (r.gap) s += QStringLiteral(" gap=") + r.gap->toString();
    if (r.numbered) s += QStringLiteral(" numbered");
    if (r.label) s += QStringLiteral(" label=\"") + *r.label + u'"';
}

void openArrow(QString& s, const DiagramArrow& a) {
    s += QStringLiteral(" (arrow from=%1,%2 to=%3,%4")
             .arg(a.fromRow)
             .arg(a.fromColumn)
             .arg(a.toRow)
             .arg(a.toColumn);
    if (!a.options.isEmpty())
        s += QStringLiteral(" opts=") + NodeTree::quote(a.options.join(QStringLiteral(", ")));
}

void openStep(QString& s, const ProofStep& st) {
    s += QStringLiteral(" (infer cmd=") + NodeTree::quote(st.cmd);
    if (st.rule != ProofRule::single) s += QStringLiteral(" rule=") + proofRuleName(st.rule);
    if (st.line != DiagramLine::solid) s += QStringLiteral(" style=") + diagramLineName(st.line);
}

// A node on the walk that prints a body of its own (array, diagram, proof tree), and how far its
// body has been written.
struct Open {
    NodeId node;
    int depth;
    NodeKind kind;
    int rows = 0;  // rows opened (arrays, diagrams)
    bool rowsDone = false;
    int arrows = 0;  // diagram arrows opened
    // Proof trees: the steps in post-order, the position of each one's conclusion step, which are
    // open, and the next position to close.
    std::vector<int> order;
    std::vector<int> parent;
    std::vector<char> opened;
    int step = 0;
};

}  // namespace

QString NodeTree::dump(NodeId id) const {
    QString s;
    s.reserve(std::min<qsizetype>(size(), 4096) * 16);
    std::vector<Open> open;
    auto rowCount = [&](const Open& o) {
        return int(o.kind == NodeKind::array ? node(o.node).array->rows.size()
                                             : node(o.node).diagram->rows.size());
    };
    auto openRowsTo = [&](Open& o, int row) {
        while (o.rows <= row && o.rows < rowCount(o)) {
            if (o.rows > 0) s += u')';
            if (o.kind == NodeKind::array)
                openArrayRow(s, node(o.node).array->rows[size_t(o.rows)]);
            else
                s += QStringLiteral(" (tr");
            ++o.rows;
        }
    };
    auto finishRows = [&](Open& o) {
        if (o.rowsDone) return;
        openRowsTo(o, rowCount(o) - 1);
        if (o.rows > 0) s += u')';
        o.rowsDone = true;
    };
    auto openArrowsTo = [&](Open& o, int arrow) {
        const auto& arrows = node(o.node).diagram->arrows;
        while (o.arrows <= arrow && o.arrows < int(arrows.size())) {
            if (o.arrows > 0) s += u')';
            openArrow(s, arrows[size_t(o.arrows)]);
            ++o.arrows;
        }
    };
    // Opens a step and, outermost first, the steps it is a premise of that are not open yet.
    auto openSteps = [&](Open& o, int p) {
        const ProofBody& b = *node(o.node).proof;
        std::vector<int> chain;
        for (int q = p; q >= 0 && !o.opened[size_t(q)]; q = o.parent[size_t(q)]) chain.push_back(q);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            o.opened[size_t(*it)] = 1;
            openStep(s, b.steps[size_t(o.order[size_t(*it)])]);
        }
    };
    auto closeStepsBefore = [&](Open& o, int p) {
        for (; o.step < p && o.step < int(o.order.size()); ++o.step) {
            openSteps(o, o.step);
            s += u')';
        }
    };
    Walker w(*this, id);
    Event ev;
    while (w.next(ev)) {
        const Node& n = node(ev.node);
        if (!ev.enter) {
            if (!open.empty() && open.back().node == ev.node && open.back().depth == ev.depth) {
                Open& o = open.back();
                if (o.kind != NodeKind::prooftree) finishRows(o);
                if (o.kind == NodeKind::array)
                    for (const HLine& h : n.array->bottomHlines) s += u' ' + h.toString();
                if (o.kind == NodeKind::tikzcd) {
                    openArrowsTo(o, int(n.diagram->arrows.size()) - 1);
                    if (o.arrows > 0) s += u')';
                }
                if (o.kind == NodeKind::prooftree) closeStepsBefore(o, int(o.order.size()));
                open.pop_back();
            }
            s += u')';
            continue;
        }
        if (ev.depth > 0) {
            if (!open.empty() && open.back().depth == ev.depth - 1) {
                Open& o = open.back();
                const int number = int(ev.slot.first());
                const SlotName::Form form = ev.slot.form();
                if (o.kind == NodeKind::array) {
                    if (number >= o.rows) openRowsTo(o, number);
                    s += form == SlotName::Form::rowTag ? QStringLiteral(" tag:") : QStringLiteral(" ");
                } else if (o.kind == NodeKind::tikzcd && form == SlotName::Form::cell) {
                    if (number >= o.rows) openRowsTo(o, number);
                    s += u' ';
                } else if (o.kind == NodeKind::tikzcd) {
                    finishRows(o);
                    if (number >= o.arrows) openArrowsTo(o, number);
                    const DiagramLabel& label =
                        node(o.node).diagram->arrows[size_t(number)].labels[ev.slot.second()];
                    s += QStringLiteral(" label");
                    if (!label.options.isEmpty()) s += u'[' + label.options.join(QStringLiteral(", ")) + u']';
                    s += u':';
                } else {
                    closeStepsBefore(o, number);
                    openSteps(o, number);
                    switch (form) {
                        case SlotName::Form::stepLeft:
                            s += QStringLiteral(" left:");
                            break;
                        case SlotName::Form::stepBefore:
                            s += QStringLiteral(" before:");
                            break;
                        case SlotName::Form::stepRight:
                            s += QStringLiteral(" right:");
                            break;
                        default:
                            s += u' ';
                    }
                }
            } else {
                s += u' ';
                if (!ev.slot.isEmpty()) {
                    if (ev.slot.form() == SlotName::Form::word)
                        s += keyText(ev.slot.key());
                    else
                        s += ev.slot.text();
                    s += u':';
                }
            }
        }
        s += u'(';
        s += kindText(n.kind);
        dumpProps(s, n);
        if ((n.kind == NodeKind::array && n.array) || (n.kind == NodeKind::tikzcd && n.diagram))
            open.push_back({ev.node, ev.depth, n.kind});
        if (n.kind == NodeKind::prooftree && n.proof) {
            Open o{ev.node, ev.depth, n.kind};
            o.order = n.proof->postOrder();
            o.parent.assign(o.order.size(), -1);
            o.opened.assign(o.order.size(), 0);
            std::vector<int> position(n.proof->steps.size(), -1);
            for (size_t q = 0; q < o.order.size(); ++q) position[size_t(o.order[q])] = int(q);
            for (size_t q = 0; q < o.order.size(); ++q)
                for (int premise : n.proof->steps[size_t(o.order[q])].premises)
                    o.parent[size_t(position[size_t(premise)])] = int(q);
            open.push_back(std::move(o));
        }
    }
    return s;
}

namespace {
// Calls f(node, parts) for every node of assignIds' walk, in its order.
template <typename F>
void walkIds(const NodeTree& tree, NodeId root, NodeId extra, F&& f) {
    // Uses per base text, keyed by its parts (kind, start, depth) so that no text is built for the
    // lookup: an open-addressed table, kept at most half full, first sized for the tree's nodes.
    // A stored key is one above the key, so that zero marks a free slot.
    int bits = 4;
    while ((qsizetype(1) << bits) < 2 * tree.size() && bits < 30) ++bits;
    std::vector<std::pair<quint64, qint64>> counts(size_t(1) << bits);
    size_t used = 0;
    auto slotOf = [&](quint64 key) {
        const size_t mask = counts.size() - 1;
        size_t i = size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
        while (counts[i].first != 0 && counts[i].first != key + 1) i = (i + 1) & mask;
        return i;
    };
    auto countOf = [&](quint64 key) -> qint64& {
        size_t i = slotOf(key);
        if (counts[i].first == 0) {
            if (2 * (used + 1) > counts.size()) {
                std::vector<std::pair<quint64, qint64>> old(counts.size() * 2);
                old.swap(counts);
                ++bits;
                for (const auto& e : old)
                    if (e.first != 0) counts[slotOf(e.first - 1)] = e;
                i = slotOf(key);
            }
            ++used;
            counts[i].first = key + 1;
        }
        return counts[i].second;
    };
    // Weight of the nodes under row tags: a row tag counts twice (once as the array's child and once
    // more after the array), so the nodes below k nested tags count 2^k times; saturated.
    std::vector<qint64> weights;
    weights.reserve(16);
    for (NodeId start : {root, extra}) {
        if (!tree.contains(start)) continue;
        weights.clear();
        NodeTree::Walker w(tree, start);
        NodeTree::Event ev;
        while (w.next(ev)) {
            if (!ev.enter) {
                weights.pop_back();
                continue;
            }
            qint64 weight = weights.empty() ? 1 : weights.back();
            if (ev.depth > 0 && ev.slot.form() == SlotName::Form::rowTag)
                weight = std::min<qint64>(weight * 2, qint64(1) << 40);
            weights.push_back(weight);
            const Node& n = tree.node(ev.node);
            const quint64 key = (quint64(quint32(n.span.start)) << 32) | (quint64(quint32(ev.depth)) << 8) |
                                quint64(n.kind);  // depth stays below 2^24: the walk is bounded by the tree
            qint64& c = countOf(key);
            c += weight;
            f(ev.node, NodeTree::IdParts{c, n.span.start, ev.depth, n.kind});
        }
    }
}
}  // namespace

QString NodeTree::idText(const IdParts& id) {
    static const std::vector<QString> kKinds = [] {
        std::vector<QString> k;
        for (int i = 0; i <= int(NodeKind::prooftree); ++i) k.push_back(kindText(NodeKind(i)));
        return k;
    }();
    const QString& kind = kKinds[size_t(id.kind)];
    QString s;
    s.reserve(kind.size() + 32);
    s += kind;
    s += u'@';
    appendNumber(s, id.start);
    s += u':';
    appendNumber(s, id.depth);
    if (id.use != 1) {
        s += u'#';
        appendNumber(s, id.use);
    }
    return s;
}

std::vector<std::pair<NodeId, QString>> NodeTree::assignIds(NodeId root, NodeId extra) const {
    std::vector<std::pair<NodeId, QString>> out;
    out.reserve(size_t(std::min<qsizetype>(size(), 1 << 16)));
    walkIds(*this, root, extra, [&](NodeId node, const IdParts& id) { out.emplace_back(node, idText(id)); });
    return out;
}

std::vector<NodeTree::IdParts> NodeTree::idParts(NodeId root, NodeId extra) const {
    std::vector<IdParts> out(static_cast<size_t>(size()));
    // A node met twice keeps its last identifier, as a map filled from assignIds would.
    walkIds(*this, root, extra, [&](NodeId node, const IdParts& id) { out[size_t(node)] = id; });
    return out;
}

}  // namespace tovik::latex
