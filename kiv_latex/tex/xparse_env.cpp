// Environments a formula defines itself: \newenvironment and kin (LaTeX style: a number of arguments,
// an optional default, a begin and an end code) and \NewDocumentEnvironment and kin (an argument
// signature). The first definition puts a \begin and an \end macro into the table that expand
// these environments and hand every other environment on to the parser unchanged.
#include "kiv_latex/tex/builtins.h"
#include "kiv_latex/tex/expander.h"
#include "kiv_latex/tex/xparse_p.h"

namespace tovik::latex::xparse {

using namespace Qt::Literals::StringLiterals;

namespace {

struct Environment {
    std::optional<Spec> spec;  // none for \newenvironment: its codes live in \name and \endname
    TokenList begin, end;
};

// The record sits in the table's state as a function macro (the state holds no other shared
// objects), so it is scoped like a definition and ends with the group that made it; the routine is
// never run, the record is read back from it.
struct EnvironmentRecord {
    std::shared_ptr<const Environment> env;
    TokenList operator()(MacroExpander&, const Token&) const { return {}; }
};

QString stateKey(const QString& name) {
    return QStringLiteral("env:") + name;
}

std::shared_ptr<const Environment> environment(MacroTable& table, const QString& name) {
    if (!table.hasAnyState()) return nullptr;
    const StateValue v = table.state(stateKey(name));
    const Macro* m = std::get_if<Macro>(&v);
    if (!m || !m->isFunction()) return nullptr;
    const auto* record = m->handler().target<EnvironmentRecord>();
    return record ? record->env : nullptr;
}

// The shared record of every \newenvironment environment; a process-wide constant.
const Macro& latexStyleRecord() {
    static const Macro* const record =
        new Macro(Macro::function(EnvironmentRecord{std::make_shared<const Environment>()}));
    return *record;
}

bool environmentExists(MacroExpander& e, const QString& name) {
    return environment(e.table(), name) || e.isDefined(u'\\' + name) || e.isDefined(u'{' + name + u'}');
}

QString envName(const MacroArgument& a) {
    return argumentText(a.tokens);
}

Token xparseEnvWord(const QString& text, SourceSpan span) {
    return Token(TokenKind::controlWord, text, span);
}

Token character(QChar c, SourceSpan span) {
    return Token(TokenKind::character, QString(c), span);
}

void xparseEnvAppend(TokenList& out, const TokenList& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// \begin{name} or \end{name} as the parser reads it: the command marked not to expand again.
TokenList passOn(const Token& cmd, const MacroArgument& arg) {
    TokenList out{cmd.asNoexpand(), character(u'{', cmd.span)};
    xparseEnvAppend(out, arg.tokens);
    if (!arg.missing) out.push_back(character(u'}', cmd.span));
    return out;
}

// A name this file does not know goes to the macro that was \begin (or \end) before ours, when a
// package had installed one for environments of its own; otherwise to the parser. Definitions made
// alternately both ways chain the macros, and each hand-on is a nested call: past a depth no
// formula within the expansion limit reaches, the name goes to the parser instead.
TokenList handOn(MacroExpander& e, const Token& cmd, const MacroArgument& arg, const Macro& previous) {
    constexpr int kMaxHandOns = 512;
    thread_local int depth = 0;  // a parse runs on one thread from start to end
    if (!previous.isFunction() || depth >= kMaxHandOns) return passOn(cmd, arg);
    TokenList again{character(u'{', cmd.span)};
    xparseEnvAppend(again, arg.tokens);
    if (!arg.missing) again.push_back(character(u'}', cmd.span));
    e.pushAll(std::move(again));
    struct Nested {
        int& depth;
        explicit Nested(int& d) : depth(++d) {}
        ~Nested() { --depth; }
    } nested(depth);
    return previous.handler()(e, cmd);
}

TokenList beginEnvironment(MacroExpander& e, const Token& cmd, const Macro& previous) {
    const MacroArgument arg = e.readArgument();
    const QString name = envName(arg);
    const auto env = arg.missing ? nullptr : environment(e.table(), name);
    if (!env) return handOn(e, cmd, arg, previous);
    const SourceSpan span{cmd.span.start, std::max(cmd.span.end, arg.end)};
    TokenList out{xparseEnvWord(QStringLiteral("\\begingroup"), span)};
    if (!env->spec) {
        out.push_back(xparseEnvWord(u'\\' + name, span));
        return out;
    }
    const std::vector<TokenList> args = readArgs(e, *env->spec, cmd);
    // The end macro is defined inside the group the environment opens, with its arguments in place;
    // a "#" of the filled end code is doubled so that \def does not take it for a parameter.
    xparseEnvAppend(out, lexTextAt(QStringLiteral("\\def"), span));
    out.push_back(xparseEnvWord(QStringLiteral("\\end") + name, span));
    out.push_back(character(u'{', span));
    for (const Token& t : MacroExpander::substitute(env->end, args, span)) {
        out.push_back(t);
        if (t.isChar(u'#')) out.push_back(t);
    }
    out.push_back(character(u'}', span));
    xparseEnvAppend(out, MacroExpander::substitute(env->begin, args, span));
    return out;
}

TokenList endEnvironment(MacroExpander& e, const Token& cmd, const Macro& previous) {
    const MacroArgument arg = e.readArgument();
    if (arg.missing) return {};
    const QString name = envName(arg);
    if (!environment(e.table(), name)) return handOn(e, cmd, arg, previous);
    const SourceSpan span{cmd.span.start, std::max(cmd.span.end, arg.end)};
    return {xparseEnvWord(QStringLiteral("\\end") + name, span),
            xparseEnvWord(QStringLiteral("\\endgroup"), span)};
}

// The \begin and \end this file installs, each with the macro it replaced.
struct BeginMacro {
    Macro previous;
    TokenList operator()(MacroExpander& e, const Token& cmd) const {
        return beginEnvironment(e, cmd, previous);
    }
};
struct EndMacro {
    Macro previous;
    TokenList operator()(MacroExpander& e, const Token& cmd) const {
        return endEnvironment(e, cmd, previous);
    }
};

template <typename Installed>
void install(MacroTable& table, const QString& name) {
    const Macro current = table[name];
    if (current.isFunction() && current.handler().target<Installed>()) return;
    table.set(name, Macro::function(Installed{current}));
}

void defineEnvironment(MacroExpander& e, const QString& name, Macro record) {
    MacroTable& table = e.table();
    table.setState(stateKey(name), std::move(record));
    install<BeginMacro>(table, QStringLiteral("\\begin"));
    install<EndMacro>(table, QStringLiteral("\\end"));
}

TokenList newDocumentEnvironment(MacroExpander& e, const Token& cmd, Define mode) {
    const QString name = envName(e.readArgument());
    const MacroArgument specText = e.readArgument();
    const MacroArgument begin = e.readArgument();
    const MacroArgument end = e.readArgument();
    if (name.isEmpty() || end.missing) return {};
    auto spec = parseSpec(e, specText.tokens, cmd.span);
    if (!spec) return {};
    if (!mayDefine(e, cmd, name, environmentExists(e, name), mode, QStringLiteral("environment"))) return {};
    auto env = std::make_shared<Environment>();
    env->spec = std::move(spec);
    env->begin = begin.tokens;
    env->end = end.tokens;
    defineEnvironment(e, name, Macro::function(EnvironmentRecord{std::move(env)}));
    return {};
}

TokenList newenvironment(MacroExpander& e, const Token& cmd, Define mode) {
    if (e.peekRaw().isChar(u'*')) e.popRaw();
    const QString name = envName(e.readArgument());
    int count = 0;
    if (const auto n = e.readOptionalArgument()) {
        bool ok = false;
        const int v = argumentText(n->tokens).toInt(&ok);
        if (ok && v >= 0 && v <= 9) {
            count = v;
        } else if (!n->missing) {
            e.report(QStringLiteral("invalidDefinition"), QStringLiteral("Invalid number of arguments"),
                     cmd.span);
        }
    }
    const auto optionalDefault = e.readOptionalArgument();
    const MacroArgument begin = e.readArgument();
    const MacroArgument end = e.readArgument();
    if (name.isEmpty() || end.missing) return {};
    if (!mayDefine(e, cmd, name, environmentExists(e, name), mode, QStringLiteral("environment"))) return {};
    std::optional<TokenList> def;
    if (optionalDefault && count != 0) def = optionalDefault->tokens;
    e.table().set(u'\\' + name, Macro::fromTokens(begin.tokens, count, std::move(def)));
    e.table().set(QStringLiteral("\\end") + name, Macro::fromTokens(end.tokens, 0));
    defineEnvironment(e, name, latexStyleRecord());
    return {};
}

}  // namespace

void addDocumentEnvironments(MacroMap& m) {
    const std::pair<const char*, Define> documentStyle[] = {
        {"\\NewDocumentEnvironment", Define::mustBeNew},
        {"\\RenewDocumentEnvironment", Define::mustExist},
        {"\\ProvideDocumentEnvironment", Define::ifMissing},
        {"\\DeclareDocumentEnvironment", Define::always}};
    for (const auto& [name, mode] : documentStyle)
        m.set(QString::fromLatin1(name), Macro::function([mode = mode](MacroExpander& e, const Token& t) {
                  return newDocumentEnvironment(e, t, mode);
              }));
    const std::pair<const char*, Define> latexStyle[] = {{"\\newenvironment", Define::mustBeNew},
                                                         {"\\renewenvironment", Define::mustExist},
                                                         {"\\provideenvironment", Define::ifMissing}};
    for (const auto& [name, mode] : latexStyle)
        m.set(QString::fromLatin1(name), Macro::function([mode = mode](MacroExpander& e, const Token& t) {
                  return newenvironment(e, t, mode);
              }));
}

}  // namespace tovik::latex::xparse
