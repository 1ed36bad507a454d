// Rules and skips between array rows, spanning cells, cell colours and the width check of spans.
#include <QRegularExpression>
#include <cmath>

#include "kiv_latex/tex/limits.h"
#include "kiv_latex/tex/parser_env_p.h"
#include "kiv_latex/tex/registers.h"
#include "kiv_latex/tex/scanner.h"

namespace tovik::latex {

using namespace Qt::Literals::StringLiterals;

namespace {

// Reads "2-3", with optional spaces around the dash, as the pair 2 and 3. Nine digits at most keep
// both numbers below 2147483647, so toInt cannot overflow. The order of the two numbers is not
// checked here.
std::optional<std::pair<int, int>> columnRange(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,9})\\s*-\\s*([0-9]{1,9})$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    return std::make_pair(m.captured(1).toInt(), m.captured(2).toInt());
}

// A pure gap is expressed as a rule of weight 0 with space above it, so skips and real rules can
// share one list in their written order.
HLine skipRule(double above) {
    HLine h;
    h.weight = 0;
    h.above = above;
    return h;
}

// The amount of a \vskip, \kern or \vspace inside \noalign, in em.
double amountInEm(LatexParser& p, TokenList amount, const Token& by) {
    // \vspace{5pt} arrives with its braces, while \vskip 5pt has none. Removing an outer pair lets
    // one scan serve both.
    if (amount.size() >= 2 && amount.front().isChar(u'{') && amount.back().isChar(u'}')) {
        amount.erase(amount.begin());
        amount.pop_back();
    }
    if (amount.empty()) return 0;
    std::optional<TexLength> l;
    try {
        // The end mark goes in first and the amount after it in reverse, so the amount is read in
        // its own order with the mark behind it. The mark keeps the scan from running on into the
        // input after the group.
        const Token end = scanEnd({by.span.end, by.span.end});
        p.expander().push(end);
        for (auto it = amount.rbegin(); it != amount.rend(); ++it) p.expander().push(*it);
        TexScanner sc(p.expander());
        l = sc.scanDimen();
        // Removes whatever the scan left of the amount, up to and including the mark. Any rest
        // would be read later as table content.
        for (Token t = p.expander().popRaw(); !t.isEof() && !(t.isControl() && t.text == end.text);
             t = p.expander().popRaw()) {
        }
    } catch (const LimitExceeded& e) {
        // Passing a limit is handed to the parser as an abort, and the caller gets a zero gap
        // instead of an exception.
        p.abort(e);
        return 0;
    }
    // Converts at 10 points to the em, so 5pt gives 0.5. An amount that could not be read counts
    // as 0.
    return l ? l->sizeInPoints() / 10 : 0;
}

// Reads one \noalign group into rules; false when it was given back to the input as text.
bool noalign(LatexParser& p, const Token& token, std::vector<HLine>& rules) {
    const TokenList group = p.rawGroupTokens();
    // A group cut short adds no rules, and true lets the caller continue with its loop instead of
    // expecting text in the input.
    if (p.rawArgumentCut) return true;
    TokenList items;
    for (const Token& t : group)
        if (!t.isSpace()) items.push_back(t);
    // Rules collect here first and reach the caller's list only if the whole group was understood.
    // Otherwise a group such as \hrule followed by words would leave a rule behind and also come
    // back as text.
    std::vector<HLine> read;
    bool understood = true;
    for (size_t i = 0; i < items.size() && understood;) {
        const Token& t = items[i++];
        // Takes the tokens up to the next control sequence, which is the amount of a skip: in
        // \vskip 3pt\hrule it returns "3pt" and leaves i at \hrule.
        auto untilControl = [&] {
            TokenList out;
            while (i < items.size() && !items[i].isControl()) out.push_back(items[i++]);
            return out;
        };
        if (t.text == "\\hrule"_L1) {
            read.push_back(HLine());
            // Tokens after \hrule, such as a width or height, are passed over without effect. Left
            // in place, they would make the group count as text.
            untilControl();
        } else if (t.text == "\\smallskip"_L1) {
            read.push_back(skipRule(0.3));
        } else if (t.text == "\\medskip"_L1) {
            read.push_back(skipRule(0.6));
        } else if (t.text == "\\bigskip"_L1) {
            read.push_back(skipRule(1.2));
        } else if (t.text == "\\vskip"_L1 || t.text == "\\kern"_L1 || t.text == "\\vspace"_L1) {
            read.push_back(skipRule(amountInEm(p, untilControl(), t)));
        } else {
            understood = false;
        }
    }
    if (understood) {
        rules.insert(rules.end(), read.begin(), read.end());
        return true;
    }
    // Not a list of rules: the group is text between the rows.
    MacroExpander& x = p.expander();
    // The pushes run from last to first, so the input then reads \intertext, an opening brace, the
    // original group with its spaces and a closing brace. The added braces get empty spans at the
    // edges of the source text, which keeps later messages at true positions.
    const int at = group.empty() ? token.span.end : group.back().span.end;
    x.push(Token(TokenKind::character, QStringLiteral("}"), {at, at}));
    for (auto it = group.rbegin(); it != group.rend(); ++it) x.push(*it);
    x.push(Token(TokenKind::character, QStringLiteral("{"), {token.span.end, token.span.end}));
    x.push(Token(TokenKind::controlWord, QStringLiteral("\\intertext"), token.span));
    return false;
}

