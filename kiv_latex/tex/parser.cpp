// The math parser's frame, rows, atoms and scripts: the expanded token stream into a node tree.
#include <QSet>
#include <algorithm>
#include <array>
#include <atomic>

#include "kiv_latex/tex/builtins.h"
#include "kiv_latex/tex/limits.h"
#include "kiv_latex/tex/nfc.h"
#include "kiv_latex/tex/packages/packages.h"
#include "kiv_latex/tex/parser_commands_p.h"
#include "kiv_latex/tex/parser_p.h"
#include "kiv_latex/tex/primitives_p.h"
#include "kiv_latex/tex/registers.h"

namespace tovik::latex {

namespace {

// The minus and asterisk signs as views of static text: no allocation for a typed "-".
const QString& minusSign() {
    static const char16_t kMinus[] = u"\u2212";
    static const QString s = QString::fromRawData(reinterpret_cast<const QChar*>(kMinus), 1);
    return s;
}
const QString& asteriskSign() {
    static const char16_t kAst[] = u"\u2217";
    static const QString s = QString::fromRawData(reinterpret_cast<const QChar*>(kAst), 1);
    return s;
}

const QString& superscripts() {
    static const QString s = QString::fromUtf16(
        u"\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079\u207A\u207B\u207C\u207D\u207E\u207F"
        u"\u2071"
        u"\u1D2C\u1D2E\u1D30\u1D31\u1D33\u1D34\u1D35\u1D36\u1D37\u1D38\u1D39\u1D3A\u1D3C\u1D3E\u1D3F\u1D40"
        u"\u1D41"
        u"\u2C7D\u1D42\u1D43\u1D47\u1D9C\u1D48\u1D49\u1DA0\u1D4D\u02B0\u02B2\u1D4F\u02E1\u1D50\u1D52\u1D56"
        u"\u02B3"
        u"\u02E2\u1D57\u1D58\u1D5B\u02B7\u02E3\u02B8\u1DBB\u1D45\u1D5D\u1D5E\u1D5F\u1D4B\u1DBF\u1DA5\u1D60"
        u"\u1D61");
    return s;
}
const QString& superscriptTargets() {
    static const QString s = QString::fromUtf16(
        u"0123456789+\u2212=()ni"
        u"ABDEGHIJKLMNOPRTU"
        u"VWabcdefghjklmopr"
        u"stuvwxyz\u03B1\u03B2\u03B3\u03B4\u03B5\u03B8\u03B9\u03C6\u03C7");
    return s;
}
const QString& subscripts() {
    static const QString s = QString::fromUtf16(
        u"\u2080\u2081\u2082\u2083\u2084\u2085\u2086\u2087\u2088\u2089\u208A\u208B\u208C\u208D\u208E\u2090"
        u"\u2091"
        u"\u2092\u2093\u2095\u2096\u2097\u2098\u2099\u209A\u209B\u209C\u1D62\u2C7C\u1D63\u1D64\u1D65\u2094"
        u"\u1D66"
        u"\u1D67\u1D68\u1D69\u1D6A");
    return s;
}
const QString& subscriptTargets() {
    static const QString s =
        QString::fromUtf16(u"0123456789+\u2212=()aeoxhklmnpstijruv\u0259\u03B2\u03B3\u03C1\u03C6\u03C7");
    return s;
}

// The position of c in a list of Unicode sub- or superscript characters, or -1. None of them is
// below U+00B2, so typed ASCII is answered without a search.
qsizetype scriptIndex(const QString& list, QChar c) {
    return c.unicode() < 0xB2 ? -1 : list.indexOf(c);
}
// The same for the two lists, which are not even looked at for typed ASCII: that test is inline,
// the search (and the lists' first use) is not.
[[gnu::noinline]] qsizetype superscriptSearch(QChar c) {
    return superscripts().indexOf(c);
}
[[gnu::noinline]] qsizetype subscriptSearch(QChar c) {
    return subscripts().indexOf(c);
}
inline qsizetype superscriptIndex(QChar c) {
    return c.unicode() < 0xB2 ? -1 : superscriptSearch(c);
}
inline qsizetype subscriptIndex(QChar c) {
    return c.unicode() < 0xB2 ? -1 : subscriptSearch(c);
}

// The accent character of a combining mark, or nothing.
QString combiningAccentChar(char32_t c) {
    switch (c) {
        case 0x300:
            return QStringLiteral("`");
        case 0x301:
            return QString(QChar(0xB4));
        case 0x302:
            return QStringLiteral("^");
        case 0x303:
            return QStringLiteral("~");
        case 0x304:
            return QString(QChar(0x2C9));
        case 0x306:
            return QString(QChar(0x2D8));
        case 0x307:
            return QString(QChar(0x2D9));
        case 0x308:
            return QString(QChar(0xA8));
        case 0x30A:
            return QString(QChar(0x2DA));
        case 0x30B:
            return QString(QChar(0x2DD));
        case 0x30C:
            return QString(QChar(0x2C7));
        case 0x20D7:
            return QString(QChar(0x20D7));
        default:
            return QString();
    }
}

const QSet<QString>& limitsByName() {
    static const QSet<QString> s = {"\\sum",      "\\prod",     "\\coprod",   "\\bigcup",    "\\bigcap",
                                    "\\bigvee",   "\\bigwedge", "\\bigoplus", "\\bigotimes", "\\bigodot",
                                    "\\biguplus", "\\bigsqcup", "\\bigsqcap", "\\intop"};
    return s;
}

const QSet<QString>& limitsByChar() {
    static const QSet<QString> s = [] {
        QSet<QString> out;
        for (const QString& n : limitsByName())
            if (n != u"\\intop")
                if (auto info = mathSymbol(n)) out.insert(info->text);
        return out;
    }();
    return s;
}

const QSet<QString>& rowCommands() {
    static const QSet<QString> s = [] {
        QSet<QString> out = {"\\item",    "\\end",   "\\\\",     "\\cr",       "\\tabularnewline",
                             "\\newline", "\\right", "\\middle", "\\endgroup", "\\)",
                             "\\]",       "\\par",   "\\color"};
        for (const QString& n : infixNames()) out.insert(n);
        for (const QString& n : switchNames()) out.insert(n);
        return out;
    }();
    return s;
}

struct GroupGuard {
    MacroTable& t;
    explicit GroupGuard(MacroTable& table) : t(table) { t.beginGroup(); }
    ~GroupGuard() { t.endGroup(); }
};

}  // namespace

namespace name_facts {
NameFactsSlot table[Lexer::kMaxNameIds];

void fill(NameFactsSlot& f, const QString& name) {
    f.command.store(commandSpec(name), std::memory_order_relaxed);
    f.symbol.store(mathSymbolEntry(name), std::memory_order_relaxed);
    f.rowCommand.store(rowCommands().contains(name), std::memory_order_relaxed);
    f.ready.store(true, std::memory_order_release);
}
}  // namespace name_facts

std::vector<Prop> ArrayProps::list() && {
    return {{Key::env, std::move(env)},
            {Key::kind, std::move(kind)},
            {Key::cols, std::move(cols)},
            {Key::left, std::move(left)},
            {Key::right, std::move(right)},
            {Key::style, std::move(style)},
            {Key::stretch, std::move(stretch)},
            {Key::incomplete, std::move(incomplete)},
            {Key::container, std::move(container)},
            {Key::pos, std::move(pos)},
            {Key::colsep, std::move(colsep)},
            {Key::jot, std::move(jot)}};
}

QString arrayKindName(ArrayKind k) {
    static const char* const names[] = {"array",    "matrix", "aligned", "gathered", "equation",
                                        "multline", "cases",  "cd",      "substack"};
    return QString::fromLatin1(names[int(k)]);
}

// ---- frame

LatexParser::LatexParser(const QString& text, const ParseOptions& options)
    : _opts(options), _source(text), _table(_lease.table()) {
    _table.reset(builtinMacros(), extensionMacros(_opts.extensions, _opts.physics), parserFallbacks());
    for (auto it = _opts.macros.cbegin(); it != _opts.macros.cend(); ++it)
        _table.set(it.key(), Macro::parse(it.value()));
    _length = int(_source.text().size());
    _eof = eofToken();
    // A formula makes about a node per character, and the atom bound caps them: reserved once, the
    // nodes never move while the tree grows (moving a long formula's nodes into fresh pages dominated).
    // The default bound also caps the room, so a raised bound cannot make one huge reservation.
    _tree.reserve(std::min({_length, std::max(0, _opts.maxNodes), limits::kMaxNodes}) + 16);
    if (_source.hasDoubledBackslash()) [[unlikely]]
        _doubledSpan = doubledSpan();
    // The lexer reads the parser's own copy of the text, which outlives it (the result keeps it).
    _x.emplace(
        Lexer::over(_source.text(), true, _doubledSpan.has_value()), _table,
        // The row commands (\\right, \\cr, \\item ...) are the parser's too.
        [this](const QString& name) { return isDefinedName(name) || rowCommands().contains(name); },
        [this](const Diagnostic& d) { _diagnostics.push_back(d); });
    _x->maxExpand = _opts.maxExpand;
    _x->maxTokens = limits::tokenLimit(_opts.maxTokens, _length);
    _x->allowPartial = _opts.allowPartial;
}

namespace {
struct KeptTable {
    std::optional<MacroTable> table;
    bool lent = false;
};
thread_local KeptTable tKeptTable;
}  // namespace

TableLease::TableLease() {
    KeptTable& kept = tKeptTable;
    if (kept.lent) {
        _table = &_own.emplace(builtinMacros());
        return;
    }
    if (!kept.table) kept.table.emplace(builtinMacros());
    kept.lent = _lent = true;
    _table = &*kept.table;
}

TableLease::~TableLease() {
    if (!_lent) return;
    // Nothing of this parse's definitions reaches the next one, nor stays held until it starts.
    _table->clearDefinitions();
    tKeptTable.lent = false;
}

// Every backslash doubled: all runs even, and a doubled pair before a known name of 2+ letters.
std::optional<SourceSpan> LatexParser::doubledSpan() {
    const QString& s = _source.text();
    std::optional<SourceSpan> found;
    for (qsizetype i = 0; i < s.size();) {
        if (s[i] != u'\\') {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < s.size() && s[j] == u'\\') ++j;
        if ((j - i) % 2) return std::nullopt;
        if (!found && j - i == 2) {
            qsizetype k = j;
            while (k < s.size() && s[k].unicode() < 128 && s[k].isLetter()) ++k;
            if (k - j >= 2 && isDefinedName(u'\\' + s.mid(j, k - j))) found = SourceSpan(int(i), int(k));
        }
        i = j;
    }
    return found;
}

ParseResult LatexParser::parse() {
    NodeId root = kNoNode;
    {
        GroupGuard g(_table);
        if (_doubledSpan)
            _diagnostics.push_back(
                {QStringLiteral("doubledBackslashes"),
                 QStringLiteral("Every backslash is doubled (\\\\frac); read as single backslashes"),
                 *_doubledSpan, Severity::warning});
        if (_rootIsAligned) {
            root = alignedRoot();
        } else {
            root = parseRow(Stops()).first;
        }
        if (!_aborted) _x->finish();
        if (_limitError) {
            std::vector<NodeId> kids = rowChildren(root);
            kids.push_back(add(nodes::error(_limitError->code, QString(), _limitError->span)));
            root = add(nodes::row(std::move(kids), spanOf(root)));
        }
    }
    if (_needsAlignedRoot) {
        LatexParser second(_source.input(), _opts);
        second._rootIsAligned = true;
        return second.parse();
    }
    ParseResult r(std::move(_source), std::move(_tree), root, std::move(_diagnostics));
    r.setTag(tag);
    r.setTagForm(std::move(tagForm));
    return r;
}

NodeId LatexParser::alignedRoot() {
    _diagnostics.push_back(
        {QStringLiteral("implicitAlignment"),
         QStringLiteral(
             "& outside an environment: the formula is laid out as \\begin{aligned}…\\end{aligned}"),
         {0, _length},
         Severity::warning});
    const Token begin(TokenKind::controlWord, QStringLiteral("\\begin"), {0, 0});
    const NodeId a = nestedOrNull(begin, [&] {
        return arrayNode(begin, QStringLiteral("aligned"), ArrayKind::aligned, environmentSpec("aligned"),
                         QString(), false, true);
    });
    return add(nodes::row({a}, {0, _length}));
}

const Token& LatexParser::peekExpanding() {
    if (_aborted) return _eof;
    if (const Token* t = _x->nextSettled()) return *t;
    return peekMacro();
}

const Token& LatexParser::peekMacro() {
    try {
        return _x->peek();
    } catch (const LimitExceeded& e) {
        abort(e);
        return _eof;
    }
}

Token LatexParser::popExpanding() {
    if (_aborted) return eofToken();
    try {
        return _x->pop();
    } catch (const LimitExceeded& e) {
        abort(e);
        return eofToken();
    }
}

void LatexParser::dropSettled() {
    if (!_aborted && _x->settledTop()) {
        _x->dropTop();
        return;
    }
    (void)popExpanding();
}

const Token& LatexParser::peekRaw() {
    if (_aborted) return _eof;
    return _x->peekRaw();
}

Token LatexParser::popRaw() {
    if (_aborted) return eofToken();
    return _x->popRaw();
}

void LatexParser::skipBlankRun() {
    // A run of spaces and tabs before a unit that is no blank, line end or comment sign lexes as one
    // space token (no \par, no comment read with it): skipping the run is reading that token.
    Lexer& lexer = _x->lexer();
    int n = 0;
    for (char16_t c; (c = lexer.unitAhead(n)) == u' ' || c == u'\t';) ++n;
    if (n == 0) return;
    const char16_t next = lexer.unitAhead(n);
    if (next == u'\n' || next == u'\r' || next == u'%') return;
    lexer.skipCharacters(n);
}

void LatexParser::skipSpaces() {
    skipBlanks();
    while (peek().isSpace()) pop();
}

void LatexParser::skipRawSpaces() {
    skipBlanks();
    while (peekRaw().isSpace()) popRaw();
}

void LatexParser::enter(const Token& t) {
    if (++_depth > _opts.maxNesting) {
        --_depth;
        throw LimitExceeded(QStringLiteral("maxNesting"),
                            QStringLiteral("Nesting deeper than %1 levels").arg(_opts.maxNesting), t.span);
    }
}

NodeId LatexParser::limitNode(const LimitExceeded& e) {
    if (!_aborted) abort(e);
    _limitError.reset();
    return add(nodes::error(e.code, QString(), e.span));
}

void LatexParser::tooManyNodes(const Token& t) {
    throw LimitExceeded(QStringLiteral("maxNodes"),
                        QStringLiteral("Formula has more than %1 nodes").arg(_opts.maxNodes), t.span);
}

void LatexParser::abort(const LimitExceeded& e) {
    _aborted = true;
    _limitError = e;
    error(e.code, e.message, e.span);
}

void LatexParser::error(const QString& code, const QString& message, SourceSpan span) {
    _diagnostics.push_back({code, message, span, Severity::error});
}

void LatexParser::nonstrict(const QString& code, const QString& message, SourceSpan span) {
    if (_opts.strict == Strict::ignore) return;
    _diagnostics.push_back(
        {code, message, span, _opts.strict == Strict::warn ? Severity::warning : Severity::error});
}

NodeId LatexParser::errorNode(const QString& code, const QString& message, const Token& t) {
    error(code, message, t.span);
    // Error nodes count like atoms: a megabyte of stray braces would otherwise make a node each.
    try {
        countAtom(t);
    } catch (const LimitExceeded& e) {
        abort(e);
    }
    return add(nodes::error(code, t.text, t.span));
}

void LatexParser::incomplete(const QString& expected, SourceSpan span) {
    if (!_opts.allowPartial)
        error(QStringLiteral("unexpectedEnd"),
              QStringLiteral("Unexpected end of input: expected ") + expected, span);
}

bool LatexParser::typedAtEnd(const Token& t) const {
    return _opts.allowPartial && t.kind == TokenKind::controlWord && t.span.end == _length &&
           QStringView(_source.text()).mid(t.span.start, t.span.length()) == t.text;
}

bool LatexParser::isPartialAtEnd(const Token& t) {
    if (!typedAtEnd(t)) return false;
    auto longer = [&](const QString& n) { return n.size() > t.text.size() && n.startsWith(t.text); };
    for (const QString& n : allCommandNames())
        if (longer(n)) return true;
    for (const QString& n : _table.definedNames())
        if (longer(n)) return true;
    return false;
}

void LatexParser::addTextRun(RowKids& kids, QString& text, SourceSpan span) {
    kids.push_back(add(nodes::text(text, span)));
    text.clear();
}

NodeId LatexParser::makeRow(const RowKids& kids, SourceSpan span, bool braced, bool incomplete) {
    return _tree.addRow(kids.data(), kids.size(), span, braced, incomplete);
}

std::vector<NodeId> LatexParser::rowChildren(NodeId n) const {
    if (!_tree.contains(n)) return {};
    if (node(n).kind != NodeKind::row) return {n};
    return _tree.children(n);
}

NodeId LatexParser::asRow(NodeId n) {
    if (_tree.contains(n) && node(n).kind == NodeKind::row) return n;
    return add(nodes::row({n}, spanOf(n)));
}

SourceSpan LatexParser::through(const Token& t, NodeId last) const {
    return {t.span.start, std::max(t.span.end, _tree.contains(last) ? spanOf(last).end : t.span.end)};
}

// ---- rows

namespace {

// The printable ASCII characters that make a symbol of their own class and nothing else (no group,
// script, parameter, accent or operator): the class of each, or -1. Most atoms of a formula are
// such a character, and they skip the character ladder below.
struct PlainAscii {
    std::array<qint8, 128> atom;
    PlainAscii() {
        atom.fill(-1);
        for (char16_t c = '!'; c < 127; ++c) {
            if (c == u'{' || c == u'}' || c == u'$' || c == u'#' || c == u'^' || c == u'_' || c == u'&' ||
                c == u'\\' || c == u'%' || c == u'~' || superscriptIndex(QChar(c)) >= 0 ||
                subscriptIndex(QChar(c)) >= 0)
                continue;
            const AtomType a = atomForCharacter(lexer_names::latin1Text(c));
            if (a != AtomType::op) atom[c] = qint8(a);
        }
    }
};

// A character that a text run takes as it is (see parseRow's text mode): printable ASCII but the
// characters that group, align, shift to math, make scripts or parameters, are active, or begin a
// command or a comment.
inline bool textOwn(char16_t c) {
    return c > u' ' && c < 127 && c != u'{' && c != u'}' && c != u'$' && c != u'&' && c != u'#' &&
           c != u'^' && c != u'_' && c != u'~' && c != u'\\' && c != u'%';
}

// The class of a plain character (see PlainAscii), or -1.
[[gnu::always_inline]] inline int plainAtom(char16_t c) {
    static const PlainAscii table;
    return c < 128 ? table.atom[c] : -1;
}
[[gnu::always_inline]] inline int plainAtom(const Token& t) {
    if (t.kind != TokenKind::character || t.noexpand || t.text.size() != 1) return -1;
    return plainAtom(t.text[0].unicode());
}

}  // namespace


bool LatexParser::stopsRow(const Token& t, const Stops& s) const {
    if (t.isEof()) return true;
    if (t.kind == TokenKind::character) {
        if (t.noexpand) return false;
        if (s.untilBrace && t.isChar(u'}')) return true;
        if (s.cells && t.isChar(u'&')) return true;
        if (s.bracket && t.isChar(u']')) return true;
        if (s.stopChar && t.isChar(s.stopChar)) return true;
        if (s.at && t.isChar(u'@')) return true;
        return t.isChar(u'$') && s.closer == QLatin1StringView("$");
    }
    if (!t.isControl()) return false;
    // Latin-1 views: their lengths are known, so most names are told apart by length alone.
    const QString& n = t.text;
    using L = QLatin1StringView;
    if (n == L("\\item")) return s.items;
    if (n == L("\\end")) return s.cells || s.items;
    if (n == L("\\\\") || n == L("\\cr") || n == L("\\tabularnewline")) return s.cells;
    if (n == L("\\right") || n == L("\\middle")) return s.right;
    if (n == L("\\endgroup")) return s.endgroup;
    if (n == L("\\)")) return s.closer == L("\\)");
    if (n == L("\\]")) return s.closer == L("\\]");
    return false;
}

std::pair<NodeId, Token> LatexParser::parseRow(const Stops& stops, bool braced, int groupStart) {
    struct RestoreStops {
        const Stops*& slot;
        const Stops* was;
        ~RestoreStops() { slot = was; }
    } restoreStops{rowStops, rowStops};
    rowStops = &stops;
    const int start = peek().span.start;
    RowKids kids;  // most rows hold a few atoms: no allocation for them
    QString text;
    SourceSpan textSpan;
    // A text run is rare in math: the test is inline, the run's node is made out of line.
    auto flush = [&] {
        if (!text.isEmpty()) [[unlikely]]
            addTextRun(kids, text, textSpan);
    };
    struct Infix {
        Token cmd;
        size_t index;
        std::optional<Dimension> bar;
        QString left, right;
    };
    // Rare (\over and its kin): held apart, so that a row does not clear its room when it starts.
    std::unique_ptr<Infix> infix;
    Token stop;
    // Stops that a plain character (see plainAtom) could be: without them, such a character in
    // math goes straight to its atom, past the stop and text-mode tests.
    const bool charStops = stops.bracket || stops.stopChar || stops.at;
    for (;;) {
        // Text as the text has it: characters that stand for themselves in a text run (and single
        // blanks between them) join the run straight from the lexer, what the loop below does with
        // each token of them.
        if (!charStops && mode() == Mode::text && !_aborted && _x->readsText()) {
            Lexer& lexer = _x->lexer();
            int n = 0, atoms = 0;
            for (;; ++n) {
                const char16_t c = lexer.unitAhead(n);
                if (c == u' ' && atoms > 0 && textOwn(lexer.unitAhead(n + 1)) &&
                    lexer.unitAhead(n + 2) < 0x300)
                    continue;
                if (!textOwn(c) || lexer.unitAhead(n + 1) >= 0x300) break;
                ++atoms;
            }
            if (atoms > 0 && qint64(_nodeCount) + atoms <= _opts.maxNodes) {
                const int at = lexer.position();
                if (text.isEmpty()) textSpan = SourceSpan(at, at + 1);
                text.append(reinterpret_cast<const QChar*>(lexer.unitsAhead()), n);
                textSpan.end = at + n;
                lexer.skipCharacters(n);
                _nodeCount += atoms;
                continue;
            }
        }
        // A plain atom's token is read where it waits: its atom is made before it is dropped.
        const Token& top = peek();
        if (!charStops && mode() == Mode::math) {
            if (const int atom = plainAtom(top); atom >= 0) {
                flush();
                // Most atoms are such a character with nothing after it that makes scripts: its
                // symbol is made here, and only a token that may start scripts goes to their loop.
                NodeId a;
                if (_nodeCount < _opts.maxNodes) [[likely]] {
                    a = plainSymbol(top, AtomType(atom));
                    skipBlanks();  // the scripts loop would drop them
                    // (A script the text has next goes to the loop before it is lexed.)
                    if (scriptAhead() || !endsAtom(peek())) a = scriptsAfter(a);
                } else {
                    a = parseAtom(&top);
                }
                if (a != kNoNode) kids.push_back(a);
                continue;
            }
        }
        const Token t = top;
        // An opening brace stops no row (a diagram label's stop character aside), and is no text,
        // stray token or blank: straight to its group.
        if (t.isChar(u'{') && !t.noexpand && stops.stopChar != u'{') {
            flush();
            const NodeId a = mode() == Mode::math ? parseAtom(&t) : parseBase(t);
            if (a != kNoNode) kids.push_back(a);
            continue;
        }
        const bool isControl = t.isControl();
        const std::optional<NameFacts> facts = isControl ? nameFacts(t.text) : std::nullopt;
        const bool plain = isControl && !(facts ? facts->rowCommand : rowCommands().contains(t.text));
        if (!plain && stopsRow(t, stops)) {
            stop = t;
            break;
        }
        if (mode() == Mode::text && isControl) {
            QString piece;
            if (textModeControl(t, piece)) {
                if (!piece.isEmpty()) {
                    if (text.isEmpty()) textSpan = t.span;
                    text += piece;
                    textSpan.end = t.span.end;
                }
                continue;
            }
        }
        if (mode() == Mode::text && !isControl) {
            // Text mode: characters and blanks gather into one text run.
            if (t.isSpace()) {
                drop();
                if (!text.endsWith(u' ')) {
                    if (text.isEmpty()) textSpan = t.span;
                    text += u' ';
                    textSpan.end = t.span.end;
                }
                continue;
            }
            if (t.kind == TokenKind::character && !t.isChar(u'{') && !t.isChar(u'}') && !t.isChar(u'$') &&
                !t.isChar(u'&') && !t.isChar(u'#')) {
                drop();
                if (t.isChar(u'^') || t.isChar(u'_'))
                    nonstrict(QStringLiteral("scriptInText"),
                              t.text + QStringLiteral(" is only meaningful in math mode"), t.span);
                try {
                    countAtom(t);
                } catch (const LimitExceeded& e) {
                    abort(e);
                    continue;
                }
                if (text.isEmpty()) textSpan = t.span;
                text += t.text;
                textSpan.end = t.span.end;
                continue;
            }
        }
        if (plain) {
            flush();
            const NodeId a = mode() == Mode::math ? parseAtom(&t) : parseBase(t);
            if (a != kNoNode) kids.push_back(a);
            continue;
        }
        if (plainAtom(t) >= 0) {
            // A plain character is no row command, stop or blank: straight to its atom.
            flush();
            const NodeId a = mode() == Mode::math ? parseAtom(&t) : parseBase(t);
            if (a != kNoNode) kids.push_back(a);
            continue;
        }
        bool took = false;
        const NodeId m = misplaced(t, stops, took);
        if (m != kNoNode) {
            flush();
            kids.push_back(m);
            continue;
        }
        if (took) continue;
        if (t.isSpace()) {
            drop();
            continue;
        }
        if (isControl && isInfix(t.text)) {
            flush();
            drop();
            Infix in{t, kids.size(), std::nullopt, QString(), QString()};
            if (t.text.endsWith(u"withdelims")) {
                for (QString* d : {&in.left, &in.right}) {
                    skipRawSpaces();
                    const Token dt = peekRaw();
                    if (dt.isEof()) break;
                    popRaw();
                    const QString mapped = delimiterText(dt.text);
                    if (mapped != u"." && !mapped.isEmpty()) *d = mapped;
                }
            }
            if (t.text.startsWith(u"\\above")) in.bar = sizeArg(t);
            if (!infix) {
                infix = std::make_unique<Infix>(std::move(in));
            } else {
                error(QStringLiteral("multipleInfix"),
                      QStringLiteral("Only one infix operator (%1) per group").arg(infix->cmd.text), t.span);
            }
            continue;
        }
        if (isControl && (isSwitch(t.text) || t.text == u"\\color")) {
            flush();
            drop();
            // A switch wraps the rest of the row: one more nesting level each, so a long run of
            // switches ends at the nesting limit instead of exhausting the stack.
            Token innerStop = eofToken();
            const NodeId w = nestedOrNull(t, [&] {
                std::optional<LatexColor> c;
                if (t.text == u"\\color") c = colorArg(t);
                auto [row, st] = parseRow(stops);
                innerStop = st;
                if (t.text == u"\\color")
                    return c ? add(nodes::color(row, *c, spanOf(row).cover(t.span))) : row;
                return beginSwitch(t, row);
            });
            if (w != kNoNode) kids.push_back(w);
            stop = _aborted ? eofToken() : innerStop;
            break;
        }
        flush();
        const NodeId a = mode() == Mode::math ? parseAtom(&t) : parseBase(t);
        if (a != kNoNode) kids.push_back(a);
    }
    flush();
    // Adjacent text runs merge (a row without two adjacent runs is kept as it is, in place).
    bool adjacentText = false, anyText = false;
    for (size_t i = 0; i < kids.size() && !adjacentText; ++i) {
        const bool isText = node(kids[i]).kind == NodeKind::text;
        adjacentText = isText && anyText && node(kids[i - 1]).kind == NodeKind::text;
        anyText = anyText || isText;
    }
    RowKids mergedKids;
    RowKids& merged = adjacentText ? mergedKids : kids;
    if (adjacentText) {
        for (NodeId k : kids) {
            if (!merged.empty() && node(k).kind == NodeKind::text &&
                node(merged.back()).kind == NodeKind::text) {
                const Node& a = node(merged.back());
                const Node& b = node(k);
                merged.back() = add(
                    nodes::text(std::get<QString>(a.props[0].second) + std::get<QString>(b.props[0].second),
                                a.span.cover(b.span)));
                continue;
            }
            merged.push_back(k);
        }
    }
    if (anyText)
        for (NodeId& k : merged)
            if (node(k).kind == NodeKind::text) k = finishText(k);
    const int end = stop.isEof() ? _length : stop.span.start;
    const SourceSpan span = SourceSpan::between(start, end);
    // A group's row is made once, with the group's own span, rather than rewrapped afterwards.
    const bool group = groupStart >= 0;
    const SourceSpan rowSpan = !group ? span : SourceSpan(groupStart, stop.isEof() ? _length : stop.span.end);
    const bool rowIncomplete = group && stop.isEof();
    if (!infix) return {makeRow(merged, rowSpan, braced, rowIncomplete), stop};
    const size_t split = std::min(infix->index, merged.size());
    RowKids num, den;
    for (size_t i = 0; i < merged.size(); ++i) (i < split ? num : den).push_back(merged[i]);
    auto cover = [&](const RowKids& v, int offset) {
        if (v.empty()) return SourceSpan(offset, offset);
        SourceSpan s = spanOf(v.front());
        for (NodeId n : v) s = s.cover(spanOf(n));
        return s;
    };
    const SourceSpan ns = cover(num, span.start), ds = cover(den, infix->cmd.span.end);
    const NodeId n = makeRow(num, ns, false, false);
    const NodeId d = makeRow(den, ds, false, false);
    const QString& c = infix->cmd.text;
    bool hasBar = c == u"\\over" || c == u"\\overwithdelims";
    QString left = infix->left, right = infix->right;
    if (c == u"\\choose") left = "(", right = ")";
    if (c == u"\\brace") left = "{", right = "}";
    if (c == u"\\brack") left = "[", right = "]";
    if (c.startsWith(u"\\above")) hasBar = !(infix->bar && infix->bar->value == 0);
    const NodeId f =
        _tree.addFrac(n, d, span, hasBar, c.startsWith(u"\\above") ? infix->bar : std::nullopt, left, right);
    return {makeRow(RowKids{f}, rowSpan, braced, rowIncomplete), stop};
}

NodeId LatexParser::misplaced(const Token& t, const Stops& stops, bool& took) {
    took = false;
    if (t.kind == TokenKind::character) {
        if (t.noexpand) return kNoNode;
        if (t.isChar(u'}')) {
            drop();
            return errorNode(QStringLiteral("extraBrace"), QStringLiteral("Unmatched }"), t);
        }
        if (t.isChar(u'&')) {
            if (mode() == Mode::math && _depth == 0 && !_rootIsAligned && stops.isEmpty()) {
                _needsAlignedRoot = true;
                _aborted = true;
                took = true;
                return kNoNode;
            }
            drop();
            return errorNode(QStringLiteral("misplacedAlignment"),
                             QStringLiteral("& is only allowed inside an array or aligned environment"), t);
        }
        if (t.isChar(u'$') && mode() == Mode::math) return dollarInMath(t);
        return kNoNode;
    }
    if (!t.isControl()) return kNoNode;
    const QString& n = t.text;
    static const QSet<QString> partialable = {"\\cr",     "\\tabularnewline", "\\end", "\\right",
                                              "\\middle", "\\endgroup",       "\\)"};
    // The cheap test first: only a word typed at the very end can be a partial one.
    if (typedAtEnd(t) && partialable.contains(n) && isPartialAtEnd(t)) {
        drop();
        return add(nodes::incomplete(n, t.span));
    }
    if (n == u"\\par") {
        drop();
        took = true;
        if (mode() == Mode::math) {
            nonstrict(QStringLiteral("paragraphInMath"),
                      QStringLiteral("An empty line (\\par) ends a paragraph, not allowed in math"), t.span);
            if (_depth == 0 && stops.isEmpty()) return add(nodes::newline(std::nullopt, t.span));
            return kNoNode;
        }
        return vboxDepth > 0 ? add(nodes::newline(std::nullopt, t.span)) : kNoNode;
    }
    if (n == u"\\]") {
        drop();
        return errorNode(QStringLiteral("unmatchedBracket"), QStringLiteral("\\] without \\["), t);
    }
    if (n == u"\\\\" || n == u"\\newline") {
        drop();
        std::optional<Dimension> gap;
        if (n == u"\\\\") gap = optionalGap();
        if (mode() == Mode::text) skipRawSpaces();
        return add(nodes::newline(gap, t.span));
    }
    if (n == u"\\cr" || n == u"\\tabularnewline") {
        drop();
        return errorNode(QStringLiteral("misplacedCr"),
                         n + QStringLiteral(" is only allowed inside an environment"), t);
    }
    if (n == u"\\end") {
        drop();
        const QString name = rawStringArg().value_or(QString()).trimmed();
        return errorNode(QStringLiteral("unexpectedEnd"),
                         QStringLiteral("\\end{%1} without a matching \\begin").arg(name), t);
    }
    if (n == u"\\right" || n == u"\\middle") {
        drop();
        bool ok = false;
        delimiter(t, ok);
        return n == u"\\right"
                   ? errorNode(QStringLiteral("unmatchedRight"), QStringLiteral("\\right without \\left"), t)
                   : errorNode(QStringLiteral("unmatchedMiddle"), QStringLiteral("\\middle without \\left"),
                               t);
    }
    if (n == u"\\endgroup") {
        drop();
        return errorNode(QStringLiteral("unmatchedEndgroup"),
                         QStringLiteral("\\endgroup without \\begingroup"), t);
    }
    if (n == u"\\)") {
        drop();
        return errorNode(QStringLiteral("unmatchedParen"), QStringLiteral("\\) without \\("), t);
    }
    return kNoNode;
}

NodeId LatexParser::dollarInMath(const Token& t) {
    drop();
    bool isDouble = false;
    if (peekRaw().isChar(u'$')) {
        popRaw();
        isDouble = true;
    }
    int end = t.span.end;
    bool closed = false;
    const NodeId body = nestedOrNull(t, [&] {
        Stops s;
        s.closer = QStringLiteral("$");
        auto [row, stop] = parseRow(s);
        if (stop.isChar(u'$')) {
            drop();
            end = stop.span.end;
            if (isDouble && peekRaw().isChar(u'$')) end = popRaw().span.end;
            closed = true;
        } else {
            end = spanOf(row).end;
        }
        return row;
    });
    const SourceSpan span(t.span.start, std::max(end, t.span.end));
    if (!closed) {
        error(QStringLiteral("misplacedDollar"),
              QStringLiteral("$ cannot appear inside math; use \\$ for a dollar sign"), t.span);
        return add(nodes::row(rowChildren(body), span));
    }
    nonstrict(QStringLiteral("mathShiftInMath"),
              (isDouble ? QStringLiteral("$$") : QStringLiteral("$")) +
                  QStringLiteral(" inside math does nothing here"),
              t.span);
    const NodeId row = add(nodes::row(rowChildren(body), span));
    return isDouble ? add(nodes::style(row, QStringLiteral("display"), span)) : row;
}

NodeId LatexParser::mathIsland(const Token& t, const QString& closer) {
    return nestedOrNull(t, [&] {
        const Mode saved = mode();
        setMode(Mode::math);
        Stops s;
        s.closer = closer;
        auto [row, stop] = parseRow(s);
        setMode(saved);
        int end = _length;
        if (stop.isEof()) {
            incomplete(closer, stop.span);
        } else {
            drop();
            end = stop.span.end;
        }
        return add(nodes::row(rowChildren(row), {t.span.start, end}));
    });
}

// ---- atoms

NodeId LatexParser::parseAtom(const Token* next) {
    const NodeId base = next ? parseBase(*next) : parseBase();
    if (base != kNoNode) {
        skipBlanks();  // the scripts loop would drop them
        if (!scriptAhead() && endsAtom(peek())) return base;
    }
    return scriptsAfter(base);
}

NodeId LatexParser::scriptsAfter(NodeId base) {
    // The loop below peeks the same token again, so a base needs no peek of its own here.
    int start = base != kNoNode ? spanOf(base).start : peek().span.start;
    int end = base != kNoNode ? spanOf(base).end : start;
    NodeId sub = kNoNode, sup = kNoNode;
    auto fold = [&] {
        const NodeId sc = _tree.addScripts(base, sub, sup, {start, end});
        base = _tree.addRow(&sc, 1, {start, end}, true);
        sub = sup = kNoNode;
    };
    for (;;) {
        // "^2", "_{i=1}" as the text has them, into an empty slot: the script sign and a plain
        // argument, which no expansion can change, read straight from the lexer into the argument's
        // symbol, or the sign read and its group read as the argument readers below would read it.
        if (!_aborted && mode() == Mode::math && _nodeCount < _opts.maxNodes && _x->readsText()) {
            Lexer& lexer = _x->lexer();
            const char16_t s = lexer.unitAhead(0), c = lexer.unitAhead(1);
            NodeId& slot = s == u'^' ? sup : sub;
            if ((s == u'^' || s == u'_') && slot == kNoNode) {
                if (plainAtom(c) >= 0 && lexer.unitAhead(2) < 0x300) {
                    lexer.skipCharacters(1);
                    const Token arg = lexer.takeCharacter(c);
                    ++_nodeCount;
                    slot = _tree.addSym(c == u'-'   ? minusSign()
                                        : c == u'*' ? asteriskSign()
                                                    : arg.text,
                                        AtomType(plainAtom(c)), arg.span);
                    end = std::max(end, arg.span.end);
                    continue;
                }
                if (c == u'{') {
                    const int signEnd = lexer.position() + 1;
                    lexer.skipCharacters(1);
                    slot = group();
                    end = std::max(signEnd, spanOf(slot).end);
                    continue;
                }
            }
        }
        // Most atoms end at the next token: it is looked at in place and copied only when taken.
        const Token& next = peek();
        if (next.isSpace()) {
            drop();
            continue;
        }
        // The lengths first, inline: most control words after an atom are none of these.
        const qsizetype nameLength = next.text.size();
        const bool limitsWord =
            next.isControl() && !next.noexpand && (nameLength == 7 || nameLength == 9 || nameLength == 14) &&
            (next.text == QLatin1StringView("\\limits") || next.text == QLatin1StringView("\\nolimits") ||
             next.text == QLatin1StringView("\\displaylimits"));
        if (!limitsWord && (next.kind != TokenKind::character || next.noexpand)) break;
        const qsizetype supIdx = next.text.size() == 1 ? superscriptIndex(next.text[0]) : -1;
        const qsizetype subIdx = next.text.size() == 1 ? subscriptIndex(next.text[0]) : -1;
        if (!limitsWord && !next.isChar(u'^') && !next.isChar(u'_') && !next.isChar(u'\'') && supIdx < 0 &&
            subIdx < 0)
            break;
        const Token t = next;
        if (limitsWord) {
            drop();
            const QString m = t.text == QLatin1StringView("\\limits")     ? "limits"
                              : t.text == QLatin1StringView("\\nolimits") ? "noLimits"
                                                                          : "displayLimits";
            if (base != kNoNode && node(base).kind == NodeKind::op) {
                base = add(nodes::withLimits(node(base), m, spanOf(base).cover(t.span)));
            } else {
                error(QStringLiteral("limitsWithoutOperator"),
                      t.text + QStringLiteral(" must follow a large operator"), t.span);
            }
            end = t.span.end;
            continue;
        }
        if (t.isChar(u'^') || t.isChar(u'_')) {
            drop();
            const bool up = t.isChar(u'^');
            const NodeId s = scriptArg(t);
            if ((up ? sup : sub) != kNoNode) {
                error(up ? QStringLiteral("doubleSuperscript") : QStringLiteral("doubleSubscript"),
                      up ? QStringLiteral("Double superscript") : QStringLiteral("Double subscript"), t.span);
                fold();
            }
            (up ? sup : sub) = s;
            end = std::max(t.span.end, spanOf(s).end);
            continue;
        }
        if (t.isChar(u'\'')) {
            std::vector<NodeId> primes;
            SourceSpan ps = t.span;
            while (peek().isChar(u'\'') && !peek().noexpand) {
                const Token p = pop();
                primes.push_back(add(nodes::sym(QString(QChar(0x2032)), AtomType::ord, p.span, "'")));
                ps = ps.cover(p.span);
            }
            if (peek().isChar(u'^')) {
                const Token c = pop();
                const NodeId s = scriptArg(c);
                primes.push_back(s);
                ps = ps.cover(c.span).cover(spanOf(s));
            }
            const NodeId row = add(nodes::row(std::move(primes), ps));
            if (sup != kNoNode) {
                nonstrict(QStringLiteral("primeAfterSuperscript"),
                          QStringLiteral("A prime after a superscript: read as {…}'"), t.span);
                const NodeId sc = _tree.addScripts(base, sub, sup, {start, end});
                base = add(nodes::row({sc}, {start, end}, true));
                sub = kNoNode;
            }
            sup = row;
            end = ps.end;
            continue;
        }
        if (supIdx >= 0 || subIdx >= 0) {
            const bool up = supIdx >= 0;
            const QString& from = up ? superscripts() : subscripts();
            const QString& to = up ? superscriptTargets() : subscriptTargets();
            std::vector<NodeId> run;
            SourceSpan rs = t.span;
            for (;;) {
                const Token c = peek();
                if (c.kind != TokenKind::character || c.noexpand || c.text.size() != 1) break;
                const qsizetype i = scriptIndex(from, c.text[0]);
                if (i < 0) break;
                drop();
                const QString mapped(to[i]);
                run.push_back(add(nodes::sym(mapped, atomForCharacter(mapped), c.span)));
                rs = rs.cover(c.span);
            }
            const NodeId r = add(nodes::row(std::move(run), rs));
            NodeId& slot = up ? sup : sub;
            if (slot == kNoNode) {
                slot = r;
            } else {
                std::vector<NodeId> kids = rowChildren(slot);
                if (node(slot).kind == NodeKind::row && std::get<bool>(node(slot).props[0].second))
                    kids = {slot};
                for (NodeId k : rowChildren(r)) kids.push_back(k);
                slot = add(nodes::row(std::move(kids), spanOf(slot).cover(rs)));
            }
            end = rs.end;
            continue;
        }
        break;
    }
    if (sub == kNoNode && sup == kNoNode) return base;
    return _tree.addScripts(base, sub, sup, {start, end});
}

NodeId LatexParser::plainSymbol(const Token& t, AtomType atom, bool count) {
    if (count) ++_nodeCount;
    // Made before the drop: the token may be the one waiting on the stack.
    const NodeId s = _tree.addSym(t.isChar(u'-')   ? minusSign()
                                  : t.isChar(u'*') ? asteriskSign()
                                                   : t.text,
                                  atom, t.span);
    drop();
    return s;
}

bool LatexParser::endsAtom(const Token& next) {
    // What the scripts loop stops at before anything else: a character that makes no script (typed
    // ASCII other than ^ _ ', below every Unicode script character), the end, or a control word that
    // is none of \limits, \nolimits and \displaylimits by its length. Anything else is looked at there.
    switch (next.kind) {
        case TokenKind::character: {
            if (next.noexpand) return true;
            if (next.text.size() != 1) return false;
            const char16_t c = next.text[0].unicode();
            return c < 0xB2 && c != u'^' && c != u'_' && c != u'\'';
        }
        case TokenKind::eof:
            return true;
        case TokenKind::controlWord:
        case TokenKind::controlSymbol: {
            const qsizetype n = next.text.size();
            return next.noexpand || (n != 7 && n != 9 && n != 14);
        }
        default:
            return false;
    }
}

NodeId LatexParser::plainGroup(int groupStart) {
    // "{a}", "{n+1}" as the text has them (x^{2}, \frac{a}{b}): plain characters, none a prime after
    // another, and the closing brace, which no expansion can change, read straight from the lexer
    // into what the row's loop makes of them: each character's symbol (no scripts follow one) in a
    // braced row that spans the group, the brace read.
    if (_aborted || mode() != Mode::math || !_x->readsText()) return kNoNode;
    Lexer& lexer = _x->lexer();
    constexpr int kMost = 16;
    int n = 0;
    for (char16_t c; (c = lexer.unitAhead(n)) != u'}'; ++n)
        if (n == kMost || plainAtom(c) < 0 || (n > 0 && c == u'\'')) return kNoNode;
    if (n == 0 || qint64(_nodeCount) + n > _opts.maxNodes) return kNoNode;  // each is an atom
    NodeId kids[kMost];
    for (int i = 0; i < n; ++i) {
        const char16_t c = lexer.unitAhead(0);
        const Token t = lexer.takeCharacter(c);
        kids[i] = _tree.addSym(c == u'-'   ? minusSign()
                               : c == u'*' ? asteriskSign()
                                           : t.text,
                               AtomType(plainAtom(c)), t.span);
    }
    _nodeCount += n;
    const Token close = lexer.takeCharacter(u'}');
    return _tree.addRow(kids, size_t(n), {groupStart, close.span.end}, true, false);
}

NodeId LatexParser::parseBase() {
    const Token t = peek();
    return parseBase(t);
}


NodeId LatexParser::parseBase(const Token& t) {
    try {
        countAtom(t);
    } catch (const LimitExceeded& e) {
        abort(e);
        return kNoNode;
    }
    if (const int atom = plainAtom(t); atom >= 0) return plainSymbol(t, AtomType(atom), false);
    if (t.kind == TokenKind::character && t.noexpand) return character(t);
    if (t.kind == TokenKind::verb) {
        drop();
        QString body = t.text.mid(t.text.startsWith(u"\\verb*") ? 6 : 5);
        if (!t.unterminated && body.size() >= 2)
            body = body.mid(1, body.size() - 2);
        else if (!body.isEmpty())
            body = body.mid(1);
        if (t.unterminated) incomplete(QStringLiteral("the closing delimiter of \\verb"), t.span);
        return add(nodes::verb(body, t.text.startsWith(u"\\verb*"), t.span));
    }
    if (t.isControl()) return command(t);
    if (t.kind != TokenKind::character) {
        drop();
        return kNoNode;
    }
    if (t.isChar(u'{')) return group();
    if (t.isChar(u'$') && mode() == Mode::text) {
        drop();
        return mathIsland(t, QStringLiteral("$"));
    }
    return character(t);
}

NodeId LatexParser::character(const Token& t) {
    drop();
    if (t.noexpand) return _tree.addSym(t.text, atomForCharacter(t.text), t.span);
    if (t.isChar(u'#'))
        return errorNode(QStringLiteral("parameterOutsideMacro"),
                         QStringLiteral("# is only allowed inside a macro definition; use \\# for the sign"),
                         t);
    if (t.isChar(u'^') || t.isChar(u'_')) {
        _x->push(t);
        return kNoNode;
    }
    if (t.text.size() >= 2)
        if (NodeId a = combiningAccent(t); a != kNoNode) return a;
    if (t.text.size() == 1 && t.text[0].unicode() >= 0x1E00 && t.text[0].unicode() <= 0x1EFF) {
        const QString d = t.text.normalized(QString::NormalizationForm_D);
        if (d.size() >= 2) {
            Token dt = t;
            dt.text = d;
            if (NodeId a = combiningAccent(dt); a != kNoNode) return a;
        }
    }
    if (t.text.size() == 1 && (superscriptIndex(t.text[0]) >= 0 || subscriptIndex(t.text[0]) >= 0)) {
        _x->push(t);
        return kNoNode;
    }
    const QString& shown = t.isChar(u'-') ? minusSign() : t.isChar(u'*') ? asteriskSign() : t.text;
    const AtomType atom = atomForCharacter(t.text);
    if (atom == AtomType::op) {
        const NodeId body = _tree.addSym(shown, AtomType::op, t.span);
        return _tree.addOp(body, true, limitsByChar().contains(shown), QString(), t.span);
    }
    return _tree.addSym(shown, atom, t.span);
}

NodeId LatexParser::combiningAccent(const Token& t) {
    const QList<uint> cps = t.text.toUcs4();
    int n = int(cps.size());
    int k = n;
    while (k > 1 && !combiningAccentChar(char32_t(cps[k - 1])).isEmpty()) --k;
    if (k == n) return kNoNode;
    QString baseText;
    for (int i = 0; i < k; ++i) baseText += QString::fromUcs4(reinterpret_cast<const char32_t*>(&cps[i]), 1);
    NodeId cur = add(nodes::sym(baseText, atomForCharacter(baseText), t.span));
    for (int i = k; i < n && !_aborted; ++i) {
        // Each mark is an accent node: stacked marks count against the atom bound one by one.
        try {
            countAtom(t);
        } catch (const LimitExceeded& e) {
            abort(e);
            break;
        }
        cur = _tree.addAccent(cur, combiningAccentChar(char32_t(cps[i])), false, false, QString(), t.span);
    }
    return cur;
}

bool LatexParser::stopsArgument(const Token& t) const {
    if (t.kind == TokenKind::character) {
        if (t.noexpand) return false;
        return t.isChar(u'}') || t.isChar(u'&') || t.isChar(u'^') || t.isChar(u'_');
    }
    if (!t.isControl()) return false;
    // Latin-1 views, told apart by length first: no hash of the name for every argument read.
    const QString& n = t.text;
    using L = QLatin1StringView;
    return n == L("\\\\") || n == L("\\cr") || n == L("\\end") || n == L("\\right") || n == L("\\middle") ||
           n == L("\\endgroup");
}

// Looked at before expanding: expanding would run the definition and read what follows it.
void LatexParser::refuseDefinitionArgument(const Token& command) {
    skipRawSpaces();
    const Token& raw = peekRaw();
    if (!isDefinitionCommand(_table, raw)) return;
    const bool script = command.isChar(u'^') || command.isChar(u'_');
    error(script ? QStringLiteral("missingScript") : QStringLiteral("missingArgument"),
          QStringLiteral("Missing { inserted: %1 cannot be the %2 of %3")
              .arg(raw.text, script ? QStringLiteral("script") : QStringLiteral("argument"), command.text),
          raw.span);
}

NodeId LatexParser::mathArgument(const Token& command) {
    // A group as the text has it (\frac{a}{b}) passes every test below, whose readers skip the
    // blanks before it: read at once.
    skipBlanks();
    if (!_aborted && _x->readsText() && _x->lexer().unitAhead(0) == u'{') return group();
    refuseDefinitionArgument(command);
    skipSpaces();
    const Token t = peek();
    if (t.isEof()) {
        incomplete(QStringLiteral("an argument for ") + command.text, t.span);
        return add(nodes::incomplete(QString(), {t.span.start, t.span.start}));
    }
    if (stopsArgument(t)) {
        error(QStringLiteral("missingArgument"), QStringLiteral("Expected an argument for ") + command.text,
              t.span);
        return add(nodes::error(QStringLiteral("missingArgument"), QString(), {t.span.start, t.span.start}));
    }
    if (t.isChar(u'{') && !t.noexpand) return group();
    if (mode() == Mode::text && t.kind == TokenKind::character) {
        drop();
        return add(nodes::text(t.text, t.span));
    }
    if (mode() == Mode::text && t.isSpace()) {
        drop();
        return add(nodes::text(QStringLiteral(" "), t.span));
    }
    const NodeId b = parseBase(t);
    return b != kNoNode ? b : emptyRow(t.span.start);
}

NodeId LatexParser::textArgument(const Token& command) {
    const Mode saved = mode();
    setMode(Mode::text);
    const NodeId a = mathArgument(command);
    setMode(saved);
    return a;
}

NodeId LatexParser::scriptArg(const Token& script) {
    refuseDefinitionArgument(script);
    skipSpaces();
    const Token t = peek();
    const bool up = script.isChar(u'^');
    if (t.isEof()) {
        incomplete(up ? QStringLiteral("a superscript") : QStringLiteral("a subscript"), t.span);
        return add(nodes::incomplete(QString(), {script.span.end, script.span.end}));
    }
    if (stopsArgument(t))
        return errorNode(
            QStringLiteral("missingScript"),
            QStringLiteral("Expected a %1 after %2").arg(up ? "superscript" : "subscript", script.text),
            script);
    // A plain character (x^2) is its own argument: mathArgument would find no definition command, no
    // blank, no stop and no group before it, and read it as this base.
    if (mode() == Mode::math && plainAtom(t) >= 0) {
        const NodeId b = parseBase(t);
        return b != kNoNode ? b : emptyRow(t.span.start);
    }
    return mathArgument(script);
}

NodeId LatexParser::group() {
    const Token o = pop();
    return nestedOrNull(o, [&] {
        if (const NodeId r = plainGroup(o.span.start); r != kNoNode) return r;
        // The group's definitions end with its row, before the closing brace is read.
        std::optional<GroupGuard> g(std::in_place, _table);
        Stops s;
        s.untilBrace = true;
        const auto [row, stop] = parseRow(s, true, o.span.start);
        g.reset();
        const bool open = stop.isEof();
        if (open)
            incomplete(QStringLiteral("}"), stop.span);
        else
            drop();
        if (row != kNoNode) return row;
        return add(nodes::row({}, {o.span.start, open ? _length : stop.span.end}, true, open));
    });
}

NodeId LatexParser::symbolNode(const Token& t, const SymbolInfo& info) {
    const NodeId s = _tree.addSym(info.text, info.atom, t.span, t.text, info.variant);
    if (info.atom != AtomType::op) return s;
    return _tree.addOp(s, true, limitsByName().contains(t.text), t.text, t.span);
}

NodeId LatexParser::namedOperator(const Token& t, const QString& name, bool defaultLimits) {
    RowKids kids;
    for (QChar c : name)
        kids.push_back(_tree.addSym(c.unicode() < 256 ? Lexer::latin1String(c.unicode()) : QString(c),
                                    AtomType::ord, t.span));
    const NodeId body = makeRow(kids, t.span, false, false);
    return _tree.addOp(body, false, defaultLimits, t.text, t.span);
}

// ---- switches

bool LatexParser::isSwitch(const QString& name) const {
    return fontSwitch(name) || styleSwitch(name) || sizeSwitch(name) > 0;
}

NodeId LatexParser::beginSwitch(const Token& t, NodeId row) {
    const SourceSpan span = spanOf(row).cover(t.span);
    if (t.text == u"\\color") return row;  // replaced below by the colour read first
    if (auto s = styleSwitch(t.text)) return add(nodes::style(row, *s, span));
    if (int z = sizeSwitch(t.text); z > 0) return add(nodes::size(row, z, span));
    if (auto f = fontSwitch(t.text)) {
        if (mode() == Mode::text) {
            if (auto tf = textFontSwitch(t.text)) {
                if (*tf == u"textrm") return _tree.addFont(row, QStringLiteral("textnormal"), span);
                const NodeId inner = _tree.addFont(row, *tf, span);
                return _tree.addFont(inner, QStringLiteral("textnormal"), span);
            }
        }
        if (t.text == u"\\boldmath" && mode() == Mode::math)
            nonstrict(QStringLiteral("boldmathInMath"),
                      QStringLiteral("\\boldmath is for text (it changes the math that follows)"), t.span);
        return _tree.addFont(row, *f, span);
    }
    return row;
}

// ---- public entry

ParseResult parseLatex(const QString& text, const ParseOptions& options) {
    LatexParser p(text, options);
    return p.parse();
}

ParseResult parseLatex(const QString& text) {
    static const ParseOptions defaults;
    return parseLatex(text, defaults);
}

}  // namespace tovik::latex
