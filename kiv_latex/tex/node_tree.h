#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "kiv_latex/tex/color.h"
#include "kiv_latex/tex/diagnostic.h"
#include "kiv_latex/tex/inline_list.h"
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

// A printable property value; monostate is "none". An atom class prints as its name, quoted (as a
// text holding the name does): a symbol's class is a byte, not a text copied and dropped with it.
using PropValue =
    std::variant<std::monostate, QString, bool, qint64, double, Dimension, LatexColor, AtomType>;

enum class LineStyle : quint8 { solid, dashed };

// A rule or vertical skip between array rows.
struct HLine {
    LineStyle style = LineStyle::solid;
    double weight = 1;  // multiples of the default rule; 0 is a skip
    double above = 0, below = 0;
    std::optional<QString> command;  // with backslash; none for the plain rules
    std::optional<int> from, to;
    QString toString() const;
};

// One preamble column: an aligned column, a separator bar or an "@{...}" spacer.
struct ColumnSpec {
    enum class Type : quint8 { align, separator, spacer };
    Type type = Type::align;
    QString align = QStringLiteral("c");
    std::optional<Dimension> width;
    std::optional<QString> before, after;
    LineStyle style = LineStyle::solid;  // of a separator
    NodeId content = -1;                 // the row of a spacer

    static ColumnSpec letter(const QString& a) {
        ColumnSpec c;
        c.align = a;
        return c;
    }
    ColumnSpec withCode(std::optional<QString> b, std::optional<QString> a) const;
    bool isParagraph() const { return type == Type::align && width.has_value(); }
    bool isMathColumn() const;
    QString lineAlign() const;
};

struct ArrayRow {
    std::vector<qint32> cells;
    std::optional<Dimension> gap;
    std::vector<HLine> hlines;
    qint32 tag = -1;
    std::optional<QString> label;
    bool numbered = false;
};

// The rows of an array node; its slots are derived from them ("r0c0", ..., "r0tag"). The column
// preamble is kept as read (the "cols" prop prints it), for the layout.
struct ArrayBody {
    std::vector<ArrayRow> rows;
    std::vector<HLine> bottomHlines;
    std::vector<ColumnSpec> cols;
};

// Tips, strokes and label placements of commutative-diagram arrows, in the order the layout
// engine indexes them. Each prints as its bare name ("twoHeads", "auto").
enum class DiagramTip : quint8 {
    none,
    arrow,
    tail,
    twoHeads,
    hook,
    hookOpposite,
    harpoon,
    harpoonOpposite,
    bar
};
enum class DiagramLine : quint8 { solid, dashed, dotted };
enum class DiagramLabelPlacement : quint8 { automatic, description, center, above, below, left, right };
// The inference line of a proof step; "doubled" prints as "double".
enum class ProofRule : quint8 { none, single, doubled };

QString diagramTipName(DiagramTip t);
QString diagramLineName(DiagramLine l);
QString labelPlacementName(DiagramLabelPlacement p);
// The placement whose name is exactly the text, looked up in the enumeration's order.
std::optional<DiagramLabelPlacement> parseLabelPlacement(QStringView name);
QString proofRuleName(ProofRule r);

struct DiagramLabel {
    NodeId content = kNoNode;
    QStringList options;    // the label's own options, as written
    bool swap = false;      // on the other side of the arrow
    double position = 0.5;  // along the arrow, 0 at its source
    DiagramLabelPlacement placement = DiagramLabelPlacement::automatic;
    std::optional<LatexColor> color;
};

struct DiagramArrow {
    SourceSpan span;                                           // the arrow command
    int fromRow = 0, fromColumn = 0, toRow = 0, toColumn = 0;  // cells, 0-based
    std::vector<DiagramLabel> labels;
    QStringList options;  // the arrow's own option pieces, as written
    DiagramTip head = DiagramTip::arrow;
    DiagramTip tail = DiagramTip::none;
    bool doubled = false;
    DiagramLine line = DiagramLine::solid;
    bool drawn = true;               // false for a phantom arrow
    double bend = 0;                 // degrees, positive to the left
    std::optional<Dimension> shift;  // parallel shift, positive to the left
    bool crossingOver = false;
    std::optional<LatexColor> color;
};

