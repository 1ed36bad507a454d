#pragma once

#include <QString>
#include <vector>

#include "kiv_latex/tex/source_span.h"

namespace tovik::latex {

enum class TokenKind : quint8 { character, controlSymbol, controlWord, eof, space, verb };

// One token of TeX source. Immutable by convention: a change is a changed copy. Equality looks at
// kind and text only; span and flags take no part.
struct Token {
    // The small fields share the last word: a token is five words, not six. The text sits in a
    // union so that the token's destructor tests it inline: nearly every token's text owns nothing
    // (characters, stored names and literals view static data), and the compiler keeps QString's
    // own destructor out of line, a call for each of the several copies a token goes through.
    union {
        QString text;
    };
    SourceSpan span;
    TokenKind kind = TokenKind::eof;
    bool noexpand = false;
    bool unterminated = false;

    Token() : text() {}
    Token(TokenKind k, QString t, SourceSpan s, bool noexp = false, bool unterm = false)
        : text(std::move(t)), span(s), kind(k), noexpand(noexp), unterminated(unterm) {}
    Token(const Token& o)
        : text(o.text), span(o.span), kind(o.kind), noexpand(o.noexpand), unterminated(o.unterminated) {}
    Token(Token&& o) noexcept
        : text(std::move(o.text)), span(o.span), kind(o.kind), noexpand(o.noexpand), unterminated(o.unterminated) {}
    Token& operator=(const Token& o) {
        text = o.text;
        span = o.span;
        kind = o.kind;
        noexpand = o.noexpand;
        unterminated = o.unterminated;
        return *this;
    }
    Token& operator=(Token&& o) noexcept {
        text = std::move(o.text);
        span = o.span;
        kind = o.kind;
        noexpand = o.noexpand;
        unterminated = o.unterminated;
        return *this;
    }
    ~Token() {
        if (text.data_ptr().isMutable()) text.~QString();
    }

    static Token eofAt(int offset) { return Token(TokenKind::eof, QString(), {offset, offset}); }

    bool isControl() const { return kind == TokenKind::controlWord || kind == TokenKind::controlSymbol; }
    bool isEof() const { return kind == TokenKind::eof; }
    bool isSpace() const { return kind == TokenKind::space; }
    // The character token with exactly this text.
    bool isChar(QStringView t) const { return kind == TokenKind::character && text == t; }
    bool isChar(QChar c) const { return kind == TokenKind::character && text.size() == 1 && text[0] == c; }

    Token withSpan(SourceSpan s) const {
        Token t = *this;
        t.span = s;
        return t;
    }
    Token asNoexpand() const {
        Token t = *this;
        t.noexpand = true;
        return t;
    }
    QString toString() const { return kind == TokenKind::eof ? QStringLiteral("<EOF>") : text; }

    friend bool operator==(const Token& a, const Token& b) { return a.kind == b.kind && a.text == b.text; }
    friend bool operator!=(const Token& a, const Token& b) { return !(a == b); }
};

inline size_t qHash(const Token& t, size_t seed = 0) {
    return qHashMulti(seed, int(t.kind), t.text);
}

using TokenList = std::vector<Token>;

// The test whether a token is the character token with the given text.
inline bool isChar(const Token& t, QStringView text) {
    return t.isChar(text);
}

// Text of a token list: a space gives " ", a control word is followed by one space.
QString tokensText(const TokenList& tokens);
// Texts of the tokens concatenated with nothing between, trimmed (a handler's "argument text").
QString argumentText(const TokenList& tokens);

}  // namespace tovik::latex
