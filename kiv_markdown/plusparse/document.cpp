/*
 * Builds the parsed tree of an answer, decides which node may sit under which, and prints the tree
 * as text. Tables worked out at compile time sort the payload kinds into families and turn the
 * nesting rules into one word of bits per parent kind, which each append consults before a node is
 * stored. The store constructs nodes one after another in raw chunks, so a NodeId is simply the
 * position in order of creation and the root has to come first. Short strings are packed into
 * shared blocks whose reference counts are partly paid in advance. Dumping follows the enter and
 * exit events of MdIterator, and relies on the exact spelling of the enum names.
 */
#include "kiv_markdown/plusparse/document.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace tovik::markdown {

// The part before the dot is cut off by length when a table is dumped: "MdAlign." is 8 characters.
// Renaming the prefix means changing that offset too.
QString toString(MdAlign align) {
    switch (align) {
        case MdAlign::none:
            return QStringLiteral("MdAlign.none");
        case MdAlign::left:
            return QStringLiteral("MdAlign.left");
        case MdAlign::center:
            return QStringLiteral("MdAlign.center");
        case MdAlign::right:
            return QStringLiteral("MdAlign.right");
    }
    // Reached only by a value outside the enumerators, which gives a null string.
    return {};
}

// As with MdAlign, the dump drops a prefix of fixed length, here the 18 characters of
// "MarkdownAlertType.".
QString toString(MarkdownAlertType type) {
    switch (type) {
        case MarkdownAlertType::note:
            return QStringLiteral("MarkdownAlertType.note");
        case MarkdownAlertType::tip:
            return QStringLiteral("MarkdownAlertType.tip");
        case MarkdownAlertType::important:
            return QStringLiteral("MarkdownAlertType.important");
        case MarkdownAlertType::warning:
            return QStringLiteral("MarkdownAlertType.warning");
        case MarkdownAlertType::caution:
            return QStringLiteral("MarkdownAlertType.caution");
    }
    return {};
}

namespace {

enum class Family { block, inlineNode, other };

// Looks through MdBoxed, so a boxed code block is classed as MdCodeBlock. A kind named in neither
// list falls to other without a compile error; today these are MdRoot, MdAlert, MdListItem,
// MdTableRow, MdTableCell and MdFootnote, which need a particular parent or none.
template <typename Stored>
constexpr Family familyOfType() {
    using T = std::decay_t<decltype(mdUnbox(std::declval<const Stored&>()))>;
    if constexpr (std::is_same_v<T, MdParagraph> || std::is_same_v<T, MdHeading> ||
                  std::is_same_v<T, MdHorizontalRule> || std::is_same_v<T, MdCodeBlock> ||
                  std::is_same_v<T, MdBlockLatex> || std::is_same_v<T, MdBlockQuote> ||
                  std::is_same_v<T, MdOrderedList> || std::is_same_v<T, MdUnorderedList> ||
                  std::is_same_v<T, MdCheckbox> || std::is_same_v<T, MdRadio> || std::is_same_v<T, MdTable> ||
                  std::is_same_v<T, MdFootnoteDefinitions>) {
        return Family::block;
    } else if constexpr (std::is_same_v<T, MdText> || std::is_same_v<T, MdBold> ||
                         std::is_same_v<T, MdItalic> || std::is_same_v<T, MdStrike> ||
                         std::is_same_v<T, MdUnderline> || std::is_same_v<T, MdInlineCode> ||
                         std::is_same_v<T, MdInlineLatex> || std::is_same_v<T, MdLink> ||
                         std::is_same_v<T, MdImage> || std::is_same_v<T, MdSourceTag> ||
                         std::is_same_v<T, MdFootnoteReference>) {
        return Family::inlineNode;
    } else {
        return Family::other;
    }
}

// The family of each payload, by its index: every append asks it, and a visit cost a jump apiece.
template <std::size_t... I>
constexpr std::array<Family, sizeof...(I)> familyTable(std::index_sequence<I...>) {
    return {familyOfType<std::variant_alternative_t<I, MdPayload>>()...};
}
constexpr auto kFamilies = familyTable(std::make_index_sequence<std::variant_size_v<MdPayload>>());
static_assert(std::variant_size_v<MdPayload> <= 64, "payload sets are one word of bits");

Family familyOf(const MdPayload& p) {
    return kFamilies[p.index()];
}

template <typename T, std::size_t I = 0>
constexpr std::uint64_t bitOf() {
    if constexpr (std::is_same_v<std::variant_alternative_t<I, MdPayload>, T>)
        return std::uint64_t(1) << I;
    else
        return bitOf<T, I + 1>();
}
template <typename... T>
constexpr std::uint64_t bitsOf() {
    return (bitOf<T>() | ...);
}

// MdBlockQuote is left out because it takes an MdAlert besides blocks and so has a rule of its
// own.
constexpr std::uint64_t kHoldsBlocks = bitsOf<MdRoot, MdAlert, MdFootnote>();
constexpr std::uint64_t kHoldsInline = bitsOf<MdParagraph, MdHeading, MdTableCell, MdCheckbox, MdRadio,
                                              MdLink, MdBold, MdItalic, MdStrike, MdUnderline>();
constexpr std::uint64_t kLists = bitsOf<MdOrderedList, MdUnorderedList>();

// The index must be below 64, the width of the word; the static_assert on the variant size ensures
// that for payload indices.
constexpr bool is(std::size_t index, std::uint64_t set) {
    return (set >> index) & 1;
}

}  // namespace

