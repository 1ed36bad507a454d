// Arrays, matrices, alignments and cases: the cell grid from the column preamble, column and
// row geometry, fills and rules, and the assembly with colours, numbers and delimiters.
#include <QHash>
#include <cmath>
#include <map>

#include "kiv_latex/layout/engine_p.h"
#include "kiv_latex/layout/limits.h"
#include "kiv_latex/otf/math_font.h"

namespace tovik::latex::layout {

using C = otf::MathConstant;

namespace {

// One laid-out table cell as it travels from the grid-building loop of _arrayBox to its painting
// loop. The width pass reads its box and span, the row pass its height and depth, and the painting
// pass its colours, alignment and deferred content. The position in the grid is not stored: each
// pass recomputes the column by adding up the spans from the left.
struct Cell {
    Box box;
    // Columns covered; 0 for a full-width text row, so that adding up spans does not move the
    // column counter.
    int span = 1;
    QChar align = u'c';
    // background paints behind this cell's own columns; rowBackground paints a band across the
    // total width of the array.
    std::optional<LatexColor> background, rowBackground;
    // Left and right rules of a multi-column cell. Unset means the preamble's rules stand, whereas
    // a pair of empty lists removes them at this cell's edges.
    std::optional<std::pair<std::vector<LineStyle>, std::vector<LineStyle>>> rules;
    bool full = false;
    // The multi-row node with its laid-out content, which can be placed once the row heights are
    // known.
    std::optional<std::pair<NodeId, Box>> multirow;
    // The content before its fills were collapsed, kept so that it can be rebuilt at the final
    // column width; kNoNode when the cell has no fills.
    NodeId source = kNoNode;
};

// A \multicolumn's preamble arrives as text ("|c|", "@{}l"): its letters and rules, which is
// all a multi-column cell reads of it.
struct ShortSpec {
    std::vector<std::variant<QChar, LineStyle>> entries;
};
// Scans left to right and keeps rules and letters in their order: "|c|" gives solid, c, solid,
// while "@{}l" gives just l.
ShortSpec readColumnsText(const QString& text) {
    ShortSpec out;
    // Returns the index after a balanced brace group, or i unchanged when no group starts there.
    // An unclosed group yields the text's size, which ends the main loop.
    auto skipGroup = [&text](qsizetype i) {
        if (i >= text.size() || text[i] != u'{') return i;
        int depth = 0;
        for (; i < text.size(); ++i) {
            if (text[i] == u'{') ++depth;
            if (text[i] == u'}' && --depth == 0) return i + 1;
        }
        return i;
    };
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == u'|') {
            out.entries.emplace_back(LineStyle::solid);
            ++i;
        } else if (c == u':') {
            out.entries.emplace_back(LineStyle::dashed);
            ++i;
        } else if (c == u'@' || c == u'!' || c == u'>' || c == u'<') {
            // The group after these marks is skipped whole, because letters inside it would
            // otherwise be taken for columns.
            i = skipGroup(i + 1);
        } else if (c.isLetter()) {
            out.entries.emplace_back(c);
            // Skips a width argument: in "p{3cm}" the c and m would otherwise become two more
            // columns.
            i = skipGroup(i + 1);
        } else {
            // Spaces, digits and stray braces are passed over; the step also guarantees that the
            // scan advances.
            ++i;
        }
    }
    return out;
}

// Left rules are those before the first letter, right rules those after the last one. "|c|c||"
// gives one left and two right.
std::pair<std::vector<LineStyle>, std::vector<LineStyle>> edgeRules(const ShortSpec& spec) {
    std::vector<LineStyle> left, right;
    bool seen = false;
    for (const auto& e : spec.entries) {
        if (const LineStyle* s = std::get_if<LineStyle>(&e)) {
            (seen ? right : left).push_back(*s);
        } else {
            // A further letter shows that the rules collected since the previous one were inner
            // rules, so they are dropped.
            right.clear();
            seen = true;
        }
    }
    return {left, right};
}

bool sameStyles(const std::vector<LineStyle>& a, const std::vector<LineStyle>& b) {
    return a == b;
}