// The cells and arrows of a diagram node; its slots are the cells ("r0c0") and then the label
// contents ("a0l0").
struct DiagramBody {
    std::vector<std::vector<NodeId>> rows;  // row lengths may differ
    std::vector<DiagramArrow> arrows;
    QStringList options;  // the environment's options
    std::optional<Dimension> rowSep, columnSep;
    bool rowSepBetweenOrigins = false, columnSepBetweenOrigins = false;

    // The length of the longest row.
    int columnCount() const;
};

// One axiom or inference of a proof tree. Premises index the body's steps.
struct ProofStep {
    QString cmd;  // as written
    NodeId conclusion = kNoNode;
    NodeId before = kNoNode;  // a row: formula text before the centring mark
    std::vector<int> premises;
    NodeId left = kNoNode, right = kNoNode;  // text groups beside the inference line
    ProofRule rule = ProofRule::single;
    DiagramLine line = DiagramLine::solid;
};

// The steps of a proof-tree node: a forest over `steps` whose roots are listed bottom of the
// stack first. Its slots are four per step in post-order ("s0left", "s0before", "s0", "s0right").
struct ProofBody {
    std::vector<ProofStep> steps;
    std::vector<int> roots;

    // Every reachable step, premises before the step that uses them, root by root; built without
    // recursion. Empty when a step is out of range or used twice (not a forest).
    std::vector<int> postOrder() const;
};

// The names of props and of the fixed child slots, printed as written here; none is the name of
// an unnamed slot. A node stores one byte per name: the names were texts once, and copying,
// comparing and dropping them was a good part of building a node.
enum class Key : quint8 {
    none,
    braced,
    incomplete,
    text,
    atom,
    cmd,
    variant,
    width,
    kind,
    height,
    shift,
    starred,
    src,
    totalheight,
    alt,
    nobar,
    bar,
    left,
    right,
    style,
    continued,
    align,
    num,
    den,
    presub,
    presup,
    base,
    sub,
    sup,
    index,
    body,
    symbol,
    defaultLimits,
    limits,
    delim,
    size,
    accent,
    stretchy,
    under,
    skew,
    brace,
    over,
    above,
    below,
    notation,
    bg,
    border,
    pad,
    rule,
    to,
    depth,
    side,
    command,
    cramped,
    font,
    color,
    d,
    t,
    s,
    ss,
    dir,
    a,
    b,
    name,
    eq,
    url,
    attr,
    value,
    gap,
    penalty,
    code,
    raw,
    partial,
    env,
    cols,
    stretch,
    container,
    pos,
    colsep,
    jot,
    count,
    move,
    row,
    options,
    rootAtTop
};
// The printed name; empty for none.
QStringView keyText(Key k);

// The name of a child slot: a fixed name, or one made from indices for the slots of the bodies:
// array and diagram cells ("r2c1"), array row tags ("r2tag"), diagram labels ("a0l1", arrow and
// label) and the four slots of a proof step ("s3left", "s3before", "s3", "s3right"). Compared as
// two words; its text is written only when asked for. Indices are below 2^29 (the node limit is
// far lower).
class SlotName {
  public:
    enum class Form : quint8 { word, cell, rowTag, label, stepLeft, stepBefore, step, stepRight };
    constexpr SlotName() = default;
    constexpr SlotName(Key k) : _lo(quint32(k)) {}  // NOLINT(google-explicit-constructor): the fixed names
    static constexpr SlotName cell(size_t row, size_t column) { return {Form::cell, row, column}; }
    static constexpr SlotName rowTag(size_t row) { return {Form::rowTag, row, 0}; }
    static constexpr SlotName label(size_t arrow, size_t label) { return {Form::label, arrow, label}; }
    static constexpr SlotName step(Form part, size_t step) { return {part, step, 0}; }

    constexpr Form form() const { return Form(_hi >> 29); }
    constexpr Key key() const { return form() == Form::word ? Key(_lo) : Key::none; }
    // The row, arrow or step; the column or the label.
    constexpr size_t first() const { return _hi & kIndexMask; }
    constexpr size_t second() const { return _lo; }
    constexpr bool isEmpty() const { return _hi == 0 && _lo == 0; }
    QString text() const;
    friend constexpr bool operator==(SlotName a, SlotName b) { return a._hi == b._hi && a._lo == b._lo; }

  private:
    static constexpr quint32 kIndexMask = (quint32(1) << 29) - 1;
    constexpr SlotName(Form f, size_t a, size_t b)
        : _hi((quint32(f) << 29) | (quint32(a) & kIndexMask)), _lo(quint32(b)) {}
    quint32 _hi = 0;  // the form in the top three bits, then the first index
    quint32 _lo = 0;  // the key of a fixed name, or the second index
};

