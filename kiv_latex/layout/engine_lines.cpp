/*
 * Turns the root row of a formula into finished lines: the row is split at its line breaks, each
 * line is laid out as a row of its own, and the resulting boxes are stacked by their baselines.
 * Equation numbers and the formula's tag are kept beside the root box instead of inside it, so
 * they do not count towards the natural width. _autoNumber hands out numbers in the order it is
 * called, which is why lines are laid out from top to bottom. The counters, _numbers and
 * _topArrays are engine members shared by these steps.
 */
#include <cmath>

#include "kiv_latex/layout/engine_p.h"

namespace tovik::latex::layout {

std::shared_ptr<const MathLayout> Engine::_layoutUnbroken() {
    // Numbering restarts with the layout, so the first plain automatic number is 1.
    _equationCounter = 0;
    const LayoutContext ctx = rootContext();
    // Lines at the root row's line breaks, each break with the gap below its line.
    std::vector<std::vector<NodeId>> lines(1);
    std::vector<std::optional<Dimension>> gaps;
    const NodeId root = _result->root();
    const Children kids = has(root) ? childrenOf(root) : Children();
    lines.back().reserve(kids.size());  // most formulas are one line
    for (NodeId k : kids) {
        if (node(k).kind != NodeKind::newline) {
            lines.back().push_back(k);
            continue;
        }
        // Measured before the next line is opened, while lines.back() is still the line that this
        // break ends.
        const double v = _vspaceIn(lines.back().data(), lines.back().size());
        const std::optional<Dimension> own = fields::newline(node(k)).gap;
        // Vertical space inside the line and the break's own gap merge into one gap in em: 0.5
        // from the line and an own gap of 10 units at scale 10 give 1.5em. With a zero total the
        // own gap passes through as it is, even when there is none.
        if (v != 0) {
            const double g = own ? ctx.length(*own) / ctx.scale() : 0;
            gaps.push_back(Dimension{v + g, LengthUnit::em});
        } else {
            gaps.push_back(own);
        }
        // Each break adds one gap and one line, so gaps stays one shorter than lines, and a break
        // at the very end leaves an empty last line.
        lines.emplace_back();
    }
    Box rootBox;
    if (lines.size() == 1) {
        rootBox = _rowWithNumbers(lines.front(), ctx);
    } else {
        std::vector<Box> boxes;
        boxes.reserve(lines.size());
        for (const auto& line : lines) boxes.push_back(_rowWithNumbers(line, ctx));
        rootBox = _stackLines(boxes, gaps, ctx);
    }
    const double last = _vspaceIn(lines.back().data(), lines.back().size());
    // No break follows the last line, so its vertical space deepens the whole box instead. A zero
    // or negative total is ignored here, while above a break a negative one pulls the lines
    // together.
    if (last > 0) rootBox = rootBox.withSize(rootBox.depth() + last * ctx.scale());
    if (has(_result->tag()))
        _numbers.push_back({fields::tag(node(_result->tag())).left, _tagBox(_result->tag(), ctx), 0});
    // The move has to come after the last reads of lines.back() above.
    _lines = std::move(lines);
    _naturalWidth = rootBox.width();
    auto layout = std::make_shared<MathLayout>();
    layout->root = std::move(rootBox).flattened();
    layout->numbers.reserve(qsizetype(_numbers.size()));
    for (const EquationNumber& n : _numbers)
        layout->numbers.push_back({n.left, Box(n.box).flattened(), n.offset});
    return layout;
}

// Adds up, in em, the vertical space requested anywhere in a run of nodes. An explicit stack
// replaces recursion, and the visiting order is free because the result is a sum.
double Engine::_vspaceIn(const NodeId* nodes, size_t count) {
    double total = 0;
    const LayoutContext& ctx = rootContext();
    // Rows, text groups, font and colour switches are looked into; nothing else is.
    InlineList<NodeId, 16> stack;
    stack.reserve(count);
    for (size_t i = 0; i < count; ++i) stack.push_back(nodes[i]);
    while (!stack.empty()) {
        const NodeId id = stack.back();
        stack.pop_back();
        // A font or colour switch may have no body, so ids are tested when popped, not when
        // pushed.
        if (!has(id)) continue;
        const Node& n = node(id);
        switch (n.kind) {
            case NodeKind::space: {
                const fields::Space s = fields::space(n);
                if (s.cmd == u"\\vspace" && s.width) total += ctx.length(*s.width) / ctx.scale();
                break;
            }
            case NodeKind::row:
                for (NodeId k : childrenOf(id)) stack.push_back(k);
                break;
            case NodeKind::textgroup:
            case NodeKind::font:
            case NodeKind::color:
                stack.push_back(fields::body(n));
                break;
            default:
                break;
        }
    }
    return total;
}

// Places the lines left-aligned, with the first baseline at 0. At scale 1, a depth of 0.3 over a
// height of 0.7 fits into the skip, so the baselines are 1.2 apart; 0.8 over 0.9 does not, and
// they are 1.8 apart. The gap is added in both cases.
Box Engine::_stackLines(const std::vector<Box>& lines, const std::vector<std::optional<Dimension>>& gaps,
                        const LayoutContext& ctx) {
    const double skip = 1.2 * ctx.scale();
    std::vector<Box::Placed> placed;
    placed.reserve(lines.size());
    double y = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            const double d = lines[i - 1].depth(), h = lines[i].height();
            // The gap at index i - 1 belongs to the break between line i - 1 and line i; an unset
            // one counts as 0.
            const double g = i - 1 < gaps.size() && gaps[i - 1] ? ctx.length(*gaps[i - 1]) : 0;
            y += (skip - d - h >= 0 ? skip : d + h + 0.1) + g;
        }
        placed.push_back({lines[i], y, 0});
    }
    return Box::vbox(placed);
}

