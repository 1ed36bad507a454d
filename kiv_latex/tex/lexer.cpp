#include "kiv_latex/tex/lexer.h"

#include <QTextBoundaryFinder>
#include <array>
#include <string_view>
#include <unordered_map>

#include "kiv_latex/tex/limits.h"

namespace tovik::latex {

bool Lexer::isSpecial(char16_t c) {
    switch (c) {
        case '\t':
        case '\n':
        case '\r':
        case ' ':
        case '#':
        case '$':
        case '%':
        case '&':
        case '\\':
        case '^':
        case '_':
        case '{':
        case '}':
        case '~':
            return true;
        default:
            return false;
    }
}

namespace {

char32_t codePointAt(const QString& s, int i, int* size) {
    const QChar c = s[i];
    if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
        *size = 2;
        return QChar::surrogateToUcs4(c, s[i + 1]);
    }
    *size = 1;
    return c.unicode();
}

// Qt 6.4 breaks before a spacing mark that follows a space, a control or another spacing mark
// (it tailors rule GB9a to Indic letters). UAX #29 never breaks before Extend, ZWJ or SpacingMark
// unless the cluster so far is a control, so the cluster is extended over such marks here.
int extendCluster(const QString& s, int len) {
    int lastSize = 1;
    int lastStart = len - 1;
    if (lastStart > 0 && s[lastStart].isLowSurrogate() && s[lastStart - 1].isHighSurrogate()) --lastStart;
    const char32_t last = codePointAt(s, lastStart, &lastSize);
    const auto lastCat = QChar::category(last);
    if (lastCat == QChar::Other_Control || last == 0x2028 || last == 0x2029) return len;
    while (len < s.size()) {
        int size = 1;
        const char32_t c = codePointAt(s, len, &size);
        if (len + size > s.size()) break;
        const auto cat = QChar::category(c);
        if (cat != QChar::Mark_SpacingCombining && cat != QChar::Mark_NonSpacing &&
            cat != QChar::Mark_Enclosing && c != 0x200D)
            break;
        len += size;
    }
    return len;
}

// "\\" and the name, in one allocation.
QString controlName(const char16_t* name, int size) {
    QString s(size + 1, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(s.data());
    d[0] = u'\\';
    std::copy(name, name + size, d + 1);
    return s;
}

// The control names met before on this thread, each held once: formulas repeat a few dozen
// names, and a shared name spares an allocation per token. Long names are not kept, and the set
// stops growing at a bound (the input decides what is met).
QString internedName(const char16_t* name, int size) {
    constexpr int kMaxLength = 32;
    constexpr size_t kMaxNames = 4096;
    if (size > kMaxLength) return controlName(name, size);
    // Keys view the letters of the stored strings, which never change.
    thread_local std::unordered_map<std::u16string_view, QString> names;
    const auto it = names.find(std::u16string_view(name, size_t(size)));
    if (it != names.end()) return it->second;
    QString s = controlName(name, size);
    if (names.size() < kMaxNames)
        names.emplace(std::u16string_view(reinterpret_cast<const char16_t*>(s.constData()) + 1, size_t(size)),
                      s);
    return s;
}

}  // namespace

// One shared string per Latin-1 character: most tokens are single ASCII characters, and sharing
// their text spares an allocation per token. The strings are raw views of a constant array, so
// copying a token's text touches no reference count.
const QString& Lexer::latin1String(char16_t c) {
    static constexpr std::array<char16_t, 256> chars = [] {
        std::array<char16_t, 256> a{};
        for (int i = 0; i < 256; ++i) a[size_t(i)] = char16_t(i);
        return a;
    }();
    static const std::array<QString, 256> table = [] {
        std::array<QString, 256> t;
        for (size_t i = 0; i < 256; ++i)
            t[i] = QString::fromRawData(reinterpret_cast<const QChar*>(&chars[i]), 1);
        return t;
    }();
    return table[c & 0xFF];
}

int Lexer::graphemeEnd(const QString& text, int p) {
    const int n = int(text.size());
    const char16_t c = text[p].unicode();
    if (isSpecial(c)) return p + 1;
    if (c < 128 && (p + 1 >= n || text[p + 1].unicode() < 0x300)) return p + 1;
    const int len = clusterLength(text, p);
    for (int i = 1; i < len; ++i)
        if (isSpecial(text[p + i].unicode())) return p + i;
    return p + len;
}

int Lexer::clusterLength(const QString& text, int p) {
    const int window = std::min(int(text.size()) - p, limits::kGraphemeWindow);
    if (window <= 0) return 0;
    const QString part = text.mid(p, window);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, part);
    finder.setPosition(0);
    int len = int(finder.toNextBoundary());
    if (len <= 0) len = 1;
    // Qt 6.4 can report a boundary inside a surrogate pair (a regional indicator before a mark).
    if (len < part.size() && part[len - 1].isHighSurrogate() && part[len].isLowSurrogate()) ++len;
    return extendCluster(part, len);
}