template <>
struct IsRelocatable<std::pair<Key, PropValue>> : std::true_type {};

// A node's props and child slots; the few most nodes have are kept inside the node.
using Prop = std::pair<Key, PropValue>;
using PropList = InlineList<Prop, 4>;
using SlotList = InlineList<std::pair<SlotName, NodeId>, 5>;

struct Node {
    NodeKind kind = NodeKind::row;
    SourceSpan span;
    PropList props;  // in the class's order, none included
    // Slot name (Key::none unnamed) and child or kNoNode. (Not "slots": Qt reserves that word.)
    SlotList childSlots;
    std::shared_ptr<const ArrayBody> array;      // array nodes only
    std::shared_ptr<const DiagramBody> diagram;  // diagram nodes only
    std::shared_ptr<const ProofBody> proof;      // proof-tree nodes only
    // The side whose limits \smashoperator hides ("l", "r", "lr"); operators only, never printed.
    QString smash;
    // Set by the tree for a node of its own that holds nothing to release (static texts, lists in
    // their inline room, no body); its storage then skips the destructor, which was a tenth of a
    // small formula's parse. Never trusted from outside: the tree works it out when it adds a node.
    bool ownsNothing = false;
};

// The node blocks of the trees: a block a tree let go on this thread is kept for the next tree that
// asks for room of the same size class. A parse reserves a block sized to its formula (a few to tens
// of kilobytes), and formulas are parsed and dropped in turn while a formula is typed or fuzzed: the
// block's malloc and free cost more than some small formulas' atoms. A thread keeps at most one
// block of each class up to 512 nodes (nodes are 352 bytes: about 350 KB in all, the largest block
// kept only once a formula needed it).
struct NodeStorage {
    static Node* allocate(size_t n);
    static void deallocate(Node* p, size_t n) noexcept;
    // The size of the block a request for n nodes gets (n itself past the largest class).
    static size_t room(size_t n);
};

// A tree's nodes, in one block of NodeStorage. A node is made in its place default-initialised (it
// is filled at once: value-initialising its hundreds of bytes first was waste) by an inline append
// that its callers reach with room left; std::vector's emplace_back, its growth inside, was a call
// that saved and restored six registers for every node. A node that owns nothing (Node::ownsNothing)
// is dropped without its destructor.
class NodeStore {
  public:
    NodeStore() = default;
    NodeStore(const NodeStore& o);
    NodeStore(NodeStore&& o) noexcept
        : _data(std::exchange(o._data, nullptr)),
          _size(std::exchange(o._size, 0)),
          _capacity(std::exchange(o._capacity, 0)) {}
    NodeStore& operator=(const NodeStore& o);
    NodeStore& operator=(NodeStore&& o) noexcept;
    ~NodeStore() {
        if (_data) release();  // a moved-from store holds nothing
    }

    size_t size() const { return _size; }
    size_t capacity() const { return _capacity; }
    bool full() const { return _size == _capacity; }
    const Node& operator[](size_t i) const { return _data[i]; }
    // A default-initialised node at the end; only while !full(). Inline in every builder.
    [[gnu::always_inline]] Node& appendInRoom() {
        Node* n = ::new (static_cast<void*>(_data + _size)) Node;
        ++_size;
        return *n;
    }
    // The node moved to the end, growing the block when it is full.
    Node& append(Node&& n);
    // Room for n nodes in all.
    void reserve(size_t n);

  private:
    void moveTo(size_t capacity);
    void release() noexcept;
    Node* _data = nullptr;
    size_t _size = 0;
    size_t _capacity = 0;
};

