/*
 * Turns the lexer's tokens into an expanded stream, working on one stack, _pending, whose back is
 * the next token. Reads take from the stack first and lex only when it is empty. An expandable
 * token is popped and its replacement pushed in its place, so the result is itself open to
 * expansion on the next read. Macro arguments are read raw from the same stack. The counts of
 * expansions, produced tokens and delimiter comparisons run on for the expander's whole life, and
 * passing a limit throws LimitExceeded. During expandTokens a floor hides the lower part of the
 * stack and the text, and readers meet an end there.
 */
#include "kiv_latex/tex/expander.h"

#include <algorithm>

#include "kiv_latex/tex/inline_list.h"

namespace tovik::latex {
namespace {

// A brace marked noexpand, such as one that a let name stands for, does not open or close a group
// when arguments are read.
bool isOpen(const Token& t) {
    return !t.noexpand && t.isChar(u'{');
}
bool isClose(const Token& t) {
    return !t.noexpand && t.isChar(u'}');
}

// Gives 1 to 9 for a single digit character and 0 for whatever is no parameter number, "0"
// included.
int paramNumber(const Token& t) {
    if (t.text.size() != 1) return 0;
    const char16_t c = t.text[0].unicode();
    return c >= '1' && c <= '9' ? c - '0' : 0;
}

}  // namespace

// The token stack of the thread's last finished expander, kept empty for the next one: a parse
// then starts without allocating it. Only a small stack is kept, so the memory held stays bounded.
namespace {
constexpr size_t kSpareTokens = 256;
thread_local std::vector<Token> tSparePending;
}  // namespace

// Moving the spare stack out leaves it empty, so a second expander alive on the same thread starts
// with a stack of its own.
MacroExpander::MacroExpander(Lexer lexer, MacroTable& table, IsDefinedFn isDefined, ReportFn report)
    : _lexer(std::move(lexer)),
      _table(table),
      _isDefined(std::move(isDefined)),
      _report(std::move(report)),
      _pending(std::move(tSparePending)) {
    // Expansions push a few tokens back at a time: room for them at once instead of growing by doubling.
    _pending.reserve(16);
}

MacroExpander::~MacroExpander() {
    // The stack is handed back only when it is small enough and roomier than the spare already
    // there; clear() drops the tokens but keeps the capacity, which is what the next expander
    // gains.
    if (_pending.capacity() <= kSpareTokens && _pending.capacity() > tSparePending.capacity()) {
        _pending.clear();
        tSparePending = std::move(_pending);
    }
}

// With a floor set, an exhausted stack reads as the end even though the lexer may have text left;
// lexing here would let expandTokens swallow the formula after its list.
const Token& MacroExpander::peekRawPast() {
    if (_floored) {
        if (aboveFloor()) return _pending.back();
        _eof = Token::eofAt(_lexer.position());
        return _eof;
    }
    if (!_pending.empty()) return _pending.back();
    return lexOnto();
}

// The end is moved off the stack into _eof, so that tokens pushed later do not lie on top of an
// end token.
const Token& MacroExpander::lexedEof() {
    _eof = std::move(_pending.back());
    _pending.pop_back();
    return _eof;
}

Token MacroExpander::popRawPast() {
    if (peekRaw().isEof()) {
        // Popping the end, unlike peeking at it, sets endReached; expandOnce compares the flag
        // before and after a command to see whether its arguments were cut.
        endReached = true;
        return _eof;
    }
    return takeTop();
}

// Expands until the top token is no macro. An expansion may be empty, in which case the next round
// looks at the token after it; a definition that keeps producing itself is stopped by the limit in
// expandOnce.
const Token& MacroExpander::peekExpanding() {
    for (;;) {
        // peekRaw, with the lexing inline.
        const Token& t = aboveFloor()                    ? _pending.back()
                         : !_floored && _pending.empty() ? lexOnto()
                                                         : peekRawPast();
        if (!isExpandable(t)) return t;
        expandOnce();
    }
}

Token MacroExpander::popExpanding() {
    if (peek().isEof()) {
        endReached = true;
        return _eof;
    }
    // peek() has left a token that needs no expansion on top, so it can be taken directly.
    return takeTop();
}

void MacroExpander::pushAll(const TokenList& tokens) {
    // Pushed from the last to the first because the top is the back: for a, b, c the next read
    // gives a.
    for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) _pending.push_back(*it);
}

