// The parser's command table and dispatch, the command handlers and the suggestions for unknown names.
#include <QSet>
#include <bit>

#include "kiv_latex/tex/builtins.h"
#include "kiv_latex/tex/color.h"
#include "kiv_latex/tex/packages/packages.h"
#include "kiv_latex/tex/parser_commands_p.h"
#include "kiv_latex/tex/parser_env_p.h"
#include "kiv_latex/tex/parser_p.h"
#include "kiv_latex/tex/registers.h"
#include "kiv_latex/tex/scanner.h"
#include "kiv_latex/tex/symbols.h"

namespace tovik::latex {

using namespace Qt::Literals::StringLiterals;

namespace {

// ---- constant tables

const std::vector<std::pair<QString, bool>>& namedOperators() {
    // The flag separates operators TeX sets with limits under them in display style (true: \lim,
    // \max) from those whose scripts stay at the side (false: \sin, \log). command() passes it on
    // to namedOperator(). The vector keeps list order, which allCommandNames() takes over and
    // which can decide between equally near suggestions.
    static const std::vector<std::pair<QString, bool>> ops = [] {
        std::vector<std::pair<QString, bool>> v;
        for (const char* n :
             {"arcsin", "arccos", "arctan", "arctg", "arcctg", "arg", "ch",  "cos",  "cosec", "cosh", "cot",
              "cotg",   "coth",   "csc",    "ctg",   "cth",    "deg", "dim", "exp",  "hom",   "ker",  "lg",
              "ln",     "log",    "sec",    "sin",   "sinh",   "sh",  "tan", "tanh", "tg",    "th"})
            v.emplace_back(QStringLiteral("\\") + QLatin1String(n), false);
        for (const char* n : {"det", "gcd", "inf", "lim", "liminf", "limsup", "max", "min", "Pr", "sup"})
            v.emplace_back(QStringLiteral("\\") + QLatin1String(n), true);
        return v;
    }();
    return ops;
}

// The same operators keyed by name, for the look-ups in command() and isDefinedName(). The keys
// carry the backslash, as a token's text does.
const QHash<QString, bool>& namedOperatorMap() {
    static const QHash<QString, bool> m = [] {
        QHash<QString, bool> h;
        for (const auto& [n, l] : namedOperators()) h.insert(n, l);
        return h;
    }();
    return m;
}

// ch is the brace glyph that is stretched along the body, and over tells whether it stands above
// the body or below it.
struct BraceInfo {
    QString ch;
    bool over;
};
const QHash<QString, BraceInfo>& braces() {
    static const QHash<QString, BraceInfo> m = {{"\\overbrace", {QString(QChar(0x23DE)), true}},
                                                {"\\underbrace", {QString(QChar(0x23DF)), false}},
                                                {"\\overbracket", {QString(QChar(0x23B4)), true}},
                                                {"\\underbracket", {QString(QChar(0x23B5)), false}},
                                                {"\\overparen", {QString(QChar(0x23DC)), true}},
                                                {"\\underparen", {QString(QChar(0x23DD)), false}}};
    return m;
}

// One branch of command() parses all of these alike: an optional argument for the text below the
// arrow, then a required one for the text above. A name added here is parsed, counts as defined
// and can be suggested without further code.
const QStringList& extensibleArrows() {
    static const QStringList l = {"\\xrightarrow",       "\\xleftarrow",         "\\xRightarrow",
                                  "\\xLeftarrow",        "\\xleftrightarrow",    "\\xLeftrightarrow",
                                  "\\xhookleftarrow",    "\\xhookrightarrow",    "\\xmapsto",
                                  "\\xrightharpoondown", "\\xrightharpoonup",    "\\xleftharpoondown",
                                  "\\xleftharpoonup",    "\\xrightleftharpoons", "\\xleftrightharpoons",
                                  "\\xlongequal",        "\\xtwoheadrightarrow", "\\xtwoheadleftarrow",
                                  "\\xtofrom",           "\\xrightleftarrows",   "\\xrightequilibrium",
                                  "\\xleftequilibrium"};
    return l;
}

// The values are font names without a backslash, in the form the argument-taking commands give
// them, so that \bf and \mathbf both end as mathbf. Several switches may share a font, as \it and
// \mit do.
const QHash<QString, QString>& fontSwitches() {
    static const QHash<QString, QString> m = {{"\\rm", "mathrm"},
                                              {"\\sf", "mathsf"},
                                              {"\\tt", "mathtt"},
                                              {"\\bf", "mathbf"},
                                              {"\\it", "mathit"},
                                              {"\\cal", "mathcal"},
                                              {"\\scr", "mathscr"},
                                              {"\\bbFont", "mathbb"},
                                              {"\\sl", "textsl"},
                                              {"\\sc", "textsc"},
                                              {"\\mit", "mathit"},
                                              {"\\boldmath", "boldsymbol"},
                                              {"\\unboldmath", "mathnormal"},
                                              {"\\rmfamily", "textrm"},
                                              {"\\sffamily", "textsf"},
                                              {"\\ttfamily", "texttt"},
                                              {"\\bfseries", "textbf"},
                                              {"\\mdseries", "textmd"},
                                              {"\\itshape", "textit"},
                                              {"\\slshape", "textsl"},
                                              {"\\upshape", "textup"},
                                              {"\\scshape", "textsc"},
                                              {"\\normalfont", "textnormal"},
                                              {"\\em", "emph"}};
    return m;
}

// In text the old two-letter switches need text fonts: \bf is textbf here but mathbf in
// fontSwitches(). Switches such as \em or \bfseries have no entry because their value there is
// already a text font.
const QHash<QString, QString>& textFontSwitches() {
    static const QHash<QString, QString> m = {{"\\rm", "textrm"}, {"\\sf", "textsf"}, {"\\tt", "texttt"},
                                              {"\\bf", "textbf"}, {"\\it", "textit"}, {"\\sl", "textsl"},
                                              {"\\sc", "textsc"}};
    return m;
}

const QHash<QString, QString>& styleSwitches() {
    static const QHash<QString, QString> m = {{"\\displaystyle", "display"},
                                              {"\\textstyle", "text"},
                                              {"\\scriptstyle", "script"},
                                              {"\\scriptscriptstyle", "scriptScript"}};
    return m;
}

// The sizes run from 1 to 11 in growing order. Zero must stay free, since sizeSwitch() returns it
// for a name that is no size switch.
const QHash<QString, int>& sizeSwitches() {
    static const QHash<QString, int> m = {{"\\tiny", 1},         {"\\sixptsize", 2}, {"\\scriptsize", 3},
                                          {"\\footnotesize", 4}, {"\\small", 5},     {"\\normalsize", 6},
                                          {"\\large", 7},        {"\\Large", 8},     {"\\LARGE", 9},
                                          {"\\huge", 10},        {"\\Huge", 11}};
    return m;
}

// commandTable() registers these names with hMathFont, and fontGivenFont() uses the same list to
// recognise a font command that stands where an argument should be. A new math font therefore
// needs its name here, and a line in fontFor() if the font is not called like the command.
const QStringList& mathFontCommands() {
    static const QStringList l = {
        "\\mathrm",     "\\mathit",     "\\mathbf",    "\\mathsf",     "\\mathtt",     "\\mathcal",
        "\\mathscr",    "\\mathfrak",   "\\mathbb",    "\\mathnormal", "\\boldsymbol", "\\pmb",
        "\\mathsfit",   "\\mathbfit",   "\\mathup",    "\\mathbfup",   "\\mathsfup",   "\\mathbfsf",
        "\\mathbfsfup", "\\mathbfsfit", "\\mathbfcal", "\\mathbfscr",  "\\mathbffrak", "\\mathbbit",
        "\\symup",      "\\symrm",      "\\symit",     "\\symbf",      "\\symbfup",    "\\symbfit",
        "\\symsf",      "\\symsfup",    "\\symsfit",   "\\symbfsf",    "\\symbfsfup",  "\\symbfsfit",
        "\\symtt",      "\\symbb",      "\\symbbit",   "\\symcal",     "\\symbfcal",   "\\symscr",
        "\\symbfscr",   "\\symfrak",    "\\symbffrak", "\\symnormal",  "\\symliteral", "\\Bbb",
        "\\bold",       "\\frak",       "\\bm"};
    return l;
}

// The four short names are aliases and need their font spelled out. The others are named like
// their font, so \mathfrak gives mathfrak just by losing its backslash.
QString fontFor(const QString& cmd) {
    if (cmd == "\\Bbb"_L1) return QStringLiteral("mathbb");
    if (cmd == "\\bold"_L1) return QStringLiteral("mathbf");
    if (cmd == "\\frak"_L1) return QStringLiteral("mathfrak");
    if (cmd == "\\bm"_L1) return QStringLiteral("boldsymbol");
    return Lexer::withoutEscape(cmd);
}

// Maps a delimiter as written to the character that stands for it. A look-up of an unknown text
// gives an empty string, so the null delimiter "." is entered as itself to stay distinct from an
// error.
const QHash<QString, QString>& delimiterMap() {
    static const QHash<QString, QString> m = [] {
        QHash<QString, QString> h;
        for (const char* c : {"(", ")", "[", "]", "|", "/", ".", "\u2223", "\u2225", "\u27E8", "\u27E9"})
            h.insert(QString::fromUtf8(c), QString::fromUtf8(c));
        // The other delimiter characters stand for themselves, as typed or as \delimiter gives them.
        for (const char16_t c :
             u"\u230A\u230B\u2308\u2309\u2016\u27E6\u27E7\u27EE\u27EF\u23B0\u23B1\u2983\u2984"
             u"\u231C\u231D\u231E\u231F\u2191\u2193\u2195\u21D1\u21D3\u21D5\u23AA")
            if (c) h.insert(QString(QChar(c)), QString(QChar(c)));
        // TeX reads a plain < or > after \left and its like as an angle bracket, not as a
        // relation, so these two do not stand for themselves.
        h.insert("<", QString(QChar(0x27E8)));
        h.insert(">", QString(QChar(0x27E9)));
        h.insert("\\{", "{");
        h.insert("\\}", "}");
        h.insert("\\lbrace", "{");
        h.insert("\\rbrace", "}");
        // The double bar is held as U+2225 under each of its names, while \vert, \lvert and \rvert
        // give the plain "|".
        h.insert("\\|", QString(QChar(0x2225)));
        h.insert("\\vert", "|");
        h.insert("\\Vert", QString(QChar(0x2225)));
        h.insert("\\lvert", "|");
        h.insert("\\rvert", "|");
        h.insert("\\lVert", QString(QChar(0x2225)));
        h.insert("\\rVert", QString(QChar(0x2225)));
        h.insert("\\backslash", "\\");
        // These names take their character from the symbol table, so a delimiter and the symbol of
        // the same name cannot drift apart. A name the symbol table lacks is skipped and then
        // counts as no delimiter.
        for (const char* n :
             {"\\langle",  "\\rangle",    "\\lfloor",      "\\rfloor",     "\\lceil",     "\\rceil",
              "\\uparrow", "\\downarrow", "\\updownarrow", "\\Uparrow",    "\\Downarrow", "\\Updownarrow",
              "\\lgroup",  "\\rgroup",    "\\lmoustache",  "\\rmoustache", "\\llbracket", "\\rrbracket",
              "\\lbrack",  "\\rbrack",    "\\ulcorner",    "\\urcorner",   "\\llcorner",  "\\lrcorner",
              "\\lparen",  "\\rparen"})
            if (auto s = mathSymbol(QString::fromLatin1(n))) h.insert(QString::fromLatin1(n), s->text);
        return h;
    }();
    return m;
}

// ---- handlers

QString styleFor(const QString& cmd) {
    // The letter after the backslash is enough for the names that come here: \dfrac and \dbinom
    // give display, \tfrac and \tbinom give text, and \frac and \binom give an empty string, which
    // forces no style.
    if (cmd.startsWith(u"\\d")) return QStringLiteral("display");
    if (cmd.startsWith(u"\\t")) return QStringLiteral("text");
    return QString();
}

// Each mathArgument() call consumes input, so numerator and denominator are read in separate
// statements. As arguments of one call they could be evaluated in either order, and the two might
// be swapped.
NodeId hFrac(LatexParser& p, const Token& t) {
    const NodeId num = p.mathArgument(t);
    const NodeId den = p.mathArgument(t);
    return p.tree().addFrac(num, den, p.through(t, den), true, std::nullopt, QString(), QString(),
                            styleFor(t.text));
}

// The optional alignment comes before the numerator and has to be read first. An invalid one is
// reported but the fraction is still built, centred and in display style.
NodeId hCfrac(LatexParser& p, const Token& t) {
    const QString a = p.rawStringArg(true).value_or(QString()).trimmed();
    const NodeId num = p.mathArgument(t);
    const NodeId den = p.mathArgument(t);
    // Reported after the arguments, so that their own reports come first.
    if (!a.isEmpty() && a != "l"_L1 && a != "c"_L1 && a != "r"_L1)
        p.error(QStringLiteral("invalidAlign"), QStringLiteral("\\cfrac alignment must be l, c or r"),
                t.span);
    // Centring is the default and is held as an empty string: [l] gives "l", while [c], a missing
    // option and an invalid one all give "".
    const QString align = a == "l"_L1 || a == "r"_L1 ? a : QString();
    return p.tree().addFrac(num, den, p.through(t, den), true, std::nullopt, QString(), QString(),
                            QStringLiteral("display"), true, align);
}

// A binomial is a fraction without a bar between parentheses; hasBar is false and the thickness
// stays unset.
NodeId hBinom(LatexParser& p, const Token& t) {
    const NodeId num = p.mathArgument(t);
    const NodeId den = p.mathArgument(t);
    return p.tree().addFrac(num, den, p.through(t, den), false, std::nullopt, "(", ")", styleFor(t.text));
}

// Reads six arguments in source order: left delimiter, right delimiter, bar thickness, style,
// numerator, denominator. The first four are taken as raw strings and the last two as math, so the
// order of these statements is the grammar of the command.
NodeId hGenfrac(LatexParser& p, const Token& t) {
    // Both "." and an empty argument end as an empty string, meaning no delimiter on that side. A
    // text that delimiterText() does not know gives the same.
    auto delim = [&] {
        const QString d = delimiterText(p.rawStringArg().value_or(QString()).trimmed());
        return d == "."_L1 ? QString() : d;
    };
    // The declarators of one declaration are evaluated from left to right, so the left delimiter
    // is read before the right one.
    const QString left = delim(), right = delim();
    const QString bar = p.rawStringArg().value_or(QString()).trimmed();
    std::optional<Dimension> thickness;
    // An empty thickness leaves the value unset and means the default bar. A text that gives no
    // dimension is reported, unless rawArgumentCut is set, and then also falls back to the default
    // bar.
    if (!bar.isEmpty()) {
        thickness = p.dimensionOf(bar, &t);
        if (!thickness && !p.rawArgumentCut)
            p.error(QStringLiteral("invalidSize"), QStringLiteral("Invalid bar thickness '%1'").arg(bar),
                    t.span);
    }
    const QString st = p.rawStringArg().value_or(QString()).trimmed();
    static const char* const styles[] = {"display", "text", "script", "scriptScript"};
    QString style;
    // One digit from 0 to 3 selects the style, so "2" gives script. An empty argument, or other
    // text such as "4" or "10", leaves the style empty and the fraction follows its surroundings.
    if (st.size() == 1 && st[0] >= u'0' && st[0] <= u'3')
        style = QString::fromLatin1(styles[st[0].unicode() - '0']);
    const NodeId num = p.mathArgument(t);
    const NodeId den = p.mathArgument(t);
    // A thickness of exactly zero removes the bar: {0pt} gives false. An empty or invalid
    // thickness is unset and keeps the bar.
    const bool hasBar = !(thickness && thickness->value == 0);
    return p.tree().addFrac(num, den, p.through(t, den), hasBar, thickness, left, right, style);
}

// The index in brackets precedes the radicand, so it is read first. Without one the node gets
// kNoNode as its index and is a plain square root.
NodeId hSqrt(LatexParser& p, const Token& t) {
    const auto index = p.optionalArgument();
    const NodeId body = p.mathArgument(t);
    return p.tree().addSqrt(body, index.value_or(kNoNode), p.through(t, body));
}

// The star asks for limits placement. \operatornamewithlimits starts out with it set, and a "*"
// typed after either command is taken here so that it does not become the argument.
NodeId hOperatorname(LatexParser& p, const Token& t) {
    bool star = t.text == "\\operatornamewithlimits"_L1;
    if (p.peekRaw().isChar(u'*')) {
        p.popRaw();
        star = true;
    }
    const NodeId body = p.mathArgument(t);
    return p.tree().addOp(body, false, star, t.text, p.through(t, body));
}

// Looks through a row that holds a single child, so that \mathop{X} and \mathop X are judged by
// the same inner node. The kind of that node then decides how the operator is built.
NodeId hMathop(LatexParser& p, const Token& t) {
    const NodeId body = p.mathArgument(t);
    const Node& b = p.node(body);
    const NodeId looked = b.kind == NodeKind::row && b.childSlots.size() == 1 ? b.childSlots[0].second : body;
    const Node& l = p.node(looked);
    // An operator inside keeps its own glyph.
    if (l.kind == NodeKind::op)
        return p.tree().addOp(l.childSlots[0].second, std::get<bool>(l.props[0].second), true, t.text,
                              p.through(t, body));
    // A body that comes down to a single symbol sets the second argument; a longer body or one of
    // another kind leaves it false.
    return p.tree().addOp(body, l.kind == NodeKind::sym, true, t.text, p.through(t, body));
}

// The names in this map must match those registered with this handler in commandTable(). For a
// name missing here, value() would silently give a default AtomType.
NodeId hMathClass(LatexParser& p, const Token& t) {
    static const QHash<QString, AtomType> m = {
        {"\\mathord", AtomType::ord},    {"\\mathbin", AtomType::bin},     {"\\mathrel", AtomType::rel},
        {"\\mathopen", AtomType::open},  {"\\mathclose", AtomType::close}, {"\\mathpunct", AtomType::punct},
        {"\\mathinner", AtomType::inner}};
    const NodeId body = p.mathArgument(t);
    return p.add(nodes::atomClass(body, m.value(t.text), p.through(t, body)));
}

NodeId hMisplacedLimits(LatexParser& p, const Token& t) {
    return p.errorNode(QStringLiteral("limitsWithoutOperator"),
                       t.text + QStringLiteral(" must follow a large operator"), t);
}

// The next base is parsed like any other and struck through, so \not= becomes "=" inside an
// enclosure and a longer construct after \not is struck as a whole.
NodeId hNot(LatexParser& p, const Token& t) {
    p.skipSpaces();
    // Copied, not referenced, because its span is still needed after parseBase() has moved on in
    // the input.
    const Token n = p.peek();
    if (n.isEof()) {
        // With nothing to strike, the bare slash U+0338 is kept as a relation, so the command
        // still shows in the tree while the input is incomplete.
        p.incomplete(QStringLiteral("a relation after \\not"), n.span);
        return p.add(nodes::sym(QString(QChar(0x338)), AtomType::rel, t.span, t.text));
    }
    const NodeId b = p.parseBase();
    // If parseBase() yields no node, an empty row at the place where the next token began serves
    // as the body, so that the enclosure has a child.
    const NodeId body = b != kNoNode ? b : p.emptyRow(n.span.start);
    return p.add(nodes::enclose(body, QStringLiteral("updiagonalstrike"), std::nullopt, std::nullopt, t.text,
                                p.through(t, body)));
}

// Parses from \left to its \right as a series of rows. Each turn of the loop reads one stretch and
// looks at what stopped it: \middle continues the loop, while \right, the end of the input or a
// stop of the enclosing construct ends it.
NodeId hLeft(LatexParser& p, const Token& t) {
    bool ok = false;
    const QString left = p.delimiter(t, ok);
    std::vector<NodeId> kids;
    // The enclosing construct's stops still end the body: a "}" or "&" before \right is refused.
    const Stops s = (p.rowStops ? *p.rowStops : Stops()).withRight();
    for (;;) {
        auto [row, stop] = p.parseRow(s);
        // The stretches are flattened into one list: \left( a \middle| b \right) gives a, the
        // middle node and b as siblings, not a row for each side.
        for (NodeId k : p.rowChildren(row)) kids.push_back(k);
        if (stop.isEof()) {
            // At the end of the input the group is closed with the null delimiter "." and flagged
            // as unclosed. What was parsed so far is kept, and both spans run to the end of the
            // input.
            p.incomplete(QStringLiteral("\\right"), stop.span);
            const NodeId body = p.add(nodes::row(std::move(kids), {t.span.end, p.length()}));
            return p.tree().addLeftright(left, QStringLiteral("."), body, true, {t.span.start, p.length()});
        }
        if (stop.isControl() && stop.text == "\\middle"_L1) {
            p.drop();
            const QString m = p.delimiter(stop, ok);
            kids.push_back(p.add(nodes::middle(m, stop.span)));
            continue;
        }
        // The stop is still the next token, so \right is dropped before its delimiter is read.
        if (stop.isControl() && stop.text == "\\right"_L1) {
            p.drop();
            const QString right = p.delimiter(stop, ok);
            const NodeId body = p.add(nodes::row(std::move(kids), {t.span.end, stop.span.start}));
            return p.tree().addLeftright(left, right, body, false,
                                         {t.span.start, std::max(stop.span.end, p.lastDelimEnd)});
        }
        // The stop belongs to the enclosing construct and is deliberately not dropped: in {\left(
        // a} the "}" must still be there to close the outer group. The group ends where that stop
        // begins, with "." on the right.
        p.error(QStringLiteral("missingRight"), QStringLiteral("Missing \\right"), t.span);
        const NodeId body = p.add(nodes::row(std::move(kids), {t.span.end, stop.span.start}));
        return p.tree().addLeftright(left, QStringLiteral("."), body, true, {t.span.start, stop.span.start});
    }
}

NodeId hBig(LatexParser& p, const Token& t) {
    const QString n = t.text;
    // The longer prefixes are tested first because \Bigg also starts with \Big, and \bigg with
    // \big. So \Biggl gives 4, \biggr 3, \Bigm 2 and \big 1.
    int size = n.startsWith(u"\\Bigg") ? 4 : n.startsWith(u"\\bigg") ? 3 : n.startsWith(u"\\Big") ? 2 : 1;
    AtomType atom = AtomType::ord;
    // The bare names all end in g, so a last letter l, r or m can only be the suffix that chooses
    // the atom class. Without a suffix the delimiter stays an ordinary atom.
    if (n.endsWith(u'l')) atom = AtomType::open;
    if (n.endsWith(u'r')) atom = AtomType::close;
    if (n.endsWith(u'm')) atom = AtomType::rel;
    bool ok = false;
    const QString d = p.delimiter(t, ok);
    // The span reaches to the end of the delimiter if that lies beyond the command, so that \bigl(
    // is covered up to its parenthesis.
    return p.add(nodes::delimsize(d, size, atom, {t.span.start, std::max(t.span.end, p.lastDelimEnd)}));
}

NodeId hLine(LatexParser& p, const Token& t) {
    const NodeId body = p.mathArgument(t);
    return p.add(nodes::line(body, t.text == "\\overline"_L1, p.through(t, body)));
}

// The annotation comes first in the source and the base second, for all three commands. \stackrel
// places its annotation above like \overset, but also marks the result as a relation.
NodeId hOverset(LatexParser& p, const Token& t) {
    const NodeId a = p.mathArgument(t);
    const NodeId base = p.mathArgument(t);
    const bool over = t.text != "\\underset"_L1;
    return p.add(nodes::overunder(base, over ? a : kNoNode, over ? kNoNode : a,
                                  t.text == "\\stackrel"_L1 ? QStringLiteral("rel") : QString(),
                                  p.through(t, base)));
}

// \text, \mbox, \hbox and the intertext commands are missing on purpose: hText() finds no font for
// them and returns the text without a font node. fontGivenFont() therefore has to test for \text
// separately.
const QHash<QString, QString>& textFonts() {
    static const QHash<QString, QString> m = {
        {"\\textrm", "textrm"},         {"\\textsf", "textsf"}, {"\\texttt", "texttt"},
        {"\\textnormal", "textnormal"}, {"\\textbf", "textbf"}, {"\\textmd", "textmd"},
        {"\\textit", "textit"},         {"\\textsl", "textsl"}, {"\\textup", "textup"},
        {"\\textsc", "textsc"},         {"\\emph", "emph"}};
    return m;
}

// A font command whose unbraced argument is itself a font command (\\mathbb\\mathrm R,
// \\textbf\\textit x): TeX hands the inner one the closing brace of the argument, so it has none.
// The inner command is taken and stands as a missing argument; what follows is read after both.
// kNoNode when the next token is anything else.
NodeId fontGivenFont(LatexParser& p) {
    // The token is only looked at here, so on kNoNode the caller can read its argument in the
    // usual way, less the spaces skipped.
    p.expander().skipRawSpaces();
    const Token& inner = p.peekRaw();
    // A name that expands is left to the normal argument reader, since its expansion may well be a
    // proper argument. A name cut off by the end of the input is left too, as it may still grow
    // into another one.
    if (inner.kind != TokenKind::controlWord || inner.noexpand || p.typedAtEnd(inner) ||
        p.expander().isExpandable(inner) ||
        !(mathFontCommands().contains(inner.text) || textFonts().contains(inner.text) ||
          inner.text == "\\text"_L1))
        return kNoNode;
    const Token cmd = p.popRaw();
    p.error(QStringLiteral("missingArgument"), QStringLiteral("Expected an argument for ") + cmd.text,
            cmd.span);
    // The error node sits inside a row so that callers can put it where a normal argument would
    // go. The diagnostic itself was already reported above, at the inner command.
    const NodeId missing = p.add(nodes::error(QStringLiteral("missingArgument"), cmd.text, cmd.span));
    return p.add(nodes::row({missing}, cmd.span, true));
}

// Reads the argument of a text command for the current mode. In text mode the argument joins the
// surrounding text as it is; in math mode it is wrapped in a textgroup, which records the command
// and marks the change to text.
NodeId textBody(LatexParser& p, const Token& t) {
    if (const NodeId refused = fontGivenFont(p); refused != kNoNode)
        return p.mode() == Mode::text ? refused : p.add(nodes::textgroup(refused, t.text, p.spanOf(refused)));
    const NodeId arg = p.textArgument(t);
    if (p.mode() == Mode::text) return arg;
    return p.add(nodes::textgroup(p.asRow(arg), t.text, p.spanOf(arg)));
}

NodeId hText(LatexParser& p, const Token& t) {
    // Typewriter text keeps its dashes and quotes as typed.
    struct Ligatures {
        // The destructor restores the saved setting on each way out of hText(), including an
        // exception from the argument. Since \texttt is the one command here that changes the
        // flag, and it only clears it, a \textbf nested in \texttt does not bring ligatures back.
        LatexParser& p;
        bool saved;
        ~Ligatures() { p.ligatures = saved; }
    } keep{p, p.ligatures};
    if (t.text == "\\texttt"_L1) p.ligatures = false;
    const NodeId body = textBody(p, t);
    const QString font = textFonts().value(t.text);
    // The font node goes around the textgroup, not into it, so in math mode \textbf{x} is a font
    // holding a textgroup holding x.
    if (!font.isEmpty()) return p.tree().addFont(body, font, p.through(t, body));
    return body;
}

NodeId hMathIsland(LatexParser& p, const Token& t) {
    return p.mathIslandFor(t, QStringLiteral("\\)"));
}

// The formula is parsed as an island that closes at \] and is then given display style. The notice
// is raised before parsing, so it precedes reports from inside the formula.
NodeId hDisplayIsland(LatexParser& p, const Token& t) {
    p.nonstrict(QStringLiteral("displayMathInMath"),
                QStringLiteral("\\[…\\] inside a formula: read as display-style math"), t.span);
    const bool inText = p.mode() == Mode::text;
    const NodeId row = p.mathIslandFor(t, QStringLiteral("\\]"));
    const NodeId display = p.add(nodes::style(row, QStringLiteral("display"), p.spanOf(row)));
    // Inside text the display stands as a math island of its own.
    return inText ? p.add(nodes::row({display}, p.spanOf(row))) : display;
}

// Brings the argument to one shape before the font is applied: a row, except that \boldsymbol
// around a single symbol holds the symbol itself. So \mathbf x and \mathbf{x} both hold a row, and
// \boldsymbol x and \boldsymbol{x} both hold the symbol.
NodeId hMathFont(LatexParser& p, const Token& t) {
    const QString font = fontFor(t.text);
    if (const NodeId refused = fontGivenFont(p); refused != kNoNode)
        return p.tree().addFont(refused, font, p.through(t, refused));
    NodeId b = p.mathArgument(t);
    const Node& n = p.node(b);
    const bool bold = font == "boldsymbol"_L1;
    if (n.kind == NodeKind::row) {
        // A bold symbol in braces is held as the symbol itself.
        if (bold && n.childSlots.size() == 1 && std::get<bool>(n.props[0].second) &&
            p.node(n.childSlots[0].second).kind == NodeKind::sym)
            b = n.childSlots[0].second;
    } else if (!(bold && n.kind == NodeKind::sym)) {
        // An unbraced argument is wrapped in a row flagged like a braced one, so later code need
        // not tell the two spellings apart.
        b = p.add(nodes::row({b}, n.span, true));
    }
    return p.tree().addFont(b, font, p.through(t, b));
}

// The colour is read first because it comes first in the source. If it cannot be used the body is
// still parsed and returned uncoloured, so that its content is not lost.
NodeId hTextcolor(LatexParser& p, const Token& t) {
    const auto c = p.colorArg(t);
    const NodeId b = p.mathArgument(t);
    if (!c) return b;
    return p.add(nodes::color(b, *c, p.through(t, b)));
}

NodeId hMathchoice(LatexParser& p, const Token& t) {
    // The four arguments are read from left to right, since declarators in one declaration are
    // evaluated in order: display, text, script, scriptscript.
    const NodeId d = p.mathArgument(t), tt = p.mathArgument(t), s = p.mathArgument(t), ss = p.mathArgument(t);
    return p.add(nodes::mathchoice(d, tt, s, ss, p.through(t, ss)));
}

NodeId hInterword(LatexParser& p, const Token& t) {
    const bool nb = t.text == "\\nobreakspace"_L1;
    return p.tree().addSpace(std::nullopt, nb ? "nonBreaking" : "interword", t.text, t.span);
}

NodeId hBreakHint(LatexParser& p, const Token& t) {
    // These are TeX penalties: 10000 for \nobreak forbids a break, 700 for \* allows one
    // reluctantly, and 0 for \allowbreak allows one at no cost.
    const qint64 pen = t.text == "\\*"_L1 ? 700 : t.text == "\\nobreak"_L1 ? 10000 : 0;
    return p.add(nodes::lineBreak(pen, t.text, t.span));
}

// For commands that are accepted but put nothing in the tree. command() has already dropped the
// token, so returning kNoNode is all that is left to do.
NodeId hNothing(LatexParser&, const Token&) {
    return kNoNode;
}

// A backslash before a no-break space (U+00A0) is treated like a backslash before a normal space,
// and is recorded under that spelling.
NodeId hNbsp(LatexParser& p, const Token& t) {
    return p.tree().addSpace(std::nullopt, "interword", QStringLiteral("\\ "), t.span);
}

NodeId hBegingroup(LatexParser& p, const Token& t) {
    p.table().beginGroup();
    Stops s;
    s.endgroup = true;
    auto [row, stop] = p.parseRow(s);
    // The group is closed before the stop is examined, so that beginGroup() and endGroup() stay
    // paired even when \endgroup is missing at the end of the input. Definitions local to the
    // group do not outlive it in either case.
    p.table().endGroup();
    if (stop.isEof()) {
        p.incomplete(QStringLiteral("\\endgroup"), stop.span);
        return p.add(nodes::row(p.rowChildren(row), {t.span.start, p.length()}));
    }
    // The \endgroup that ended the row is still pending and is consumed here; the span of the row
    // includes it.
    p.drop();
    return p.add(nodes::row(p.rowChildren(row), {t.span.start, stop.span.end}));
}

// The tag belongs to the whole equation, not to the place where it is written. It is stored in
// p.tag and nothing is added to the row.
NodeId hTag(LatexParser& p, const Token& t) {
    bool starred = false;
    if (p.peekRaw().isChar(u'*')) {
        p.popRaw();
        starred = true;
    }
    const NodeId arg = p.textArgument(t);
    const SourceSpan span = p.through(t, arg);
    const NodeId body = p.add(nodes::row(p.rowChildren(arg), p.spanOf(arg)));
    const NodeId tg = p.add(nodes::tag(body, starred, false, span));
    // The first tag wins. A second one is parsed in full before it is reported, so its argument is
    // consumed and the report can cover all of it.
    if (p.tag != kNoNode) {
        p.error(QStringLiteral("multipleTag"), QStringLiteral("Multiple \\tag"), span);
        return kNoNode;
    }
    p.tag = tg;
    return kNoNode;
}

NodeId hEqno(LatexParser& p, const Token& t) {
    // The rest of the row, taken the way plain TeX takes it: up to a closing brace, "&", \\, \cr or
    // \end at depth 0. It becomes a formula inside text.
    TokenList taken;
    int depth = 0;
    for (;;) {
        const Token n = p.peekRaw();
        if (n.isEof()) break;
        // A brace or "&" marked noexpand is not syntax here: it neither ends the text nor changes
        // the depth.
        const bool plain = n.kind == TokenKind::character && !n.noexpand;
        // This test runs before the depth is changed, so a "}" at depth 0 ends the loop and the
        // depth cannot fall below zero. In {a}} the first "}" returns to depth 0 and the second
        // one is left for the enclosing group.
        if (depth == 0 &&
            ((plain && (n.isChar(u'}') || n.isChar(u'&'))) ||
             (n.isControl() && (n.text == "\\\\"_L1 || n.text == "\\cr"_L1 || n.text == "\\end"_L1))))
            break;
        if (plain && n.isChar(u'{')) ++depth;
        if (plain && n.isChar(u'}')) --depth;
        taken.push_back(p.popRaw());
    }
    // The inserted closing tokens carry the span of the whole \eqno text, or of the command alone
    // if nothing followed it, so that reports about them point at real source.
    const SourceSpan closing = taken.empty() ? t.span : SourceSpan{t.span.start, taken.back().span.end};
    TokenList group{Token(TokenKind::character, QStringLiteral("{"), t.span),
                    Token(TokenKind::character, QStringLiteral("$"), t.span)};
    group.insert(group.end(), std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()));
    group.emplace_back(TokenKind::character, QStringLiteral("$"), closing);
    group.emplace_back(TokenKind::character, QStringLiteral("}"), closing);
    p.expander().pushAll(std::move(group));
    const NodeId arg = p.textArgument(t);
    const NodeId body = p.add(nodes::row(p.rowChildren(arg), p.spanOf(arg)));
    // The tag is built as starred, since the text is the author's own and gets no added
    // parentheses. The next argument records the left-hand placement asked for by \leqno.
    const NodeId tg = p.add(nodes::tag(body, true, t.text == "\\leqno"_L1, closing));
    if (p.tag != kNoNode) {
        p.error(QStringLiteral("multipleTag"), QStringLiteral("Multiple \\tag"), closing);
        return kNoNode;
    }
    p.tag = tg;
    return kNoNode;
}

// Like a tag, the label is stored on the parser and leaves no node. The first label wins; a later
// one is read, reported and ignored.
NodeId hLabel(LatexParser& p, const Token& t) {
    const auto name = p.rawStringArg();
    if (!name) return kNoNode;
    if (p.label) {
        p.error(QStringLiteral("multipleLabel"), QStringLiteral("Multiple \\label"), t.span);
        return kNoNode;
    }
    p.label = name->trimmed();
    return kNoNode;
}

// A missing argument still gives a reference node, with an empty name, so the place stays visible
// in the tree.
NodeId hRef(LatexParser& p, const Token& t) {
    const auto name = p.rawStringArg();
    return p.add(nodes::ref(name.value_or(QString()).trimmed(), t.text == "\\eqref"_L1, t.span));
}

NodeId hNotag(LatexParser& p, const Token&) {
    p.notag = true;
    return kNoNode;
}

NodeId hBegin(LatexParser& p, const Token& t) {
    return p.begin(t);
}

// For \count5=7 the scanner takes the 5 and assignRegister() then reads the rest from the same
// input. A missing number counts as register 0.
NodeId hNumberedRegister(LatexParser& p, const Token& t) {
    try {
        TexScanner sc(p.expander());
        const qint64 n = sc.scanInt().value_or(0);
        // Scanning can expand macros and so run into a limit. The exception is handed to abort()
        // here instead of leaving the handler.
        assignRegister(p.expander(), numberedRegister(t.text, n));
    } catch (const LimitExceeded& e) {
        p.abort(e);
    }
    return kNoNode;
}

// Binds each name to its handler and to a flag for use in text mode. With a false flag command()
// raises a notice in text mode but still runs the handler. Pointers to entries are handed out by
// commandSpec(), so the table must not change once it is built.
const QHash<QString, CommandSpec>& commandTable() {
    static const QHash<QString, CommandSpec> table = [] {
        QHash<QString, CommandSpec> m;
        // insert() replaces an earlier entry, so if a name is registered twice the last
        // registration counts, including those made by the add functions at the end.
        auto math = [&](std::initializer_list<const char*> names, Handler h) {
            for (const char* n : names) m.insert(QString::fromUtf8(n), {h, false});
        };
        auto text = [&](std::initializer_list<const char*> names, Handler h) {
            for (const char* n : names) m.insert(QString::fromUtf8(n), {h, true});
        };
        math({"\\frac", "\\dfrac", "\\tfrac"}, hFrac);
        math({"\\cfrac"}, hCfrac);
        math({"\\binom", "\\dbinom", "\\tbinom"}, hBinom);
        math({"\\genfrac"}, hGenfrac);
        math({"\\sqrt"}, hSqrt);
        math({"\\operatorname", "\\operatornamewithlimits"}, hOperatorname);
        math({"\\mathop"}, hMathop);
        math({"\\mathord", "\\mathbin", "\\mathrel", "\\mathopen", "\\mathclose", "\\mathpunct",
              "\\mathinner"},
             hMathClass);
        math({"\\limits", "\\nolimits", "\\displaylimits"}, hMisplacedLimits);
        math({"\\not"}, hNot);
        math({"\\left"}, hLeft);
        math({"\\big", "\\bigl", "\\bigr", "\\bigm", "\\Big", "\\Bigl", "\\Bigr", "\\Bigm", "\\bigg",
              "\\biggl", "\\biggr", "\\biggm", "\\Bigg", "\\Biggl", "\\Biggr", "\\Biggm"},
             hBig);
        math({"\\overline"}, hLine);
        text({"\\underline"}, hLine);
        math({"\\overset", "\\underset", "\\stackrel"}, hOverset);
        text({"\\text", "\\textrm", "\\textsf", "\\texttt", "\\textnormal", "\\textbf", "\\textmd",
              "\\textit", "\\textsl", "\\textup", "\\textsc", "\\emph", "\\mbox", "\\intertext",
              "\\shortintertext", "\\hbox"},
             hText);
        text({"\\("}, hMathIsland);
        text({"\\["}, hDisplayIsland);
        for (const QString& f : mathFontCommands()) m.insert(f, {hMathFont, false});
        text({"\\textcolor", "\\color"}, hTextcolor);
        math({"\\mathchoice"}, hMathchoice);
        text({"\\ ", "\\space", "\\nobreakspace"}, hInterword);
        math({"\\*"}, hBreakHint);
        text({"\\allowbreak", "\\nobreak"}, hBreakHint);
        text({"\\-", "\\par", "\\relax", "\\nonscript", "\\/", "\\@"}, hNothing);
        text({"\\\u00A0"}, hNbsp);
        text({"\\begingroup"}, hBegingroup);
        math({"\\tag"}, hTag);
        math({"\\eqno", "\\leqno"}, hEqno);
        text({"\\label"}, hLabel);
        text({"\\ref", "\\eqref"}, hRef);
        math({"\\notag", "\\nonumber"}, hNotag);
        text({"\\begin"}, hBegin);
        text({"\\noalign"}, misplacedNoalignCommand);
        text({"\\count", "\\dimen", "\\skip", "\\muskip", "\\toks"}, hNumberedRegister);
        math({"\\matrix", "\\pmatrix", "\\bordermatrix", "\\cases", "\\displaylines", "\\eqalignno",
              "\\leqalignno"},
             plainArrayCommand);
        text({"\\oalign"}, plainArrayCommand);
        text({"\\hline", "\\hdashline", "\\cline"}, misplacedRuleCommand);
        text({"\\multicolumn"}, multicolumnCommand);
        text({"\\multirow"}, multirowCommand);
        text({"\\cellcolor", "\\rowcolor"}, cellcolorCommand);
        addBoxCommands(m);
        addLinkCommands(m);
        return m;
    }();
    return table;
}

// The characters of a name as a set of 64 classes (the low six bits of each code unit). An edit
// takes at most one class from a name's set and adds at most one, so a candidate within distance d
// misses at most d of the name's classes and has at most d others: a test of two words that spares
// most candidates the distance.
quint64 characterClasses(QStringView s) {
    // Classes can collide, as "a" (97) and "!" (33) both fall on bit 33. A collision can only hide
    // a difference, so the test may let a far name through to be measured but does not reject a
    // near one.
    quint64 m = 0;
    for (QChar c : s) m |= quint64(1) << (c.unicode() & 63);
    return m;
}

// The static names in the order the suggestion search meets them: by length, each length in list
// order. `first[len]` is where the names of that length begin (the last entry ends the list).
struct SuggestionNames {
    // names and classes run in parallel, and a name's position in them is its place, the number
    // that the deletion index stores and the search sorts by.
    std::vector<QString> names;
    std::vector<quint64> classes;
    std::vector<quint32> first;
};

const SuggestionNames& suggestionNames() {
    // For the names \a, \bc, \d the buckets give the order \a, \d, \bc and first = 0, 0, 0, 2, 3:
    // the names of length 2 are the places from first[2] = 0 up to first[3] = 2. Lengths that do
    // not occur give empty ranges.
    static const SuggestionNames s = [] {
        std::vector<std::vector<QString>> byLength;
        for (const QString& n : LatexParser::allCommandNames()) {
            const size_t len = size_t(n.size());
            if (byLength.size() <= len) byLength.resize(len + 1);
            byLength[len].push_back(n);
        }
        SuggestionNames out;
        for (const auto& bucket : byLength) {
            out.first.push_back(quint32(out.names.size()));
            for (const QString& n : bucket) {
                out.names.push_back(n);
                out.classes.push_back(characterClasses(n));
            }
        }
        out.first.push_back(quint32(out.names.size()));
        return out;
    }();
    return s;
}

// An index entry: a hash of the name with the units at `skip1` and `skip2` left out (-1 leaves
// none out) in the high 46 bits, how many were left out in the next two, the name's place in the
// low 16.
constexpr quint64 kHashBits = ~quint64(0x3FFFF);
// The low 18 bits are free for the count and the place: the name at place 5 with one unit deleted
// has 0x10005 there.
constexpr int kDeletedShift = 16;

// FNV-1a over the units [from, to), continued from h.
quint64 hashUnits(quint64 h, const QChar* u, qsizetype from, qsizetype to) {
    // The product is meant to wrap at 64 bits, which is well defined for an unsigned type. Since
    // the state is passed in and out, several runs hash like one joined text.
    for (qsizetype i = from; i < to; ++i) h = (h ^ u[i].unicode()) * 1099511628211ull;
    return h;
}

// The text in three runs around the units left out, without a test at every unit.
quint64 deletionHash(QStringView s, qsizetype skip1, qsizetype skip2) {
    // skip1 must be smaller than skip2 when both are given. For "abcd" with 1 and 2 left out, the
    // runs are "a", nothing and "d", so the hash equals that of "ad". The low 18 bits are cleared
    // to make room for the rest of an entry.
    const QChar* u = s.data();
    const qsizetype n = s.size();
    quint64 h = 1469598103934665603ull;
    if (skip1 < 0) return hashUnits(h, u, 0, n) & kHashBits;
    h = hashUnits(h, u, 0, skip1);
    if (skip2 < 0) return hashUnits(h, u, skip1 + 1, n) & kHashBits;
    h = hashUnits(h, u, skip1 + 1, skip2);
    return hashUnits(h, u, skip2 + 1, n) & kHashBits;
}

// Calls f(hash, deleted) for the name's texts with up to `most` units deleted.
template <typename F>
void forEachDeletion(QStringView s, int most, F&& f) {
    // A text of n units gives 1 + n + n(n-1)/2 calls for two deletions, which is 79 at 12 units.
    // Repeated letters give the same hash more than once, so callers have to remove duplicates
    // themselves.
    f(deletionHash(s, -1, -1), 0);
    if (most < 1) return;
    for (qsizetype i = 0; i < s.size(); ++i) {
        f(deletionHash(s, i, -1), 1);
        if (most < 2) continue;
        for (qsizetype j = i + 1; j < s.size(); ++j) f(deletionHash(s, i, j), 2);
    }
}

// Two names within an edit distance d (insertions, deletions, substitutions, transpositions of
// neighbours) leave the same text once at most d units are deleted from each: every edit costs
// at most one deletion on each side. So every static name up to kIndexedLength units keeps the
// hashes of its texts with up to two units deleted, sorted, and a search looks up the hashes of
// the name's own such texts: only the names found (and any that share a hash by chance) are
// measured, not the thousands of the same length. Longer names are few; they are scanned.
constexpr int kIndexedLength = 12;

// The sorted entries, and where each bucket of the hash's top bits begins in them: a look-up
// reads its bucket (about one entry), not a binary search of the whole list.
struct DeletionIndex {
    std::vector<quint64> entries;
    std::vector<quint32> first;  // bucket b's entries are [first[b], first[b + 1])
    // At least 1, because the bucket is found by shifting by 64 - bits, and a shift by the full 64
    // bits would be undefined.
    int bits = 1;
    template <typename F>
    void forEqual(quint64 h, F&& f) const {
        // The top bits choose the bucket and the full 46 hash bits are then compared, since
        // different hashes share a bucket. Two texts with the same hash still both match, and the
        // distance check sorts those out.
        const size_t b = size_t(h >> (64 - bits));
        for (quint32 i = first[b], e = first[b + 1]; i < e; ++i)
            if ((entries[i] & kHashBits) == h) f(entries[i]);
    }
};

const DeletionIndex& deletionIndex() {
    static const DeletionIndex index = [] {
        const SuggestionNames& s = suggestionNames();
        DeletionIndex x;
        std::vector<quint64>& v = x.entries;
        // The place where the names of 13 units begin, so that the loop covers lengths up to 12.
        // If no name is that long, the last entry of first, which is the end of the list, is used
        // instead.
        const size_t end = s.first[std::min<size_t>(kIndexedLength + 1, s.first.size() - 1)];
        // The place is OR-ed into 16 bits of an entry; a larger one would spill into the deletion
        // count.
        Q_ASSERT(end <= 0x10000);
        for (size_t k = 0; k < end; ++k)
            forEachDeletion(s.names[k], 2, [&](quint64 h, int deleted) {
                v.push_back(h | quint64(deleted) << kDeletedShift | quint64(k));
            });
        std::sort(v.begin(), v.end());
        // A name with a doubled letter yields equal entries: \ll loses either l and leaves the
        // same text, count and place.
        v.erase(std::unique(v.begin(), v.end()), v.end());
        while ((size_t(1) << x.bits) < v.size() && x.bits < 24) ++x.bits;
        // There is one element more than there are buckets, so that first[b + 1] also exists for
        // the last bucket. The bucket count is the first power of two that reaches the number of
        // entries, limited to 24 bits.
        x.first.assign((size_t(1) << x.bits) + 1, 0);
        // Counts each bucket one position further on, so that the running sum below turns the
        // counts into starts: bucket sizes 2, 0, 3 become 0, 2, 2, 5. The entries are already
        // sorted, so these ranges fit them.
        for (quint64 e : v) ++x.first[size_t(e >> (64 - x.bits)) + 1];
        for (size_t b = 1; b < x.first.size(); ++b) x.first[b] += x.first[b - 1];
        Q_ASSERT(v.size() < 0xFFFFFFFFu);
        return x;
    }();
    return index;
}

}  // namespace