// False for structural kinds such as MdListItem or MdAlert, which are neither block nor inline.
bool MdNode::isBlock() const {
    return familyOf(data) == Family::block;
}
bool MdNode::isInline() const {
    return familyOf(data) == Family::inlineNode;
}

// Reads the same table as append, so the two answers cannot differ.
bool canContain(const MdPayload& parent, const MdPayload& child) {
    return canContainKind(parent.index(), child.index());
}

namespace {

// The nesting rules in one place; the first test that matches the parent decides. Parents matched
// by none, such as MdText or MdCodeBlock, are leaves and refuse every child.
constexpr bool holds(std::size_t p, std::size_t c) {
    const Family f = kFamilies[c];
    if (is(p, kHoldsBlocks)) return f == Family::block;
    // MdAlert is of family other, so the block test alone would refuse it.
    if (is(p, bitOf<MdBlockQuote>())) return f == Family::block || is(c, bitOf<MdAlert>());
    // Display math written inside a line stays where it was written.
    if (is(p, kHoldsInline)) return f == Family::inlineNode || is(c, bitOf<MdBlockLatex>());
    // An item takes blocks and inline nodes alike, but not another item directly: a nested item
    // needs a list between them.
    if (is(p, bitOf<MdListItem>())) return f != Family::other;
    if (is(p, kLists)) return is(c, bitOf<MdListItem>());
    if (is(p, bitOf<MdTable>())) return is(c, bitOf<MdTableRow>());
    if (is(p, bitOf<MdTableRow>())) return is(c, bitOf<MdTableCell>());
    if (is(p, bitOf<MdFootnoteDefinitions>())) return is(c, bitOf<MdFootnote>());
    return false;
}

// Sets bit C when parent p may hold kind C. For MdTable only MdTableRow, index 14, passes, so the
// word is 1 << 14. The cast comes before the shift because a bool would be shifted as an int.
template <std::size_t... C>
constexpr std::uint64_t childKinds(std::size_t p, std::index_sequence<C...>) {
    return ((std::uint64_t(holds(p, C)) << C) | ...);
}
template <std::size_t... P>
constexpr std::array<std::uint64_t, sizeof...(P)> childKindTable(std::index_sequence<P...> kinds) {
    return {childKinds(P, kinds)...};
}

}  // namespace

// The initialiser is a constant expression, so the table is filled before any dynamic
// initialisation runs and can be used from there.
const std::array<std::uint64_t, std::variant_size_v<MdPayload>> kMdChildKinds =
    childKindTable(std::make_index_sequence<std::variant_size_v<MdPayload>>());

static_assert(alignof(MdNode) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "chunks come from operator new[]");

// The chunks are plain bytes to their owners: freeing them runs no node destructor, and the
// strings inside would leak.
MdNodeStore::~MdNodeStore() {
    _destroyNodes();
}

