// The parser's argument readers: raw text, optional arguments, colours, lengths and sizes.
#include <QVarLengthArray>

#include "kiv_latex/tex/color.h"
#include "kiv_latex/tex/parser_commands_p.h"
#include "kiv_latex/tex/parser_p.h"
#include "kiv_latex/tex/scanner.h"

namespace tovik::latex {

using namespace Qt::Literals::StringLiterals;

namespace {

// The text of a raw argument, gathered without a reallocation per token and made a string once.
class RawText {
  public:
    void add(const QString& t) { _buf.append(t.constData(), t.size()); }
    void add(QChar c) { _buf.append(c); }
    QString take() const { return _buf.isEmpty() ? QString() : QString(_buf.constData(), _buf.size()); }

  private:
    QVarLengthArray<QChar, 64> _buf;
};

// Whether the code unit lexes as a token of itself whose text it is, in a raw argument: printable
// ASCII but the backslash and the comment sign (no control word, comment or run of blanks).
bool ownToken(char16_t c) {
    return c > u' ' && c < 127 && c != u'\\' && c != u'%';
}

}  // namespace

// A raw argument as the text has it, read in one piece when nothing waits and every unit up to the
// closing one is its own token: the text the token loop would gather, and the units read. The
// closing unit is a ']' outside braces or the '}' that closes depth braces.
std::optional<QString> LatexParser::rawArgumentFromText(bool bracket) {
    if (_aborted || !_x->readsText()) return std::nullopt;
    Lexer& lexer = _x->lexer();
    int depth = bracket ? 0 : 1;
    int n = 0;
    for (;; ++n) {
        const char16_t c = lexer.unitAhead(n);
        if (!ownToken(c)) return std::nullopt;
        if (c == u'{') ++depth;
        if (c == u'}' && --depth == 0 && !bracket) break;
        if (c == u']' && bracket && depth <= 0) break;
    }
    QString s = n > 0 ? QString(reinterpret_cast<const QChar*>(lexer.unitsAhead()), n) : QString();
    lexer.skipCharacters(n + 1);
    lastArgEnd = lexer.position();
    return s;
}

std::optional<QString> LatexParser::rawStringArg(bool optional) {
    rawArgumentCut = false;
    skipRawSpaces();
    const Token first = peekRaw();
    if (optional) {
        if (!first.isChar(u'[')) return std::nullopt;
        popRaw();
        if (auto s = rawArgumentFromText(true)) return s;
        RawText s;
        int depth = 0;
        for (;;) {
            const Token t = popRaw();
            if (t.isEof()) {
                rawArgumentCut = true;
                incomplete(QStringLiteral("]"), t.span);
                break;
            }
            if (t.isChar(u'{')) ++depth;
            if (t.isChar(u'}')) --depth;
            if (t.isChar(u']') && depth <= 0) {
                lastArgEnd = t.span.end;
                break;
            }
            s.add(t.text);
        }
        return s.take();
    }
    if (first.isEof()) {
        rawArgumentCut = true;
        incomplete(QStringLiteral("an argument"), first.span);
        return QString();
    }
    if (!first.isChar(u'{')) {
        if (stopsArgument(first)) {
            error(QStringLiteral("missingArgument"), QStringLiteral("Expected an argument"), first.span);
            return QString();
        }
        popRaw();
        lastArgEnd = first.span.end;
        return first.text;
    }
    popRaw();
    if (auto s = rawArgumentFromText(false)) return s;
    RawText s;
    int depth = 1;
    for (;;) {
        const Token t = popRaw();
        if (t.isEof()) {
            rawArgumentCut = true;
            incomplete(QStringLiteral("}"), t.span);
            lastArgEnd = _length;
            return s.take();
        }
        if (t.isChar(u'{')) ++depth;
        if (t.isChar(u'}') && --depth == 0) {
            lastArgEnd = t.span.end;
            return s.take();
        }
        s.add(t.text);
        if (t.kind == TokenKind::controlWord) {
            const QString& next = peekRaw().text;
            if (Lexer::isLetter(next.isEmpty() ? u' ' : next[0].unicode())) s.add(QChar(u' '));
        }
    }
}

std::optional<NodeId> LatexParser::optionalArgument() {
    if (!peekRaw().isChar(u'[')) return std::nullopt;
    const Token o = popRaw();
    return nestedOrNull(o, [&] {
        Stops s;
        s.bracket = true;
        auto [row, stop] = parseRow(s);
        if (stop.isEof()) {
            incomplete(QStringLiteral("]"), stop.span);
            return row;
        }
        drop();
        return row;
    });
}

std::optional<LatexColor> LatexParser::colorArg(const Token& cmd, const QString& model) {
    const QString own = rawStringArg(true).value_or(QString()).trimmed();
    const QString m = own.isEmpty() ? model.trimmed() : own;
    const QString spec = rawStringArg().value_or(QString()).trimmed();
    auto defined = [this](const QString& name) -> std::optional<LatexColor> {
        const Macro mac = _table[QStringLiteral("\\color@") + name];
        if (!mac.isToken()) return std::nullopt;
        return parseColor(argumentText(mac.body()));
    };
    const auto c = m.isEmpty() ? parseColor(spec, defined) : parseModelColor(m, spec, defined);
    if (c) return c;
    // A preamble still being typed stays quiet.
    if (rawArgumentCut) return std::nullopt;
    error(QStringLiteral("invalidColor"), QStringLiteral("Invalid colour '%1'").arg(spec), cmd.span);
    return std::nullopt;
}

// A length argument as a clamped size (kept for callers that read lengths by this name).
std::optional<Dimension> LatexParser::lengthArg(const Token& cmd, bool optional) {
    return sizeArg(cmd, optional);
}

std::optional<Dimension> LatexParser::scanLength(const Token& cmd, bool mu) {
    try {
        TexScanner sc(*_x);
        if (mu) {
            if (auto g = sc.scanGlue(true)) return g->length.toDimension();
            return std::nullopt;
        }
        if (auto l = sc.scanDimen()) {
            lastArgEnd = std::max(lastArgEnd, cmd.span.end);
            return l->toDimension();
        }
    } catch (const LimitExceeded& e) {
        abort(e);
    }
    return std::nullopt;
}

std::optional<Dimension> LatexParser::optionalGap() {
    if (peekRaw().isChar(u'*')) popRaw();
    if (!peekRaw().isChar(u'[')) return std::nullopt;
    // The bracket stands in for the command in messages ("... for [").
    const Token bracket = peekRaw();
    return sizeArg(bracket, true);
}

QString LatexParser::delimiter(const Token& cmd, bool& ok) {
    ok = false;
    skipSpaces();
    const Token t = peek();
    if (t.isEof()) {
        incomplete(QStringLiteral("a delimiter after ") + cmd.text, t.span);
        return QStringLiteral(".");
    }
    QString text = t.text;
    if (t.isControl() && (text == "\\["_L1 || text == "\\]"_L1)) {
        nonstrict(QStringLiteral("escapedBracket"),
                  text + QStringLiteral(" is not a delimiter; read as ") + text.mid(1), t.span);
        text = text.mid(1);
    }
    const QString d = delimiterText(text);
    if (d.isEmpty()) {
        error(QStringLiteral("invalidDelimiter"),
              QStringLiteral("Invalid delimiter '%1' after %2").arg(t.text, cmd.text), t.span);
        if (!stopsArgument(t) && !t.isChar(u'{')) pop();
        lastDelimEnd = t.span.end;
        return QStringLiteral(".");
    }
    drop();
    ok = true;
    lastDelimEnd = t.span.end;
    return d;
}

}  // namespace tovik::latex
