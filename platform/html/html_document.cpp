#include "platform/html/html_document.h"

#include "platform/html/html_limits.h"

#include <gumbo.h>

#include <QHash>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace tovik::html {
namespace {

QString tagName(const GumboElement& el) {
    // The known names once each, shared by every element (one allocation fewer per element).
    static const std::vector<QString> known = [] {
        std::vector<QString> names(static_cast<size_t>(GUMBO_TAG_LAST));
        for (int t = 0; t < int(GUMBO_TAG_LAST); ++t)
            names[size_t(t)] = QString::fromUtf8(gumbo_normalized_tagname(GumboTag(t)));
        return names;
    }();
    if (el.tag != GUMBO_TAG_UNKNOWN && el.tag < GUMBO_TAG_LAST) return known[size_t(el.tag)];
    GumboStringPiece piece = el.original_tag;
    gumbo_tag_from_original_text(&piece);
    return QString::fromUtf8(piece.data, qsizetype(piece.length)).toLower();
}

bool isVoid(const QString& name) {
    static const QStringList voids = {"area",   "base", "br",   "col",   "embed",  "hr",    "img", "input",
                                      "keygen", "link", "meta", "param", "source", "track", "wbr"};
    return voids.contains(name);
}

bool isRawText(const QString& name) {
    static const QStringList raw = {"style", "script", "xmp", "iframe", "noembed", "noframes", "plaintext"};
    return raw.contains(name);
}

void escapeInto(QString& out, const QString& text, bool attribute) {
    out.reserve(out.size() + text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
            case u'&':
                out += QLatin1String("&amp;");
                break;
            case 0xA0:
                out += QLatin1String("&nbsp;");
                break;
            case u'"':
                if (attribute)
                    out += QLatin1String("&quot;");
                else
                    out += c;
                break;
            case u'<':
            case u'>':
                if (attribute)
                    out += c;
                else
                    out += c == u'<' ? QLatin1String("&lt;") : QLatin1String("&gt;");
                break;
            default:
                out += c;
        }
    }
}

// Gumbo's many small blocks taken from a few large ones and given back all at once when the copy
// of the tree is done: a parse of a large page otherwise spends much of its time in malloc and
// free (and more the larger the heap grows).
class GumboArena {
  public:
    static void* allocate(void* self, size_t size) { return static_cast<GumboArena*>(self)->take(size); }
    static void release(void*, void*) {}

  private:
    void* take(size_t size) {
        size = (size + 15) & ~size_t(15);
        if (size > _left) {
            const size_t chunk = std::max(_next, size);
            _next = std::min<size_t>(_next * 2, size_t(8) << 20);
            // Left uninitialised: gumbo writes every byte it reads.
            _chunks.emplace_back(new std::max_align_t[chunk / sizeof(std::max_align_t) + 1]);
            _at = reinterpret_cast<char*>(_chunks.back().get());
            _left = chunk;
        }
        void* p = _at;
        _at += size;
        _left -= size;
        return p;
    }
    std::vector<std::unique_ptr<std::max_align_t[]>> _chunks;
    char* _at = nullptr;
    size_t _left = 0;
    size_t _next = size_t(64) << 10;
};

}  // namespace

HtmlDocument HtmlDocument::parse(const QString& html) {
    return build(html, false);
}
HtmlDocument HtmlDocument::parseFragment(const QString& html) {
    return build(html, true);
}

