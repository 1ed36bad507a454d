#pragma once

#include "platform/tree/tree_walker.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// The parsed form of an answer: a plain tree of value nodes in one vector, linked by NodeId.
// Node kinds are the payload types below; the parser is the only writer, and a document is
// never changed once parsing returns. Walks use MdIterator (enter/exit events), never
// recursion, so depth in the input never reaches the stack.
namespace tovik::markdown {

using NodeId = std::int32_t;
inline constexpr NodeId kNoNode = -1;

enum class MdAlign { none, left, center, right };
enum class MarkdownAlertType { note, tip, important, warning, caution };

// "MdAlign.center", "MarkdownAlertType.warning".
QString toString(MdAlign align);
QString toString(MarkdownAlertType type);

// Block nodes.
struct MdRoot {};  // the document itself; its children are MdDocument::blocks
struct MdParagraph {};
struct MdHeading {
    int level = 1;
};
struct MdHorizontalRule {};
struct MdCodeBlock {
    QString language;
    QString code;
    bool closed = false;
};
struct MdBlockLatex {
    QString tex;
};
// Children: the blocks of every quoted line; when `alert` is set, one MdAlert node follows them
// as the last child (the blocks of the quoted lines after the marker line).
struct MdBlockQuote {
    std::optional<MarkdownAlertType> alert;
};
struct MdAlert {
    MarkdownAlertType type = MarkdownAlertType::note;
};
struct MdOrderedList {
    std::int64_t start = 1;
};
struct MdUnorderedList {};
struct MdListItem {
    std::optional<std::int64_t> number;
};
struct MdCheckbox {
    bool isChecked = false;
};
struct MdRadio {
    bool isSelected = false;
};
// Children: the header MdTableRow, then the body rows.
struct MdTable {
    QList<MdAlign> aligns;
};
struct MdTableRow {};
struct MdTableCell {};
struct MdFootnoteDefinitions {};
struct MdFootnote {
    int number = 0;
};

// Inline nodes.
struct MdText {
    QString text;
};
struct MdBold {};
struct MdItalic {};
struct MdStrike {};
struct MdUnderline {};
struct MdInlineCode {
    QString code;
};
struct MdInlineLatex {
    QString tex;
};
struct MdLink {
    QString url;
};
struct MdImage {
    QString url;
    QString alt;
    std::optional<double> width;
    std::optional<double> height;
};
struct MdSourceTag {
    QString label;
    std::optional<QString> url;
};
struct MdFootnoteReference {
    int number = 0;
};

// The few payloads wider than one string live out of line, so that every node stays small: a
// long answer holds hundreds of thousands of nodes and their size is what a parse touches.
template <typename T>
struct MdBoxed {
    MdBoxed(T value) : value(std::make_shared<const T>(std::move(value))) {}  // NOLINT: implicit on purpose
    std::shared_ptr<const T> value;
};
template <typename T>
struct MdStored {
    using type = T;
};
template <>
struct MdStored<MdCodeBlock> {
    using type = MdBoxed<MdCodeBlock>;
};
template <>
struct MdStored<MdImage> {
    using type = MdBoxed<MdImage>;
};
template <>
struct MdStored<MdSourceTag> {
    using type = MdBoxed<MdSourceTag>;
};
template <typename T>
const T& mdUnbox(const T& v) {
    return v;
}
template <typename T>
const T& mdUnbox(const MdBoxed<T>& v) {
    return *v.value;
}

using MdPayload =
    std::variant<MdRoot, MdParagraph, MdHeading, MdHorizontalRule, MdBoxed<MdCodeBlock>, MdBlockLatex,
                 MdBlockQuote, MdAlert, MdOrderedList, MdUnorderedList, MdListItem, MdCheckbox, MdRadio,
                 MdTable, MdTableRow, MdTableCell, MdFootnoteDefinitions, MdFootnote, MdText, MdBold,
                 MdItalic, MdStrike, MdUnderline, MdInlineCode, MdInlineLatex, MdLink, MdBoxed<MdImage>,
                 MdBoxed<MdSourceTag>, MdFootnoteReference>;
static_assert(sizeof(MdPayload) <= 32, "a node payload is one string wide");

struct MdNode {
    MdPayload data;
    NodeId parent = kNoNode;
    NodeId firstChild = kNoNode;
    NodeId lastChild = kNoNode;
    NodeId next = kNoNode;