// The pointer leads into the static table and stays valid for the life of the program. It is null
// for a name without a handler.
const CommandSpec* commandSpec(const QString& name) {
    auto it = commandTable().constFind(name);
    return it == commandTable().cend() ? nullptr : &*it;
}

// ---- name tables

const QStringList& infixNames() {
    static const QStringList l = {"\\over",  "\\atop",           "\\choose",         "\\brace",
                                  "\\brack", "\\overwithdelims", "\\atopwithdelims", "\\abovewithdelims",
                                  "\\above"};
    return l;
}
bool isInfix(const QString& name) {
    return infixNames().contains(name);
}
// The hashes return their keys in an order that can differ between runs, so the joined list is
// sorted to give the same result each time.
const QStringList& switchNames() {
    static const QStringList l = [] {
        QStringList out = fontSwitches().keys();
        out += styleSwitches().keys();
        out += sizeSwitches().keys();
        out.sort();
        return out;
    }();
    return l;
}
std::optional<QString> fontSwitch(const QString& name) {
    auto it = fontSwitches().constFind(name);
    return it == fontSwitches().cend() ? std::nullopt : std::optional<QString>(*it);
}
// No value here does not mean that the name is no switch: \em, for example, is found in
// fontSwitch() alone.
std::optional<QString> textFontSwitch(const QString& name) {
    auto it = textFontSwitches().constFind(name);
    return it == textFontSwitches().cend() ? std::nullopt : std::optional<QString>(*it);
}
std::optional<QString> styleSwitch(const QString& name) {
    auto it = styleSwitches().constFind(name);
    return it == styleSwitches().cend() ? std::nullopt : std::optional<QString>(*it);
}
int sizeSwitch(const QString& name) {
    return sizeSwitches().value(name, 0);
}
// An unknown text gives an empty string, while the null delimiter gives ".", so callers can tell
// the two apart.
QString delimiterText(const QString& text) {
    return delimiterMap().value(text);
}