// Skips a "(lr)" trim option.
void skipTrim(LatexParser& p) {
    p.skipRawSpaces();
    if (!p.peekRaw().isChar(u'(')) return;
    // The end-of-input test stops the loop when the closing parenthesis is missing.
    for (Token t = p.popRaw(); !t.isEof() && !t.isChar(u')'); t = p.popRaw()) {
    }
}

// Rejects zero, negative numbers, text and numbers too large for 64 bits, for which toLongLong
// reports failure.
std::optional<qint64> positiveCount(const QString& text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok || n < 1) return std::nullopt;
    return n;
}

// A spanning cell and, when it stands alone in a row, that row.
struct Span {
    NodeId node = kNoNode;
    NodeId row = kNoNode;
};

// Finds a multicolumn that is the cell itself or the single child of the cell's row. A multicolumn
// next to other content is not matched, so such a cell counts as one column in limitSpans.
Span spanningCell(LatexParser& p, NodeId cell) {
    if (!p.tree().contains(cell)) return {};
    const Node& n = p.node(cell);
    if (n.kind == NodeKind::multicolumn) return {cell, kNoNode};
    if (n.kind == NodeKind::row && n.childSlots.size() == 1 &&
        p.node(n.childSlots[0].second).kind == NodeKind::multicolumn)
        return {n.childSlots[0].second, cell};
    return {};
}

// Gives 0 both when the key is absent and when it holds another type, so callers cannot tell these
// from a stored 0.
qint64 intProp(const Node& n, Key key) {
    for (const auto& [k, v] : n.props)
        if (k == key)
            if (auto* i = std::get_if<qint64>(&v)) return *i;
    return 0;
}

QString parserEnvRulesTextProp(const Node& n, Key key) {
    for (const auto& [k, v] : n.props)
        if (k == key)
            if (auto* s = std::get_if<QString>(&v)) return *s;
    return QString();
}

}  // namespace

