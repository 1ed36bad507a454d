#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "kiv_latex/tex/diagnostic.h"
#include "kiv_latex/tex/lexer.h"
#include "kiv_latex/tex/limits.h"
#include "kiv_latex/tex/macro_table.h"

namespace tovik::latex {

// Thrown when a parse passes one of the expansion limits; only the parser catches it.
struct LimitExceeded : std::exception {
    QString code;
    QString message;
    SourceSpan span;
    LimitExceeded(QString c, QString m, SourceSpan s) : code(std::move(c)), message(std::move(m)), span(s) {}
    const char* what() const noexcept override { return "TeX expansion limit exceeded"; }
};

struct MacroArgument {
    TokenList tokens;
    int end = 0;
    bool missing = false;
};

// The token source of the parser: tokens raw or expanded, pushed back, macro arguments read in
// TeX's ways, and the expansion limits of the whole parse.
class MacroExpander {
  public:
    using IsDefinedFn = std::function<bool(const QString&)>;

    MacroExpander(Lexer lexer, MacroTable& table, IsDefinedFn isDefined = {}, ReportFn report = {});
    MacroExpander(const MacroExpander&) = delete;
    MacroExpander& operator=(const MacroExpander&) = delete;
    ~MacroExpander();

    // Reading tokens.
    // The references stay valid until the next read or push. The common cases (a token waiting
    // that needs no expansion) are inline: the parser reads every token through them several times.
    const Token& peekRaw() {
        if (aboveFloor()) return _pending.back();
        return peekRawPast();
    }
    Token popRaw() {
        if (aboveFloor() && !_pending.back().isEof()) return takeTop();
        return popRawPast();
    }
    const Token& peek() {
        if (aboveFloor() && !mayExpand(_pending.back())) return _pending.back();
        return peekExpanding();
    }
    Token pop() {
        if (aboveFloor() && !mayExpand(_pending.back()) && !_pending.back().isEof())
            return takeTop();
        return popExpanding();
    }
    // The waiting token when reading it expands nothing and it is not the end: what peek() and
    // pop() would give, and nothing they could throw on; null otherwise.
    const Token* plainTop() {
        if (aboveFloor() && !mayExpand(_pending.back()) && !_pending.back().isEof())
            return &_pending.back();
        return nullptr;
    }
    // plainTop() that also gives a control word naming no macro, which reading leaves as it is; its
    // look-up is the table's. For the parser's outlined read, which meets every control word.
    const Token* settledTop() {
        if (!aboveFloor()) return nullptr;
        const Token& t = _pending.back();
        if (t.isEof() || (mayExpand(t) && _table.defines(t.text))) return nullptr;
        return &t;
    }
    // settledTop(), lexing the next token first when nothing waits: the parser's usual read of a
    // fresh token, without the expanding loop. Null when the token needs that loop (it names a
    // macro) or a floor hides the stack; the end comes as peek() gives it.
    const Token* nextSettled() {
        if (aboveFloor()) return settledTop();
        if (_floored || !_pending.empty()) return nullptr;
        const Token& t = lexOnto();
        if (mayExpand(t) && _table.defines(t.text)) return nullptr;
        return &t;
    }
    // Whether the next token is the lexer's next one: nothing waits and no floor hides the text.
    bool readsText() const { return !_floored && _pending.empty(); }
    // Drops the waiting token plainTop() gave.
    void dropTop() { _pending.pop_back(); }
    Token takePlainTop() { return takeTop(); }
    void push(Token t) { _pending.push_back(std::move(t)); }
    void pushAll(const TokenList& tokens);
    void pushAll(TokenList&& tokens);
    void skipRawSpaces();
    void skipSpaces();
    bool expandOnce();
    TokenList expandTokens(const TokenList& tokens);
    bool isExpandable(const Token& t) { return mayExpand(t) && _table.defines(t.text); }

    // Reading arguments.
    MacroArgument readArgument();
    std::optional<MacroArgument> readOptionalArgument();
    std::optional<Token> readMacroName();
    // A definition command got no macro name first: an invalidDefinition, unless the input ended
    // before it (a name still being typed at the end stays quiet).
    void reportNoMacroName(const Token& command);
    // When the waiting tokens (a macro body's, as \pmod's \mkern6mu) begin with one to four
    // digits and "mu", takes them and gives the number: what the length scanner would read there,
    // before the optional space it then skips.
    std::optional<int> takeWaitingMu();
    // Compares the list with the next raw tokens; consumes them when all match.
    bool matchDelimiter(const TokenList& list);

    // Substitutes #1..#9 of the body; stops at parameter cutOffArg + 1 when given.
    static TokenList substitute(const TokenList& body, const std::vector<TokenList>& args, SourceSpan span,
                                std::optional<int> cutOffArg = std::nullopt);