void MacroExpander::pushAll(TokenList&& tokens) {
    for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) _pending.push_back(std::move(*it));
}

std::optional<int> MacroExpander::takeWaitingMu() {
    // Tokens that are not plain single characters give 0, which matches no digit or letter below.
    auto unit = [](const Token& t) -> char16_t {
        return t.kind == TokenKind::character && !t.noexpand && t.text.size() == 1 ? t.text[0].unicode() : 0;
    };
    const size_t n = _pending.size();
    size_t digits = 0;
    int value = 0;
    // For a waiting "18mu" the value goes 1, then 1 * 10 + 8 = 18, with digits = 2. A fifth digit
    // is not read: it then fails the test for "m" and the function gives null.
    for (; digits < 4 && n > _floor + digits; ++digits) {
        const char16_t c = unit(_pending[n - 1 - digits]);
        if (c < u'0' || c > u'9') break;
        value = value * 10 + (c - u'0');
    }
    // Both letters must lie above the floor, hence the + 2. Nothing has been removed so far, so a
    // failed match leaves the stack untouched.
    if (digits == 0 || n < _floor + digits + 2 || unit(_pending[n - 1 - digits]) != u'm' ||
        unit(_pending[n - 2 - digits]) != u'u')
        return std::nullopt;
    _pending.resize(n - digits - 2);
    return value;
}

void MacroExpander::skipRawSpaces() {
    while (peekRaw().isSpace()) popRaw();
}

// Expands as it goes, so a macro standing for spaces is skipped too.
void MacroExpander::skipSpaces() {
    while (peek().isSpace()) pop();
}

// Adds to the total of the whole parse; reaching maxTokens exactly is still allowed.
void MacroExpander::produce(qint64 n, const Token& by) {
    produced += n;
    if (produced > maxTokens)
        throw LimitExceeded(
            QStringLiteral("maxTokens"),
            QStringLiteral("Macro expansion produced more than %1 tokens; the input may contain a "
                           "runaway definition")
                .arg(maxTokens),
            by.span);
}

// Comparisons have their own count and limit, so they do not use up the budget of produced tokens.
void MacroExpander::chargeDelimiterSteps(qint64 n, const Token& by) {
    _delimiterSteps += n;
    if (_delimiterSteps > limits::kMaxDelimiterSteps)
        throw LimitExceeded(
            QStringLiteral("maxTokens"),
            QStringLiteral("Macro expansion produced more than %1 tokens; the input may contain a "
                           "runaway definition")
                .arg(maxTokens),
            by.span);
}

// Replaces the next token by one step of its expansion. False means that it is not a macro and
// still waits on the stack.
bool MacroExpander::expandOnce() {
    const Token& top = peekRaw();
    if (!mayExpand(top)) return false;
    // One look-up for both the test and the definition; the copy keeps the definition alive
    // while its expansion may redefine the name.
    const Macro m = _table[top.text];
    if (!m.isValid()) return false;
    const Token t = popRaw();
    if (++expansions > maxExpand)
        throw LimitExceeded(
            QStringLiteral("maxExpand"),
            QStringLiteral("Too many macro expansions (limit %1); the input may contain an infinite loop")
                .arg(maxExpand),
            t.span);
    switch (m.kind()) {
        case MacroKind::let:
            produce(1, t);
            // The noexpand mark makes readers take the token as it is instead of looking its name
            // up again, so a let to a name that is itself a macro ends here.
            push(m.token().withSpan(t.span).asNoexpand());
            break;
        case MacroKind::function: {
            produce(0, t);
            // An end that was already reached before this command must not be blamed on it.
            const bool endBefore = endReached;
            ++_routines;
            // Lowers the count even when the handler throws.
            struct Leave {
                int& n;
                ~Leave() { --n; }
            } leave{_routines};
            TokenList out = m.handler()(*this, t);
            // The outermost command whose reading ran into the end names what was cut.
            if (_routines == 1 && !endBefore && endReached) reportEnd(t);
            // Counted before the push, so an oversized result throws before it reaches the stack.
            produce(qint64(out.size()), t);
            pushAll(std::move(out));
            break;
        }
        case MacroKind::token:
            expandMacro(t, m);
            break;
    }
    return true;
}

