// The parser's readers of lengths, glue, sizes and plain numbers, which the box, space and rule
// commands share: raw group tokens, glue arguments, sizes clamped to the largest allowed.
#include <cmath>

#include "kiv_latex/tex/lexer.h"
#include "kiv_latex/tex/limits.h"
#include "kiv_latex/tex/parser_p.h"
#include "kiv_latex/tex/registers.h"
#include "kiv_latex/tex/scanner.h"

namespace tovik::latex {

using namespace Qt::Literals::StringLiterals;

namespace {

using limits::kMaxEm;

// Gives how many of unit u make up one em, so dividing a value by it yields ems and multiplying
// turns ems back into u; clampSize does both. For example 36mu / 18 is 2em.
double emFactor(LengthUnit u) {
    switch (u) {
        case LengthUnit::em:
            return 1;
        case LengthUnit::ex:
            return 1 / 0.431;
        case LengthUnit::mu:
            return 18;
        default:
            // The remaining units go through points with an em fixed at 10pt; the current font
            // size plays no part.
            return 10 / unitPoints(u);
    }
}

}  // namespace

// Returns the tokens between the delimiters, without the outer pair. An empty list can mean an
// empty group, an absent optional argument or the end of input, so callers check rawArgumentCut,
// and glueArg looks for the bracket before calling.
TokenList LatexParser::rawGroupTokens(bool optional) {
    rawArgumentCut = false;
    skipRawSpaces();
    const Token first = peekRaw();
    if (!first.isChar(u'{') && !(optional && first.isChar(u'['))) {
        if (first.isEof()) {
            rawArgumentCut = true;
            if (!optional) incomplete(QStringLiteral("an argument"), first.span);
            return {};
        }
        // The token stays unread, because it belongs to whatever follows the command.
        if (optional) return {};
        // As in TeX, a mandatory argument without braces is the next single token.
        popRaw();
        lastArgEnd = first.span.end;
        return {first};
    }
    const bool bracket = first.isChar(u'[');
    popRaw();
    TokenList out;
    // Counts inner braces only, since the opener is already popped. In {a{b}c} the inner pair
    // takes depth to 1 and back to 0, and the next closing brace ends the group.
    int depth = 0;
    for (;;) {
        const Token t = popRaw();
        if (t.isEof()) {
            rawArgumentCut = true;
            incomplete(bracket ? QStringLiteral("]") : QStringLiteral("}"), t.span);
            lastArgEnd = _length;
            return out;
        }
        // Characters marked noexpand are kept as plain content and neither nest nor close the
        // group.
        if (t.kind == TokenKind::character && !t.noexpand) {
            if (t.isChar(u'{')) ++depth;
            if (t.isChar(u'}')) {
                if (depth == 0 && !bracket) {
                    lastArgEnd = t.span.end;
                    return out;
                }
                --depth;
            }
            // A bracket inside braces does not close the argument: [a{]}b] yields a{]}b.
            if (t.isChar(u']') && depth == 0 && bracket) {
                lastArgEnd = t.span.end;
                return out;
            }
        }
        out.push_back(t);
    }
}

// Reads a length either from a delimited group or, for a mandatory argument without a brace,
// straight from the input. The glue flag matters only in the second case; a group may hold plus
// and minus parts regardless. An absent optional argument gives nullopt with no error.
std::optional<TexGlue> LatexParser::glueArg(const Token& cmd, bool box, bool glue, bool optional) {
    skipRawSpaces();
    const Token next = peekRaw();
    if (optional && !next.isChar(u'[')) return std::nullopt;
    if (!optional && !next.isChar(u'{')) {
        // A macro body's kern (\mkern18mu) without the scanner: no keyword can follow a dimension.
        if (!glue && !box)
            if (const std::optional<int> mu = _x->takeWaitingMu()) {
                try {
                    // One space after the dimension ends it and must be swallowed, or it would
                    // remain as input after the command.
                    if (_x->peek().isSpace()) _x->pop();
                } catch (const LimitExceeded& e) {
                    abort(e);
                    return std::nullopt;
                }
                TexGlue v;
                v.length = TexLength::of(LengthUnit::mu, double(*mu));
                return v;
            }
        // A TeX-style length read from the live input (\kern3pt, \hskip 1em plus 1fil).
        QString kept;
        TexScanner sc(
            *_x,
            [&kept](const QString&, const QString& message, SourceSpan) {
                // Only the first complaint is kept; it is reported once, below, against the
                // command's span.
                if (kept.isEmpty()) kept = message;
            },
            box);
        std::optional<TexGlue> g;
        try {
            if (glue) {
                g = sc.scanGlue();
            } else if (auto l = sc.scanDimen()) {
                TexGlue v;
                v.length = *l;
                g = v;
            }
        } catch (const LimitExceeded& e) {
            abort(e);
            return std::nullopt;
        }
        // When the scanner sets either flag, its complaint is dropped and whatever it read is
        // returned.
        if (sc.incomplete || sc.keywordAtEnd) return g;
        if (!kept.isEmpty())
            error(QStringLiteral("invalidSize"), kept + QStringLiteral(" for ") + cmd.text, cmd.span);
        return g;
    }
    const TokenList tokens = rawGroupTokens(optional);
    const bool cut = rawArgumentCut;
    // Control sequences need the expander, so such a group skips the plain text parse and goes to
    // scanGlueTokens.
    const bool control =
        std::any_of(tokens.begin(), tokens.end(), [](const Token& t) { return t.isControl(); });
    const QString text = tokensText(tokens).trimmed();
    if (!control) {
        if (auto d = parseDimension(text)) {
            TexGlue g;
            g.length = TexLength::fromDimension(*d);
            return g;
        }
        // Text without these words gains nothing from the scanner and is rejected here, while {2em
        // plus 1fil} goes on to it.
        const QString lower = text.toLower();
        if (!lower.contains(u"plus") && !lower.contains(u"minus") && !lower.contains(u"fil") &&
            !lower.contains(u"true")) {
            if (!cut)
                error(QStringLiteral("invalidSize"),
                      QStringLiteral("Invalid size '%1' for %2").arg(text, cmd.text), cmd.span);
            return std::nullopt;
        }
    }
    // rawGroupTokens has already reported the unfinished group, so a partial length is not
    // scanned.
    if (cut) return std::nullopt;
    return scanGlueTokens(cmd, tokens, box);
}

// Puts the tokens back on the input with an end marker behind them, so the scanner reads them like
// live input and the marker separates them from the text after the command.
std::optional<TexGlue> LatexParser::scanGlueTokens(const Token& cmd, const TokenList& tokens, bool box) {
    const Token marker = scanEnd({cmd.span.end, cmd.span.end});
    TokenList pushed = tokens;
    pushed.push_back(marker);
    _x->pushAll(std::move(pushed));
    QString kept;
    std::optional<TexGlue> g;
    bool leftover = false;
    try {
        TexScanner sc(
            *_x,
            [&kept](const QString&, const QString& message, SourceSpan) {
                if (kept.isEmpty()) kept = message;
            },
            box);
        g = sc.scanGlue();
        // Drains everything up to and including the marker; otherwise the remains would be read as
        // document content. Anything but spaces counts as leftover and makes the size invalid,
        // though the glue that was read is still returned.
        for (Token t = _x->popRaw(); !t.isEof(); t = _x->popRaw()) {
            if (t.kind == TokenKind::controlWord && t.text == marker.text) break;
            if (!t.isSpace()) leftover = true;
        }
    } catch (const LimitExceeded& e) {
        abort(e);
        return std::nullopt;
    }
    if (!g || !kept.isEmpty() || leftover)
        error(QStringLiteral("invalidSize"),
              QStringLiteral("Invalid size '%1' for %2").arg(tokensText(tokens).trimmed(), cmd.text),
              cmd.span);
    return g;
}

// Keeps only the natural length, so {1em plus 1fil} gives 1em.
std::optional<Dimension> LatexParser::sizeArg(const Token& cmd, bool optional) {
    const auto g = glueArg(cmd, false, false, optional);
    if (!g) return std::nullopt;
    return clampSize(g->length.toDimension(), &cmd);
}

// Compares in ems but answers in the original unit. With maxSize 10, -360mu is -20em and becomes
// -180mu. A null cmd clamps without a diagnostic.
Dimension LatexParser::clampSize(Dimension d, const Token* cmd) {
    const double e = d.value / emFactor(d.unit);
    const double limit = std::min(_opts.maxSize, kMaxEm);
    if (!(std::abs(e) > limit)) return d;
    if (cmd) {
        // Beyond kMaxEm is an error even when maxSize is lower; between the two it is only a
        // warning. Either way the result is cut to the smaller limit.
        if (std::abs(e) > kMaxEm)
            error(QStringLiteral("dimensionTooLarge"),
                  QStringLiteral("Dimension too large for %1 (the largest is \\maxdimen, 16383.99999pt)")
                      .arg(cmd->text),
                  cmd->span);
        else
            _diagnostics.push_back(
                Diagnostic{QStringLiteral("dimensionTooLarge"),
                           QStringLiteral("Size for %1 larger than maxSize (%2em); clamped")
                               .arg(cmd->text, realText(_opts.maxSize)),
                           cmd->span, Severity::warning});
    }
    return Dimension{(e < 0 ? -1 : 1) * limit * emFactor(d.unit), d.unit};
}

// Unparsable text gives nullopt with no diagnostic, leaving the report to the caller.
std::optional<Dimension> LatexParser::dimensionOf(const QString& text, const Token* cmd) {
    const auto d = parseDimension(text);
    if (!d) return std::nullopt;
    return clampSize(*d, cmd);
}

// Reads a plain number without a unit. Text that is not a finite number gives nullopt silently,
// whereas one that is too large is reported and replaced by the limit with its sign kept.
std::optional<double> LatexParser::factor(const QString& text, const Token& cmd) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    if (v == 0 || std::abs(v) <= limits::kMaxDimenNumber) return v;
    error(QStringLiteral("dimensionTooLarge"),
          QStringLiteral("Number too large for %1 (the largest is 16383.99999)").arg(cmd.text), cmd.span);
    return v < 0 ? -limits::kMaxDimenNumber : limits::kMaxDimenNumber;
}

}  // namespace tovik::latex
