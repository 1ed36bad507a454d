// Environments: the environment table, \begin, array preambles, rows, cells, rules and numbering.
#include "kiv_latex/tex/parser_p.h"
#include "kiv_latex/tex/registers.h"

namespace tovik::latex {

namespace {

// Columns of one preamble at most; a repetition that asks for more is cut with a diagnostic.
constexpr int kMaxPreambleColumns = 1000;
// Repetition counts of "*{n}{...}" are clamped to this.
constexpr int kMaxRepeat = 100;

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
        g.numbered = false;
        EnvSpec e = spec(ArrayKind::equation);
        e.columns = {"c"};
        m.insert("equation*", e);
        m.insert("displaymath", e);
        e.numbered = true;
        m.insert("equation", e);
        EnvSpec ml = spec(ArrayKind::multline);
        m.insert("multline*", ml);
        ml.numberLastRow = true;
        m.insert("multline", ml);
        EnvSpec tab = spec(ArrayKind::array);
        tab.readsPosition = tab.skipsOption = tab.textCells = true;
        tab.argument = EnvSpec::Argument::columnSpec;
        m.insert("tabular", tab);
        EnvSpec mp = spec(ArrayKind::array);
        mp.textCells = true;
        m.insert("minipage", mp);
        return m;
    }();
    return table;
}

std::optional<int> decimal(const QString& s) {
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

}  // namespace

const EnvSpec* environmentSpec(const QString& name) {
    auto it = environments().constFind(name);
    return it == environments().cend() ? nullptr : &*it;
}

// ---- numbering

LatexParser::Numbering LatexParser::takeNumbering() {
    Numbering n{tag, label, notag};
    tag = kNoNode;
    label.reset();
    notag = false;
    return n;
}

void LatexParser::putNumbering(Numbering n) {
    tag = n.tag;
    label = n.label;
    notag = n.notag;
}

bool LatexParser::countsEquations() {
    if (table_.hasAnyState()) {
        const StateValue v = table_.state(QStringLiteral("eqUser"));
        if (auto* b = std::get_if<bool>(&v); b && *b) return true;
    }
    return table_.hasUserDefinition(QStringLiteral("\\theequation"));
}

