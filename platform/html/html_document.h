#pragma once
// A parsed HTML document or fragment (gumbo underneath) as one plain tree of nodes addressed by
// id, with the queries and edits that reading the services' HTML needs: selectors, attributes,
// text content, outer and inner HTML, removing and replacing nodes. No walk recurses on the
// input's depth.
#include "platform/html/css_selector.h"

#include <QList>
#include <QString>

#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace tovik::html {

using NodeId = int;
inline constexpr NodeId kNoNode = -1;

enum class NodeKind { Document, Element, Text, Comment };

// An element's attributes in document order, read in place (valid until the document is edited).
class AttributeList {
  public:
    using value_type = std::pair<QString, QString>;
    AttributeList() = default;
    AttributeList(const value_type* begin, qsizetype size) : _begin(begin), _size(size) {}
    const value_type* begin() const { return _begin; }
    const value_type* end() const { return _begin + _size; }
    qsizetype size() const { return _size; }
    bool isEmpty() const { return _size == 0; }
    bool empty() const { return _size == 0; }
    const value_type& operator[](qsizetype i) const { return _begin[i]; }
    QList<value_type> toList() const { return QList<value_type>(begin(), end()); }
    operator QList<value_type>() const { return toList(); }

  private:
    const value_type* _begin = nullptr;
    qsizetype _size = 0;
};

class HtmlDocument {
  public:
    // A whole document: html, head and body are always there.
    static HtmlDocument parse(const QString& html);
    // A fragment as the content of a div; its root is a Document node holding the top nodes.
    static HtmlDocument parseFragment(const QString& html);

    NodeId root() const { return 0; }
    NodeId body() const;  // kNoNode for a fragment

    NodeKind kind(NodeId n) const { return _nodes[n].kind; }
    bool isElement(NodeId n) const { return n >= 0 && _nodes[n].kind == NodeKind::Element; }
    const QString& name(NodeId n) const { return _strings[size_t(_nodes[n].name)]; }  // lower-case tag name
    const QString& text(NodeId n) const { return _strings[size_t(_nodes[n].text)]; }  // of a text or comment node
    NodeId parent(NodeId n) const { return _nodes[n].parent; }
    // Valid until the document is edited.
    std::span<const NodeId> children(NodeId n) const {
        return {_children.data() + _nodes[n].firstChild, size_t(_nodes[n].childCount)};
    }

    std::optional<QString> attribute(NodeId n, const QString& name) const;
    // The attribute's value in place, nullptr when absent (no copy: for walks over many elements).
    const QString* findAttribute(NodeId n, QStringView name) const;
    // Every attribute of an element, in document order.
    AttributeList attributes(NodeId n) const {
        return {_attributes.data() + _nodes[n].firstAttribute, _nodes[n].attributeCount};
    }
    // The attribute's value, "" when absent.
    QString attr(NodeId n, const QString& name) const { return attribute(n, name).value_or(QString()); }
    bool hasClass(NodeId n, const QString& cls) const;

    // Elements below `scope` (not `scope` itself) matching the selector, in document order.
    QList<NodeId> querySelectorAll(NodeId scope, const Selector& selector) const;
    NodeId querySelector(NodeId scope, const Selector& selector) const;
    QList<NodeId> querySelectorAll(NodeId scope, QStringView selector) const {
        return querySelectorAll(scope, Selector(selector));
    }
    NodeId querySelector(NodeId scope, QStringView selector) const {
        return querySelector(scope, Selector(selector));
    }
    bool matches(NodeId n, const Selector& selector) const;

    // All descendant text, in order.
    QString textContent(NodeId n) const;
    QString outerHtml(NodeId n) const;
    QString innerHtml(NodeId n) const;

    // Detaches the node (and its subtree) from its parent.
    void remove(NodeId n);
    NodeId createElement(const QString& name, QList<std::pair<QString, QString>> attributes = {});
    NodeId createText(const QString& text);
    void appendChild(NodeId parent, NodeId child);
    // Puts `replacements` in the node's place, in order.
    void replaceWith(NodeId n, const QList<NodeId>& replacements);

  private:
    // A node holds no heap memory of its own: its strings, attributes and children are runs in
    // the document's shared arrays (a large page is a handful of allocations, not several per node).
    struct Node {
        NodeKind kind = NodeKind::Element;
        NodeId parent = kNoNode;
        int name = 0;  // in _strings; 0 is the empty string
        int text = 0;
        int firstAttribute = 0;
        int attributeCount = 0;
        int firstChild = 0;  // the run _children[firstChild, firstChild + childCount)
        int childCount = 0;
        int childCapacity = 0;  // room of the run before it moves to the end
    };
    static HtmlDocument build(const QString& html, bool fragment);
    NodeId add(NodeKind kind, int name, int text);
    int addString(QString s);
    void reserveChildren(NodeId parent, int count);
    void insertChildren(NodeId parent, int at, std::span<const NodeId> ids);
    bool matchesCompound(NodeId n, const CompoundSelector& c) const;
    bool matchesComplex(NodeId n, const ComplexSelector& c) const;
    void serialize(NodeId n, bool includeSelf, QString& out) const;

    std::vector<Node> _nodes;
    std::vector<QString> _strings;
    std::vector<std::pair<QString, QString>> _attributes;
    std::vector<NodeId> _children;
    NodeId _body = kNoNode;
};

}  // namespace tovik::html