namespace {

// Payload kinds that hold nothing to free: their nodes are left as they are when the store goes.
template <std::size_t... I>
constexpr std::uint64_t trivialKinds(std::index_sequence<I...>) {
    return ((std::uint64_t(std::is_trivially_destructible_v<std::variant_alternative_t<I, MdPayload>>) << I) |
            ...);
}
// Skipping a node by its payload kind is right only while the other members of MdNode, all plain
// ids, need no destruction.
constexpr std::uint64_t kTrivialKinds =
    trivialKinds(std::make_index_sequence<std::variant_size_v<MdPayload>>());

}  // namespace

// Only the first _size slots hold constructed nodes, so the walk counts them down. With 200 nodes
// it visits 64, then 128, then 8 of the 256 slots in the third chunk.
void MdNodeStore::_destroyNodes() {
    std::size_t left = _size;
    for (std::size_t c = 0; c < _chunks.size() && left > 0; ++c) {
        // Must give the same chunk sizes as _place, or nodes would be missed or unbuilt slots
        // destroyed.
        const std::size_t capacity = c < kGrowing ? kFirst << c : kLast;
        MdNode* nodes = std::launder(reinterpret_cast<MdNode*>(_chunks[c].get()));
        const std::size_t count = std::min(capacity, left);
        for (std::size_t k = 0; k < count; ++k) {
            if (!((kTrivialKinds >> nodes[k].data.index()) & 1)) nodes[k].~MdNode();
        }
        left -= count;
    }
    // Leaves a valid empty store: a second call does nothing, and with both pointers null the next
    // append starts a new chunk.
    _size = 0;
    _chunks.clear();
    _free = _freeEnd = nullptr;
}

// Called only when the last chunk is full or there is none, so _size is the first index of the
// chunk to add. At _size 64, _place gives chunk 1, offset 0, capacity 128.
void MdNodeStore::_grow() {
    const Place p = _place(_size);
    // operator new[] of unsigned char is suitably aligned for any fundamental type.
    _chunks.push_back(std::make_unique_for_overwrite<unsigned char[]>(p.capacity * sizeof(MdNode)));
    _free = reinterpret_cast<MdNode*>(_chunks.back().get());
    _freeEnd = _free + p.capacity;
}

// The counters move only after the node is constructed, so a throwing construction leaves the
// store as it was. The links start as kNoNode; setting them is up to the caller.
MdNode& MdNodeStore::emplace_back(MdPayload&& payload) {
    if (_free == _freeEnd) _grow();
    MdNode* n = new (_free) MdNode{std::move(payload)};
    ++_free;
    ++_size;
    return *n;
}

// Goes straight to the store because append needs an existing parent. The root thereby gets id 0,
// as root() expects, and keeps kNoNode as its parent.
MdDocument::MdDocument() {
    _nodes.emplace_back(std::in_place_index<0>, MdRoot{});
}

// Returns the references no text has claimed. The block's own data pointer still holds one, so the
// count cannot reach zero here; the memory goes when the last holder lets go.
void MdDocument::TextBlock::release() {
    if (spare > 0 && data.d_ptr()) data.d_ptr()->ref_.fetchAndAddRelaxed(-spare);
    spare = 0;
}

