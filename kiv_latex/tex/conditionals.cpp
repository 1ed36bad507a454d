// TeX's conditionals. A false branch is skipped without expansion; conditionals, \fi, \else and \or
// are recognised there by their definition objects, not by their names, so a \let copy of \fi
// closes a skipped conditional and an \if made by \newif nests.
#include <QHash>

#include "kiv_latex/tex/expander.h"
#include "kiv_latex/tex/primitives_p.h"
#include "kiv_latex/tex/registers.h"
#include "kiv_latex/tex/scanner.h"

namespace tovik::latex {
namespace {

using Test = bool (*)(MacroExpander&, const Token&);

// The definitions whose identity matters: every conditional with its test, and the objects of
// \fi, \else, \or, \ifcase, \iftrue and \iffalse. Built once, read-only afterwards.
struct Registry {
    // Keyed by the identity of the definition object. skip uses it to spot nested conditionals and
    // unless to find the test to negate. \ifcase is absent because it has no true-or-false test.
    QHash<const void*, Test> tests;
    Macro fi, elseBranch, orBranch, ifcase, iftrue, iffalse;
    // These hold copies of the members above, and sameAs must still match them once they are in a
    // macro map.
    std::vector<std::pair<const char*, Macro>> entries;  // the map entries, in order

    Macro conditional(Test test);
    Registry();
};

// One shared instance is essential: addConditionals installs its objects and skip compares against
// the same ones, so a second Registry would not recognise them.
const Registry& registry() {
    static const Registry r;
    return r;
}

// What stopped a skip; the stopping token has already been consumed.
enum class End { fi, elseBranch, orBranch, eof };

// Reads raw tokens up to the \fi at the starting level, or to an \else or \or there if the caller
// asks for it. It leaves openConditionals to the caller. Running out of input is reported and
// returned as eof.
End skip(MacroExpander& e, bool stopAtElse, bool stopAtOr) {
    const Registry& r = registry();
    int depth = 0;
    for (;;) {
        const Token t = e.popRaw();
        if (t.isEof()) {
            e.endedEarly(QStringLiteral("\\fi"));
            return End::eof;
        }
        // A token marked noexpand does not act as a conditional or a \fi, so it neither nests nor
        // closes anything.
        if (!t.isControl() || t.noexpand) continue;
        const Macro m = e.table()[t.text];
        if (!m.isValid()) continue;
        // \ifcase needs its own check because it is not in tests; without it, its \fi would close
        // the outer conditional.
        if (r.tests.contains(m.identity()) || m.sameAs(r.ifcase)) {
            ++depth;
        } else if (m.sameAs(r.fi)) {
            if (depth == 0) return End::fi;
            --depth;
        } else if (depth == 0) {
            // Only at depth 0 do \else and \or belong to the skipped conditional. In \iffalse
            // \iftrue a\else b\fi c\else d\fi the first \else is passed over at depth 1 and the
            // second one stops the skip.
            if (stopAtElse && m.sameAs(r.elseBranch)) return End::elseBranch;
            if (stopAtOr && m.sameAs(r.orBranch)) return End::orBranch;
        }
    }
}

// The chosen branch stays in the input to be read normally, hence the empty result. The count
// rises only if a branch was entered, since its \fi is still to come; a skip that ended at \fi has
// consumed it.
TokenList branch(MacroExpander& e, bool answer) {
    if (answer || skip(e, true, false) == End::elseBranch) ++e.openConditionals;
    return {};
}

Macro Registry::conditional(Test test) {
    Macro m = Macro::function([test](MacroExpander& e, const Token& t) { return branch(e, test(e, t)); });
    tests.insert(m.identity(), test);
    return m;
}

// \else and \or met while reading a branch: the rest up to the matching \fi is skipped.
TokenList endBranch(MacroExpander& e, const Token& t) {
    if (e.openConditionals == 0) {
        e.report(QStringLiteral("extraElse"), QStringLiteral("Extra ") + t.text, t.span, Severity::warning);
        return {};
    }
    // The skip below swallows the matching \fi, so that token's own handler never runs and the
    // count has to drop here.
    --e.openConditionals;
    // With both flags off, further \else and \or tokens are passed over too.
    skip(e, false, false);
    return {};
}

// The tilde counts as one because it can have a macro definition under its own text.
bool isControlSequence(const Token& t) {
    return t.isControl() || t.isChar(u'~');
}

// Reads <, = or >. Anything else is left in the input and "=" is assumed, with a report unless the
// input has ended.
QChar relation(MacroExpander& e, const Token& conditional) {
    e.skipSpaces();
    const Token& t = e.peek();
    if (t.isEof()) return u'=';
    if (t.isChar(u'<') || t.isChar(u'=') || t.isChar(u'>')) {
        const QChar c = t.text[0];
        e.pop();
        return c;
    }
    e.report(QStringLiteral("missingRelation"), QStringLiteral("Missing = inserted for ") + conditional.text,
             t.span);
    return u'=';
}

// What a token means for \ifx: a character, a marked control sequence, a \let copy, a definition,
// a register, a parser command, or nothing.
struct Meaning {
    enum class Kind : quint8 { nothing, character, noexpand, let, definition, reg, command } kind;
    // Set only for characters and \let copies of tokens; the other kinds leave it at eof.
    TokenKind tokenKind = TokenKind::eof;
    QString text;
    Macro definition;
};

// Covers names with no macro: a register, a command known to the expander, or nothing. Undefined
// names all get the same empty text, so \ifx finds any two of them equal.
Meaning undefinedMeaning(MacroExpander& e, const QString& name) {
    using K = Meaning::Kind;
    if (auto ref = registerOf(e.table(), name)) return {K::reg, TokenKind::eof, ref->name, {}};
    if (e.isDefined(name)) return {K::command, TokenKind::eof, name, {}};
    return {K::nothing, TokenKind::eof, QString(), {}};
}

Meaning meaning(MacroExpander& e, const Token& t) {
    using K = Meaning::Kind;
    if (!isControlSequence(t)) return {K::character, t.kind, t.text, {}};
    // Comes before the table lookup, so a marked control sequence compares by name and not by its
    // definition.
    if (t.noexpand) return {K::noexpand, TokenKind::eof, t.text, {}};
    const Macro m = e.table()[t.text];
    if (!m.isValid()) return undefinedMeaning(e, t.text);
    // After \let\x=a, \x has the same meaning as the character a itself.
    if (m.letChar()) return {K::character, m.letChar()->kind, m.letChar()->text, {}};
    if (m.isLet()) {
        // A copy of a name that had no definition when it was made (a parser command such as
        // \relax, or nothing) means what that name meant, so \ifx\a\relax holds after \let\a\relax.
        const Token& target = m.token();
        if (isControlSequence(target) && !target.noexpand) return undefinedMeaning(e, target.text);
        return {K::let, target.kind, target.text, {}};
    }
    return {K::definition, TokenKind::eof, QString(), m};
}

bool sameMeaning(const Meaning& a, const Meaning& b) {
    if (a.kind != b.kind) return false;
    if (a.kind != Meaning::Kind::definition) return a.tokenKind == b.tokenKind && a.text == b.text;
    const Macro &x = a.definition, &y = b.definition;
    // Shared identity settles it at once, and it is the only way two built-in function macros can
    // match; token macros go on to be compared by content.
    if (x.sameAs(y)) return true;
    if (!x.isToken() || !y.isToken()) return false;
    if (x.numArgs() != y.numArgs() || x.optionalDefault().has_value() != y.optionalDefault().has_value())
        return false;
    const TokenList &p = x.body(), &q = y.body();
    return p == q;  // token equality is kind and text
}

// Gives a token its TeX category code from fixed rules. Control sequences all share 16, which lies
// outside TeX's 0 to 15, so \ifcat finds any two of them equal.
int category(const Token& t) {
    if (t.isControl()) return 16;
    if (t.isSpace()) return 10;
    // Must precede the switch, so that a character marked noexpand loses its special category.
    if (t.kind == TokenKind::character && t.noexpand) return 12;
    if (t.text.size() != 1) return 12;
    switch (t.text[0].unicode()) {
        case '{':
            return 1;
        case '}':
            return 2;
        case '$':
            return 3;
        case '&':
            return 4;
        case '#':
            return 6;
        case '^':
            return 7;
        case '_':
            return 8;
        case '~':
            return 13;
        default:
            break;
    }
    const char16_t c = t.text[0].unicode();
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? 11 : 12;
}

double points(const std::optional<TexLength>& l) {
    return l ? l->sizeInPoints() : 0.0;
}

// The two numbers and the relation are scanned in separate statements because each consumes input
// and must do so in source order. A missing number counts as 0.
bool ifnum(MacroExpander& e, const Token& t) {
    TexScanner s(e);
    const qint64 a = s.scanInt().value_or(0);
    const QChar rel = relation(e, t);
    const qint64 b = s.scanInt().value_or(0);
    return rel == u'<' ? a < b : rel == u'>' ? a > b : a == b;
}

bool ifdim(MacroExpander& e, const Token& t) {
    // Lengths are floating-point, so two routes to the same length can differ in the last bits;
    // the margin keeps these equal and stops < or > from holding for them.
    constexpr double kTolerance = 1.0 / 65536;  // one scaled point
    TexScanner s(e);
    const double a = points(s.scanDimen());
    const QChar rel = relation(e, t);
    const double b = points(s.scanDimen());
    if (rel == u'<') return a < b - kTolerance;
    if (rel == u'>') return a > b + kTolerance;
    return std::fabs(a - b) < kTolerance;
}

bool ifodd(MacroExpander& e, const Token&) {
    TexScanner s(e);
    // Compared with 0 and not 1 because the remainder of a negative odd number is -1.
    return s.scanInt().value_or(0) % 2 != 0;
}

bool ifvoid(MacroExpander& e, const Token&) {
    TexScanner s(e);
    // The scan is needed for its effect on the input: without it the box number would be left at
    // the start of the branch.
    s.scanInt();  // the box number: there are no boxes, every one is void
    return true;
}

// Takes both tokens unexpanded, so that macros are compared by definition and not by what they
// produce.
bool ifx(MacroExpander& e, const Token&) {
    const Token a = e.popRaw();
    const Token b = e.popRaw();
    return sameMeaning(meaning(e, a), meaning(e, b));
}

bool ifChar(MacroExpander& e, const Token&) {
    const Token a = e.pop();
    const Token b = e.pop();
    // Two control sequences match whatever their names, and one never matches a character.
    if (a.isControl()) return b.isControl();
    return !b.isControl() && a.text == b.text;
}

bool ifcat(MacroExpander& e, const Token&) {
    const Token a = e.pop();
    const Token b = e.pop();
    return category(a) == category(b);
}

bool ifdefined(MacroExpander& e, const Token&) {
    const Token t = e.popRaw();
    if (t.isEof()) return false;
    // A plain character always has a meaning, so it counts as defined.
    if (!isControlSequence(t)) return true;
    return definedName(e, t.text);
}

bool ifcsname(MacroExpander& e, const Token&) {
    const auto name = csnameText(e);
    return name && definedName(e, *name);
}

// Skips n branches, each ended by an \or, then leaves the next one in the input. For \ifcase 2
// a\or b\or c\else d\fi it skips a and b, n falls to 0 and c is read. With 5 it runs into \else
// and d is read. Without an \else it ends at \fi and opens nothing.
TokenList selectCase(MacroExpander& e, const Token&) {
    TexScanner s(e);
    qint64 n = s.scanInt().value_or(0);
    // A negative number stays at -1, since only positive values count down, so no \or can select a
    // branch and only \else can.
    if (n < 0) n = -1;
    while (n != 0) {
        const End end = skip(e, true, true);
        if (n > 0) --n;
        if (end == End::orBranch) continue;
        if (end == End::elseBranch) break;
        return {};
    }
    ++e.openConditionals;
    return {};
}

TokenList unless(MacroExpander& e, const Token&) {
    const Token t = e.popRaw();
    Test test = nullptr;
    if (t.isControl())
        if (const Macro m = e.table()[t.text]; m.isValid()) test = registry().tests.value(m.identity());
    // Also reached for \ifcase, which has no entry in tests.
    if (!test) {
        e.report(QStringLiteral("invalidUnless"),
                 QStringLiteral("\\unless must be followed by a conditional"), t.span);
        // The offending token goes back so that it is still read normally; end of input must not
        // be pushed.
        if (!t.isEof()) e.push(t);
        return {};
    }
    // Calls the bare test, because running the conditional's own macro would already have chosen a
    // branch.
    return branch(e, !test(e, t));
}

// \newif\iffoo defines \iffoo as false, plus \footrue and \foofalse, which switch it.
TokenList newif(MacroExpander& e, const Token& n) {
    const Token t = e.popRaw();
    if (!t.isControl() || !t.text.startsWith(u"\\if")) {
        e.report(QStringLiteral("invalidDefinition"),
                 QStringLiteral("\\newif needs a name starting with \\if"), t.span);
        return {};
    }
    // Drops the three characters of \if, leaving "foo" from \iffoo.
    const QString flag = t.text.mid(3);
    const Registry& r = registry();
    // Stores the registered \iffalse object itself, so skip recognises the new name as a
    // conditional.
    e.table().set(t.text, r.iffalse, true);
    auto setter = [&](const char* suffix, const char* value) {
        // \let<name>\iftrue, with the span of the \newif.
        TokenList body{Token(TokenKind::controlWord, QStringLiteral("\\let"), n.span), t.withSpan(n.span),
                       Token(TokenKind::controlWord, QString::fromLatin1(value), n.span)};
        e.table().set(QStringLiteral("\\") + flag + QLatin1String(suffix),
                      Macro::fromTokens(std::move(body), 0), true);
    };
    setter("true", "\\iftrue");
    setter("false", "\\iffalse");
    return {};
}

Registry::Registry() {
    fi = Macro::function([](MacroExpander& e, const Token& t) {
        if (e.openConditionals == 0)
            e.report(QStringLiteral("extraFi"), QStringLiteral("Extra ") + t.text, t.span, Severity::warning);
        else
            --e.openConditionals;
        return TokenList{};
    });
    // \else and \or share a handler but need separate objects, because skip tells them apart by
    // identity.
    elseBranch = Macro::function(endBranch);
    orBranch = Macro::function(endBranch);
    ifcase = Macro::function(selectCase);
    iftrue = conditional([](MacroExpander&, const Token&) { return true; });
    iffalse = conditional([](MacroExpander&, const Token&) { return false; });
    // Built last because it copies the members set above; the conditional calls in the list also
    // fill tests.
    entries = {
        {"\\fi", fi},
        {"\\else", elseBranch},
        {"\\or", orBranch},
        {"\\ifcase", ifcase},
        {"\\iftrue", iftrue},
        {"\\iffalse", iffalse},
        {"\\ifnum", conditional(ifnum)},
        {"\\ifdim", conditional(ifdim)},
        {"\\ifodd", conditional(ifodd)},
        {"\\ifmmode", conditional([](MacroExpander& e, const Token&) { return e.mode == Mode::math; })},
        {"\\ifhmode", conditional([](MacroExpander& e, const Token&) { return e.mode == Mode::text; })},
        {"\\ifvmode", conditional([](MacroExpander&, const Token&) { return false; })},
        {"\\ifinner", conditional([](MacroExpander&, const Token&) { return false; })},
        {"\\ifvoid", conditional(ifvoid)},
        {"\\ifx", conditional(ifx)},
        {"\\if", conditional(ifChar)},
        {"\\ifcat", conditional(ifcat)},
        {"\\ifdefined", conditional(ifdefined)},
        {"\\ifcsname", conditional(ifcsname)},
        {"\\unless", Macro::function(unless)},
        {"\\newif", Macro::function(newif)},
        {"\\repeat", fi},  // closes the conditional that a \loop body ends with
    };
}

}  // namespace

// A name can live in three places: the macro table, the expander's own commands and the registers.
// \ifdefined and \ifcsname both ask here, so they agree.
bool definedName(MacroExpander& e, const QString& name) {
    return e.table()[name].isValid() || e.isDefined(name) || registerOf(e.table(), name).has_value();
}

void addConditionals(MacroMap& m) {
    for (const auto& [name, definition] : registry().entries) m.set(QString::fromLatin1(name), definition);
}

}  // namespace tovik::latex
