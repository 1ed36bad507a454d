#include "kiv_markdown/plusparse/document.h"

#include <bit>

namespace tovik::markdown {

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
    return {};
}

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

Family familyOf(const MdPayload& p) {
    return std::visit(
        [](const auto& raw) -> Family {
            using T = std::decay_t<decltype(mdUnbox(raw))>;
            if constexpr (std::is_same_v<T, MdParagraph> || std::is_same_v<T, MdHeading> ||
                          std::is_same_v<T, MdHorizontalRule> || std::is_same_v<T, MdCodeBlock> ||
                          std::is_same_v<T, MdBlockLatex> || std::is_same_v<T, MdBlockQuote> ||
                          std::is_same_v<T, MdOrderedList> || std::is_same_v<T, MdUnorderedList> ||
                          std::is_same_v<T, MdCheckbox> || std::is_same_v<T, MdRadio> ||
                          std::is_same_v<T, MdTable> || std::is_same_v<T, MdFootnoteDefinitions>) {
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
        },
        p);
}

bool holdsInline(const MdPayload& p) {
    return std::holds_alternative<MdParagraph>(p) || std::holds_alternative<MdHeading>(p) ||
           std::holds_alternative<MdTableCell>(p) || std::holds_alternative<MdCheckbox>(p) ||
           std::holds_alternative<MdRadio>(p) || std::holds_alternative<MdLink>(p) ||
           std::holds_alternative<MdBold>(p) || std::holds_alternative<MdItalic>(p) ||
           std::holds_alternative<MdStrike>(p) || std::holds_alternative<MdUnderline>(p);
}

}  // namespace

bool MdNode::isBlock() const {
    return familyOf(data) == Family::block;
}
bool MdNode::isInline() const {
    return familyOf(data) == Family::inlineNode;
}

bool canContain(const MdPayload& parent, const MdPayload& child) {
    const Family f = familyOf(child);
    if (std::holds_alternative<MdRoot>(parent) || std::holds_alternative<MdAlert>(parent) ||
        std::holds_alternative<MdFootnote>(parent)) {
        return f == Family::block;
    }
    if (std::holds_alternative<MdBlockQuote>(parent)) {
        return f == Family::block || std::holds_alternative<MdAlert>(child);
    }
    if (holdsInline(parent)) {
        // Display math written inside a line stays where it was written.
        return f == Family::inlineNode || std::holds_alternative<MdBlockLatex>(child);
    }
    if (std::holds_alternative<MdListItem>(parent)) return f != Family::other;
    if (std::holds_alternative<MdOrderedList>(parent) || std::holds_alternative<MdUnorderedList>(parent)) {
        return std::holds_alternative<MdListItem>(child);
    }
    if (std::holds_alternative<MdTable>(parent)) return std::holds_alternative<MdTableRow>(child);
    if (std::holds_alternative<MdTableRow>(parent)) return std::holds_alternative<MdTableCell>(child);
    if (std::holds_alternative<MdFootnoteDefinitions>(parent))
        return std::holds_alternative<MdFootnote>(child);
    return false;
}

static_assert(alignof(MdNode) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "chunks come from operator new[]");

MdNodeStore::Place MdNodeStore::_place(std::size_t i) {
    if (i < kGrowingNodes) {
        const std::size_t chunk = std::size_t(std::bit_width(i / kFirst + 1)) - 1;
        return {chunk, i - kFirst * ((std::size_t(1) << chunk) - 1), kFirst << chunk};
    }
    const std::size_t j = i - kGrowingNodes;
    return {kGrowing + j / kLast, j % kLast, kLast};
}

MdNode* MdNodeStore::_slot(std::size_t i) {
    const Place p = _place(i);
    return std::launder(reinterpret_cast<MdNode*>(_chunks[p.chunk].get() + p.offset * sizeof(MdNode)));
}

MdNodeStore::~MdNodeStore() {
    _destroyNodes();
}

void MdNodeStore::_destroyNodes() {
    for (std::size_t i = 0; i < _size; ++i) _slot(i)->~MdNode();
    _size = 0;
}

void MdNodeStore::push_back(MdNode&& n) {
    const Place p = _place(_size);
    if (p.chunk == _chunks.size()) {
        // operator new[] of unsigned char is suitably aligned for any fundamental type.
        _chunks.push_back(std::make_unique_for_overwrite<unsigned char[]>(p.capacity * sizeof(MdNode)));
    }
    new (_chunks[p.chunk].get() + p.offset * sizeof(MdNode)) MdNode(std::move(n));
    ++_size;
}

MdDocument::MdDocument() {
    _nodes.push_back(MdNode{MdRoot{}});
}

std::vector<NodeId> MdDocument::children(NodeId id) const {
    std::vector<NodeId> out;
    for (NodeId c = node(id).firstChild; c != kNoNode; c = node(c).next) out.push_back(c);
    return out;
}

NodeId MdDocument::append(NodeId parent, MdPayload payload) {
    if (parent < 0 || static_cast<std::size_t>(parent) >= _nodes.size()) return kNoNode;
    if (!canContain(_nodes[parent].data, payload)) return kNoNode;
    const auto id = static_cast<NodeId>(_nodes.size());
    MdNode n{std::move(payload)};
    n.parent = parent;
    _nodes.push_back(std::move(n));
    MdNode& p = _nodes[parent];
    if (p.lastChild == kNoNode) {
        p.firstChild = id;
    } else {
        _nodes[p.lastChild].next = id;
    }
    p.lastChild = id;
    return id;
}

namespace {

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
                out += u' ' + (v.width ? number(*v.width) : QStringLiteral("-"));
                out += u' ' + (v.height ? number(*v.height) : QStringLiteral("-"));
            } else if constexpr (std::is_same_v<T, MdSourceTag>) {
                out += QLatin1String("source ");
                quoted(out, v.label);
                out += u' ';
                if (v.url) {
                    quoted(out, *v.url);
                } else {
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
