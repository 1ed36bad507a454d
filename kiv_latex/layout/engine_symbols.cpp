/*
 * Turns the text of a symbol into a box and classifies characters for that purpose. _symbol hands
 * a node's text to _symbolOf, which drops ignorable code points and passes a single one to
 * _glyphOf, several to _composite, and text whose first character has a script of its own to
 * _shapeText. _glyphOf looks in the math font first and then works through its fallbacks.
 * _composite and _dots call _symbolOf again with one simple character each, so the recursion ends.
 * The fallback font pointer is cached in the engine on first use.
 */
#include "kiv_latex/layout/alphabets.h"
#include "kiv_latex/layout/engine_p.h"
#include "kiv_latex/otf/math_font.h"
#include "kiv_latex/tex/symbols.h"

namespace tovik::latex::layout {

std::vector<char32_t> codePoints(QStringView text) {
    std::vector<char32_t> out;
    out.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            // An unpaired surrogate is kept as its own value, so no input is dropped.
            out.push_back(c.unicode());
        }
    }
    return out;
}

// Pairs surrogates by the same rule as codePoints but builds no list. Empty text gives 0.
char32_t firstCodePoint(QStringView text) {
    if (text.isEmpty()) return 0;
    const QChar c = text[0];
    if (c.isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[1]);
    return c.unicode();
}

// Characters with no visible form of their own, such as the soft hyphen, zero-width and direction
// controls, and variation selectors. Symbol layout skips them.
bool isIgnorable(char32_t c) {
    return c == 0x00AD || c == 0x034F || c == 0x061C || (c >= 0x180B && c <= 0x180F) ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || (c >= 0xE0000 && c <= 0xE0FFF);
}

bool isCombiningMark(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20F0) || (c >= 0xFE20 && c <= 0xFE2F);
}

// Maps full-width and CJK punctuation to its mathematical counterpart. An empty result means there
// is none, which is also the answer for full-width letters.
std::optional<char32_t> wideForm(char32_t c) {
    if (c >= 0xFF01 && c <= 0xFF5E) {
        if ((c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A)) return std::nullopt;
        // Hyphen and asterisk would land on their ASCII forms, so they are sent to the minus and
        // asterisk operators first. The rest keep a fixed distance: U+FF0B - 0xFEE0 = U+002B, the
        // plus sign.
        if (c == 0xFF0D) return 0x2212;
        if (c == 0xFF0A) return 0x2217;
        return c - 0xFEE0;
    }
    if (c >= 0xFFE9 && c <= 0xFFEC) return 0x2190 + (c - 0xFFE9);
    static const std::pair<char32_t, char32_t> kTable[] = {
        {0x3001, 0x002C}, {0x3002, 0x002E}, {0x3008, 0x27E8}, {0x3009, 0x27E9}, {0x300A, 0x27EA},
        {0x300B, 0x27EB}, {0x300C, 0x231C}, {0x300D, 0x231F}, {0x3010, 0x3016}, {0x3011, 0x3017},
        {0x3014, 0x2997}, {0x3015, 0x2998}, {0x3018, 0x27EC}, {0x3019, 0x27ED}, {0x301A, 0x27E6},
        {0x301B, 0x27E7}, {0xFF5F, 0x2985}, {0xFF60, 0x2986}, {0xFFE2, 0x00AC}, {0xFFE4, 0x00A6},
        {0xFFE8, 0x2502}};
    for (const auto& [from, to] : kTable)
        if (from == c) return to;
    return std::nullopt;
}

std::optional<AtomType> wideAtom(char32_t c) {
    const auto form = wideForm(c);
    if (!form) return std::nullopt;
    const char32_t f = *form;
    if (f >= 0x2190 && f <= 0x2193) return AtomType::rel;
    if (f == 0x2212 || f == 0x2217) return AtomType::bin;
    for (char32_t o : {0x231C, 0x27E6, 0x27E8, 0x27EA, 0x27EC, 0x2985, 0x2997, 0x3016})
        if (f == o) return AtomType::open;
    for (char32_t o : {0x231F, 0x27E7, 0x27E9, 0x27EB, 0x27ED, 0x2986, 0x2998, 0x3017})
        if (f == o) return AtomType::close;
    // Tested on the original character, because the mapped comma and full stop are shared with the
    // full-width U+FF0C and U+FF0E, which take the general lookup below.
    if (c == 0x3001 || c == 0x3002) return AtomType::punct;
    return atomForCharacter(QString::fromUcs4(&f, 1));
}

