#pragma once
// A parsed HTML document or fragment (gumbo underneath) as one plain tree of nodes addressed by
// id, with the queries and edits that reading the services' HTML needs: selectors, attributes,
// text content, outer and inner HTML, removing and replacing nodes. No walk recurses on the
// input's depth.
#include "platform/html/css_selector.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace tovik::html {

using NodeId = int;
inline constexpr NodeId kNoNode = -1;

enum class NodeKind { Document, Element, Text, Comment };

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
    const QString& name(NodeId n) const { return _nodes[n].name; }  // lower-case tag name
    const QString& text(NodeId n) const { return _nodes[n].text; }  // of a text or comment node
    NodeId parent(NodeId n) const { return _nodes[n].parent; }
    const std::vector<NodeId>& children(NodeId n) const { return _nodes[n].children; }

    std::optional<QString> attribute(NodeId n, const QString& name) const;
    // Every attribute of an element, in document order.
    const QList<std::pair<QString, QString>>& attributes(NodeId n) const { return _nodes[n].attributes; }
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
    struct Node {
        NodeKind kind = NodeKind::Element;
        QString name;
        QString text;
        QList<std::pair<QString, QString>> attributes;
        NodeId parent = kNoNode;
        std::vector<NodeId> children;
    };
    static HtmlDocument build(const QString& html, bool fragment);
    NodeId add(Node node);
    bool matchesCompound(NodeId n, const CompoundSelector& c) const;
    bool matchesComplex(NodeId n, const ComplexSelector& c) const;
    void serialize(NodeId n, bool includeSelf, QString& out) const;

    std::vector<Node> _nodes;
    NodeId _body = kNoNode;
};

}  // namespace tovik::html