    template <typename T>
    bool is() const {
        return std::holds_alternative<typename MdStored<T>::type>(data);
    }
    template <typename T>
    const T& as() const {
        return mdUnbox(std::get<typename MdStored<T>::type>(data));
    }
    bool isBlock() const;
    bool isInline() const;
};

// Nodes in fixed chunks: growing never moves a node, so a large document is built without
// copying the tree and without touching memory it does not use.
class MdNodeStore {
  public:
    MdNodeStore() = default;
    // A moved-from store is empty: it must not destroy the nodes it no longer holds.
    MdNodeStore(MdNodeStore&& o) noexcept
        : _chunks(std::move(o._chunks)),
          _size(std::exchange(o._size, 0)),
          _free(std::exchange(o._free, nullptr)),
          _freeEnd(std::exchange(o._freeEnd, nullptr)) {}
    MdNodeStore& operator=(MdNodeStore&& o) noexcept {
        if (this != &o) {
            _destroyNodes();
            _chunks = std::move(o._chunks);
            _size = std::exchange(o._size, 0);
            _free = std::exchange(o._free, nullptr);
            _freeEnd = std::exchange(o._freeEnd, nullptr);
        }
        return *this;
    }
    ~MdNodeStore();
    std::size_t size() const { return _size; }
    MdNode& operator[](std::size_t i) { return *_slot(i); }
    const MdNode& operator[](std::size_t i) const { return *const_cast<MdNodeStore*>(this)->_slot(i); }
    MdNode& emplace_back(MdPayload&& payload);
    // The payload made in its slot: a node is written once, not moved there through copies.
    template <std::size_t I, typename A>
    MdNode& emplace_back(std::in_place_index_t<I> index, A&& value) {
        if (_free == _freeEnd) _grow();
        MdNode* n = new (_free) MdNode{MdPayload(index, std::forward<A>(value))};
        ++_free;
        ++_size;
        return *n;
    }

  private:
    // Chunks of 64, 128, ... 4096 nodes, then 4096 each: a small segment stays small.
    static constexpr std::size_t kFirst = 64;
    static constexpr std::size_t kLast = 4096;
    static constexpr std::size_t kGrowing = 7;          // chunks of 64 .. 4096
    static constexpr std::size_t kGrowingNodes = 8128;  // 64 * (2^7 - 1)
    struct Place {
        std::size_t chunk, offset, capacity;
    };
    // Inline: every append asks for three places.
    static Place _place(std::size_t i) {
        if (i < kGrowingNodes) {
            const std::size_t chunk = std::size_t(std::bit_width(i / kFirst + 1)) - 1;
            return {chunk, i - kFirst * ((std::size_t(1) << chunk) - 1), kFirst << chunk};
        }
        const std::size_t j = i - kGrowingNodes;
        return {kGrowing + j / kLast, j % kLast, kLast};
    }
    void _destroyNodes();
    void _grow();  // the next chunk, from which _free then hands out slots
    MdNode* _slot(std::size_t i) {
        const Place p = _place(i);
        return std::launder(reinterpret_cast<MdNode*>(_chunks[p.chunk].get() + p.offset * sizeof(MdNode)));
    }
    std::vector<std::unique_ptr<unsigned char[]>> _chunks;
    std::size_t _size = 0;
    MdNode* _free = nullptr;  // the next slot of the last chunk, up to its end
    MdNode* _freeEnd = nullptr;
};

template <typename T, std::size_t I = 0>
constexpr std::size_t mdPayloadIndex() {
    if constexpr (std::is_same_v<std::variant_alternative_t<I, MdPayload>, T>)
        return I;
    else
        return mdPayloadIndex<T, I + 1>();
}

// Whether a node of the child's kind may be a child of the parent's, by their indices in
// MdPayload: the kinds each kind may hold, a bit per kind.
extern const std::array<std::uint64_t, std::variant_size_v<MdPayload>> kMdChildKinds;
inline bool canContainKind(std::size_t parent, std::size_t child) {
    return parent < kMdChildKinds.size() && ((kMdChildKinds[parent] >> child) & 1);
}

class MdDocument {
  public:
    MdDocument();