NodeId LatexParser::nextEquationTag(int offset) {
    QString text;
    if (auto ref = registerOf(table_, QStringLiteral("\\c@equation"))) {
        const RegisterValue v = registerValue(table_, *ref);
        const qint64 n = clampTexInt((std::holds_alternative<qint64>(v) ? std::get<qint64>(v) : 0) + 1);
        setRegister(table_, *ref, n, true);
        text = QString::number(n);
        try {
            const TokenList out = x_->expandTokens(
                {Token(TokenKind::controlWord, QStringLiteral("\\theequation"), {offset, offset})});
            const QString t = argumentText(out).trimmed();
            if (!t.isEmpty() && !table_[QStringLiteral("\\theequation")].isValid())
                text = t;
            else if (!t.isEmpty() && t != u"\\theequation")
                text = t;
        } catch (const LimitExceeded& e) {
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
    const bool cut = rawArgumentCut;
    const EnvSpec* spec = environmentSpec(name);
    if (!spec) {
        if (cut) return add(nodes::incomplete(QStringLiteral("\\begin{") + name, {t.span.start, length_}));
        error(QStringLiteral("unknownEnvironment"), QStringLiteral("Unknown environment '%1'").arg(name),
              {t.span.start, std::max(t.span.end, peekRaw().span.start)});
        return arrayNode(t, name, ArrayKind::gathered, nullptr, QString(), false, false);
    }
    return arrayNode(t, name, spec->kind, spec, spec->style, false, false);
}

// ---- preamble

std::vector<ColumnSpec> LatexParser::columnSpec(const Token& t) {
    std::vector<ColumnSpec> cols;
    skipRawSpaces();
    const Token first = peekRaw();
    if (first.isEof()) {
        incomplete(QStringLiteral("a column specification"), first.span);
        return cols;
    }
    if (!first.isChar(u'{')) {
        popRaw();
        if (first.text == u"l" || first.text == u"c" || first.text == u"r")
            return {ColumnSpec::letter(first.text)};
        error(QStringLiteral("invalidColumnSpec"),
              QStringLiteral("Invalid column specification '%1'").arg(first.text), first.span);
        return cols;
    }
    popRaw();
    // Reads one raw braced group's text (after the opening brace has been seen or not).
    auto group = [&]() -> QString {
        skipRawSpaces();
        if (!peekRaw().isChar(u'{')) return popRaw().text;
        popRaw();
        QString s;
        int depth = 1;
        for (;;) {
            const Token g = popRaw();
            if (g.isEof()) return s;
            if (g.isChar(u'{')) ++depth;
            if (g.isChar(u'}') && --depth == 0) return s;
            s += g.text;
            if (g.kind == TokenKind::controlWord) s += u' ';
        }
    };
    auto groupTokens = [&]() -> TokenList {
        TokenList out;
        skipRawSpaces();
        if (!peekRaw().isChar(u'{')) {
            out.push_back(popRaw());
            return out;
        }
        popRaw();
        int depth = 1;
        for (;;) {
            Token g = popRaw();
            if (g.isEof()) return out;
            if (g.isChar(u'{')) ++depth;
            if (g.isChar(u'}') && --depth == 0) return out;
            out.push_back(std::move(g));
        }
    };
    std::optional<QString> before;
    bool capped = false;
    for (;;) {
        const Token c = popRaw();
        if (c.isEof()) {
            incomplete(QStringLiteral("}"), c.span);
            break;
        }
        if (c.isChar(u'}')) break;
        if (c.isSpace()) continue;
        if (int(cols.size()) >= kMaxPreambleColumns) {
            if (!capped)
                error(QStringLiteral("invalidColumnSpec"),
                      QStringLiteral("More than %1 columns in one column specification")
                          .arg(kMaxPreambleColumns),
                      c.span);
            capped = true;
            continue;
        }
        const QString& x = c.text;
        if (x == u"l" || x == u"c" || x == u"r" || x == u"X") {
            ColumnSpec s = ColumnSpec::letter(x);
            s.before = before;
            before.reset();
            cols.push_back(s);
        } else if (x == u"p" || x == u"m" || x == u"b") {
            const QString w = group();
            ColumnSpec s = ColumnSpec::letter(x);
            s.width = parseDimension(w.trimmed());
            if (!s.width)
                error(QStringLiteral("invalidColumnSpec"),
                      QStringLiteral("Invalid width '%1' for a %2 column").arg(w, x), c.span);
            s.before = before;
            before.reset();
            cols.push_back(s);
        } else if (x == u"|" || x == u":") {
            ColumnSpec s;
            s.type = ColumnSpec::Type::separator;
            s.style = x == u"|" ? LineStyle::solid : LineStyle::dashed;
            cols.push_back(s);
        } else if (x == u">") {
            before = group();
        } else if (x == u"<") {
            const QString a = group();
            for (auto it = cols.rbegin(); it != cols.rend(); ++it)
                if (it->type == ColumnSpec::Type::align) {
                    it->after = a;
                    break;
                }
        } else if (x == u"@" || x == u"!") {
            const TokenList content = groupTokens();
            // The spacer's content is read as a row of its own.
            x_->push(Token(TokenKind::character, QStringLiteral("}"), c.span));
            for (auto it = content.rbegin(); it != content.rend(); ++it) x_->push(*it);
            Stops s;
            s.untilBrace = true;
            auto [row, stop] = parseRow(s);
            if (stop.isChar(u'}')) pop();
            ColumnSpec sp;
            sp.type = ColumnSpec::Type::spacer;
            sp.content = row;
            cols.push_back(sp);
        } else if (x == u"*") {
            const std::optional<int> n = decimal(group());
            const TokenList body = groupTokens();
            if (!n || *n <= 0) continue;
            const int times = std::min(*n, kMaxRepeat);
            // Repeated tokens count against the parse's token budget, so nesting cannot blow up.
            try {
                x_->produce(qint64(times) * qint64(body.size()), c);
            } catch (const LimitExceeded& e) {
                abort(e);
                break;
            }
            for (int i = 0; i < times; ++i)
                for (auto it = body.rbegin(); it != body.rend(); ++it) x_->push(*it);
        } else {
            error(QStringLiteral("invalidColumnSpec"), QStringLiteral("Unknown column type '%1'").arg(x),
                  c.span);
        }
    }
    Q_UNUSED(t);
    return cols;
}

// ---- rules

std::vector<HLine> LatexParser::hlines() {
    std::vector<HLine> out;
    for (;;) {
        skipSpaces();
        const Token t = peek();
        if (!t.isControl()) break;
        if (t.text == u"\\hline" || t.text == u"\\hdashline") {
            pop();
            HLine h;
            if (t.text == u"\\hdashline") h.style = LineStyle::dashed;
            out.push_back(h);
        } else if (t.text == u"\\cline") {
            pop();
            const QString r = rawStringArg().value_or(QString());
            HLine h;
            const QStringList parts = r.split(u'-');
            if (parts.size() == 2) {
                h.from = decimal(parts[0]).value_or(1);
                h.to = decimal(parts[1]).value_or(1);
            } else {
                h.from = h.to = decimal(r).value_or(1);
            }
            out.push_back(h);
        } else {
            break;
        }
        if (out.size() > 1000) break;
    }
    return out;
}

// ---- arrays

NodeId LatexParser::arrayNode(const Token& t, const QString& name, ArrayKind kind, const EnvSpec* spec,
                              const QString& style, bool untilBrace, bool untilEnd,
                              std::optional<std::vector<ColumnSpec>> given) {
    std::vector<ColumnSpec> cols;
    if (given)
        cols = *given;
    else if (spec)
        for (const QString& c : spec->columns) cols.push_back(ColumnSpec::letter(c));
    QString pos;
    if (spec) {
        if (spec->readsPosition && peekRaw().isChar(u'[')) {
            // Only [t], [b] or [c] is a position; anything else stays for the first cell.
            const Token o = popRaw();
            const Token v = peekRaw();
            if ((v.text == u"t" || v.text == u"b" || v.text == u"c")) {
                popRaw();
                if (peekRaw().isChar(u']')) {
                    popRaw();
                    if (v.text != u"c") pos = v.text;
                } else {
                    x_->push(v);
                    x_->push(o);
                }
            } else {
                x_->push(o);
            }
        }
        if (spec->skipsOption) rawStringArg(true);
        if (spec->argument == EnvSpec::Argument::columnSpec) cols = columnSpec(t);
        if (spec->argument == EnvSpec::Argument::count) {
            const QString n = rawStringArg().value_or(QString()).trimmed();
            if (!rawArgumentCut && !decimal(n))
                error(QStringLiteral("invalidArgument"),
                      QStringLiteral("Expected a column count, got \"%1\"").arg(n), t.span);
        }
        if (spec->readsAlign) {
            if (auto a = rawStringArg(true)) {
                const QString v = a->trimmed();
                if (v == u"l" || v == u"c" || v == u"r")
                    cols = {ColumnSpec::letter(v)};
                else if (!v.isEmpty())
                    error(QStringLiteral("invalidAlign"),
                          QStringLiteral("Matrix alignment must be l, c or r"), t.span);
            }
        }
    }
    const Numbering outer = takeNumbering();
    // Text columns, over the aligned columns only.
    std::vector<bool> textColumn;
    bool anyAlign = false;
    for (const ColumnSpec& c : cols) {
        if (c.type != ColumnSpec::Type::align) continue;
        anyAlign = true;
        const int i = int(textColumn.size());
        bool text = false;
        if (c.isMathColumn())
            text = false;
        else if (spec && spec->textCells)
            text = true;
        else if (c.isParagraph() && kind == ArrayKind::array)
            text = true;
        else if (spec &&
                 std::find(spec->textColumns.begin(), spec->textColumns.end(), i) != spec->textColumns.end())
            text = true;
        textColumn.push_back(text);
    }
    std::vector<const ColumnSpec*> alignCols;
    for (const ColumnSpec& c : cols)
        if (c.type == ColumnSpec::Type::align) alignCols.push_back(&c);
    Stops cellStops;
    cellStops.cells = true;
    cellStops.untilBrace = untilBrace;

    ArrayBody body;
    bool incompleteNode = false;
    int end = t.span.end;
    bool done = false;
    while (!done) {
        ArrayRow row;
        row.hlines = hlines();
        Token stop;
        for (size_t col = 0;; ++col) {
            const bool textCell =
                col < textColumn.size() ? textColumn[col] : (spec && spec->textCells && !anyAlign);
            const Mode saved = mode();
            NodeId cell;
            table_.beginGroup();
            if (textCell) setMode(Mode::text);
            if (col < alignCols.size() && alignCols[col]->before && !alignCols[col]->isMathColumn()) {
                TokenList code = lexText(*alignCols[col]->before);
                const int at = peek().span.start;
                for (auto it = code.rbegin(); it != code.rend(); ++it)
                    if (!it->isEof()) x_->push(it->withSpan({at, at}));
            }
            std::tie(cell, stop) = parseRow(cellStops);
            setMode(saved);
            table_.endGroup();
            if (textCell) {
                const SourceSpan sp = spanOf(cell);
                const NodeId g = add(nodes::textgroup(cell, QString(), sp));
                cell = add(nodes::row({g}, sp));
            }
            try {
                countAtom(stop);
            } catch (const LimitExceeded& e) {
                abort(e);
            }
            row.cells.push_back(cell);
            if (stop.isChar(u'&') && !stop.noexpand) {
                pop();
                continue;
            }
            break;
        }
        const Numbering n = takeNumbering();
        row.tag = n.tag;
        row.label = n.label;
        const bool toNumber = spec && spec->numbered && n.tag == kNoNode && !n.notag;
        if (stop.isEof() || (stop.isControl() && stop.text == u"\\end")) {
            if (toNumber) {
                if (countsEquations())
                    row.tag = nextEquationTag(stop.span.start);
                else
                    row.numbered = true;
            }
            body.rows.push_back(std::move(row));
            if (stop.isEof()) {
                end = length_;
                if (!untilEnd) {
                    incomplete(untilBrace ? QStringLiteral("}") : QStringLiteral("\\end{%1}").arg(name),
                               stop.span);
                    incompleteNode = true;
                }
            } else {
                pop();
                const QString other = rawStringArg().value_or(QString()).trimmed();
                end = std::max(lastArgEnd, stop.span.end);
                if (rawArgumentCut) {
                    incompleteNode = true;
                    end = length_;
                } else if (other != name) {
                    error(QStringLiteral("mismatchedEnvironment"),
                          QStringLiteral("\\begin{%1} ended by \\end{%2}").arg(name, other), stop.span);
                }
            }
            done = true;
            break;
        }
        if (stop.isChar(u'}')) {
            if (toNumber) {
                if (countsEquations())
                    row.tag = nextEquationTag(stop.span.start);
                else
                    row.numbered = true;
            }
            body.rows.push_back(std::move(row));
            pop();
            end = stop.span.end;
            break;
        }
        // \\, \cr or \tabularnewline
        if (toNumber) {
            if (countsEquations())
                row.tag = nextEquationTag(stop.span.start);
            else
                row.numbered = true;
        }
        pop();
        end = stop.span.end;
        if (stop.text == u"\\\\") row.gap = optionalGap();
        body.rows.push_back(std::move(row));
    }
    // An empty last row (after a final \\) is dropped; its rules go below the array.
    if (body.rows.size() >= 2) {
        const ArrayRow& last = body.rows.back();
        bool empty = last.cells.size() == 1 && last.tag == kNoNode;
        if (empty) {
            const NodeId c = last.cells[0];
            const Node& cn = node(c);
            empty =
                cn.kind == NodeKind::row &&
                (cn.childSlots.empty() ||
                 (cn.childSlots.size() == 1 && node(cn.childSlots[0].second).kind == NodeKind::textgroup &&
                  node(node(cn.childSlots[0].second).childSlots[0].second).childSlots.empty()));
        }
        if (empty) {
            body.bottomHlines = last.hlines;
            body.rows.pop_back();
        }
    }
    if (spec && spec->numberLastRow && !body.rows.empty())
        body.rows.back().numbered = body.rows.back().tag == kNoNode;
    putNumbering(outer);
    auto text = [](const QString& s) { return s.isEmpty() ? PropValue() : PropValue(s); };
    std::vector<std::pair<QString, PropValue>> props = {
        {QStringLiteral("env"), spec && !spec->alias.isEmpty() ? spec->alias : name},
        {QStringLiteral("kind"), arrayKindName(kind)},
        {QStringLiteral("cols"), cols.empty() ? PropValue() : PropValue(tree_.columnsText(cols))},
        {QStringLiteral("left"), text(spec ? spec->left : QString())},
        {QStringLiteral("right"), text(spec ? spec->right : QString())},
        {QStringLiteral("style"), text(style)},
        {QStringLiteral("stretch"), PropValue()},
        {QStringLiteral("incomplete"), incompleteNode},
        {QStringLiteral("container"), PropValue()},
        {QStringLiteral("pos"), text(pos)},
        {QStringLiteral("colsep"), PropValue()},
        {QStringLiteral("jot"), PropValue()}};
    const SourceSpan span(t.span.start, std::max(end, t.span.end));
    return tree_.addArray(span, std::move(props), std::move(body));
}

}  // namespace tovik::latex