void MacroExpander::reportEnd(const Token& by) {
    // At most one report about the end leaves an expander; finish() shares the flag and stays
    // quiet after this one.
    if (allowPartial || _endReported) return;
    _endReported = true;
    const QString expected = _endExpected.isEmpty() ? QStringLiteral("an argument for ") + by.text
                                                    : std::exchange(_endExpected, {});
    report(QStringLiteral("unexpectedEnd"), QStringLiteral("Unexpected end of input: expected ") + expected,
           {sourceEnd(), sourceEnd()});
}

void MacroExpander::finish() {
    if (allowPartial || _endReported || openConditionals <= 0) return;
    _endReported = true;
    report(QStringLiteral("unexpectedEnd"), QStringLiteral("Unexpected end of input: expected \\fi"),
           {sourceEnd(), sourceEnd()});
}

// Reads the arguments, then puts the body on the stack with the parameters filled in. Body tokens
// get a span from the macro's name to the furthest argument end, so errors in them point at the
// whole call.
void MacroExpander::expandMacro(const Token& t, const Macro& m) {
    int end = t.span.end;
    // Index from zero of the first argument that ran into the end of input.
    std::optional<int> cutOff;
    std::vector<TokenList> args;
    const int numArgs = std::clamp(m.numArgs(), 0, 9);
    args.reserve(size_t(numArgs));
    auto take = [&](MacroArgument a) {
        end = std::max(end, a.end);
        if (a.missing && !cutOff) cutOff = int(args.size());
        args.push_back(std::move(a.tokens));
    };
    // Names the macro for delimiter charges and messages while its arguments are read. It points
    // at the caller's token, so it is put back before returning.
    const Token* saved = _invoker;
    _invoker = &t;
    if (!m.delimiters()) {
        int remaining = numArgs;
        // An optional argument takes the place of the first parameter: with two parameters,
        // "[a]{b}" gives a and b, while "{b}" gives the default and b.
        if (m.optionalDefault() && remaining > 0) {
            if (auto o = readOptionalArgument())
                take(std::move(*o));
            else
                args.push_back(*m.optionalDefault());
            --remaining;
        }
        for (int i = 0; i < remaining; ++i) take(readArgument());
    } else {
        const auto& delims = *m.delimiters();
        // delims[0] is the text required before the first parameter. On a mismatch the macro's
        // name is gone, the tokens after it stay, and nothing is produced.
        if (!delims.empty() && !matchDelimiter(delims[0])) {
            _invoker = saved;
            report(QStringLiteral("macroDelimiterMismatch"),
                   QStringLiteral("Use of %1 doesn't match its definition").arg(t.text), t.span);
            return;
        }
        for (int i = 1; i <= numArgs; ++i) {
            // delims[i] is the text that ends parameter i. For the parameter text "#1.#2" the
            // first argument runs up to the dot, and the second, having no delimiter, is read as
            // an ordinary one.
            const bool has = size_t(i) < delims.size() && !delims[size_t(i)].empty();
            take(has ? readDelimitedArgument(delims[size_t(i)]) : readArgument());
        }
    }
    _invoker = saved;
    if (cutOff) reportEnd(t);
    const TokenList& body = m.body();
    // The length is checked before any copying, so a macro that multiplies its argument hits the
    // limit without first taking the memory.
    produce(substitutedLength(body, args), t);
    if (cutOff)
        pushAll(substitute(body, args, {t.span.start, end}, cutOff));  // a temporary: moved in
    else
        pushSubstituted(body, args, {t.span.start, end});
}

