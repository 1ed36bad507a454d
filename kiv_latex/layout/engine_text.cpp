/*
 * Lays out text-mode content as boxes, and gathers runs of letters or digits from a math list into
 * single units. _textGroup and _textNode call each other down the tree; each change of font, size
 * or colour is made on a copy of the LayoutContext, so it ends with the node that made it. Literal
 * text ends in _shapeText, which has it measured and scaled. _word and _number work on ranges of a
 * node array instead: _word returns the index to go on from, while _numberEnd finds where a number
 * stops.
 */
#include "kiv_latex/layout/engine_p.h"

namespace tovik::latex::layout {

// Gives the class used to tell whether neighbouring letters may form one word; 0 means the
// character takes no part. The tests run upwards, so each range begins where the one before it
// ended, and a new range has to go in at its sorted place.
int scriptOf(char32_t c) {
    if (c < 0x0590) return 0;
    if (c <= 0x05AF) return 0;
    if (c <= 0x05FF) return 1;
    if (c <= 0x06FF) {
        // Arabic punctuation and both sets of Arabic digits lie inside the letter block but must
        // not join a word.
        if (c == 0x060C || c == 0x061B || c == 0x061F || (c >= 0x0660 && c <= 0x066D) ||
            (c >= 0x06F0 && c <= 0x06F9))
            return 0;
        return 2;
    }
    if (c <= 0x074F) return 3;
    if (c <= 0x077F) return 2;
    if (c <= 0x07BF) return 4;
    if (c <= 0x07FF) return 5;
    if (c <= 0x086F) return 6;
    if (c <= 0x08FF) return 2;
    if (c <= 0x0DFF) {
        // These blocks are 128 code points long, so the low seven bits are the offset in the
        // block; up to U+0D7F, offsets 0x66 to 0x6F are the digits.
        const char32_t low = c & 0x7F;
        if (c <= 0x0D7F && low >= 0x66 && low <= 0x6F) return 0;
        // One class per block: U+0915 gives 16, U+0995 gives 17, and the last block gives 25,
        // which stays below the 32 used next.
        return 16 + int((c - 0x0900) >> 7);
    }
    if (c <= 0x0E7F) return 32;
    if (c <= 0x0EFF) return 33;
    if (c <= 0x0FFF) return 34;
    if (c <= 0x109F) return 35;
    if (c <= 0x177F) return 0;
    if (c <= 0x17FF) return 36;
    if (c <= 0x18AF) return 37;
    if (c <= 0xA7FF) return 0;
    if (c <= 0xAAFF) return 38;
    if (c <= 0xFB1C) return 0;
    if (c <= 0xFB4F) return 1;
    if (c <= 0xFDFF) return 2;
    if (c <= 0xFE6F) return 0;
    if (c <= 0xFEFE) return 2;
    return 0;
}

Box Engine::_shapeText(const QString& text, const TextFont& font, const LayoutContext& ctx,
                       const ItemInfo& i) {
    return _shapedRun(text, font, ctx, i, _shaper->shape(text, font));
}

Box Engine::_shapedRun(const QString& text, const TextFont& font, const LayoutContext& ctx, const ItemInfo& i,
                       const ShapedText& shaped) {
    // The item and its box must use the same factor: a shaped width of 2 at scale 1.2 makes both
    // 2.4 wide.
    const double s = ctx.scale();
    TextItem t;
    t.text = text;
    t.font = font;
    t.size = s;
    t.width = shaped.width * s;
    t.color = ctx.color;
    t.info = i;
    // Only an explicit direction is written; with another setting the item keeps the value it was
    // created with.
    if (_options.textDirection == TextRunDirection::ltr) t.rtl = false;
    if (_options.textDirection == TextRunDirection::rtl) t.rtl = true;
    return Box::single(shaped.width * s, shaped.ascent * s, shaped.descent * s, std::move(t));
}

// Sets the children of a row side by side as text, whether or not the row is braced. This differs
// from _textNode, which takes an unbraced row as math.
Box Engine::_textGroup(NodeId id, const LayoutContext& ctx) {
    if (!has(id)) return Box();
    if (node(id).kind != NodeKind::row) return _textNode(id, ctx);
    const Children kids = childrenOf(id);
    if (kids.empty()) return Box();
    std::vector<Box> boxes;
    boxes.reserve(kids.size());
    for (NodeId k : kids) boxes.push_back(_textNode(k, ctx));
    return Box::hbox(std::move(boxes));
}

Box Engine::_textNode(NodeId id, const LayoutContext& ctx) {
    if (!has(id)) return Box();
    const Node& n = node(id);
    // A row as body has to go to _textGroup, or an unbraced one would be set as math.
    auto groupOrNode = [this](NodeId b, const LayoutContext& c) {
        return has(b) && node(b).kind == NodeKind::row ? _textGroup(b, c) : _textNode(b, c);
    };
    switch (n.kind) {
        case NodeKind::lineBreak:
        case NodeKind::newline:
        case NodeKind::cellcolor:
            return Box();
        case NodeKind::html: {
            const fields::Html h = fields::html(n);
            // A class attribute passes its value alone, another attribute passes name and value:
            // attr "id" with value "x" becomes "id:x".
            return _textNode(h.body, ctx)
                .decorate(h.attr == u"class" ? h.value : h.attr + u':' + h.value, std::nullopt);
        }
        case NodeKind::link: {
            const fields::Link l = fields::link(n);
            return _textNode(l.body, ctx).decorate(std::nullopt, std::nullopt, l.url);
        }
        case NodeKind::textgroup:
            return _textGroup(fields::textgroup(n).body, ctx);
        case NodeKind::color: {
            const fields::Color c = fields::color(n);
            LayoutContext x = ctx;
            x.color = c.color;
            return groupOrNode(c.body, x);
        }
        case NodeKind::font: {
            const fields::Font f = fields::font(n);
            return groupOrNode(f.body, _withFont(ctx, f.font));
        }
        case NodeKind::size: {
            static constexpr double kSizes[] = {0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.2, 1.44, 1.728, 2.074, 2.488};
            const fields::Size s = fields::size(n);
            LayoutContext x = ctx;
            // Sizes count from 1, so 6 is the normal 1.0. The multiplier is replaced, not
            // multiplied: size 7 inside size 11 gives 1.2. A number out of range keeps the current
            // size.
            if (s.size >= 1 && s.size <= 11) x.sizeMultiplier = kSizes[s.size - 1];
            return _textGroup(s.body, x);
        }
        case NodeKind::style:
            return _textGroup(fields::style(n).body, ctx);
        case NodeKind::verb: {
            const fields::Verb v = fields::verb(n);
            QString t = v.text;
            // The starred form shows each space as the visible open box character.
            if (v.starred) t.replace(u' ', QChar(0x2423));
            // A new TextFont drops the surrounding bold or italic; colour and scale still come
            // from ctx.
            return _shapeText(t, TextFont{TextFamily::mono}, ctx, info(id));
        }
        case NodeKind::space:
            return _space(id, ctx);
        case NodeKind::text:
            return _shapeText(fields::text(n).text, ctx.textFont, ctx, info(id));
        case NodeKind::sym:
            return _shapeText(fields::sym(n).text, ctx.textFont, ctx, info(id));
        case NodeKind::row:
            // Braces only group text, whereas an unbraced row met here is a formula within the
            // text, set in text style with text mode off.
            if (fields::row(n).braced) return _textGroup(id, ctx);
            {
                LayoutContext x = ctx;
                x.textMode = false;
                x.style = MathStyle::text;
                const Children kids = childrenOf(id);
                return row(kids.data(), kids.size(), x);
            }
        default: {
            LayoutContext x = ctx;
            x.textMode = false;
            x.style = MathStyle::text;
            return nodeBox(id, x);
        }
    }
}

// Each text font name changes only its own property, so nested ones add up: textbf inside textit
// is bold italic. The exception is textnormal, which resets them all.
LayoutContext Engine::_withFont(const LayoutContext& ctx, const QString& name) {
    LayoutContext x = ctx;
    TextFont& f = x.textFont;
    if (name == u"textrm")
        f.family = TextFamily::roman;
    else if (name == u"textsf")
        f.family = TextFamily::sans;
    else if (name == u"texttt")
        f.family = TextFamily::mono;
    else if (name == u"textbf")
        f.bold = true;
    else if (name == u"textmd")
        f.bold = false;
    else if (name == u"textit")
        f.italic = true, f.slanted = false;
    else if (name == u"textsl")
        f.slanted = true, f.italic = false;
    else if (name == u"textup")
        f.italic = false, f.slanted = false;
    else if (name == u"textsc")
        f.smallCaps = true;
    else if (name == u"textnormal")
        f = TextFont{};
    else if (name == u"emph")
        f.italic = !f.italic;
    else {
        // Any other name is taken as a math font. A few also change the text font, because _word
        // shapes its letters with it even inside a formula.
        x.mathFont = name;
        if (name == u"mathbf" || name == u"boldsymbol" || name == u"pmb") f.bold = true;
        if (name == u"mathit") f.italic = true;
        if (name == u"mathsf") f.family = TextFamily::sans;
        if (name == u"mathtt") f.family = TextFamily::mono;
    }
    return x;
}

// Returns 0 for whatever cannot belong to a word: an absent node, another kind, a symbol given by
// a command, or empty text. The first code point decides for the whole symbol.
int Engine::_wordScript(NodeId id) const {
    if (!has(id)) return 0;
    const Node& n = node(id);
    if (n.kind != NodeKind::sym || fields::symHasCmd(n)) return 0;
    const QString* t = fields::symText(n);
    if (!t || t->isEmpty()) return 0;
    return scriptOf(firstCodePoint(*t));
}

// Lays out nodes[start, end) as one word and returns the index of the next node to handle. The
// range must hold at least one node, and each must be a symbol with text, since the text is read
// unchecked below.
size_t Engine::_word(const NodeId* nodes, size_t start, size_t end, size_t count, const LayoutContext& ctx,
                     Pieces& out) {
    const int script = _wordScript(nodes[start]);
    if (end < count && has(nodes[end]) && node(nodes[end]).kind == NodeKind::scripts) {
        const fields::Scripts sc = fields::scripts(node(nodes[end]));
        // The scripts node holds only the last letter as its base. If that letter continues the
        // word, it is moved into it, so that the scripts sit on the whole word: a, b, c^2 becomes
        // (abc)^2. With prescripts the word ends before the node instead.
        if (sc.presub == kNoNode && sc.presup == kNoNode && sc.base != kNoNode &&
            _wordScript(sc.base) == script) {
            std::vector<NodeId> kids(nodes + start, nodes + end);
            kids.push_back(sc.base);
            const SourceSpan first = node(nodes[start]).span;
            const NodeId r = build(nodes::row(std::move(kids), first.cover(node(sc.base).span)));
            const NodeId s =
                r == kNoNode ? kNoNode
                             : build(nodes::scripts(r, sc.sub, sc.sup, first.cover(node(nodes[end]).span)));
            // If either node could not be built, the word is set without the scripted letter, and
            // returning end leaves that node to the caller.
            if (s != kNoNode) {
                _pieces(s, ctx, out);
                return end + 1;
            }
        }
    }
    // The letters are joined before shaping, because the form of a letter can depend on its
    // neighbours.
    QString text;
    for (size_t k = start; k < end; ++k) text += *fields::symText(node(nodes[k]));
    const SourceSpan span = node(nodes[start]).span.cover(node(nodes[end - 1]).span);
    out.push_back(
        _makeAtom(_shapeText(text, ctx.textFont, ctx, ItemInfo::forSpan(span)), AtomType::ord, ctx));
    return end;
}

bool Engine::_isDigitNode(NodeId id) const {
    if (!has(id)) return false;
    const Node& n = node(id);
    if (n.kind != NodeKind::sym || fields::symHasCmd(n)) return false;
    const QString* t = fields::symText(n);
    return t && t->size() == 1 && t->at(0) >= u'0' && t->at(0) <= u'9';
}

bool Engine::_isSeparator(NodeId id) const {
    if (!has(id)) return false;
    const Node& n = node(id);
    if (n.kind != NodeKind::sym || fields::symHasCmd(n)) return false;
    const QString* t = fields::symText(n);
    return t && t->size() == 1 &&
           (t->at(0) == u'.' || t->at(0) == u',' || t->at(0) == QChar(0x066B) || t->at(0) == QChar(0x066C));
}

// Returns the index after the number, or start itself if no digit stands there. A separator counts
// only between two digits: for the seven nodes of "1,234.x" the result is 5, leaving the full stop
// out.
size_t Engine::_numberEnd(const NodeId* nodes, size_t start, size_t count) const {
    if (!_isDigitNode(nodes[start])) return start;
    size_t i = start + 1;
    while (i < count) {
        if (_isDigitNode(nodes[i])) {
            ++i;
        } else if (_isSeparator(nodes[i]) && i + 1 < count && _isDigitNode(nodes[i + 1])) {
            i += 2;
        } else {
            break;
        }
    }
    return i;
}

// All digits and separators of one number share a fresh island number, which marks them as
// belonging together.
Box Engine::_number(const NodeId* nodes, size_t count, const LayoutContext& ctx) {
    const int n = ++_islandCounter;
    if (count == 1) return _symbol(nodes[0], ctx).island(n);
    std::vector<Box> boxes;
    boxes.reserve(count);
    for (size_t k = 0; k < count; ++k) boxes.push_back(_symbol(nodes[k], ctx));
    return Box::hbox(std::move(boxes)).island(n);
}

}  // namespace tovik::latex::layout
