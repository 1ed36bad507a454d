// TeX programming for formulas: the conditionals, \csname, \string, \detokenize, \unexpanded, case
// changes, \loop and \mathpalette, and the LaTeX counter commands.
#include <QSet>

#include "kiv_latex/tex/expander.h"
#include "kiv_latex/tex/primitives_p.h"
#include "kiv_latex/tex/registers.h"
#include "kiv_latex/tex/scanner.h"

namespace tovik::latex {

namespace {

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

namespace {

// \setlength and \addtolength: a value of the register's own kind, assigned locally.
void setLength(MacroExpander& e, const Token& cmd, bool add) {
    const auto name = e.readMacroName();
    const MacroArgument value = e.readArgument();
    if (!name || e.endReached) return;
    const auto ref = registerOf(e.table(), name->text);
    if (!ref) {
        e.report(QStringLiteral("undefinedLength"),
                 name->text + QStringLiteral(" is not a length; define it with \\newlength"), name->span);
        return;
    }
    const SourceSpan span{cmd.span.start, std::max(cmd.span.end, value.end)};
    const RegisterKind kind = ref->kind;
    std::optional<RegisterValue> v = scanTokens<std::optional<RegisterValue>>(
        e, value.tokens, span, [kind](TexScanner& s) -> std::optional<RegisterValue> {
            switch (kind) {
                case RegisterKind::skip:
                case RegisterKind::muskip:
                    if (auto g = s.scanGlue(kind == RegisterKind::muskip)) return RegisterValue(*g);
                    return std::nullopt;
                case RegisterKind::dimen:
                    if (auto d = s.scanDimen()) return RegisterValue(*d);
                    return std::nullopt;
                default:
                    if (auto i = s.scanInt()) return RegisterValue(*i);
                    return std::nullopt;
            }
        });
    if (!v) return;
    if (add) {
        const RegisterValue current = registerValue(e.table(), *ref);
        if (auto* g = std::get_if<TexGlue>(&*v)) {
            if (auto* c = std::get_if<TexGlue>(&current)) *g = *c + *g;
        } else if (auto* l = std::get_if<TexLength>(&*v)) {
            if (auto* c = std::get_if<TexLength>(&current)) *l = *c + *l;
        } else if (auto* i = std::get_if<qint64>(&*v)) {
            if (auto* c = std::get_if<qint64>(&current)) *i = clampTexInt(*c + *i);
        }
    }
    setRegister(e.table(), *ref, std::move(*v));
    afterAssignment(e);
}

// \settowidth and its kin: a size estimated from the number of characters and spaces of the text.
void setToSize(MacroExpander& e, double emPerToken) {
    const auto name = e.readMacroName();
    const MacroArgument text = e.readArgument();
    if (!name || e.endReached) return;
    const auto ref = registerOf(e.table(), name->text);
    if (!ref) return;
    int count = 0;
    for (const Token& t : text.tokens)
        if (t.isSpace() || (t.kind == TokenKind::character && !t.isChar(u'{') && !t.isChar(u'}') &&
                            !t.isChar(u'^') && !t.isChar(u'_') && !t.isChar(u'$')))
            ++count;
    const TexLength size = TexLength::of(LengthUnit::em, emPerToken * count);
    if (ref->kind == RegisterKind::skip || ref->kind == RegisterKind::muskip)
        setRegister(e.table(), *ref, TexGlue{size});
    else
        setRegister(e.table(), *ref, size);
}

}  // namespace

std::optional<QString> csnameText(MacroExpander& e) {
    QString name = QStringLiteral("\\");
    for (;;) {
        const Token& next = e.peekRaw();
        if (next.isEof()) return std::nullopt;
        if (next.isControl() && next.text == u"\\endcsname") {
            e.popRaw();
            return name;
        }
        if (e.isExpandable(next)) {
            e.expandOnce();
            continue;
        }
        Token t = e.popRaw();
        if (t.kind == TokenKind::controlWord && t.span.end >= e.sourceEnd())
            return std::nullopt;  // being typed
        if (t.isControl()) {
            e.report(QStringLiteral("missingEndcsname"), QStringLiteral("Missing \\endcsname inserted"),
                     t.span);
            e.push(std::move(t));
            return name;
        }
        name += t.isSpace() ? QStringLiteral(" ") : t.text;
    }
}

TokenList stringTokens(const QString& text, SourceSpan span) {
    static const QString kOther = QStringLiteral("{}$&#^_~%\\");
    TokenList out;
    out.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        QString c = text.mid(i, n);
        i += n;
        if (c == u" ") {
            out.emplace_back(TokenKind::space, std::move(c), span);
            continue;
        }
        const bool other = n == 1 && kOther.contains(c[0]);
        out.emplace_back(TokenKind::character, std::move(c), span, other);
    }
    return out;
}

void addProgrammingPrimitives(MacroMap& m) {
    auto fn = [&](const char* name, MacroHandler h) {
        m.set(QString::fromLatin1(name), Macro::function(std::move(h)));
    };

    addConditionals(m);

    // Names and strings.
    fn("\\csname", [](MacroExpander& e, const Token& t) {
        const auto name = csnameText(e);
        if (!name) return TokenList();
        if (!definedName(e, *name))
            e.table().set(*name,
                          Macro::let(Token(TokenKind::controlWord, QStringLiteral("\\relax"), t.span)));
        return TokenList{Token(TokenKind::controlWord, *name, t.span)};
    });
    fn("\\endcsname", [](MacroExpander& e, const Token& t) {
        e.report(QStringLiteral("extraEndcsname"), QStringLiteral("Extra \\endcsname"), t.span);
        return TokenList();
    });
    fn("\\string", [](MacroExpander& e, const Token&) {
        const Token x = e.popRaw();
        if (x.isEof()) return TokenList();
        return stringTokens(x.isSpace() ? QStringLiteral(" ") : x.text, x.span);
    });
    fn("\\detokenize", [](MacroExpander& e, const Token& t) {
        return stringTokens(tokensText(e.readArgument().tokens), t.span);
    });
    fn("\\unexpanded", [](MacroExpander& e, const Token&) {
        TokenList tokens = e.readArgument().tokens;
        // Inside an \edef the marks keep the tokens unexpanded; the \edef removes them again.
        if (e.inEdef)
            for (Token& x : tokens)
                if (e.isExpandable(x)) x.noexpand = true;
        return tokens;
    });
    auto caseChange = [](bool upper) {
        return [upper](MacroExpander& e, const Token&) {
            TokenList tokens = e.readArgument().tokens;
            for (Token& x : tokens)
                if (x.kind == TokenKind::character && !x.noexpand)
                    x.text = upper ? x.text.toUpper() : x.text.toLower();
            return tokens;
        };
    };
    fn("\\uppercase", caseChange(true));
    fn("\\lowercase", caseChange(false));
    fn("\\MakeUppercase", caseChange(true));
    fn("\\MakeLowercase", caseChange(false));
    fn("\\ignorespaces", [](MacroExpander& e, const Token&) {
        e.skipSpaces();
        return TokenList();
    });

    // The plain TeX loop: \loop<body>\repeat runs the body while the conditional it ends with holds;
    // \repeat is \fi.
    m.set(QStringLiteral("\\loop"),
          Macro::parse(QStringLiteral("\\def\\body{#1}\\iterate"), 1, std::nullopt,
                       std::vector<TokenList>{{}, lexText(QStringLiteral("\\repeat"))}));
    m.set(QStringLiteral("\\iterate"),
          Macro::parse(QStringLiteral("\\body \\let\\next\\iterate \\else\\let\\next\\relax\\fi \\next")));
    m.set(QStringLiteral("\\mathpalette"),
          Macro::parse(
              QStringLiteral("\\mathchoice{#1\\displaystyle{#2}}{#1\\textstyle{#2}}{#1\\scriptstyle{#2}}"
                             "{#1\\scriptscriptstyle{#2}}"),
              2));

    // LaTeX lengths.
    fn("\\setlength", [](MacroExpander& e, const Token& t) {
        setLength(e, t, false);
        return TokenList();
    });
    fn("\\addtolength", [](MacroExpander& e, const Token& t) {
        setLength(e, t, true);
        return TokenList();
    });
    const std::pair<const char*, double> estimates[] = {
        {"\\settowidth", 0.5}, {"\\settoheight", 0.7}, {"\\settodepth", 0.2}, {"\\settototalheight", 0.9}};
    for (const auto& [name, em] : estimates)
        fn(name, [em = em](MacroExpander& e, const Token&) {
            setToSize(e, em);
            return TokenList();
        });
    m.set(QStringLiteral("\\stretch"), Macro::parse(QStringLiteral("0pt plus #1fill"), 1));
    m.set(QStringLiteral("\\@plus"), Macro::parse(QStringLiteral("plus")));
    m.set(QStringLiteral("\\@minus"), Macro::parse(QStringLiteral("minus")));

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
