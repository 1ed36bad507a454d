/*
 * Declares a recursive layout in which handlers take a node and a context and return a box. Rows
 * take a longer way: their nodes become pieces, which are either assembled into one box or turned
 * into chunks for line breaking. Contexts are passed as const references and changed only in
 * copies, so a style or font switch ends with the node that made it. Numbering, the tree with
 * added nodes and the reusable lists live in the engine instead, so the order of calls matters for
 * them.
 */
#pragma once
// The engine of one prepared formula: all mutable layout state and the handlers of every node
// class, grouped by file (rows, symbols, text, box commands, structures, marks, enclosures, lines).
#include <QSet>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "kiv_latex/layout/box.h"
#include "kiv_latex/layout/context.h"
#include "kiv_latex/layout/limits.h"
#include "kiv_latex/layout/math_layout.h"
#include "kiv_latex/layout/options.h"
#include "kiv_latex/layout/stretchy.h"
#include "kiv_latex/tex/inline_list.h"
#include "kiv_latex/tex/node_fields.h"
#include "kiv_latex/tex/parse_latex.h"

namespace tovik::latex::layout {

// Row pieces: atoms take part in TeX spacing, glue does not, breaks mark opportunities.
struct Atom {
    Box box;
    AtomType type = AtomType::ord;
    MathStyle style = MathStyle::text;  // of the context the atom was laid out in
    double scale = 1;                   // and its scale
    bool isSymbol = false;
    std::optional<QString> text;
    // Change in delimiter nesting: 1 at a left delimiter, -1 at its right one and 0 elsewhere.
    int depthDelta = 0;
    // May be empty, and calling an empty std::function throws, so test it first.
    std::function<Box(double)> refit;
    std::optional<int> run;
};
struct Glue {
    Box box;
    // Unset means that no penalty was given, which differs from an explicit 0.
    std::optional<int> penalty;
    std::optional<int> run;
};
// Unlike the other two pieces it has no box member, so code that visits all pieces needs a
// separate branch for it, as in _leftRightPieces.
struct BreakPiece {
    int penalty = 0;
    std::optional<Box> breakBox;
};
using Piece = std::variant<Atom, Glue, BreakPiece>;
using Pieces = std::vector<Piece>;

// One shape for all three kinds of piece, so line breaking can walk a flat list without visiting a
// variant.
struct Chunk {
    Box box;
    // Optional because glue and breaks have no atom type.
    std::optional<AtomType> type;
    bool discardable = false;
    std::optional<int> penalty;
    bool noBreak = false;
    bool stretchable = false;
    std::optional<Box> breakBox;
    std::function<Box(double)> refit;
    std::optional<int> run;
    std::optional<QString> text;
    int depthDelta = 0;
};

// The methods change members without any locking, so one engine must not be used from two threads
// at once. It cannot be copied, because it holds the added tree in a unique_ptr.
class Engine {
  public:
    // The engine shares ownership of the parse result and the shaper, so both live at least as
    // long as it does.
    Engine(std::shared_ptr<const ParseResult> result, LayoutOptions options,
           std::shared_ptr<TextShaper> shaper);

    // The unbroken layout, computed on the first call; a failure leaves nothing behind.
    std::shared_ptr<const MathLayout> unbroken();

    // Rows (engine.cpp).
    Box nodeBox(NodeId node, const LayoutContext& ctx);
    // A pointer and a count let callers pass part of a list without copying it; the nodes must
    // stay in place during the call.
    Box row(const NodeId* nodes, size_t count, const LayoutContext& ctx);
    Box rowOf(NodeId rowNode, const LayoutContext& ctx);  // the children of a row node, or the node
    AtomType typeOf(NodeId node);
    // The pieces are taken by non-const reference, so do not count on them being unchanged
    // afterwards.
    std::vector<Chunk> chunks(Pieces& pieces, LineBreaking policy);
    // Works on pointers, so a changed type lands in the atoms of the caller's list. The pointers
    // hold only as long as that list does not reallocate.
    static void binToOrd(std::vector<Atom*>& atoms);
    // Applies the minimum rule thickness from the options: with a minimum of 0.5, 0.4 becomes 0.5
    // and 0.7 stays.
    double thick(double x) const { return std::max(x, _options.minRuleThickness); }