    // Diagnostics and definedness, through the parser's routines.
    void report(const Diagnostic& d) const {
        if (_report) _report(d);
    }
    void report(const QString& code, const QString& message, SourceSpan span,
                Severity s = Severity::error) const {
        report(Diagnostic{code, message, span, s});
    }
    bool isDefined(const QString& name) const { return _isDefined ? _isDefined(name) : false; }

    MacroTable& table() { return _table; }
    Lexer& lexer() { return _lexer; }
    // The end of the formula's text (spans reaching it belong to a word still being typed).
    int sourceEnd() const { return int(_lexer.text().size()); }

    // Counts produced tokens; throws "maxTokens" when the parse passes its limit.
    void produce(qint64 n, const Token& by);

    // A reader that needed a token met the end of the formula (seen by peeking, where popping
    // would already have said so). A finished formula reports it once for the built-in command
    // whose arguments were cut; a formula still being typed stays quiet.
    void endedEarly(QString expected = {}) {
        endReached = true;
        if (_endExpected.isEmpty()) _endExpected = std::move(expected);
    }
    // The formula is read: a conditional still open is refused in a finished formula.
    void finish();
    // Whether the formula is finished: its end is an error, not text still to come.
    bool finished() const { return !allowPartial; }

    Mode mode = Mode::math;
    bool allowPartial = true;
    bool endReached = false;
    int expansions = 0;
    qint64 produced = 0;
    int maxExpand = limits::kMaxExpand;
    int maxTokens = limits::kMaxTokens;

    // Per-expander state of the primitives: never process-wide, never keyed by address.
    TokenList afterAssignment;  // set aside by \afterassignment, pushed after the next assignment
    bool inEdef = false;        // an \edef or \xdef body is being expanded
    int openConditionals = 0;   // conditionals opened and not yet closed by \fi

  private:
    // Whether a token waits above the floor. Compared in bytes: the count divides by a token's size.
    bool aboveFloor() const {
        return size_t(reinterpret_cast<const char*>(std::to_address(_pending.end())) -
                      reinterpret_cast<const char*>(_pending.data())) > _floorBytes;
    }
    // Whether the token could be a macro at all (isExpandable without the table).
    static bool mayExpand(const Token& t) { return !t.noexpand && (t.isControl() || t.isChar(u'~')); }
    Token takeTop() {
        Token t = std::move(_pending.back());
        _pending.pop_back();
        return t;
    }
    // The lexer's token is made in its place on the stack, not moved there.
    struct Lexed {
        Lexer& lexer;
        operator Token() const { return lexer.next(); }
    };
    // Lexes the next token onto the stack, or into _eof at the end. Inline: the parser meets most
    // tokens first through peek(), which comes here with nothing pending.
    const Token& lexOnto() {
        // The end is read several times (each reader that stops there peeks it): once the text is
        // read through, it is given without lexing it again. Every end token is _eof with the end's span.
        if (_lexer.atEnd()) [[unlikely]] {
            _eof.span = SourceSpan(sourceEnd(), sourceEnd());
            return _eof;
        }
        _pending.emplace_back(Lexed{_lexer});
        if (_pending.back().isEof()) [[unlikely]]
            return lexedEof();
        return _pending.back();
    }
    const Token& lexedEof();
    const Token& peekRawPast();
    Token popRawPast();
    const Token& peekExpanding();
    Token popExpanding();
    void expandMacro(const Token& t, const Macro& m);
    void pushSubstituted(const TokenList& body, const std::vector<TokenList>& args, SourceSpan span);
    MacroArgument readDelimitedArgument(const TokenList& delimiter);
    MacroArgument readBalanced();
    void keep(MacroArgument& a, Token&& t) const;
    void chargeDelimiterSteps(qint64 n, const Token& by);
    [[gnu::cold]] void reportEnd(const Token& by);

    Lexer _lexer;
    MacroTable& _table;
    IsDefinedFn _isDefined;
    ReportFn _report;
    std::vector<Token> _pending;  // top is back()
    Token _eof;
    // While expandTokens runs, the tokens below this size are not its to read (it sees the end).
    size_t _floor = 0;
    size_t _floorBytes = 0;  // the same in bytes, for aboveFloor()
    bool _floored = false;
    qint64 _delimiterSteps = 0;
    const Token* _invoker = nullptr;
    // Built-in commands running (they nest through expansions); the end is reported once per parse.
    int _routines = 0;
    bool _endReported = false;
    QString _endExpected;  // what the reader that met the end wanted, when not an argument
};

// Counts the tokens a substitution of the body would produce.
qint64 substitutedLength(const TokenList& body, const std::vector<TokenList>& args);

}  // namespace tovik::latex