HtmlDocument HtmlDocument::build(const QString& html, bool fragment) {
    HtmlDocument doc;
    doc.add(Node{NodeKind::Document, {}, {}, {}, kNoNode, {}});
    const QByteArray utf8 = boundedHtml(html).toUtf8();
    GumboArena arena;
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    options.allocator = &GumboArena::allocate;
    options.deallocator = &GumboArena::release;
    options.userdata = &arena;
    if (fragment) {
        options.fragment_context = GUMBO_TAG_DIV;
        options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    }
    GumboOutput* output = gumbo_parse_with_options(&options, utf8.constData(), size_t(utf8.size()));
    if (!output) return doc;

    // Attribute names repeat from element to element: one string each, shared.
    QHash<QByteArrayView, QString> names;
    const auto attributeName = [&names](const char* name) {
        const QByteArrayView key(name);
        auto it = names.find(key);
        if (it == names.end()) it = names.insert(key, QString::fromUtf8(key));
        return *it;
    };

    // Iterative copy of gumbo's tree: (gumbo node, parent id).
    std::vector<std::pair<const GumboNode*, NodeId>> stack;
    auto pushChildren = [&](const GumboVector& children, NodeId parent) {
        for (unsigned i = children.length; i > 0; --i)
            stack.emplace_back(static_cast<const GumboNode*>(children.data[i - 1]), parent);
    };
    if (fragment) {
        // The fragment's nodes are the children of the synthetic html element.
        if (output->root && output->root->type == GUMBO_NODE_ELEMENT)
            pushChildren(output->root->v.element.children, 0);
    } else {
        stack.emplace_back(output->root, 0);
    }
    while (!stack.empty()) {
        auto [g, parent] = stack.back();
        stack.pop_back();
        switch (g->type) {
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE: {
                Node node;
                node.kind = NodeKind::Element;
                node.name = tagName(g->v.element);
                const GumboVector& attrs = g->v.element.attributes;
                node.attributes.reserve(qsizetype(attrs.length));
                for (unsigned i = 0; i < attrs.length; ++i) {
                    const auto* a = static_cast<const GumboAttribute*>(attrs.data[i]);
                    node.attributes.append({attributeName(a->name), QString::fromUtf8(a->value)});
                }
                node.parent = parent;
                const NodeId id = doc.add(std::move(node));
                doc._nodes[parent].children.push_back(id);
                if (!fragment && doc._body == kNoNode && doc._nodes[id].name == QLatin1String("body"))
                    doc._body = id;
                pushChildren(g->v.element.children, id);
                break;
            }
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_CDATA:
            case GUMBO_NODE_WHITESPACE:
            case GUMBO_NODE_COMMENT: {
                Node node;
                node.kind = g->type == GUMBO_NODE_COMMENT ? NodeKind::Comment : NodeKind::Text;
                node.text = QString::fromUtf8(g->v.text.text);
                node.parent = parent;
                const NodeId id = doc.add(std::move(node));
                doc._nodes[parent].children.push_back(id);
                break;
            }
            case GUMBO_NODE_DOCUMENT:
                pushChildren(g->v.document.children, parent);
                break;
        }
    }
    // Everything gumbo allocated lives in the arena, which goes with this scope.
    return doc;
}

NodeId HtmlDocument::add(Node node) {
    _nodes.push_back(std::move(node));
    return NodeId(_nodes.size() - 1);
}

NodeId HtmlDocument::body() const {
    return _body;
}

std::optional<QString> HtmlDocument::attribute(NodeId n, const QString& name) const {
    if (!isElement(n)) return std::nullopt;
    for (const auto& [k, v] : _nodes[n].attributes)
        if (k == name) return v;
    return std::nullopt;
}

bool HtmlDocument::hasClass(NodeId n, const QString& cls) const {
    const auto value = attribute(n, QStringLiteral("class"));
    if (!value) return false;
    for (const QStringView part : QStringView(*value).split(u' ', Qt::SkipEmptyParts)) {
        // Class lists are split at ASCII white space; tabs and line ends count too.
        for (const QStringView p : part.split(u'\t', Qt::SkipEmptyParts))
            for (const QStringView q : p.split(u'\n', Qt::SkipEmptyParts))
                if (q.trimmed() == cls) return true;
    }
    return false;
}

bool HtmlDocument::matchesCompound(NodeId n, const CompoundSelector& c) const {
    if (!isElement(n)) return false;
    if (!c.tag.isEmpty() && c.tag != QLatin1String("*") && _nodes[n].name != c.tag) return false;
    for (const QString& cls : c.classes)
        if (!hasClass(n, cls)) return false;
    for (const QString& a : c.attributes)
        if (!attribute(n, a)) return false;
    return true;
}

bool HtmlDocument::matchesComplex(NodeId n, const ComplexSelector& c) const {
    if (c.isEmpty() || !matchesCompound(n, c.last())) return false;
    // Descendant combinators only: the nearest matching ancestor is always the best choice.
    NodeId at = _nodes[n].parent;
    for (qsizetype i = c.size() - 2; i >= 0; --i) {
        while (at != kNoNode && !matchesCompound(at, c[i])) at = _nodes[at].parent;
        if (at == kNoNode) return false;
        at = _nodes[at].parent;
    }
    return true;
}

bool HtmlDocument::matches(NodeId n, const Selector& selector) const {
    if (!selector.isValid()) return false;
    for (const ComplexSelector& c : selector.alternatives())
        if (matchesComplex(n, c)) return true;
    return false;
}

QList<NodeId> HtmlDocument::querySelectorAll(NodeId scope, const Selector& selector) const {
    QList<NodeId> found;
    if (!selector.isValid() || scope < 0) return found;
    std::vector<NodeId> stack(_nodes[scope].children.rbegin(), _nodes[scope].children.rend());
    while (!stack.empty()) {
        const NodeId n = stack.back();
        stack.pop_back();
        if (!isElement(n)) continue;
        if (matches(n, selector)) found.append(n);
        const auto& ch = _nodes[n].children;
        stack.insert(stack.end(), ch.rbegin(), ch.rend());
    }
    return found;
}

