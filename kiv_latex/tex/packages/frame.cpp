/*
 * Turns a signature and a builder into a macro: the signature is split once at definition, and
 * each call reads its arguments from the expander, hands them to the builder and flattens the
 * returned pieces into tokens. Input that ends early is carried as a `missing` flag, which stops
 * further reading and later cuts the output short. TeX texts in the pieces go through a per-thread
 * lexing cache, whose references must not be kept across calls. The remaining helpers convert
 * tokens back to text, read delimited arguments, split and trim, and let builders check their
 * output against the parse's token budget before building it.
 */
#include "kiv_latex/tex/packages/frame.h"

#include <QHash>
#include <memory>

#include "kiv_latex/tex/lexer.h"

namespace tovik::latex::pkg {

namespace {
// Counted in UTF-16 units; a text of exactly this length is still cached.
constexpr qsizetype kLexCacheTextLimit = 1024;
}  // namespace

// Blanks only separate entries. For example, "s t\big O{x} d() m" gives "s", "t\big", "O{x}",
// "d()" and "m".
QStringList signatureEntries(const QString& s) {
    QStringList out;
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u't' && i + 1 < s.size() && s[i + 1] == u'\\') {
            qsizetype j = i + 2;
            while (j < s.size() && s[j].isLetter() && s[j].unicode() < 128) ++j;
            if (j == i + 2 && j < s.size()) ++j;  // a control symbol
            out << s.mid(i, j - i);
            i = j;
        } else if (c == u'd') {
            out << s.mid(i, 3);
            i += 3;
        } else if (c == u'O') {
            // The default ends at the first closing brace, so it cannot contain a braced group.
            // Without a closing brace the entry takes the rest of the signature.
            const qsizetype close = s.indexOf(u'}', i);
            const qsizetype j = close < 0 ? s.size() : close + 1;
            out << s.mid(i, j - i);
            i = j;
        } else {
            out << QString(c);
            ++i;
        }
    }
    return out;
}

namespace {

bool isControlNamed(const Token& t, QStringView name) {
    return t.isControl() && t.text == name;
}

}  // namespace

Macro xparse(const QString& signature, Builder builder) {
    const QStringList entries = signatureEntries(signature);
    return Macro::function([entries, builder = std::move(builder)](MacroExpander& e, const Token& by) {
        Args args;
        int end = by.span.end;
        bool missing = false;
        for (const QString& entry : entries) {
            const QChar k = entry[0];
            // After an argument cut short by the end of input nothing more is read, but the later
            // entries still get values so that the builder's indices hold. A mandatory one becomes
            // an empty missing argument, because Args::operator[] would throw on a value that is
            // no argument.
            if (missing) {
                if (k == u'm')
                    args.values.emplace_back(MacroArgument{{}, end, true});
                else if (k == u's' || k == u't' || k == u'm' || k == u'g' || k == u'o' || k == u'O' ||
                         k == u'd')
                    args.values.emplace_back(std::monostate{});
                continue;
            }
            auto take = [&](MacroArgument a) {
                missing = a.missing;
                end = a.end;
                args.values.emplace_back(std::move(a));
            };
            if (k == u's') {
                e.skipRawSpaces();
                const bool s = e.peekRaw().isChar(u'*');
                if (s) e.popRaw();
                args.values.emplace_back(s);
            } else if (k == u't') {
                e.skipRawSpaces();
                // Dropping the leading "t" leaves the control's name with its backslash, as token
                // texts have it. Blanks before the token are consumed even when it does not match.
                const bool s = isControlNamed(e.peekRaw(), QStringView(entry).mid(1));
                if (s) end = e.popRaw().span.end;
                args.values.emplace_back(s);
            } else if (k == u'm') {
                take(e.readArgument());
            } else if (k == u'g') {
                // Only a braced group counts here; a single token such as x is left in the input,
                // whereas "m" would take it.
                e.skipRawSpaces();
                if (e.peekRaw().isChar(u'{'))
                    take(e.readArgument());
                else
                    args.values.emplace_back(std::monostate{});
            } else if (k == u'o' || k == u'O') {
                if (auto o = e.readOptionalArgument()) {
                    take(std::move(*o));
                } else if (k == u'O') {
                    // Strips "O{" and the final brace: "O{x}" has four units, so one unit from
                    // index 2 gives "x". The max keeps the length from going negative for a bare
                    // "O".
                    const QString def = entry.mid(2, std::max<qsizetype>(0, entry.size() - 3));
                    args.values.emplace_back(MacroArgument{lexed(def), end, false});
                } else {
                    args.values.emplace_back(std::monostate{});
                }
            } else if (k == u'd' && entry.size() == 3) {
                e.skipRawSpaces();
                if (e.peekRaw().isChar(entry[1])) {
                    // The opening delimiter must be consumed first, since `until` expects to start
                    // just inside it.
                    e.popRaw();
                    take(until(e, entry[1], entry[2]));
                } else {
                    args.values.emplace_back(std::monostate{});
                }
            }
        }
        Pieces pieces;
        try {
            pieces = builder(e, args);
        } catch (const OverBudget&) {
            // One more than the whole budget exceeds the limit however little was produced before.
            e.produce(qint64(e.maxTokens) + 1, by);  // throws the parse's token limit
            return TokenList{};
        }
        return out(by, end, pieces);
    });
}