// Decides whether a glyph is marked for mirroring. The atom type settles it for delimiters and
// operators, and the character for the rest.
bool hasDirection(char32_t c, AtomType atom) {
    if (atom == AtomType::open || atom == AtomType::close || atom == AtomType::op) return true;
    // Most glyphs are ASCII or styled letters (past U+1D400), told apart without the set.
    if (c < 0x80)
        return c == '<' || c == '>' || c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}';
    if (c >= 0x1D400) return false;
    if ((c >= 0x2190 && c <= 0x21FF) || (c >= 0x27F0 && c <= 0x27FF) || (c >= 0x2900 && c <= 0x297F))
        return true;
    static const QSet<char32_t> kDirected = [] {
        QSet<char32_t> s;
        for (char32_t x : codePoints(
                 u"<>()[]{}≤≥≦≧⩽⩾≪≫⋘⋙≺≻⪯⪰≼≽⊂⊃⊆⊇⊊⊋⫅⫆⊏⊐⊑⊒∈∋∉∌⊢⊣⊨⊩∝∖≲≳⊲⊳⊴⊵√∂¬∑∫∬∭∮∯∰⋉⋊⋋⋌≮≯≰≱⊄⊅⊈⊉⟨⟩⌊⌋⌈⌉⟦⟧∁"))
            s.insert(x);
        return s;
    }();
    return kDirected.contains(c);
}

AtomType Engine::_symbolAtom(NodeId id) {
    const Node& n = node(id);
    const AtomType atom = fields::symAtom(n);
    const QString* text = fields::symText(n);
    // Only plain characters from U+3000 up are reclassified. A type set by a command, or any type
    // other than ord, stands.
    if (atom != AtomType::ord || fields::symHasCmd(n) || !text || text->isEmpty() ||
        text->at(0).unicode() < 0x3000)
        return atom;
    if (auto w = wideAtom(firstCodePoint(*text))) return *w;
    return atom;
}

// Loaded on first request. Just a raw pointer is kept, so the font's lifetime rests with the owner
// behind stixTwo().
otf::MathFont* Engine::_stixTwo() {
    if (!_stix) _stix = otf::MathFont::stixTwo().get();
    return _stix;
}

Box Engine::_symbol(NodeId id, const LayoutContext& ctx) {
    const Node& n = node(id);
    // Read in place: a symbol's layout makes no nodes, so the tree holding the text stays as it is.
    static const QString none;
    // A node without text is treated as the empty string, which yields an empty box.
    const QString* text = fields::symText(n);
    return _symbolOf(text ? *text : none, fields::symAtom(n), info(id), n.span, ctx);
}

Box Engine::_symbolOf(const QString& text, AtomType atom, const ItemInfo& i, SourceSpan span,
                      const LayoutContext& ctx) {
    // Most symbols are one code point: no list is built for them.
    const char32_t first = firstCodePoint(text);
    // A code point above U+FFFF takes two UTF-16 units, so U+1D465 with size 2 passes here, while
    // a letter followed by a variation selector does not.
    if (!text.isEmpty() && text.size() == (first > 0xFFFF ? 2 : 1)) {
        if (isIgnorable(first)) return Box();
        if (auto b = _glyphOf(first, atom, i, span, ctx)) return std::move(*b);
        return _unsupported(text, i, ctx);
    }
    const std::vector<char32_t> cps = codePoints(text);
    if (cps.empty()) return Box();
    if (cps.size() == 1) {
        if (isIgnorable(cps[0])) return Box();
        if (auto b = _glyphOf(cps[0], atom, i, span, ctx)) return *b;
        return _unsupported(text, i, ctx);
    }
    std::vector<char32_t> left;
    for (char32_t c : cps)
        if (!isIgnorable(c)) left.push_back(c);
    if (left.empty()) return Box();
    // The full text is shaped, ignorable characters included, because joiners affect how such
    // scripts connect.
    if (scriptOf(left.front()) != 0) return _shapeText(text, ctx.textFont, ctx, i);
    if (left.size() > 1) return _composite(left, atom, i, span, ctx);
    if (auto b = _glyphOf(left[0], atom, i, span, ctx)) return *b;
    return _unsupported(text, i, ctx);
}