// Lays out one line while _topArrays names the arrays that stand at its top level.
Box Engine::_rowWithNumbers(const std::vector<NodeId>& line, const LayoutContext& ctx) {
    _topArrays = _topLevelArrays(line);
    // Clearing in a destructor empties the set even when row() throws, so one line's arrays cannot
    // leak into the next layout.
    struct Reset {
        QSet<NodeId>& s;
        ~Reset() { s.clear(); }
    } reset{_topArrays};
    return row(line.data(), line.size(), ctx);
}

// Finds the arrays reached through unbraced rows, enclosures and delimited groups only. An array
// inside another array, a fraction or a script is not collected, since those nodes are not
// descended into.
QSet<NodeId> Engine::_topLevelArrays(const std::vector<NodeId>& line) {
    QSet<NodeId> out;
    InlineList<NodeId, 16> stack;
    stack.reserve(line.size());
    for (auto it = line.rbegin(); it != line.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        const NodeId id = stack.back();
        stack.pop_back();
        if (!has(id)) continue;
        const Node& n = node(id);
        switch (n.kind) {
            case NodeKind::array:
                out.insert(id);
                break;
            case NodeKind::row:
                // Braces hide their content: an array in a braced row does not count as top level.
                if (!fields::row(n).braced)
                    for (NodeId k : childrenOf(id)) stack.push_back(k);
                break;
            case NodeKind::enclose:
                stack.push_back(fields::enclose(n).body);
                break;
            case NodeKind::leftright: {
                const NodeId body = fields::leftright(n).body;
                // The children are pushed directly, so the braced test for rows is not applied to
                // the body of a delimited group.
                if (has(body))
                    for (NodeId k : childrenOf(body)) stack.push_back(k);
                break;
            }
            default:
                break;
        }
    }
    return out;
}

// A tag is set as text whatever the style around it. The starred form shows the bare body, the
// other one goes through _formed for its parentheses or custom form.
Box Engine::_tagBox(NodeId tag, const LayoutContext& ctx) {
    LayoutContext c = ctx;
    c.style = MathStyle::text;
    c.textMode = true;
    const fields::Tag t = fields::tag(node(tag));
    if (t.starred) return _textGroup(t.body, c);
    return _formed(t.body, c, tag);
}

// Wraps a number or tag body. Without a tag form it gets plain parentheses that carry the info of
// infoNode; with one, the form's own left and right parts take their place.
Box Engine::_formed(NodeId rowNode, const LayoutContext& ctx, NodeId infoNode) {
    const auto& form = _result->tagForm();
    if (!form) {
        const ItemInfo i = info(infoNode);
        return Box::hbox({_shapeText(QStringLiteral("("), TextFont{}, ctx, i), _textGroup(rowNode, ctx),
                          _shapeText(QStringLiteral(")"), TextFont{}, ctx, i)});
    }
    NodeId inner = rowNode;
    if (form->format && has(rowNode)) {
        // The span is copied before build(), which may replace the tree that the node lives in.
        const SourceSpan span = node(rowNode).span;
        // mid(1) drops the first character of the format, so \textbf would become the font name
        // textbf. If the node cannot be built, inner stays the unformatted row.
        const NodeId f = build(nodes::font(rowNode, form->format->mid(1), span));
        if (f != kNoNode) inner = build(nodes::row({f}, span));
    }
    return Box::hbox({_textGroup(form->left, ctx), _textGroup(inner, ctx), _textGroup(form->right, ctx)});
}

// Makes the next automatic number. Each call uses one up, so it must run once per number shown.
Box Engine::_autoNumber(const LayoutContext& ctx, NodeId array) {
    int number = 0;
    QString suffix;
    if (!_subequationNumber) {
        number = ++_equationCounter;
    } else {
        // Inside subequations the main counter stands still and only the letter moves on: number 3
        // yields 3a, then 3b. After 26 letters the suffix starts again at a.
        const int k = _subequationLetter++;
        number = *_subequationNumber;
        suffix = QChar(u'a' + k % 26);
    }
    LayoutContext c = ctx;
    c.style = MathStyle::text;
    c.textMode = true;
    const QString digits = QString::number(number) + suffix;
    if (!_result->tagForm()) return _shapeText(u'(' + digits + u')', TextFont{}, c, info(array));
    const SourceSpan span = node(array).span;
    const NodeId text = build(nodes::text(digits, span));
    // A text node that could not be built is passed on as kNoNode, for which _formed skips the
    // format.
    const NodeId r = text == kNoNode ? kNoNode : build(nodes::row({text}, span));
    return _formed(r, c, array);
}

}  // namespace tovik::latex::layout
