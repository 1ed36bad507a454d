// The text environments a formula may hold: itemize, enumerate and description lists, and proof.
#include "kiv_latex/tex/parser_env_p.h"

namespace tovik::latex {

using namespace Qt::Literals::StringLiterals;

namespace {

// Text mode for the environment, and the mode before it back however the reading ends.
struct TextScope {
    LatexParser& p;
    Mode saved;
    explicit TextScope(LatexParser& parser) : p(parser), saved(parser.mode()) { p.setMode(Mode::text); }
    ~TextScope() { p.setMode(saved); }
};

// Raises the parser's own nesting counter for as long as the scope lives, so lists read inside see
// the higher depth, and lowers it again on an exception too.
struct DepthScope {
    int& depth;
    explicit DepthScope(int& d) : depth(d) { ++depth; }
    ~DepthScope() { --depth; }
};

// One row read in its own macro scope.
std::pair<NodeId, Token> scopedRow(LatexParser& p, const Stops& s) {
    p.table().beginGroup();
    try {
        auto r = p.parseRow(s);
        p.table().endGroup();
        return r;
    } catch (...) {
        // The scope is closed before the exception travels on, so the table's groups stay
        // balanced.
        p.table().endGroup();
        throw;
    }
}

bool isListName(QStringView name) {
    return name == u"itemize" || name == u"enumerate" || name == u"description";
}

QString textProp(const Node& n, Key key) {
    for (const auto& [k, v] : n.props)
        if (k == key && std::holds_alternative<QString>(v)) return std::get<QString>(v);
    return QString();
}

// "[...]" after an \item or \begin{proof}: the trimmed row, or none when no bracket follows.
std::optional<NodeId> bracketRow(LatexParser& p) {
    // Blanks are consumed even when no bracket follows; the token after them is only peeked at and
    // stays in the input.
    p.skipRawSpaces();
    if (!p.peekRaw().isChar(u'[')) return std::nullopt;
    p.popRaw();
    Stops s;
    s.bracket = true;
    const auto [row, stop] = p.parseRow(s);
    // The row may also stop at something else, such as the end of input, and that token is left
    // for the next reader.
    if (stop.isChar(u']')) p.drop();
    return trimText(p, row);
}

NodeId textGroup(LatexParser& p, NodeId row) {
    return p.add(nodes::textgroup(p.asRow(row), QString(), p.spanOf(row)));
}

// Ends a list or proof at its stop token. The flag is set both when the input ends in the body
// and, through endEnvironment, when it ends inside the name after \end.
int finish(LatexParser& p, const Token& stop, const QString& name, bool& incomplete) {
    if (stop.isEof()) {
        p.incomplete(QStringLiteral("\\end{%1}").arg(name), stop.span);
        incomplete = true;
        return p.length();
    }
    return endEnvironment(p, stop, name, incomplete);
}

NodeId listArray(LatexParser& p, const QString& name, ArrayKind kind, std::vector<ColumnSpec> cols,
                 std::vector<ArrayRow> rows, bool incomplete, SourceSpan span) {
    ArrayBody body;
    body.rows = std::move(rows);
    // Copied and not moved, because columnsText still needs the columns below.
    body.cols = cols;
    std::vector<Prop> props = ArrayProps{.env = name,
                                                                  .kind = arrayKindName(kind),
                                                                  .cols = p.tree().columnsText(cols),
                                                                  .incomplete = incomplete}
                                                           .list();
    return p.tree().addArray(span, std::move(props), std::move(body));
}

}  // namespace

// Counts a to z, then aa, ab and so on. There is no digit for zero, hence the decrement before
// each division: 28 becomes 27, which gives "b" and leaves 1, and that gives "a", so the label is
// "ab". Zero and negative numbers give an empty label.
QString alphaLabel(int n) {
    QString s;
    while (n > 0) {
        --n;
        s.prepend(QChar(u'a' + n % 26));
        n /= 26;
    }
    return s;
}

QString romanLabel(int n) {
    static const std::pair<int, const char*> pairs[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString s;
    // Needs the values in falling order with pairs such as "iv" among them: 94 takes "xc" and then
    // "iv". Zero or less gives an empty string.
    for (const auto& [v, t] : pairs)
        while (n >= v) {
            s += QLatin1StringView(t);
            n -= v;
        }
    return s;
}

QString listLabel(const QString& name, int n, int depth) {
    if (name == "description"_L1) return QString();
    // The styles repeat after four levels. Item 3 of an enumerate list is "3.", "(c)", "iii." or
    // "C." at depths 0 to 3.
    const int d = depth % 4;
    if (name == "itemize"_L1) {
        static const char16_t bullets[] = {u'\u2022', u'\u2013', u'\u2217', u'\u00B7'};
        return QString(QChar(bullets[d]));
    }
    switch (d) {
        case 0:
            return QString::number(n) + u'.';
        case 1:
            return u'(' + alphaLabel(n) + u')';
        case 2:
            return romanLabel(n) + u'.';
        default:
            return alphaLabel(n).toUpper() + u'.';
    }
}

bool isListEnvironment(const QString& name) {
    return isListName(name);
}

// Reads a list into a two-column array with labels on the left and text on the right. Each turn of
// the loop starts at an unread \item, reads its label and body, and takes the token that stopped
// the body as the next loop condition; finish handles the one that is not an \item.
NodeId listNode(LatexParser& p, const Token& begin, const QString& name) {
    TextScope text(p);
    // Taken before the counter goes up, so an outermost list labels its items with depth 0 and a
    // list inside it with depth 1.
    const int depth = p.listDepth;
    DepthScope deeper(p.listDepth);
    Stops items;
    items.items = true;
    // Whatever stands before the first \item is parsed and then discarded; only the stop token is
    // kept.
    Token stop = scopedRow(p, items).second;
    std::vector<ArrayRow> rows;
    int n = 0;
    const bool description = name == "description"_L1;
    while (stop.isControl() && stop.text == "\\item"_L1) {
        p.drop();
        p.table().beginGroup();
        NodeId body;
        std::optional<NodeId> explicitLabel;
        try {
            // The label shares the group of the item's body, so a definition made in the label
            // still holds in the body.
            explicitLabel = bracketRow(p);
            std::tie(body, stop) = p.parseRow(items);
        } catch (...) {
            p.table().endGroup();
            throw;
        }
        p.table().endGroup();
        ++n;
        // A default label has no source text of its own, so it gets an empty span where the body
        // starts.
        const int at = p.spanOf(body).start;
        const NodeId label =
            explicitLabel
                ? *explicitLabel
                : p.add(nodes::row({p.add(nodes::text(listLabel(name, n, depth), {at, at}))}, {at, at}));
        // Pieces: nested lists stand alone, the runs between them are trimmed text lines.
        std::vector<NodeId> pieces;
        std::vector<NodeId> run;
        auto flush = [&] {
            if (run.empty()) return;
            const SourceSpan s(p.spanOf(run.front()).start,
                               std::max(p.spanOf(run.front()).end, p.spanOf(run.back()).end));
            const NodeId r = trimText(p, p.add(nodes::row(run, s)));
            run.clear();
            // A run that is blank after trimming is dropped, unless it would be the first piece of
            // the item.
            if (!p.rowChildren(r).empty() || pieces.empty()) pieces.push_back(r);
        };
        for (NodeId c : p.rowChildren(body)) {
            const Node& cn = p.node(c);
            if (cn.kind == NodeKind::array && isListName(textProp(cn, Key::env))) {
                flush();
                // Blanks before a leading nested list leave one empty piece; without removing it
                // the nested list would land a row below its label.
                if (pieces.size() == 1 && p.rowChildren(pieces[0]).empty()) pieces.clear();
                pieces.push_back(p.add(nodes::row({c}, cn.span)));
            } else {
                run.push_back(c);
            }
        }
        flush();
        if (pieces.empty()) pieces.push_back(p.add(nodes::row({}, {at, at})));
        // Each piece becomes one array row. Only the first carries the label; the later ones get
        // an empty cell, which keeps their text in the second column.
        for (size_t i = 0; i < pieces.size(); ++i) {
            const SourceSpan ps = p.spanOf(pieces[i]);
            ArrayRow row;
            if (i == 0) {
                const SourceSpan ls = p.spanOf(label);
                NodeId inner = textGroup(p, label);
                if (description) inner = p.add(nodes::font(inner, QStringLiteral("textbf"), ls));
                row.cells.push_back(p.add(nodes::row({inner}, ls)));
            } else {
                row.cells.push_back(p.add(nodes::row({}, {ps.start, ps.start})));
            }
            row.cells.push_back(p.add(nodes::row({textGroup(p, pieces[i])}, ps)));
            rows.push_back(std::move(row));
        }
    }
    bool incomplete = false;
    const int end = finish(p, stop, name, incomplete);
    std::vector<ColumnSpec> cols = {
        ColumnSpec::letter(description ? QStringLiteral("l") : QStringLiteral("r")),
        ColumnSpec::letter(QStringLiteral("l"))};
    return listArray(p, name, ArrayKind::array, std::move(cols), std::move(rows), incomplete,
                     {begin.span.start, std::max(end, begin.span.end)});
}

// Puts title, full stop, body and end mark into a single row, the only cell of a one-column array.
// The title comes from the optional bracket or is the word "Proof".
NodeId proofNode(LatexParser& p, const Token& begin) {
    TextScope text(p);
    const int beginEnd = begin.span.end;
    std::optional<NodeId> title = bracketRow(p);
    if (!title)
        title = p.add(nodes::row({p.add(nodes::text(QStringLiteral("Proof"), {beginEnd, beginEnd}))},
                                 {beginEnd, beginEnd}));
    Stops items;
    items.items = true;
    auto [raw, stop] = scopedRow(p, items);
    const NodeId body = trimText(p, raw);
    bool incomplete = false;
    int end = beginEnd;
    // An \item is not consumed, so it stays in the input for the next reader; finish would drop it
    // as if it were the \end.
    if (!(stop.isControl() && stop.text == "\\item"_L1))
        end = finish(p, stop, QStringLiteral("proof"), incomplete);
    const SourceSpan bs = p.spanOf(body);
    const SourceSpan ts = p.spanOf(*title);
    std::vector<NodeId> kids = {p.add(nodes::font(textGroup(p, *title), QStringLiteral("textit"), ts)),
                                p.add(nodes::text(QStringLiteral(". "), {beginEnd, beginEnd}))};
    for (NodeId c : p.rowChildren(body)) kids.push_back(c);
    // The closing square is added only when the end of the proof was not cut off.
    if (!incomplete) kids.push_back(p.add(nodes::text(QStringLiteral("\u2003\u25A1"), {bs.end, bs.end})));
    const NodeId inner = p.add(nodes::row(std::move(kids), bs));
    ArrayRow row;
    row.cells.push_back(p.add(nodes::row({p.add(nodes::textgroup(inner, QString(), bs))}, bs)));
    return listArray(p, QStringLiteral("proof"), ArrayKind::gathered,
                     {ColumnSpec::letter(QStringLiteral("l"))}, {std::move(row)}, incomplete,
                     {begin.span.start, std::max(end, begin.span.end)});
}

}  // namespace tovik::latex

namespace tovik::latex {

// Reads the arguments in their fixed order, position, height, inner position and width, as in
// "[t][3cm][b]{5cm}". The two in the middle are read only to get past them.
NodeId minipageNode(LatexParser& p, const Token& begin, const EnvSpec& spec) {
    const QString pos = positionOption(p).value_or(QString());
    p.rawStringArg(true);  // height
    p.rawStringArg(true);  // inner position
    // Without a usable width the box is 10em wide.
    const Dimension width = p.sizeArg(begin).value_or(Dimension{10, LengthUnit::em});
    // Empty spacers on both sides keep the column gaps off the box.
    const int at = begin.span.end;
    ColumnSpec spacer;
    spacer.type = ColumnSpec::Type::spacer;
    spacer.content = p.add(nodes::row({}, {at, at}));
    ColumnSpec column = ColumnSpec::letter(QStringLiteral("p"));
    column.width = width;
    return p.arrayNode(begin, QStringLiteral("minipage"), ArrayKind::array, &spec, QString(), false, false,
                       std::vector<ColumnSpec>{spacer, column, spacer}, pos);
}

}  // namespace tovik::latex