    const LayoutContext& rootContext();
    // The reference points into the current tree, which build() can replace or extend. Copy what
    // is needed before building, as _formed and _autoNumber do with the span.
    const Node& node(NodeId id) const { return _tree->node(id); }
    // Test optional children with this before node(). It rejects both the missing id and ids that
    // the current tree does not contain.
    bool has(NodeId id) const { return id != kNoNode && _tree->contains(id); }
    ItemInfo info(NodeId id) const;
    ItemInfo infoSpan(SourceSpan span) const { return ItemInfo::forSpan(span); }
    // A node the layout makes itself (no id); the tree is copied on the first one.
    NodeId build(Node&& n);

  private:
    friend class PreparedFormula;
    using Children = InlineList<NodeId, 16>;
    // Returns a list of its own, so a loop over it is not disturbed when nodes are built
    // meanwhile.
    Children childrenOf(NodeId rowNode) const;

    std::shared_ptr<const MathLayout> _layoutUnbroken();

    // Rows and pieces (engine.cpp).
    void _rowPieces(const NodeId* nodes, size_t count, const LayoutContext& ctx, Pieces& out);
    // The row with an empty ordinary atom before its first node.
    Box _rowAfterOrd(const NodeId* nodes, size_t count, const LayoutContext& ctx);
    // Adds to the end of out and leaves earlier pieces in place; _leftRightPieces relies on the
    // same behaviour of _rowPieces when it stores indices.
    void _pieces(NodeId node, const LayoutContext& ctx, Pieces& out);
    // The node's atom, into a (a fresh atom).
    void _atomFor(NodeId node, const LayoutContext& ctx, Atom& a);
    Box _assemble(Pieces& pieces, const LayoutContext& ctx);
    double _classScale(const QString& classes) const;
    Box _space(NodeId node, const LayoutContext& ctx);
    // The start index lets a caller append pieces and then decorate just those, not what was in
    // the list before.
    void _decorateFrom(Pieces& pieces, size_t start, const std::optional<QString>& cls,
                       const std::optional<QString>& link);
    Atom _makeAtom(Box box, AtomType type, const LayoutContext& ctx) const;
    void _fillAtom(Atom& a, Box box, AtomType type, const LayoutContext& ctx) const;

    // Lines, tags and numbers (engine_lines.cpp).
    double _vspaceIn(const NodeId* nodes, size_t count);
    Box _stackLines(const std::vector<Box>& lines, const std::vector<std::optional<Dimension>>& gaps,
                    const LayoutContext& ctx);
    Box _rowWithNumbers(const std::vector<NodeId>& line, const LayoutContext& ctx);
    QSet<NodeId> _topLevelArrays(const std::vector<NodeId>& line);
    Box _tagBox(NodeId tag, const LayoutContext& ctx);
    Box _formed(NodeId rowNode, const LayoutContext& ctx, NodeId infoNode);
    Box _autoNumber(const LayoutContext& ctx, NodeId array);

    // Symbols (engine_symbols.cpp).
    Box _symbol(NodeId node, const LayoutContext& ctx);
    // Takes text instead of a node, so the layout can make symbols that have no node; _delimiter
    // does so with an info that carries only a span.
    Box _symbolOf(const QString& text, AtomType atom, const ItemInfo& info, SourceSpan span,
                  const LayoutContext& ctx);
    std::optional<Box> _glyphOf(char32_t cp, AtomType atom, const ItemInfo& info, SourceSpan span,
                                const LayoutContext& ctx);
    Box _unsupported(const QString& text, const ItemInfo& info, const LayoutContext& ctx);
    Box _composite(const std::vector<char32_t>& cps, AtomType atom, const ItemInfo& info, SourceSpan span,
                   const LayoutContext& ctx);
    Box _dots(char32_t cp, SourceSpan span, const LayoutContext& ctx);
    AtomType _symbolAtom(NodeId node);
    // Callers such as _delimiter use the result without a null test, so it has to return a font.
    otf::MathFont* _stixTwo();

