/*
 * Resolves TeX register names to typed references and reads, writes and prints the values behind
 * them. A name is looked up first among the bindings kept in the macro table under u'b', then in
 * the built-in map. The reference found carries a kind, a storage name and perhaps an initial
 * value, but not the current value: that lives in the same table under u'v' and the storage name.
 * An assignment scans a value from the expander, stores it, and then releases the tokens held back
 * until after the assignment.
 */
#include "kiv_latex/tex/registers.h"

#include "kiv_latex/tex/builtins.h"
#include "kiv_latex/tex/lexer.h"
#include "kiv_latex/tex/primitives_p.h"

namespace tovik::latex {

using namespace Qt::Literals::StringLiterals;

namespace {

StateValue toState(const RegisterValue& v) {
    return std::visit([](const auto& x) { return StateValue(x); }, v);
}

// Gives nothing for a state of another type, such as a RegisterRef, and the reader then falls back
// as if no value were stored.
std::optional<RegisterValue> fromState(const StateValue& s) {
    if (auto* i = std::get_if<qint64>(&s)) return RegisterValue(*i);
    if (auto* l = std::get_if<TexLength>(&s)) return RegisterValue(*l);
    if (auto* g = std::get_if<TexGlue>(&s)) return RegisterValue(*g);
    if (auto* t = std::get_if<TokenList>(&s)) return RegisterValue(*t);
    return std::nullopt;
}

// Order 2 is what the scanner gives to fill, so glue(0, 1, 0, 2) is zero length with 1fill of
// stretch.
TexGlue glue(double pt, double plus = 0, double minus = 0, int plusOrder = 0) {
    TexGlue g;
    g.length = TexLength::points(pt);
    g.stretch = plus, g.stretchOrder = plusOrder, g.shrink = minus;
    return g;
}

// The natural size goes in the length's mu field instead of its points; stretch and shrink are
// bare numbers, read as mu because the register is a muskip.
TexGlue muGlue(double mu, double plus = 0, double minus = 0) {
    TexGlue g;
    g.length.mu = mu;
    g.stretch = plus, g.shrink = minus;
    return g;
}

}  // namespace

const QStringList& latexCounters() {
    static const QStringList c = {"equation",      "part",      "chapter",      "section", "subsection",
                                  "subsubsection", "paragraph", "subparagraph", "page",    "figure",
                                  "table",         "footnote",  "mpfootnote",   "enumi",   "enumii",
                                  "enumiii",       "enumiv"};
    return c;
}

const QHash<QString, RegisterRef>& builtinRegisters() {
    static const QHash<QString, RegisterRef> map = [] {
        QHash<QString, RegisterRef> m;
        // The map key keeps the backslash and the storage name drops it: \parindent is looked up
        // in full, while its value is stored under parindent.
        auto add = [&](const char* cs, RegisterKind k, RegisterValue v) {
            const QString name = QString::fromLatin1(cs);
            m.insert(name, RegisterRef{k, name.mid(1), std::move(v)});
        };
        const std::pair<const char*, double> dimens[] = {
            {"\\arraycolsep", 5},
            {"\\tabcolsep", 6},
            {"\\arrayrulewidth", 0.4},
            {"\\doublerulesep", 2},
            {"\\jot", 3},
            {"\\fboxsep", 3},
            {"\\fboxrule", 0.4},
            {"\\unitlength", 1},
            {"\\textwidth", 345},
            {"\\linewidth", 345},
            {"\\columnwidth", 345},
            {"\\hsize", 345},
            {"\\textheight", 550},
            {"\\vsize", 550},
            {"\\parindent", 15},
            {"\\paperwidth", 614.295},
            {"\\nulldelimiterspace", 1.2},
            {"\\scriptspace", 0.5},
            {"\\mathsurround", 0},
            {"\\delimitershortfall", 5},
            {"\\maxdimen", 16383.99998},
            {"\\z@", 0},
            {"\\p@", 1},
            {"\\paperheight", 794.96999},
        };
        for (const auto& [cs, pt] : dimens) add(cs, RegisterKind::dimen, TexLength::points(pt));
        add("\\parskip", RegisterKind::skip, glue(0, 1));
        add("\\baselineskip", RegisterKind::skip, glue(12));
        add("\\lineskip", RegisterKind::skip, glue(1));
        add("\\smallskipamount", RegisterKind::skip, glue(3, 1, 1));
        add("\\medskipamount", RegisterKind::skip, glue(6, 2, 2));
        add("\\bigskipamount", RegisterKind::skip, glue(12, 4, 4));
        add("\\fill", RegisterKind::skip, glue(0, 1, 0, 2));
        add("\\z@skip", RegisterKind::skip, glue(0));
        add("\\thinmuskip", RegisterKind::muskip, muGlue(3));
        add("\\medmuskip", RegisterKind::muskip, muGlue(4, 2, 4));
        add("\\thickmuskip", RegisterKind::muskip, muGlue(5, 5));
        const std::pair<const char*, qint64> counts[] = {
            {"\\fam", -1},
            {"\\@ne", 1},
            {"\\tw@", 2},
            {"\\thr@@", 3},
            {"\\sixt@@n", 16},
            {"\\@m", 1000},
            {"\\@M", 10000},
            {"\\@MM", 20000},
            {"\\m@ne", -1},
            {"\\tolerance", 200},
            {"\\pretolerance", 100},
            {"\\binoppenalty", 700},
            {"\\relpenalty", 500},
            {"\\year", 2026},
            {"\\month", 1},
            {"\\day", 1},
        };
        for (const auto& [cs, v] : counts) add(cs, RegisterKind::count, v);
        // Counter equation becomes \c@equation with storage name c@equation, the spelling
        // setRegister compares against. page starts at 1, the other counters at 0.
        for (const QString& c : latexCounters()) {
            const QString cs = QStringLiteral("\\c@") + c;
            m.insert(cs, RegisterRef{RegisterKind::count, cs.mid(1),
                                     RegisterValue(qint64(c == "page"_L1 ? 1 : 0))});
        }
        return m;
    }();
    return map;
}

// A binding wins over a built-in register of the same name. The result is a copy, so it stays
// valid when the table changes afterwards.
std::optional<RegisterRef> registerOf(MacroTable& table, const QString& name) {
    if (const StateValue* b = table.findState(u'b', name))
        if (auto* ref = std::get_if<RegisterRef>(b)) return *ref;
    auto it = builtinRegisters().constFind(name);
    if (it != builtinRegisters().cend()) return *it;
    return std::nullopt;
}

namespace {

// A value stored under the name by a register of another kind (\newcount\x, then \newdimen\x)
// reads in this register's kind.
RegisterValue inKind(RegisterValue v, RegisterKind kind) {
    // Goes through the scanner's conversions, where integers count scaled points: 65536 read as a
    // dimen is 1pt, and 1pt read as a count is 65536.
    const auto scan = [&v] { return std::visit([](const auto& x) { return ScanValue(x); }, v); };
    switch (kind) {
        case RegisterKind::dimen:
            return std::holds_alternative<TexLength>(v) ? v : RegisterValue(asLength(scan()));
        case RegisterKind::skip:
        case RegisterKind::muskip:
            return std::holds_alternative<TexGlue>(v) ? v : RegisterValue(asGlue(scan()));
        case RegisterKind::toks:
            // A number has no token form, so the register reads as empty.
            return std::holds_alternative<TokenList>(v) ? v : RegisterValue(TokenList());
        default:
            return std::holds_alternative<qint64>(v) ? v : RegisterValue(asInt(scan()));
    }
}

}  // namespace

// Takes the stored value first, then the reference's initial value, then the zero of its kind.
// Numbered registers carry no initial value, so \count5 reads 0 until it is set.
RegisterValue registerValue(const MacroTable& table, const RegisterRef& ref) {
    if (const StateValue* s = table.findState(u'v', ref.name))
        if (auto v = fromState(*s)) return inKind(std::move(*v), ref.kind);
    if (ref.initial) return *ref.initial;
    switch (ref.kind) {
        case RegisterKind::dimen:
            return TexLength();
        case RegisterKind::skip:
        case RegisterKind::muskip:
            return TexGlue();
        case RegisterKind::toks:
            return TokenList();
        default:
            return qint64(0);
    }
}

// Asks whether anything is stored under the key setRegister writes. It does not compare values, so
// storing the initial value again also counts as a change.
bool registerChanged(const MacroTable& table, const RegisterRef& ref) {
    return table.hasState(u'v', ref.name);
}

// The value is stored in the type it arrives in; registerValue converts it to the reference's kind
// when it is read.
void setRegister(MacroTable& table, const RegisterRef& ref, RegisterValue value, bool global) {
    table.setState(u'v', ref.name, toState(value), global);
    // The flag is set globally even when the assignment to the counter is local.
    if (ref.name == "c@equation"_L1) table.setState(QStringLiteral("eqUser"), true, true);
}

// A name other than the four compared here becomes a toks register, so callers check the name
// first. \count with 12 gives the storage name count12.
RegisterRef numberedRegister(const QString& name, qint64 n) {
    RegisterKind k = RegisterKind::toks;
    if (name == "\\count"_L1) k = RegisterKind::count;
    if (name == "\\dimen"_L1) k = RegisterKind::dimen;
    if (name == "\\skip"_L1) k = RegisterKind::skip;
    if (name == "\\muskip"_L1) k = RegisterKind::muskip;
    return RegisterRef{k, name.mid(1) + QString::number(n), std::nullopt};
}

// The value stays under ref.name, so two names bound to one reference share one value. Both writes
// are global.
void bindRegister(MacroTable& table, const QString& name, const RegisterRef& ref) {
    table.setState(u'b', name, ref, true);
    table.set(name, Macro(), true);
}

// The list is taken out and emptied before it is pushed back, so the tokens are released once and
// a later assignment among them finds nothing waiting.
void afterAssignment(MacroExpander& e) {
    if (e.afterAssignment.empty()) return;
    TokenList t = std::move(e.afterAssignment);
    e.afterAssignment.clear();
    e.pushAll(t);
}

void assignRegister(MacroExpander& e, const RegisterRef& ref, bool global) {
    // These kinds are constants: nothing is scanned or stored, and the tokens held for after the
    // assignment stay held.
    if (ref.kind == RegisterKind::chardef || ref.kind == RegisterKind::mathchardef) return;
    TexScanner scanner(e);
    // The scan finishes before the store, so a value that mentions the register itself sees the
    // old one. When no value is found the register is left as it was, but the held tokens are
    // still released.
    if (auto v = scanner.value(ref)) setRegister(e.table(), ref, std::move(*v), global);
    afterAssignment(e);
}

// The noexpand flag tells this marker from a control word of the same name in the input, and it is
// what finishScanTokens and the scanner's report check for.
Token scanEnd(SourceSpan span) {
    return Token(TokenKind::controlWord, QStringLiteral("\\@endscan"), span, true);
}

// Reads raw tokens through the marker, so leftovers are dropped unexpanded and do not reach the
// surrounding input. Trailing spaces are fine; 3pt x is reported once, quoting the whole argument.
void finishScanTokens(MacroExpander& e, const TokenList& tokens, SourceSpan span) {
    bool leftover = false;
    for (;;) {
        const Token t = e.popRaw();
        if (t.isEof()) break;
        if (t.noexpand && t.kind == TokenKind::controlWord && t.text == "\\@endscan"_L1) break;
        if (!t.isSpace()) leftover = true;
    }
    if (leftover)
        e.report(QStringLiteral("invalidSize"),
                 QStringLiteral("Invalid value '%1'").arg(tokensText(tokens).trimmed()), span);
}

bool isRegisterCommand(MacroTable& table, const QString& name) {
    static const QStringList commands = {"\\advance", "\\multiply", "\\divide", "\\count",
                                         "\\dimen",   "\\skip",     "\\muskip", "\\toks"};
    return commands.contains(name) || registerOf(table, name).has_value();
}

bool registerOverflows(const RegisterValue& v) {
    if (auto* i = std::get_if<qint64>(&v)) return *i > limits::kMaxTexInt || *i < -limits::kMaxTexInt;
    // The negated less-than makes NaN count as overflow too. For glue the natural length is
    // tested, not the stretch or shrink.
    if (auto* l = std::get_if<TexLength>(&v))
        return !(std::fabs(l->sizeInPoints()) < limits::kDimenOverflowPoints);
    if (auto* g = std::get_if<TexGlue>(&v))
        return !(std::fabs(g->length.sizeInPoints()) < limits::kDimenOverflowPoints);
    return false;
}

// The value's type picks the format; kind matters just for glue, which a muskip writes in mu.
QString registerText(const RegisterValue& v, RegisterKind kind) {
    if (auto* i = std::get_if<qint64>(&v)) return QString::number(*i);
    if (auto* l = std::get_if<TexLength>(&v)) return l->toTex();
    if (auto* g = std::get_if<TexGlue>(&v)) return g->toTex(kind == RegisterKind::muskip);
    return tokensText(std::get<TokenList>(v));
}

}  // namespace tovik::latex
