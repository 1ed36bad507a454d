// The document-command interface: commands defined from an argument signature (s o m ...),
// the value and boolean tests, and the boolean markers.
#include "kiv_latex/tex/builtins.h"
#include "kiv_latex/tex/expander.h"
#include "kiv_latex/tex/primitives_p.h"
#include "kiv_latex/tex/xparse_p.h"

namespace tovik::latex {

using namespace Qt::Literals::StringLiterals;

namespace xparse {

// An e or E entry yields one argument for each of its tokens, so e{^_} counts as two; readArgs
// fills the list in the same way.
int Spec::count() const {
    int n = 0;
    for (const Arg& a : args) n += (a.type == u'e' || a.type == u'E') ? int(a.embellishments.size()) : 1;
    return n;
}

// The marker is ordinary text, which isNoValue later recognises by its spelling.
TokenList noValue(SourceSpan span) {
    return lexTextAt(QStringLiteral("-NoValue-"), span);
}

namespace {

Token boolean(bool value, SourceSpan span) {
    return Token(TokenKind::controlWord,
                 value ? QStringLiteral("\\BooleanTrue") : QStringLiteral("\\BooleanFalse"), span);
}

// The items of a signature: braced groups (without their braces) and single tokens.
std::vector<TokenList> groups(const TokenList& tokens) {
    std::vector<TokenList> out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.isSpace()) continue;
        if (!t.isChar(u'{')) {
            out.push_back({t});
            continue;
        }
        TokenList group;
        // Inner braces stay in the group and only the outer pair is removed: {a{b}} gives a{b}. An
        // empty pair gives an empty item, and a group without its closing brace runs to the end of
        // the list.
        int depth = 1;
        for (++i; i < tokens.size(); ++i) {
            if (tokens[i].isChar(u'{')) ++depth;
            if (tokens[i].isChar(u'}') && --depth == 0) break;
            group.push_back(tokens[i]);
        }
        out.push_back(std::move(group));
    }
    return out;
}

}  // namespace

// Turns a signature into argument records, or reports the problem and returns nothing. The items
// are read through one cursor: a type letter takes the items that belong to it, so O{x} m is three
// items but two arguments. readArgs relies on the shape built here, such as a default being
// present for O.
std::optional<Spec> parseSpec(MacroExpander& e, const TokenList& tokens, SourceSpan span) {
    const std::vector<TokenList> items = groups(tokens);
    size_t next = 0;
    auto take = [&]() -> std::optional<TokenList> {
        if (next >= items.size()) return std::nullopt;
        return items[next++];
    };
    auto firstOf = [&]() -> std::optional<Token> {
        const auto item = take();
        if (!item || item->empty()) return std::nullopt;
        return item->front();
    };
    auto fail = [&](const QString& message) -> std::optional<Spec> {
        e.report(QStringLiteral("invalidArgumentSpec"), message, span);
        return std::nullopt;
    };
    Spec spec;
    while (next < items.size()) {
        const TokenList& item = items[next++];
        // Braces are already gone, so {m} passes like m, whereas {mm} and {} are refused.
        if (item.size() != 1) return fail(QStringLiteral("Invalid argument specification"));
        const QString& t = item.front().text;
        if (t == "+"_L1 || t == "!"_L1) continue;
        // These prefixes are followed by an item of their own, which is taken and dropped; left in
        // place, it would be read as a type.
        if (t == ">"_L1 || t == "="_L1) {
            take();
            continue;
        }
        Arg a;
        // Text longer than one character, such as a control word, becomes 0 in the switch and ends
        // in the error of the default case.
        a.type = t.size() == 1 ? t[0] : QChar();
        switch (t.size() == 1 ? t[0].unicode() : 0) {
            case 'm':
            case 'o':
            case 's':
            case 'v':
            case 'l':
            case 'b':
                break;
            case 'O':
                // A missing default is stored as an empty list, because readArgs takes the first
                // default of O without looking.
                a.defaults.push_back(take().value_or(TokenList()));
                break;
            case 't':
                a.open = firstOf();
                break;
            case 'r':
            case 'd':
                a.open = firstOf();
                a.close = firstOf();
                break;
            case 'R':
            case 'D':
                a.open = firstOf();
                a.close = firstOf();
                a.defaults.push_back(take().value_or(TokenList()));
                break;
            case 'e':
            case 'E':
                for (const Token& x : take().value_or(TokenList()))
                    if (!x.isSpace()) a.embellishments.push_back(x);
                // The defaults form one item that is split again: E{^_}{{a}{b}} gives a for ^ and
                // b for _. A shorter list is allowed, and readArgs then fills in the no-value
                // marker.
                if (a.type == u'E') a.defaults = groups(take().value_or(TokenList()));
                break;
            default:
                return fail(QStringLiteral("Unknown argument type '%1'").arg(t));
        }
        spec.args.push_back(std::move(a));
    }
    // A macro body can name only #1 to #9, so the count is of arguments, not of type letters.
    if (spec.count() >= 10) return fail(QStringLiteral("More than 9 arguments"));
    return spec;
}

