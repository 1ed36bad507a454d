// Environments: the environment table, \begin, array preambles, rows, cells, rules and numbering.
#include <cmath>
#include <QSet>

#include "kiv_latex/tex/parser_env_p.h"
#include "kiv_latex/tex/registers.h"

namespace tovik::latex {

using namespace Qt::Literals::StringLiterals;

namespace {

// The table is built once, on the first call, and never changes afterwards, so pointers into it
// stay valid. Many entries start as copies of an earlier EnvSpec, so moving or adding a field
// assignment also alters every spec copied after it. The flags set here are what arrayNode reads
// to decide which arguments to consume, how to treat cells and where to number.
const QHash<QString, EnvSpec>& environments() {
    static const QHash<QString, EnvSpec> table = [] {
        QHash<QString, EnvSpec> m;
        auto spec = [](ArrayKind k) {
            EnvSpec s;
            s.kind = k;
            return s;
        };
        EnvSpec a = spec(ArrayKind::array);
        a.readsPosition = true;
        a.argument = EnvSpec::Argument::columnSpec;
        m.insert("array", a);
        EnvSpec da = a;
        da.style = "display";
        m.insert("darray", da);
        EnvSpec sa = spec(ArrayKind::array);
        sa.argument = EnvSpec::Argument::columnSpec;
        sa.style = "script";
        m.insert("subarray", sa);
        m.insert("crampedsubarray", sa);
        // The loops below cross six prefixes with the small and starred forms, giving 24 names.
        // For example "b" with small and star gives "bsmallmatrix*", with square brackets, script
        // style and an optional alignment argument. The empty prefix yields matrix and smallmatrix
        // without delimiters.
        const std::pair<const char*, std::pair<const char*, const char*>> delims[] = {
            {"", {"", ""}},    {"p", {"(", ")"}},           {"b", {"[", "]"}},
            {"B", {"{", "}"}}, {"v", {"\u2223", "\u2223"}}, {"V", {"\u2225", "\u2225"}}};
        for (const auto& [prefix, lr] : delims) {
            for (bool small : {false, true}) {
                for (bool star : {false, true}) {
                    EnvSpec s = spec(ArrayKind::matrix);
                    s.left = QString::fromUtf8(lr.first);
                    s.right = QString::fromUtf8(lr.second);
                    if (small) s.style = "script";
                    s.readsAlign = star;
                    m.insert(
                        QString::fromLatin1(prefix) + (small ? "smallmatrix" : "matrix") + (star ? "*" : ""),
                        s);
                }
            }
        }
        m.insert("mmatrix", spec(ArrayKind::matrix));
        // The name itself decides the spec: an "r" anywhere puts the brace on the right, a leading
        // "d" selects display style. So "drcases" gets a right brace in display style. The starred
        // form is inserted from the same spec once textColumns is set; the index is zero-based, so
        // 1 means the second column is text.
        for (const char* n : {"cases", "dcases", "rcases", "drcases"}) {
            EnvSpec s = spec(ArrayKind::cases);
            s.columns = {"l", "l"};
            const QString name = QString::fromLatin1(n);
            if (name.contains(u'r'))
                s.right = "}";
            else
                s.left = "{";
            if (name.startsWith(u'd')) s.style = "display";
            m.insert(name, s);
            s.textColumns = {1};
            m.insert(name + u'*', s);
        }
        EnvSpec nc = spec(ArrayKind::cases);
        nc.columns = {"l", "l"};
        nc.left = "{";
        nc.numbered = true;
        nc.textColumns = {1};
        m.insert("numcases", nc);
        m.insert("subnumcases", nc);
        EnvSpec al = spec(ArrayKind::aligned);
        al.readsPosition = true;
        m.insert("aligned", al);
        EnvSpec alat = al;
        alat.argument = EnvSpec::Argument::count;
        m.insert("alignedat", alat);
        EnvSpec num = spec(ArrayKind::aligned);
        num.numbered = true;
        m.insert("align", num);
        m.insert("flalign", num);
        m.insert("align*", spec(ArrayKind::aligned));
        m.insert("flalign*", spec(ArrayKind::aligned));
        m.insert("split", spec(ArrayKind::aligned));
        EnvSpec at = num;
        at.argument = EnvSpec::Argument::count;
        m.insert("alignat", at);
        m.insert("xalignat", at);
        // Clearing the flag on the shared copy must come after the two numbered inserts above; the
        // three names below keep the count argument but get no numbers.
        at.numbered = false;
        m.insert("alignat*", at);
        m.insert("xalignat*", at);
        m.insert("xxalignat", at);
        EnvSpec eq = num;
        eq.columns = {"r", "c", "l"};
        m.insert("eqnarray", eq);
        eq.numbered = false;
        m.insert("eqnarray*", eq);
        EnvSpec g = spec(ArrayKind::gathered);
        g.columns = {"c"};
        EnvSpec gd = g;
        gd.readsPosition = true;
        m.insert("gathered", gd);
        m.insert("gather*", g);
        g.numbered = true;
        m.insert("gather", g);
        // Numbering is switched off again because lg, sl, wrap and sub below are all copied from g
        // and would otherwise number their rows.
        g.numbered = false;
        EnvSpec lg = g;
        lg.skipsOption = true;
        lg.columns = {"l"};
        m.insert("lgathered", lg);
        lg.columns = {"r"};
        m.insert("rgathered", lg);
        EnvSpec sl = g;
        sl.readsWidth = sl.dropBlankRows = true;
        // The alias replaces the environment name in the finished node, so consumers see
        // "gathered" here.
        sl.alias = "gathered";
        m.insert("spreadlines", sl);
        EnvSpec wrap = g;
        wrap.skipsOption = wrap.dropBlankRows = true;
        for (const char* n : {"medsize", "fleqn", "ceqn", "table", "table*"}) m.insert(n, wrap);
        EnvSpec sub = g;
        sub.dropBlankRows = true;
        m.insert("subequations", sub);
        for (const auto& [n, c] : {std::pair{"center", "c"}, {"flushleft", "l"}, {"flushright", "r"}}) {
            EnvSpec tc = spec(ArrayKind::gathered);
            tc.columns = {c};
            tc.textCells = true;
            m.insert(n, tc);
        }
        EnvSpec e = spec(ArrayKind::equation);
        e.columns = {"c"};
        m.insert("equation*", e);
        m.insert("displaymath", e);
        e.numbered = true;
        m.insert("equation", e);
        m.insert("math", spec(ArrayKind::equation));
        EnvSpec ml = spec(ArrayKind::multline);
        m.insert("multline*", ml);
        // Only the last row may carry the number, so this uses its own flag instead of numbered;
        // arrayNode applies it after trailing empty rows are gone.
        ml.numberLastRow = true;
        m.insert("multline", ml);
        EnvSpec mld = spec(ArrayKind::multline);
        mld.skipsOption = true;
        m.insert("multlined", mld);
        EnvSpec tab = spec(ArrayKind::array);
        tab.readsPosition = tab.skipsOption = tab.textCells = true;
        tab.argument = EnvSpec::Argument::columnSpec;
        m.insert("tabular", tab);
        EnvSpec lt = tab;
        lt.alias = "tabular";
        m.insert("longtable", lt);
        // longtable is inserted before this line and so takes no width argument, while the two
        // names after it do.
        lt.readsWidth = true;
        m.insert("tabular*", lt);
        m.insert("tabularx", lt);
        EnvSpec mp = spec(ArrayKind::array);
        mp.textCells = true;
        m.insert("minipage", mp);
        m.insert("CD", spec(ArrayKind::cd));
        return m;
    }();
    return table;
}

// The wrapper environments hand on the one array they hold, marked with their name.
NodeId wrapperEnvironment(LatexParser& p, const Token& t, const QString& name, const EnvSpec& spec) {
    // The body is first parsed as an ordinary array. It is unwrapped only if it has exactly one
    // cell and that cell holds exactly one array besides spaces; in every other case the outer
    // node is returned unchanged, so no content is lost.
    const NodeId outer = p.arrayNode(t, name, spec.kind, &spec, spec.style, false, false);
    const Node& o = p.node(outer);
    if (!o.array) return outer;
    std::vector<NodeId> cells;
    // Cells of all rows are pooled, so two rows of one cell each count as two cells and prevent
    // unwrapping.
    for (const ArrayRow& r : o.array->rows) cells.insert(cells.end(), r.cells.begin(), r.cells.end());
    if (cells.size() != 1 || p.node(cells[0]).kind != NodeKind::row) return outer;
    NodeId inner = kNoNode;
    // Spaces around the inner array are ignored. A second array, or a node of another kind, ends
    // the search and keeps the wrapper as it is.
    for (const auto& [slot, c] : p.node(cells[0]).childSlots) {
        if (p.node(c).kind == NodeKind::space) continue;
        if (inner != kNoNode || p.node(c).kind != NodeKind::array) return outer;
        inner = c;
    }
    if (inner == kNoNode) return outer;
    const Node& in = p.node(inner);
    auto prop = [](const Node& n, Key key) {
        for (const auto& [k, v] : n.props)
            if (k == key) return v;
        return PropValue();
    };
    auto isTrue = [&](const Node& n) {
        const PropValue v = prop(n, Key::incomplete);
        return std::holds_alternative<bool>(v) && std::get<bool>(v);
    };
    // The new node takes its layout properties from the inner array, while the wrapper contributes
    // its name as container and the span of the whole outer environment. An unfinished wrapper or
    // an unfinished inner array marks the result incomplete.
    std::vector<Prop> props;
    for (Key key : {Key::env, Key::kind, Key::cols, Key::left, Key::right, Key::style, Key::stretch})
        props.emplace_back(key, prop(in, key));
    props.emplace_back(Key::incomplete, isTrue(in) || isTrue(o));
    props.emplace_back(Key::container, name);
    for (Key key : {Key::pos, Key::colsep, Key::jot}) props.emplace_back(key, PropValue());
    return p.tree().addArray(o.span, std::move(props), ArrayBody(*in.array));
}

// Surrounding blanks are accepted. Empty text, other characters and values outside the range of
// int give no result, so " 3 " yields 3 and "3x" yields nothing.
std::optional<int> decimal(const QString& s) {
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

}  // namespace

// Returns null for a name that is not in the table, and callers must check for it. The pointer
// refers to the static table, so the caller does not own it.
const EnvSpec* environmentSpec(const QString& name) {
    auto it = environments().constFind(name);
    return it == environments().cend() ? nullptr : &*it;
}

// ---- numbering

namespace {

// The display environments that number their rows, starred or not, and the wrappers around them;
// inner ones (matrices, aligned, cases, arrays) refuse a \tag as amsmath does.
bool allowsTags(const QString& name) {
    static const QSet<QString> names = {
        "equation", "equation*", "displaymath", "align",     "align*",     "flalign",     "flalign*",
        "alignat",  "alignat*",  "xalignat",    "xalignat*", "xxalignat",  "eqnarray",    "eqnarray*",
        "gather",   "gather*",   "multline",    "multline*", "numcases",   "subnumcases", "subequations",
        "medsize",  "fleqn",     "ceqn",        "empheq",    "table",      "table*"};
    return names.contains(name);
}

}  // namespace

// Hands over the pending tag, label and notag and clears them in one step, so the next row starts
// with none. arrayNode calls it once before the body, to set aside what belongs to the enclosing
// row, and once after each row's cells.
LatexParser::Numbering LatexParser::takeNumbering() {
    Numbering n{tag, label, notag};
    tag = kNoNode;
    label.reset();
    notag = false;
    return n;
}

// Counterpart of takeNumbering: it overwrites whatever is pending, so it must run after the inner
// rows have taken theirs.
void LatexParser::putNumbering(Numbering n) {
    tag = n.tag;
    label = n.label;
    notag = n.notag;
}

// Tells whether automatic numbers must be worked out here as real tags. That is so when the eqUser
// state is true or the user has defined \theequation; otherwise arrayNode only marks the row as
// numbered.
bool LatexParser::countsEquations() {
    if (_table.hasAnyState()) {
        const StateValue v = _table.state(QStringLiteral("eqUser"));
        if (auto* b = std::get_if<bool>(&v); b && *b) return true;
    }
    return _table.hasUserDefinition(QStringLiteral("\\theequation"));
}

// Steps the equation register, then builds a tag node of zero width at the given offset. With the
// register at 4, it stores 5 and the text becomes "5"; if \theequation expands to "A.5", that text
// is used instead. An empty expansion leaves the plain number, and without the register the text
// stays empty.
NodeId LatexParser::nextEquationTag(int offset) {
    QString text;
    if (auto ref = registerOf(_table, QStringLiteral("\\c@equation"))) {
        const RegisterValue v = registerValue(_table, *ref);
        // A register that does not hold an integer counts as 0, so the first number is 1. The sum
        // is clamped to TeX's integer range before it is stored.
        const qint64 n = clampTexInt((std::holds_alternative<qint64>(v) ? std::get<qint64>(v) : 0) + 1);
        setRegister(_table, *ref, n, true);
        text = QString::number(n);
        try {
            const TokenList out = _x->expandTokens(
                {Token(TokenKind::controlWord, QStringLiteral("\\theequation"), {offset, offset})});
            const QString t = tokenText(out).trimmed();
            if (!t.isEmpty() && !_table[QStringLiteral("\\theequation")].isValid())
                text = t;
            else if (!t.isEmpty() && t != "\\theequation"_L1)
                text = t;
        } catch (const LimitExceeded& e) {
            // Hitting the expansion limit aborts the parse, but the plain number is still in text,
            // so a well-formed tag node is returned all the same.
            abort(e);
        }
    }
    const SourceSpan at(offset, offset);
    const NodeId tx = add(nodes::text(text, at));
    const NodeId row = add(nodes::row({tx}, at));
    return add(nodes::tag(row, false, false, at));
}

// ---- \begin

NodeId LatexParser::begin(const Token& t) {
    const QString name = rawStringArg().value_or(QString()).trimmed();
    // Copied at once because the flag is a member that describes the last raw argument, and
    // reading another argument could change it.
    const bool cut = rawArgumentCut;
    // Environments with a grammar of their own are sent to their parsers before the table is
    // consulted. Some of them have no entry there, so moving the lookup up would report them as
    // unknown.
    if (name == "prooftree"_L1) return proofTreeNode(*this, t);
    if (name == "tikzcd"_L1) return tikzcdNode(*this, t);
    if (isListEnvironment(name)) return listNode(*this, t, name);
    if (name == "empheq"_L1) return empheqNode(*this, t);
    if (name == "proof"_L1) return proofNode(*this, t);
    const EnvSpec* spec = environmentSpec(name);
    // A name cut off by the end of the input becomes an incomplete node reaching to the end, with
    // no error. A complete but unknown name is reported, and its body is still parsed as a
    // gathered array with a null spec, so its content survives and its \end is consumed. That is
    // why arrayNode has to test spec everywhere.
    if (!spec) {
        if (cut) return add(nodes::incomplete(QStringLiteral("\\begin{") + name, {t.span.start, _length}));
        error(QStringLiteral("unknownEnvironment"), QStringLiteral("Unknown environment '%1'").arg(name),
              {t.span.start, std::max(t.span.end, peekRaw().span.start)});
        return arrayNode(t, name, ArrayKind::gathered, nullptr, QString(), false, false);
    }
    if (name == "math"_L1) return mathEnvironment(*this, t);
    if (name == "minipage"_L1) return minipageNode(*this, t, *spec);
    if (name == "subequations"_L1 || name == "medsize"_L1 || name == "fleqn"_L1 || name == "ceqn"_L1)
        return wrapperEnvironment(*this, t, name, *spec);
    if (name == "numcases"_L1 || name == "subnumcases"_L1) {
        // The left-hand side is an argument that stands before the rows, so it must be read before
        // arrayNode starts on them. Its children are then placed in one row with the array after
        // them, not nested in a row of their own.
        const NodeId lhs = mathArgument(t);
        const NodeId a = arrayNode(t, name, spec->kind, spec, QString(), false, false);
        std::vector<NodeId> kids = rowChildren(lhs);
        kids.push_back(a);
        return add(nodes::row(std::move(kids), {t.span.start, std::max(t.span.end, spanOf(a).end)}));
    }
    return arrayNode(t, name, spec->kind, spec, spec->style, false, false);
}

// ---- arrays

namespace {

// Tells fills from plain spaces, since both are space nodes. trimText keeps a fill at the edge of
// a cell, and isEmptyCell does not take a text cell with a fill for empty.
bool isFillCommand(const QString& cmd) {
    static const QSet<QString> fills = {"\\hfill",          "\\hfil",          "\\hfilll",  "\\hss",
                                        "\\rightarrowfill", "\\leftarrowfill", "\\dotfill", "\\hrulefill",
                                        "\\downbracefill",  "\\upbracefill"};
    return fills.contains(cmd);
}

PropValue propOf(const Node& n, Key key) {
    for (const auto& [k, v] : n.props)
        if (k == key) return v;
    return PropValue();
}

// A missing property and one that is not a string both come back as an empty string, so callers
// can compare the result without further tests.
QString parserEnvTextOf(const Node& n, Key key) {
    const PropValue v = propOf(n, key);
    return std::holds_alternative<QString>(v) ? std::get<QString>(v) : QString();
}

bool isFill(const Node& n) {
    return n.kind == NodeKind::space && isFillCommand(parserEnvTextOf(n, Key::cmd));
}

NodeId bodyOf(const Node& n) {
    return n.childSlots.empty() ? kNoNode : n.childSlots[0].second;
}

// A row of blanks only (spaces and empty rows), dropped where the environment drops blank rows.
bool isBlankCell(LatexParser& p, NodeId cell) {
    // An id that is not in the tree counts as not blank, which keeps its row. Unlike isEmptyCell,
    // this accepts fills and any number of spaces, but it does not look inside text groups.
    if (!p.tree().contains(cell)) return false;
    const Node& n = p.node(cell);
    if (n.kind != NodeKind::row) return false;
    for (const auto& [slot, c] : n.childSlots) {
        const Node& k = p.node(c);
        if (k.kind == NodeKind::space) continue;
        if (k.kind == NodeKind::row && k.childSlots.empty()) continue;
        return false;
    }
    return true;
}

// The value the formula gave a length register, or none.
PropValue parserEnvLengthSet(LatexParser& p, const QString& name) {
    // A register the formula never changed gives an empty property, so the node records only
    // lengths that were really set. For glue only the natural length is used; stretch and shrink
    // are ignored.
    MacroTable& table = p.table();
    if (!table.hasAnyState()) return PropValue();
    const auto ref = registerOf(table, name);
    if (!ref || !registerChanged(table, *ref)) return PropValue();
    const RegisterValue v = registerValue(table, *ref);
    std::optional<Dimension> d;
    if (auto* l = std::get_if<TexLength>(&v)) d = l->toDimension();
    if (auto* g = std::get_if<TexGlue>(&v)) d = g->length.toDimension();
    if (!d) return PropValue();
    return p.clampSize(*d, nullptr);
}

// Joins the macro's tokens into text and reads it as a number, so a body of "1.5" gives 1.5. A
// missing macro, text that is no number and infinities all give an empty property.
PropValue arrayStretch(LatexParser& p, const Token& t) {
    const Macro m = p.table()[QStringLiteral("\\arraystretch")];
    if (!m.isToken()) return PropValue();
    QString s;
    for (const Token& k : m.body()) s += k.text;
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return PropValue();
    constexpr double kLargest = 1365.3333325;  // 16383.99999 / 12
    // Larger values are reported and capped with their sign kept: 2000 becomes about 1365.33 and
    // -2000 becomes about -1365.33.
    if (std::abs(v) <= kLargest) return v;
    p.error(QStringLiteral("dimensionTooLarge"),
            QStringLiteral("\\arraystretch too large (the rows would pass \\maxdimen)"), t.span);
    return v < 0 ? -kLargest : kLargest;
}

}  // namespace

// Accepts a row without children, or one whose only child is a text group holding nothing but
// blanks. The second form matters because arrayNode wraps text cells in a group, so a blank
// tabular cell is not a bare empty row. A lone space outside a text group counts as content.
bool isEmptyCell(LatexParser& p, NodeId cell) {
    if (!p.tree().contains(cell)) return false;
    const Node& n = p.node(cell);
    if (n.kind != NodeKind::row) return false;
    if (n.childSlots.empty()) return true;
    if (n.childSlots.size() != 1) return false;
    const Node& g = p.node(n.childSlots[0].second);
    if (g.kind != NodeKind::textgroup) return false;
    const NodeId b = bodyOf(g);
    if (!p.tree().contains(b)) return true;
    for (const auto& [slot, c] : p.node(b).childSlots) {
        const Node& k = p.node(c);
        if (k.kind == NodeKind::space && !isFill(k)) continue;
        if (k.kind == NodeKind::text && parserEnvTextOf(k, Key::text).trimmed().isEmpty()) continue;
        return false;
    }
    return true;
}

// Builds a new row without blanks at its ends and leaves the given one as it was. A node that is
// no row is returned unchanged.
NodeId trimText(LatexParser& p, NodeId rowId) {
    if (!p.tree().contains(rowId) || p.node(rowId).kind != NodeKind::row) return rowId;
    const Node& row = p.node(rowId);
    const SourceSpan span = row.span;
    const PropValue bracedProp = propOf(row, Key::braced);
    const bool braced = std::holds_alternative<bool>(bracedProp) && std::get<bool>(bracedProp);
    std::vector<NodeId> kids = p.rowChildren(rowId);
    auto isPlainSpace = [&](NodeId id) {
        const Node& n = p.node(id);
        return n.kind == NodeKind::space && !isFill(n);
    };
    // The two indices bound a half-open range: for space, text, space they end as 1 and 2, keeping
    // the text. If all children are spaces they meet and the row becomes empty.
    size_t from = 0, to = kids.size();
    while (from < to && isPlainSpace(kids[from])) ++from;
    while (to > from && isPlainSpace(kids[to - 1])) --to;
    kids = std::vector<NodeId>(kids.begin() + qsizetype(from), kids.begin() + qsizetype(to));
    // Cuts white space from one end of a text node and shrinks its span by the same number of
    // characters. For "  ab" at 10 to 14, the front cut gives "ab" at 12 to 14. The clamping keeps
    // a span from turning inside out where text and source differ in length. With nothing to cut,
    // the same id is returned.
    auto retext = [&](NodeId id, bool front) {
        const Node& n = p.node(id);
        const QString text = parserEnvTextOf(n, Key::text);
        qsizetype cut = 0;
        if (front)
            while (cut < text.size() && text[cut].isSpace()) ++cut;
        else
            while (cut < text.size() && text[text.size() - 1 - cut].isSpace()) ++cut;
        if (cut == 0) return id;
        const QString rest = front ? text.mid(cut) : text.left(text.size() - cut);
        const SourceSpan sp = front ? SourceSpan(std::min(n.span.end, n.span.start + int(cut)), n.span.end)
                                    : SourceSpan(n.span.start, std::max(n.span.start, n.span.end - int(cut)));
        return p.add(nodes::text(rest, sp));
    };
    if (!kids.empty() && p.node(kids.front()).kind == NodeKind::text)
        kids.front() = retext(kids.front(), true);
    // For a single text node, front and back are the same element, so this works on the result of
    // the front cut and both ends get trimmed.
    if (!kids.empty() && p.node(kids.back()).kind == NodeKind::text) kids.back() = retext(kids.back(), false);
    // A text node of blanks only has become empty by now and would otherwise count as a child
    // below.
    std::erase_if(kids, [&](NodeId id) {
        const Node& n = p.node(id);
        return n.kind == NodeKind::text && parserEnvTextOf(n, Key::text).isEmpty();
    });
    // When a font or color node is all that is left, the blanks at the cell's edges are inside its
    // body, so trimming goes on there. The node is copied with the trimmed body in its first slot,
    // as the original must stay unchanged.
    if (kids.size() == 1) {
        const Node& only = p.node(kids[0]);
        const NodeId b = bodyOf(only);
        if ((only.kind == NodeKind::font || only.kind == NodeKind::color) && p.tree().contains(b) &&
            p.node(b).kind == NodeKind::row) {
            Node copy = only;
            copy.childSlots[0].second = trimText(p, b);
            kids[0] = p.add(std::move(copy));
        }
    }
    return p.add(nodes::row(std::move(kids), span, braced, false));
}

// Puts a column's closing code just before the token that ends the current cell. It pops raw
// tokens up to that end and then pushes everything back. With the code X, "a b & c" reads on as "a
// bX& c". Tokens pushed last come out first, so the end goes back first, then the code, then the
// cell, each in reverse.
void insertBeforeCellEnd(LatexParser& p, const QString& code) {
    MacroExpander& x = p.expander();
    TokenList taken;
    int braces = 0, envs = 0;
    Token end;
    for (;;) {
        Token t = p.popRaw();
        // Without a cell end there is no place for the code, so all tokens go back in their old
        // order and nothing is inserted.
        if (t.isEof()) {
            for (auto it = taken.rbegin(); it != taken.rend(); ++it) x.push(*it);
            return;
        }
        bool ends = false;
        // Braces and nested environments are counted so that only an end at the cell's own level
        // matches: in "{a&b}&c" the second & ends the cell. A closing brace at depth zero also
        // ends it, which covers arrays delimited by a brace. Characters marked noexpand are plain
        // content here.
        if (t.kind == TokenKind::character && !t.noexpand) {
            if (t.isChar(u'{')) ++braces;
            if (t.isChar(u'}')) {
                if (braces == 0)
                    ends = true;
                else
                    --braces;
            }
            if (t.isChar(u'&') && braces == 0 && envs == 0) ends = true;
        } else if (t.isControl() && braces == 0) {
            if (t.text == "\\begin"_L1) ++envs;
            if (t.text == "\\end"_L1) {
                if (envs == 0)
                    ends = true;
                else
                    --envs;
            }
            if (envs == 0 && (t.text == "\\\\"_L1 || t.text == "\\cr"_L1 || t.text == "\\tabularnewline"_L1))
                ends = true;
        }
        if (ends) {
            end = std::move(t);
            break;
        }
        taken.push_back(std::move(t));
    }
    while (!taken.empty() && taken.back().isSpace()) taken.pop_back();
    x.push(end);
    // Nothing before \end usually means the row after a final \\. Inserting the code there would
    // give that row content, and arrayNode could no longer drop it as empty.
    if (taken.empty() && end.isControl() && end.text == "\\end"_L1) return;
    TokenList lexed = lexText(code);
    // Inserted tokens get a zero-width span at the cell's end, since they do not occur at that
    // place in the source.
    const int at = end.span.start;
    try {
        // Inserted code counts against the parse's token budget, like any produced tokens.
        x.produce(qint64(lexed.size()), end);
    } catch (const LimitExceeded& e) {
        p.abort(e);
        return;
    }
    for (auto it = lexed.rbegin(); it != lexed.rend(); ++it)
        if (!it->isEof()) x.push(it->withSpan({at, at}));
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) x.push(*it);
}

// Parses one array: it reads the arguments the spec asks for, then rows of cells until a closing
// token, tidies the rows and builds the node. Columns passed in given replace those of the spec,
// and a null spec means no arguments and no numbering. The caller has already consumed the opening
// token t. Pending numbering of the enclosing row is set aside before the body and must be put
// back before returning.
NodeId LatexParser::arrayNode(const Token& t, const QString& name, ArrayKind kind, const EnvSpec* spec,
                              const QString& style, bool untilBrace, bool untilEnd,
                              std::optional<std::vector<ColumnSpec>> given, const QString& position) {
    // The lists below are sized once where their length is known: an array's small vectors grew
    // one element at a time, an allocation each.
    std::vector<ColumnSpec> cols;
    if (given) {
        cols = *given;
    } else if (spec) {
        cols.reserve(spec->columns.size());
        for (const QString& c : spec->columns) cols.push_back(ColumnSpec::letter(c));
    }
    QString pos = position;
    if (spec) {
        // Each reader consumes input, so the order of these blocks is the order in which the
        // arguments are accepted.
        if (spec->readsPosition) pos = positionOption(*this).value_or(QString());
        if (spec->skipsOption) rawStringArg(true);
        // The spec of multlined also sets skipsOption, so the option read here is the second one:
        // "[t][5cm]" gives one centered column 5cm wide. Without a valid width the columns stay as
        // they were.
        if (name == "multlined"_L1)
            if (auto w = rawStringArg(true))
                if (auto d = dimensionOf(w->trimmed(), &t)) {
                    ColumnSpec c = ColumnSpec::letter(QStringLiteral("c"));
                    c.width = d;
                    cols = {c};
                }
        std::optional<Dimension> width;
        if (spec->readsWidth) {
            const QString w = rawStringArg().value_or(QString()).trimmed();
            width = dimensionOf(w, &t);
            // An argument cut off by the end of the input raises no error, here and in the checks
            // below.
            if (!width && !rawArgumentCut)
                error(QStringLiteral("invalidArgument"), QStringLiteral("Invalid table width '%1'").arg(w),
                      t.span);
        }
        if (spec->argument == EnvSpec::Argument::columnSpec) {
            // The width has to be known by now, because flexible columns are resolved against it.
            cols = resolveFlexibleColumns(columnSpec(t), width);
            // A subarray is a single aligned column, as in amsmath.
            if (name.endsWith(u"subarray")) {
                // Only entries of the align type are counted. More than one is reported, but the
                // columns are kept and parsing goes on.
                const auto n = std::count_if(cols.begin(), cols.end(), [](const ColumnSpec& c) {
                    return c.type == ColumnSpec::Type::align;
                });
                if (n > 1)
                    error(QStringLiteral("invalidColumnSpec"),
                          QStringLiteral("\\begin{%1} takes one column, l or c; got %2").arg(name).arg(n),
                          t.span);
            }
        }
        // The count is checked but not stored, so it does not limit the cells of a row: "3"
        // passes, "x" is reported, and both parse the same rows.
        if (spec->argument == EnvSpec::Argument::count) {
            const QString n = rawStringArg().value_or(QString()).trimmed();
            if (!rawArgumentCut && !decimal(n))
                error(QStringLiteral("invalidArgument"),
                      QStringLiteral("Expected a column count, got \"%1\"").arg(n), t.span);
        }
        if (spec->readsAlign) {
            if (auto a = rawStringArg(true)) {
                const QString v = a->trimmed();
                if (v == "l"_L1 || v == "c"_L1 || v == "r"_L1)
                    cols = {ColumnSpec::letter(v)};
                else if (!v.isEmpty() || !rawArgumentCut)  // "[]" too: an empty alignment
                    error(QStringLiteral("invalidAlign"),
                          QStringLiteral("Matrix alignment must be l, c or r"), t.span);
            }
        }
    }
    // A tag pending from the enclosing row must not land on the first row in here, so it is held
    // in outer until the rows are done.
    const Numbering outer = takeNumbering();
    const bool textCells = spec && spec->textCells;
    // Text columns, over the aligned columns only.
    std::vector<bool> textColumn;
    // These pointers refer to elements of cols, so cols must not be changed or resized while the
    // rows are being read. alignCols and textColumn share one index, which counts align entries
    // only and thus matches the cell's position in its row.
    std::vector<const ColumnSpec*> alignCols;
    textColumn.reserve(cols.size());
    alignCols.reserve(cols.size());
    for (const ColumnSpec& c : cols) {
        if (c.type != ColumnSpec::Type::align) continue;
        const int i = int(textColumn.size());
        bool text = false;
        // The first match wins, so the order matters: a math column stays math even in an
        // environment with text cells. A paragraph column is text only in a plain array, and
        // textColumns is the last resort, as for the second column of "cases*".
        if (c.isMathColumn())
            text = false;
        else if (textCells)
            text = true;
        else if (c.isParagraph() && kind == ArrayKind::array)
            text = true;
        else if (spec &&
                 std::find(spec->textColumns.begin(), spec->textColumns.end(), i) != spec->textColumns.end())
            text = true;
        textColumn.push_back(text);
        alignCols.push_back(&c);
    }
    // A paragraph column of a plain array keeps its cells as read; other text cells are trimmed.
    const bool trims = spec && (spec->textCells || !spec->textColumns.empty());
    Stops cellStops;
    cellStops.cells = true;
    cellStops.untilBrace = untilBrace;
    // Only in a commutative diagram does @ end a cell, because there it starts an arrow.
    cellStops.at = kind == ArrayKind::cd;

    ArrayBody body;
    bool incompleteNode = false;
    int end = t.span.end;
    body.rows.reserve(4);
    for (;;) {
        ArrayRow row;
        row.cells.reserve(std::max<size_t>(alignCols.size(), 1));
        // The first cell's scope opens before the rules are looked for: a definition met while
        // expanding there belongs to that cell.
        _table.beginGroup();
        row.hlines = hlines();
        if (kind == ArrayKind::aligned) {
            skipSpaces();
            const Token it = peek();
            if (it.kind == TokenKind::controlWord &&
                (it.text == "\\intertext"_L1 || it.text == "\\shortintertext"_L1)) {
                drop();
                const NodeId arg = textArgument(it);
                const NodeId text =
                    mode() == Mode::text ? arg : add(nodes::textgroup(asRow(arg), it.text, spanOf(arg)));
                row.cells.push_back(add(nodes::row({text}, spanOf(text))));
                body.rows.push_back(std::move(row));
                _table.endGroup();
                continue;
            }
        }
        Token stop;
        for (size_t col = 0;; ++col) {
            // Past the declared columns, a cell is text only if the environment has text cells and
            // declares no columns at all. Otherwise it is read in the surrounding mode, without
            // any column code.
            const bool textCell =
                col < textColumn.size() ? textColumn[col] : (textCells && alignCols.empty());
            const ColumnSpec* column = col < alignCols.size() ? alignCols[col] : nullptr;
            const Mode saved = mode();
            NodeId cell;
            // The first cell already has its group, opened before the rules, so only later cells
            // open one here. The endGroup below then closes exactly one group per cell, and
            // definitions made in a cell end with it.
            if (col > 0) _table.beginGroup();
            if (textCell) setMode(Mode::text);
            // The opening code is pushed in reverse so that its first token is read first. It must
            // be in the input before insertBeforeCellEnd scans the cell, so that the closing code
            // ends up behind it. For a math column neither code is inserted.
            if (column && !column->isMathColumn()) {
                if (column->before) {
                    TokenList code = lexText(*column->before);
                    const int at = peek().span.start;
                    try {
                        // Inserted code counts against the parse's token budget, like any produced tokens.
                        _x->produce(qint64(code.size()), peekRaw());
                        for (auto it = code.rbegin(); it != code.rend(); ++it)
                            if (!it->isEof()) _x->push(it->withSpan({at, at}));
                    } catch (const LimitExceeded& e) {
                        abort(e);
                    }
                }
                if (column->after && !column->after->trimmed().isEmpty())
                    insertBeforeCellEnd(*this, *column->after);
            }
            // The token that ended the cell is still in the input. Each branch below has to drop
            // it before going on, except for \end, which is handed to endEnvironment.
            std::tie(cell, stop) = parseRow(cellStops);
            setMode(saved);
            if (textCell) {
                const NodeId r = trims ? trimText(*this, cell) : cell;
                const SourceSpan sp = spanOf(r);
                const std::vector<NodeId> kids = rowChildren(r);
                const Node* only = kids.size() == 1 ? &node(kids[0]) : nullptr;
                // A cell holding only a multirow keeps it as its direct child. For a multicolumn
                // the text group goes inside its body instead of around it, so the spanning node
                // also stays directly below the cell's row. Other text cells are wrapped whole.
                if (only && only->kind == NodeKind::multirow) {
                    cell = add(nodes::row({kids[0]}, sp));
                } else if (only && only->kind == NodeKind::multicolumn) {
                    // Taken by value, so it does not depend on a reference into the tree while the
                    // nodes below are added.
                    const Node mc = *only;
                    const NodeId inner = trimText(*this, asRow(bodyOf(mc)));
                    const SourceSpan bs = spanOf(bodyOf(mc));
                    const NodeId g = add(nodes::textgroup(inner, QString(), bs));
                    const NodeId wrapped = add(nodes::row({g}, bs));
                    Node copy = mc;
                    copy.childSlots[0].second = wrapped;
                    cell = add(nodes::row({add(std::move(copy))}, sp));
                } else {
                    const NodeId g = add(nodes::textgroup(r, QString(), sp));
                    cell = add(nodes::row({g}, sp));
                }
            }
            _table.endGroup();
            try {
                countAtom(stop);
            } catch (const LimitExceeded& e) {
                // The limit may already have ended the parse inside the cell: report it once.
                if (!_aborted) abort(e);
            }
            row.cells.push_back(cell);
            if (stop.isChar(u'&') && !stop.noexpand) {
                // \substack and subarray set one column; TeX refuses a second one.
                if (kind == ArrayKind::substack || name.endsWith(u"subarray"))
                    error(QStringLiteral("misplacedAlignment"),
                          QStringLiteral("& is not allowed in %1: it has a single column").arg(name),
                          stop.span);
                drop();
                continue;
            }
            if (cellStops.at && stop.isChar(u'@') && !stop.noexpand) {
                // The arrow is a cell of its own; the next object starts a new cell after it.
                drop();
                // "A @>>> B" thus gives three cells: A, the arrow and B. A row that begins with an
                // arrow gets an empty cell in front of it.
                row.cells.push_back(cdArrow(stop));
                continue;
            }
            break;
        }
        // Taken only after the last cell, so a tag or label in any cell applies to the whole row.
        // A misplaced tag is reported but still stored with the row.
        const Numbering n = takeNumbering();
        if (n.tag != kNoNode && !untilEnd && !allowsTags(name))
            error(QStringLiteral("misplacedTag"), QStringLiteral("\\tag not allowed here"), spanOf(n.tag));
        row.tag = n.tag;
        row.label = n.label;
        // An explicit tag or a notag suppresses the automatic number, and the equation counter is
        // then not stepped here.
        if (spec && spec->numbered && n.tag == kNoNode && !n.notag) {
            if (countsEquations())
                row.tag = nextEquationTag(stop.span.start);
            else
                row.numbered = true;
        }
        body.rows.push_back(std::move(row));
        // With untilEnd the end of the input is the regular close. Otherwise the missing closer is
        // reported, the node is marked incomplete and its span runs to the end of the input.
        if (stop.isEof()) {
            end = _length;
            if (!untilEnd) {
                incomplete(untilBrace ? QStringLiteral("}") : QStringLiteral("\\end{%1}").arg(name),
                           stop.span);
                incompleteNode = true;
            }
            break;
        }
        if (stop.isControl() && stop.text == "\\end"_L1) {
            end = endEnvironment(*this, stop, name, incompleteNode);
            break;
        }
        if (stop.isChar(u'}')) {
            drop();
            end = stop.span.end;
            break;
        }
        // \\, \cr or \tabularnewline
        drop();
        end = stop.span.end;
        if (stop.text == "\\\\"_L1) body.rows.back().gap = optionalGap();
    }
    // An empty last row (after a final \\) is dropped; its rules go below the array.
    if (body.rows.size() >= 2) {
        const ArrayRow& last = body.rows.back();
        if (last.cells.size() == 1 && last.tag == kNoNode && isEmptyCell(*this, last.cells[0])) {
            body.bottomHlines = last.hlines;
            body.rows.pop_back();
        }
    }
    // A row with a tag or a rule stays even if its cells are blank. This can remove all rows, so
    // the code after it must cope with an empty list.
    if (spec && spec->dropBlankRows)
        std::erase_if(body.rows, [&](const ArrayRow& r) {
            return r.tag == kNoNode && r.hlines.empty() &&
                   std::all_of(r.cells.begin(), r.cells.end(),
                               [&](NodeId c) { return isBlankCell(*this, c); });
        });
    if (spec && spec->numberLastRow && !body.rows.empty())
        body.rows.back().numbered = body.rows.back().tag == kNoNode;
    limitSpans(*this, body.rows, int(alignCols.size()));
    // Gives the enclosing row its pending tag, label and notag back, now that the rows in here
    // have taken their own.
    putNumbering(outer);
    auto text = [](const QString& s) { return s.isEmpty() ? PropValue() : PropValue(s); };
    // Empty strings become empty properties, and an alias takes the place of the name, so
    // longtable is recorded as tabular. The stretch and the lengths are looked up only now, after
    // the cells' groups have closed, so what counts is the setting around the cells and not a
    // local one inside them.
    std::vector<Prop> props =
        ArrayProps{.env = spec && !spec->alias.isEmpty() ? spec->alias : name,
                   .kind = arrayKindName(kind),
                   .cols = cols.empty() ? PropValue() : PropValue(_tree.columnsText(cols)),
                   .left = text(spec ? spec->left : QString()),
                   .right = text(spec ? spec->right : QString()),
                   .style = text(style),
                   .stretch = arrayStretch(*this, t),
                   .incomplete = incompleteNode,
                   .pos = text(pos),
                   .colsep = parserEnvLengthSet(
                       *this, textCells ? QStringLiteral("\\tabcolsep") : QStringLiteral("\\arraycolsep")),
                   .jot = parserEnvLengthSet(*this, QStringLiteral("\\jot"))}
            .list();
    const SourceSpan span(t.span.start, std::max(end, t.span.end));
    body.cols = cols;
    return _tree.addArray(span, std::move(props), std::move(body));
}

}  // namespace tovik::latex
