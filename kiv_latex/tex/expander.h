#pragma once

#include <QString>
#include <exception>
#include <functional>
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
        if (pending_.size() > floor_) return pending_.back();
        return peekRawPast();
    }
    Token popRaw() {
        if (pending_.size() > floor_ && !pending_.back().isEof()) return takeTop();
        return popRawPast();
    }
    const Token& peek() {
        if (pending_.size() > floor_ && !mayExpand(pending_.back())) return pending_.back();
        return peekExpanding();
    }
    Token pop() {
        if (pending_.size() > floor_ && !mayExpand(pending_.back()) && !pending_.back().isEof())
            return takeTop();
        return popExpanding();
    }
    void push(Token t) { pending_.push_back(std::move(t)); }
    void pushAll(const TokenList& tokens);
    void pushAll(TokenList&& tokens);
    void skipRawSpaces();
    void skipSpaces();
    bool expandOnce();
    TokenList expandTokens(const TokenList& tokens);
    bool isExpandable(const Token& t) { return mayExpand(t) && table_.defines(t.text); }

    // Reading arguments.
    MacroArgument readArgument();
    std::optional<MacroArgument> readOptionalArgument();
    std::optional<Token> readMacroName();
    // Compares the list with the next raw tokens; consumes them when all match.
    bool matchDelimiter(const TokenList& list);

    // Substitutes #1..#9 of the body; stops at parameter cutOffArg + 1 when given.
    static TokenList substitute(const TokenList& body, const std::vector<TokenList>& args, SourceSpan span,
                                std::optional<int> cutOffArg = std::nullopt);

    // Diagnostics and definedness, through the parser's routines.
    void report(const Diagnostic& d) const {
        if (report_) report_(d);
    }
    void report(const QString& code, const QString& message, SourceSpan span,
                Severity s = Severity::error) const {
        report(Diagnostic{code, message, span, s});
    }
    bool isDefined(const QString& name) const { return isDefined_ ? isDefined_(name) : false; }

    MacroTable& table() { return table_; }
    Lexer& lexer() { return lexer_; }
    // The end of the formula's text (spans reaching it belong to a word still being typed).
    int sourceEnd() const { return int(lexer_.text().size()); }

    // Counts produced tokens; throws "maxTokens" when the parse passes its limit.
    void produce(qint64 n, const Token& by);

    Mode mode = Mode::math;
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
    // Whether the token could be a macro at all (isExpandable without the table).
    static bool mayExpand(const Token& t) { return !t.noexpand && (t.isControl() || t.isChar(u'~')); }
    Token takeTop() {
        Token t = std::move(pending_.back());
        pending_.pop_back();
        return t;
    }
    // The lexer's token is made in its place on the stack, not moved there.
    struct Lexed {
        Lexer& lexer;
        operator Token() const { return lexer.next(); }
    };
    // Lexes the next token onto the stack, or into eof_ at the end. Inline: the parser meets most
    // tokens first through peek(), which comes here with nothing pending.
    const Token& lexOnto() {
        pending_.emplace_back(Lexed{lexer_});
        if (pending_.back().isEof()) [[unlikely]]
            return lexedEof();
        return pending_.back();
    }
    const Token& lexedEof();
    const Token& peekRawPast();
    Token popRawPast();
    const Token& peekExpanding();
    Token popExpanding();
    void expandMacro(const Token& t, const Macro& m);
    MacroArgument readDelimitedArgument(const TokenList& delimiter);
    MacroArgument readBalanced();
    void keep(MacroArgument& a, Token&& t) const;
    void chargeDelimiterSteps(qint64 n, const Token& by);

    Lexer lexer_;
    MacroTable& table_;
    IsDefinedFn isDefined_;
    ReportFn report_;
    std::vector<Token> pending_;  // top is back()
    Token eof_;
    // While expandTokens runs, the tokens below this size are not its to read (it sees the end).
    size_t floor_ = 0;
    bool floored_ = false;
    qint64 delimiterSteps_ = 0;
    const Token* invoker_ = nullptr;
};

// Counts the tokens a substitution of the body would produce.
qint64 substitutedLength(const TokenList& body, const std::vector<TokenList>& args);

}  // namespace tovik::latex