qint64 remainingTokens(const MacroExpander& e) {
    return std::max<qint64>(0, qint64(e.maxTokens) - e.produced);
}

// With 100 tokens left the bound is 2624 characters; with none left it is still 1024.
qint64 remainingChars(const MacroExpander& e) {
    // Tokens of a dozen characters on average are far past any formula a person writes.
    return 16 * remainingTokens(e) + 1024;
}

void checkBudget(const MacroExpander& e, qint64 tokens, qint64 chars) {
    if (tokens > remainingTokens(e) || chars > remainingChars(e)) throw OverBudget{};
}

// The arguments are still read, so they disappear from the input along with the command.
Macro ignore(const QString& signature) {
    return xparse(signature, [](MacroExpander&, const Args&) { return Pieces{}; });
}

TokenList out(const Token& by, int end, const Pieces& pieces) {
    const SourceSpan span{by.span.start, std::max(end, by.span.end)};
    TokenList result;
    // Sized once (a text lexes to at most one token a unit): growing by doubling copies every
    // token again.
    size_t total = 0;
    for (const Piece& p : pieces)
        total += p.kind == Piece::Kind::text       ? size_t(p.text.size())
                 : p.kind == Piece::Kind::argument ? p.argument.tokens.size()
                                                   : p.tokens.size();
    result.reserve(total);
    for (const Piece& p : pieces) {
        switch (p.kind) {
            case Piece::Kind::text:
                // Lexed tokens carry positions within the snippet, so they are given the command's
                // span. Argument and token-list pieces keep the spans they came with.
                for (const Token& t : lexed(p.text)) result.push_back(t.withSpan(span));
                break;
            case Piece::Kind::argument:
                result.insert(result.end(), p.argument.tokens.begin(), p.argument.tokens.end());
                // The pieces after it are dropped, including any closing brace: "{", a missing
                // argument and "}" give the brace and what was read of the argument.
                if (p.argument.missing) return result;
                break;
            case Piece::Kind::tokens:
                result.insert(result.end(), p.tokens.begin(), p.tokens.end());
                break;
        }
    }
    return result;
}

namespace {
// Per thread: parses on different threads never share this cache. Lists are held by pointer
// so a reference handed out stays valid while later texts are added.
thread_local QHash<QString, std::shared_ptr<const TokenList>> tLexed;
thread_local std::shared_ptr<const TokenList> tNewestLexed;
}  // namespace

// Releases both owners of the lists, so no reference obtained from `lexed` may be used afterwards.
void forgetLexed() {
    tLexed = {};
    tNewestLexed.reset();
}

const TokenList& lexed(const QString& text) {
    auto& cache = tLexed;
    auto& newest = tNewestLexed;
    // A hit does not update `newest`, so the cache may be the list's only owner, and a clear in a
    // later call can then free it.
    if (auto it = cache.constFind(text); it != cache.cend()) return **it;
    Lexer lexer(text);
    TokenList tokens;
    for (Token t = lexer.next(); !t.isEof(); t = lexer.next()) tokens.push_back(std::move(t));
    auto list = std::make_shared<const TokenList>(std::move(tokens));
    newest = list;  // keeps the newest list alive across a clear, and a long one uncached
    // Generated matrix bodies and long numbers each come once: keeping them would let 2048 of them
    // hold up to a budget's worth of tokens each.
    if (text.size() > kLexCacheTextLimit) return *list;
    if (cache.size() >= 2048) cache.clear();
    cache.insert(text, list);
    return *list;
}