// Gathers the rules in front of a row and stops, without consuming it, at the first token that is
// not a rule command. The size test bounds how many rounds a long run of rules can take.
std::vector<HLine> LatexParser::hlines() {
    std::vector<HLine> out;
    while (out.size() < size_t(limits::kMaxRulesPerRow)) {
        skipSpaces();
        // The copy matters: n refers into it and is still used after drop() has removed the token
        // from the input.
        const Token t = peek();
        if (!t.isControl()) break;
        const QString& n = t.text;
        if (n == "\\hline"_L1 || n == "\\hdashline"_L1) {
            drop();
            HLine h;
            if (n == "\\hdashline"_L1) h.style = LineStyle::dashed;
            out.push_back(h);
        } else if (n == "\\toprule"_L1 || n == "\\bottomrule"_L1 || n == "\\midrule"_L1 ||
                   n == "\\addlinespace"_L1) {
            drop();
            // An optional width such as the one in \midrule[1pt] is read and ignored, as it would
            // otherwise appear at the start of the first cell.
            rawStringArg(true);
            HLine h;
            h.command = n;
            if (n == "\\toprule"_L1) {
                h.weight = 2;
                h.below = 0.15;
            } else if (n == "\\bottomrule"_L1) {
                h.weight = 2;
                h.above = 0.15;
            } else if (n == "\\midrule"_L1) {
                h.weight = 1.25;
                h.above = h.below = 0.15;
            } else {
                // \addlinespace draws nothing: weight 0 with a gap of 0.25 above.
                h.weight = 0;
                h.above = 0.25;
            }
            out.push_back(h);
        } else if (n == "\\cmidrule"_L1 || n == "\\cline"_L1) {
            drop();
            const bool mid = n == "\\cmidrule"_L1;
            if (mid) {
                skipTrim(*this);
                rawStringArg(true);
            }
            const QString r = rawStringArg().value_or(QString());
            const auto range = columnRange(r);
            if (!range) {
                // A range that was cut short produces no invalidCline error, which is kept for a
                // complete argument that is not a range.
                if (rawArgumentCut) {
                    if (mid) continue;
                    break;
                }
                error(QStringLiteral("invalidCline"), n + QStringLiteral(" needs a column range like 2-3"),
                      t.span);
                continue;
            }
            HLine h;
            if (mid) {
                h.command = n;
                h.weight = 0.75;
                h.above = h.below = 0.1;
            }
            // The columns are stored as written, so \cline{2-3} gives from 2 and to 3. They are
            // not compared with the width of the array here.
            h.from = range->first;
            h.to = range->second;
            out.push_back(h);
        } else if (n == "\\noalign"_L1) {
            drop();
            // After a false return the next token is \intertext, which is no rule, so the row
            // reader has to take over.
            if (!noalign(*this, t, out)) break;
        } else {
            break;
        }
    }
    return out;
}

// Shortens spans that reach past the array. The width is the larger of the declared column count,
// or 10 if none is declared, and the longest row counted in cells. With width 3, a plain cell
// followed by \multicolumn{5} has used 1 and room 2, so the span becomes 2 and an error is
// reported.
void limitSpans(LatexParser& p, std::vector<ArrayRow>& rows, int columnCount) {
    qsizetype width = columnCount < 1 ? 10 : columnCount;
    for (const ArrayRow& r : rows) width = std::max<qsizetype>(width, qsizetype(r.cells.size()));
    for (ArrayRow& r : rows) {
        qint64 used = 0;
        for (NodeId& cell : r.cells) {
            const Span s = spanningCell(p, cell);
            if (s.node == kNoNode) {
                ++used;
                continue;
            }
            const Node& mc = p.node(s.node);
            const qint64 c = intProp(mc, Key::count);
            // Even in a row that is already full a span keeps one column, so a count is never cut
            // to 0.
            const qint64 room = std::max<qint64>(1, width - used);
            if (c <= room) {
                used += c;
                continue;
            }
            const NodeId bodyId = mc.childSlots.empty() ? kNoNode : mc.childSlots[0].second;
            // A multicolumn whose body is a space node marked \hdotsfor is reported under that
            // name, so the message shows the command the user wrote.
            const bool dots = p.tree().contains(bodyId) && p.node(bodyId).kind == NodeKind::space &&
                              parserEnvRulesTextProp(p.node(bodyId), Key::cmd) == "\\hdotsfor"_L1;
            p.error(QStringLiteral("multicolumnTooWide"),
                    QStringLiteral("%1 spans %2 columns; the array has %3 left")
                        .arg(dots ? QStringLiteral("\\hdotsfor") : QStringLiteral("\\multicolumn"))
                        .arg(c)
                        .arg(room),
                    mc.span);
            // The change is made on a copy added as a new node, and the cell then points to that
            // copy. The node already in the tree keeps its count.
            Node copy = mc;
            for (auto& [k, v] : copy.props)
                if (k == Key::count) v = room;
            NodeId replaced = p.add(std::move(copy));
            if (s.row != kNoNode) {
                // A span found inside a row needs that row copied as well, since its child slot
                // has to name the new node.
                Node wrap = p.node(s.row);
                wrap.childSlots[0].second = replaced;
                replaced = p.add(std::move(wrap));
            }
            cell = replaced;
            used += room;
        }
    }
}

