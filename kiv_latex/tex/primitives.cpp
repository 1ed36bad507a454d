// The TeX primitives of the engine: definitions (\def, \let and their kin, \global) and the
// inspection commands that only read and drop their operand.
#include "kiv_latex/tex/builtins.h"
#include "kiv_latex/tex/expander.h"
#include "kiv_latex/tex/primitives_p.h"

namespace tovik::latex {
namespace {

// Parameter text up to the body's "{": delimiters before #1 and after each #n.
struct ParameterText {
    int numArgs = 0;
    std::vector<TokenList> delimiters{TokenList{}};
    bool ok = true;
};

ParameterText readParameterText(MacroExpander& e) {
    ParameterText p;
    for (;;) {
        const Token t = e.peekRaw();
        if (t.isEof()) {
            p.ok = false;
            return p;
        }
        if (!t.noexpand && t.isChar(u'{')) return p;
        e.popRaw();
        if (t.isChar(u'#')) {
            const Token n = e.peekRaw();
            if (n.kind == TokenKind::character && n.text.size() == 1 &&
                n.text[0] == QChar(u'1' + p.numArgs) && p.numArgs < 9) {
                e.popRaw();
                ++p.numArgs;
                p.delimiters.emplace_back();
                continue;
            }
        }
        p.delimiters.back().push_back(t);
    }
}

void define(MacroExpander& e, bool global, bool expand) {
    const auto name = e.readMacroName();
    if (!name) return;
    ParameterText p = readParameterText(e);
    if (!p.ok) return;
    MacroArgument body = e.readArgument();
    if (body.missing) return;
    TokenList tokens = body.tokens;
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
        for (Token& t : tokens)
            if (t.noexpand && (t.isControl() || t.isChar(u'~'))) t.noexpand = false;
    }
    bool delimited = false;
    for (const TokenList& d : p.delimiters) delimited |= !d.empty();
    e.table().set(name->text,
                  Macro::fromTokens(std::move(tokens), p.numArgs, std::nullopt,
                                    delimited ? std::optional(std::move(p.delimiters)) : std::nullopt),
                  global);
}

Macro meaningOf(MacroExpander& e, const Token& t) {
    if (t.isControl() || t.isChar(u'~')) {
        if (!t.noexpand) {
            if (Macro m = e.table()[t.text]; m.isValid()) return m;
        }
        return Macro::let(t);
    }
    return Macro::letCharacter(t);
}

void let(MacroExpander& e, bool global) {
    const auto name = e.readMacroName();
    if (!name) return;
    e.skipRawSpaces();
    if (e.peekRaw().isChar(u'=')) {
        e.popRaw();
        if (e.peekRaw().isSpace()) e.popRaw();
    }
    const Token target = e.popRaw();
    if (target.isEof()) return;
    if (auto ref = registerOf(e.table(), target.text); ref && target.isControl()) {
        bindRegister(e.table(), name->text, *ref);
        return;
    }
    e.table().set(name->text, meaningOf(e, target), global);
}

void futurelet(MacroExpander& e, bool global) {
    const auto name = e.readMacroName();
    if (!name) return;
    const Token first = e.popRaw();
    if (first.isEof()) return;
    const Token second = e.popRaw();
    if (!second.isEof()) {
        e.table().set(name->text, meaningOf(e, second), global);
        e.push(second);
    }
    e.push(first);
}

TokenList global(MacroExpander& e, const Token&) {
    e.skipRawSpaces();
    const Token next = e.peekRaw();
    if (!next.isControl()) return {};
    const QString& n = next.text;
    if (n == u"\\def" || n == u"\\gdef" || n == u"\\edef" || n == u"\\xdef") {
        e.popRaw();
        define(e, true, n == u"\\edef" || n == u"\\xdef");
    } else if (n == u"\\let") {
        e.popRaw();
        let(e, true);
    } else if (n == u"\\futurelet") {
        e.popRaw();
        futurelet(e, true);
    } else if (n == u"\\global" || n == u"\\long" || n == u"\\outer" || n == u"\\protected") {
        e.popRaw();
        return global(e, next);
    } else if (isRegisterCommand(e.table(), n)) {
        e.popRaw();
        globalRegisterCommand(e, next);
    }
    return {};
}

}  // namespace

void addDefinitionPrimitives(MacroMap& m) {
    m.set("\\def", Macro::function(
                       [](MacroExpander& e, const Token&) { return define(e, false, false), TokenList{}; }));
    m.set("\\gdef", Macro::function(
                        [](MacroExpander& e, const Token&) { return define(e, true, false), TokenList{}; }));
    m.set("\\edef", Macro::function(
                        [](MacroExpander& e, const Token&) { return define(e, false, true), TokenList{}; }));
    m.set("\\xdef",
          Macro::function([](MacroExpander& e, const Token&) { return define(e, true, true), TokenList{}; }));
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
    m.set("\\let",
          Macro::function([](MacroExpander& e, const Token&) { return let(e, false), TokenList{}; }));
    m.set("\\futurelet",
          Macro::function([](MacroExpander& e, const Token&) { return futurelet(e, false), TokenList{}; }));
}

}  // namespace tovik::latex