// One formula's nodes in one vector, linked by NodeId. Nodes are immutable once added; a child
// is added before its parent. Walks use the enter/exit iterator, never recursion on depth.
class NodeTree {
  public:
    // Adds a node whose props and slots are those of its class and whose children exist;
    // anything else is refused with kNoNode.
    NodeId add(Node&& n);
    NodeId add(const Node& n) { return add(Node(n)); }
    // The nodes of nodes::sym and nodes::row, made in place. A row is refused when a child does not
    // exist.
    NodeId addSym(const QString& text, AtomType atom, SourceSpan span, const QString& cmd = QString(),
                  bool variant = false);
    NodeId addRow(const NodeId* children, size_t count, SourceSpan span, bool braced = false,
                  bool incomplete = false);
    // A scripts node made in place; refused when a child does not exist.
    NodeId addScripts(NodeId base, NodeId sub, NodeId sup, SourceSpan span, NodeId presub = kNoNode,
                      NodeId presup = kNoNode);
    // The nodes of the builders of the same names (nodes::frac ...), made in place; refused when a
    // child does not exist.
    NodeId addFrac(NodeId num, NodeId den, SourceSpan span, bool hasBar = true,
                   std::optional<Dimension> bar = {}, const QString& left = QString(),
                   const QString& right = QString(), const QString& style = QString(), bool continued = false,
                   const QString& align = QString());
    NodeId addOp(NodeId body, bool symbol, bool defaultLimits, const QString& cmd, SourceSpan span,
                 const QString& limits = QString());
    NodeId addFont(NodeId body, const QString& font, SourceSpan span);
    NodeId addSqrt(NodeId body, NodeId index, SourceSpan span);
    NodeId addLeftright(const QString& left, const QString& right, NodeId body, bool incomplete,
                        SourceSpan span);
    NodeId addAccent(NodeId body, const QString& accent, bool stretchy, bool under, const QString& cmd,
                     SourceSpan span, double skew = 0);
    NodeId addSpace(std::optional<Dimension> width, const QString& kind, const QString& cmd, SourceSpan span);
    bool canAdd(const Node& n) const;
    // Room for n nodes, so that a parse does not move its nodes while it grows.
    void reserve(qsizetype n) { _nodes.reserve(NodeStorage::room(size_t(n))); }
    const Node& node(NodeId id) const { return _nodes[size_t(id)]; }
    qsizetype size() const { return qsizetype(_nodes.size()); }
    bool contains(NodeId id) const { return id >= 0 && size_t(id) < _nodes.size(); }

    std::vector<NodeId> children(NodeId id) const;
    QString dump(NodeId id) const;

    struct Event {
        NodeId node;
        bool enter;
        int depth;
        SlotName slot;  // the slot name under which the node hangs in its parent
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
            SlotName slot;
        };
        const NodeTree& _tree;
        std::vector<Frame> _stack;
        bool _started = false;
        NodeId _root;
    };

    // Adds an array node: props of the array class, slots from the body's rows.
    NodeId addArray(SourceSpan span, std::vector<Prop> props, ArrayBody body);
    // Adds a diagram node: its props (options, incomplete) and slots come from the body. Refused
    // when a label has no content.
    NodeId addDiagram(SourceSpan span, DiagramBody body, bool incomplete = false);
    // Adds a proof-tree node (props rootAtTop, incomplete). Refused unless the steps form a forest
    // whose conclusions exist, whose befores are rows and whose labels are text groups.
    NodeId addProofTree(SourceSpan span, ProofBody body, bool rootAtTop = false, bool incomplete = false);
    // The text of a column list ("c|p{3cm}"); spacers print the dump of their row.
    QString columnsText(const std::vector<ColumnSpec>& cols) const;

    // "kind@start:depth", with "#n" for the n-th use of the same text, for every node under root
    // and then under the extra root (the result's top-level tag). Each node is visited once; the
    // nodes under an array row's tag count as visited twice (their identifier is the second one).
    std::vector<std::pair<NodeId, QString>> assignIds(NodeId root, NodeId extra = -1) const;
    // The same identifiers by node, in parts: a result looks up a few of them, so their texts are
    // written only when asked for (idText).
    struct IdParts {
        qint64 use = 0;  // 0 for a node the walk does not reach
        qint32 start = 0;
        qint32 depth = 0;
        NodeKind kind{};
    };
    std::vector<IdParts> idParts(NodeId root, NodeId extra = -1) const;
    static QString idText(const IdParts& id);

    static QString quote(const QString& text);
    // quote, appended to s.
    static void appendQuoted(QString& s, QStringView text);

  private:
    template <typename Fill>
    NodeId addFilled(std::initializer_list<NodeId> children, Fill&& fill);
    // The node made apart and then added, for a full storage (growing it could move what the
    // arguments refer to). Out of line and cold: the node takes hundreds of bytes of stack, which the
    // usual path, made in place, would otherwise reserve as well.
    template <typename Make>
    [[gnu::noinline, gnu::cold]] NodeId addApart(Make&& make) {
        return add(make());
    }
    NodeStore _nodes;
};