// ---- command handlers

NodeId multicolumnCommand(LatexParser& p, const Token& t) {
    const QString countText = p.rawStringArg().value_or(QString()).trimmed();
    // Saved at once, before columnSpec and mathArgument read further arguments. A count that was
    // cut short is replaced by 1 below without an error of its own.
    const bool cut = p.rawArgumentCut;
    const auto n = positiveCount(countText);
    if (!n && !cut)
        p.error(QStringLiteral("invalidMulticolumn"), QStringLiteral("\\multicolumn needs a column count"),
                t.span);
    // Outside an array nothing cuts the count; keep it within what any layout can hold.
    const int count = int(std::min<qint64>(n.value_or(1), 1000));
    const std::vector<ColumnSpec> cols = p.columnSpec(t);
    const NodeId body = p.mathArgument(t);
    return p.add(nodes::multicolumn(count, p.tree().columnsText(cols), p.asRow(body), p.through(t, body)));
}

// Reads the arguments in the order position, row count, an ignored option, width, vertical move
// and body. This order must be kept, because every read takes the next argument from the input. A
// position other than t or b is treated as absent.
NodeId multirowCommand(LatexParser& p, const Token& t) {
    QString pos;
    if (auto o = p.rawStringArg(true)) {
        const QString v = o->trimmed();
        if (v == "t"_L1 || v == "b"_L1) pos = v;
    }
    bool ok = false;
    qint64 count = p.rawStringArg().value_or(QString()).trimmed().toLongLong(&ok);
    // Text that is not a number becomes one row. Negative counts are kept as they are, unlike in
    // \multicolumn.
    if (!ok) count = 1;
    p.rawStringArg(true);
    const QString w = p.rawStringArg().value_or(QString()).trimmed();
    std::optional<Dimension> width;
    // A star or an equals sign leaves the width unset, and so does a length that dimensionOf
    // cannot give.
    if (w != "*"_L1 && w != "="_L1) width = p.dimensionOf(w, &t);
    std::optional<Dimension> move;
    if (auto m = p.rawStringArg(true); m && !m->trimmed().isEmpty()) move = p.dimensionOf(m->trimmed(), &t);
    const NodeId body = p.textArgument(t);
    // Outside text mode the body is wrapped in a textgroup, so it stays text within a math array.
    const NodeId b =
        p.mode() == Mode::text ? body : p.add(nodes::textgroup(p.asRow(body), t.text, p.spanOf(body)));
    auto optional = [](const std::optional<Dimension>& d) { return d ? PropValue(*d) : PropValue(); };
    Node n{NodeKind::multirow,
           p.through(t, b),
           {{Key::count, count},
            {Key::pos, pos.isEmpty() ? PropValue() : PropValue(pos)},
            {Key::width, optional(width)},
            {Key::move, optional(move)}},
           {{Key::none, b}},
           nullptr};
    return p.add(std::move(n));
}

NodeId cellcolorCommand(LatexParser& p, const Token& t) {
    const auto c = p.colorArg(t);
    if (!c) return p.add(nodes::error(QStringLiteral("invalidColor"), t.text, t.span));
    return p.add(nodes::cellcolor(*c, t.text == "\\rowcolor"_L1, t.span));
}

NodeId misplacedRuleCommand(LatexParser& p, const Token& t) {
    // Of the commands reported here, \cline has its argument consumed too, so that its range does
    // not show up as cell content.
    if (t.text == "\\cline"_L1) p.rawStringArg();
    return p.errorNode(QStringLiteral("misplacedRule"),
                       t.text + QStringLiteral(" is only allowed at the start of an array row"), t);
}

NodeId misplacedNoalignCommand(LatexParser& p, const Token& t) {
    // The group is read and thrown away, so the error node stands for the whole construct and not
    // just for the command word.
    p.rawGroupTokens();
    return p.errorNode(QStringLiteral("misplacedNoalign"),
                       QStringLiteral("\\noalign is only allowed between the rows of an alignment"), t);
}

}  // namespace tovik::latex
