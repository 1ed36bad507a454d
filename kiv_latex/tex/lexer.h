#pragma once

#include <QString>
#include <array>
#include <atomic>
#include <cstdint>

#include "kiv_latex/tex/limits.h"
#include "kiv_latex/tex/token.h"

namespace tovik::latex {

// Turns TeX source into tokens on demand. No category codes: the special characters, the letters
// of control words and the handling of blanks, comments and \verb are fixed.
class Lexer {
  public:
    explicit Lexer(QString text, bool paragraphMode = false, bool doubledMode = false);
    // A lexer over text that the caller keeps, unchanged, for as long as the lexer and the tokens
    // it gives are read: the lexer then holds no reference of its own (a count taken and dropped
    // with atomics at every parse).
    static Lexer over(const QString& text, bool paragraphMode = false, bool doubledMode = false) {
        return Lexer(QString::fromRawData(text.constData(), text.size()), paragraphMode, doubledMode);
    }

    Token next();
    TokenList tokenize();

    int position() const { return _pos; }
    bool atEnd() const { return _pos >= _n; }
    // The code unit `ahead` units past the position, or 0 past the end.
    char16_t unitAhead(int ahead) const { return _pos + ahead < _n ? _u[_pos + ahead] : 0; }
    // The character token of the unit at the position, which the caller knows stands alone (what
    // next() would give for it).
    Token takeCharacter(char16_t c);
    // The text from the position on, and a move past n units the caller knows to be tokens of one
    // character each (what reading them would do).
    const char16_t* unitsAhead() const { return _u + _pos; }
    void skipCharacters(int n) { _pos += n; }
    const QString& text() const { return _text; }

    static constexpr bool isLetter(char16_t c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '@';
    }
    static constexpr bool isWhite(char16_t c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
    static constexpr bool isSpecial(char16_t c) {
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
    // every thread), when the text is a view of that stored name; -1 for any other text. Inline:
    // the parser and the macro table ask it for most control words they meet.
    static int nameId(const QString& text);
    // Ids of stored names are below this bound.
    static constexpr int kMaxNameIds = limits::kMaxStoredNames;
    // The id of the stored control name with this text ("\\" and the name), storing it first when
    // it is new; -1 for a text that is no control name or cannot be stored (too long, or the store
    // is full: such a name is never stored later either, so it never gets an id).
    static int storeName(const QString& text);
    // The control name without its backslash: a view of the store for a stored name (it lives as
    // long as the process), a copy for any other text.
    static QString withoutEscape(const QString& name) {
        if (name.size() > 1 && nameId(name) >= 0)
            return QString::fromRawData(name.constData() + 1, name.size() - 1);
        return name.mid(1);
    }

  private:
    Q_NEVER_INLINE Token nextOther();
    void skipComments();
    Token readVerb(int start);
    // A copy of a piece of the text, never a view of it (the text may be the caller's, see over()).
    QString piece(int start, int length) const {
        return QString(reinterpret_cast<const QChar*>(_u + start), length);
    }

    QString _text;
    const char16_t* _u;
    int _n;
    int _pos = 0;
    bool _paragraphMode;
    bool _doubledMode;
};

// The control names met before, each stored once for the life of the process (see lexer.cpp).
namespace lexer_names {

constexpr int kMaxLength = limits::kMaxStoredNameLength;
constexpr int kMaxNames = limits::kMaxStoredNames;
constexpr int kSlots = 2 * kMaxNames;  // a power of two, twice the names: probes stay short
static_assert((kSlots & (kSlots - 1)) == 0);
constexpr int kUnits = limits::kStoredNameUnits;

// Each entry is its id, then "\\" and the name; a token's text views the entry from the backslash.
struct Store {
    std::atomic<quint16> probes[kSlots] = {};  // 0 for empty, else id + 1
    std::atomic<int> count = 0;
    int used = 0;  // units taken, under the lock
    int start[kMaxNames] = {};
    int length[kMaxNames] = {};
    char16_t units[kUnits] = {};
};
extern Store store;

// One text per Latin-1 character: most tokens are single ASCII characters. The texts are raw
// views of a constant array, so making or copying one allocates nothing and touches no reference
// count.
inline constexpr std::array<char16_t, 256> kLatin1Chars = [] {
    std::array<char16_t, 256> a{};
    for (int i = 0; i < 256; ++i) a[size_t(i)] = char16_t(i);
    return a;
}();
inline QString latin1Text(char16_t c) {
    return QString(QString::DataPointer::fromRawData(&kLatin1Chars[c & 0xFF], 1));
}

// For the printable ASCII characters: 1 when the character is a token of its own, 2 when it is
// one unless a combining mark follows, 0 for the rest (blanks, %, the backslash).
inline constexpr std::array<quint8, 128> kAlone = [] {
    std::array<quint8, 128> a{};
    for (int c = '!'; c < 127; ++c) a[size_t(c)] = Lexer::isSpecial(char16_t(c)) ? 1 : 2;
    a['%'] = a['\\'] = 0;
    a[127] = 2;
    return a;
}();

}  // namespace lexer_names

inline Token Lexer::takeCharacter(char16_t c) {
    const int start = _pos++;
    return Token(TokenKind::character, lexer_names::latin1Text(c), {start, _pos});
}

// Inline, so that the reader of the token makes it in place: most tokens are printable ASCII
// characters standing alone, which are read before anything else.
inline Token Lexer::next() {
    if (_pos < _n) {
        const char16_t c = _u[_pos];
        if (c < 128) {
            const quint8 alone = lexer_names::kAlone[c];
            if (alone == 1 || (alone == 2 && (_pos + 1 >= _n || _u[_pos + 1] < 0x300))) {
                const int start = _pos++;
                return Token(TokenKind::character, lexer_names::latin1Text(c), {start, _pos});
            }
        }
    }
    return nextOther();
}

inline int Lexer::nameId(const QString& text) {
    using lexer_names::store;
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    // Only a view of the store can point into it, past its first unit; any other text is no stored name.
    const auto offset = std::uintptr_t(p) - std::uintptr_t(store.units);
    if (offset - 1 >= sizeof(store.units) - 1) return -1;
    const int id = p[-1];
    if (id >= store.count.load(std::memory_order_acquire) ||
        store.start[id] != int(offset / sizeof(char16_t)) || store.length[id] != text.size())
        return -1;
    return id;
}

// Lexes a text with a fresh default lexer; spans are relative to that text.
TokenList lexText(const QString& text);
// As lexText, with every token given the span.
TokenList lexTextAt(const QString& text, SourceSpan span);

}  // namespace tovik::latex