namespace {

// Reads an argument between two chosen tokens and returns what lies between them. When the opening
// token is not next, nothing but spaces is consumed, and the result is the default for R and D or
// the no-value marker for r and d.
TokenList delimited(MacroExpander& e, const Arg& a, const Token& cmd) {
    e.skipRawSpaces();
    if (a.open && a.close && e.peekRaw().text == a.open->text && !e.peekRaw().isEof()) {
        e.popRaw();
        TokenList out;
        int depth = 0, nesting = 0;
        // With equal delimiters, as in d||, an opening cannot be told from a closing, so nothing
        // nests and the next one ends the argument.
        const bool distinct = a.open->text != a.close->text;
        for (Token t = e.popRaw(); !t.isEof(); t = e.popRaw()) {
            if (t.isChar(u'{')) ++depth;
            if (t.isChar(u'}')) --depth;
            // Delimiters inside braces are plain content. Outside them, inner pairs are counted:
            // for r() the input (a(b)c) raises nesting to 1 and back to 0, so the last parenthesis
            // ends it and a(b)c is returned.
            if (depth == 0 && distinct && t.text == a.open->text) {
                ++nesting;
            } else if (depth == 0 && t.text == a.close->text) {
                if (nesting == 0) break;
                --nesting;
            }
            out.push_back(std::move(t));
        }
        return out;
    }
    // A required argument that is absent is reported, but reading goes on with a substitute, so
    // the argument count still fits the signature.
    if (a.type == u'r' || a.type == u'R')
        e.report(QStringLiteral("missingArgument"),
                 QStringLiteral("Failed to find required argument starting with '%1' for %2")
                     .arg(a.open ? a.open->text : QString(), cmd.text),
                 cmd.span);
    if (a.type == u'R' || a.type == u'D') return a.defaults.empty() ? TokenList() : a.defaults.front();
    return noValue(cmd.span);
}

// Collects the raw tokens up to the closing delimiter as text and turns that into tokens again.
// The delimiter is whatever token comes next, with a brace matched by its partner; input that ends
// early gives the text read so far.
TokenList verbatim(MacroExpander& e, const Token& cmd) {
    e.skipRawSpaces();
    const Token delimiter = e.popRaw();
    if (delimiter.isEof()) return {};
    const bool brace = delimiter.isChar(u'{');
    const QString close = brace ? QStringLiteral("}") : delimiter.text;
    QString text;
    int nesting = 0;
    for (Token t = e.popRaw(); !t.isEof(); t = e.popRaw()) {
        if (t.kind != TokenKind::controlWord && t.text == close && nesting == 0) break;
        // Only brace delimiters nest: {a{b}c} gives a{b}c, while |a|b| stops at the second bar.
        if (brace && t.isChar(u'{')) ++nesting;
        if (brace && t.isChar(u'}')) --nesting;
        if (t.isSpace())
            text += u' ';
        else
            text += t.text + (t.kind == TokenKind::controlWord ? QStringLiteral(" ") : QString());
        // Checked inside the loop, so that growth is noticed while reading and not only after the
        // end of the input.
        checkTextBudget(e, text.size(), cmd);
    }
    TokenList out = stringTokens(text, cmd.span);
    // Marks the characters so that they are not expanded when the result passes through the
    // expander again.
    for (Token& t : out)
        if (t.kind == TokenKind::character) t.noexpand = true;
    return out;
}

}  // namespace