// As pushAll(substitute(...)) without a cut-off, written straight onto the stack: the
// substitution's own list, and a second copy of every token, are spared.
void MacroExpander::pushSubstituted(const TokenList& body, const std::vector<TokenList>& args,
                                    SourceSpan span) {
    // One pass lists the pieces in the body's order: a body token (given the invocation's span) or
    // an argument (as it was read). The first token goes on top, so the pieces are pushed from the
    // last one back, each token copied into its place (not made blank first and assigned).
    struct Piece {
        // Exactly one of the two is set. Both point into the body and the arguments, which must
        // stay unchanged until the pushing is done.
        const Token* token;
        const TokenList* arg;
    };
    InlineList<Piece, 32> pieces;
    size_t count = 0;
    for (size_t i = 0; i < body.size(); ++i) {
        const Token& t = body[i];
        if (t.isChar(u'#') && i + 1 < body.size()) {
            const Token& next = body[i + 1];
            // A doubled "#" yields a single one.
            if (next.isChar(u'#')) {
                pieces.push_back({&t, nullptr});
                ++count;
                ++i;
                continue;
            }
            if (const int n = next.kind == TokenKind::character ? paramNumber(next) : 0) {
                ++i;
                // A parameter without an argument yields nothing.
                if (size_t(n) <= args.size()) {
                    const TokenList& a = args[size_t(n - 1)];
                    pieces.push_back({nullptr, &a});
                    count += a.size();
                }
                continue;
            }
        }
        pieces.push_back({&t, nullptr});
        ++count;
    }
    // At least doubles the room, so that many small expansions do not reallocate each time: with
    // capacity 16, 14 tokens waiting and 5 to come, 19 are needed and 32 reserved.
    if (const size_t needed = _pending.size() + count; needed > _pending.capacity())
        _pending.reserve(std::max(needed, 2 * _pending.capacity()));
    for (size_t p = pieces.size(); p-- > 0;) {
        if (const TokenList* a = pieces[p].arg) {
            for (size_t k = a->size(); k-- > 0;) _pending.push_back((*a)[k]);
        } else {
            _pending.push_back(*pieces[p].token);
            _pending.back().span = span;
        }
    }
}

// Expands the list in isolation: it is pushed above the current stack and the floor is set beneath
// it, so a macro lacking arguments meets an end instead of taking tokens that follow in the
// formula. The destructor restores the outer state on a throw as well, which also makes nested
// calls work; endReached is restored because the end of the list is not the end of the formula.
TokenList MacroExpander::expandTokens(const TokenList& tokens) {
    struct Restore {
        MacroExpander& e;
        size_t floor;
        bool floored;
        bool endReached;
        ~Restore() {
            e._floor = floor;
            e._floorBytes = floor * sizeof(Token);
            e._floored = floored;
            e.endReached = endReached;
        }
    } restore{*this, _floor, _floored, endReached};
    _floor = _pending.size();
    _floorBytes = _floor * sizeof(Token);
    _floored = true;
    pushAll(tokens);
    TokenList out;
    while (aboveFloor()) {
        if (isExpandable(_pending.back())) {
            expandOnce();
        } else {
            out.push_back(std::move(_pending.back()));
            _pending.pop_back();
        }
    }
    return out;
}

