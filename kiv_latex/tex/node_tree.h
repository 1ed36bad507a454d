#pragma once

#include <QString>
#include <variant>
#include <vector>

#include "kiv_latex/tex/color.h"
#include "kiv_latex/tex/source_span.h"
#include "kiv_latex/tex/values.h"

namespace tovik::latex {

// The node classes of a parsed formula; each prints its own kind text.
enum class NodeKind : quint8 {
    row,
    sym,
    text,
    space,
    rule,
    verb,
    graphics,
    frac,
    scripts,
    sqrt,
    op,
    leftright,
    middle,
    delimsize,
    accent,
    overline,
    underline,
    brace,
    overunder,
    xarrow,
    enclose,
    phantom,
    smash,
    lap,
    reflect,
    raise,
    vcenter,
    style,
    size,
    font,
    color,
    textgroup,
    atomClass,
    mathchoice,
    cdarrow,
    tag,
    ref,
    link,
    html,
    newline,
    lineBreak,
    error,
    incomplete,
    array,
    multicolumn,
    multirow,
    cellcolor,
    tikzcd,
    prooftree
};
QString kindText(NodeKind k);

using NodeId = qint32;
inline constexpr NodeId kNoNode = -1;

// A printable property value; monostate is "none".
using PropValue = std::variant<std::monostate, QString, bool, qint64, double, Dimension, LatexColor>;

struct Node {
    NodeKind kind = NodeKind::row;
    SourceSpan span;
    std::vector<std::pair<QString, PropValue>> props;  // in the class's order, none included
    // Slot name ("" unnamed) and child or kNoNode. (Not "slots": Qt reserves that word.)
    std::vector<std::pair<QString, NodeId>> childSlots;
};

// One formula's nodes in one vector, linked by NodeId. Nodes are immutable once added; a child
// is added before its parent. Walks use the enter/exit iterator, never recursion on depth.
class NodeTree {
  public:
    // Adds a node whose props and slots are those of its class and whose children exist;
    // anything else is refused with kNoNode.
    NodeId add(Node n);
    bool canAdd(const Node& n) const;
    const Node& node(NodeId id) const { return nodes_[size_t(id)]; }
    qsizetype size() const { return qsizetype(nodes_.size()); }
    bool contains(NodeId id) const { return id >= 0 && size_t(id) < nodes_.size(); }

    std::vector<NodeId> children(NodeId id) const;
    QString dump(NodeId id) const;

    struct Event {
        NodeId node;
        bool enter;
        int depth;
        QString slot;  // the slot name under which the node hangs in its parent
    };
    // Enter and exit events of the subtree in order.
    class Walker {
      public:
        Walker(const NodeTree& tree, NodeId root);
        bool next(Event& out);

      private:
        struct Frame {
            NodeId node;
            size_t nextSlot;
            QString slot;
        };
        const NodeTree& tree_;
        std::vector<Frame> stack_;
        bool started_ = false;
        NodeId root_;
    };

    // "kind@start:depth", with "#n" for the n-th node of the same text, for every node under root.
    std::vector<std::pair<NodeId, QString>> assignIds(NodeId root) const;

    static QString quote(const QString& text);

  private:
    std::vector<Node> nodes_;
};

// The text form of a real property: shortest round trip, always with a point.
QString realText(double v);

}  // namespace tovik::latex