QString MdDocument::sharedText(QStringView text) {
    // Blocks grow from a few hundred units to a few pages: the streaming view parses many short
    // segments, and a page-sized block for each cost it more than the strings it replaced.
    constexpr qsizetype kFirstBlockUnits = 256, kLastBlockUnits = 8192;
    const qsizetype n = text.size();
    if (n == 0) return QString();
    // From 1024 units on a text gets its own allocation, so it neither uses up a block nor keeps
    // one alive.
    if (n >= kLastBlockUnits / 8) return text.toString();
    QString::DataPointer& block = _textBlock.data;
    if (!block.d_ptr() || block.freeSpaceAtEnd() < n + 1) {
        // Half the first size stands in for a missing block, so that the doubling below yields
        // 256.
        const qsizetype last = block.d_ptr() ? block.constAllocatedCapacity() : kFirstBlockUnits / 2;
        // The n + 1 wins when a text is longer than the next block size: a first text of 600 units
        // gets a block of 601.
        const qsizetype units = std::max(std::min(2 * last, kLastBlockUnits), n + 1);
        // Must come before the block is replaced, since spare counts references on the old one.
        // Texts already handed out keep that block alive.
        _textBlock.release();
        block = QString::DataPointer(QTypedArrayData<char16_t>::allocate(units));
        // Every text takes at least two units (its own and a NUL): at most half as many texts.
        _textBlock.spare = int(block.freeSpaceAtEnd() / 2);
        block.d_ptr()->ref_.fetchAndAddRelaxed(_textBlock.spare);
    }
    // Each text ends in a NUL, as every QString's data does.
    char16_t* at = block.data() + block.size;
    std::memcpy(at, text.utf16(), std::size_t(n) * sizeof(char16_t));
    at[n] = u'\0';
    // The size serves as the write position. Earlier texts lie wholly before it, so writing into
    // the shared block never alters them.
    block.size += n + 1;
    --_textBlock.spare;  // the text's reference, taken from those held in advance
    // This constructor takes over a reference without adding one, which is why spare was lowered.
    // The length leaves out the NUL.
    return QString(QString::DataPointer(block.d_ptr(), at, n));
}

// A leaf gives an empty vector; the id must belong to this document.
std::vector<NodeId> MdDocument::children(NodeId id) const {
    std::vector<NodeId> out;
    for (NodeId c = node(id).firstChild; c != kNoNode; c = node(c).next) out.push_back(c);
    return out;
}

// The kind is checked before anything is stored, so a refusal leaves the document unchanged and
// uses up no id. The new id is the node count before the append, hence always greater than the
// parent's.
NodeId MdDocument::append(NodeId parent, MdPayload payload) {
    MdNode* p = _holder(parent, payload.index());
    if (!p) return kNoNode;
    const auto id = static_cast<NodeId>(_nodes.size());
    _nodes.emplace_back(std::move(payload)).parent = parent;
    _link(*p, id);
    return id;
}