    // Drawn glyphs and substitutes (engine_synthetic.cpp).
    std::optional<Box> _synthetic(char32_t cp, const LayoutContext& ctx, const ItemInfo& info);
    std::optional<Box> _dingbat(char32_t cp, const LayoutContext& ctx, const ItemInfo& info);
    std::optional<Box> _turned(char32_t cp, const LayoutContext& ctx, const ItemInfo& info, bool rotate);
    std::optional<Box> _reflected(char32_t cp, const LayoutContext& ctx, const ItemInfo& info);
    Box _strokedBox(PathCommands upCommands, const LayoutContext& ctx, const ItemInfo& info, double width,
                    std::optional<double> stroke = std::nullopt);
    Box _filledBox(PathCommands layoutCommands, const LayoutContext& ctx, const ItemInfo& info, double width,
                   double height, double depth, std::optional<double> stroke = std::nullopt);
    std::optional<Box> _substitute(char32_t cp, AtomType atom, const ItemInfo& info, SourceSpan span,
                                   const LayoutContext& ctx);
    std::optional<Box> _uprightLetters(const QString& text, const ItemInfo& info, const LayoutContext& ctx);
    std::optional<Box> _vulgarFraction(const QString& num, const QString& den, const ItemInfo& info,
                                       const LayoutContext& ctx);
    Box _marked(const std::vector<char32_t>& cps, AtomType atom, const ItemInfo& info, SourceSpan span,
                const LayoutContext& ctx);
    Box _enclosed(const Box& base, char32_t mark, const ItemInfo& info, const LayoutContext& ctx);

    // Text (engine_text.cpp).
    Box _shapeText(const QString& text, const TextFont& font, const LayoutContext& ctx, const ItemInfo& info);
    Box _shapedRun(const QString& text, const TextFont& font, const LayoutContext& ctx, const ItemInfo& info,
                   const ShapedText& shaped);
    Box _textGroup(NodeId rowNode, const LayoutContext& ctx);
    Box _textNode(NodeId node, const LayoutContext& ctx);
    // Returns a changed copy, which leaves the caller's context as it was for the nodes that
    // follow.
    static LayoutContext _withFont(const LayoutContext& ctx, const QString& name);
    size_t _word(const NodeId* nodes, size_t start, size_t end, size_t count, const LayoutContext& ctx,
                 Pieces& out);
    int _wordScript(NodeId node) const;
    size_t _numberEnd(const NodeId* nodes, size_t start, size_t count) const;
    bool _isDigitNode(NodeId node) const;
    bool _isSeparator(NodeId node) const;
    Box _number(const NodeId* nodes, size_t count, const LayoutContext& ctx);

    // Simple box commands (engine_boxes.cpp).
    Box _rule(NodeId node, const LayoutContext& ctx);
    Box _centerOnAxis(const Box& box, const LayoutContext& ctx) const;
    Box _lap(NodeId node, const LayoutContext& ctx);
    Box _phantom(NodeId node, const LayoutContext& ctx);
    static Box _reflect(const Box& box);
    Box _graphics(NodeId node, const LayoutContext& ctx);
    Box _ref(NodeId node, const LayoutContext& ctx);
    Box _error(NodeId node, const LayoutContext& ctx);
    Box _raise(NodeId node, const LayoutContext& ctx);
    Box _smash(NodeId node, const LayoutContext& ctx);