// Built once and kept through a pointer that is not deleted, so the map remains usable while other
// statics are being destroyed at exit.
const MacroMapPtr& parserFallbacks() {
    // The package substitutes whose names the parser does not handle itself.
    static const MacroMapPtr* const map = [] {
        auto* m = new MacroMap();
        const MacroMapPtr all = fallbackMacros();
        const MacroMapPtr builtins = builtinMacros();
        // Built-in macros, handled commands and symbols take precedence; a substitute is kept only
        // if its name is none of these. The filter needs the command table, so building that table
        // must not call back into this function.
        for (const QString& n : all->names())
            if (!builtins->contains(n) && !commandSpec(n) && !mathSymbolEntry(n)) m->set(n, all->value(n));
        return new MacroMapPtr(processMacros(m));
    }();
    return *map;
}

// The command table's names in the order suggestions prefer them (the first of two equally near
// names of equal length wins); a name the list misses follows in sorted order.
static QStringList commandNamesInOrder() {
    // Names in the preferred order that have no handler are dropped, so the list may mention
    // commands that are registered elsewhere or not at all.
    const QStringList& order = preferredCommandOrder();
    QStringList l;
    for (const QString& n : order)
        if (commandTable().contains(n)) l << n;
    QStringList rest;
    for (auto it = commandTable().cbegin(); it != commandTable().cend(); ++it)
        if (!order.contains(it.key())) rest << it.key();
    rest.sort();
    return l + rest;
}