// An argument longer than the token limit can never be substituted (it would pass the limit), so
// its tokens past the limit are read and dropped: the argument still counts as longer than the
// limit, and memory stays bounded.
void MacroExpander::keep(MacroArgument& a, Token&& t) const {
    // With maxTokens 5 six tokens are kept, just enough for one substitution of the argument to
    // pass the limit.
    if (qint64(a.tokens.size()) > qint64(maxTokens)) return;
    // Most arguments are a few tokens: room for them at once, not growth by 1, 2, 4.
    if (a.tokens.capacity() == 0) a.tokens.reserve(8);
    a.tokens.push_back(std::move(t));
}

// The opening brace has already been taken, so the depth starts at 1. The matching close is taken
// but not kept: "a{b}c}" gives "a{b}c".
MacroArgument MacroExpander::readBalanced() {
    MacroArgument a;
    int depth = 1;
    for (;;) {
        Token t = popRaw();
        if (t.isEof()) {
            a.end = t.span.end;
            a.missing = true;
            return a;
        }
        if (isOpen(t)) {
            ++depth;
        } else if (isClose(t)) {
            if (depth == 1) {
                a.end = t.span.end;
                return a;
            }
            --depth;
        }
        keep(a, std::move(t));
    }
}

MacroArgument MacroExpander::readArgument() {
    skipRawSpaces();
    Token t = popRaw();
    if (t.isEof()) return {{}, t.span.end, true};
    if (isOpen(t)) return readBalanced();
    // A closing brace belongs to a group around the macro, so it goes back and the argument is
    // empty but not missing.
    if (isClose(t)) {
        const int start = t.span.start;
        push(std::move(t));
        return {{}, start, false};
    }
    const int end = t.span.end;
    return {{std::move(t)}, end, false};
}

// Null means that no "[" follows; the spaces before it have been dropped all the same.
std::optional<MacroArgument> MacroExpander::readOptionalArgument() {
    skipRawSpaces();
    if (!peekRaw().isChar(u'[')) return std::nullopt;
    popRaw();
    MacroArgument a;
    int count = 0;
    for (;;) {
        Token t = popRaw();
        if (t.isEof()) {
            a.end = t.span.end;
            a.missing = true;
            return a;
        }
        if (isOpen(t)) {
            ++count;
        } else if (isClose(t)) {
            // A "]" inside braces does not end the argument: "[a{]}b]" gives "a{]}b".
            --count;
        } else if (count == 0 && t.isChar(u']')) {
            a.end = t.span.end;
            return a;
        }
        keep(a, std::move(t));
    }
}

// Accepts a control token or "~" bare, but only a control token in braces. Tokens taken from a
// brace group that holds no name are not put back.
std::optional<Token> MacroExpander::readMacroName() {
    skipRawSpaces();
    const Token& t = peekRaw();
    if (t.isControl() || t.isChar(u'~')) return popRaw();
    if (!isOpen(t)) return std::nullopt;
    popRaw();
    skipRawSpaces();
    Token inner = popRaw();
    skipRawSpaces();
    if (isClose(peekRaw())) popRaw();
    if (inner.isControl()) return inner;
    return std::nullopt;
}

void MacroExpander::reportNoMacroName(const Token& command) {
    if (endReached) return;
    report(QStringLiteral("invalidDefinition"),
           command.text + QStringLiteral("'s first argument must be a macro name"), command.span);
}

bool MacroExpander::matchDelimiter(const TokenList& list) {
    if (list.empty()) return true;
    TokenList consumed;
    for (const Token& want : list) {
        // A delimiter is tried again at token after token of an argument, so the comparisons can
        // far outnumber the tokens read, and they are charged one by one.
        if (_invoker) chargeDelimiterSteps(1, *_invoker);
        const Token& t = peekRaw();
        if (t.isEof() || t.kind != want.kind || t.text != want.text) {
            // Undoes a partial match: the tokens return in their old order, and the caller can go
            // on with the first of them.
            pushAll(consumed);
            return false;
        }
        consumed.push_back(popRaw());
    }
    return true;
}

