// Array preambles: column letters, paragraph widths, codes, separators, spacers, repetition and
// column types defined by the formula; the vertical position option; flexible columns.
#include "kiv_latex/tex/limits.h"
#include "kiv_latex/tex/parser_env_p.h"
#include "platform/text/ascii.h"

namespace tovik::latex {

using namespace Qt::Literals::StringLiterals;

namespace {

using limits::kMaxPreambleColumns;

// Reads array preambles such as "{l|*{2}{c}}" into column specs, along with the token helpers and
// the position option that go with them. columnSpec takes raw tokens one at a time up to the
// closing brace. Expanded macros, column types defined by the formula and repeated groups are
// pushed back into the input, so one loop handles whatever they produce. A bad column is reported
// and reading goes on, while an exceeded limit ends it with the columns found so far.
// resolveFlexibleColumns works on a finished list and gives X columns a width.
bool isLetterColumn(const Token& t) {
    return t.kind == TokenKind::character && (t.text == "l"_L1 || t.text == "c"_L1 || t.text == "r"_L1);
}

}  // namespace

QString tokenText(const TokenList& tokens) {
    QString s;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.isEof()) continue;
        if (t.isSpace()) {
            s += u' ';
            continue;
        }
        s += t.text;
        // Without the blank, "\alpha" followed by "x" would read back as the single command
        // "\alphax".
        if (t.kind == TokenKind::controlWord && i + 1 < tokens.size() && !tokens[i + 1].text.isEmpty() &&
            text::isAsciiLetter(tokens[i + 1].text[0]))
            s += u' ';
    }
    return s;
}

TokenList rawTokenGroup(LatexParser& p) {
    p.skipRawSpaces();
    Token first = p.popRaw();
    if (first.isEof()) return {};
    if (!first.isChar(u'{')) return {std::move(first)};
    TokenList out;
    int depth = 1;
    for (;;) {
        Token g = p.popRaw();
        if (g.isEof()) return out;
        // Braces marked noexpand do not count towards the depth and are kept like other tokens.
        // Inner braces are kept too, while the one that brings the depth to zero is not.
        if (g.kind == TokenKind::character && !g.noexpand) {
            if (g.isChar(u'{')) ++depth;
            if (g.isChar(u'}') && --depth == 0) return out;
        }
        out.push_back(std::move(g));
    }
}

std::optional<QString> positionOption(LatexParser& p) {
    p.skipRawSpaces();
    if (!p.peekRaw().isChar(u'[')) return std::nullopt;
    // Each token taken is remembered, so that something like "[tb]", which is no position option,
    // can be put back whole.
    TokenList kept{p.popRaw()};
    QString letter;
    for (;;) {
        Token t = p.popRaw();
        if (t.isEof()) return std::nullopt;
        kept.push_back(t);
        if (t.isSpace()) continue;
        if (letter.isEmpty()) {
            if (t.kind == TokenKind::character &&
                (t.text == "t"_L1 || t.text == "b"_L1 || t.text == "c"_L1)) {
                letter = t.text;
                continue;
            }
            break;
        }
        if (t.isChar(u']')) {
            // "[c]" is consumed but gives the same result as a missing option.
            if (letter == "c"_L1) return std::nullopt;
            return letter;
        }
        break;
    }
    // Each push goes in front of the one before, so going backwards makes "[" the next token
    // again.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) p.expander().push(*it);
    return std::nullopt;
}