// A hash's names in sorted order: its own order changes with the process's hash seed, and the
// order of this list decides between equally near suggestions.
template <typename Hash>
static QStringList sortedKeys(const Hash& h) {
    QStringList k = h.keys();
    k.sort();
    return k;
}

// The order of the parts matters: of two names equally near and equally long, the earlier one is
// suggested. Duplicates are harmless, because a second copy never beats the first. A command
// handled outside these tables must be listed here to be suggested.
const QStringList& LatexParser::allCommandNames() {
    static const QStringList names = [] {
        QStringList l = commandNamesInOrder();
        l += mathSymbolNames();
        l += textSymbolNames();
        for (const auto& [n, lim] : namedOperators()) l << n;
        l += accentNames();
        l += sortedKeys(braces());
        l += extensibleArrows();
        l += builtinMacros()->names();
        l += allExtensionCommands();
        l += parserFallbacks()->names();
        l += sortedKeys(fontSwitches());
        l += sortedKeys(styleSwitches());
        l += sortedKeys(sizeSwitches());
        l += infixNames();
        // Names that end or separate constructs, or are read by a scanner, and so do not all have
        // a table of their own to be collected from.
        l += QStringList{
            "\\limits",   "\\nolimits", "\\displaylimits", "\\middle",         "\\right", "\\end",
            "\\endgroup", "\\cr",       "\\newline",       "\\tabularnewline", "\\item",  "\\verb",
            "\\color",    "\\numexpr",  "\\dimexpr",       "\\glueexpr",       "\\muexpr"};
        l += sortedKeys(builtinRegisters());
        return l;
    }();
    return names;
}