// Reads the arguments of a call in signature order. The result has as many entries as Spec::count
// gives, absent arguments included, because substitution goes by position.
std::vector<TokenList> readArgs(MacroExpander& e, const Spec& spec, const Token& cmd) {
    std::vector<TokenList> out;
    for (const Arg& a : spec.args) {
        switch (a.type.unicode()) {
            case 'm':
            case 'l':
                out.push_back(e.readArgument().tokens);
                break;
            case 'b':
                // Nothing is read for b, but an empty entry keeps the later arguments at their
                // numbers.
                out.emplace_back();
                break;
            case 'o':
            case 'O':
                if (auto o = e.readOptionalArgument())
                    out.push_back(std::move(o->tokens));
                else
                    out.push_back(a.type == u'o' ? noValue(cmd.span) : a.defaults.front());
                break;
            case 's':
            case 't': {
                e.skipRawSpaces();
                const Token& t = e.peekRaw();
                // The test is finished before the pop, since t refers to the token being looked
                // at. A t without a test token never matches.
                const bool hit =
                    !t.isEof() && (a.type == u's' ? t.text == "*"_L1 : a.open && t.text == a.open->text);
                if (hit) e.popRaw();
                out.push_back({boolean(hit, cmd.span)});
                break;
            }
            case 'r':
            case 'R':
            case 'd':
            case 'D':
                out.push_back(delimited(e, a, cmd));
                break;
            case 'e':
            case 'E': {
                // The slots follow the order of the signature, while the input may come in
                // another: for e{^_} the input _b^a still gives a first and b second.
                std::vector<std::optional<TokenList>> filled(a.embellishments.size());
                for (;;) {
                    e.skipRawSpaces();
                    const Token& t = e.peekRaw();
                    if (t.isEof()) break;
                    size_t k = 0;
                    while (k < a.embellishments.size() && a.embellishments[k].text != t.text) ++k;
                    // An unknown token or a repeated one ends the search and stays in the input,
                    // so with ^a^b the second ^ is left for what follows.
                    if (k == a.embellishments.size() || filled[k]) break;
                    e.popRaw();
                    filled[k] = e.readArgument().tokens;
                }
                for (size_t k = 0; k < filled.size(); ++k) {
                    if (filled[k])
                        out.push_back(std::move(*filled[k]));
                    else if (a.type == u'E' && k < a.defaults.size())
                        out.push_back(a.defaults[k]);
                    else
                        out.push_back(noValue(cmd.span));
                }
                break;
            }
            case 'v':
                out.push_back(verbatim(e, cmd));
                break;
            default:
                break;
        }
    }
    return out;
}

// Decides whether a definition goes ahead. A clash with New or Renew is only a warning and the
// definition still takes place; the one refusal is Provide on an existing name, which is silent.
// For example, Renew on an unknown name warns and then defines it.
bool mayDefine(MacroExpander& e, const Token& cmd, const QString& name, bool exists, Define mode,
               const QString& word) {
    if (mode == Define::mustBeNew && exists)
        e.report(QStringLiteral("redefinition"),
                 cmd.text + QStringLiteral(": ") + word + u' ' + name + QStringLiteral(" already defined"),
                 cmd.span, Severity::warning);
    if (mode == Define::mustExist && !exists)
        e.report(QStringLiteral("redefinition"),
                 cmd.text + QStringLiteral(": ") + word + u' ' + name + QStringLiteral(" is not defined"),
                 cmd.span, Severity::warning);
    return !(mode == Define::ifMissing && exists);
}