    NodeId root() const { return 0; }
    const MdNode& node(NodeId id) const { return _nodes[static_cast<std::size_t>(id)]; }
    std::size_t nodeCount() const { return _nodes.size(); }

    // The children of a node in order (for the root: the document's blocks).
    std::vector<NodeId> children(NodeId id) const;
    std::vector<NodeId> blocks() const { return children(root()); }

    // Adds a node as the last child of parent. Refuses (kNoNode) what the parent cannot hold,
    // so the invariants of the tree are kept by construction.
    NodeId append(NodeId parent, MdPayload payload);
    // The same for a payload of a known kind, made in place.
    template <typename T>
    requires(!std::is_same_v<std::decay_t<T>, MdPayload>) NodeId append(NodeId parent, T&& payload) {
        constexpr std::size_t index = mdPayloadIndex<typename MdStored<std::decay_t<T>>::type>();
        MdNode* p = _holder(parent, index);
        if (!p) return kNoNode;
        const auto id = static_cast<NodeId>(_nodes.size());
        _nodes.emplace_back(std::in_place_index<index>, std::forward<T>(payload)).parent = parent;
        _link(*p, id);
        return id;
    }

    // A stable S-expression of the whole tree, one line: "(document (paragraph (text "a")))".
    QString dump() const;
    QString dump(NodeId from) const;

    // A copy of a short text whose characters live in a block shared by the document's texts: a
    // long answer holds tens of thousands of them, and a string apiece was most of what a parse
    // allocated and freed. The result is an ordinary QString: it keeps its block alive and
    // detaches when changed.
    QString sharedText(QStringView text);

  private:
    // The parent when it may hold a child of that kind, else null. Nodes never move (the store
    // grows by chunks), so the parent's reference outlives the append.
    MdNode* _holder(NodeId parent, std::size_t childIndex) {
        if (parent < 0 || static_cast<std::size_t>(parent) >= _nodes.size()) return nullptr;
        MdNode& p = _nodes[static_cast<std::size_t>(parent)];
        return canContainKind(p.data.index(), childIndex) ? &p : nullptr;
    }
    void _link(MdNode& parent, NodeId child) {
        if (parent.lastChild == kNoNode) {
            parent.firstChild = child;
        } else {
            _nodes[static_cast<std::size_t>(parent.lastChild)].next = child;
        }
        parent.lastChild = child;
    }

    // The block the short texts are copied into. It holds in advance one reference for each text
    // it can still take, set by one atomic add when the block is made, so that handing out a text
    // is no atomic operation of its own; the unused ones are given back when the block is left.
    struct TextBlock {
        TextBlock() = default;
        TextBlock(TextBlock&& o) noexcept : data(std::move(o.data)), spare(std::exchange(o.spare, 0)) {}
        TextBlock& operator=(TextBlock&& o) noexcept {
            if (this != &o) {
                release();
                data = std::move(o.data);
                spare = std::exchange(o.spare, 0);
            }
            return *this;
        }
        ~TextBlock() { release(); }
        void release();
        QString::DataPointer data;
        int spare = 0;
    };

    MdNodeStore _nodes;
    TextBlock _textBlock;
};

// Whether a node of this kind may be a child of parent.
bool canContain(const MdPayload& parent, const MdPayload& child);

// Enter/exit walk over a subtree along the links; a leaf gives an enter and an exit.
using MdIterator = TreeWalker<MdDocument>;

}  // namespace tovik::markdown