bool LatexParser::isDefinedName(const QString& name) {
    // A name in braces asks for an environment: {matrix} looks up matrix. The size test keeps a
    // lone "{" out, for which mid() would get a length of -1 and take everything to the end.
    if (name.startsWith(u'{') && name.size() >= 2)
        return environmentSpec(name.mid(1, name.size() - 2)) != nullptr;
    // The formula's own definitions are checked first, then the static tables that command()
    // dispatches on, and the registers last.
    if (_table.hasOwn(name)) return true;
    if (commandTable().contains(name) || mathSymbol(name) || textSymbol(name) ||
        namedOperatorMap().contains(name) || accentInfo(name) || braces().contains(name) ||
        extensibleArrows().contains(name) || isSwitch(name) || isInfix(name))
        return true;
    return registerOf(_table, name).has_value();
}

// ---- dispatch

NodeId LatexParser::command(const Token& t) {
    // The order of the branches below is the precedence of meanings: bound registers, handlers,
    // symbols by mode, accents, braces, arrows, other registers and at last the undefined name.
    // name refers into t and is read after drop(), so t has to outlive the token's removal from
    // the input.
    const QString& name = t.text;
    if (const StateValue* b = _table.findState(u'b', name)) {
        if (auto* ref = std::get_if<RegisterRef>(b)) {
            // Copied because the pointer leads into the state table, which the assignment in
            // registerCommand() may change.
            const RegisterRef r = *ref;
            drop();
            return registerCommand(t, r);
        }
    }
    // When nameFacts() has an answer it is final, even if its command or symbol is null. The
    // tables are searched only when there is no answer.
    const std::optional<NameFacts> facts = nameFacts(name);
    if (const CommandSpec* spec = facts ? facts->command : commandSpec(name)) {
        // Using a math command in text is a notice, not an error, and the handler runs all the
        // same.
        if (mode() == Mode::text && !spec->allowedInText)
            nonstrict(QStringLiteral("mathCommandInText"),
                      name + QStringLiteral(" is a math command used in text mode"), t.span);
        // The command token is consumed before the handler runs, so a handler starts at its first
        // argument.
        drop();
        const Handler h = spec->handler;
        return nestedOrNull(t, [&] { return h(*this, t); });
    }
    // Each mode tries its own symbols first and the other mode's after that, with a notice. A name
    // that is in both tables thus takes the meaning that fits the mode, without a notice.
    if (mode() == Mode::math) {
        if (const SymbolInfo* s = facts ? facts->symbol : mathSymbolEntry(name)) {
            drop();
            return symbolNode(t, *s);
        }
        if (auto op = namedOperatorMap().constFind(name); op != namedOperatorMap().cend()) {
            drop();
            return namedOperator(t, Lexer::withoutEscape(name), *op);
        }
        if (auto s = textSymbol(name)) {
            drop();
            nonstrict(QStringLiteral("textSymbolInMath"),
                      name + QStringLiteral(" is a text symbol used in math mode"), t.span);
            return add(nodes::sym(*s, AtomType::ord, t.span, name));
        }
    } else {
        if (auto s = textSymbol(name)) {
            drop();
            return add(nodes::text(*s, t.span));
        }
        if (auto s = mathSymbol(name)) {
            drop();
            nonstrict(QStringLiteral("mathSymbolInText"),
                      name + QStringLiteral(" is a math symbol used in text mode"), t.span);
            return add(nodes::text(s->text, t.span));
        }
    }
    if (auto a = accentInfo(name)) {
        drop();
        const AccentInfo info = *a;
        return nestedOrNull(t, [&] {
            // A text accent in text is first tried as a single composed character, as with \'e and
            // é. If there is none, an accent node that does not stretch is built over the argument
            // already read.
            if (mode() == Mode::text && info.text) {
                const NodeId arg = textArgument(t);
                if (const NodeId c = composeTextAccent(t, arg); c != kNoNode) return c;
                return _tree.addAccent(arg, info.accent, false, info.under, name, through(t, arg));
            }
            // An accent used in the wrong mode is reported and then goes the same way as a math
            // accent, with its argument read as math.
            if (mode() == Mode::text && !info.text)
                nonstrict(QStringLiteral("mathAccentInText"),
                          name + QStringLiteral(" is a math accent used in text mode"), t.span);
            if (mode() == Mode::math && !info.math)
                nonstrict(QStringLiteral("textAccentInMath"),
                          name + QStringLiteral(" is a text accent used in math mode"), t.span);
            const NodeId arg = mathArgument(t);
            return _tree.addAccent(arg, info.accent, info.stretchy, info.under, name, through(t, arg));
        });
    }
    if (auto b = braces().constFind(name); b != braces().cend()) {
        drop();
        const BraceInfo info = *b;
        return nestedOrNull(t, [&] {
            // The bracket forms may have two optional arguments before the body. They are read and
            // discarded, since otherwise the "[" would be taken for the body.
            if (name == "\\overbracket"_L1 || name == "\\underbracket"_L1) {
                rawStringArg(true);
                rawStringArg(true);
            }
            const NodeId body = mathArgument(t);
            return add(nodes::brace(body, info.ch, info.over, t.span.cover(spanOf(body))));
        });
    }
    if (extensibleArrows().contains(name)) {
        drop();
        return nestedOrNull(t, [&] {
            // The optional text below the arrow precedes the required one above it, as in
            // \xrightarrow[b]{a}.
            const auto below = optionalArgument();
            const NodeId above = mathArgument(t);
            // An empty {} counts as no label, so \xrightarrow{} gets kNoNode and not an empty row
            // above the arrow.
            auto emptyRow = [&](NodeId n) {
                return n == kNoNode || (node(n).kind == NodeKind::row && node(n).childSlots.empty());
            };
            return add(nodes::xarrow(name, emptyRow(above) ? kNoNode : above,
                                     below && !emptyRow(*below) ? *below : kNoNode, through(t, above)));
        });
    }
    if (auto ref = registerOf(_table, name)) {
        drop();
        return registerCommand(t, *ref);
    }
    drop();
    // A name that ends with the input may still be unfinished, so it becomes an incomplete node
    // and not an error, and no suggestion is searched for it.
    if (isPartialAtEnd(t)) return add(nodes::incomplete(name, t.span));
    // The static names are searched in place; only the formula's own names are gathered. A parse
    // computes at most kMaxSuggestions suggestions (each costs a search of every known name), and
    // repeats of one name reuse the first answer.
    std::optional<QString> s;
    // A search that finds nothing is stored as well, so a repeated name is not searched again.
    // Once the limit is reached, new names are still reported, just without a suggestion.
    if (auto it = _suggestions.constFind(name); it != _suggestions.cend()) {
        s = *it;
    } else if (_suggestions.size() < kMaxSuggestions) {
        s = suggestCommand(name, _table.definedNames());
        _suggestions.insert(name, s);
    }
    QString msg = QStringLiteral("Undefined control sequence: ") + name;
    if (s) msg += QStringLiteral(" (did you mean %1?)").arg(*s);
    return errorNode(QStringLiteral("undefinedControlSequence"), msg, t);
}

