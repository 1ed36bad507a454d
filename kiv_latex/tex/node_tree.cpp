#include "kiv_latex/tex/node_tree.h"

#include <QHash>
#include <QLocale>

namespace tovik::latex {

QString kindText(NodeKind k) {
    static const char* const kNames[] = {
        "row",        "sym",      "text",        "space",     "rule",      "verb",       "graphics",
        "frac",       "scripts",  "sqrt",        "op",        "leftright", "middle",     "delimsize",
        "accent",     "overline", "underline",   "brace",     "overunder", "xarrow",     "enclose",
        "phantom",    "smash",    "lap",         "reflect",   "raise",     "vcenter",    "style",
        "size",       "font",     "color",       "textgroup", "class",     "mathchoice", "cdarrow",
        "tag",        "ref",      "link",        "html",      "newline",   "break",      "error",
        "incomplete", "array",    "multicolumn", "multirow",  "cellcolor", "tikzcd",     "prooftree"};
    return QString::fromLatin1(kNames[int(k)]);
}

QString realText(double v) {
    if (v != 0 && (std::fabs(v) < 1e-6 || std::fabs(v) >= 1e21)) {
        QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
        s.replace(QStringLiteral("e-0"), QStringLiteral("e-"))
            .replace(QStringLiteral("e+0"), QStringLiteral("e+"));
        return s;
    }
    QString s = shortestDecimal(v == 0 ? 0.0 : v);
    if (!s.contains(u'.')) s += QStringLiteral(".0");
    return s;
}

QString NodeTree::quote(const QString& text) {
    QString s;
    s.reserve(text.size() + 2);
    s += u'"';
    for (QChar c : text) {
        if (c == u'\\' || c == u'"') s += u'\\';
        s += c;
    }
    s += u'"';
    return s;
}

NodeId NodeTree::add(Node n) {
    nodes_.push_back(std::move(n));
    return NodeId(nodes_.size() - 1);
}

std::vector<NodeId> NodeTree::children(NodeId id) const {
    std::vector<NodeId> out;
    for (const auto& [name, child] : node(id).childSlots)
        if (child != kNoNode) out.push_back(child);
    return out;
}

NodeTree::Walker::Walker(const NodeTree& tree, NodeId root) : tree_(tree), root_(root) {}

bool NodeTree::Walker::next(Event& out) {
    if (!started_) {
        started_ = true;
        if (!tree_.contains(root_)) return false;
        stack_.push_back({root_, 0, QString()});
        out = {root_, true, 0, QString()};
        return true;
    }
    while (!stack_.empty()) {
        Frame& f = stack_.back();
        const Node& n = tree_.node(f.node);
        while (f.nextSlot < n.childSlots.size() && n.childSlots[f.nextSlot].second == kNoNode) ++f.nextSlot;
        if (f.nextSlot < n.childSlots.size()) {
            const auto& [name, child] = n.childSlots[f.nextSlot++];
            stack_.push_back({child, 0, name});
            out = {child, true, int(stack_.size()) - 1, name};
            return true;
        }
        out = {f.node, false, int(stack_.size()) - 1, f.slot};
        stack_.pop_back();
        return true;
    }
    return false;
}

QString NodeTree::dump(NodeId id) const {
    QString s;
    Walker w(*this, id);
    Event ev;
    while (w.next(ev)) {
        const Node& n = node(ev.node);
        if (!ev.enter) {
            s += u')';
            continue;
        }
        if (ev.depth > 0) {
            s += u' ';
            if (!ev.slot.isEmpty()) s += ev.slot + u':';
        }
        s += u'(' + kindText(n.kind);
        for (const auto& [key, value] : n.props) {
            if (std::holds_alternative<std::monostate>(value)) continue;
            if (auto* b = std::get_if<bool>(&value)) {
                if (*b) s += u' ' + key;
                continue;
            }
            s += u' ' + key + u'=';
            if (auto* t = std::get_if<QString>(&value)) s += quote(*t);
            if (auto* i = std::get_if<qint64>(&value)) s += QString::number(*i);
            if (auto* r = std::get_if<double>(&value)) s += realText(*r);
            if (auto* d = std::get_if<Dimension>(&value)) s += d->toString();
            if (auto* c = std::get_if<LatexColor>(&value)) s += c->toString();
        }
    }
    return s;
}

std::vector<std::pair<NodeId, QString>> NodeTree::assignIds(NodeId root) const {
    std::vector<std::pair<NodeId, QString>> out;
    QHash<QString, int> counts;
    Walker w(*this, root);
    Event ev;
    while (w.next(ev)) {
        if (!ev.enter) continue;
        const Node& n = node(ev.node);
        const QString base = QStringLiteral("%1@%2:%3").arg(kindText(n.kind)).arg(n.span.start).arg(ev.depth);
        const int c = counts.value(base, 0);
        counts.insert(base, c + 1);
        out.emplace_back(ev.node, c == 0 ? base : base + u'#' + QString::number(c + 1));
    }
    return out;
}

}  // namespace tovik::latex