// These commands are counted by _countFills and widened by _withFills. A command added here needs
// a branch there too, or it would take a share of the free width without using it.
bool isFillCommand(const QString& cmd) {
    static const QSet<QString> fills = {"\\hfill",          "\\hfil",          "\\hfilll",     "\\hss",
                                        "\\rightarrowfill", "\\leftarrowfill", "\\dotfill",    "\\hrulefill",
                                        "\\hdotsfor",       "\\downbracefill", "\\upbracefill"};
    return fills.contains(cmd);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Fills

int Engine::_countFills(NodeId id) const {
    // Counts fills with an explicit stack instead of recursion. It descends through the same node
    // kinds as _withFills, so the count equals the number of places that will receive the width.
    int count = 0;
    std::vector<NodeId> stack{id};
    while (!stack.empty()) {
        const NodeId n = stack.back();
        stack.pop_back();
        // A group may have no body, so absent nodes are skipped here rather than at each push.
        if (!has(n)) continue;
        const Node& x = node(n);
        switch (x.kind) {
            case NodeKind::space:
                if (isFillCommand(fields::space(x).cmd)) ++count;
                break;
            case NodeKind::row:
                for (const auto& s : x.childSlots) stack.push_back(s.second);
                break;
            case NodeKind::textgroup:
            case NodeKind::color:
            case NodeKind::font:
                stack.push_back(fields::body(x));
                break;
            // A fill inside another kind of node is not counted, because _withFills returns such a
            // node unchanged.
            default:
                break;
        }
    }
    return count;
}

// Builds a row w em wide with as many evenly spaced dots as fit and the remainder split between
// both ends. For \dotfill with w = 2, a is 0.081 and b is 0.44, so n = 4 and side = (2 - 1.76) / 2
// = 0.12.
NodeId Engine::_dotRow(NodeId id, double w) {
    const fields::Space s = fields::space(node(id));
    const SourceSpan span = node(id).span;
    // a is the space on either side of a dot. \hdotsfor scales it by its own factor, taken as 1
    // when absent.
    const double a = s.cmd == u"\\hdotsfor" ? 1.5 / 18 * (s.width ? s.width->value : 1.0) : 0.081;
    const double b = 2 * a + 0.278;
    // The minimum is taken on doubles before the conversion to int, so a huge w cannot overflow
    // it. A negative \hdotsfor factor can make b zero or less, which gives no dots instead of a
    // bad division.
    const int n =
        b <= 0 || w <= 0
            ? 0
            : int(std::min({std::floor(w / b), double(limits::kMaxFillDots), double(_fillDotsLeft)}));
    // The dot budget is shared by the engine's rows of dots. Once it is used up, n is 0 and the
    // row still has width w, made of the two side spaces alone.
    _fillDotsLeft -= n;
    const double side = (w - n * b) / 2;
    auto space = [&](double em) {
        return build(nodes::space(Dimension{em, LengthUnit::em}, QString(), QString(), span));
    };
    // One node each for the side space, the dot and its space, repeated in the row.
    const NodeId sideSpace = space(side), dotSpace = space(a);
    const NodeId dot = build(nodes::sym(QStringLiteral("."), AtomType::ord, span));
    std::vector<NodeId> kids{sideSpace};
    kids.reserve(size_t(n) * 3 + 2);
    for (int k = 0; k < n; ++k) {
        kids.push_back(dotSpace);
        kids.push_back(dot);
        kids.push_back(dotSpace);
    }
    kids.push_back(sideSpace);
    return build(nodes::row(std::move(kids), span));
}

// Returns the content rebuilt with each reachable fill set to w em. Every fill gets the full w, so
// callers divide the free width by _countFills first; w = 0 gives the natural, unstretched form.
// What is needed of x is read before the first build and not afterwards.
NodeId Engine::_withFills(NodeId id, double w) {
    if (!has(id)) return id;
    const Node& x = node(id);
    const SourceSpan span = x.span;
    auto em = [](double v) { return Dimension{v, LengthUnit::em}; };
    switch (x.kind) {
        case NodeKind::space: {
            const fields::Space s = fields::space(x);
            if (s.cmd == u"\\dotfill" || s.cmd == u"\\hdotsfor") return _dotRow(id, w);
            if (s.cmd == u"\\downbracefill" || s.cmd == u"\\upbracefill") {
                // With nothing to fill, the brace collapses to an empty space, so measuring at w =
                // 0 adds no width.
                if (w <= 0) return build(nodes::space(em(0), QString(), QString(), span));
                const bool down = s.cmd == u"\\downbracefill";
                // The two bars share what is left: for w = 3 each is 0.6 em, and 1.8 + 2 * 0.6 =
                // 3.
                const double a = (w - 1.8) / 2;  // the four drawn pieces take 1.8 em together
                // Below 1.8 em the pieces do not fit, so an ordinary brace over a blank of width w
                // is used instead.
                if (a < 0) {
                    const NodeId inner = build(nodes::space(em(w), QString(), QString(), span));
                    return build(nodes::brace(
                        inner, down ? QStringLiteral("\u23DE") : QStringLiteral("\u23DF"), down, span));
                }
                auto piece = [&](char32_t cp, const char* name) {
                    return build(nodes::sym(QString::fromUcs4(&cp, 1), AtomType::ord, span,
                                            QString::fromLatin1(name)));
                };
                auto bar = [&] { return build(nodes::rule(em(a), em(0.08), em(-0.04), span)); };
                std::vector<NodeId> kids;
                // The upward brace uses the same four pieces and two bars with its left and right
                // halves swapped.
                if (down)
                    kids = {piece(0xF0029, "\\braceld"), bar(), piece(0xF002C, "\\braceru"),
                            piece(0xF002B, "\\bracelu"), bar(), piece(0xF002A, "\\bracerd")};
                else
                    kids = {piece(0xF002B, "\\bracelu"), bar(), piece(0xF002A, "\\bracerd"),
                            piece(0xF0029, "\\braceld"), bar(), piece(0xF002C, "\\braceru")};
                return build(nodes::row(std::move(kids), span));
            }
            if (s.cmd == u"\\rightarrowfill" || s.cmd == u"\\leftarrowfill") {
                if (w <= 0) return build(nodes::space(em(0), QString(), QString(), span));
                // The arrow takes its length from its label, here a blank. The label is 0.7 em
                // shorter than w, and the maximum keeps it from going negative for narrow fills.
                const NodeId above =
                    build(nodes::space(em(std::max(0.0, w - 0.7)), QString(), QString(), span));
                return build(nodes::xarrow(s.cmd == u"\\rightarrowfill" ? QStringLiteral("\\xrightarrow")
                                                                        : QStringLiteral("\\xleftarrow"),
                                           above, kNoNode, span));
            }
            if (s.cmd == u"\\hrulefill") return build(nodes::rule(em(w), em(0.04), std::nullopt, span));
            // TeX's different orders of infinite glue are not told apart: these four commands
            // receive equal shares.
            if (s.cmd == u"\\hfill" || s.cmd == u"\\hfil" || s.cmd == u"\\hfilll" || s.cmd == u"\\hss")
                return build(nodes::space(em(w), QString(), QString(), span));
            // An ordinary space keeps its own width.
            return id;
        }
        case NodeKind::row: {
            // The flag is carried over so that a braced group is still one after the rebuild.
            const bool braced = fields::row(x).braced;
            std::vector<NodeId> kids;
            for (NodeId k : childrenOf(id)) kids.push_back(_withFills(k, w));
            return build(nodes::row(std::move(kids), span, braced, false));
        }
        case NodeKind::textgroup: {
            const fields::TextGroup t = fields::textgroup(x);
            return build(nodes::textgroup(_withFills(t.body, w), t.cmd.value_or(QString()), span));
        }
        case NodeKind::font: {
            const fields::Font f = fields::font(x);
            return build(nodes::font(_withFills(f.body, w), f.font, span));
        }
        case NodeKind::color: {
            const fields::Color c = fields::color(x);
            return build(nodes::color(_withFills(c.body, w), c.color, span));
        }
        default:
            return id;
    }
}

// For content with no target width to fill: each fill gets a fixed 2 em, so two fills add up to 4
// em.
Box Engine::_fillBox(NodeId id, const LayoutContext& ctx) {
    return nodeBox(_withFills(id, 2), ctx);
}

// ---------------------------------------------------------------------------------------------
// The array

Box Engine::_array(NodeId id, const LayoutContext& ctx) {
    // Lists need to know whether they are nested; other environments skip the depth counter and
    // never hang.
    const fields::Array a = fields::array(node(id));
    if (a.env != u"itemize" && a.env != u"enumerate" && a.env != u"description")
        return _arrayBox(id, ctx, false);
    // d is the depth before this list: 0 for an outermost one, 1 or more inside another list. The
    // counter stays raised while the cells are laid out, which is how an inner list sees it.
    const int d = _listDepth++;
    // Lowers the depth on leaving the function, also when the layout throws.
    struct Restore {
        int& depth;
        ~Restore() { --depth; }
    } restore{_listDepth};
    // A nested list hangs from its first row's baseline, so that its first item lines up with the
    // label of the enclosing item.
    return _arrayBox(id, ctx, d >= 1);
}

// Works in passes that depend on each other: preamble, cells at natural size, column widths, row
// heights, then painting with y growing downwards from the array's top. The baseline is chosen
// last, and equation numbers and delimiters are added around the finished box.
Box Engine::_arrayBox(NodeId id, const LayoutContext& ctx, bool hang) {
    const Node& n = node(id);
    if (!n.array) return Box();
    // Shared ownership keeps the rows and columns alive while cell layout builds new nodes. The
    // reference n is not used after the next few lines.
    const std::shared_ptr<const ArrayBody> body = n.array;
    const fields::Array a = fields::array(n);
    if (a.kind == u"cd") return _cd(id, ctx);
    const ItemInfo info = this->info(id);

    // Three contexts are in use: ctx gives the rules their colour, outer (perhaps shrunk to 0.8)
    // sizes the delimiters and the axis, and cellCtx sets the cells.
    LayoutContext outer = ctx;
    if ((a.container && *a.container == u"medsize") || a.env == u"mmatrix") outer.sizeMultiplier *= 0.8;
    const bool alignedKind =
        a.kind == u"aligned" || a.kind == u"gathered" || a.kind == u"equation" || a.kind == u"multline";
    LayoutContext cellCtx = outer;
    // An explicit style wins; otherwise equation-like kinds use display style and the rest text
    // style.
    cellCtx.style = a.style ? *a.style : alignedKind ? MathStyle::display : MathStyle::text;
    cellCtx.cramped = false;
    // Lengths below are in layout units, so a factor in em is multiplied by this cell scale.
    const double em = cellCtx.scale();
    const bool small = a.env == u"subarray" || a.env == u"smallmatrix";
    // Scales the minimum row height. An explicit stretch wins even in the small environments.
    const double stretch = a.stretch ? *a.stretch : small ? 0.5 : 1.0;
    const bool isList = a.env == u"itemize" || a.env == u"enumerate" || a.env == u"description";
    const bool eqnarray = a.env.startsWith(u"eqnarray");

    // Column preamble (arrays only).
    std::vector<QChar> aligns;
    std::map<int, double> paragraphWidths;
    std::map<int, QChar> lineAligns;
    std::map<int, std::vector<LineStyle>> separators;
    std::map<int, NodeId> spacers;
    std::vector<int> spacerOrder;
    if (a.kind == u"array") {
        for (const ColumnSpec& c : body->cols) {
            // i is the number of columns read so far, so it names the next column and also the
            // boundary to its left. "|c|c|" puts rules at boundaries 0, 1 and 2.
            const int i = int(aligns.size());
            switch (c.type) {
                case ColumnSpec::Type::separator:
                    separators[i].push_back(c.style);
                    break;
                case ColumnSpec::Type::spacer:
                    // A second spacer at the same boundary replaces the first one's content but is
                    // listed once, so it is painted once.
                    if (!spacers.count(i)) spacerOrder.push_back(i);
                    spacers[i] = c.content;
                    break;
                case ColumnSpec::Type::align:
                    // A width turns the column into a paragraph column, whose lines are broken to
                    // that width.
                    if (c.width) {
                        paragraphWidths[i] = cellCtx.length(*c.width);
                        lineAligns[i] = c.lineAlign().at(0);
                    }
                    aligns.push_back(c.align.isEmpty() ? QChar(u'c') : c.align.at(0));
                    break;
            }
        }
    }
    // Alignment for a column the preamble does not cover, or from the kind alone when given is
    // empty.
    auto defaultAlign = [&](int index, const std::vector<QChar>& given) -> QChar {
        if (index < int(given.size())) return given[size_t(index)];
        // A matrix takes the first alignment in its specification for the remaining columns too.
        if (a.kind == u"matrix") {
            for (const ColumnSpec& c : body->cols)
                if (c.type == ColumnSpec::Type::align) return c.align.isEmpty() ? QChar(u'c') : c.align.at(0);
            return u'c';
        }
        if (a.kind == u"aligned") {
            // eqnarray repeats right, centre, left; the other aligned environments alternate right
            // and left, so that each pair meets at its alignment point.
            if (eqnarray) return QStringLiteral("rcl").at(index % 3);
            return index % 2 == 0 ? u'r' : u'l';
        }
        if (a.kind == u"cases") return u'l';
        return u'c';
    };
    // Widths of list and proof cells.
    if (a.env == u"proof" && _listCellWidth) {
        if (aligns.empty()) aligns.push_back(u'l');
        // Inside a list cell, the proof wraps to that cell's width less 1 em, the two default
        // separations of 0.5 em beside its column.
        paragraphWidths[0] = *_listCellWidth - em;
    }
    if (isList && _listCellWidth && aligns.size() == 2) {
        // The labels are laid out once in advance, because the text column gets what the widest
        // label leaves.
        double labels = 0;
        for (const ArrayRow& r : body->rows)
            if (!r.cells.empty()) labels = std::max(labels, nodeBox(r.cells[0], cellCtx).width());
        // 2 em equals the default separations on both sides of two columns, 4 * 0.5 em.
        const double rest = *_listCellWidth - labels - 2 * em;
        // With too little room left, the text column keeps whatever width the preamble gave it, or
        // none.
        if (rest > 2 * em) paragraphWidths[1] = rest;
    }

    // The cell grid.
    int spanLimit = aligns.empty() ? 10 : int(aligns.size());
    for (const ArrayRow& r : body->rows) spanLimit = std::max(spanLimit, int(r.cells.size()));
    int columnCount = int(aligns.size());
    const std::vector<QChar> givenAligns = aligns;
    std::vector<std::vector<Cell>> grid;
    grid.reserve(body->rows.size());
    // Recognises a cell that is exactly one text group made by \intertext or \shortintertext;
    // shortOnly accepts the latter alone.
    auto isInterText = [this](NodeId c, bool shortOnly) {
        if (!has(c) || node(c).kind != NodeKind::row || node(c).childSlots.size() != 1) return false;
        const NodeId t = node(c).childSlots[0].second;
        if (!has(t) || node(t).kind != NodeKind::textgroup) return false;
        const auto cmd = fields::textgroup(node(t)).cmd;
        if (!cmd) return false;
        return *cmd == u"\\shortintertext" || (!shortOnly && *cmd == u"\\intertext");
    };
    for (const ArrayRow& r : body->rows) {
        std::vector<Cell> cells;
        // Such a row lies outside the columns: it widens the whole array if needed but no single
        // column.
        if (r.cells.size() == 1 && isInterText(r.cells[0], false)) {
            Cell c;
            c.box = nodeBox(r.cells[0], cellCtx);
            c.span = 0;
            c.align = u'l';
            c.full = true;
            cells.push_back(std::move(c));
            grid.push_back(std::move(cells));
            continue;
        }
        int col = 0;
        for (NodeId cellNode : r.cells) {
            NodeId m = cellNode;
            if (has(m) && node(m).kind == NodeKind::row && node(m).childSlots.size() == 1 &&
                node(node(m).childSlots[0].second).kind == NodeKind::multicolumn)
                m = node(m).childSlots[0].second;
            Cell c;
            std::optional<QChar> given;
            if (has(m) && node(m).kind == NodeKind::multicolumn) {
                const fields::MultiColumn mc = fields::multicolumn(node(m));
                // The inner maximum keeps the upper bound at 1 or more, as std::clamp requires.
                // With spanLimit 3 and col 1, a count of 5 becomes 2.
                c.span = std::clamp(mc.count, 1, std::max(1, spanLimit - col));
                const ShortSpec spec = readColumnsText(mc.cols);
                c.rules = edgeRules(spec);
                // The first letter of its own preamble sets the cell's alignment, ahead of the
                // column's.
                for (const auto& e : spec.entries)
                    if (const QChar* l = std::get_if<QChar>(&e)) {
                        given = *l;
                        break;
                    }
                m = mc.body;
            }
            // A multi-row cell, possibly inside single-child rows and text groups.
            for (NodeId probe = m; has(probe);) {
                const Node& p = node(probe);
                if (p.kind == NodeKind::multirow) {
                    m = probe;
                    break;
                }
                if (p.kind == NodeKind::row && p.childSlots.size() == 1) {
                    probe = p.childSlots[0].second;
                } else if (p.kind == NodeKind::textgroup && has(fields::body(p)) &&
                           node(fields::body(p)).childSlots.size() == 1) {
                    probe = node(fields::body(p)).childSlots[0].second;
                } else {
                    break;
                }
            }
            if (has(m) && node(m).kind == NodeKind::multirow) {
                const fields::MultiRow mr = fields::multirow(node(m));
                NodeId text = mr.body;
                // A body with a fixed width is broken into lines as text, so a bare row is first
                // wrapped in a text group.
                if (mr.width && has(text) && node(text).kind == NodeKind::row)
                    text = build(nodes::textgroup(text, QString(), node(text).span));
                const Box content = mr.width
                                        ? _paragraph(text, cellCtx, u'l', u'l', cellCtx.length(*mr.width))
                                        : nodeBox(mr.body, cellCtx);
                c.multirow = std::make_pair(m, content);
            }
            // Colours are looked for among the direct children; if several of one sort occur, the
            // last one counts.
            if (has(m) && node(m).kind == NodeKind::row)
                for (NodeId k : childrenOf(m))
                    if (node(k).kind == NodeKind::cellcolor) {
                        const fields::CellColor cc = fields::cellcolor(node(k));
                        (cc.row ? c.rowBackground : c.background) = cc.color;
                    }
            // In "a &= b" the cell at an odd column begins with the relation, which needs an
            // operand on its left for its spacing. In eqnarray the relation has a column of its
            // own.
            const bool oddAligned = a.kind == u"aligned" && !eqnarray && col % 2 == 1;
            // A cell spanning several columns is not wrapped to the width of its first one.
            const std::optional<double> p = c.span == 1 && paragraphWidths.count(col)
                                                ? std::optional<double>(paragraphWidths[col])
                                                : std::nullopt;
            NodeId content = m;
            // The cell is measured with its fills at zero, so they do not widen the column; the
            // painting pass stretches them to the width other cells have set.
            if (_countFills(m) >= 1) {
                content = _withFills(m, 0);
                c.source = m;
            }
            if (c.multirow) {
                // A box of bare metrics: the content widens its column and adds its height to its
                // own row, but is drawn later from multirow.
                c.box = Box(c.multirow->second.width(), c.multirow->second.height(), 0);
            } else if (p) {
                // Lists and proofs inside this cell read _listCellWidth to find their room.
                // Restore puts the enclosing value back after each cell, so it does not leak into
                // the next.
                std::optional<double> saved = _listCellWidth;
                if (isList) _listCellWidth = *p;
                struct Restore {
                    std::optional<double>& slot;
                    std::optional<double> value;
                    bool active;
                    ~Restore() {
                        if (active) slot = value;
                    }
                } restore{_listCellWidth, saved, isList};
                const QChar position = col < int(aligns.size()) ? aligns[size_t(col)] : QChar(u'c');
                // Columns given their width by a list or proof have no line alignment from the
                // preamble and fall back to j.
                const QChar lineAlign = lineAligns.count(col) ? lineAligns[col] : QChar(u'j');
                c.box = _paragraph(m, cellCtx, position, lineAlign, *p);
            } else if (!oddAligned) {
                c.box = nodeBox(content, cellCtx);
            } else {
                // A leading relation keeps its spacing against an empty ordinary atom.
                if (has(content) && node(content).kind == NodeKind::row) {
                    const Children kids = childrenOf(content);
                    c.box = _rowAfterOrd(kids.data(), kids.size(), cellCtx);
                } else {
                    c.box = _rowAfterOrd(&content, 1, cellCtx);
                }
            }
            c.align = given ? *given : defaultAlign(col, givenAligns);
            col += c.span;
            cells.push_back(std::move(c));
        }
        // Rows longer than the preamble add columns, whose alignment is filled in after the loop.
        columnCount = std::max(columnCount, col);
        grid.push_back(std::move(cells));
    }
    while (int(aligns.size()) < columnCount) aligns.push_back(defaultAlign(int(aligns.size()), {}));

    // Column geometry.
    const size_t cols = size_t(columnCount);
    // The first pass uses single-column cells alone; spanning cells are handled afterwards, when
    // the separations between columns are known.
    std::vector<double> widths(cols, 0);
    for (const auto& r : grid) {
        int c = 0;
        for (const Cell& cell : r) {
            if (cell.span == 1 && c < columnCount)
                widths[size_t(c)] = std::max(widths[size_t(c)], cell.box.width());
            c += cell.span;
        }
    }
    const double colsep = a.colsep                  ? cellCtx.length(*a.colsep)
                          : a.env == u"smallmatrix" ? 5.0 / 18 * em
                                                    : 0.5 * em;
    // Space beside each column's content, chosen by kind; it adds to the rules and spacers at the
    // boundaries.
    std::vector<double> sepBefore(cols, 0), sepAfter(cols, 0);
    if (a.kind == u"array") {
        for (size_t j = 0; j < cols; ++j) {
            // A spacer replaces the separation on both sides of its boundary: one at boundary j
            // clears the space before column j and after column j - 1.
            sepBefore[j] = spacers.count(int(j)) ? 0 : colsep;
            sepAfter[j] = spacers.count(int(j) + 1) ? 0 : colsep;
        }
        if ((a.env == u"eqnarray" || a.env == u"eqnarray*") && cols > 0)
            sepBefore[0] = sepAfter[cols - 1] = 0;
    } else if (a.kind == u"matrix" || (a.kind == u"aligned" && eqnarray)) {
        // Separation goes between columns and not at the outer edges.
        for (size_t j = 0; j < cols; ++j) {
            sepBefore[j] = j > 0 ? colsep : 0;
            sepAfter[j] = j + 1 < cols ? colsep : 0;
        }
        if (a.kind == u"matrix" && a.env == u"\\bordermatrix" && cols >= 2) {
            // Room for the parentheses, placed further down with the same 0.65 em; the two must
            // stay in step.
            sepAfter[0] += 0.65 * em;
            sepAfter[cols - 1] += 0.65 * em;
        }
    } else if (a.kind == u"cases") {
        if (cols >= 2) sepAfter[0] = em;
    } else if (a.kind == u"aligned") {
        // Nothing separates a right-left pair; 1 em follows each pair but the last. With 4 columns
        // just column 1 gets it.
        for (size_t j = 1; j + 1 < cols; j += 2) sepAfter[j] = em;
    }
    std::map<int, Box> spacerBoxes;
    for (const auto& [b, content] : spacers) spacerBoxes[b] = rowOf(content, cellCtx);
    const double ruleThickness = thick(0.04 * em);
    // Width of a boundary: its spacer, then its rules with 0.2 em between neighbours, so two rules
    // take 2 * ruleThickness + 0.2 em. The empty check matters because size() - 1 would wrap
    // around.
    auto boundaryWidth = [&](int b) {
        double w = spacerBoxes.count(b) ? spacerBoxes[b].width() : 0;
        if (auto it = separators.find(b); it != separators.end() && !it->second.empty())
            w += double(it->second.size()) * ruleThickness + double(it->second.size() - 1) * 0.2 * em;
        return w;
    };
    if (a.kind == u"multline" && cols == 1)
        for (const ColumnSpec& c : body->cols)
            if (c.type == ColumnSpec::Type::align) {
                // A multline takes at least this width, which gives its first and last lines room
                // to move apart.
                if (c.width) widths[0] = std::max(cellCtx.length(*c.width), widths[0]);
                break;
            }
    // Widens columns for spanning cells. The shortfall goes to the last column covered: widths 1
    // and 1 with 1 between them cover 3, so a cell of 4 raises the second to 2. Later cells see
    // the widened columns.
    for (const auto& r : grid) {
        int c = 0;
        for (const Cell& cell : r) {
            if (cell.span >= 2 && c < columnCount) {
                const int l = std::min(columnCount, c + cell.span) - 1;
                double covered = 0;
                for (int j = c; j <= l; ++j) covered += widths[size_t(j)];
                for (int j = c; j < l; ++j)
                    covered += sepAfter[size_t(j)] + boundaryWidth(j + 1) + sepBefore[size_t(j + 1)];
                if (covered < cell.box.width()) widths[size_t(l)] += cell.box.width() - covered;
            }
            c += cell.span;
        }
    }
    // boundaryX is where a boundary's spacer and rules begin, columnX where a column's content
    // begins. There is one more boundary than there are columns.
    std::vector<double> columnX(cols, 0), boundaryX(cols + 1, 0);
    double x = 0;
    for (size_t j = 0; j < cols; ++j) {
        boundaryX[j] = x;
        columnX[j] = x + boundaryWidth(int(j)) + sepBefore[j];
        x = columnX[j] + widths[j] + sepAfter[j];
    }
    boundaryX[cols] = x;
    double totalWidth = x + boundaryWidth(columnCount);
    for (const auto& r : grid)
        for (const Cell& cell : r)
            if (cell.full) totalWidth = std::max(totalWidth, cell.box.width());

    // Row geometry.
    const size_t rows = grid.size();
    const bool substack = a.kind == u"substack";
    // The strut gives a row at least 1.2 em in total at stretch 1, split 0.84 above and 0.36 below
    // the baseline.
    const double strutH = substack ? 0 : 0.84 * stretch * em, strutD = substack ? 0 : 0.36 * stretch * em;
    // Extra space between rows, for equation-like kinds alone.
    const double jot = alignedKind ? (a.jot ? cellCtx.length(*a.jot) : 0.3 * em) : 0;
    std::vector<double> heights(rows), depths(rows);
    for (size_t r = 0; r < rows; ++r) {
        double h = strutH, d = strutD;
        for (const Cell& cell : grid[r]) {
            h = std::max(h, cell.box.height());
            d = std::max(d, cell.box.depth());
        }
        const ArrayRow& ar = body->rows[r];
        // Added after the maximum, so a deep cell does not absorb the gap. A negative gap draws
        // the next row closer.
        if (ar.gap) d += cellCtx.length(*ar.gap);
        d += _vspaceIn(ar.cells.data(), ar.cells.size()) * em;
        if (r + 1 < rows) d += jot;
        // Without struts, a stacked line still gets a small minimum, so that an empty one does not
        // vanish.
        if (substack) {
            h = std::max(h, 0.5 * em);
            d = std::max(d, 0.15 * em);
        }
        heights[r] = h;
        depths[r] = d;
    }
    // Boundary b lies above row b; the last one, b == rows, lies below the final row.
    auto rulesAt = [&](size_t b) -> const std::vector<HLine>& {
        return b < rows ? body->rows[b].hlines : body->bottomHlines;
    };
    // Rules at one boundary are 0.2 em apart, so two rules reserve one gap, plus the space they
    // ask for above and below. Their thickness reserves nothing.
    std::vector<double> ruleSpace(rows + 1, 0);
    for (size_t b = 0; b <= rows; ++b) {
        const auto& list = rulesAt(b);
        double s = list.size() >= 2 ? double(list.size() - 1) * 0.2 * em : 0;
        for (const HLine& h : list) s += (h.above + h.below) * em;
        ruleSpace[b] = s;
    }
    std::vector<double> baselines(rows);
    double y = 0;
    for (size_t r = 0; r < rows; ++r) {
        y += ruleSpace[r];
        const NodeId first = body->rows[r].cells.empty() ? kNoNode : body->rows[r].cells[0];
        // List items after the first get 0.4 em above them, except rows whose first cell is
        // present but empty, that is, without a label.
        if (isList && r >= 1 &&
            !(has(first) && node(first).kind == NodeKind::row && node(first).childSlots.empty()))
            y += 0.4 * em;
        const bool inter = grid[r].size() == 1 && grid[r][0].full;
        const bool shortInter = inter && isInterText(first, true);
        // Interposed text has 1 em above and below, its short form 0 and 0.7 em. Neither is added
        // at the outer edge of the array.
        if (inter && r >= 1) y += shortInter ? 0 : em;
        y += heights[r];
        baselines[r] = y;
        y += depths[r];
        if (inter && r + 1 < rows) y += shortInter ? 0.7 * em : em;
    }
    const double totalHeight = y + ruleSpace[rows];

    // Items: colours and cells, in painting order (the cells' boxes are placed, not copied).
    std::vector<Box::Placed> parts;
    // Colours and rules carry absolute coordinates inside a box of zero size, so they do not
    // affect metrics.
    auto item = [&](DisplayItem i) { parts.push_back({Box::single(0, 0, 0, std::move(i)), 0, 0}); };
    // Takes x before y, while Placed stores y first. Boxes without items can be dropped because
    // the final metrics are set explicitly.
    auto place = [&](const Box& b, double dx, double dy) {
        if (b.hasItems()) parts.push_back({b, dy, dx});
    };
    auto rect = [&](double rx, double ry, double rw, double rh, std::optional<LatexColor> color) {
        item(rectItem(rx, ry, rw, rh, color, info));
    };
    const bool multline = a.kind == u"multline";
    // Backgrounds are added before the content of their row, and spacers and rules after the
    // cells, so later parts paint over earlier ones.
    for (size_t r = 0; r < rows; ++r) {
        const double top = baselines[r] - heights[r], extent = heights[r] + depths[r];
        // The first cell in the row that names a row colour decides it.
        for (const Cell& cell : grid[r])
            if (cell.rowBackground) {
                rect(0, top, totalWidth, extent, cell.rowBackground);
                break;
            }
        int c = 0;
        for (const Cell& cell : grid[r]) {
            if (cell.full) {
                place(cell.box, 0, baselines[r]);
                continue;
            }
            if (c >= columnCount) break;
            // Last column covered; w then runs from the first column's content edge to this one's,
            // including the separations between.
            const int l = std::min(columnCount, c + cell.span) - 1;
            const double cx = columnX[size_t(c)];
            const double w = columnX[size_t(l)] + widths[size_t(l)] - cx;
            QChar letter = cell.align;
            // The first line goes left, the last right and those between are centred; a single
            // line counts as the first.
            if (multline) letter = r == 0 ? u'l' : r + 1 == rows ? u'r' : u'c';
            const double free = w - cell.box.width();
            // Paragraph cells already have their column's width and start at its left edge.
            // Letters not listed here are centred.
            const double offset = letter == u'l' || letter == u'p' || letter == u'm' || letter == u'b' ? 0
                                  : letter == u'r'                                                     ? free
                                                   : free / 2;
            // The fill extends across the separations on both sides, up to the neighbouring
            // boundaries.
            if (cell.background)
                rect(cx - sepBefore[size_t(c)], top, w + sepBefore[size_t(c)] + sepAfter[size_t(l)], extent,
                     cell.background);
            bool placed = false;
            if (cell.source != kNoNode) {
                const int k = _countFills(cell.source);
                // Stretches if there is room beyond rounding error; otherwise the collapsed box is
                // placed as it is.
                if (k >= 1 && w > cell.box.width() + 1e-9) {
                    const double natural = nodeBox(_withFills(cell.source, 0), cellCtx).width();
                    // The free width is shared equally: a 5 em column with 2 em of natural content
                    // and two fills gives each 1.5 em. _withFills expects em, hence the division
                    // by em in the next call.
                    const double f = (w - natural) / k;
                    place(nodeBox(_withFills(cell.source, f / em), cellCtx), cx, baselines[r]);
                    placed = true;
                }
            }
            if (!placed && cell.multirow) {
                const fields::MultiRow mr = fields::multirow(node(cell.multirow->first));
                const Box& content = cell.multirow->second;
                size_t first = r, last = r;
                // A positive count reaches downwards and a negative one upwards, both including
                // the cell's own row: -2 in row 3 covers rows 2 and 3. Signed 64-bit arithmetic
                // keeps the subtraction from wrapping, and the result is held within the grid.
                if (mr.count < 0) {
                    first = size_t(std::max<qint64>(0, qint64(r) + mr.count + 1));
                } else if (mr.count > 0) {
                    last = size_t(std::min<qint64>(qint64(r) + mr.count - 1, qint64(rows) - 1));
                }  // a count of 0 covers the cell's own row
                const double t = baselines[first] - heights[first], b = baselines[last] + depths[last];
                // Aligns with the first or last baseline on request; otherwise the content's
                // middle is put at the middle of the rows. With t = 0, b = 4, height 1 and depth
                // 0.5, my is 2.25 and the content spans 1.25 to 2.75.
                double my = mr.pos && *mr.pos == u"t" ? baselines[first]
                            : mr.pos && *mr.pos == u"b"
                                ? baselines[last]
                                : (t + b) / 2 + (content.height() - content.depth()) / 2;
                // Positive lengths move the content up, since y grows downwards.
                if (mr.move) my -= cellCtx.length(*mr.move);
                const double mfree = w - content.width();
                const double mx = cx + (cell.align == u'r' ? mfree : cell.align == u'c' ? mfree / 2 : 0);
                place(content, mx, my);
                placed = true;
            }
            if (!placed) place(cell.box, cx + offset, baselines[r]);
            c += cell.span;
        }
    }
    // A spacer is repeated on each row's baseline, in the width boundaryWidth reserved for it.
    for (int b : spacerOrder)
        for (size_t r = 0; r < rows; ++r) place(spacerBoxes[b], boundaryX[size_t(b)], baselines[r]);

    // Vertical rules: the preamble's, split where a row's multi-column cells change them.
    std::vector<std::map<int, std::vector<LineStyle>>> rowRules(rows);
    for (size_t r = 0; r < rows; ++r) {
        int at = 0;
        for (const Cell& cell : grid[r]) {
            const int e = at + cell.span;
            // A stored empty list differs from no entry: it blanks the preamble's rules at
            // boundaries inside the span. A cell at column 1 spanning 2 blanks boundary 2 and sets
            // boundary 3.
            for (int b = at + 1; b < e; ++b) rowRules[r][b] = {};
            if (cell.rules) {
                rowRules[r][e] = cell.rules->second;
                // Left rules count in the first column alone; further right, that boundary belongs
                // to the cell before.
                if (at == 0) rowRules[r][0] = cell.rules->first;
            }
            at = e;
        }
    }
    // Boundaries with rules in the preamble or in some row, without duplicates, so that none is
    // drawn twice.
    std::vector<int> boundaries;
    for (const auto& [b, _] : separators) boundaries.push_back(b);
    for (const auto& m : rowRules)
        for (const auto& [b, _] : m)
            if (std::find(boundaries.begin(), boundaries.end(), b) == boundaries.end())
                boundaries.push_back(b);
    // Starts after the spacer and steps as boundaryWidth counted, so the rules fit the space
    // reserved for them.
    auto drawStyles = [&](int b, const std::vector<LineStyle>& styles, double y0, double y1) {
        double rx = boundaryX[size_t(b)] + (spacerBoxes.count(b) ? spacerBoxes[b].width() : 0);
        for (LineStyle s : styles) {
            if (s == LineStyle::solid) {
                rect(rx, y0, ruleThickness, y1 - y0, ctx.color);
            } else {
                // A line is placed by its centre, a rectangle by its left edge, hence the half
                // thickness.
                item(lineItem(rx + ruleThickness / 2, y0, rx + ruleThickness / 2, y1, ruleThickness,
                              ctx.color, info, true));
            }
            rx += ruleThickness + 0.2 * em;
        }
    };
    for (int b : boundaries) {
        if (b > columnCount) continue;
        const std::vector<LineStyle> preamble =
            separators.count(b) ? separators[b] : std::vector<LineStyle>{};
        // Without rows there are no runs to follow, so the preamble's rules are drawn directly.
        if (rows == 0) {
            drawStyles(b, preamble, 0, totalHeight);
            continue;
        }
        auto stylesOf = [&](size_t r) {
            const auto it = rowRules[r].find(b);
            return it != rowRules[r].end() ? it->second : preamble;
        };
        // Neighbouring rows with equal rules form one run drawn as a single stroke, which avoids
        // joints between rows.
        size_t r0 = 0;
        while (r0 < rows) {
            const std::vector<LineStyle> s = stylesOf(r0);
            size_t r1 = r0;
            while (r1 + 1 < rows && sameStyles(stylesOf(r1 + 1), s)) ++r1;
            // A run starts at the bottom of the row before it rather than at its own top, so it
            // also crosses the space of horizontal rules and text gaps. The last run reaches the
            // full height.
            const double y0 = r0 == 0 ? 0 : baselines[r0 - 1] + depths[r0 - 1];
            const double y1 = r1 + 1 == rows ? totalHeight : baselines[r1] + depths[r1];
            drawStyles(b, s, y0, y1);
            r0 = r1 + 1;
        }
    }
    // Horizontal rules.
    for (size_t b = 0; b <= rows; ++b) {
        double ry = b == 0 ? 0 : baselines[b - 1] + depths[b - 1];
        for (const HLine& h : rulesAt(b)) {
            ry += h.above * em;
            // A weight of zero draws nothing and just adds its vertical space.
            if (h.weight == 0) {
                ry += h.below * em;
                continue;
            }
            // A partial rule in an array without columns has nothing to span: it is dropped.
            if ((h.from || h.to) && cols == 0) continue;
            const double t = h.weight * ruleThickness;
            // Turns a column number counted from 1 into an index inside the grid: 9 in a
            // three-column array becomes 2. It needs at least one column, which the check above
            // ensures.
            auto clampColumn = [&](int v) { return size_t(std::clamp(v - 1, 0, columnCount - 1)); };
            // Partial rules include the separations beside their end columns; without limits the
            // rule spans the total width.
            const double x1 = h.from ? columnX[clampColumn(*h.from)] - sepBefore[clampColumn(*h.from)] : 0;
            const double x2 =
                h.to ? columnX[clampColumn(*h.to)] + widths[clampColumn(*h.to)] + sepAfter[clampColumn(*h.to)]
                     : totalWidth;
            if (h.style == LineStyle::solid) {
                // The rule is centred on ry, as the dashed line is.
                rect(x1, ry - t / 2, x2 - x1, t, ctx.color);
            } else {
                item(lineItem(x1, ry, x2, ry, t, ctx.color, info, true));
            }
            ry += 0.2 * em + h.below * em;
        }
    }
    // The parentheses of \bordermatrix.
    double parenTop = 0, parenBottom = 0;
    std::optional<double> parenCentre;
    if (a.env == u"\\bordermatrix" && cols >= 2 && rows >= 2) {
        // The parentheses enclose the rows below the first, leaving out the border row.
        const double t = baselines[1] - heights[1], b = baselines[rows - 1] + depths[rows - 1];
        const double centre = (t + b) / 2;
        const Box p = _delimiter(QStringLiteral("("), outer, info, b - t);
        const Box q = _delimiter(QStringLiteral(")"), outer, info, b - t);
        const double py = centre + (p.height() - p.depth()) / 2, qy = centre + (q.height() - q.depth()) / 2;
        place(p, columnX[1] - sepBefore[1] - 0.65 * em, py);
        place(q, columnX[cols - 1] + widths[cols - 1], qy);
        // Tall parentheses may stick out above or below the rows; these extents widen the final
        // height and depth.
        parenTop = py - p.height();
        parenBottom = py + p.depth();
        parenCentre = centre;
    }
    // The baseline.
    const double axis = outer.c(C::axisHeight);
    double ref = 0;
    // ref is the distance from the array's top down to its baseline. By default the middle sits on
    // the math axis: a total height of 4 with an axis of 0.25 gives ref = 2.25, hence height 2.25
    // and depth 1.75.
    if ((hang || (a.pos && *a.pos == u"t")) && rows > 0)
        ref = baselines[0];
    else if (a.pos && *a.pos == u"b" && rows > 0)
        ref = baselines[rows - 1];
    else
        ref = parenCentre.value_or(totalHeight / 2) + axis;
    // The metrics come from the computed geometry, because colours and rules were added as boxes
    // of zero size.
    Box box = Box::vbox(parts).raise(ref).withMetrics(totalWidth, std::max(ref, ref - parenTop),
                                                      std::max(totalHeight - ref, parenBottom - ref));

    // Equation numbers of a top-level array.
    if (_topArrays.contains(id)) {
        const bool sub = a.container && *a.container == u"subequations";
        if (sub) {
            // The group uses up one equation number for all its rows and restarts the letters; the
            // number is cleared after the loop so that later equations count normally.
            _subequationNumber = ++_equationCounter;
            _subequationLetter = 0;
        }
        for (size_t r = 0; r < rows; ++r) {
            const ArrayRow& ar = body->rows[r];
            // An explicit tag takes precedence over automatic numbering. Positions are stored
            // relative to the array's baseline, positive downwards.
            if (ar.tag != kNoNode)
                _numbers.push_back(
                    {fields::tag(node(ar.tag)).left, _tagBox(ar.tag, cellCtx), baselines[r] - ref});
            else if (ar.numbered)
                _numbers.push_back({false, _autoNumber(cellCtx, id), baselines[r] - ref});
        }
        _subequationNumber.reset();
    }
    // Delimiters.
    if (a.left || a.right) {
        // Delimiters are symmetric about the axis, so the larger of the two extents from it sets
        // their size.
        const double e = std::max(box.height() - axis, box.depth() + axis);
        const double emOuter = outer.scale();
        // As in TeX, a delimiter may fall a little short of the content: it covers 90.1 % or lacks
        // at most 0.5 em, whichever is larger. At 10 em that is max(9.01, 9.5) = 9.5;
        // equation-like kinds allow less and ask for 9.9.
        const double size = alignedKind ? std::max(2 * e * 0.95, 2 * e - 0.1 * emOuter)
                                        : std::max(2 * e * 0.901, 2 * e - 0.5 * emOuter);
        // With a delimiter on one side only, the other side gets a blank of 0.12 em.
        const Box left = a.left ? _delimiter(*a.left, outer, info, size) : Box::empty(0.12 * emOuter);
        const Box right = a.right ? _delimiter(*a.right, outer, info, size) : Box::empty(0.12 * emOuter);
        box = Box::hbox({left, box, right});
    }
    return box.decorate(cellCtx.color);
}

}  // namespace tovik::latex::layout
