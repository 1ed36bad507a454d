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

namespace {

struct Schema {
    NodeKind kind;
    const char* props;
    const char* slotNames;
};

// The printable properties and child slots of each node class, in their order. The array,
// diagram and proof-tree nodes print bodies of their own and are not checked here.
const Schema kSchemas[] = {
    // kind, prop keys, slot names ("_" an unnamed slot, "*" any number of unnamed ones)
    {NodeKind::row, "braced incomplete", "*"},
    {NodeKind::sym, "text atom cmd variant", ""},
    {NodeKind::text, "text", ""},
    {NodeKind::space, "width kind cmd", ""},
    {NodeKind::rule, "width height shift", ""},
    {NodeKind::verb, "text starred", ""},
    {NodeKind::graphics, "src width height totalheight alt", ""},
    {NodeKind::frac, "nobar bar left right style continued align", "num den"},
    {NodeKind::scripts, "", "presub presup base sub sup"},
    {NodeKind::sqrt, "", "index body"},
    {NodeKind::op, "symbol defaultLimits limits cmd", "_"},
    {NodeKind::leftright, "left right incomplete", "_"},
    {NodeKind::middle, "delim", ""},
    {NodeKind::delimsize, "delim size atom", ""},
    {NodeKind::accent, "accent stretchy under cmd skew", "_"},
    {NodeKind::overline, "", "_"},
    {NodeKind::underline, "", "_"},
    {NodeKind::brace, "brace over", "_"},
    {NodeKind::overunder, "atom", "over base under"},
    {NodeKind::xarrow, "cmd", "above below"},
    {NodeKind::enclose, "notation bg border cmd pad rule", "_ to"},
    {NodeKind::phantom, "width height", "_"},
    {NodeKind::smash, "height depth", "_"},
    {NodeKind::lap, "side", "_"},
    {NodeKind::reflect, "command", "_"},
    {NodeKind::raise, "shift height depth width", "_"},
    {NodeKind::vcenter, "", "_"},
    {NodeKind::style, "style cramped", "_"},
    {NodeKind::size, "size", "_"},
    {NodeKind::font, "font", "_"},
    {NodeKind::color, "color", "_"},
    {NodeKind::textgroup, "cmd", "_"},
    {NodeKind::atomClass, "atom", "_"},
    {NodeKind::mathchoice, "", "d t s ss"},
    {NodeKind::cdarrow, "dir", "a b"},
    {NodeKind::tag, "starred left", "_"},
    {NodeKind::ref, "name eq", ""},
    {NodeKind::link, "url", "_"},
    {NodeKind::html, "attr value", "_"},
    {NodeKind::newline, "gap", ""},
    {NodeKind::lineBreak, "penalty cmd", ""},
    {NodeKind::error, "code raw", ""},
    {NodeKind::incomplete, "partial", ""},
};

QStringList words(const char* s) {
    return QString::fromLatin1(s).split(u' ', Qt::SkipEmptyParts);
}

}  // namespace

bool NodeTree::canAdd(const Node& n) const {
    for (const auto& [name, child] : n.childSlots)
        if (child != kNoNode && !contains(child)) return false;
    for (const Schema& s : kSchemas) {
        if (s.kind != n.kind) continue;
        const QStringList keys = words(s.props);
        if (qsizetype(n.props.size()) != keys.size()) return false;
        for (qsizetype i = 0; i < keys.size(); ++i)
            if (n.props[size_t(i)].first != keys[i]) return false;
        const QString anySlots = QString::fromLatin1(s.slotNames);
        if (anySlots == u"*") {
            return std::all_of(n.childSlots.begin(), n.childSlots.end(), [](const auto& slot) {
                return slot.first.isEmpty() && slot.second != kNoNode;
            });
        }
        const QStringList names = words(s.slotNames);
        if (qsizetype(n.childSlots.size()) != names.size()) return false;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString want = names[i] == u"_" ? QString() : names[i];
            if (n.childSlots[size_t(i)].first != want) return false;
        }
        return true;
    }
    return true;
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
    // Children are added before their parents, so a tree can hold no cycle.
    if (!canAdd(n)) return kNoNode;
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