namespace {

TokenList newDocumentCommand(MacroExpander& e, const Token& cmd, Define mode) {
    // The three arguments are read before anything is tested, so a rejected definition is still
    // consumed and does not spill into the formula.
    const auto name = e.readMacroName();
    const MacroArgument specText = e.readArgument();
    const MacroArgument body = e.readArgument();
    if (!name) {
        e.reportNoMacroName(cmd);
        return {};
    }
    if (specText.missing || body.missing) return {};
    // The signature is parsed before the name is checked or set, so an invalid one leaves the
    // existing definition as it was.
    auto spec = parseSpec(e, specText.tokens, cmd.span);
    if (!spec) return {};
    if (!mayDefine(e, cmd, name->text, e.isDefined(name->text), mode, QStringLiteral("command"))) return {};
    // The macro holds its own signature and body, since it outlives this call; arguments are read
    // when the command is used, not here.
    e.table().set(name->text, Macro::function([spec = std::move(*spec), bodyTokens = body.tokens](
                                                  MacroExpander& x, const Token& t) {
                      const std::vector<TokenList> args = readArgs(x, spec, t);
                      return MacroExpander::substitute(bodyTokens, args, t.span);
                  }));
    return {};
}

// Compares the joined text without spaces, so a value typed as -NoValue- counts as absent too.
bool isNoValue(const TokenList& tokens) {
    QString s;
    for (const Token& t : tokens)
        if (!t.isSpace()) s += t.text;
    return s == "-NoValue-"_L1;
}

// The first token that is not a space decides, and an empty list is false. The marker is compared
// by name, so it must arrive unexpanded.
bool isTrue(const TokenList& tokens) {
    for (const Token& t : tokens) {
        if (t.isSpace()) continue;
        return t.isControl() && t.text == "\\BooleanTrue"_L1;
    }
    return false;
}

// Builds one test macro. The flags say which branches are read from the input; a branch that is
// not read stays empty, so the T form yields nothing when the test fails.
Macro test(bool (*holds)(const TokenList&), bool negate, bool withTrue, bool withFalse) {
    return Macro::function([=](MacroExpander& e, const Token&) {
        const TokenList value = e.readArgument().tokens;
        TokenList yes, no;
        if (withTrue) yes = e.readArgument().tokens;
        if (withFalse) no = e.readArgument().tokens;
        // With negate set the outcome is reversed: \IfValueTF uses isNoValue, so for -NoValue- it
        // compares true with true and takes the no branch.
        return holds(value) != negate ? yes : no;
    });
}

}  // namespace
}  // namespace xparse

MacroMapPtr xparseMacros() {
    using namespace xparse;
    // Built on the first call and shared by later ones.
    static const MacroMapPtr map = [] {
        auto m = std::make_shared<MacroMap>();
        const std::pair<const char*, Define> defines[] = {{"New", Define::mustBeNew},
                                                          {"Renew", Define::mustExist},
                                                          {"Provide", Define::ifMissing},
                                                          {"Declare", Define::always}};
        // Four words times two kinds give eight commands; the Expandable ones run the same routine
        // as the others.
        for (const char* kind : {"", "Expandable"})
            for (const auto& [word, mode] : defines)
                m->set(QStringLiteral("\\%1%2DocumentCommand").arg(QLatin1String(word), QLatin1String(kind)),
                       Macro::function([mode = mode](MacroExpander& e, const Token& t) {
                           return newDocumentCommand(e, t, mode);
                       }));
        const std::tuple<const char*, bool (*)(const TokenList&), bool> tests[] = {
            {"\\IfValue", isNoValue, true},
            {"\\IfNoValue", isNoValue, false},
            {"\\IfBoolean", isTrue, false}};
        for (const auto& [name, holds, negate] : tests) {
            const QString n = QString::fromLatin1(name);
            m->set(n + QStringLiteral("TF"), test(holds, negate, true, true));
            m->set(n + QStringLiteral("T"), test(holds, negate, true, false));
            m->set(n + QStringLiteral("F"), test(holds, negate, false, true));
        }
        // Both markers expand to nothing, so one that is left in the text adds no tokens.
        m->set(QStringLiteral("\\BooleanTrue"), Macro::fromTokens({}, 0));
        m->set(QStringLiteral("\\BooleanFalse"), Macro::fromTokens({}, 0));
        // The environment commands must be added before the map is moved away in the next step.
        addDocumentEnvironments(*m);
        return fixedMacros(std::move(m));
    }();
    return map;
}

}  // namespace tovik::latex