// Builders of the node classes, with their props and slots in the class's order.
namespace nodes {
Node row(std::vector<NodeId> children, SourceSpan span, bool braced = false, bool incomplete = false);
Node row(const NodeId* children, size_t count, SourceSpan span, bool braced = false, bool incomplete = false);
Node sym(const QString& text, AtomType atom, SourceSpan span, const QString& cmd = QString(),
         bool variant = false);
Node text(const QString& text, SourceSpan span);
// kind: "" (fixed), "interword" or "nonBreaking".
Node space(std::optional<Dimension> width, const QString& kind, const QString& cmd, SourceSpan span);
Node rule(Dimension width, Dimension height, std::optional<Dimension> shift, SourceSpan span);
Node verb(const QString& text, bool starred, SourceSpan span);
Node frac(NodeId num, NodeId den, SourceSpan span, bool hasBar = true, std::optional<Dimension> bar = {},
          const QString& left = QString(), const QString& right = QString(), const QString& style = QString(),
          bool continued = false, const QString& align = QString());
Node scripts(NodeId base, NodeId sub, NodeId sup, SourceSpan span, NodeId presub = kNoNode,
             NodeId presup = kNoNode);
Node sqrt(NodeId body, NodeId index, SourceSpan span);
// limits: "" (auto), "limits", "noLimits" or "displayLimits".
Node op(NodeId body, bool symbol, bool defaultLimits, const QString& cmd, SourceSpan span,
        const QString& limits = QString());
Node withLimits(const Node& op, const QString& limits, SourceSpan span);
Node leftright(const QString& left, const QString& right, NodeId body, bool incomplete, SourceSpan span);
Node middle(const QString& delim, SourceSpan span);
Node delimsize(const QString& delim, int size, AtomType atom, SourceSpan span);
Node accent(NodeId body, const QString& accent, bool stretchy, bool under, const QString& cmd,
            SourceSpan span, double skew = 0);
Node line(NodeId body, bool over, SourceSpan span);
Node brace(NodeId body, const QString& brace, bool over, SourceSpan span);
Node overunder(NodeId base, NodeId over, NodeId under, const QString& atom, SourceSpan span);
Node xarrow(const QString& cmd, NodeId above, NodeId below, SourceSpan span);
Node enclose(NodeId body, const QString& notation, std::optional<LatexColor> bg,
             std::optional<LatexColor> border, const QString& cmd, SourceSpan span, NodeId to = kNoNode,
             std::optional<Dimension> pad = {}, std::optional<Dimension> rule = {});
Node phantom(NodeId body, bool width, bool height, SourceSpan span);
Node smash(NodeId body, bool height, bool depth, SourceSpan span);
Node lap(NodeId body, const QString& side, SourceSpan span);
// height, depth, width: multiples of the body's own extents added to the shift.
Node raise(NodeId body, Dimension shift, SourceSpan span, double height = 0, double depth = 0,
           double width = 0);
Node reflect(NodeId body, const QString& command, SourceSpan span);
Node vcenter(NodeId body, SourceSpan span);
Node style(NodeId body, const QString& style, SourceSpan span, bool cramped = false);
Node size(NodeId body, int size, SourceSpan span);
Node font(NodeId body, const QString& font, SourceSpan span);
Node color(NodeId body, LatexColor color, SourceSpan span);
Node textgroup(NodeId body, const QString& cmd, SourceSpan span);
Node atomClass(NodeId body, AtomType atom, SourceSpan span);
Node mathchoice(NodeId d, NodeId t, NodeId s, NodeId ss, SourceSpan span);
Node tag(NodeId body, bool starred, bool left, SourceSpan span);
Node ref(const QString& name, bool eq, SourceSpan span);
Node newline(std::optional<Dimension> gap, SourceSpan span);
Node lineBreak(qint64 penalty, const QString& cmd, SourceSpan span);
Node error(const QString& code, const QString& raw, SourceSpan span);
Node incomplete(const QString& partial, SourceSpan span);
Node multicolumn(int count, const QString& cols, NodeId body, SourceSpan span);
Node cellcolor(LatexColor color, bool row, SourceSpan span);
}  // namespace nodes

// The text form of a real property: shortest round trip, always with a point.
QString realText(double v);

}  // namespace tovik::latex