NodeId HtmlDocument::querySelector(NodeId scope, const Selector& selector) const {
    if (!selector.isValid() || scope < 0) return kNoNode;
    std::vector<NodeId> stack(_nodes[scope].children.rbegin(), _nodes[scope].children.rend());
    while (!stack.empty()) {
        const NodeId n = stack.back();
        stack.pop_back();
        if (!isElement(n)) continue;
        if (matches(n, selector)) return n;
        const auto& ch = _nodes[n].children;
        stack.insert(stack.end(), ch.rbegin(), ch.rend());
    }
    return kNoNode;
}

QString HtmlDocument::textContent(NodeId n) const {
    QString out;
    if (n < 0) return out;
    if (_nodes[n].kind == NodeKind::Text) return _nodes[n].text;
    std::vector<NodeId> stack(_nodes[n].children.rbegin(), _nodes[n].children.rend());
    while (!stack.empty()) {
        const NodeId c = stack.back();
        stack.pop_back();
        if (_nodes[c].kind == NodeKind::Text) out += _nodes[c].text;
        const auto& ch = _nodes[c].children;
        stack.insert(stack.end(), ch.rbegin(), ch.rend());
    }
    return out;
}

void HtmlDocument::serialize(NodeId start, bool includeSelf, QString& out) const {
    // Enter/exit walk: a negative entry closes the element -(id + 1).
    std::vector<NodeId> stack;
    auto pushChildren = [&](NodeId n) {
        stack.push_back(-(n + 1));
        const auto& ch = _nodes[n].children;
        stack.insert(stack.end(), ch.rbegin(), ch.rend());
    };
    if (includeSelf)
        stack.push_back(start);
    else {
        const auto& ch = _nodes[start].children;
        stack.insert(stack.end(), ch.rbegin(), ch.rend());
    }
    while (!stack.empty()) {
        const NodeId e = stack.back();
        stack.pop_back();
        if (e < 0) {
            const NodeId n = -e - 1;
            if (n != start || includeSelf) out += QLatin1String("</") + _nodes[n].name + u'>';
            continue;
        }
        const Node& node = _nodes[e];
        switch (node.kind) {
            case NodeKind::Text: {
                const NodeId p = node.parent;
                if (p != kNoNode && _nodes[p].kind == NodeKind::Element && isRawText(_nodes[p].name))
                    out += node.text;
                else
                    escapeInto(out, node.text, false);
                break;
            }
            case NodeKind::Comment:
                out += QLatin1String("<!--") + node.text + QLatin1String("-->");
                break;
            case NodeKind::Document: {
                const auto& ch = node.children;
                stack.insert(stack.end(), ch.rbegin(), ch.rend());
                break;
            }
            case NodeKind::Element: {
                out += u'<' + node.name;
                for (const auto& [k, v] : node.attributes) {
                    out += u' ' + k + QLatin1String("=\"");
                    escapeInto(out, v, true);
                    out += u'"';
                }
                out += u'>';
                if (!isVoid(node.name)) pushChildren(e);
                break;
            }
        }
    }
}

QString HtmlDocument::outerHtml(NodeId n) const {
    QString out;
    if (n >= 0) serialize(n, _nodes[n].kind != NodeKind::Document, out);
    return out;
}

QString HtmlDocument::innerHtml(NodeId n) const {
    QString out;
    if (n >= 0) serialize(n, false, out);
    return out;
}

void HtmlDocument::remove(NodeId n) {
    if (n <= 0) return;
    const NodeId p = _nodes[n].parent;
    if (p == kNoNode) return;
    auto& ch = _nodes[p].children;
    ch.erase(std::remove(ch.begin(), ch.end(), n), ch.end());
    _nodes[n].parent = kNoNode;
}

NodeId HtmlDocument::createElement(const QString& name, QList<std::pair<QString, QString>> attributes) {
    Node node;
    node.kind = NodeKind::Element;
    node.name = name;
    node.attributes = std::move(attributes);
    return add(std::move(node));
}

NodeId HtmlDocument::createText(const QString& text) {
    Node node;
    node.kind = NodeKind::Text;
    node.text = text;
    return add(std::move(node));
}

void HtmlDocument::appendChild(NodeId parent, NodeId child) {
    remove(child);
    _nodes[child].parent = parent;
    _nodes[parent].children.push_back(child);
}

void HtmlDocument::replaceWith(NodeId n, const QList<NodeId>& replacements) {
    const NodeId p = _nodes[n].parent;
    if (p == kNoNode) return;
    auto& ch = _nodes[p].children;
    auto it = std::find(ch.begin(), ch.end(), n);
    if (it == ch.end()) return;
    it = ch.erase(it);
    _nodes[n].parent = kNoNode;
    for (NodeId r : replacements) {
        _nodes[r].parent = p;
        it = ch.insert(it, r) + 1;
    }
}

}  // namespace tovik::html
