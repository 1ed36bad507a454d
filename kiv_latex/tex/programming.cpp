// TeX programming for formulas: conditionals, \loop, \csname, \string, case changes and the LaTeX
// counter commands.
#include <QSet>

#include "kiv_latex/tex/expander.h"
#include "kiv_latex/tex/primitives_p.h"
#include "kiv_latex/tex/registers.h"
#include "kiv_latex/tex/scanner.h"

namespace tovik::latex {

namespace {

bool isConditional(const Token& t) {
    return t.kind == TokenKind::controlWord && t.text.startsWith(u"\\if");
}

// Skips raw tokens of a false branch: up to the matching \else (when stopAtElse) or \fi, or,
// for \ifcase, to the wanted \or. Returns the token that ended the skip.
QString skipBranch(MacroExpander& e, bool stopAtElse, int orsToSkip = -1) {
    int depth = 0;
    int ors = 0;
    for (;;) {
        const Token t = e.popRaw();
        if (t.isEof()) return QString();
        if (t.kind != TokenKind::controlWord) continue;
        if (isConditional(t)) {
            ++depth;
            continue;
        }
        if (t.text == u"\\fi") {
            if (depth == 0) return t.text;
            --depth;
            continue;
        }
        if (depth > 0) continue;
        if (t.text == u"\\else" && stopAtElse) return t.text;
        if (t.text == u"\\or" && orsToSkip >= 0 && ++ors == orsToSkip) return t.text;
    }
}

TokenList branch(MacroExpander& e, bool condition) {
    if (condition) {
        ++e.openConditionals;
        return {};
    }
    if (skipBranch(e, true) == u"\\else") ++e.openConditionals;
    return {};
}

Token rawNonSpace(MacroExpander& e) {
    e.skipRawSpaces();
    return e.popRaw();
}

// The meaning of a token for \ifx.
bool sameMeaning(MacroExpander& e, const Token& a, const Token& b) {
    auto charOf = [&](const Token& t) -> std::optional<Token> {
        if (!t.isControl()) return t;
        const Macro m = e.table()[t.text];
        if (m.isValid() && m.letChar()) return *m.letChar();
        if (m.isLet() && !m.token().isControl()) return m.token();
        return std::nullopt;
    };
    const auto ca = charOf(a), cb = charOf(b);
    if (ca || cb) return ca && cb && ca->kind == cb->kind && ca->text == cb->text;
    const Macro ma = e.table()[a.text], mb = e.table()[b.text];
    if (!ma.isValid() || !mb.isValid())
        return !ma.isValid() && !mb.isValid() && !e.isDefined(a.text) && !e.isDefined(b.text);
    if (ma.sameAs(mb)) return true;
    if (ma.isToken() && mb.isToken())
        return ma.numArgs() == mb.numArgs() && ma.body() == mb.body() && !ma.delimiters() && !mb.delimiters();
    if (ma.isLet() && mb.isLet()) return ma.token() == mb.token();
    return false;
}

QString counterName(MacroExpander& e) {
    return argumentText(e.readArgument().tokens).trimmed();
}

std::optional<RegisterRef> counter(MacroExpander& e, const QString& name, const Token& t) {
    auto ref = registerOf(e.table(), QStringLiteral("\\c@") + name);
    if (!ref)
        e.report(QStringLiteral("undefinedCounter"), QStringLiteral("No counter '%1' defined").arg(name),
                 t.span);
    return ref;
}

qint64 counterValue(MacroExpander& e, const RegisterRef& ref) {
    const RegisterValue v = registerValue(e.table(), ref);
    return std::holds_alternative<qint64>(v) ? std::get<qint64>(v) : 0;
}

// Steps a counter and resets the counters numbered within it, each once (cycles cannot loop).
void stepCounter(MacroExpander& e, const QString& name, const RegisterRef& ref) {
    setRegister(e.table(), ref, clampTexInt(counterValue(e, ref) + 1), true);
    QSet<QString> visited{name};
    QStringList queue{name};
    while (!queue.isEmpty()) {
        const QString c = queue.takeFirst();
        const StateValue v = e.table().state(QStringLiteral("cl:") + c);
        const auto* children = std::get_if<QStringList>(&v);
        if (!children) continue;
        for (const QString& child : *children) {
            if (visited.contains(child)) continue;
            visited.insert(child);
            if (auto r = registerOf(e.table(), QStringLiteral("\\c@") + child))
                setRegister(e.table(), *r, qint64(0), true);
            queue << child;
        }
    }
}

QString formatCounter(const QString& style, qint64 n) {
    if (style == u"\\arabic") return QString::number(n);
    if (style == u"\\alph" || style == u"\\Alph") {
        if (n < 1 || n > 26) return QString();
        const QChar c(char16_t((style == u"\\alph" ? 'a' : 'A') + n - 1));
        return QString(c);
    }
    if (style == u"\\roman" || style == u"\\Roman") {
        if (n <= 0 || n > 100000) return QString();
        static const std::pair<int, const char*> table[] = {
            {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
            {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
        QString s;
        for (const auto& [v, r] : table)
            while (n >= v && s.size() < 200) {
                s += QLatin1String(r);
                n -= v;
            }
        return style == u"\\Roman" ? s.toUpper() : s;
    }
    if (style == u"\\fnsymbol") {
        static const char16_t* const symbols[] = {u"*",      u"\u2020",       u"\u2021",
                                                  u"\u00A7", u"\u00B6",       u"\u2016",
                                                  u"**",     u"\u2020\u2020", u"\u2021\u2021"};
        if (n < 1 || n > 9) return QString();
        return QString::fromUtf16(symbols[n - 1]);
    }
    return QString::number(n);
}

TokenList textTokens(const QString& text, SourceSpan span) {
    TokenList out = lexTextAt(text, span);
    if (!out.empty() && out.back().isEof()) out.pop_back();
    return out;
}

}  // namespace

void addProgrammingPrimitives(MacroMap& m) {
    auto fn = [&](const char* name, MacroHandler h) {
        m.set(QString::fromLatin1(name), Macro::function(std::move(h)));
    };

    // Conditionals.
    fn("\\iftrue", [](MacroExpander& e, const Token&) { return branch(e, true); });
    fn("\\iffalse", [](MacroExpander& e, const Token&) { return branch(e, false); });
    fn("\\else", [](MacroExpander& e, const Token&) {
        if (e.openConditionals > 0) --e.openConditionals;
        skipBranch(e, false);
        return TokenList();
    });
    fn("\\or", [](MacroExpander& e, const Token&) {
        if (e.openConditionals > 0) --e.openConditionals;
        skipBranch(e, false);
        return TokenList();
    });
    fn("\\fi", [](MacroExpander& e, const Token&) {
        if (e.openConditionals > 0) --e.openConditionals;
        return TokenList();
    });
    fn("\\ifnum", [](MacroExpander& e, const Token&) {
        TexScanner s(e);
        const qint64 a = s.scanInt().value_or(0);
        e.skipSpaces();
        const Token rel = e.pop();
        const qint64 b = s.scanInt().value_or(0);
        const bool c = rel.isChar(u'<') ? a < b : rel.isChar(u'>') ? a > b : a == b;
        return branch(e, c);
    });
    fn("\\ifdim", [](MacroExpander& e, const Token&) {
        TexScanner s(e);
        const double a = s.scanDimen().value_or(TexLength()).sizeInPoints();
        e.skipSpaces();
        const Token rel = e.pop();
        const double b = s.scanDimen().value_or(TexLength()).sizeInPoints();
        const bool c = rel.isChar(u'<') ? a < b : rel.isChar(u'>') ? a > b : a == b;
        return branch(e, c);
    });
    fn("\\ifodd", [](MacroExpander& e, const Token&) {
        TexScanner s(e);
        return branch(e, s.scanInt().value_or(0) % 2 != 0);
    });
    fn("\\ifx", [](MacroExpander& e, const Token&) {
        const Token a = rawNonSpace(e);
        const Token b = rawNonSpace(e);
        return branch(e, sameMeaning(e, a, b));
    });
    fn("\\if", [](MacroExpander& e, const Token&) {
        e.skipSpaces();
        const Token a = e.pop();
        e.skipSpaces();
        const Token b = e.pop();
        const bool c =
            (a.isControl() && b.isControl()) || (!a.isControl() && !b.isControl() && a.text == b.text);
        return branch(e, c);
    });
    fn("\\ifdefined", [](MacroExpander& e, const Token&) {
        const Token a = rawNonSpace(e);
        return branch(e, a.isControl() && (e.table()[a.text].isValid() || e.isDefined(a.text)));
    });
    fn("\\ifcsname", [](MacroExpander& e, const Token&) {
        QString name = QStringLiteral("\\");
        for (Token t = e.pop(); !t.isEof() && t.text != u"\\endcsname"; t = e.pop()) name += t.text;
        return branch(e, e.table()[name].isValid() || e.isDefined(name));
    });
    fn("\\ifmmode", [](MacroExpander& e, const Token&) { return branch(e, e.mode == Mode::math); });
    fn("\\ifcase", [](MacroExpander& e, const Token&) {
        TexScanner s(e);
        const qint64 n = s.scanInt().value_or(0);
        if (n == 0) {
            ++e.openConditionals;
            return TokenList();
        }
        const QString end = skipBranch(e, true, n > 1000000 ? 1000000 : int(n));
        if (end == u"\\or" || end == u"\\else") ++e.openConditionals;
        return TokenList();
    });
    fn("\\newif", [](MacroExpander& e, const Token&) {
        const Token t = rawNonSpace(e);
        if (!t.isControl() || !t.text.startsWith(u"\\if") || t.text.size() <= 3) return TokenList();
        const QString base = t.text.mid(3);
        const QString name = t.text;
        e.table().set(name, e.table()[QStringLiteral("\\iffalse")]);
        e.table().set(QStringLiteral("\\") + base + QStringLiteral("true"),
                      Macro::function([name](MacroExpander& x, const Token&) {
                          x.table().set(name, x.table()[QStringLiteral("\\iftrue")]);
                          return TokenList();
                      }));
        e.table().set(QStringLiteral("\\") + base + QStringLiteral("false"),
                      Macro::function([name](MacroExpander& x, const Token&) {
                          x.table().set(name, x.table()[QStringLiteral("\\iffalse")]);
                          return TokenList();
                      }));
        return TokenList();
    });

    // \loop ... \repeat, the plain TeX way: \iterate runs the body while its final test holds.
    fn("\\loop", [](MacroExpander& e, const Token& t) {
        TokenList body;
        int depth = 0;
        for (Token x = e.popRaw(); !x.isEof(); x = e.popRaw()) {
            if (x.isChar(u'{')) ++depth;
            if (x.isChar(u'}')) --depth;
            if (depth <= 0 && x.kind == TokenKind::controlWord && x.text == u"\\repeat") break;
            body.push_back(std::move(x));
        }
        auto cw = [&](const char* n) {
            return Token(TokenKind::controlWord, QString::fromLatin1(n), t.span);
        };
        auto ch = [&](char c) { return Token(TokenKind::character, QString(QChar(c)), t.span); };
        TokenList out = {cw("\\def"), cw("\\iterate"), ch('{')};
        out.insert(out.end(), body.begin(), body.end());
        for (const Token& x : {cw("\\relax"), cw("\\expandafter"), cw("\\iterate"), cw("\\fi"), ch('}'),
                               cw("\\iterate"), cw("\\let"), cw("\\iterate"), cw("\\relax")})
            out.push_back(x);
        return out;
    });

    // Names and strings.
    fn("\\csname", [](MacroExpander& e, const Token& t) {
        QString name = QStringLiteral("\\");
        for (Token x = e.pop(); !x.isEof() && x.text != u"\\endcsname"; x = e.pop())
            if (!x.isControl()) name += x.text;
        if (!e.table()[name].isValid() && !e.isDefined(name))
            e.table().set(name, Macro::let(Token(TokenKind::controlWord, QStringLiteral("\\relax"), t.span)));
        return TokenList{Token(name.size() == 2 && !Lexer::isLetter(name[1].unicode())
                                   ? TokenKind::controlSymbol
                                   : TokenKind::controlWord,
                               name, t.span)};
    });
    fn("\\endcsname", [](MacroExpander&, const Token&) { return TokenList(); });
    fn("\\string", [](MacroExpander& e, const Token& t) {
        const Token x = e.popRaw();
        TokenList out;
        for (QChar c : x.text) out.emplace_back(TokenKind::character, QString(c), t.span);
        return out;
    });
    auto caseChange = [](bool upper) {
        return [upper](MacroExpander& e, const Token&) {
            TokenList tokens = e.readArgument().tokens;
            for (Token& x : tokens)
                if (x.kind == TokenKind::character) x.text = upper ? x.text.toUpper() : x.text.toLower();
            return tokens;
        };
    };
    fn("\\uppercase", caseChange(true));
    fn("\\lowercase", caseChange(false));

    // LaTeX counters.
    fn("\\newcounter", [](MacroExpander& e, const Token& t) {
        const QString name = counterName(e);
        std::optional<QString> parent;
        if (auto o = e.readOptionalArgument()) parent = argumentText(o->tokens).trimmed();
        if (name.isEmpty()) return TokenList();
        if (registerOf(e.table(), QStringLiteral("\\c@") + name)) {
            e.report(QStringLiteral("counterExists"),
                     QStringLiteral("Counter '%1' already defined").arg(name), t.span);
            return TokenList();
        }
        bindRegister(e.table(), QStringLiteral("\\c@") + name,
                     RegisterRef{RegisterKind::count, QStringLiteral("c@") + name, qint64(0)});
        e.table().set(QStringLiteral("\\the") + name, Macro::parse(QStringLiteral("\\arabic{%1}").arg(name)));
        if (parent) {
            const StateValue v = e.table().state(QStringLiteral("cl:") + *parent);
            QStringList list =
                std::holds_alternative<QStringList>(v) ? std::get<QStringList>(v) : QStringList();
            if (!list.contains(name)) list << name;
            e.table().setState(QStringLiteral("cl:") + *parent, list);
        }
        return TokenList();
    });
    fn("\\setcounter", [](MacroExpander& e, const Token& t) {
        const QString name = counterName(e);
        const MacroArgument value = e.readArgument();
        const qint64 n = scanTokens<qint64>(e, value.tokens, t.span,
                                            [](TexScanner& s) { return s.scanInt().value_or(0); });
        if (auto ref = counter(e, name, t)) setRegister(e.table(), *ref, clampTexInt(n), true);
        return TokenList();
    });
    fn("\\addtocounter", [](MacroExpander& e, const Token& t) {
        const QString name = counterName(e);
        const MacroArgument value = e.readArgument();
        const qint64 n = scanTokens<qint64>(e, value.tokens, t.span,
                                            [](TexScanner& s) { return s.scanInt().value_or(0); });
        if (auto ref = counter(e, name, t))
            setRegister(e.table(), *ref, clampTexInt(counterValue(e, *ref) + n), true);
        return TokenList();
    });
    auto step = [](MacroExpander& e, const Token& t) {
        const QString name = counterName(e);
        if (auto ref = counter(e, name, t)) stepCounter(e, name, *ref);
        return TokenList();
    };
    fn("\\stepcounter", step);
    fn("\\refstepcounter", step);
    fn("\\value", [](MacroExpander& e, const Token& t) {
        const QString name = counterName(e);
        if (!counter(e, name, t)) return TokenList{Token(TokenKind::character, QStringLiteral("0"), t.span)};
        return TokenList{Token(TokenKind::controlWord, QStringLiteral("\\c@") + name, t.span)};
    });
    for (const char* style : {"\\arabic", "\\roman", "\\Roman", "\\alph", "\\Alph", "\\fnsymbol"}) {
        const QString s = QString::fromLatin1(style);
        fn(style, [s](MacroExpander& e, const Token& t) {
            const QString name = counterName(e);
            const auto ref = counter(e, name, t);
            return textTokens(formatCounter(s, ref ? counterValue(e, *ref) : 0), t.span);
        });
    }
    fn("\\numberwithin", [](MacroExpander& e, const Token& t) {
        std::optional<QString> format;
        if (auto o = e.readOptionalArgument()) format = argumentText(o->tokens).trimmed();
        const QString name = counterName(e), parent = counterName(e);
        if (!counter(e, name, t) || !counter(e, parent, t)) return TokenList();
        const StateValue v = e.table().state(QStringLiteral("cl:") + parent);
        QStringList list = std::holds_alternative<QStringList>(v) ? std::get<QStringList>(v) : QStringList();
        if (!list.contains(name)) list << name;
        e.table().setState(QStringLiteral("cl:") + parent, list);
        e.table().set(
            QStringLiteral("\\the") + name,
            Macro::parse(QStringLiteral("\\the%1.%2{%3}").arg(parent, format.value_or("\\arabic"), name)));
        if (name == u"equation") e.table().setState(QStringLiteral("eqUser"), true, true);
        return TokenList();
    });
    for (const QString& c : latexCounters())
        m.set(QStringLiteral("\\the") + c, Macro::parse(QStringLiteral("\\arabic{%1}").arg(c)));
}

}  // namespace tovik::latex