QString text(const TokenList& tokens) {
    // Sized first: the packages join arguments of a few dozen tokens for every command, and
    // growing the string token by token reallocated it again and again.
    qsizetype length = 0;
    for (const Token& t : tokens) {
        if (t.isEof()) break;
        // An upper bound: it allows a blank after each control word, although the loop below adds
        // one only before an ASCII letter.
        length += (t.isSpace() ? 1 : t.text.size()) + (t.kind == TokenKind::controlWord ? 1 : 0);
    }
    QString s;
    if (length > 0) s.reserve(length);
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.isEof()) break;
        if (length > 0)
            s += t.isSpace() ? QStringView(u" ") : QStringView(t.text);
        else
            s += t.isSpace() ? QStringLiteral(" ") : t.text;
        // Without the blank, \alpha followed by x would lex again as the single control word
        // \alphax. A digit cannot extend the name, so \alpha2 needs none.
        if (t.kind == TokenKind::controlWord && i + 1 < tokens.size()) {
            const Token& n = tokens[i + 1];
            if (n.kind == TokenKind::character && !n.text.isEmpty() && n.text[0].unicode() < 128 &&
                n.text[0].isLetter())
                s += u' ';
        }
    }
    return s;
}

// Expects the opening character to be consumed already. With ( and ), the input "a(b)c)d" yields
// "a(b)c", consumes the last parenthesis without storing it and leaves "d". At the end of input
// the tokens read so far are returned, marked missing.
MacroArgument until(MacroExpander& e, QChar open, QChar close) {
    MacroArgument a;
    int braces = 0;
    int nesting = 0;
    for (;;) {
        Token t = e.popRaw();
        if (t.isEof()) {
            a.end = t.span.end;
            a.missing = true;
            return a;
        }
        if (t.kind == TokenKind::character) {
            if (t.isChar(u'{'))
                ++braces;
            else if (t.isChar(u'}'))
                --braces;
            if (braces == 0) {
                if (t.isChar(close) && nesting == 0) {
                    a.end = t.span.end;
                    return a;
                }
                // Equal delimiters, such as a pair of bars, cannot nest; the first one outside
                // braces ends the argument.
                if (open != close) {
                    if (t.isChar(open))
                        ++nesting;
                    else if (t.isChar(close))
                        --nesting;
                }
            }
        }
        a.tokens.push_back(std::move(t));
    }
}

bool nextIs(MacroExpander& e, QChar c) {
    e.skipRawSpaces();
    return e.peekRaw().isChar(c);
}

// Unlike the "s" entry of a signature, this skips no blanks, so a star after a space is not taken.
bool star(MacroExpander& e) {
    if (!e.peekRaw().isChar(u'*')) return false;
    e.popRaw();
    return true;
}

// "a,{b,c}, d" gives "a", "{b,c}" and "d". Empty items are kept, so an empty text yields one empty
// string and a trailing comma adds one.
QStringList splitCommas(const QString& text) {
    QStringList out;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'{')
            ++depth;
        else if (text[i] == u'}')
            --depth;
        else if (text[i] == u',' && depth == 0) {
            out << text.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    out << text.mid(start).trimmed();
    return out;
}

TokenList trimmed(TokenList tokens) {
    size_t b = 0;
    while (b < tokens.size() && tokens[b].isSpace()) ++b;
    // Stopping at b keeps the range valid when all tokens are spaces; the result is then empty.
    size_t e = tokens.size();
    while (e > b && tokens[e - 1].isSpace()) --e;
    return TokenList(tokens.begin() + qsizetype(b), tokens.begin() + qsizetype(e));
}

// Takes the pointer from Args::get, where null means the argument was not given, so an absent
// argument leaves no stray delimiters.
Pieces grp(const MacroArgument* a, const char* open, const char* close) {
    if (!a) return {};
    return {open, *a, close};
}

}  // namespace tovik::latex::pkg
