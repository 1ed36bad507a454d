#pragma once

#include <QString>

#include "kiv_latex/tex/token.h"

namespace tovik::latex {

// Turns TeX source into tokens on demand. No category codes: the special characters, the letters
// of control words and the handling of blanks, comments and \verb are fixed.
class Lexer {
  public:
    explicit Lexer(QString text, bool paragraphMode = false, bool doubledMode = false);

    Token next();
    TokenList tokenize();

    int position() const { return pos_; }
    const QString& text() const { return text_; }

    static bool isLetter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '@'; }
    static bool isWhite(char16_t c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
    static bool isSpecial(char16_t c) {
        // \t \n \r, space, # $ % &, backslash, ^ _, { } ~
        constexpr quint64 low = (1ull << '\t') | (1ull << '\n') | (1ull << '\r') | (1ull << ' ') |
                                (1ull << '#') | (1ull << '$') | (1ull << '%') | (1ull << '&');
        constexpr quint64 high = (1ull << ('\\' - 64)) | (1ull << ('^' - 64)) | (1ull << ('_' - 64)) |
                                 (1ull << ('{' - 64)) | (1ull << ('}' - 64)) | (1ull << ('~' - 64));
        return c < 128 && (((c < 64 ? low : high) >> (c & 63)) & 1);
    }
    // End offset of the grapheme that starts at p.
    static int graphemeEnd(const QString& text, int p);
    // Length of the extended grapheme cluster (UAX #29) at p, looking at most 64 code units ahead.
    static int clusterLength(const QString& text, int p);
    static const QString& latin1String(char16_t c);
    // The id of a control name the lexer stored for the whole process (small, dense, the same on
    // every thread), when the text is a view of that stored name; -1 for any other text.
    static int nameId(const QString& text);
    // Ids of stored names are below this bound.
    static constexpr int kMaxNameIds = 4096;
    // The control name without its backslash: a view of the store for a stored name (it lives as
    // long as the process), a copy for any other text.
    static QString withoutEscape(const QString& name) {
        if (name.size() > 1 && nameId(name) >= 0)
            return QString::fromRawData(name.constData() + 1, name.size() - 1);
        return name.mid(1);
    }

  private:
    Token nextOther();
    void skipComments();
    Token readVerb(int start);

    QString text_;
    const char16_t* u_;
    int n_;
    int pos_ = 0;
    bool paragraphMode_;
    bool doubledMode_;
};

// Lexes a text with a fresh default lexer; spans are relative to that text.
TokenList lexText(const QString& text);
// As lexText, with every token given the span.
TokenList lexTextAt(const QString& text, SourceSpan span);

}  // namespace tovik::latex