Lexer::Lexer(QString text, bool paragraphMode, bool doubledMode)
    : text_(std::move(text)),
      u_(reinterpret_cast<const char16_t*>(text_.constData())),
      n_(int(text_.size())),
      paragraphMode_(paragraphMode),
      doubledMode_(doubledMode) {}

void Lexer::skipComments() {
    while (pos_ < n_ && u_[pos_] == '%') {
        const qsizetype lf = text_.indexOf(u'\n', pos_);
        if (lf < 0) {
            pos_ = n_;
            return;
        }
        pos_ = int(lf) + 1;
        while (pos_ < n_ && (u_[pos_] == ' ' || u_[pos_] == '\t')) ++pos_;
    }
}

Token Lexer::next() {
    skipComments();
    if (pos_ >= n_) return Token::eofAt(n_);
    const int start = pos_;
    const char16_t c = u_[pos_];

    if (isWhite(c)) {
        int lineFeeds = 0;
        while (pos_ < n_) {
            const char16_t d = u_[pos_];
            if (isWhite(d)) {
                if (d == '\n') ++lineFeeds;
                ++pos_;
            } else if (d == '%') {
                skipComments();
                lineFeeds = 0;
            } else {
                break;
            }
        }
        if (paragraphMode_ && lineFeeds >= 2)
            return Token(TokenKind::controlWord, QStringLiteral("\\par"), {start, pos_});
        return Token(TokenKind::space, QStringLiteral(" "), {start, pos_});
    }

    if (c == '\\') {
        int name = pos_ + 1;
        if (doubledMode_ && name < n_ && u_[name] == '\\') name = pos_ + 2;
        if (name >= n_) {
            pos_ = n_;
            return Token(TokenKind::controlWord, QStringLiteral("\\"), {start, n_});
        }
        const char16_t first = u_[name];
        if (isLetter(first)) {
            int e = name;
            while (e < n_ && isLetter(u_[e])) ++e;
            QString word = internedName(u_ + name, e - name);
            pos_ = e;
            if (word == u"\\verb") return readVerb(start);
            // Blanks and comments after a control word are skipped; a blank line here gives no \par.
            for (;;) {
                while (pos_ < n_ && isWhite(u_[pos_])) ++pos_;
                if (pos_ < n_ && u_[pos_] == '%')
                    skipComments();
                else
                    break;
            }
            return Token(TokenKind::controlWord, std::move(word), {start, e});
        }
        if (doubledMode_ && first == '\\' && name + 1 < n_ && u_[name + 1] == '\\') {
            pos_ = name + 2;
            return Token(TokenKind::controlSymbol, QStringLiteral("\\\\"), {start, pos_});
        }
        if (isWhite(first)) {
            pos_ = name;
            auto blanks = [&] {
                while (pos_ < n_ && (u_[pos_] == '\t' || u_[pos_] == '\r' || u_[pos_] == ' ')) ++pos_;
            };
            blanks();
            if (pos_ < n_ && u_[pos_] == '\n') ++pos_;
            blanks();
            return Token(TokenKind::controlSymbol, QStringLiteral("\\ "), {start, pos_});
        }
        const int e = graphemeEnd(text_, name);
        pos_ = e;
        return Token(TokenKind::controlSymbol, internedName(u_ + name, e - name), {start, e});
    }

    const int e = graphemeEnd(text_, pos_);
    pos_ = e;
    if (e == start + 1 && c < 256) return Token(TokenKind::character, latin1String(c), {start, e});
    return Token(TokenKind::character, text_.mid(start, e - start), {start, e});
}

Token Lexer::readVerb(int start) {
    if (pos_ < n_ && u_[pos_] == '*') ++pos_;
    if (pos_ >= n_) return Token(TokenKind::verb, text_.mid(start), {start, n_}, false, true);
    const int delimEnd = graphemeEnd(text_, pos_);
    const QStringView delim = QStringView(text_).mid(pos_, delimEnd - pos_);
    const qsizetype close = QStringView(text_).indexOf(delim, delimEnd);
    if (close < 0) {
        pos_ = n_;
        return Token(TokenKind::verb, text_.mid(start), {start, n_}, false, true);
    }
    pos_ = int(close + delim.size());
    return Token(TokenKind::verb, text_.mid(start, pos_ - start), {start, pos_});
}

TokenList Lexer::tokenize() {
    TokenList out;
    for (Token t = next(); !t.isEof(); t = next()) out.push_back(std::move(t));
    return out;
}

TokenList lexText(const QString& text) {
    return Lexer(text).tokenize();
}

TokenList lexTextAt(const QString& text, SourceSpan span) {
    TokenList out = lexText(text);
    for (Token& t : out) t.span = span;
    return out;
}

QString tokensText(const TokenList& tokens) {
    QString s;
    for (const Token& t : tokens) {
        if (t.isSpace()) {
            s += u' ';
        } else {
            s += t.text;
            if (t.kind == TokenKind::controlWord) s += u' ';
        }
    }
    return s;
}

QString argumentText(const TokenList& tokens) {
    QString s;
    for (const Token& t : tokens) s += t.text;
    return s.trimmed();
}

}  // namespace tovik::latex