// Character constants produce output: a chardef a node and a mathchardef tokens to be read next.
// Any other register at this point starts an assignment, which takes its value from the input and
// leaves no node.
NodeId LatexParser::registerCommand(const Token& t, const RegisterRef& ref) {
    if (ref.kind == RegisterKind::chardef) {
        const auto v = registerValue(_table, ref);
        const qint64 c = std::holds_alternative<qint64>(v) ? std::get<qint64>(v) : 0;
        // Numbers above 0x10FFFF and the surrogates 0xD800 to 0xDFFF are not characters, and they
        // yield nothing. A valid code such as 65 gives "A".
        if (c < 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kNoNode;
        const char32_t cp = char32_t(c);
        // A code above 0xFFFF becomes two UTF-16 units, so the text must be built from UCS-4 and
        // not from a single QChar.
        const QString ch = QString::fromUcs4(&cp, 1);
        if (mode() == Mode::text) return add(nodes::text(ch, t.span));
        return add(nodes::sym(ch, atomForCharacter(ch), t.span));
    }
    if (ref.kind == RegisterKind::mathchardef) {
        const auto v = registerValue(_table, ref);
        const qint64 code = std::holds_alternative<qint64>(v) ? std::get<qint64>(v) : 0;
        // The tokens are pushed back and parsed as if they had been typed, so no node is returned
        // here.
        TokenList out = mathCharTokens(code, t.span);
        // A constant the fonts cannot render is reported like \mathchar with that code.
        if (out.empty()) _diagnostics.push_back(unsupportedMathChar(t, code));
        _x->pushAll(std::move(out));
        return kNoNode;
    }
    try {
        assignRegister(*_x, ref);
    } catch (const LimitExceeded& e) {
        abort(e);
    }
    return kNoNode;
}

// ---- suggestions

int editDistance(QStringView a, QStringView b, int bound) {
    const qsizetype n = a.size(), m = b.size();
    // Each unit of difference in length costs at least one insertion or deletion. A result of
    // bound + 1 means "farther than the bound", not the exact distance.
    if (std::abs(n - m) > bound) return bound + 1;
    // Only the band |i - j| <= bound can hold a distance within the bound: each cell costs the
    // band's width, not the candidate's length (a suggestion searches thousands of names).
    const int over = bound + 1;
    // Three rows suffice (the transposition looks two rows back); no allocation for short names.
    constexpr qsizetype kStack = 64;
    // The cells run from 0 to m + 1: m + 1 for the prefixes of b, and one more for the mark
    // written just after the band.
    int stack[3][kStack + 2];
    std::vector<int> heap;
    int* rows[3];
    if (m <= kStack) {
        for (int r = 0; r < 3; ++r) rows[r] = stack[r];
    } else {
        heap.resize(size_t(3 * (m + 2)));
        for (int r = 0; r < 3; ++r) rows[r] = heap.data() + r * (m + 2);
    }
    for (qsizetype j = 0; j <= m; ++j) rows[0][j] = int(std::min<qsizetype>(j, over));
    rows[0][m + 1] = over;
    for (qsizetype i = 1; i <= n; ++i) {
        // The rows rotate, and (i + 1) % 3 is the same as (i - 2) % 3. For i = 4 the current row
        // is 1, the previous one 0 and the one before that 2.
        int* cur = rows[i % 3];
        const int* prev = rows[(i - 1) % 3];
        const int* prev2 = rows[(i + 1) % 3];
        // With a bound of 2 and m = 9, row 5 covers the columns 3 to 7. The band is never empty,
        // because the lengths differ by no more than the bound.
        const qsizetype lo = std::max<qsizetype>(1, i - bound), hi = std::min<qsizetype>(m, i + bound);
        // The cells just outside the band stand for "beyond the bound" to the next row.
        cur[lo - 1] = lo == 1 ? int(std::min<qsizetype>(i, over)) : over;
        cur[hi + 1] = over;
        int rowMin = cur[lo - 1];
        for (qsizetype j = lo; j <= hi; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int v = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
            // Swapped neighbours cost one edit, not two substitutions: \lamdba is at distance 1
            // from \lambda. The cell two rows and two columns back is the state before both
            // letters.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                v = std::min(v, prev2[j - 2] + 1);
            cur[j] = std::min(v, over);
            rowMin = std::min(rowMin, cur[j]);
        }
        // Later cells cannot fall below the minimum of this row, so the search can stop. A swap
        // that steps over the row is no exception: the diagonal cell here is at most the swap's
        // starting cell plus one, which is what the swap itself costs.
        if (rowMin > bound) return over;
    }
    return rows[n % 3][m];
}

std::optional<QString> suggestCommand(const QString& name, const QStringList& extra) {
    // The length includes the backslash: a name of up to three letters may differ by one edit, a
    // longer one by two. With two edits allowed, a short name would be near almost anything.
    const int bound = name.size() > 4 ? 2 : 1;
    const quint64 classes = characterClasses(name);
    // Starts one beyond the bound, so that the first candidate may use the whole bound.
    int best = bound + 1;
    const QString* choice = nullptr;
    auto consider = [&](const QString& c, quint64 cClasses) {
        // Only a candidate that would replace the choice is measured, and only as far as that takes:
        // nearer than the best so far, or as near and shorter.
        const int within = choice && c.size() < choice->size() ? best : best - 1;
        // If the best distance is 2 and the choice has 6 units, a candidate of 5 units may also be
        // at distance 2, but one of 6 must reach 1. At a best distance of 1 only shorter names
        // remain in question.
        if (within < 1) return;  // no other name is nearer than one edit
        // A name known only inside some construct (\item outside a list) is no suggestion for itself.
        if (std::abs(int(c.size()) - int(name.size())) > within || c == name) return;
        // Two cheap bit counts, one for each direction, before the distance is computed.
        if (std::popcount(classes & ~cClasses) > within || std::popcount(cClasses & ~classes) > within)
            return;
        const int d = editDistance(name, c, within);
        if (d <= within) {
            best = d;
            // Points into the static names or into extra, both of which outlive this search.
            choice = &c;
        }
    };
    // The static names of the lengths within the bound, in the order a scan of them would meet them.
    const SuggestionNames& s = suggestionNames();
    const qsizetype lengths = qsizetype(s.first.size()) - 1;
    // The lengths are the half-open range from lo to hi: a name of 5 units with a bound of 2 looks
    // at 3 to 7, so hi is 8. Both ends are limited to the lengths that exist, which leaves the
    // range empty for a very long name.
    const qsizetype lo = std::min(lengths, std::max<qsizetype>(0, name.size() - bound));
    const qsizetype hi = std::min(lengths, name.size() + bound + 1);
    std::vector<quint32> found;
    // The index covers names of up to 12 units and is skipped if all wanted lengths are greater.
    // For \alhpa and \alpha it works through the text \alpa, which both leave when their h is
    // deleted.
    if (lo < hi && lo <= kIndexedLength) {
        const DeletionIndex& index = deletionIndex();
        found.reserve(64);
        // A name's texts with at most `bound` units deleted meet only the candidates' such texts.
        forEachDeletion(name, bound, [&](quint64 h, int) {
            index.forEqual(h, [&](quint64 e) {
                // With a bound of 1, entries made by two deletions are passed over, since a
                // candidate within one edit already meets the name with one deletion or none.
                if (int(e >> kDeletedShift & 3) <= bound) found.push_back(quint32(e & 0xFFFF));
            });
        });
    }
    for (qsizetype len = std::max<qsizetype>(lo, kIndexedLength + 1); len < hi; ++len)
        for (quint32 k = s.first[size_t(len)]; k < s.first[size_t(len) + 1]; ++k) found.push_back(k);
    // Places follow length and then list order, so sorting them gives the order of a full scan and
    // keeps the tie-breaking the same. One candidate is usually found through several texts, hence
    // the removal of duplicates.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (quint32 k : found) consider(s.names[k], s.classes[k]);
    // The formula's own names come last: one of them replaces a static name when it is nearer, or
    // as near and shorter, but not on a complete tie.
    for (const QString& c : extra) consider(c, characterClasses(c));
    if (best > bound || !choice) return std::nullopt;
    return *choice;
}

}  // namespace tovik::latex
