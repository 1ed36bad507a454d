// The TeX primitives of the engine: definitions (\def, \let and their kin, \global) and the
// inspection commands that only read and drop their operand.
#include "kiv_latex/tex/builtins.h"
#include "kiv_latex/tex/expander.h"
#include "kiv_latex/tex/primitives_p.h"

namespace tovik::latex {

using namespace Qt::Literals::StringLiterals;

namespace {

// The name that \def and \let assign: a control sequence or "~". Anything else is reported and read
// again as ordinary input.
std::optional<Token> assignedName(MacroExpander& e, const Token& command) {
    Token t = e.popRaw();
    if (t.isEof()) return std::nullopt;
    if (t.isControl() || t.isChar(u'~')) return t;
    e.report(QStringLiteral("invalidDefinition"),
             QStringLiteral("Expected a control sequence after ") + command.text, t.span);
    e.push(std::move(t));
    return std::nullopt;
}

// Parameter text up to the body's "{": delimiters before #1 and after each #n.
struct ParameterText {
    int numArgs = 0;
    std::vector<TokenList> delimiters{TokenList{}};
    std::optional<Token> braceDelimiter;  // "#{": the brace ends the last argument and the body
    bool ok = true;
    bool noBody = false;  // a "}" ended the parameter text: the body is empty
};

ParameterText readParameterText(MacroExpander& e, const Token& name) {
    ParameterText p;
    for (;;) {
        const Token t = e.popRaw();
        if (t.isEof()) break;
        if (!t.noexpand && t.isChar(u'{')) return p;
        if (!t.noexpand && t.isChar(u'}')) {
            // TeX inserts the missing "{" here; the "}" stays to close the group it belongs to,
            // rather than the definition swallowing the rest of the formula.
            e.report(QStringLiteral("invalidDefinition"),
                     QStringLiteral("Missing { inserted for ") + name.text, t.span);
            e.push(t);
            p.noBody = true;
            return p;
        }
        if (!t.isChar(u'#')) {
            p.delimiters.back().push_back(t);
            continue;
        }
        const Token n = e.popRaw();
        if (n.isEof()) break;
        if (n.isChar(u'{')) {
            p.delimiters.back().push_back(n);
            p.braceDelimiter = n;
            return p;
        }
        if (p.numArgs < 9 && n.kind == TokenKind::character && n.text.size() == 1 &&
            n.text[0] == QChar(u'1' + p.numArgs)) {
            ++p.numArgs;
            p.delimiters.emplace_back();
            continue;
        }
        e.report(
            QStringLiteral("invalidDefinition"),
            QStringLiteral("Parameters of ") + name.text + QStringLiteral(" must be numbered 1, 2, \u2026"),
            n.span);
        break;
    }
    p.ok = false;
    return p;
}

void define(MacroExpander& e, const Token& command, bool global, bool expand) {
    const auto name = assignedName(e, command);
    if (!name) return;
    ParameterText p = readParameterText(e, *name);
    if (!p.ok) return;
    TokenList tokens;
    if (!p.noBody) {
        e.push(Token(TokenKind::character, QStringLiteral("{"), command.span));
        MacroArgument body = e.readArgument();
        if (body.missing) return;
        tokens = std::move(body.tokens);
    }
    if (p.braceDelimiter) tokens.push_back(*p.braceDelimiter);
    if (expand) {
        const bool was = e.inEdef;
        e.inEdef = true;
        struct Reset {
            MacroExpander& e;
            bool was;
            ~Reset() { e.inEdef = was; }
        } reset{e, was};
        tokens = e.expandTokens(tokens);
        // \noexpand and \unexpanded kept these from expanding now; the stored body expands them.
        for (Token& t : tokens) {
            if (t.noexpand && (t.isControl() || t.isChar(u'~'))) {
                t.noexpand = false;
                continue;
            }
            // TeX stops at a name it cannot expand and does not know either; a name still being
            // typed at the end of the formula is left alone.
            if (t.kind == TokenKind::controlWord && !t.unterminated && t.span.end < e.sourceEnd() &&
                !e.table().defines(t.text) && !e.isDefined(t.text))
                e.report(QStringLiteral("undefinedControlSequence"),
                         QStringLiteral("Undefined control sequence: ") + t.text, t.span);
        }
    }
    bool delimited = false;
    for (const TokenList& d : p.delimiters) delimited |= !d.empty();
    e.table().set(name->text,
                  Macro::fromTokens(std::move(tokens), p.numArgs, std::nullopt,
                                    delimited ? std::optional(std::move(p.delimiters)) : std::nullopt),
                  global);
    afterAssignment(e);
}

void letTo(MacroExpander& e, const Token& name, const Token& target, bool global) {
    if (target.isEof()) return;
    const bool control = target.isControl() || target.isChar(u'~');
    Macro m;
    if (control && !target.noexpand) m = e.table()[target.text];
    if (!m.isValid() && target.isControl()) {
        // A register name: the name becomes that register, at every level.
        if (auto ref = registerOf(e.table(), target.text)) {
            bindRegister(e.table(), name.text, *ref);
            return;
        }
    }
    if (!m.isValid()) m = control || target.noexpand ? Macro::let(target) : Macro::letCharacter(target);
    e.table().set(name.text, m, global);
    afterAssignment(e);
}

void let(MacroExpander& e, const Token& command, bool global) {
    const auto name = assignedName(e, command);
    if (!name) return;
    Token target = e.popRaw();
    if (target.isSpace()) target = e.popRaw();
    if (target.isChar(u'=')) {
        target = e.popRaw();
        if (target.isSpace()) target = e.popRaw();
    }
    letTo(e, *name, target, global);
}

// The meaning of the token after next, which stays in the input; the assignment is always local.
TokenList futurelet(MacroExpander& e) {
    const Token name = e.popRaw();
    if (name.isEof()) return {};
    Token first = e.popRaw();
    if (first.isEof()) return {};
    const Token second = e.peekRaw();
    // Whatever the name token is, only a control sequence or "~" can mean anything.
    if (name.isControl() || name.isChar(u'~')) letTo(e, name, second, false);
    return TokenList{std::move(first)};
}

TokenList global(MacroExpander& e, const Token&) {
    for (;;) {
        e.skipRawSpaces();
        Token next = e.popRaw();
        // Nothing to assign: the end, or a command still being typed.
        if (next.isEof() ||
            (next.kind == TokenKind::controlWord && next.span.end >= e.sourceEnd() && !e.finished()))
            return {};
        const QString& n = next.text;
        if (next.isControl()) {
            if (n == "\\def"_L1 || n == "\\gdef"_L1 || n == "\\edef"_L1 || n == "\\xdef"_L1) {
                define(e, next, true, n == "\\edef"_L1 || n == "\\xdef"_L1);
                return {};
            }
            if (n == "\\let"_L1) {
                let(e, next, true);
                return {};
            }
            if (n == "\\futurelet"_L1) return futurelet(e);
            if (n == "\\global"_L1 || n == "\\long"_L1 || n == "\\outer"_L1 || n == "\\protected"_L1)
                continue;
            if (isRegisterCommand(e.table(), n)) {
                globalRegisterCommand(e, next);
                return {};
            }
        }
        // A routine such as \setlength or \newcommand runs as it always does; anything else is
        // no assignment \global can make.
        if (!e.isExpandable(next) || e.table()[n].isToken())
            e.report(QStringLiteral("invalidGlobal"),
                     QStringLiteral("\\global must be followed by \\def, \\edef or \\let"), next.span);
        e.push(std::move(next));
        return {};
    }
}

}  // namespace

void addDefinitionPrimitives(MacroMap& m) {
    m.set("\\def", boundMacro<define, false, false>());
    m.set("\\gdef", boundMacro<define, true, false>());
    m.set("\\edef", boundMacro<define, false, true>());
    m.set("\\xdef", boundMacro<define, true, true>());
    m.set("\\global", Macro::function(global));
    m.set("\\show", Macro::function([](MacroExpander& e, const Token&) {
              e.skipRawSpaces();
              e.popRaw();
              return TokenList{};
          }));
    const Macro dropArgument = Macro::function([](MacroExpander& e, const Token&) {
        e.readArgument();
        return TokenList{};
    });
    m.set("\\message", dropArgument);
    m.set("\\errmessage", dropArgument);
    m.set("\\let", boundMacro<let, false>());
    m.set("\\futurelet", Macro::function([](MacroExpander& e, const Token&) { return futurelet(e); }));
}

bool isDefinitionCommand(MacroTable& table, const Token& t) {
    if (!t.isControl() || t.noexpand) return false;
    const Macro& m = table.definition(t.text);
    if (!m.isValid()) return false;
    static const std::vector<Macro> kinds = [] {
        const MacroMapPtr base = builtinMacros();
        std::vector<Macro> v;
        for (const char* n : {"\\def", "\\gdef", "\\edef", "\\xdef", "\\let", "\\futurelet", "\\global"})
            v.push_back(base->value(QString::fromLatin1(n)));
        return v;
    }();
    return std::any_of(kinds.begin(), kinds.end(),
                       [&](const Macro& k) { return k.isValid() && m.sameAs(k); });
}

}  // namespace tovik::latex
