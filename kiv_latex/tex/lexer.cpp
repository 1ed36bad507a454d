#include "kiv_latex/tex/lexer.h"

#include <QTextBoundaryFinder>
#include <array>
#include <atomic>
#include <mutex>

#include "kiv_latex/tex/limits.h"

namespace tovik::latex {

namespace lexer_names {
// Constant-initialised and trivially destructible: usable before main and still valid after it.
constinit Store store;
}  // namespace lexer_names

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

// A text viewing storage that lives as long as the process (what QString::fromRawData makes,
// without the call).
QString rawText(const char16_t* p, qsizetype n) {
    return QString(QString::DataPointer::fromRawData(p, n));
}

// "\\" and the name, in one allocation.
QString controlName(const char16_t* name, int size) {
    QString s(size + 1, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(s.data());
    d[0] = u'\\';
    std::copy(name, name + size, d + 1);
    return s;
}

// The control names met before, each stored once for the life of the process: formulas repeat a
// few dozen names, and a token viewing the stored name neither allocates nor touches a reference
// count when it is copied, also on another thread. Long names are not kept, and the store stops
// growing at a bound (the input decides what is met). Lookups take no lock: an entry is written
// before its slot is published, and entries are never changed or freed.
namespace names {

using namespace lexer_names;

constinit std::mutex insertLock;

constexpr quint32 kHashStart = 2166136261u;
inline quint32 hashStep(quint32 h, char16_t c) {
    return (h ^ c) * 16777619u;
}
quint32 hashOf(const char16_t* name, int size) {
    quint32 h = kHashStart;
    for (int i = 0; i < size; ++i) h = hashStep(h, name[i]);
    return h;
}

QString view(int id) {
    return rawText(store.units + store.start[id], store.length[id]);
}

// The id of the stored name, or -1; the slot where it would go in *slot.
inline int find(const char16_t* name, int size, quint32 h, int* slot) {
    for (int i = int(h & (kSlots - 1));; i = (i + 1) & (kSlots - 1)) {
        const int s = store.probes[i].load(std::memory_order_acquire);
        if (s == 0) {
            *slot = i;
            return -1;
        }
        const int id = s - 1;
        if (store.length[id] == size + 1 && std::equal(name, name + size, store.units + store.start[id] + 1))
            return id;
    }
}

// h is hashOf(name, size).
// A name not stored yet, or too long to store.
Q_NEVER_INLINE QString internAnew(const char16_t* name, int size, quint32 h) {
    if (size > kMaxLength) return controlName(name, size);
    int slot = 0;
    std::lock_guard g(insertLock);
    if (const int id = find(name, size, h, &slot); id >= 0) return view(id);
    const int id = store.count.load(std::memory_order_relaxed);
    if (id >= kMaxNames || store.used + size + 2 > kUnits) return controlName(name, size);
    char16_t* e = store.units + store.used;
    e[0] = char16_t(id);
    e[1] = u'\\';
    std::copy(name, name + size, e + 2);
    store.start[id] = store.used + 1;
    store.length[id] = size + 1;
    store.used += size + 2;
    store.count.store(id + 1, std::memory_order_release);
    store.probes[slot].store(quint16(id + 1), std::memory_order_release);
    return view(id);
}

// Inline in the lexer: almost every control word of a formula is stored already.
inline QString intern(const char16_t* name, int size, quint32 h) {
    int slot = 0;
    if (size <= kMaxLength) {
        if (const int id = find(name, size, h, &slot); id >= 0) return view(id);
    }
    return internAnew(name, size, h);
}

}  // namespace names

QString internedName(const char16_t* name, int size) {
    return names::intern(name, size, names::hashOf(name, size));
}

}  // namespace

namespace {

QString latin1Text(char16_t c) {
    return lexer_names::latin1Text(c);
}

}  // namespace

int Lexer::storeName(const QString& text) {
    if (const int id = nameId(text); id >= 0) return id;
    if (text.size() < 2 || text[0] != u'\\') return -1;
    return nameId(
        internedName(reinterpret_cast<const char16_t*>(text.constData()) + 1, int(text.size()) - 1));
}

const QString& Lexer::latin1String(char16_t c) {
    static const std::array<QString, 256> texts = [] {
        std::array<QString, 256> t;
        for (size_t i = 0; i < 256; ++i) t[i] = latin1Text(char16_t(i));
        return t;
    }();
    return texts[c & 0xFF];
}

int Lexer::graphemeEnd(const QString& text, int p) {
    const int n = int(text.size());
    const char16_t c = text[p].unicode();
    if (isSpecial(c)) return p + 1;
    if (c < 128 && (p + 1 >= n || text[p + 1].unicode() < 0x300)) return p + 1;
    // Latin, Greek, Cyrillic and the replacement character hold no prepended mark, joiner or
    // half of a pair, and nothing below U+0300 extends a cluster, nor does the replacement
    // character (runs of it are what undecodable bytes give): such a letter before one stands
    // alone without asking the boundary finder (which copies and scans the text).
    if ((c < 0x600 || c == 0xFFFD) &&
        (p + 1 >= n || text[p + 1].unicode() < 0x300 || text[p + 1].unicode() == 0xFFFD))
        return p + 1;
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
    : _text(std::move(text)),
      _u(reinterpret_cast<const char16_t*>(_text.constData())),
      _n(int(_text.size())),
      _paragraphMode(paragraphMode),
      _doubledMode(doubledMode) {}

void Lexer::skipComments() {
    while (_pos < _n && _u[_pos] == '%') {
        const qsizetype lf = _text.indexOf(u'\n', _pos);
        if (lf < 0) {
            _pos = _n;
            return;
        }
        _pos = int(lf) + 1;
        while (_pos < _n && (_u[_pos] == ' ' || _u[_pos] == '\t')) ++_pos;
    }
}

Token Lexer::nextOther() {
    // One blank between two atoms, the usual one: no run of blanks or comment to read.
    if (_pos < _n && _u[_pos] == ' ' && (_pos + 1 >= _n || (!isWhite(_u[_pos + 1]) && _u[_pos + 1] != '%'))) {
        const int start = _pos++;
        return Token(TokenKind::space, latin1Text(' '), {start, _pos});
    }
    if (_pos < _n && _u[_pos] == '%') skipComments();
    if (_pos >= _n) return Token::eofAt(_n);
    const int start = _pos;
    const char16_t c = _u[_pos];

    if (isWhite(c)) {
        int lineFeeds = 0;
        while (_pos < _n) {
            const char16_t d = _u[_pos];
            if (isWhite(d)) {
                if (d == '\n') ++lineFeeds;
                ++_pos;
            } else if (d == '%') {
                skipComments();
                lineFeeds = 0;
            } else {
                break;
            }
        }
        if (_paragraphMode && lineFeeds >= 2)
            return Token(TokenKind::controlWord, internedName(u"par", 3), {start, _pos});
        return Token(TokenKind::space, QStringLiteral(" "), {start, _pos});
    }

    if (c == '\\') {
        int name = _pos + 1;
        if (_doubledMode && name < _n && _u[name] == '\\') name = _pos + 2;
        if (name >= _n) {
            _pos = _n;
            return Token(TokenKind::controlWord, internedName(u"", 0), {start, _n});
        }
        const char16_t first = _u[name];
        if (isLetter(first)) {
            // The name is hashed as it is read, for its look-up in the store.
            int e = name;
            quint32 h = names::kHashStart;
            for (char16_t d; e < _n && isLetter(d = _u[e]); ++e) h = names::hashStep(h, d);
            _pos = e;
            if (e - name == 4 && std::equal(_u + name, _u + e, u"verb")) return readVerb(start);
            // Blanks and comments after a control word are skipped; a blank line here gives no \par.
            for (;;) {
                while (_pos < _n && isWhite(_u[_pos])) ++_pos;
                if (_pos < _n && _u[_pos] == '%')
                    skipComments();
                else
                    break;
            }
            // The name made in the token's place: a text of its own, moved in, left a destructor to call.
            return Token(TokenKind::controlWord, names::intern(_u + name, e - name, h), {start, e});
        }
        if (_doubledMode && first == '\\' && name + 1 < _n && _u[name + 1] == '\\') {
            _pos = name + 2;
            return Token(TokenKind::controlSymbol, internedName(u"\\", 1), {start, _pos});
        }
        if (isWhite(first)) {
            _pos = name;
            auto blanks = [&] {
                while (_pos < _n && (_u[_pos] == '\t' || _u[_pos] == '\r' || _u[_pos] == ' ')) ++_pos;
            };
            blanks();
            if (_pos < _n && _u[_pos] == '\n') ++_pos;
            blanks();
            return Token(TokenKind::controlSymbol, internedName(u" ", 1), {start, _pos});
        }
        const int e = graphemeEnd(_text, name);
        _pos = e;
        return Token(TokenKind::controlSymbol, internedName(_u + name, e - name), {start, e});
    }

    // An ASCII character is a grapheme of its own unless a combining mark may follow.
    if (c < 128 && (isSpecial(c) || _pos + 1 >= _n || _u[_pos + 1] < 0x300)) {
        _pos = start + 1;
        return Token(TokenKind::character, latin1Text(c), {start, _pos});
    }
    const int e = graphemeEnd(_text, _pos);
    _pos = e;
    if (e == start + 1 && c < 256) return Token(TokenKind::character, latin1Text(c), {start, e});
    return Token(TokenKind::character, piece(start, e - start), {start, e});
}

Token Lexer::readVerb(int start) {
    if (_pos < _n && _u[_pos] == '*') ++_pos;
    if (_pos >= _n) return Token(TokenKind::verb, piece(start, _n - start), {start, _n}, false, true);
    const int delimEnd = graphemeEnd(_text, _pos);
    const QStringView delim = QStringView(_text).mid(_pos, delimEnd - _pos);
    const qsizetype close = QStringView(_text).indexOf(delim, delimEnd);
    if (close < 0) {
        _pos = _n;
        return Token(TokenKind::verb, piece(start, _n - start), {start, _n}, false, true);
    }
    _pos = int(close + delim.size());
    return Token(TokenKind::verb, piece(start, _pos - start), {start, _pos});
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
