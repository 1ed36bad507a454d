// The math environment, the end of an environment, and the plain-TeX arrays written with a brace
// group (\matrix, \pmatrix, \cases, \eqalignno, ...).
#include "kiv_latex/tex/parser_env_p.h"

namespace tovik::latex {

using namespace Qt::Literals::StringLiterals;

// Closes environments at their stop token and builds the math environment and the plain-TeX arrays
// that take a brace group. endEnvironment expects the stop token still unread: it drops it, reads
// the name that follows and returns the end position, which mathEnvironment uses for its row's
// span. plainArrayCommand maps its command to the spec of a LaTeX environment and leaves the
// reading of rows to arrayNode. The two \eqalignno commands then have their array rebuilt, because
// their third column is a tag and not a cell.
int endEnvironment(LatexParser& p, const Token& stop, const QString& name, bool& incomplete) {
    p.drop();
    const QString other = p.rawStringArg().value_or(QString()).trimmed();
    if (p.rawArgumentCut) {
        incomplete = true;
        return p.length();
    }
    // A wrong name is reported, but the \end counts as read and closes this environment all the
    // same.
    if (other != name)
        p.error(QStringLiteral("mismatchedEnvironment"),
                QStringLiteral("\\begin{%1} ended by \\end{%2}").arg(name, other), stop.span);
    return std::max({p.lastArgEnd, stop.span.end, p.peekRaw().span.start});
}

NodeId mathEnvironment(LatexParser& p, const Token& t) {
    Stops s;
    s.items = true;
    // The body has its own group, so definitions made in it end with the environment.
    p.table().beginGroup();
    auto [row, stop] = p.parseRow(s);
    p.table().endGroup();
    // The input's length stands as the end after a cut-off body or a stray \item; only a real \end
    // replaces it.
    int end = p.length();
    if (stop.isEof()) {
        p.incomplete(QStringLiteral("\\end{math}"), stop.span);
    } else if (stop.isControl() && stop.text == "\\item"_L1) {
        p.drop();
        p.error(QStringLiteral("misplacedItem"), QStringLiteral("\\item outside a list"), stop.span);
    } else {
        bool cut = false;
        end = endEnvironment(p, stop, QStringLiteral("math"), cut);
    }
    return p.add(nodes::row(p.rowChildren(row), {t.span.start, std::max(end, t.span.end)}));
}

NodeId plainArrayCommand(LatexParser& p, const Token& t) {
    p.skipSpaces();
    const Token n = p.peek();
    if (n.isEof()) {
        p.incomplete(QStringLiteral("the argument of ") + t.text, n.span);
        return p.add(nodes::incomplete(QString(), {n.span.start, n.span.start}));
    }
    if (!n.isChar(u'{') || n.noexpand)
        return p.errorNode(QStringLiteral("missingArgument"), t.text + QStringLiteral(" needs {…}"), t);
    p.drop();
    static const QHash<QString, QString> specs = {
        {"\\pmatrix", "pmatrix"}, {"\\cases", "cases*"},       {"\\displaylines", "gather*"},
        {"\\eqalignno", "split"}, {"\\leqalignno", "split"},   {"\\oalign", "minipage"},
        {"\\matrix", "matrix"},   {"\\bordermatrix", "matrix"}};
    // A command without an entry in the table is read as a plain matrix.
    const EnvSpec* spec = environmentSpec(specs.value(t.text, QStringLiteral("matrix")));
    if (t.text == "\\oalign"_L1) {
        ColumnSpec spacer;
        spacer.type = ColumnSpec::Type::spacer;
        spacer.content = p.emptyRow(t.span.end);
        std::vector<ColumnSpec> cols{spacer, ColumnSpec::letter(QStringLiteral("l")), spacer};
        return p.arrayNode(t, t.text, spec->kind, spec, spec->style, true, false, std::move(cols),
                           QStringLiteral("t"));
    }
    const NodeId built = p.arrayNode(t, t.text, spec->kind, spec, spec->style, true, false);
    if (t.text != "\\eqalignno"_L1 && t.text != "\\leqalignno"_L1) return built;
    const Node& a = p.node(built);
    if (a.kind != NodeKind::array || !a.array) return built;
    // Copied out first: adding nodes below moves the tree's storage.
    ArrayBody body = *a.array;
    body.cols.clear();  // the rebuilt array has no column preamble
    // Only these three properties go over to the rebuilt array; the column text is left behind
    // together with the columns.
    PropValue env, kind, incomplete;
    for (const auto& [k, v] : a.props) {
        if (k == Key::env) env = v;
        if (k == Key::kind) kind = v;
        if (k == Key::incomplete) incomplete = v;
    }
    const SourceSpan span = a.span;
    // The third cell of a row is its equation number.
    for (ArrayRow& r : body.rows) {
        // With "a & b & 3" the row keeps the cells a and b and gets 3 as its tag. Rows of one or
        // two cells keep the tag and numbering they had.
        if (r.cells.size() <= 2) continue;
        const NodeId third = r.cells[2];
        const SourceSpan sp = p.spanOf(third);
        const NodeId inner = p.add(nodes::row({third}, sp));
        const NodeId outer = p.add(nodes::row({inner}, sp, true));
        r.tag = p.add(nodes::tag(outer, true, t.text == "\\leqalignno"_L1, sp));
        // This also drops any cell after the third.
        r.cells.resize(2);
        r.numbered = false;
    }
    std::vector<Prop> props =
        ArrayProps{.env = env, .kind = kind, .incomplete = incomplete}.list();
    return p.tree().addArray(span, std::move(props), std::move(body));
}

}  // namespace tovik::latex