    // Fractions, radicals, scripts, operators (engine_structures.cpp).
    Box _frac(NodeId node, const LayoutContext& ctx, const std::optional<Box>& numerator = std::nullopt,
              const std::optional<Box>& denominator = std::nullopt);
    Box _sqrt(NodeId node, const LayoutContext& ctx);
    NodeId _typedRadical(NodeId sym, NodeId next);
    // Returns an atom instead of a box, so the type that decides the spacing around it reaches the
    // row as well.
    Atom _scripts(NodeId node, const LayoutContext& ctx, const std::optional<Box>& baseBox = std::nullopt);
    bool _isPrime(NodeId node) const;
    double _mathKern(NodeId sym, otf::MathKernCorner corner, const LayoutContext& ctx, double height);
    Box _op(NodeId node, const LayoutContext& ctx);
    bool _limitsApply(NodeId op, const LayoutContext& ctx) const;
    Box _limits(NodeId scripts, NodeId op, const LayoutContext& ctx);
    // Either label may be absent. The italic amount defaults to 0, which is what a brace with
    // labels uses.
    Box _stackLimits(const Box& base, const std::optional<Box>& over, const std::optional<Box>& under,
                     const LayoutContext& ctx, double italic = 0);
    Box _overUnder(NodeId node, const LayoutContext& ctx);

    // Delimiters, accents, braces, arrows (engine_marks.cpp).
    Box _delimiter(const QString& text, const LayoutContext& ctx, const ItemInfo& info, double target);
    Box _delimSize(NodeId node, const LayoutContext& ctx);
    // Kept as separate pieces so that the body is not sealed into one box; _leftRight joins them
    // when a single box is wanted.
    Pieces _leftRightPieces(NodeId node, const LayoutContext& ctx);
    Box _leftRight(NodeId node, const LayoutContext& ctx);
    std::optional<Box> _stretchedGlyph(otf::MathFont* font, int glyph, const LayoutContext& ctx,
                                       const ItemInfo& info, double target);
    // Static because it works from the box's items alone and needs neither font nor context.
    static Box _stretchPaths(const Box& box, double target);
    Box _accent(NodeId node, const LayoutContext& ctx);
    Box _underAccent(const fields::Accent& a, const Box& body, const LayoutContext& ctx,
                     const ItemInfo& info);
    Box _overStretch(const fields::Accent& a, const Box& body, const LayoutContext& ctx,
                     const ItemInfo& info);
    Box _triangle(const LayoutContext& ctx, const ItemInfo& info, double width);
    Box _segment(const LayoutContext& ctx, const ItemInfo& info, double width);
    Box _line(NodeId node, const LayoutContext& ctx);
    Box _brace(NodeId node, const LayoutContext& ctx);
    Box _braceShape(const fields::Brace& b, const ItemInfo& info, const LayoutContext& ctx, double width);
    Box _braceWithLabel(NodeId scripts, NodeId brace, const LayoutContext& ctx);
    Box _extArrow(NodeId node, const LayoutContext& ctx);
    Box _stackArrow(const Box& shape, const std::optional<Box>& above, const std::optional<Box>& below,
                    const LayoutContext& ctx);
    Box _arrowShape(const QString& text, const LayoutContext& ctx, const ItemInfo& info, double width);

    // Enclosures (engine_enclose.cpp).
    Box _enclose(NodeId node, const LayoutContext& ctx);

    // Line breaking and paragraphs (engine_breaking.cpp).
    void _penaltyPass(std::vector<Chunk>& chunks, const Pieces& pieces, LineBreaking policy);
    static std::vector<Box> _visualOrder(const std::vector<Chunk>& chunks, size_t from, size_t to);
    std::vector<Box> _breakLines(std::vector<Chunk>& chunks, double width, bool justify = false);
    Pieces _breakablePieces(NodeId node, const LayoutContext& ctx, bool justify);
    Box _brokenCentred(NodeId node, const LayoutContext& ctx, double width);
    Box _fracFit(NodeId node, const LayoutContext& ctx, double width);
    static std::optional<std::vector<int>> _alignText(const QString& shown, const QString& slice);
    void _textWords(NodeId group, const LayoutContext& ctx, Pieces& out);
    Box _paragraph(NodeId node, const LayoutContext& ctx, QChar position, QChar align, double width);

    // Arrays (engine_arrays.cpp).
    Box _array(NodeId node, const LayoutContext& ctx);
    Box _arrayBox(NodeId node, const LayoutContext& ctx, bool hang);
    int _countFills(NodeId node) const;
    NodeId _withFills(NodeId node, double width);
    NodeId _dotRow(NodeId space, double width);
    Box _fillBox(NodeId node, const LayoutContext& ctx);

