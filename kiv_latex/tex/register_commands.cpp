// The register commands: declarations, bindings, arithmetic with its overflow rule, the
// category-code commands (accepted and ignored), and \the, \number, \romannumeral, \afterassignment.
#include "kiv_latex/tex/expander.h"
#include "kiv_latex/tex/primitives_p.h"
#include "kiv_latex/tex/registers.h"
#include "kiv_latex/tex/scanner.h"

namespace tovik::latex {

using namespace Qt::Literals::StringLiterals;

namespace {

// Commands that need a register number after them. cutOff treats them as complete names, so that
// the scan for the number goes ahead.
bool isNumberedPrimitive(const QString& n) {
    return n == "\\count"_L1 || n == "\\dimen"_L1 || n == "\\skip"_L1 || n == "\\muskip"_L1 ||
           n == "\\toks"_L1;
}

// An operand still being typed at the very end of the formula.
bool cutOff(MacroExpander& e) {
    // Looks without expanding or consuming. True tells the caller to stop without an error of its
    // own.
    const Token t = e.peekRaw();
    if (t.isEof()) {
        e.endedEarly();
        return true;
    }
    // A control word counts as unfinished when it touches the end of input that is still being
    // typed. Known registers, the numbered primitives and the expression commands are let through,
    // because they can already serve as operands: \cou at the end is cut off, \count is not.
    if (t.kind != TokenKind::controlWord || t.span.end < e.sourceEnd() || e.finished()) return false;
    if (registerOf(e.table(), t.text) || isNumberedPrimitive(t.text)) return false;
    return !(t.text == "\\numexpr"_L1 || t.text == "\\dimexpr"_L1 || t.text == "\\glueexpr"_L1 ||
             t.text == "\\muexpr"_L1);
}

// Spaces before the register are skipped. An operand that is no register is reported with its own
// span, and the caller gives up without touching anything.
std::optional<RegisterRef> resolveRegister(MacroExpander& e, const Token& command) {
    e.skipSpaces();
    const Token t = e.peek();
    TexScanner scanner(e);
    auto ref = scanner.registerFor(t);
    if (!ref)
        e.report(QStringLiteral("invalidRegister"),
                 QStringLiteral("You can't use %1 after %2").arg(t.text, command.text), t.span);
    return ref;
}

enum class Op { advance, multiply, divide };

// Runs in the order of the syntax: register, optional "by", amount. A result is stored when one
// was computed and passed the overflow check; otherwise the old value stays.
void arithmetic(MacroExpander& e, const Token& command, Op op, bool global) {
    e.skipRawSpaces();
    if (cutOff(e)) return;
    const auto ref = resolveRegister(e, command);
    if (!ref) return;
    TexScanner scanner(e);
    // The word is optional, so whether it was found does not matter.
    scanner.keyword(u"by");
    const RegisterValue current = registerValue(e.table(), *ref);
    std::optional<RegisterValue> result;
    const auto overflow = [&] {
        e.report(QStringLiteral("arithmeticOverflow"), QStringLiteral("Arithmetic overflow"), command.span);
    };
    if (op == Op::advance) {
        switch (ref->kind) {
            case RegisterKind::dimen:
                // std::get throws on a mismatch, so this relies on a dimen register holding a
                // length, as the glue case does on a skip or muskip holding a glue.
                if (auto d = scanner.scanDimen()) result = std::get<TexLength>(current) + *d;
                break;
            case RegisterKind::skip:
            case RegisterKind::muskip:
                if (auto g = scanner.scanGlue(ref->kind == RegisterKind::muskip))
                    result = std::get<TexGlue>(current) + *g;
                break;
            default:
                // The amount is scanned before the type of the value is looked at, so a register
                // without an integer still uses up its operand and is left unchanged.
                if (auto n = scanner.scanInt()) {
                    if (auto* i = std::get_if<qint64>(&current)) result = *i + *n;
                }
                break;
        }
    } else if (auto n = scanner.scanInt()) {
        // Must come before both the integer division and the reciprocal below; like TeX, it
        // reports division by zero as an arithmetic overflow.
        if (op == Op::divide && *n == 0) {
            overflow();
        } else if (auto* i = std::get_if<qint64>(&current)) {
            // Integer division drops the fraction toward zero, as TeX does: -7 divided by 2 is -3.
            result = op == Op::multiply ? *i * *n : *i / *n;  // both within +-2^31: no overflow in 64 bits
        } else {
            // Lengths and glues are scaled by a factor, so dividing by 4 multiplies by 0.25. The
            // value holds one type at a time, so at most one of the two tests applies.
            const double f = op == Op::multiply ? double(*n) : 1.0 / double(*n);
            if (auto* l = std::get_if<TexLength>(&current)) result = l->scaled(f);
            if (auto* g = std::get_if<TexGlue>(&current)) result = g->scaled(f);
        }
    }
    if (result && registerOverflows(*result)) {
        overflow();
        result.reset();
    }
    if (result) setRegister(e.table(), *ref, std::move(*result), global);
    // Also reached when the result was refused, so a token saved by \afterassignment does not wait
    // for some later assignment.
    afterAssignment(e);
}

void declare(MacroExpander& e, RegisterKind kind, bool isNewLength) {
    const auto name = e.readMacroName();
    if (!name) return;
    // The warning is given for \newlength alone, and it does not stop the declaration: the name is
    // bound to the new kind either way.
    if (isNewLength && registerOf(e.table(), name->text))
        e.report(QStringLiteral("redefinition"), QStringLiteral("%1 is already defined").arg(name->text),
                 name->span, Severity::warning);
    bindRegister(e.table(), name->text, RegisterRef{kind, name->text, std::nullopt});
}

void defineNumbered(MacroExpander& e, const QString& primitive, RegisterKind kind) {
    // Taken raw, so a name that is already a macro is redefined and not expanded.
    const Token name = e.popRaw();
    if (!name.isControl()) return;
    e.skipSpaces();
    if (e.peek().isChar(u'=')) e.pop();
    TexScanner scanner(e);
    const qint64 n = scanner.scanInt().value_or(0);
    // \countdef\x=5 makes \x another name for \count5, and both share one value. \chardef has no
    // numbered register behind it: the number itself travels in the reference as its initial
    // value.
    RegisterRef ref = (kind == RegisterKind::chardef || kind == RegisterKind::mathchardef)
                          ? RegisterRef{kind, QStringLiteral("const") + name.text, RegisterValue(n)}
                          : numberedRegister(primitive, n);
    bindRegister(e.table(), name.text, ref);
    afterAssignment(e);
}

// \the: the value of the register or internal quantity that follows, as string tokens (a token
// register as its tokens); nothing, reported, when there is none.
TokenList theValue(MacroExpander& e, const Token& the) {
    if (cutOff(e)) return {};
    // Copied before scanning, as the error message at the end still needs the token after the
    // scanner may have moved on.
    const Token next = e.peek();
    TexScanner s(e);
    if (auto ref = s.registerFor(next)) {
        const RegisterValue v = registerValue(e.table(), *ref);
        // Contents of a token register are handed back as real tokens that can still expand; other
        // values become characters.
        if (auto* toks = std::get_if<TokenList>(&v)) return *toks;
        return stringTokens(registerText(v, ref->kind), the.span);
    }
    const ScanValue v = s.internal();
    if (auto* i = std::get_if<qint64>(&v)) return stringTokens(QString::number(*i), the.span);
    if (auto* l = std::get_if<TexLength>(&v)) return stringTokens(l->toTex(), the.span);
    if (auto* g = std::get_if<TexGlue>(&v)) return stringTokens(g->toTex(), the.span);
    if (auto* k = std::get_if<TokenList>(&v)) return *k;
    e.report(QStringLiteral("invalidThe"),
             QStringLiteral("You can't use %1 after \\the")
                 .arg(next.isEof() ? QStringLiteral("the end") : next.text),
             next.span);
    return {};
}

// Appends one m for every thousand, so the length grows with n and the caller has to limit n
// first. Zero and below give an empty string.
QString roman(qint64 n) {
    static const std::pair<int, const char*> kParts[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString s;
    for (const auto& [v, letters] : kParts)
        while (n >= v) s += QLatin1String(letters), n -= v;
    return s;
}

}  // namespace

// Carries out a register command after \global. The arithmetic commands go straight to their
// handler, which expects the command itself to have been consumed already.
void globalRegisterCommand(MacroExpander& e, const Token& token) {
    if (token.text == "\\advance"_L1) return arithmetic(e, token, Op::advance, true);
    if (token.text == "\\multiply"_L1) return arithmetic(e, token, Op::multiply, true);
    if (token.text == "\\divide"_L1) return arithmetic(e, token, Op::divide, true);
    // Put back because a register can be more than one token, as in \count5; registerFor has to
    // start from the first of them.
    e.push(token);
    e.skipSpaces();
    TexScanner scanner(e);
    const auto ref = scanner.registerFor(e.peek());
    if (!ref) {
        // With no register there is nothing to assign, and the token just put back is dropped so
        // it is not processed again.
        e.popRaw();
        return;
    }
    assignRegister(e, *ref, true);
}

void addRegisterPrimitives(MacroMap& m) {
    const std::pair<const char*, RegisterKind> news[] = {{"\\newcount", RegisterKind::count},
                                                         {"\\newdimen", RegisterKind::dimen},
                                                         {"\\newskip", RegisterKind::skip},
                                                         {"\\newmuskip", RegisterKind::muskip},
                                                         {"\\newtoks", RegisterKind::toks}};
    for (const auto& [cs, kind] : news)
        m.set(cs, Macro::function([kind = kind](MacroExpander& e, const Token&) {
                  declare(e, kind, false);
                  return TokenList{};
              }));
    // A LaTeX length is a skip and not a dimen, so that it can hold plus and minus parts.
    m.set("\\newlength", Macro::function([](MacroExpander& e, const Token&) {
              declare(e, RegisterKind::skip, true);
              return TokenList{};
          }));
    // The second entry is the primitive whose numbered registers the new name refers to. It is
    // empty for \chardef and \mathchardef, where defineNumbered does not use it.
    const std::tuple<const char*, const char*, RegisterKind> defs[] = {
        {"\\countdef", "\\count", RegisterKind::count},  {"\\dimendef", "\\dimen", RegisterKind::dimen},
        {"\\skipdef", "\\skip", RegisterKind::skip},     {"\\muskipdef", "\\muskip", RegisterKind::muskip},
        {"\\toksdef", "\\toks", RegisterKind::toks},     {"\\chardef", "", RegisterKind::chardef},
        {"\\mathchardef", "", RegisterKind::mathchardef}};
    for (const auto& [cs, primitive, kind] : defs)
        m.set(cs, Macro::function(
                      [p = QString::fromLatin1(primitive), kind = kind](MacroExpander& e, const Token&) {
                          defineNumbered(e, p, kind);
                          return TokenList{};
                      }));
    // The false makes the assignment local; the global form comes through globalRegisterCommand.
    m.set("\\advance", boundMacro<arithmetic, Op::advance, false>());
    m.set("\\multiply", boundMacro<arithmetic, Op::multiply, false>());
    m.set("\\divide", boundMacro<arithmetic, Op::divide, false>());
    // Reads a character number, an optional equals sign and a code, and drops both numbers. They
    // have to be consumed, or they would appear as digits in the formula.
    const Macro codes = Macro::function([](MacroExpander& e, const Token&) {
        TexScanner s(e);
        s.scanInt();
        e.skipSpaces();
        if (e.peek().isChar(u'=')) e.pop();
        e.skipSpaces();
        s.scanInt();
        return TokenList{};
    });
    for (const char* cs : {"\\catcode", "\\mathcode", "\\lccode", "\\uccode", "\\sfcode", "\\delcode"})
        m.set(cs, codes);
}

void addExpansionPrimitives(MacroMap& m) {
    // Prefixes that change nothing here.
    for (const char* p : {"\\long", "\\outer", "\\protected"}) m.set(p, Macro::fromTokens({}, 0));
    m.set("\\the", Macro::function(theValue));
    // Evaluated for its side effects: the operand is consumed and a wrong one is reported, but no
    // text is shown.
    m.set("\\showthe", Macro::function([](MacroExpander& e, const Token& t) {
              theValue(e, t);
              return TokenList{};
          }));
    m.set("\\number", Macro::function([](MacroExpander& e, const Token& t) {
              TexScanner s(e);
              return stringTokens(QString::number(s.scanInt().value_or(0)), t.span);
          }));
    m.set("\\romannumeral", Macro::function([](MacroExpander& e, const Token& t) {
              TexScanner s(e);
              const qint64 n = s.scanInt().value_or(0);
              // Refused before any text is made: 2147483647 would be two million letters.
              if (n / 1000 > limits::kMaxRomanLetters) {
                  e.report(QStringLiteral("arithmeticOverflow"), QStringLiteral("Arithmetic overflow"),
                           t.span);
                  return TokenList{};
              }
              // As in TeX, zero and negative numbers expand to nothing.
              return n > 0 ? stringTokens(roman(n), t.span) : TokenList{};
          }));
    // There are no groups of boxes to run a token after: the token is dropped.
    m.set("\\aftergroup", Macro::function([](MacroExpander& e, const Token&) {
              e.popRaw();
              return TokenList{};
          }));
    m.set("\\afterassignment", Macro::function([](MacroExpander& e, const Token&) {
              const Token next = e.popRaw();
              // One token is kept at a time, so a second \afterassignment before the assignment
              // replaces the first. At the end of the input the saved token stays as it was.
              if (!next.isEof()) e.afterAssignment = {next};
              return TokenList{};
          }));
}

}  // namespace tovik::latex