namespace {

// Escaping the backslash itself keeps a line break, written as \n, distinct from a backslash
// followed by n in the text, written as \\n.
void quoted(QString& out, const QString& s) {
    out += u'"';
    for (QChar c : s) {
        if (c == u'"' || c == u'\\') {
            out += u'\\';
            out += c;
        } else if (c == u'\n') {
            out += QLatin1String("\\n");
        } else if (c == u'\t') {
            out += QLatin1String("\\t");
        } else {
            out += c;
        }
    }
    out += u'"';
}

QString number(double d) {
    return QString::number(d, 'g', 15);
}

// Writes what follows the opening parenthesis: the kind's name and its fields. A payload kind
// without a branch here would still compile and print nothing.
void head(QString& out, const MdPayload& payload) {
    std::visit(
        [&out](const auto& raw) {
            const auto& v = mdUnbox(raw);
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, MdRoot>) {
                out += QLatin1String("document");
            } else if constexpr (std::is_same_v<T, MdParagraph>) {
                out += QLatin1String("paragraph");
            } else if constexpr (std::is_same_v<T, MdHeading>) {
                out += QLatin1String("heading ") + QString::number(v.level);
            } else if constexpr (std::is_same_v<T, MdHorizontalRule>) {
                out += QLatin1String("hr");
            } else if constexpr (std::is_same_v<T, MdCodeBlock>) {
                out += QLatin1String("code_block ");
                quoted(out, v.language);
                out += v.closed ? QLatin1String(" closed ") : QLatin1String(" open ");
                quoted(out, v.code);
            } else if constexpr (std::is_same_v<T, MdBlockLatex>) {
                out += QLatin1String("block_latex ");
                quoted(out, v.tex);
            } else if constexpr (std::is_same_v<T, MdBlockQuote>) {
                // The alert field is not printed; the kind of alert shows through the MdAlert
                // child.
                out += QLatin1String("quote");
            } else if constexpr (std::is_same_v<T, MdAlert>) {
                out += QLatin1String("alert ") + toString(v.type).mid(18);
            } else if constexpr (std::is_same_v<T, MdOrderedList>) {
                out += QLatin1String("ol ") + QString::number(v.start);
            } else if constexpr (std::is_same_v<T, MdUnorderedList>) {
                out += QLatin1String("ul");
            } else if constexpr (std::is_same_v<T, MdListItem>) {
                out += QLatin1String("item");
                if (v.number) out += u' ' + QString::number(*v.number);
            } else if constexpr (std::is_same_v<T, MdCheckbox>) {
                out += v.isChecked ? QLatin1String("checkbox x") : QLatin1String("checkbox _");
            } else if constexpr (std::is_same_v<T, MdRadio>) {
                out += v.isSelected ? QLatin1String("radio x") : QLatin1String("radio _");
            } else if constexpr (std::is_same_v<T, MdTable>) {
                out += QLatin1String("table (");
                for (qsizetype i = 0; i < v.aligns.size(); ++i) {
                    if (i) out += u' ';
                    out += toString(v.aligns[i]).mid(8);
                }
                out += u')';
            } else if constexpr (std::is_same_v<T, MdTableRow>) {
                out += QLatin1String("row");
            } else if constexpr (std::is_same_v<T, MdTableCell>) {
                out += QLatin1String("cell");
            } else if constexpr (std::is_same_v<T, MdFootnoteDefinitions>) {
                out += QLatin1String("footnotes");
            } else if constexpr (std::is_same_v<T, MdFootnote>) {
                out += QLatin1String("footnote ") + QString::number(v.number);
            } else if constexpr (std::is_same_v<T, MdText>) {
                out += QLatin1String("text ");
                quoted(out, v.text);
            } else if constexpr (std::is_same_v<T, MdBold>) {
                out += QLatin1String("bold");
            } else if constexpr (std::is_same_v<T, MdItalic>) {
                out += QLatin1String("italic");
            } else if constexpr (std::is_same_v<T, MdStrike>) {
                out += QLatin1String("strike");
            } else if constexpr (std::is_same_v<T, MdUnderline>) {
                out += QLatin1String("underline");
            } else if constexpr (std::is_same_v<T, MdInlineCode>) {
                out += QLatin1String("code ");
                quoted(out, v.code);
            } else if constexpr (std::is_same_v<T, MdInlineLatex>) {
                out += QLatin1String("latex ");
                quoted(out, v.tex);
            } else if constexpr (std::is_same_v<T, MdLink>) {
                out += QLatin1String("link ");
                quoted(out, v.url);
            } else if constexpr (std::is_same_v<T, MdImage>) {
                out += QLatin1String("image ");
                quoted(out, v.url);
                out += u' ';
                quoted(out, v.alt);
                // A missing size prints as a dash, so the positions stay fixed: width 120 without
                // height ends in "120 -".
                out += u' ' + (v.width ? number(*v.width) : QStringLiteral("-"));
                out += u' ' + (v.height ? number(*v.height) : QStringLiteral("-"));
            } else if constexpr (std::is_same_v<T, MdSourceTag>) {
                out += QLatin1String("source ");
                quoted(out, v.label);
                out += u' ';
                if (v.url) {
                    quoted(out, *v.url);
                } else {
                    // A bare dash means no url; a url that is itself a dash would appear in
                    // quotes.
                    out += u'-';
                }
            } else if constexpr (std::is_same_v<T, MdFootnoteReference>) {
                out += QLatin1String("footnote_ref ") + QString::number(v.number);
            }
        },
        payload);
}

}  // namespace

QString MdDocument::dump() const {
    return dump(root());
}

// Each enter opens a parenthesis and each exit closes one, so nesting needs no depth counter. A
// level 2 heading over one text gives (heading 2 (text "a")). Only the first node goes without a
// leading space.
QString MdDocument::dump(NodeId from) const {
    QString out;
    MdIterator it(*this, from);
    bool first = true;
    for (auto e = it.next(); e != MdIterator::Event::done; e = it.next()) {
        if (e == MdIterator::Event::enter) {
            out += first ? QLatin1String("(") : QLatin1String(" (");
            first = false;
            head(out, node(it.node()).data);
        } else {
            out += u')';
        }
    }
    return out;
}

}  // namespace tovik::markdown