    // Diagrams, CD arrays and proof trees (engine_diagrams.cpp).
    Box _cd(NodeId node, const LayoutContext& ctx);
    Box _diagram(NodeId node, const LayoutContext& ctx);
    Box _cdArrow(NodeId node, const LayoutContext& ctx, double length);
    Box _proofTree(NodeId node, const LayoutContext& ctx);

    // The parse result is const and may be shared, so nodes the layout adds go into a tree of the
    // engine's own.
    std::shared_ptr<const ParseResult> _result;
    LayoutOptions _options;
    // Not owned. A Stretcher is built from a font and members are initialised in the order of
    // declaration, so keep this above _stretcher.
    otf::MathFont* _font;
    std::shared_ptr<TextShaper> _shaper;
    Stretcher _stretcher;
    otf::MathFont* _stix = nullptr;

    // The view that node() and has() read through. It must follow _own once that exists, otherwise
    // added nodes would not be found.
    const NodeTree* _tree;
    std::unique_ptr<NodeTree> _own;  // the tree with the nodes the layout made, once it made one
    NodeId _originalSize;

    // Holds the last number given out. _autoNumber raises it before use, so 0 leads to 1.
    int _equationCounter = 0;
    // Collected during the layout and flattened into the result at the end of _layoutUnbroken,
    // where the formula's tag is added last.
    std::vector<EquationNumber> _numbers;
    // Filled only while _rowWithNumbers lays out a line, and empty again afterwards.
    QSet<NodeId> _topArrays;
    // While this is set, _autoNumber combines it with a letter and leaves _equationCounter alone.
    std::optional<int> _subequationNumber;
    // Index of the next letter, with 0 for a. _autoNumber only raises it, so a new group has to
    // reset it elsewhere.
    int _subequationLetter = 0;
    int _islandCounter = 0;
    int _rowDepth = 0;
    int _fillDotsLeft = limits::kMaxFormulaFillDots;
    bool _breakable = false;
    bool _justify = false;
    int _rtlRunCounter = 0;
    int _listDepth = 0;
    std::optional<double> _listCellWidth;

    // The context is stored with the node because a box is reusable only when both match. _accent
    // benefits from this: it lays out a symbol as the body and then asks for it again to read its
    // accent shift.
    struct LastSymbol {
        NodeId node;
        LayoutContext ctx;
        Box box;
    };
    std::optional<LastSymbol> _lastSymbol;
    std::optional<LayoutContext> _ctx;
    // Null until the first layout has succeeded.
    std::shared_ptr<const MathLayout> _unbroken;
    // The node ids of each line without the line breaks themselves. Being ids and not pointers,
    // they stay usable when the tree is copied.
    std::vector<std::vector<NodeId>> _lines;
    // Width of the stacked lines alone, since numbers and the tag are held apart from the root
    // box.
    double _naturalWidth = 0;
    // _assemble's lists, reused.
    std::vector<Box> _assembled;
    // Pointers into the pieces being assembled, so they mean nothing once that list is gone.
    std::vector<Atom*> _assembledAtoms;
    // The pieces lists of finished rows, cleared, for the next rows (engine.cpp, SparePieces).
    std::vector<Pieces> _sparePieces;
    friend class SparePieces;
};

// Shared helpers of the engine's files.
bool sameContext(const LayoutContext& a, const LayoutContext& b);
// A QString holds UTF-16, where a character above U+FFFF takes two units, so the result can be
// shorter than the text.
std::vector<char32_t> codePoints(QStringView text);
// The first code point of the text, 0 when it is empty (without building the whole list).
char32_t firstCodePoint(QStringView text);
bool isIgnorable(char32_t c);
bool isCombiningMark(char32_t c);
int scriptOf(char32_t c);
// An empty result means that the character has no such form, so callers must test it before use.
std::optional<char32_t> wideForm(char32_t c);
std::optional<AtomType> wideAtom(char32_t c);
bool hasDirection(char32_t c, AtomType atom);

}  // namespace tovik::latex::layout
