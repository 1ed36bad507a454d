// The command handlers that draw around, move, stack beside or space their material: boxes and
// enclosures, side scripts, positioning and vertical boxes, style modifiers, spaces and rules (the
// readers of lengths, sizes and plain numbers they share are parser_lengths.cpp).
#include <cmath>

#include "kiv_latex/tex/color.h"
#include "kiv_latex/tex/lexer.h"
#include "kiv_latex/tex/limits.h"
#include "kiv_latex/tex/node_fields.h"
#include "kiv_latex/tex/parser_commands_p.h"
#include "kiv_latex/tex/parser_p.h"
#include "kiv_latex/tex/registers.h"
#include "kiv_latex/tex/scanner.h"

namespace tovik::latex {

using namespace Qt::Literals::StringLiterals;

namespace {

// A missing node does not count as an empty row, so a caller may pass whatever an argument reader
// gave back. hPrescript uses this to tell a script written as {} from a real one.
bool isEmptyRow(const LatexParser& p, NodeId n) {
    return n != kNoNode && p.node(n).kind == NodeKind::row && p.node(n).childSlots.empty();
}

// The only child of a row with one child, else the node itself.
NodeId soleChild(const LatexParser& p, NodeId n) {
    if (n == kNoNode) return n;
    const Node& x = p.node(n);
    // One level is unwrapped and no more: a row that holds just another row yields that inner row,
    // with its own children untouched.
    if (x.kind == NodeKind::row && x.childSlots.size() == 1) return x.childSlots[0].second;
    return n;
}

// The first slot with the name wins. kNoNode stands both for an absent slot and for a slot that
// holds no node, so callers cannot tell the two apart.
NodeId slot(const Node& n, Key name) {
    for (const auto& [k, v] : n.childSlots)
        if (k == name) return v;
    return kNoNode;
}

// A property of that name with a value that is not a string is passed over. The empty result
// therefore means absent, of another type, or really empty.
QString parserCommandsBoxesTextProp(const Node& n, Key key) {
    for (const auto& [k, v] : n.props)
        if (k == key)
            if (auto* s = std::get_if<QString>(&v)) return *s;
    return QString();
}

// The notation set as the dump shows it: sorted, joined with ",".
QString notationText(QStringList names) {
    // The order and repetition of the words in the source leave no trace: "b a b" ends as "a,b".
    names.removeDuplicates();
    std::sort(names.begin(), names.end());
    return names.join(u',');
}

// A length register the formula has set, clamped silently; otherwise nothing.
std::optional<Dimension> lengthSet(LatexParser& p, const QString& name) {
    // A table without any state ends the search here, before the register name is resolved.
    if (!p.table().hasAnyState()) return std::nullopt;
    const auto ref = registerOf(p.table(), name);
    // An untouched register counts as nothing too. Callers rely on that: the box handlers then
    // store no explicit length in the node, and hFixedSpace falls back to its own table of widths.
    if (!ref || !registerChanged(p.table(), *ref)) return std::nullopt;
    const RegisterValue v = registerValue(p.table(), *ref);
    TexLength l;
    // Of a glue just the natural length is taken, its stretch and shrink are dropped. A register
    // that holds neither glue nor length gives nothing.
    if (auto* g = std::get_if<TexGlue>(&v))
        l = g->length;
    else if (auto* d = std::get_if<TexLength>(&v))
        l = *d;
    else
        return std::nullopt;
    return p.clampSize(l.toDimension(), nullptr);
}

// The text argument of a box: in math mode wrapped in a group without a command.
NodeId parserCommandsBoxesTextBody(LatexParser& p, const Token& t) {
    const NodeId arg = p.textArgument(t);
    // In text mode the argument already has the right mode around it and goes back bare, so
    // callers cannot count on getting a textgroup. hHbox tests the kind for this reason.
    if (p.mode() == Mode::text) return arg;
    return p.add(nodes::textgroup(p.asRow(arg), QString(), p.spanOf(arg)));
}

// Reads one argument in math mode whatever the mode around the command, for the \math… forms of
// hLap and hReflect. The old mode comes back in a destructor, so it is restored even when reading
// the argument throws LimitExceeded.
NodeId argumentInMath(LatexParser& p, const Token& t) {
    const Mode saved = p.mode();
    p.setMode(Mode::math);
    struct Restore {
        LatexParser& p;
        Mode m;
        ~Restore() { p.setMode(m); }
    } restore{p, saved};
    return p.mathArgument(t);
}

// ---- boxes, enclosures and overprints

NodeId hBoxed(LatexParser& p, const Token& t) {
    // The body is put in display style whatever style surrounds the box. The style node spans the
    // argument alone, while the enclosure spans from the command to the end of the argument. The
    // two register values are copied into the node now, so a later change of \fboxsep or \fboxrule
    // leaves this box as it is.
    const NodeId b = p.mathArgument(t);
    const NodeId styled = p.add(nodes::style(p.asRow(b), QStringLiteral("display"), p.spanOf(b)));
    return p.add(nodes::enclose(styled, QStringLiteral("box"), std::nullopt, std::nullopt, t.text,
                                p.through(t, b), kNoNode, lengthSet(p, QStringLiteral("\\fboxsep")),
                                lengthSet(p, QStringLiteral("\\fboxrule"))));
}

// Unlike \boxed, the body is read as text and gets no style node of its own.
NodeId hFbox(LatexParser& p, const Token& t) {
    const NodeId b = parserCommandsBoxesTextBody(p, t);
    return p.add(nodes::enclose(b, QStringLiteral("box"), std::nullopt, std::nullopt, t.text, p.through(t, b),
                                kNoNode, lengthSet(p, QStringLiteral("\\fboxsep")),
                                lengthSet(p, QStringLiteral("\\fboxrule"))));
}

// Reading an argument consumes it, so the colour has to be read before the body. The notation
// stays empty because there is no frame, just a background, and for the same reason \fboxsep is
// passed on but \fboxrule is not.
NodeId hColorbox(LatexParser& p, const Token& t) {
    const auto bg = p.colorArg(t);
    const NodeId b = parserCommandsBoxesTextBody(p, t);
    return p.add(nodes::enclose(b, QString(), bg, std::nullopt, t.text, p.through(t, b), kNoNode,
                                lengthSet(p, QStringLiteral("\\fboxsep"))));
}

NodeId hFcolorbox(LatexParser& p, const Token& t) {
    // One optional model serves both colours, as in \fcolorbox[rgb]{1,0,0}{1,1,1}{x}. The source
    // names the border first and the background second, while nodes::enclose takes them the other
    // way round, so the two must not be swapped when editing.
    const QString model = p.rawStringArg(true).value_or(QString());
    const auto border = p.colorArg(t, model);
    const auto bg = p.colorArg(t, model);
    const NodeId b = parserCommandsBoxesTextBody(p, t);
    return p.add(nodes::enclose(b, QStringLiteral("box"), bg, border, t.text, p.through(t, b), kNoNode,
                                lengthSet(p, QStringLiteral("\\fboxsep")),
                                lengthSet(p, QStringLiteral("\\fboxrule"))));
}

// The command name alone picks the notation. A name that is registered for this handler but absent
// from the table would get an empty notation, so both places have to change together. The pair for
// \xcancel is written in sorted order, the same form notationText produces.
NodeId hCancel(LatexParser& p, const Token& t) {
    static const QHash<QString, QString> notations = {{"\\cancel", "updiagonalstrike"},
                                                      {"\\bcancel", "downdiagonalstrike"},
                                                      {"\\xcancel", "downdiagonalstrike,updiagonalstrike"},
                                                      {"\\sout", "horizontalstrike"},
                                                      {"\\slashed", "slash"},
                                                      {"\\centernot", "slash"},
                                                      {"\\notaccent", "slash"},
                                                      {"\\angl", "actuarial"},
                                                      {"\\phase", "phasorangle"},
                                                      {"\\longdiv", "longdiv"}};
    const NodeId b = p.mathArgument(t);
    return p.add(
        nodes::enclose(b, notations.value(t.text), std::nullopt, std::nullopt, t.text, p.through(t, b)));
}

NodeId hCancelto(LatexParser& p, const Token& t) {
    // The target value comes first in the source: \cancelto{0}{x} strikes x and passes 0 as the
    // last argument of the enclosure.
    const NodeId to = p.mathArgument(t);
    const NodeId b = p.mathArgument(t);
    return p.add(nodes::enclose(b, QStringLiteral("updiagonalarrow"), std::nullopt, std::nullopt, t.text,
                                p.through(t, b), to));
}

NodeId hTextcircled(LatexParser& p, const Token& t) {
    const NodeId b = parserCommandsBoxesTextBody(p, t);
    return p.add(
        nodes::enclose(b, QStringLiteral("circle"), std::nullopt, std::nullopt, t.text, p.through(t, b)));
}

// The blanks that separate the words of \enclose and \bbox options: ASCII white space only.
bool isOptionBlank(QChar c) {
    // The range from tab to carriage return also covers line feed, vertical tab and form feed.
    // QChar::isSpace would accept Unicode blanks as well; here a no-break space stays part of its
    // word.
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// The words of a text between runs of separators, without empty words.
template <class IsSeparator>
QStringList optionWords(QStringView s, IsSeparator isSeparator) {
    QStringList words;
    qsizetype start = -1;
    // The loop runs one step past the end so that the end closes the last word, and the test of i
    // against the size comes first so that s[i] is not read there. For "a, b" the comma at 1
    // closes "a", the blank at 2 finds no open word, and the end at 4 closes the word that began
    // at 3.
    for (qsizetype i = 0; i <= s.size(); ++i) {
        const bool separator = i == s.size() || isSeparator(s[i]);
        if (!separator && start < 0) start = i;
        if (separator && start >= 0) {
            words << s.sliced(start, i - start).toString();
            start = -1;
        }
    }
    return words;
}

// Words are taken over without a check against known notations. The bracketed attributes after
// them still have to be read, or the body would be looked for at the bracket. With names "box,
// circle box" the notation becomes "box,circle".
NodeId hEncloseNotation(LatexParser& p, const Token& t) {
    const QString names = p.rawStringArg().value_or(QString());
    p.rawStringArg(true);  // attributes have no effect
    const NodeId b = p.mathArgument(t);
    QStringList words = optionWords(names, [](QChar c) { return c == u',' || isOptionBlank(c); });
    return p.add(nodes::enclose(b, notationText(std::move(words)), std::nullopt, std::nullopt, t.text,
                                p.through(t, b)));
}

// A word of a \bbox option as a colour: an expression when it mixes, else a plain colour.
std::optional<LatexColor> bboxColor(const QString& word, const DefinedColorFn& defined) {
    return parseColor(word, defined);
}

// The value of the first "border:" or "border-color:" setting in a \bbox option (blanks allowed
// around the colon), up to a ";" or the end; nothing when the option holds no such setting.
std::optional<QStringView> bboxBorderValue(QStringView piece) {
    // The result is a view into the piece, so it may be used just as long as the caller's string
    // lives.
    static constexpr QStringView kBorder = u"border", kColor = u"-color";
    // The index past a colon at k and the blanks around it, or -1.
    auto valueAfter = [&](qsizetype k) -> qsizetype {
        while (k < piece.size() && isOptionBlank(piece[k])) ++k;
        if (k >= piece.size() || piece[k] != u':') return -1;
        ++k;
        while (k < piece.size() && isOptionBlank(piece[k])) ++k;
        // This index may equal the size when nothing follows the colon. The value is then an empty
        // view, which still counts as a setting: a bare "border:" makes hBbox draw a frame without
        // a colour of its own.
        return k;
    };
    // An occurrence without a colon after it does not end the search, the next one is tried from
    // one character further on. In "border:2pt solid red" the name ends at 6, where the colon
    // stands, so the value starts at 7 and runs to the end.
    for (qsizetype at = piece.indexOf(kBorder); at >= 0; at = piece.indexOf(kBorder, at + 1)) {
        const qsizetype name = at + kBorder.size();
        // The longer name is tried first, since "border" is a prefix of it. In "border-color :
        // red; x" the search for the colon starts at 12, finds it at 13, skips the blank, and the
        // value runs from 15 up to the ";" at 18, giving "red".
        qsizetype v = piece.sliced(name).startsWith(kColor) ? valueAfter(name + kColor.size()) : -1;
        if (v < 0) v = valueAfter(name);
        if (v < 0) continue;
        const qsizetype end = piece.indexOf(u';', v);
        return piece.sliced(v, (end < 0 ? piece.size() : end) - v);
    }
    return std::nullopt;
}

NodeId hBbox(LatexParser& p, const Token& t) {
    const QString options = p.rawStringArg(true).value_or(QString());
    // A colour name is looked up as a macro called \color@ plus the name, and the text of its body
    // is parsed as a colour. That inner parse is not given this lookup, so one defined name does
    // not lead on to another here.
    auto defined = [&p](const QString& name) -> std::optional<LatexColor> {
        const Macro mac = p.table()[QStringLiteral("\\color@") + name];
        if (!mac.isToken()) return std::nullopt;
        return parseColor(argumentText(mac.body()));
    };
    std::optional<LatexColor> bg, border;
    bool frame = false;
    // Each comma-separated piece is sorted by its form, in a fixed order: a dimension, a border
    // setting, some other setting with a colon, then a colour. For "yellow, 5pt, border:2pt solid
    // red" the first piece gives the background, the second has no effect, and the third turns on
    // the frame and supplies its colour.
    for (const QString& raw : options.split(u',')) {
        const QString piece = raw.trimmed();
        // A dimension is recognised so that it is not tried as a colour, but its value is not kept
        // in the node.
        if (piece.isEmpty() || parseDimension(piece)) continue;
        if (const auto value = bboxBorderValue(piece)) {
            frame = true;
            // Words that do not parse as a colour, such as a width or a line style, are passed
            // over, and the last colour found wins. Unlike the background, the border is parsed
            // without the lookup of defined names.
            for (const QString& w : optionWords(*value, isOptionBlank))
                if (auto c = bboxColor(w, {})) border = c;
            continue;
        }
        // Other settings of the form name:value have no effect, and this test keeps them from
        // being read as a colour name.
        if (piece.contains(u':')) continue;
        if (auto c = bboxColor(piece, defined)) bg = c;
    }
    const NodeId b = p.mathArgument(t);
    return p.add(
        nodes::enclose(b, frame ? QStringLiteral("box") : QString(), bg, border, t.text, p.through(t, b)));
}

// The second argument is printed over the first, and the result takes its atom class from the
// first when that is a single symbol. So \centerOver{=}{x} spaces like the relation below it.
NodeId hCenterOver(LatexParser& p, const Token& t) {
    const NodeId base = p.mathArgument(t);
    const NodeId over = p.mathArgument(t);
    const SourceSpan span = p.through(t, over);
    const NodeId e = p.add(
        nodes::enclose(base, QStringLiteral("overprint"), std::nullopt, std::nullopt, t.text, span, over));
    // A braced argument may arrive as a row around its one symbol, hence the unwrapping before the
    // kind is tested.
    const NodeId looked = soleChild(p, base);
    if (looked != kNoNode && p.node(looked).kind == NodeKind::sym) {
        const AtomType atom = fields::symAtom(p.node(looked));
        // For an ordinary symbol the enclosure goes back without a class wrapper. A base of
        // several items, or of another kind than a symbol, gets none either.
        if (atom != AtomType::ord) return p.add(nodes::atomClass(e, atom, span));
    }
    return e;
}

// The overprinted mark has no source text of its own, so it carries the span of the command.
// \APLvert is the case left over for the last branch.
NodeId hOverprint(LatexParser& p, const Token& t) {
    const NodeId b = p.mathArgument(t);
    NodeId mark;
    if (t.text == "\\APLnot"_L1)
        mark = p.add(nodes::sym(QString(QChar(0x223C)), AtomType::rel, t.span));
    else if (t.text == "\\APLcirc"_L1)
        mark = p.add(nodes::sym(QString(QChar(0x2218)), AtomType::bin, t.span));
    else
        mark = p.add(nodes::sym(QStringLiteral("|"), AtomType::ord, t.span));
    return p.add(nodes::enclose(b, QStringLiteral("overprint"), std::nullopt, std::nullopt, t.text,
                                p.through(t, b), mark));
}

// The argument is parsed by the \oalign handler, and the array it returns is then folded into
// overprints. Rows a, b and c become an overprint of c on the overprint of b on a; with a single
// row its cell comes back with no enclosure around it.
NodeId hOoalign(LatexParser& p, const Token& t) {
    const CommandSpec* oalign = commandSpec(QStringLiteral("\\oalign"));
    if (!oalign) return kNoNode;
    // The token is copied and renamed so that the borrowed handler sees its own command name,
    // while the original still names the enclosures built below.
    Token as = t;
    as.text = QStringLiteral("\\oalign");
    const NodeId a = oalign->handler(p, as);
    // Whatever is not an array with a body, an error node for example, is passed on unchanged.
    if (a == kNoNode || p.node(a).kind != NodeKind::array || !p.node(a).array) return a;
    const Node& arr = p.node(a);
    // The first cell of each row that has one is used, further cells are left out. Cell ids and
    // the span are copied out before new nodes are added, so the folding loop no longer reads
    // through the reference into the tree.
    std::vector<NodeId> cells;
    for (const ArrayRow& r : arr.array->rows)
        if (!r.cells.empty()) cells.push_back(r.cells.front());
    if (cells.empty()) return a;
    const SourceSpan span = arr.span;
    NodeId cur = cells.front();
    for (size_t i = 1; i < cells.size(); ++i)
        cur = p.add(nodes::enclose(cur, QStringLiteral("overprint"), std::nullopt, std::nullopt, t.text, span,
                                   cells[i]));
    return cur;
}

// ---- stacking and side scripts

std::pair<NodeId, NodeId> scriptsOf(const LatexParser& p, NodeId arg) {
    // Just a scripts node without a base qualifies, as for {_a^b}. With other content both results
    // are kNoNode, and \sideset then sets no scripts on that side.
    const NodeId n = soleChild(p, arg);
    if (n == kNoNode || p.node(n).kind != NodeKind::scripts || slot(p.node(n), Key::base) != kNoNode)
        return {kNoNode, kNoNode};
    return {slot(p.node(n), Key::sub), slot(p.node(n), Key::sup)};
}

// In \sideset{_a^b}{_c^d}\sum the scripts of the first argument become the ones before the base, a
// below and b above, and those of the second the ones after it. The base is read as a third
// argument.
NodeId hSideset(LatexParser& p, const Token& t) {
    const NodeId left = p.mathArgument(t);
    const NodeId right = p.mathArgument(t);
    NodeId base = p.mathArgument(t);
    const auto [presub, presup] = scriptsOf(p, left);
    const auto [sub, sup] = scriptsOf(p, right);
    const SourceSpan span = p.through(t, base);
    // An operator is replaced by a copy with its limits forced on, made before the side scripts
    // are put around it.
    if (p.node(base).kind == NodeKind::op)
        base = p.add(nodes::withLimits(p.node(base), QStringLiteral("limits"), p.spanOf(base)));
    return p.add(nodes::scripts(base, sub, sup, span, presub, presup));
}

// The source gives the upper script first, but nodes::scripts takes the lower one first. An empty
// group counts as no script, so \prescript{14}{}{C} gets no slot content below.
NodeId hPrescript(LatexParser& p, const Token& t) {
    NodeId presup = p.mathArgument(t);
    NodeId presub = p.mathArgument(t);
    const NodeId base = p.mathArgument(t);
    if (isEmptyRow(p, presup)) presup = kNoNode;
    if (isEmptyRow(p, presub)) presub = kNoNode;
    return p.add(nodes::scripts(base, kNoNode, kNoNode, p.through(t, base), presub, presup));
}

NodeId hSubstack(LatexParser& p, const Token& t) {
    p.skipSpaces();
    const Token n = p.peek();
    // End of input is reported as incomplete, with a node of zero width at the place where the
    // input stopped, and is kept apart from the error for a token that cannot start an argument.
    if (n.isEof()) {
        p.incomplete(QStringLiteral("the argument of \\substack"), n.span);
        return p.add(nodes::incomplete(QString(), {n.span.start, n.span.start}));
    }
    // A brace marked noexpand does not open the group. The opening brace has to be dropped before
    // arrayNode is called, which then reads the lines.
    if (n.isChar(u'{') && !n.noexpand) {
        p.drop();
        return p.arrayNode(t, t.text, ArrayKind::substack, nullptr, QStringLiteral("script"), true, false);
    }
    if (p.stopsArgument(n))
        return p.errorNode(QStringLiteral("missingArgument"), QStringLiteral("\\substack needs {…}"), t);
    // One unbraced line.
    const NodeId cell = p.mathArgument(t);
    ArrayBody body;
    ArrayRow r;
    r.cells.push_back(cell);
    body.rows.push_back(std::move(r));
    // The one-line form gets the same kind and script style as the braced form, so later code can
    // treat both as a substack, here with one row of one cell.
    std::vector<Prop> props = ArrayProps{.env = t.text,
                                                                  .kind = arrayKindName(ArrayKind::substack),
                                                                  .style = QStringLiteral("script"),
                                                                  .incomplete = false}
                                                           .list();
    return p.tree().addArray(p.through(t, cell), std::move(props), std::move(body));
}

// ---- operators and radicals

// Plain TeX's \root <index> \of <body>: the index is every token up to the first \of.
NodeId hRoot(LatexParser& p, const Token& t) {
    // The index gets braces of its own and goes back to the expander, so that mathArgument reads
    // it as one group however many tokens it has. For \root 3 \of x the pushed tokens are {, 3 and
    // }, and the second argument read is x.
    TokenList index{Token(TokenKind::character, QStringLiteral("{"), t.span)};
    for (;;) {
        Token n = p.popRaw();
        // The index gathered so far is kept when the input ends before \of: it still gets its
        // closing brace and is parsed, and the rest is noted as incomplete.
        if (n.isEof()) {
            p.incomplete(QStringLiteral("\\of"), n.span);
            break;
        }
        if (n.isControl() && n.text == "\\of"_L1) break;
        // The counter belongs to the parser and is not reset here, so it adds up over the \root
        // commands of the parse. Tokens pushed back can be gathered again by a \root nested inside
        // the index, and the shared count bounds that repeated work.
        if (++p.rootIndexTokens > limits::kMaxRootIndexTokens)
            throw LimitExceeded(QStringLiteral("maxTokens"),
                                QStringLiteral("Macro expansion produced more than %1 tokens; the input may "
                                               "contain a runaway definition")
                                    .arg(p.expander().maxTokens),
                                n.span);
        index.push_back(std::move(n));
    }
    index.push_back(Token(TokenKind::character, QStringLiteral("}"), t.span));
    p.expander().pushAll(std::move(index));
    const NodeId i = p.mathArgument(t);
    const NodeId body = p.mathArgument(t);
    return p.tree().addSqrt(body, i, p.through(t, body));
}

// The rows of an argument are at most as deep as the nesting limit allows.
NodeId smashed(LatexParser& p, NodeId n, const QString& side) {
    if (n == kNoNode) return n;
    const Node& x = p.node(n);
    // The operator is copied with its other settings, and just the side is changed; the original
    // node stays as it was.
    if (x.kind == NodeKind::op) {
        Node copy = x;
        copy.smash = side;
        return p.add(std::move(copy));
    }
    if (x.kind == NodeKind::scripts) {
        const NodeId base = slot(x, Key::base);
        // Scripts around something other than an operator are left alone. The search for operators
        // goes through rows and the base of scripts, not into the scripts themselves.
        if (base == kNoNode || p.node(base).kind != NodeKind::op) return n;
        // The node is copied before the recursive call, because that call adds nodes to the tree
        // and the slots are still needed afterwards.
        const Node s = x;
        const NodeId b = smashed(p, base, side);
        return p.add(nodes::scripts(b, slot(s, Key::sub), slot(s, Key::sup), s.span, slot(s, Key::presub),
                                    slot(s, Key::presup)));
    }
    if (x.kind == NodeKind::row) {
        // The braced flag is read by its position, so a row must keep it as its first property and
        // as a bool; std::get throws on another type.
        const bool braced = std::get<bool>(x.props[0].second);
        const SourceSpan span = x.span;
        std::vector<NodeId> kids = p.rowChildren(n);
        for (NodeId& k : kids) k = smashed(p, k, side);
        return p.add(nodes::row(std::move(kids), span, braced, false));
    }
    return n;
}

NodeId hSmashoperator(LatexParser& p, const Token& t) {
    QString side = p.rawStringArg(true).value_or(QString()).trimmed();
    // Without a side, or with a blank one, both sides are smashed.
    if (side.isEmpty()) side = QStringLiteral("lr");
    const NodeId b = p.mathArgument(t);
    const NodeId s = smashed(p, b, side);
    if (p.node(s).kind != NodeKind::row) return s;
    const SourceSpan span = p.spanOf(s);
    // The braces of the argument merely delimited it, so the outer row is built again with the
    // braced flag off. Inner rows keep theirs, as smashed copied it.
    return p.add(nodes::row(p.rowChildren(s), span, false, false));
}

NodeId hRootNudge(LatexParser& p, const Token& t) {
    const QString text = p.rawStringArg().value_or(QString()).trimmed();
    const double v = p.factor(text, t).value_or(0);
    return p.tree().addSpace(Dimension{v, LengthUnit::mu}, QString(), t.text, t.span);
}

// ---- positioning, vertical boxes and style modifiers

NodeId hRaise(LatexParser& p, const Token& t) {
    // Upward is positive, so \lower 2pt is stored as a raise of -2pt. A size that cannot be read
    // gives no shift, and the body is still read.
    Dimension d = p.sizeArg(t).value_or(Dimension{});
    if (t.text == "\\lower"_L1) d = -d;
    const NodeId b = p.mathArgument(t);
    return p.add(nodes::raise(b, d, p.through(t, b)));
}

NodeId hRaisebox(LatexParser& p, const Token& t) {
    const TexLength l = p.glueArg(t, true).value_or(TexGlue{}).length;
    TexLength plain = l;
    // The parts of the shift that depend on the box's own height, depth and width go to
    // nodes::raise separately. They are cleared from the copy, together with the dimension stored
    // for the whole length, so that they are not counted in the plain shift as well.
    if (l.height != 0 || l.depth != 0 || l.width != 0) plain.dimension.reset();
    plain.height = plain.depth = plain.width = 0;
    const Dimension shift = p.clampSize(plain.toDimension(), &t);
    const auto height = p.sizeArg(t, true);
    std::optional<Dimension> depth;
    // The second bracket is looked for just when the first was there, since a lone bracket means
    // the height.
    if (height) depth = p.sizeArg(t, true);
    const NodeId b = parserCommandsBoxesTextBody(p, t);
    const SourceSpan span = p.through(t, b);
    const NodeId raised = p.add(nodes::raise(b, shift, span, l.height, l.depth, l.width));
    if (!height) return raised;
    std::vector<NodeId> kids;
    // Stated sizes replace the real ones: the raised box is smashed, and rules of zero width
    // supply the extent instead. For \raisebox{1pt}[10pt][3pt]{x} one rule is 10pt high on the
    // baseline, the other is 3pt high and shifted by -3pt. Without a depth bracket the box keeps
    // its own depth.
    kids.push_back(p.add(nodes::smash(raised, true, depth.has_value(), span)));
    kids.push_back(p.add(nodes::rule(Dimension{}, *height, std::nullopt, t.span)));
    if (depth) kids.push_back(p.add(nodes::rule(Dimension{}, *depth, -*depth, t.span)));
    return p.add(nodes::row(std::move(kids), span));
}

// The body stands between a space and its negative, so it is displaced while the material after it
// does not move: \moveright 5pt gives 5pt, the body, -5pt.
NodeId hMove(LatexParser& p, const Token& t) {
    Dimension d = p.sizeArg(t).value_or(Dimension{});
    if (t.text == "\\moveleft"_L1) d = -d;
    const NodeId b = p.mathArgument(t);
    const NodeId before = p.tree().addSpace(d, QString(), QStringLiteral("\\hspace"), t.span);
    const NodeId after = p.tree().addSpace(-d, QString(), QStringLiteral("\\hspace"), t.span);
    return p.add(nodes::row({before, b, after}, p.through(t, b)));
}

NodeId hLap(LatexParser& p, const Token& t) {
    const bool math = t.text.startsWith(u"\\math");
    // The side letter follows the backslash or the prefix \math, which is five characters long:
    // index 5 of \mathllap and index 1 of \llap are both "l". The size test covers names that end
    // before that letter, which then count as centred.
    const QChar letter = t.text.size() > (math ? 5 : 1) ? t.text[math ? 5 : 1] : QChar();
    const QString side = letter == u'l' ? "left" : letter == u'r' ? "right" : "center";
    const NodeId b = math ? argumentInMath(p, t) : parserCommandsBoxesTextBody(p, t);
    return p.add(nodes::lap(b, side, p.through(t, b)));
}

NodeId hSmash(LatexParser& p, const Token& t) {
    const QString choice = p.rawStringArg(true).value_or(QString()).trimmed();
    // An empty option smashes both height and depth, "t" the height and "b" the depth. An option
    // with neither letter smashes nothing.
    const bool height = choice.isEmpty() || choice.contains(u't');
    const bool depth = choice.isEmpty() || choice.contains(u'b');
    const NodeId b = p.mathArgument(t);
    return p.add(nodes::smash(b, height, depth, p.through(t, b)));
}

NodeId hPhantom(LatexParser& p, const Token& t) {
    const NodeId b = p.mathArgument(t);
    // The two flags are width and height with depth. \hphantom clears the second, \vphantom the
    // first, and \phantom keeps both.
    return p.add(nodes::phantom(b, t.text != "\\vphantom"_L1, t.text != "\\hphantom"_L1, p.through(t, b)));
}

NodeId hReflect(LatexParser& p, const Token& t) {
    const NodeId b =
        t.text == "\\mathreflectbox"_L1 ? argumentInMath(p, t) : parserCommandsBoxesTextBody(p, t);
    return p.add(nodes::reflect(b, t.text, p.through(t, b)));
}

NodeId hVcenter(LatexParser& p, const Token& t) {
    const NodeId b = p.mathArgument(t);
    return p.add(nodes::vcenter(b, p.through(t, b)));
}

// The optional "to <size>" or "spread <size>" of a TeX box: the size and whether it spreads.
std::optional<std::pair<Dimension, bool>> boxSize(LatexParser& p, const Token& t) {
    p.skipRawSpaces();
    const Token n = p.peekRaw();
    // A look at the next raw token settles the usual case: unless it is "t" or "s", no scanner is
    // started and nothing but blanks has been consumed.
    if (!n.isChar(u't') && !n.isChar(u's')) return std::nullopt;
    try {
        TexScanner sc(p.expander());
        bool spread = false;
        if (sc.keyword(u"spread"))
            spread = true;
        else if (!sc.keyword(u"to"))
            return std::nullopt;
        // A keyword with an unreadable size still counts as a size, of zero. Callers test whether
        // a result is there, not whether it is zero.
        return std::pair{p.sizeArg(t).value_or(Dimension{}), spread};
    } catch (const LimitExceeded& e) {
        // Reading keywords can run into the expansion limit. The parse is then marked as aborted,
        // and the box goes on as one without a size.
        p.abort(e);
        return std::nullopt;
    }
}

// Blanks at both ends of a line's text go.
std::vector<NodeId> trimmedLine(LatexParser& p, std::vector<NodeId> line) {
    // The id in the line is replaced, not the text in the node, so another holder of the same node
    // sees no change. Nodes other than text are left as they are, and text that trims away
    // completely becomes kNoNode and is erased below.
    auto trimEnd = [&](NodeId& n, bool front) {
        const Node& x = p.node(n);
        if (x.kind != NodeKind::text) return;
        QString s = parserCommandsBoxesTextProp(x, Key::text);
        qsizetype i = 0;
        if (front) {
            while (i < s.size() && s[i].isSpace()) ++i;
            s = s.mid(i);
        } else {
            qsizetype e = s.size();
            while (e > 0 && s[e - 1].isSpace()) --e;
            s.truncate(e);
        }
        if (s.size() != parserCommandsBoxesTextProp(x, Key::text).size())
            n = s.isEmpty() ? kNoNode : p.add(nodes::text(s, x.span));
    };
    if (!line.empty()) trimEnd(line.front(), true);
    // In a line of one node the front and the back are the same element, and the first trim may
    // already have emptied it; the test keeps kNoNode from being looked up.
    if (!line.empty() && line.back() != kNoNode) trimEnd(line.back(), false);
    line.erase(std::remove(line.begin(), line.end(), kNoNode), line.end());
    return line;
}

NodeId hVbox(LatexParser& p, const Token& t) {
    boxSize(p, t);  // the size has no effect on the box
    p.skipSpaces();
    const Token open = p.peek();
    if (open.isEof()) {
        p.incomplete(QStringLiteral("{"), open.span);
        return p.add(nodes::incomplete(QString(), {open.span.start, open.span.start}));
    }
    if (!open.isChar(u'{') || open.noexpand)
        return p.errorNode(QStringLiteral("missingArgument"), t.text + QStringLiteral(" needs {…}"), t);
    p.drop();
    NodeId row = kNoNode;
    Token stop;
    {
        // Mode, nesting depth and group are undone in a destructor, so they are also restored when
        // parseRow throws. The group ends local definitions with the box, and vboxDepth tells
        // hHbox that it stands inside a vertical box.
        const Mode saved = p.mode();
        p.setMode(Mode::text);
        ++p.vboxDepth;
        p.table().beginGroup();
        struct Restore {
            LatexParser& p;
            Mode m;
            ~Restore() {
                p.table().endGroup();
                --p.vboxDepth;
                p.setMode(m);
            }
        } restore{p, saved};
        Stops s;
        s.untilBrace = true;
        std::tie(row, stop) = p.parseRow(s, true);
    }
    // parseRow leaves the closing brace unread, so it is dropped below and marks the end of the
    // span. When the input ends first, the span runs to the end of the input.
    int end = p.length();
    const bool cut = stop.isEof();
    if (cut) {
        p.incomplete(QStringLiteral("}"), stop.span);
    } else {
        p.drop();
        end = stop.span.end;
    }
    // Lines: a line break starts a new one; a nested box stands on a line of its own.
    std::vector<std::vector<NodeId>> lines(1);
    for (NodeId k : p.rowChildren(row)) {
        const Node& x = p.node(k);
        if (x.kind == NodeKind::newline) {
            lines.emplace_back();
            continue;
        }
        const QString env = x.kind == NodeKind::array ? parserCommandsBoxesTextProp(x, Key::env) : QString();
        const bool box =
            (x.kind == NodeKind::textgroup && parserCommandsBoxesTextProp(x, Key::cmd) == "\\hbox"_L1) ||
            env == "\\vbox"_L1 || env == "\\vtop"_L1;
        if (box) {
            // The line before is closed if it has content, and a fresh one is opened after the
            // box. So a\hbox{b}c gives the three lines a, b and c, while a box at the very start
            // or end leaves an empty line that is discarded below.
            if (!lines.back().empty()) lines.emplace_back();
            lines.back().push_back(k);
            lines.emplace_back();
            continue;
        }
        lines.back().push_back(k);
    }
    ArrayBody body;
    for (std::vector<NodeId>& line : lines) {
        // all_of is true for an empty line, so such a line is skipped before front() and back()
        // are used. Lines of nothing but spaces and blank text produce no row either.
        const bool blank = std::all_of(line.begin(), line.end(), [&](NodeId n) {
            const Node& x = p.node(n);
            return x.kind == NodeKind::space ||
                   (x.kind == NodeKind::text && parserCommandsBoxesTextProp(x, Key::text).trimmed().isEmpty());
        });
        if (blank) continue;
        SourceSpan span = p.spanOf(line.front()).cover(p.spanOf(line.back()));
        NodeId content;
        // A line that is one textgroup is used directly and keeps its command. Other lines are
        // trimmed and wrapped, which puts their content in a text group as well.
        if (line.size() == 1 && p.node(line.front()).kind == NodeKind::textgroup) {
            content = line.front();
        } else {
            const NodeId inner = p.add(nodes::row(trimmedLine(p, line), span));
            content = p.add(nodes::textgroup(inner, QString(), span));
        }
        ArrayRow r;
        r.cells.push_back(p.add(nodes::row({content}, span)));
        body.rows.push_back(std::move(r));
    }
    // The single left-aligned column stands between two spacers with empty content, the
    // counterpart of @{}l@{} in LaTeX.
    ColumnSpec spacer;
    spacer.type = ColumnSpec::Type::spacer;
    spacer.content = p.add(nodes::row({}, {t.span.end, t.span.end}));
    const std::vector<ColumnSpec> cols = {spacer, ColumnSpec::letter(QStringLiteral("l")), spacer};
    std::vector<Prop> props =
        ArrayProps{.env = t.text,
                   .kind = arrayKindName(ArrayKind::array),
                   .cols = p.tree().columnsText(cols),
                   .incomplete = cut,
                   .pos = t.text == "\\vtop"_L1 ? QStringLiteral("t") : QStringLiteral("b")}
            .list();
    body.cols = cols;
    // The span reaches at least to the end of the command itself.
    return p.tree().addArray({t.span.start, std::max(end, t.span.end)}, std::move(props), std::move(body));
}

// There are three outcomes: with "to" a one-cell array whose column has the given width, with
// "spread" the content at its natural size, and without a size whatever the \text handler returns.
NodeId hHbox(LatexParser& p, const Token& t) {
    if (auto size = boxSize(p, t)) {
        const NodeId arg = p.textArgument(t);
        const NodeId b = p.mode() == Mode::text
                             ? arg
                             : p.add(nodes::textgroup(p.asRow(arg), QStringLiteral("\\hbox"), p.spanOf(arg)));
        // The amount of a spread is read but not applied.
        if (size->second) return b;
        const NodeId cell = p.node(b).kind == NodeKind::textgroup
                                ? b
                                : p.add(nodes::textgroup(p.asRow(b), QString(), p.spanOf(b)));
        ColumnSpec col = ColumnSpec::letter(QStringLiteral("l"));
        col.width = size->first;
        ArrayBody body;
        ArrayRow r;
        r.cells.push_back(p.add(nodes::row({cell}, p.spanOf(cell))));
        body.rows.push_back(std::move(r));
        std::vector<Prop> props =
            ArrayProps{.env = QStringLiteral("\\hbox"),
                       .kind = arrayKindName(ArrayKind::multline),
                       .cols = p.tree().columnsText({col}),
                       .incomplete = false,
                       .pos = QStringLiteral("t")}
                .list();
        body.cols = {col};
        return p.tree().addArray(p.through(t, b), std::move(props), std::move(body));
    }
    const CommandSpec* text = commandSpec(QStringLiteral("\\text"));
    const NodeId b = text ? text->handler(p, t) : kNoNode;
    // Inside a vertical box a plain row is wrapped in a textgroup named \hbox, because that name
    // is how hVbox recognises a nested box and gives it a line of its own. Without the wrapper its
    // content would join the text around it.
    if (b != kNoNode && p.vboxDepth > 0 && p.node(b).kind == NodeKind::row)
        return p.add(nodes::textgroup(b, QStringLiteral("\\hbox"), p.spanOf(b)));
    return b;
}

NodeId hCramped(LatexParser& p, const Token& t) {
    static const QHash<QString, QString> styles = {{"\\displaystyle", "display"},
                                                   {"\\textstyle", "text"},
                                                   {"\\scriptstyle", "script"},
                                                   {"\\scriptscriptstyle", "scriptScript"}};
    // A missing or unknown style gives an empty string. The last argument of nodes::style marks
    // the result as cramped in either case.
    const QString style = styles.value(p.rawStringArg(true).value_or(QString()).trimmed());
    const NodeId b = p.mathArgument(t);
    return p.add(nodes::style(p.asRow(b), style, p.through(t, b), true));
}

NodeId hSkew(LatexParser& p, const Token& t) {
    // An unreadable amount becomes 0. The accent is read as text, as in \skew{8}{\hat}{x}, and
    // looked up by name; if the lookup fails, the base goes back without an accent and no error is
    // reported here.
    const double amount = p.factor(p.rawStringArg().value_or(QString()).trimmed(), t).value_or(0);
    const QString accent = p.rawStringArg().value_or(QString()).trimmed();
    const NodeId b = p.mathArgument(t);
    const auto info = accentInfo(accent);
    if (!info) return b;
    return p.tree().addAccent(b, info->accent, info->stretchy, info->under, accent, p.through(t, b), amount);
}

// ---- spaces, rules and breaks

NodeId hFixedSpace(LatexParser& p, const Token& t) {
    static const QHash<QString, Dimension> widths = {{"\\,", {3, LengthUnit::mu}},
                                                     {"\\:", {4, LengthUnit::mu}},
                                                     {"\\>", {4, LengthUnit::mu}},
                                                     {"\\;", {5, LengthUnit::mu}},
                                                     {"\\!", {-3, LengthUnit::mu}},
                                                     {"\\negmedspace", {-4, LengthUnit::mu}},
                                                     {"\\negthickspace", {-5, LengthUnit::mu}},
                                                     {"\\quad", {1, LengthUnit::em}},
                                                     {"\\qquad", {2, LengthUnit::em}},
                                                     {"\\enspace", {0.5, LengthUnit::em}},
                                                     {"\\enskip", {0.5, LengthUnit::em}}};
    static const QHash<QString, QString> skips = {{"\\,", "\\thinmuskip"},
                                                  {"\\!", "\\thinmuskip"},
                                                  {"\\:", "\\medmuskip"},
                                                  {"\\>", "\\medmuskip"},
                                                  {"\\;", "\\thickmuskip"}};
    // A muskip register that the formula has set overrides the fixed width. After \thinmuskip=6mu,
    // \, gives 6mu and \! gives -6mu. Such a space is recorded as \mskip, since its width no
    // longer follows from the command name. Commands missing from this table keep their fixed
    // widths.
    if (auto it = skips.constFind(t.text); it != skips.cend())
        if (auto d = lengthSet(p, *it))
            return p.tree().addSpace(t.text == "\\!"_L1 ? -*d : *d, QString(), QStringLiteral("\\mskip"),
                                     t.span);
    return p.tree().addSpace(widths.value(t.text), QString(), t.text, t.span);
}

// A glue of pure infinite stretch stands for that many fill spaces (1 to 10).
NodeId fills(LatexParser& p, const std::optional<TexGlue>& g, const Token& t) {
    // The natural length must be zero: 0pt plus 1fil is a fill, while 2pt plus 1fil is not and is
    // left to the caller as a plain width. Finite stretch gives no fill either.
    if (!g || g->stretchOrder < 1 || g->stretch <= 0 || !g->length.isZero()) return kNoNode;
    // The bounds keep the row short and not empty: a stretch of 0.3 rounds to 0 and counts as 1,
    // one of 25 counts as 10.
    const int n = int(std::clamp<qint64>(roundToInt64(g->stretch), 1, 10));
    const NodeId one = p.tree().addSpace(
        Dimension{1, LengthUnit::em}, QString(),
        g->stretchOrder == 1 ? QStringLiteral("\\hfil") : QStringLiteral("\\hfill"), t.span);
    if (n == 1) return one;
    // The row lists the same node n times instead of n separate nodes, so a change to that node
    // would show at each place.
    return p.add(nodes::row(std::vector<NodeId>(size_t(n), one), t.span));
}

NodeId hHspace(LatexParser& p, const Token& t) {
    // The star is consumed and has no further effect.
    if (p.peekRaw().isChar(u'*')) p.popRaw();
    const auto g = p.glueArg(t);
    if (NodeId f = fills(p, g, t); f != kNoNode) return f;
    const Dimension w = g ? p.clampSize(g->length.toDimension(), &t) : Dimension{};
    return p.tree().addSpace(w, QString(), t.text, t.span);
}

NodeId hVspace(LatexParser& p, const Token& t) {
    if (p.peekRaw().isChar(u'*')) p.popRaw();
    const Dimension w = p.sizeArg(t).value_or(Dimension{});
    return p.tree().addSpace(w, QString(), QStringLiteral("\\vspace"), t.span);
}

// The width of 1em is the same as in the spaces built by fills. The command name kept in the node
// is what tells the kinds of filler apart.
NodeId hFill(LatexParser& p, const Token& t) {
    return p.tree().addSpace(Dimension{1, LengthUnit::em}, QString(), t.text, t.span);
}

NodeId hZeroFill(LatexParser& p, const Token& t) {
    return p.tree().addSpace(Dimension{0, LengthUnit::em}, QString(), t.text, t.span);
}

NodeId hKern(LatexParser& p, const Token& t) {
    const bool mu = t.text == "\\mkern"_L1 || t.text == "\\mskip"_L1;
    const bool glue = t.text == "\\hskip"_L1 || t.text == "\\mskip"_L1;
    const auto g = p.glueArg(t, false, glue);
    if (NodeId f = fills(p, g, t); f != kNoNode) return f;
    Dimension w;
    if (g) {
        w = p.clampSize(g->length.toDimension(), &t);
        // A wrong unit is reported in both directions, for \mkern 3pt as well as \kern 3mu, yet
        // the width is kept in the unit it was written in. Glue that became fill spaces has
        // returned before this check.
        if ((w.unit == LengthUnit::mu) != mu)
            p.nonstrict(QStringLiteral("muUnit"),
                        mu ? t.text + QStringLiteral(" expects mu units")
                           : t.text + QStringLiteral(" does not accept mu units; use \\mkern"),
                        t.span);
    }
    return p.tree().addSpace(w, QString(), t.text, t.span);
}

NodeId hVskip(LatexParser& p, const Token& t) {
    const auto g = p.glueArg(t, false, true);
    // Only the natural length counts, and no fill spaces are made from infinite stretch here.
    const Dimension w = g ? p.clampSize(g->length.toDimension(), &t) : Dimension{};
    return p.tree().addSpace(w, QString(), QStringLiteral("\\vspace"), t.span);
}

NodeId hRule(LatexParser& p, const Token& t) {
    // The optional shift comes first in the source, but last but one in the call to nodes::rule.
    // Without the bracket it stays unset and is not turned into zero.
    const auto shift = p.sizeArg(t, true);
    const Dimension w = p.sizeArg(t).value_or(Dimension{});
    const Dimension h = p.sizeArg(t).value_or(Dimension{});
    return p.add(nodes::rule(w, h, shift, t.span));
}

NodeId hTexRule(LatexParser& p, const Token& t) {
    const bool v = t.text == "\\vrule"_L1;
    // These defaults hold for the dimensions that the source leaves out. A \vrule is 0.4pt wide
    // and reaches 0.75em above and 0.25em below the baseline; an \hrule is 1em wide, 0.4pt high
    // and has no depth.
    const TexLength dw = v ? TexLength::points(0.4) : TexLength::of(LengthUnit::em, 1);
    const TexLength dh = v ? TexLength::of(LengthUnit::em, 0.75) : TexLength::points(0.4);
    const TexLength dd = v ? TexLength::of(LengthUnit::em, 0.25) : TexLength::points(0);
    TexLength w = dw, h = dh, d = dd;
    try {
        // The keywords may come in any order and may repeat, in which case the last one counts.
        // The loop ends at the first token sequence that is none of them, and the guard bounds it
        // for endless repetition.
        for (int guard = 0; guard < 1000; ++guard) {
            TexScanner sc(p.expander());
            TexLength* target = nullptr;
            const TexLength* fallback = nullptr;
            if (sc.keyword(u"width"))
                target = &w, fallback = &dw;
            else if (sc.keyword(u"height"))
                target = &h, fallback = &dh;
            else if (sc.keyword(u"depth"))
                target = &d, fallback = &dd;
            else
                break;
            // A size that cannot be read puts the default back, even if an earlier keyword had set
            // that dimension.
            const auto g = p.glueArg(t);
            *target = g ? TexLength::fromDimension(p.clampSize(g->length.toDimension(), &t)) : *fallback;
        }
    } catch (const LimitExceeded& e) {
        // When the expansion limit is hit, the rule is still built from the dimensions read so
        // far.
        p.abort(e);
    }
    // nodes::rule takes the full height and a shift, not height and depth. The default \vrule thus
    // becomes 0.75em + 0.25em = 1em high, shifted by -0.25em.
    return p.add(nodes::rule(w.toDimension(), (h + d).toDimension(), -d.toDimension(), t.span));
}

NodeId hVline(LatexParser& p, const Token& t) {
    // Lowered by 0.36em, the 1.2em line reaches 0.84em above the baseline.
    return p.add(nodes::rule(Dimension{0.4, LengthUnit::pt}, Dimension{1.2, LengthUnit::em},
                             Dimension{-0.36, LengthUnit::em}, t.span));
}

NodeId hPenalty(LatexParser& p, const Token& t) {
    p.skipSpaces();
    QString digits;
    for (;;) {
        const Token n = p.peek();
        // The number ends at the first token that is not a single digit or sign. That token is
        // just peeked at, so it stays for the parser to read next.
        if (n.kind != TokenKind::character || n.text.size() != 1) break;
        const QChar c = n.text[0];
        if (c != u'-' && c != u'+' && !(c >= u'0' && c <= u'9')) break;
        p.drop();
        digits += c;
        if (digits.size() > 64) break;  // longer than any integer: no need to read further
    }
    // Plus signs carry no value and are removed before the conversion: "+-5" reads as -5.
    // Misplaced minus signs, no digits at all, or a value beyond 64 bits leave ok false.
    digits.remove(u'+');
    bool ok = false;
    const qint64 v = digits.toLongLong(&ok);
    if (!ok) {
        // If the input stops here, more digits could still follow, so this is reported as
        // incomplete rather than as an error.
        if (p.peek().isEof()) {
            p.incomplete(QStringLiteral("a number after \\penalty"), t.span);
            return p.add(nodes::incomplete(QString(), t.span));
        }
        return p.errorNode(QStringLiteral("invalidPenalty"), QStringLiteral("\\penalty needs a number"), t);
    }
    return p.add(nodes::lineBreak(v, t.text, t.span));
}

NodeId hLinebreak(LatexParser& p, const Token& t) {
    // The optional level from 0 to 4 picks the penalty, and \linebreak negates it. A missing or
    // non-numeric option means level 4, so \linebreak gives -10000, while \nolinebreak[2] gives
    // 151. Numbers outside the range are clamped, 7 to 4 for example.
    static const qint64 levels[] = {0, 51, 151, 301, 10000};
    int level = 4;
    if (auto o = p.rawStringArg(true)) {
        bool ok = false;
        const int n = o->trimmed().toInt(&ok);
        if (ok) level = std::clamp(n, 0, 4);
    }
    const qint64 pen = levels[level];
    return p.add(nodes::lineBreak(t.text == "\\linebreak"_L1 ? -pen : pen, t.text, t.span));
}

// ---- spanning cells

NodeId hHdotsfor(LatexParser& p, const Token& t) {
    double f = 1;
    if (auto o = p.rawStringArg(true)) f = p.factor(o->trimmed(), t).value_or(1);
    const QString countText = p.rawStringArg().value_or(QString()).trimmed();
    // The flag is copied right after the count is read, before a later read can change it. An
    // argument cut off by the end of input then draws no error here.
    const bool cut = p.rawArgumentCut;
    bool ok = false;
    int count = countText.toInt(&ok);
    if (!cut && (!ok || count < 1))
        p.error(QStringLiteral("invalidMulticolumn"), QStringLiteral("\\hdotsfor needs a column count"),
                t.span);
    if (!ok || count < 1) count = 1;
    // A raw argument returns no span, so the end is taken from the start of the next token, but
    // not before the end of the command itself.
    const SourceSpan span(t.span.start, std::max(t.span.end, p.peekRaw().span.start));
    const NodeId dots = p.tree().addSpace(Dimension{f, LengthUnit::em}, QString(), t.text, span);
    return p.add(nodes::multicolumn(count, QStringLiteral("c"), dots, span));
}

}  // namespace

// ---- registration

void addBoxCommands(QHash<QString, CommandSpec>& m) {
    // The two helpers differ just in the second field of the entry. QHash::insert replaces an
    // existing entry, so a name added twice keeps the later handler. Handlers shared by several
    // names tell them apart by t.text, so a new name also needs its case or table row there.
    auto math = [&](std::initializer_list<const char*> names, Handler h) {
        for (const char* n : names) m.insert(QString::fromUtf8(n), {h, false});
    };
    auto text = [&](std::initializer_list<const char*> names, Handler h) {
        for (const char* n : names) m.insert(QString::fromUtf8(n), {h, true});
    };
    math({"\\sideset"}, hSideset);
    math({"\\prescript"}, hPrescript);
    math({"\\substack"}, hSubstack);
    math({"\\root"}, hRoot);
    math({"\\boxed"}, hBoxed);
    text({"\\fbox"}, hFbox);
    text({"\\colorbox"}, hColorbox);
    text({"\\fcolorbox"}, hFcolorbox);
    math({"\\cancel", "\\bcancel", "\\xcancel"}, hCancel);
    text({"\\sout"}, hCancel);
    math({"\\cancelto"}, hCancelto);
    math({"\\skew"}, hSkew);
    math({"\\cramped"}, hCramped);
    math({"\\smashoperator"}, hSmashoperator);
    math({"\\leftroot", "\\uproot"}, hRootNudge);
    math({"\\slashed", "\\centernot", "\\notaccent"}, hCancel);
    math({"\\angl", "\\phase", "\\longdiv"}, hCancel);
    text({"\\textcircled"}, hTextcircled);
    math({"\\enclose"}, hEncloseNotation);
    math({"\\bbox"}, hBbox);
    math({"\\centerOver"}, hCenterOver);
    text({"\\phantom", "\\hphantom", "\\vphantom"}, hPhantom);
    text({"\\smash"}, hSmash);
    text({"\\llap", "\\rlap", "\\clap"}, hLap);
    math({"\\mathllap", "\\mathrlap", "\\mathclap"}, hLap);
    text({"\\reflectbox"}, hReflect);
    math({"\\mathreflectbox"}, hReflect);
    text({"\\raisebox"}, hRaisebox);
    text({"\\raise", "\\lower"}, hRaise);
    math({"\\vcenter"}, hVcenter);
    text({"\\rule"}, hRule);
    text({"\\hbox"}, hHbox);
    text({"\\vbox", "\\vtop"}, hVbox);
    text({"\\moveleft", "\\moveright"}, hMove);
    // The names listed here must have a row in the widths table of hFixedSpace, because a name
    // without one gets a default Dimension and no error.
    text({"\\,", "\\:", "\\>", "\\;", "\\!", "\\negmedspace", "\\negthickspace", "\\quad", "\\qquad",
          "\\enspace", "\\enskip"},
         hFixedSpace);
    text({"\\hspace"}, hHspace);
    text({"\\vspace"}, hVspace);
    text({"\\hfill", "\\hfil", "\\dotfill", "\\hrulefill", "\\downbracefill", "\\upbracefill", "\\hfilll",
          "\\rightarrowfill", "\\leftarrowfill"},
         hFill);
    text({"\\hss", "\\hfilneg"}, hZeroFill);
    text({"\\hskip", "\\kern"}, hKern);
    math({"\\mkern", "\\mskip"}, hKern);
    text({"\\vskip"}, hVskip);
    text({"\\vrule", "\\hrule"}, hTexRule);
    text({"\\vline"}, hVline);
    text({"\\penalty"}, hPenalty);
    text({"\\linebreak", "\\nolinebreak"}, hLinebreak);
    text({"\\ooalign"}, hOoalign);
    math({"\\APLnot", "\\APLcirc", "\\APLvert"}, hOverprint);
    math({"\\hdotsfor"}, hHdotsfor);
}

}  // namespace tovik::latex