std::vector<ColumnSpec> resolveFlexibleColumns(const std::vector<ColumnSpec>& cols,
                                               std::optional<Dimension> width) {
    int aligned = 0;
    bool flexible = false;
    for (const ColumnSpec& c : cols) {
        if (c.type != ColumnSpec::Type::align) continue;
        ++aligned;
        if (c.align == "X"_L1) flexible = true;
    }
    if (!flexible) return cols;
    // The width is divided among all aligned columns, not only the X ones: 12cm with "lXX" gives
    // each X column 4cm. The count cannot be zero here, because an X column is itself counted.
    const Dimension each =
        width ? Dimension{width->value / aligned, width->unit} : Dimension{10, LengthUnit::em};
    std::vector<ColumnSpec> out;
    out.reserve(cols.size());
    for (const ColumnSpec& c : cols) {
        if (c.type == ColumnSpec::Type::align && c.align == "X"_L1) {
            ColumnSpec p = ColumnSpec::letter(QStringLiteral("p"));
            p.width = each;
            out.push_back(p);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::vector<ColumnSpec> LatexParser::columnSpec(const Token& t) {
    Q_UNUSED(t);
    std::vector<ColumnSpec> cols;
    skipRawSpaces();
    const Token first = peekRaw();
    if (first.isEof()) {
        incomplete(QStringLiteral("a column specification"), first.span);
        return cols;
    }
    if (!first.isChar(u'{')) {
        popRaw();
        // Without braces a single letter is the whole preamble.
        if (isLetterColumn(first)) return {ColumnSpec::letter(first.text)};
        error(QStringLiteral("invalidColumnSpec"),
              QStringLiteral("Invalid column specification '%1'").arg(first.text), first.span);
        return cols;
    }
    popRaw();
    // Code from ">" waiting for its column. Separators and spacers do not go through append, so in
    // ">{a}|c" the code passes over the rule and reaches c.
    std::optional<QString> before;
    int steps = 0;  // expansions and column types, shared
    // Set with the first report of too many columns, so the tokens after it are skipped without
    // further errors.
    bool capped = false;
    auto append = [&](ColumnSpec s) {
        if (before) s = s.withCode(before, std::nullopt);
        before.reset();
        cols.push_back(std::move(s));
    };
    for (;;) {
        const Token c = popRaw();
        if (c.isEof()) {
            incomplete(QStringLiteral("}"), c.span);
            break;
        }
        if (c.isChar(u'}')) break;
        if (c.isSpace()) continue;
        if (int(cols.size()) >= kMaxPreambleColumns) {
            if (!capped)
                error(QStringLiteral("invalidColumnSpec"),
                      QStringLiteral("More than %1 columns in one column preamble").arg(kMaxPreambleColumns),
                      c.span);
            capped = true;
            continue;
        }
        const QString& x = c.text;
        // Tested before the defined column types, so a definition for l, c or r is not consulted
        // here.
        if (isLetterColumn(c)) {
            append(ColumnSpec::letter(x));
            continue;
        }
        // The macro is expanded by one step and the result is read by the next turns of the loop.
        // When the shared step count is used up, a control token falls through to the unknown
        // column error.
        if (steps < limits::kMaxColumnTypeExpansions && c.isControl() && _x->isExpandable(c)) {
            ++steps;
            _x->push(c);
            try {
                _x->expandOnce();
            } catch (const LimitExceeded& e) {
                abort(e);
                break;
            }
            continue;
        }
        if (steps < limits::kMaxColumnTypeExpansions && _table.hasAnyState()) {
            const StateValue v = _table.state(QStringLiteral("coltype:") + x);
            // Arguments are read from the input before the body is pushed in front of it. A body
            // may name other column types or its own; the step count ends a definition that keeps
            // producing itself.
            if (const Macro* m = std::get_if<Macro>(&v); m && m->isToken()) {
                ++steps;
                try {
                    std::vector<TokenList> args;
                    for (int i = 0; i < m->numArgs(); ++i) args.push_back(_x->readArgument().tokens);
                    TokenList body = MacroExpander::substitute(m->body(), args, c.span);
                    _x->produce(qint64(body.size()), c);
                    _x->pushAll(std::move(body));
                } catch (const LimitExceeded& e) {
                    abort(e);
                    break;
                }
                continue;
            }
        }
        if (c.kind != TokenKind::character) {
            error(QStringLiteral("invalidColumnSpec"), QStringLiteral("Unknown column type '%1'").arg(x),
                  c.span);
        } else if (x == "X"_L1) {
            append(ColumnSpec::letter(x));
        } else if (x == ">"_L1) {
            before = tokenText(rawTokenGroup(*this));
        } else if (x == "<"_L1) {
            const QString a = tokenText(rawTokenGroup(*this));
            // Walks back over separators and spacers to the last aligned column, so in "c|<{x}"
            // the code belongs to c. With no such column it is dropped.
            for (auto it = cols.rbegin(); it != cols.rend(); ++it)
                if (it->type == ColumnSpec::Type::align) {
                    it->after = a;
                    break;
                }
        } else if (x == "|"_L1 || x == ":"_L1) {
            ColumnSpec s;
            s.type = ColumnSpec::Type::separator;
            s.style = x == "|"_L1 ? LineStyle::solid : LineStyle::dashed;
            cols.push_back(s);
        } else if (x == "@"_L1 || x == "!"_L1) {
            // The material between columns is read in math mode whatever mode surrounds the array,
            // and the old mode is put back for the rest of the preamble.
            const Mode saved = mode();
            setMode(Mode::math);
            const NodeId content = mathArgument(c);
            setMode(saved);
            ColumnSpec sp;
            sp.type = ColumnSpec::Type::spacer;
            sp.content = asRow(content);
            cols.push_back(sp);
        } else if (x == "p"_L1 || x == "m"_L1 || x == "b"_L1) {
            const QString w = rawStringArg().value_or(QString());
            const bool cut = rawArgumentCut;
            const auto width = dimensionOf(w.trimmed(), &c);
            if (!width) {
                if (!cut)
                    error(QStringLiteral("invalidColumnSpec"),
                          QStringLiteral("Invalid width '%1' for a %2 column").arg(w, x), c.span);
                // An "l" column takes the place of one with a bad width, so the cells after it
                // stay in their columns.
                append(ColumnSpec::letter(QStringLiteral("l")));
            } else {
                ColumnSpec s = ColumnSpec::letter(x);
                s.width = width;
                append(s);
            }
        } else if (x == "*"_L1) {
            bool ok = false;
            const int n = rawStringArg().value_or(QString()).trimmed().toInt(&ok);
            const TokenList body = rawTokenGroup(*this);
            // "*{3}{c|}" reads on as "c|c|c|". A count that is no number gives zero copies, and
            // its group has been taken from the input all the same.
            const int times = ok ? std::clamp(n, 0, limits::kMaxColumnRepeat) : 0;
            // Repeated tokens count against the parse's token budget, so nesting cannot blow up.
            try {
                _x->produce(qint64(times) * qint64(body.size()), c);
            } catch (const LimitExceeded& e) {
                abort(e);
                break;
            }
            for (int i = 0; i < times; ++i)
                for (auto it = body.rbegin(); it != body.rend(); ++it) _x->push(*it);
        } else {
            error(QStringLiteral("invalidColumnSpec"), QStringLiteral("Unknown column type '%1'").arg(x),
                  c.span);
        }
    }
    return cols;
}

}  // namespace tovik::latex