std::optional<Box> Engine::_glyphOf(char32_t cp, AtomType atom, const ItemInfo& i, SourceSpan span,
                                    const LayoutContext& ctx) {
    // Dots are assembled from single dots before any glyph lookup, so a font's own ellipsis is not
    // used.
    if (cp == 0x2026 || cp == 0x22EE || cp == 0x22EF || cp == 0x22F1) return _dots(cp, span, ctx);
    const MathVariant v = ctx.mathFont ? variantFor(*ctx.mathFont, cp) : defaultVariant(cp);
    const char32_t styled = styledCodePoint(cp, v);
    // Asked about the plain character, since a styled code point past U+1D400 would mostly count
    // as undirected.
    const bool mirror = hasDirection(cp, atom);
    int g = _font->glyph(styled);
    // A font lacking the styled letter still shows the plain one.
    if (!g) g = _font->glyph(cp);
    if (g) {
        // Script sizes swap in the font's glyphs drawn for the first or second script level.
        if (ctx.style == MathStyle::script) g = _font->scriptVariant(g, 1);
        if (ctx.style == MathStyle::scriptScript) g = _font->scriptVariant(g, 2);
        Box b = _stretcher.glyphBox(g, i, ctx.scale(), mirror);
        if (ctx.color) b = b.decorate(ctx.color);
        return b;
    }
    if (auto drawn = _synthetic(cp, ctx, i)) return drawn;
    // The fallback font is of no use if it is already the main font, and characters with a script
    // of their own go straight to substitution.
    if (_font == _stixTwo() || scriptOf(cp) != 0) return _substitute(cp, atom, i, span, ctx);
    otf::MathFont* stix = _stixTwo();
    int h = stix->glyph(styled);
    if (!h) h = stix->glyph(cp);
    if (!h) return _substitute(cp, atom, i, span, ctx);
    return Stretcher(stix).glyphBox(h, i, ctx.scale(), mirror).decorate(ctx.color);
}

Box Engine::_unsupported(const QString& text, const ItemInfo& i, const LayoutContext& ctx) {
    return _shapeText(text, ctx.textFont, ctx, i);
}

Box Engine::_composite(const std::vector<char32_t>& cps, AtomType atom, const ItemInfo& i, SourceSpan span,
                       const LayoutContext& ctx) {
    // Needs at least two code points, which _symbolOf ensures. U+0338 in second place is kept out
    // of the marks, because it is drawn as a slash through the base.
    bool marks = cps[1] != 0x0338;
    for (size_t k = 1; k < cps.size() && marks; ++k) marks = isCombiningMark(cps[k]);
    if (marks) return _marked(cps, atom, i, span, ctx);
    auto one = [&](char32_t c, AtomType t) {
        const QString s = QString::fromUcs4(&c, 1);
        return _symbolOf(s, t, ItemInfo::forSpan(span), span, ctx);
    };
    if (cps.size() == 2 && cps[1] == 0x0338) {
        const Box first = one(cps[0], atom);
        const Box slash = one(U'/', AtomType::ord);
        Items items = first.items();
        // The slash is centred and the base keeps its width, so a negated relation is spaced like
        // the plain one: widths 0.8 and 0.5 give an offset of 0.15.
        slash.appendItemsAt(items, (first.width() - slash.width()) / 2, 0);
        return Box(first.width(), std::max(first.height(), slash.height()),
                   std::max(first.depth(), slash.depth()), std::move(items))
            .decorate(ctx.color);
    }
    std::vector<Box> boxes;
    for (size_t k = 0; k < cps.size(); ++k) {
        // Characters that form one symbol are pulled together by 0.06 em at each join.
        if (k > 0) boxes.push_back(Box::empty(-0.06 * ctx.scale()));
        boxes.push_back(one(cps[k], atom));
    }
    return Box::hbox(std::move(boxes));
}

Box Engine::_dots(char32_t cp, SourceSpan span, const LayoutContext& ctx) {
    const Box b = _symbolOf(cp == 0x22EF ? QStringLiteral("\u22C5") : QStringLiteral("."), AtomType::ord,
                            ItemInfo::forSpan(span), span, ctx);
    const double s = ctx.scale(), m = s / 18;
    switch (cp) {
        case 0x22EE: {
            // Dots stand at 0, 0.4 and 0.8 em. The size then sets the depth to 0 and adds 0.6 em
            // of room on top.
            const Box v = Box::vbox({{b, -0.8 * s, 0}, {b, -0.4 * s, 0}, {b, 0, 0}}, b.width());
            return v.withSize(0, 0.8 * s + b.height() + 0.6 * s);
        }
        case 0x22F1:
            // The steps fall from 0.7 to 0.1 em, with m being an eighteenth of an em.
            return Box::hbox({Box::empty(m), b.raise(0.7 * s), Box::empty(2 * m), b.raise(0.4 * s),
                              Box::empty(2 * m), b.raise(0.1 * s), Box::empty(m)});
        default: {
            // The dots close up in script styles, where the 3/18 em gaps are dropped.
            const Box kern = Box::empty(ctx.isScriptStyle() ? 0 : 3 * m);
            return Box::hbox({b, kern, b, kern, b});
        }
    }
}

}  // namespace tovik::latex::layout
