/*
 * Lays out the nodes of a parsed formula as boxes. A row of nodes is first flattened into pieces
 * (atoms, glue and break pieces) by _rowPieces, _pieces and _atomFor. _assemble then spaces and
 * joins them into one box, while chunks turns the same kind of list into units for line breaking;
 * both settle the atom types with binToOrd before they look up spacing. Fractions, scripts and
 * groups come back through nodeBox and row, which share a depth counter and a stock of spare piece
 * lists held by the engine. Callers start at prepareFormula and then layoutAt, which caches
 * layouts and turns exceptions into error text.
 */
#include <cmath>

#include "kiv_latex/layout/engine_p.h"
#include "kiv_latex/layout/limits.h"
#include "kiv_latex/otf/math_font.h"

namespace tovik::latex::layout {

using otf::MathConstant;

// ---------------------------------------------------------------------------------------------
// Entry

bool MathLayout::leqno() const {
    // One number on the left makes the whole layout count as left-numbered; a layout without
    // numbers gives false.
    for (const EquationNumber& n : numbers)
        if (n.left) return true;
    return false;
}

// Defaulted here and not in the class, because destroying the owned engine needs the complete
// Engine type.
PreparedFormula::~PreparedFormula() = default;

// Builds the engine and does no layout yet, so layout errors show up in layoutAt and not here. The
// result must not be null: the Engine constructor reads its tree at once.
std::shared_ptr<PreparedFormula> prepareFormula(std::shared_ptr<const ParseResult> result,
                                                LayoutOptions options, std::shared_ptr<TextShaper> shaper) {
    std::shared_ptr<PreparedFormula> p(new PreparedFormula());
    p->_engine = std::make_unique<Engine>(std::move(result), std::move(options), std::move(shaper));
    return p;
}

// Answers from the cache or runs the engine. The outcome holds a layout with an empty error, or a
// null layout with a message. A failure is not cached, so the next call tries again.
LayoutOutcome PreparedFormula::layoutAt() {
    const std::optional<double> width;  // this system lays out without a width
    // Two empty optionals compare equal, so a later call finds the entry stored by the first
    // success.
    for (const auto& [key, layout] : _cache)
        if (key == width) return {layout, {}};
    std::shared_ptr<const MathLayout> layout;
    try {
        layout = _engine->unbroken();
    } catch (const std::exception& e) {
        return {nullptr, QString::fromUtf8(e.what())};
    } catch (...) {
        return {nullptr, QStringLiteral("layout failed")};
    }
    // Room for the new entry: the cache never holds more than its bound.
    while (int(_cache.size()) >= limits::kLayoutCacheEntries) _cache.erase(_cache.begin());
    // New entries go to the back and old ones leave from the front, so the oldest is dropped
    // first.
    _cache.emplace_back(width, layout);
    return {layout, {}};
}

// Ids below _originalSize belong to the parsed tree; build hands out the ones from there on. The
// initialisers read _result because the parameter has been moved from, so _result must be declared
// ahead of _tree and _originalSize in the class, as _font must be ahead of _stretcher.
Engine::Engine(std::shared_ptr<const ParseResult> result, LayoutOptions options,
               std::shared_ptr<TextShaper> shaper)
    : _result(std::move(result)),
      _options(std::move(options)),
      _font(otf::MathFont::latinModern().get()),
      _shaper(std::move(shaper)),
      _stretcher(_font),
      _tree(&_result->tree()),
      _originalSize(NodeId(_result->tree().size())) {}

// Built on first use and then kept, so the reference stays good and the display mode is read once.
const LayoutContext& Engine::rootContext() {
    if (!_ctx) {
        LayoutContext c;
        c.font = _font;
        c.style = _options.displayMode ? MathStyle::display : MathStyle::text;
        _ctx = c;
    }
    return *_ctx;
}

// Runs the layout once and keeps it. The fields reset below collect results during a run, so
// without the reset a retry would add to what a failed run had gathered.
std::shared_ptr<const MathLayout> Engine::unbroken() {
    if (!_unbroken) {
        // A failed run leaves no state behind for the next attempt.
        _numbers.clear();
        _topArrays.clear();
        _subequationNumber.reset();
        _subequationLetter = 0;
        _rowDepth = 0;
        _fillDotsLeft = limits::kMaxFormulaFillDots;
        // With this off, _pieces drops line break nodes and keeps text groups and delimiter groups
        // whole, and _atomFor stores no refit callbacks.
        _breakable = false;
        // Assigned after the run has returned: if it throws, _unbroken stays empty and the next
        // call starts over.
        _unbroken = _layoutUnbroken();
    }
    return _unbroken;
}

// Ties a box to its place in the source. A node that does not exist gives an empty span.
ItemInfo Engine::info(NodeId id) const {
    if (!has(id)) return ItemInfo::forSpan(SourceSpan());
    const SourceSpan span = node(id).span;
    // Nodes added by build are not in _result, so an item must not refer to them by id there; it
    // carries just their span. With 50 parsed nodes, ids 0 to 49 get full node info and id 50 a
    // span.
    if (id >= _originalSize) return ItemInfo::forSpan(span);
    return ItemInfo::forNode(_result, id, span);
}

// Adds a node during layout. The parsed tree is shared and const, so the first call copies it
// whole and points _tree at the copy; later calls append to that copy. Existing ids mean the same
// nodes in both trees.
NodeId Engine::build(Node&& n) {
    if (!_own) {
        _own = std::make_unique<NodeTree>(_result->tree());
        _tree = _own.get();
    }
    return _own->add(std::move(n));
}

// Gives the children in slot order and leaves out empty slots. The ids are returned by value, so
// the list does not depend on the tree staying unchanged while the children are laid out.
Engine::Children Engine::childrenOf(NodeId rowNode) const {
    Children out;
    for (const auto& slot : node(rowNode).childSlots)
        if (slot.second != kNoNode) out.push_back(slot.second);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Rows

bool sameContext(const LayoutContext& a, const LayoutContext& b) {
    // _atomFor reuses the last symbol's box when this holds. A new context field that affects how
    // a symbol is drawn has to be compared here too, or a box made for another context would be
    // reused.
    return a.font == b.font && a.style == b.style && a.cramped == b.cramped &&
           a.sizeMultiplier == b.sizeMultiplier && a.color == b.color && a.mathFont == b.mathFont &&
           a.textFont == b.textFont && a.textMode == b.textMode;
}

namespace {

// Restores the row depth on every way out, errors included.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

// TeX's inter-atom spacing, rows and columns in AtomType order.
constexpr int kSpacing[8][8] = {
    {0, 1, -2, -3, 0, 0, 0, -1},     {1, 1, 0, -3, 0, 0, 0, -1},     {-2, -2, 0, 0, -2, 0, 0, -2},
    {-3, -3, 0, 0, -3, 0, 0, -3},    {0, 0, 0, 0, 0, 0, 0, 0},       {0, 1, -2, -3, 0, 0, 0, -1},
    {-1, -1, 0, -1, -1, -1, -1, -1}, {-1, 1, -2, -3, -1, 0, -1, -1},
};

// Factors for sizes 1 to 11, read as kSizes[size - 1]: size 1 gives 0.5, size 6 gives 1.0 and size
// 11 gives 2.488.
constexpr double kSizes[] = {0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.2, 1.44, 1.728, 2.074, 2.488};

}  // namespace

// A pieces list of the engine's spares for one row, given back cleared when the row is done: a
// formula lays out many rows (every fraction, script and group), and pieces are large, so each new
// list and each growth was an allocation.
class SparePieces {
  public:
    explicit SparePieces(Engine& e) : _e(e) {
        if (!_e._sparePieces.empty()) {
            // Taken out of the stock while in use, so a row nested inside this one gets a
            // different list.
            _p = std::move(_e._sparePieces.back());
            _e._sparePieces.pop_back();
        } else if (_e._sparePieces.capacity() == 0) {
            _e._sparePieces.reserve(16);  // rows nest a few deep: one allocation for the spares
        }
    }
    // Clearing releases the boxes and callbacks of the finished row but keeps the vector's
    // capacity, which is what makes the list worth giving back.
    ~SparePieces() {
        _p.clear();
        _e._sparePieces.push_back(std::move(_p));
    }
    SparePieces(const SparePieces&) = delete;
    SparePieces& operator=(const SparePieces&) = delete;
    Pieces& operator*() { return _p; }

  private:
    Engine& _e;
    Pieces _p;
};

// Lays out one node as a box of its own. The children of a row node go to row, braced or not; any
// other node takes the same path as a row of one element.
Box Engine::nodeBox(NodeId id, const LayoutContext& ctx) {
    if (!has(id)) return Box();
    const Node& n = node(id);
    if (n.kind == NodeKind::row) {
        const fields::Row r = fields::row(n);
        if (r.incomplete && n.childSlots.empty()) return Box();
        const Children kids = childrenOf(id);
        return row(kids.data(), kids.size(), ctx);
    }
    // Past the limit the content becomes an empty box, which bounds the recursion on deeply nested
    // input. Row nodes have left by now, as row does its own check and would count them twice.
    if (_rowDepth >= limits::kMaxRowDepth) return Box();
    DepthGuard guard(_rowDepth);
    SparePieces pieces(*this);
    _rowPieces(&id, 1, ctx, *pieces);
    return _assemble(*pieces, ctx);
}

// Sets the given nodes side by side in one box. The depth is raised before the pieces are
// gathered, so nothing inside counts as the top of a breakable formula.
Box Engine::row(const NodeId* nodes, size_t count, const LayoutContext& ctx) {
    if (_rowDepth >= limits::kMaxRowDepth) return Box();
    DepthGuard guard(_rowDepth);
    SparePieces pieces(*this);
    (*pieces).reserve(count);  // about a piece a node: pieces are large, and growing moves them
    _rowPieces(nodes, count, ctx, *pieces);
    return _assemble(*pieces, ctx);
}

// Lays out the nodes as if an ordinary atom without width stood before them. A leading plus in
// front of x then has a left operand, stays binary and gets 4 mu on its left, where row would make
// it ordinary and set no space.
Box Engine::_rowAfterOrd(const NodeId* nodes, size_t count, const LayoutContext& ctx) {
    if (_rowDepth >= limits::kMaxRowDepth) return Box();
    DepthGuard guard(_rowDepth);
    SparePieces pieces(*this);
    (*pieces).reserve(count + 1);
    // What an empty braced group lays out as, without making the node (which copies the tree).
    (*pieces).push_back(_makeAtom(Box(), AtomType::ord, ctx));
    _rowPieces(nodes, count, ctx, *pieces);
    return _assemble(*pieces, ctx);
}

// Takes a row or a single node, so callers need not tell them apart.
Box Engine::rowOf(NodeId id, const LayoutContext& ctx) {
    if (has(id) && node(id).kind == NodeKind::row) {
        const Children kids = childrenOf(id);
        return row(kids.data(), kids.size(), ctx);
    }
    return nodeBox(id, ctx);
}

Atom Engine::_makeAtom(Box box, AtomType type, const LayoutContext& ctx) const {
    Atom a;
    _fillAtom(a, std::move(box), type, ctx);
    return a;
}

// Sets just these four fields; text, symbol flag, depth change and refit keep what the atom had.
// Style and scale are stored because _assemble and chunks need them after a nested context is
// gone.
void Engine::_fillAtom(Atom& a, Box box, AtomType type, const LayoutContext& ctx) const {
    a.box = std::move(box);
    a.type = type;
    a.style = ctx.style;
    a.scale = ctx.scale();
}

// Appends the pieces of a node list, first joining neighbours that must be laid out together:
// numbers, words of one script, and a typed root sign with what follows it. Everything else goes
// to _pieces node by node.
void Engine::_rowPieces(const NodeId* nodes, size_t count, const LayoutContext& ctx, Pieces& out) {
    for (size_t i = 0; i < count;) {
        if (!ctx.textMode) {
            // An end past i means that nodes i to end - 1 form one number. It becomes a single
            // ordinary atom, so no atom spacing can fall inside it.
            const size_t end = _numberEnd(nodes, i, count);
            if (end > i) {
                out.push_back(_makeAtom(_number(nodes + i, end - i, ctx), AtomType::ord, ctx));
                i = end;
                continue;
            }
        }
        NodeId id = nodes[i];
        size_t step = 1;
        // Joining applies to symbols typed as characters; one that came from a command goes to
        // _pieces as it is.
        if (!ctx.textMode && has(id) && node(id).kind == NodeKind::sym && !fields::symHasCmd(node(id))) {
            const QString* text = fields::symText(node(id));
            if (text && !text->isEmpty()) {
                const char16_t first = text->at(0).unicode();
                // A cheap test that spares Latin, Greek, Cyrillic and Armenian letters the script
                // lookup. Surrogate halves lie above the bound, so characters outside the basic
                // plane are still looked up.
                if (first > 0x058F) {
                    const int script = _wordScript(id);
                    if (script != 0) {
                        size_t end = i + 1;
                        while (end < count && _wordScript(nodes[end]) == script) ++end;
                        // _word appends its own pieces and returns the index to go on from, which
                        // is used here in place of end.
                        i = _word(nodes, i, end, count, ctx, out);
                        continue;
                    }
                }
                // The typed square, cube and fourth root signs. The sign and the next node are
                // replaced by one joined node and both are stepped over; with no next node, or no
                // joined node, the sign stays a plain symbol.
                if ((first == 0x221A || first == 0x221B || first == 0x221C) && i + 1 < count) {
                    const NodeId joined = _typedRadical(id, nodes[i + 1]);
                    if (joined != kNoNode) {
                        id = joined;
                        step = 2;
                    }
                }
            }
        }
        _pieces(id, ctx, out);
        i += step;
    }
}

// Appends what one node contributes. Wrappers such as colour, font, size, style, link and unbraced
// rows add no atom of their own: their content goes straight into out, so it is spaced against
// neighbours outside the wrapper. Other nodes end as one atom, or as glue in text mode.
void Engine::_pieces(NodeId id, const LayoutContext& ctx, Pieces& out) {
    if (!has(id)) return;
    const Node& n = node(id);
    // row, nodeBox and _rowAfterOrd raise the depth before gathering pieces, so zero means the
    // outermost list is being gathered. Nested content is kept whole.
    const bool topOfBreak = _breakable && _rowDepth == 0;
    switch (n.kind) {
        case NodeKind::lineBreak:
            // Anywhere else the node leaves no piece. The clamp fits a 64-bit penalty into an int
            // and keeps values of 10000 and up, which chunks reads as a ban on breaking.
            if (topOfBreak)
                out.push_back(
                    BreakPiece{int(std::clamp<qint64>(fields::breakAt(n).penalty, -100000, 100000)), {}});
            return;
        case NodeKind::newline:
        case NodeKind::cellcolor:
            return;
        case NodeKind::html: {
            const fields::Html h = fields::html(n);
            LayoutContext c = ctx;
            // Class scales multiply the current size, so nested classes compound.
            if (h.attr == u"class") {
                const double k = _classScale(h.value);
                if (k != 1) c.sizeMultiplier *= k;
            }
            // An index and not an iterator, because the body's pieces may make the vector
            // reallocate.
            const size_t start = out.size();
            _pieces(h.body, c, out);
            // A class is passed on as it is; any other attribute is folded into one string, so
            // attribute id with value x becomes id:x.
            _decorateFrom(out, start, h.attr == u"class" ? h.value : h.attr + u':' + h.value, std::nullopt);
            return;
        }
        case NodeKind::link: {
            const fields::Link l = fields::link(n);
            const size_t start = out.size();
            _pieces(l.body, ctx, out);
            _decorateFrom(out, start, std::nullopt, l.url);
            return;
        }
        case NodeKind::mathchoice: {
            const fields::MathChoice m = fields::mathchoice(n);
            const NodeId branch = ctx.style == MathStyle::display  ? m.d
                                  : ctx.style == MathStyle::text   ? m.t
                                  : ctx.style == MathStyle::script ? m.s
                                                                   : m.ss;
            _pieces(branch, ctx, out);
            return;
        }
        case NodeKind::color: {
            const fields::Color c = fields::color(n);
            LayoutContext x = ctx;
            x.color = c.color;
            _pieces(c.body, x, out);
            return;
        }
        case NodeKind::font: {
            const fields::Font f = fields::font(n);
            _pieces(f.body, _withFont(ctx, f.font), out);
            return;
        }
        case NodeKind::size: {
            const fields::Size s = fields::size(n);
            LayoutContext x = ctx;
            // The size replaces the multiplier instead of scaling it, so an inner size overrides
            // an outer one. A number outside 1 to 11 leaves the current size.
            if (s.size >= 1 && s.size <= 11) x.sizeMultiplier = kSizes[s.size - 1];
            // The children are passed one by one even when the row is braced. Handing over a
            // braced row itself would make one ordinary atom and lose the spacing between its
            // content and its neighbours.
            if (has(s.body) && node(s.body).kind == NodeKind::row)
                for (NodeId k : childrenOf(s.body)) _pieces(k, x, out);
            else
                _pieces(s.body, x, out);
            return;
        }
        case NodeKind::style: {
            const fields::Style s = fields::style(n);
            LayoutContext x = ctx;
            if (s.style) x.style = *s.style;
            // Taken from the node even when it sets no style.
            x.cramped = s.cramped;
            if (has(s.body) && node(s.body).kind == NodeKind::row)
                for (NodeId k : childrenOf(s.body)) _pieces(k, x, out);
            else
                _pieces(s.body, x, out);
            return;
        }
        case NodeKind::space:
            // Glue does not count as an atom: the atoms on its two sides still get their usual
            // spacing in addition to this width.
            out.push_back(Glue{_space(id, ctx), {}, {}});
            return;
        case NodeKind::textgroup:
            if (topOfBreak && !ctx.textMode) {
                _textWords(id, ctx, out);
                return;
            }
            break;
        case NodeKind::leftright:
            if (topOfBreak && !ctx.textMode) {
                for (Piece& p : _leftRightPieces(id, ctx)) out.push_back(std::move(p));
                return;
            }
            break;
        case NodeKind::scripts: {
            const fields::Scripts sc = fields::scripts(n);
            // A delimiter group with scripts can be opened up as well, provided the scripts are
            // all on the right, since they are then attached to the group's last piece.
            if (topOfBreak && !ctx.textMode && has(sc.base) && node(sc.base).kind == NodeKind::leftright &&
                sc.presub == kNoNode && sc.presup == kNoNode) {
                Pieces group = _leftRightPieces(sc.base, ctx);
                // The group must not be empty and must end in an atom; std::get throws on another
                // kind of piece.
                const Box last = std::get<Atom>(group.back()).box;
                group.pop_back();
                for (Piece& p : group) out.push_back(std::move(p));
                Atom a = _scripts(id, ctx, last);
                // The scripted atom takes the place of the piece removed above, so it has to close
                // the group for both spacing and depth. Without the -1, everything after it would
                // count as still inside the delimiters.
                a.type = AtomType::close;
                a.depthDelta = -1;
                out.push_back(std::move(a));
                return;
            }
            break;
        }
        case NodeKind::row: {
            const fields::Row r = fields::row(n);
            // An unbraced row merges into the surrounding list, while a braced one becomes a
            // single ordinary atom, as TeX treats a group.
            if (!r.braced) {
                const Children kids = childrenOf(id);
                _rowPieces(kids.data(), kids.size(), ctx, out);
                return;
            }
            Box b = r.incomplete && n.childSlots.empty() ? Box() : rowOf(id, ctx);
            out.push_back(_makeAtom(std::move(b), AtomType::ord, ctx));
            return;
        }
        case NodeKind::sym: {
            const QString* text = fields::symText(n);
            // The bound is the soft hyphen. Text that starts below it, such as a plain letter or
            // digit, skips the scan.
            if (text && !text->isEmpty() && text->at(0).unicode() >= 0x00AD) {
                // Read in place: most such symbols are one visible letter, and a list of code
                // points for each was an allocation.
                bool invisible = true;
                for (qsizetype k = 0; k < text->size() && invisible; ++k) {
                    // A code point above 0xFFFF takes two code units, so k moves one further;
                    // otherwise the second half would be tested as a character of its own.
                    const char32_t c = firstCodePoint(QStringView(*text).mid(k));
                    if (c > 0xFFFF) ++k;
                    invisible = isIgnorable(c);
                }
                // No piece at all, not even an empty atom, which would change the spacing between
                // its neighbours.
                if (invisible) return;
            }
            // The ideographic space becomes glue one em wide at the current scale.
            if (text && *text == QStringView(u"\u3000")) {
                out.push_back(Glue{Box::empty(ctx.scale()), {}, {}});
                return;
            }
            break;
        }
        default:
            break;
    }
    // Text has no atom spacing, so what is left goes out as glue and never reaches the spacing
    // table.
    if (ctx.textMode) {
        out.push_back(Glue{_textNode(id, ctx), {}, {}});
        return;
    }
    // Made in its place: an atom is large, and moving it in was a good part of a symbol's cost.
    _atomFor(id, ctx, std::get<Atom>(out.emplace_back(std::in_place_type<Atom>)));
}

// Lays out a node and gives it the atom type that decides its spacing. The atom already sits in
// the caller's piece list, so nothing called from here may append to that list, or the reference
// could dangle. Nested rows use lists of their own.
void Engine::_atomFor(NodeId id, const LayoutContext& ctx, Atom& a) {
    const Node& n = node(id);
    switch (n.kind) {
        case NodeKind::sym: {
            // A node repeated in one row (the dots of a fill) is laid out once.
            if (!_lastSymbol || _lastSymbol->node != id || !sameContext(_lastSymbol->ctx, ctx))
                _lastSymbol = LastSymbol{id, ctx, _symbol(id, ctx)};
            _fillAtom(a, _lastSymbol->box, _symbolAtom(id), ctx);
            // Tells _assemble and chunks to add the italic correction to the width.
            a.isSymbol = true;
            if (const QString* text = fields::symText(n))
                a.text = *text;
            else
                a.text = QString();
            // The sum of these values along a row is the bracket depth at each point.
            a.depthDelta = a.type == AtomType::open ? 1 : a.type == AtomType::close ? -1 : 0;
            return;
        }
        case NodeKind::scripts: {
            a = _scripts(id, ctx);
            const NodeId base = fields::scripts(n).base;
            // A bracket with scripts still opens or closes: a closing parenthesis with an exponent
            // has to lower the depth like a bare one.
            if (has(base) && node(base).kind == NodeKind::sym) {
                const AtomType t = fields::symAtom(node(base));
                a.depthDelta = t == AtomType::open ? 1 : t == AtomType::close ? -1 : 0;
            }
            return;
        }
        case NodeKind::frac: {
            _fillAtom(a, _frac(id, ctx), AtomType::inner, ctx);
            // Kept for chunks, so that a fraction can be laid out again at a given width. The
            // context is captured by value because it may be a local of the caller; the engine is
            // captured by pointer and must outlive the callback.
            if (_breakable) a.refit = [this, id, ctx](double width) { return _fracFit(id, ctx, width); };
            return;
        }
        case NodeKind::op:
            return _fillAtom(a, _op(id, ctx), AtomType::op, ctx);
        case NodeKind::sqrt:
            return _fillAtom(a, _sqrt(id, ctx), AtomType::ord, ctx);
        case NodeKind::overunder: {
            const fields::OverUnder o = fields::overunder(n);
            // A type set on the node wins. Otherwise the base decides, so a relation with a mark
            // above it is still spaced as a relation.
            return _fillAtom(a, _overUnder(id, ctx), o.atom ? *o.atom : typeOf(o.base), ctx);
        }
        case NodeKind::enclose:
            return _fillAtom(a, _enclose(id, ctx), typeOf(id), ctx);
        case NodeKind::leftright:
            return _fillAtom(a, _leftRight(id, ctx), AtomType::inner, ctx);
        case NodeKind::delimsize: {
            const AtomType t = fields::delimsize(n).atom;
            _fillAtom(a, _delimSize(id, ctx), t, ctx);
            a.depthDelta = t == AtomType::open ? 1 : t == AtomType::close ? -1 : 0;
            return;
        }
        case NodeKind::middle:
            return _fillAtom(a, _delimiter(fields::middle(n).delim, ctx, info(id), ctx.scale()),
                             AtomType::ord, ctx);
        case NodeKind::accent:
            return _fillAtom(a, _accent(id, ctx), AtomType::ord, ctx);
        case NodeKind::brace:
            return _fillAtom(a, _brace(id, ctx), AtomType::op, ctx);
        case NodeKind::overline:
        case NodeKind::underline:
            return _fillAtom(a, _line(id, ctx), AtomType::ord, ctx);
        case NodeKind::xarrow:
            return _fillAtom(a, _extArrow(id, ctx), AtomType::rel, ctx);
        case NodeKind::array:
            return _fillAtom(a, _array(id, ctx), AtomType::ord, ctx);
        case NodeKind::cdarrow:
            return _fillAtom(a, _cdArrow(id, ctx, 2.5 * ctx.scale()), AtomType::rel, ctx);
        case NodeKind::tikzcd:
            return _fillAtom(a, _diagram(id, ctx), AtomType::ord, ctx);
        case NodeKind::prooftree:
            return _fillAtom(a, _proofTree(id, ctx), AtomType::ord, ctx);
        case NodeKind::tag:
            return _fillAtom(a, _tagBox(id, ctx), AtomType::ord, ctx);
        case NodeKind::multirow:
        case NodeKind::multicolumn:
            return _fillAtom(a, nodeBox(fields::body(n), ctx), AtomType::ord, ctx);
        case NodeKind::atomClass: {
            const fields::AtomClass c = fields::atomClass(n);
            return _fillAtom(a, nodeBox(c.body, ctx), c.atom, ctx);
        }
        case NodeKind::textgroup:
            return _fillAtom(a, _textGroup(fields::textgroup(n).body, ctx.textModeHere()), AtomType::ord,
                             ctx);
        case NodeKind::text:
        case NodeKind::verb:
            return _fillAtom(a, _textNode(id, ctx), AtomType::ord, ctx);
        case NodeKind::vcenter:
            return _fillAtom(a, _centerOnAxis(nodeBox(fields::body(n), ctx), ctx), AtomType::ord, ctx);
        case NodeKind::raise:
            return _fillAtom(a, _raise(id, ctx), AtomType::ord, ctx);
        case NodeKind::smash:
            return _fillAtom(a, _smash(id, ctx), AtomType::ord, ctx);
        case NodeKind::reflect:
            return _fillAtom(a, _reflect(nodeBox(fields::reflect(n).body, ctx)), AtomType::ord, ctx);
        case NodeKind::lap:
            return _fillAtom(a, _lap(id, ctx), AtomType::ord, ctx);
        case NodeKind::phantom:
            return _fillAtom(a, _phantom(id, ctx), AtomType::ord, ctx);
        case NodeKind::rule:
            return _fillAtom(a, _rule(id, ctx), AtomType::ord, ctx);
        case NodeKind::graphics:
            return _fillAtom(a, _graphics(id, ctx), AtomType::ord, ctx);
        case NodeKind::ref:
            return _fillAtom(a, _ref(id, ctx), AtomType::ord, ctx);
        case NodeKind::error:
            return _fillAtom(a, _error(id, ctx), AtomType::ord, ctx);
        case NodeKind::row:
            return _fillAtom(a, rowOf(id, ctx), AtomType::ord, ctx);
        default:
            return _fillAtom(a, Box(), AtomType::ord, ctx);  // incomplete input takes no room
    }
}

// Joins the pieces of one row into a box and uses them up: boxes are moved out, so the caller must
// not read the list afterwards. Break pieces have no effect here.
Box Engine::_assemble(Pieces& pieces, const LayoutContext& ctx) {
    // The lists are the engine's, kept from row to row (nothing here lays out further rows).
    std::vector<Box>& boxes = _assembled;
    boxes.clear();
    // Room for a row and its spaces at once: grown one by one, a formula's first rows reallocated it.
    if (boxes.capacity() == 0) boxes.reserve(32);
    // Empties the shared list on every way out, exceptions included, so no box is kept alive
    // between rows.
    struct Clear {
        std::vector<Box>& boxes;
        ~Clear() { boxes.clear(); }
    } clear{boxes};
    if (ctx.textMode) {
        for (Piece& p : pieces) {
            if (Atom* a = std::get_if<Atom>(&p)) boxes.push_back(std::move(a->box));
            if (Glue* g = std::get_if<Glue>(&p)) boxes.push_back(std::move(g->box));
        }
        return Box::hbox(std::move(boxes));
    }
    // The boxes chunks() would make for an unbroken row, made directly: such a row needs none of
    // a chunk's break data, and the pieces are the caller's to give up (no box, text or refit is
    // copied).
    std::vector<Atom*>& atoms = _assembledAtoms;
    atoms.clear();
    if (atoms.capacity() == 0) atoms.reserve(32);
    for (Piece& p : pieces)
        if (Atom* a = std::get_if<Atom>(&p)) atoms.push_back(a);
    // Must finish before any spacing is looked up, since a later atom can change the type of an
    // earlier one: in a plus followed by an equals sign, the plus becomes ordinary.
    binToOrd(atoms);
    const Atom* previous = nullptr;
    for (Piece& p : pieces) {
        if (Glue* g = std::get_if<Glue>(&p)) {
            boxes.push_back(std::move(g->box));
            continue;
        }
        Atom* a = std::get_if<Atom>(&p);
        if (!a) continue;
        if (previous) {
            // The size of an entry picks 3, 4 or 5 mu, and a negative sign means the space is
            // dropped in script styles. The right-hand atom supplies style and scale. Between x
            // and a binary plus the entry is -2: 4 mu, or 4/18 = 0.222 em at scale 1, and nothing
            // in a subscript.
            const int entry = kSpacing[int(previous->type)][int(a->type)];
            const bool script = a->style == MathStyle::script || a->style == MathStyle::scriptScript;
            if (entry > 0 || (entry < 0 && !script)) {
                const int mu = std::abs(entry) == 1 ? 3 : std::abs(entry) == 2 ? 4 : 5;
                boxes.push_back(Box::empty(mu / 18.0 * a->scale));
            }
        }
        if (a->isSymbol && a->box.italicCorrection() > 0) {
            // What an hbox of the symbol and a kern of its italic correction gives, keeping its items.
            const Box& b = a->box;
            // A symbol 0.5 wide with a correction of 0.1 becomes 0.6 wide with no correction left,
            // so it cannot be added a second time. A negative height or depth is raised to zero.
            boxes.push_back(b.withMetrics(b.width() + b.italicCorrection(), std::max(b.height(), 0.0),
                                          std::max(b.depth(), 0.0))
                                .withItalic(0));
        } else {
            boxes.push_back(std::move(a->box));
        }
        previous = a;
    }
    if (boxes.empty()) return Box();
    return Box::hbox(std::move(boxes));
}

// Turns a binary operator that lacks an operand on either side into an ordinary atom, as TeX does,
// so that a sign is not spaced like an operation. It changes the atoms in place.
void Engine::binToOrd(std::vector<Atom*>& atoms) {
    for (size_t i = 0; i < atoms.size(); ++i) {
        if (atoms[i]->type != AtomType::bin) continue;
        if (i == 0) {
            atoms[i]->type = AtomType::ord;
            continue;
        }
        // Reads the type as already corrected. In a row of three plus signs and x, the first
        // becomes ordinary, the second then stays binary, and the third follows a binary and
        // becomes ordinary.
        const AtomType p = atoms[i - 1]->type;
        if (p == AtomType::bin || p == AtomType::op || p == AtomType::rel || p == AtomType::open ||
            p == AtomType::punct)
            atoms[i]->type = AtomType::ord;
    }
    // The first pass looked to the left; this one looks to the right, where a relation, closing
    // bracket or punctuation mark cannot be an operand.
    for (size_t i = 1; i < atoms.size(); ++i) {
        const AtomType t = atoms[i]->type;
        if ((t == AtomType::rel || t == AtomType::close || t == AtomType::punct) &&
            atoms[i - 1]->type == AtomType::bin)
            atoms[i - 1]->type = AtomType::ord;
    }
    // An operator at the end of the row has no right operand.
    if (!atoms.empty() && atoms.back()->type == AtomType::bin) atoms.back()->type = AtomType::ord;
}

// Makes the units for line breaking: a chunk for each atom and glue, and one for each space
// between atoms. Boxes are copied, so the pieces keep their content, though their atom types may
// change. The spacing rules must stay the same as in _assemble, or broken and unbroken rows would
// differ in width.
std::vector<Chunk> Engine::chunks(Pieces& pieces, LineBreaking policy) {
    std::vector<Atom*> atoms;
    atoms.reserve(pieces.size());
    for (Piece& p : pieces)
        if (Atom* a = std::get_if<Atom>(&p)) atoms.push_back(a);
    binToOrd(atoms);
    std::vector<Chunk> out;
    out.reserve(pieces.size() * 2);
    const Atom* previous = nullptr;
    for (Piece& p : pieces) {
        if (BreakPiece* b = std::get_if<BreakPiece>(&p)) {
            // A break belongs to the chunk before it, so one at the very start is dropped. The
            // space before the next atom has not been made yet, so the break lands on the atom or
            // glue and not on that space.
            if (out.empty()) continue;
            Chunk& last = out.back();
            if (b->breakBox) last.breakBox = b->breakBox;
            // From 10000 up the break is forbidden. Below that the lowest penalty wins: 50
            // followed by 10 leaves 10. A ban set earlier is not lifted by a lower penalty.
            if (b->penalty >= 10000)
                last.noBreak = true;
            else
                last.penalty = last.penalty ? std::min(*last.penalty, b->penalty) : b->penalty;
            continue;
        }
        if (Glue* g = std::get_if<Glue>(&p)) {
            Chunk c;
            c.box = g->box;
            c.penalty = g->penalty;
            // Glue that carries a penalty can stretch and be discarded; without one it is treated
            // like fixed content.
            c.discardable = c.stretchable = g->penalty.has_value();
            c.run = g->run;
            out.push_back(std::move(c));
            continue;
        }
        Atom& a = std::get<Atom>(p);
        if (previous) {
            const int entry = kSpacing[int(previous->type)][int(a.type)];
            const bool script = a.style == MathStyle::script || a.style == MathStyle::scriptScript;
            if (entry > 0 || (entry < 0 && !script)) {
                const int mu = std::abs(entry) == 1 ? 3 : std::abs(entry) == 2 ? 4 : 5;
                Chunk space;
                space.box = Box::empty(mu / 18.0 * a.scale);
                // Lets the space be dropped at a break, but unlike breakable glue it is not marked
                // as stretchable.
                space.discardable = true;
                out.push_back(std::move(space));
            }
        }
        Chunk c;
        if (a.isSymbol && a.box.italicCorrection() > 0)
            c.box = Box::hbox({a.box, Box::empty(a.box.italicCorrection())});
        else
            c.box = a.box;
        c.type = a.type;
        c.refit = a.refit;
        c.run = a.run;
        c.text = a.text;
        c.depthDelta = a.depthDelta;
        out.push_back(std::move(c));
        previous = &a;
    }
    if (policy != LineBreaking::none) _penaltyPass(out, pieces, policy);
    return out;
}

// Finds the spacing type of a node from the tree alone, without laying it out. A missing node
// counts as ordinary.
AtomType Engine::typeOf(NodeId id) {
    // A loop, not recursion: bases and single-child rows can nest as deep as a tree goes.
    bool reduce = false;  // an over/under base presents bin, rel or ord only
    auto done = [&reduce](AtomType t) {
        return reduce && t != AtomType::bin && t != AtomType::rel ? AtomType::ord : t;
    };
    for (;;) {
        if (!has(id)) return done(AtomType::ord);
        const Node& n = node(id);
        switch (n.kind) {
            case NodeKind::atomClass:
                return done(fields::atomClass(n).atom);
            case NodeKind::enclose: {
                const auto cmd = fields::enclose(n).cmd;
                return done(cmd && *cmd == u"\\centernot" ? AtomType::rel : AtomType::ord);
            }
            case NodeKind::xarrow:
                return done(AtomType::rel);
            case NodeKind::overunder: {
                const fields::OverUnder o = fields::overunder(n);
                if (o.atom) return done(*o.atom);
                // A row of one child is opened here even when braced, unlike in the row case
                // below, so a braced equals sign used as a base still gives a relation.
                NodeId b = o.base;
                if (has(b) && node(b).kind == NodeKind::row && node(b).childSlots.size() == 1)
                    b = node(b).childSlots[0].second;
                // Stays set for the rest of the walk, so whatever the base turns out to be is
                // reduced: a large operator as base ends up ordinary.
                reduce = true;
                id = b;
                continue;
            }
            case NodeKind::brace:
            case NodeKind::op:
                return done(AtomType::op);
            case NodeKind::delimsize:
                return done(fields::delimsize(n).atom);
            case NodeKind::scripts:
                id = fields::scripts(n).base;
                continue;
            case NodeKind::row:
                if (!fields::row(n).braced && n.childSlots.size() == 1) {
                    id = n.childSlots[0].second;
                    continue;
                }
                return done(AtomType::ord);
            case NodeKind::leftright:
            case NodeKind::frac:
                return done(AtomType::inner);
            case NodeKind::sym:
                return done(_symbolAtom(id));
            default:
                return done(AtomType::ord);
        }
    }
}

// Multiplies the scales of all classes in a space-separated list. A class without a scale, or the
// empty part between two spaces, counts as 1; scales of 2 and 0.5 together give 1.
double Engine::_classScale(const QString& classes) const {
    if (_options.classScales.isEmpty()) return 1;
    double k = 1;
    for (const QString& part : classes.split(u' ')) k *= _options.classScales.value(part, 1.0);
    return k;
}

void Engine::_decorateFrom(Pieces& pieces, size_t start, const std::optional<QString>& cls,
                           const std::optional<QString>& link) {
    // Starts at the first piece of the wrapped body, so pieces already in the row stay
    // undecorated.
    for (size_t i = start; i < pieces.size(); ++i) {
        if (Atom* a = std::get_if<Atom>(&pieces[i])) a->box = a->box.decorate(cls, std::nullopt, link);
        if (Glue* g = std::get_if<Glue>(&pieces[i])) g->box = g->box.decorate(cls, std::nullopt, link);
    }
}

Box Engine::_space(NodeId id, const LayoutContext& ctx) {
    const fields::Space s = fields::space(node(id));
    // A vertical space takes no room within a row.
    if (s.cmd == u"\\vspace") return Box();
    if (s.cmd == u"\\dotfill" || s.cmd == u"\\hrulefill" || s.cmd == u"\\upbracefill" ||
        s.cmd == u"\\downbracefill" || s.cmd == u"\\hdotsfor")
        return _fillBox(id, ctx);
    // A space that is not of fixed kind is as wide as the font's own space glyph, or 0.3333 em
    // when the font has none, which glyph index 0 signals.
    if (s.kind != SpaceKind::fixed) {
        const int g = _font->glyph(0x20);
        const double advance = g ? _font->metrics(g).advance : 0.3333;
        return Box::empty(advance * ctx.scale());
    }
    // A fixed space without a given width takes no room.
    return Box::empty(s.width ? ctx.length(*s.width) : 0);
}

}  // namespace tovik::latex::layout