MacroArgument MacroExpander::readDelimitedArgument(const TokenList& delimiter) {
    MacroArgument a;
    int count = 0;
    for (;;) {
        // The delimiter counts only outside braces: with "." as delimiter, "{a.b}." is read up to
        // the second dot. An empty delimiter would match at once, so expandMacro sends that case
        // to readArgument.
        if (count == 0 && matchDelimiter(delimiter)) break;
        Token t = popRaw();
        if (t.isEof()) {
            a.end = t.span.end;
            a.missing = true;
            return a;
        }
        if (isClose(t) && count == 0) {
            // TeX refuses a "}" that closes a group opened before the argument; it stays to close
            // that group instead of the argument running on to the end of the formula.
            report(QStringLiteral("macroDelimiterMismatch"),
                   QStringLiteral("Argument of %1 has an extra }").arg(_invoker ? _invoker->text : QString()),
                   t.span);
            a.end = t.span.start;
            push(std::move(t));
            return a;
        }
        if (isOpen(t)) ++count;
        if (isClose(t)) --count;
        keep(a, std::move(t));
    }
    TokenList& k = a.tokens;
    if (k.size() >= 2 && isOpen(k.front()) && isClose(k.back())) {
        // The outer braces go only when they enclose the whole argument.
        int depth = 0;
        bool encloses = true;
        for (size_t i = 0; i < k.size(); ++i) {
            if (isOpen(k[i])) ++depth;
            if (isClose(k[i])) --depth;
            // In "{a}{b}" the depth is back at 0 after the third token, so the braces stay; in
            // "{a{b}}" it gets there only at the last one, and the outer pair goes.
            if (depth == 0 && i + 1 < k.size()) {
                encloses = false;
                break;
            }
        }
        if (encloses) {
            k.pop_back();
            k.erase(k.begin());
        }
    }
    a.end = k.empty() ? _lexer.position() : k.back().span.end;
    return a;
}

TokenList MacroExpander::substitute(const TokenList& body, const std::vector<TokenList>& args,
                                    SourceSpan span, std::optional<int> cutOffArg) {
    TokenList out;
    out.reserve(body.size());
    for (size_t i = 0; i < body.size(); ++i) {
        const Token& t = body[i];
        if (t.isChar(u'#') && i + 1 < body.size()) {
            const Token& next = body[i + 1];
            if (next.isChar(u'#')) {
                out.push_back(t.withSpan(span));
                ++i;
                continue;
            }
            if (const int n = next.kind == TokenKind::character ? paramNumber(next) : 0) {
                ++i;
                // cutOffArg counts from zero and n from one. With cutOffArg 1 the body "a#1b#2c"
                // gives a, the first argument, b and what was read of the second, then stops
                // before c.
                if (cutOffArg && n == *cutOffArg + 1) {
                    if (size_t(n) <= args.size())
                        out.insert(out.end(), args[size_t(n - 1)].begin(), args[size_t(n - 1)].end());
                    return out;
                }
                if (size_t(n) <= args.size())
                    out.insert(out.end(), args[size_t(n - 1)].begin(), args[size_t(n - 1)].end());
                continue;
            }
        }
        out.push_back(t.withSpan(span));
    }
    return out;
}

// Lets expandMacro charge a substitution before making it. For the body "a#1b#1" with an argument
// of three tokens the count is 1 + 3 + 1 + 3 = 8.
qint64 substitutedLength(const TokenList& body, const std::vector<TokenList>& args) {
    qint64 n = 0;
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i].isChar(u'#') && i + 1 < body.size()) {
            const int p = paramNumber(body[i + 1]);
            if (p >= 1 && size_t(p) <= args.size()) {
                n += qint64(args[size_t(p - 1)].size());
                ++i;
                continue;
            }
        }
        ++n;
    }
    return n;
}

}  // namespace tovik::latex
