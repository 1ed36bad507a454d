// TeX programming for formulas: the conditionals, \csname, \string, \detokenize, \unexpanded, case
// changes, \loop and \mathpalette, and the LaTeX counter commands.
#include <QSet>

#include "kiv_latex/tex/expander.h"
#include "kiv_latex/tex/primitives_p.h"
#include "kiv_latex/tex/registers.h"
#include "kiv_latex/tex/scanner.h"

namespace tovik::latex {

using namespace Qt::Literals::StringLiterals;

namespace {

// Takes the next argument and flattens it to plain text. At the end of the input the text may be
// cut short, so callers test e.endReached, or an empty name in \newcounter, before they act on it.
QString counterName(MacroExpander& e) {
    return argumentText(e.readArgument().tokens);
}

// Shared by the commands that require an existing counter; the span is the command's own, so the
// report points there and not at the argument.
void noCounter(MacroExpander& e, const Token& t, const QString& name) {
    e.report(QStringLiteral("undefinedCounter"), QStringLiteral("No counter '%1' defined").arg(name), t.span);
}

// A counter foo lives in the register bound to \c@foo, which keeps it apart from a length or macro
// called \foo. The result is empty when no such register is bound, and callers take that as an
// undefined counter.
std::optional<RegisterRef> counterRegister(MacroExpander& e, const QString& name) {
    return registerOf(e.table(), QStringLiteral("\\c@") + name);
}

// Reads a counter as an integer even if \c@name has been bound to another kind of register.
// Lengths convert to scaled points, 65536 to the point, so 2pt reads as 131072; a glue gives its
// natural length without stretch or shrink, and a token register gives 0.
qint64 counterValue(MacroExpander& e, const RegisterRef& ref) {
    const RegisterValue v = registerValue(e.table(), ref);
    if (auto* i = std::get_if<qint64>(&v)) return *i;
    if (auto* l = std::get_if<TexLength>(&v)) return clampTexInt(roundToInt64(l->sizeInPoints() * 65536));
    if (auto* g = std::get_if<TexGlue>(&v))
        return clampTexInt(roundToInt64(g->length.sizeInPoints() * 65536));
    return 0;
}

// The counters that stepping a counter resets: the formula's own list, else LaTeX's.
QStringList resetList(MacroTable& table, const QString& counter) {
    // A list stored in the state replaces the built-in one completely, even if it is empty. The
    // built-in table names just the direct child; deeper levels are reached by resetWithin, which
    // follows the chain.
    const StateValue v = table.state(QStringLiteral("cl:") + counter);
    if (auto* list = std::get_if<QStringList>(&v)) return *list;
    static const QHash<QString, QString> kBuiltin = {{"section", "subsection"},
                                                     {"subsection", "subsubsection"},
                                                     {"subsubsection", "paragraph"},
                                                     {"paragraph", "subparagraph"},
                                                     {"enumi", "enumii"},
                                                     {"enumii", "enumiii"},
                                                     {"enumiii", "enumiv"}};
    const auto it = kBuiltin.constFind(counter);
    return it == kBuiltin.cend() ? QStringList() : QStringList{*it};
}

// Starts from the effective list, so the first addition copies the built-in child into the stored
// one: adding equation to section stores subsection and equation. Without that copy the stored
// list would hide the built-in child. A child already listed is not added twice.
void addReset(MacroTable& table, const QString& counter, const QString& child) {
    QStringList list = resetList(table, counter);
    if (!list.contains(child)) list << child;
    table.setState(QStringLiteral("cl:") + counter, list, true);
}

// Resets the counters within a counter, following reset chains at most 17 levels deep. Level by
// level, each counter once: resetting again to 0 changes nothing, and lists that reset one
// another would otherwise multiply the work at every level.
void resetWithin(MacroExpander& e, const QString& counter) {
    constexpr int kMaxResetDepth = 17;
    // Seeded with the stepped counter itself, so a cycle that leads back to it is not followed a
    // second time.
    QSet<QString> seen{counter};
    QStringList level{counter};
    for (int depth = 0; depth < kMaxResetDepth && !level.isEmpty(); ++depth) {
        QStringList next;
        for (const QString& c : level)
            for (const QString& child : resetList(e.table(), c)) {
                // A listed child may have no register, since a reset list holds plain names. Such
                // a child is skipped, and the counters below it are not reached through it.
                const auto ref = counterRegister(e, child);
                if (!ref) continue;
                setRegister(e.table(), *ref, qint64(0), true);
                // Children join the next level on first sight. With section stepped, level one
                // holds subsection, level two subsubsection, and so on until a level comes out
                // empty or the depth limit is met.
                if (!seen.contains(child)) {
                    seen.insert(child);
                    next << child;
                }
            }
        level = std::move(next);
    }
}

// Greedy conversion: the table runs from large to small and has the subtractive pairs as entries
// of their own, so 1994 takes m, cm, xc and iv to give mcmxciv. Zero and negative numbers match no
// entry and give an empty string.
QString romanNumeral(qint64 n) {
    static const std::pair<int, const char*> kParts[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    n = std::min<qint64>(n, 100000);  // at most one hundred letters m
    QString s;
    for (const auto& [v, letters] : kParts)
        for (; n >= v; n -= v) s += QLatin1String(letters);
    return s;
}

// The style is the command name without its backslash. A number that the letter or symbol styles
// cannot show gives no tokens and no report; a style not matched here, such as arabic, falls
// through to plain decimal digits.
TokenList formatCounter(qint64 n, const QString& style, SourceSpan span, bool math) {
    if (style == "roman"_L1 || style == "Roman"_L1) {
        const QString r = romanNumeral(n);
        return stringTokens(style == "Roman"_L1 ? r.toUpper() : r, span);
    }
    if (style == "alph"_L1 || style == "Alph"_L1) {
        if (n < 1 || n > 26) return {};
        // Counting starts at 1, hence the minus one: 3 with alph gives 'a' + 2, which is c.
        return stringTokens(QString(QChar(char16_t((style == "alph"_L1 ? 'a' : 'A') + n - 1))), span);
    }
    if (style == "fnsymbol"_L1) {
        static const char16_t* const kText[] = {u"*",      u"\u2020",       u"\u2021",
                                                u"\u00A7", u"\u00B6",       u"\u2016",
                                                u"**",     u"\u2020\u2020", u"\u2021\u2021"};
        static const char* const kMath[] = {
            "\\ast",      "\\dagger",         "\\ddagger",         "\\S", "\\P", "\\|",
            "\\ast\\ast", "\\dagger\\dagger", "\\ddagger\\ddagger"};
        if (n < 1 || n > 9) return {};
        // In a formula the symbol is lexed into commands, so it is set as a math symbol; elsewhere
        // the characters themselves are produced. Both tables have nine entries and must stay in
        // step, as one index serves both.
        return math ? lexTextAt(QString::fromLatin1(kMath[n - 1]), span)
                    : stringTokens(QString::fromUtf16(kText[n - 1]), span);
    }
    return stringTokens(QString::number(n), span);
}

enum class CounterOp { set, add, step };

// Common body of \setcounter, \addtocounter and \stepcounter. It works by side effect on the
// register and produces no tokens.
TokenList counterCommand(MacroExpander& e, const Token& t, CounterOp op) {
    const QString name = counterName(e);
    // Stepping takes no second argument, so nothing more may be read for it. The others read
    // theirs before the counter is looked up, so that an undefined counter still uses up both
    // arguments and leaves no stray number in the formula.
    const MacroArgument value = op == CounterOp::step ? MacroArgument() : e.readArgument();
    if (e.endReached) return {};
    const auto ref = counterRegister(e, name);
    if (!ref) {
        // An empty name is passed over without a report.
        if (!name.isEmpty()) noCounter(e, t, name);
        return {};
    }
    qint64 n = counterValue(e, *ref);
    if (op == CounterOp::step) {
        n = clampTexInt(n + 1);
    } else {
        // The value is expanded and scanned as a TeX integer, so \value{section} or a count
        // register works as well as digits. Text that holds no number counts as 0: \setcounter
        // then stores 0 and \addtocounter leaves the value as it was.
        const qint64 v = scanTokens<qint64>(e, value.tokens, t.span,
                                            [](TexScanner& s) { return s.scanInt().value_or(0); });
        n = op == CounterOp::add ? clampTexInt(n + v) : v;
    }
    // The last argument makes the assignment global, as LaTeX does for counters: the new value
    // outlives the group it was set in.
    setRegister(e.table(), *ref, n, true);
    // Of the three operations, stepping alone resets the counters within; setting a section number
    // by hand leaves the subsection number alone.
    if (op == CounterOp::step) resetWithin(e, name);
    return {};
}

}  // namespace

namespace {

// \setlength and \addtolength: a value of the register's own kind, assigned locally.
void setLength(MacroExpander& e, const Token& cmd, bool add) {
    // Both arguments are read before anything is checked, so a failure leaves neither of them in
    // the formula.
    const auto name = e.readMacroName();
    const MacroArgument value = e.readArgument();
    if (!name || e.endReached) return;
    const auto ref = registerOf(e.table(), name->text);
    if (!ref) {
        e.report(QStringLiteral("undefinedLength"),
                 name->text + QStringLiteral(" is not a length; define it with \\newlength"), name->span);
        return;
    }
    // Covers the command up to the end of its value, so that a problem inside the value is shown
    // over the whole assignment.
    const SourceSpan span{cmd.span.start, std::max(cmd.span.end, value.end)};
    const RegisterKind kind = ref->kind;
    // The scan depends on the register's kind: a skip accepts plus and minus parts that a dimen
    // does not. The inner optional lets a failed scan be told apart from a value of zero.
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
    // Without a readable value the register stays as it is, and afterAssignment is not run, since
    // no assignment took place.
    if (!v) return;
    // The sum is built in place in *v, and just when the old and new values are of the same type.
    // For a glue the stretch and shrink are added too, not the natural length alone.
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
    // As \advance: a result past the largest dimension is refused, so doubling cannot run away.
    if (registerOverflows(*v))
        e.report(QStringLiteral("arithmeticOverflow"), QStringLiteral("Arithmetic overflow"), cmd.span);
    else
        setRegister(e.table(), *ref, std::move(*v));
    afterAssignment(e);
}

// \settowidth and its kin: a size estimated from the number of characters and spaces of the text.
void setToSize(MacroExpander& e, double emPerToken) {
    // An unknown register is passed over in silence here, whereas setLength reports it.
    const auto name = e.readMacroName();
    const MacroArgument text = e.readArgument();
    if (!name || e.endReached) return;
    const auto ref = registerOf(e.table(), name->text);
    if (!ref) return;
    int count = 0;
    // Spaces and characters count; braces, the script marks, dollar signs and control sequences do
    // not. For \settowidth, a b^2 has four counted tokens (a, the space, b and 2), and at 0.5em
    // for one of them that makes 2em.
    for (const Token& t : text.tokens)
        if (t.isSpace() || (t.kind == TokenKind::character && !t.isChar(u'{') && !t.isChar(u'}') &&
                            !t.isChar(u'^') && !t.isChar(u'_') && !t.isChar(u'$')))
            ++count;
    const TexLength size = TexLength::of(LengthUnit::em, emPerToken * count);
    // The stored value must have the type that belongs to the register's kind, because \advance
    // takes it out with std::get; a skip therefore gets the size wrapped as a glue.
    if (ref->kind == RegisterKind::skip || ref->kind == RegisterKind::muskip)
        setRegister(e.table(), *ref, TexGlue{size});
    else
        setRegister(e.table(), *ref, size);
}

}  // namespace

void checkTextBudget(MacroExpander& e, qsizetype length, const Token& by) {
    // With a budget of 1000 and 900 already produced, a length of 100 passes and 101 goes to
    // produce, which throws. A text that fits is not charged here, so repeated calls on a growing
    // text are not counted twice.
    if (qint64(length) > qint64(e.maxTokens) - e.produced) e.produce(qint64(length), by);
}

std::optional<QString> csnameText(MacroExpander& e) {
    QString name = QStringLiteral("\\");
    for (;;) {
        const Token& next = e.peekRaw();
        if (next.isEof()) {
            e.endedEarly(QStringLiteral("\\endcsname"));
            return std::nullopt;
        }
        // Tested before expansion, because \endcsname is itself a built-in command whose handler
        // reports a stray one. Expanded like other commands, it would raise that error at the end
        // of a correct name.
        if (next.isControl() && next.text == "\\endcsname"_L1) {
            e.popRaw();
            return name;
        }
        // Macros are expanded in place and the loop looks again, so their characters join the
        // name: if \foo stands for bc, then \csname a\foo\endcsname reads \abc.
        if (e.isExpandable(next)) {
            e.expandOnce();
            continue;
        }
        Token t = e.popRaw();
        // A command that touches the end of unfinished input may still grow into \endcsname or a
        // macro, so no error is reported for it yet.
        if (t.kind == TokenKind::controlWord && t.span.end >= e.sourceEnd() && !e.finished())
            return std::nullopt;  // being typed
        if (t.isControl()) {
            e.report(QStringLiteral("missingEndcsname"), QStringLiteral("Missing \\endcsname inserted"),
                     t.span);
            // The offending command goes back to the input and the name ends before it, so the
            // command is still carried out after the repaired name.
            e.push(std::move(t));
            return name;
        }
        name += t.isSpace() ? QStringLiteral(" ") : t.text;
        // Checked after every token and not once at the end, so that the text stops growing soon
        // after it passes the budget.
        checkTextBudget(e, name.size(), t);
    }
}

TokenList stringTokens(const QString& text, SourceSpan span) {
    static const QString kOther = QStringLiteral("{}$&#^_~%\\");
    TokenList out;
    // An upper bound on the number of tokens: a surrogate pair takes two units of the text but
    // makes one token.
    out.reserve(size_t(text.size()));
    // Steps by code point, so a character outside the basic plane stays whole in one token. A
    // surrogate without its partner becomes a token by itself.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        QString c = text.mid(i, n);
        i += n;
        if (c == " "_L1) {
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
        // As in TeX, an unknown name is made equal to \relax, so using the result causes no
        // undefined-command error. A name that already means something, be it a parser command or
        // a register, must not be overwritten, hence the test through definedName.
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
        // Taken raw: the token must be shown as it was written, not as what it expands to.
        const Token x = e.popRaw();
        if (x.isEof()) return TokenList();
        return stringTokens(x.isSpace() ? QStringLiteral(" ") : x.text, x.span);
    });
    fn("\\detokenize", [](MacroExpander& e, const Token& t) {
        const TokenList tokens = e.readArgument().tokens;
        qsizetype length = 0;
        for (const Token& x : tokens) {
            // One extra is counted for each token, leaving room for a space after a command name.
            // The running check comes before tokensText is called, so an oversized text is refused
            // before it is built.
            length += x.text.size() + 1;
            checkTextBudget(e, length, t);
        }
        return stringTokens(tokensText(tokens), t.span);
    });
    fn("\\unexpanded", [](MacroExpander& e, const Token&) {
        TokenList tokens = e.readArgument().tokens;
        // Inside an \edef the marks keep the tokens unexpanded; the \edef removes them again (and
        // takes a marked name as protected, not as undefined).
        if (e.inEdef)
            for (Token& x : tokens)
                if (x.isControl() || e.isExpandable(x)) x.noexpand = true;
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
    // \body leaves its conditional open, and \else and \fi here close it. \next is run after \fi,
    // so each conditional is finished before the next round starts and open ones do not pile up.
    m.set(QStringLiteral("\\iterate"),
          Macro::parse(QStringLiteral("\\body \\let\\next\\iterate \\else\\let\\next\\relax\\fi \\next")));
    // Builds the four style variants for \mathchoice: \mathpalette\foo{x} gives
    // \foo\displaystyle{x} as the first choice, then the same with the smaller styles.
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
    // Expands to text that a glue scan reads: \stretch{2} becomes 0pt plus 2fill.
    m.set(QStringLiteral("\\stretch"), Macro::parse(QStringLiteral("0pt plus #1fill"), 1));
    m.set(QStringLiteral("\\@plus"), Macro::parse(QStringLiteral("plus")));
    m.set(QStringLiteral("\\@minus"), Macro::parse(QStringLiteral("minus")));

    // LaTeX counters.
    fn("\\newcounter", [](MacroExpander& e, const Token& t) {
        const QString name = counterName(e);
        // The parent counter in brackets follows the name, so it is read second, and it is read
        // before an empty name returns so that it does not stay in the formula.
        const auto within = e.readOptionalArgument();
        if (name.isEmpty()) return TokenList();
        if (counterRegister(e, name))
            e.report(QStringLiteral("redefinition"), QStringLiteral("Counter '%1' already defined").arg(name),
                     t.span, Severity::warning);
        // Runs after the warning too: a repeated declaration binds the register and resets
        // \thename to arabic digits again.
        bindRegister(e.table(), QStringLiteral("\\c@") + name,
                     RegisterRef{RegisterKind::count, QStringLiteral("c@") + name, std::nullopt});
        e.table().set(QStringLiteral("\\the") + name,
                      Macro::fromTokens(lexTextAt(QStringLiteral("\\arabic{%1}").arg(name), t.span), 0),
                      true);
        if (within) addReset(e.table(), argumentText(within->tokens), name);
        return TokenList();
    });
    fn("\\setcounter", [](MacroExpander& e, const Token& t) { return counterCommand(e, t, CounterOp::set); });
    fn("\\addtocounter",
       [](MacroExpander& e, const Token& t) { return counterCommand(e, t, CounterOp::add); });
    fn("\\stepcounter",
       [](MacroExpander& e, const Token& t) { return counterCommand(e, t, CounterOp::step); });
    fn("\\refstepcounter",
       [](MacroExpander& e, const Token& t) { return counterCommand(e, t, CounterOp::step); });
    fn("\\value", [](MacroExpander& e, const Token& t) {
        const QString name = counterName(e);
        if (e.endReached) return TokenList();
        // The result is the register's own command, so a surrounding number scan reads the current
        // value. An undefined counter gives the digit 0, which lets that scan still find a number
        // and avoids a second error.
        if (!counterRegister(e, name)) {
            noCounter(e, t, name);
            return stringTokens(QStringLiteral("0"), t.span);
        }
        return TokenList{Token(TokenKind::controlWord, QStringLiteral("\\c@") + name, t.span)};
    });
    for (const char* style : {"\\arabic", "\\roman", "\\Roman", "\\alph", "\\Alph", "\\fnsymbol"}) {
        // Skipping one character drops the backslash, which gives the style name that
        // formatCounter compares with.
        fn(style, [s = QString::fromLatin1(style + 1)](MacroExpander& e, const Token& t) {
            const QString name = counterName(e);
            if (e.endReached) return TokenList();
            const auto ref = counterRegister(e, name);
            if (!ref) {
                noCounter(e, t, name);
                return TokenList();
            }
            return formatCounter(counterValue(e, *ref), s, t.span, e.mode == Mode::math);
        });
    }
    fn("\\numberwithin", [](MacroExpander& e, const Token& t) {
        const auto format = e.readOptionalArgument();
        // The two declarators are evaluated in order, so the first argument is the counter and the
        // second its parent.
        const QString name = counterName(e), within = counterName(e);
        if (e.endReached) return TokenList();
        addReset(e.table(), within, name);
        const QString f = format ? argumentText(format->tokens) : QStringLiteral("\\arabic");
        // \numberwithin{equation}{section} defines \theequation as \thesection.\arabic{equation};
        // an optional \roman takes the place of \arabic. The three texts go in with one arg call,
        // so a percent sign in one of them is not taken for a placeholder.
        e.table().set(
            QStringLiteral("\\the") + name,
            Macro::fromTokens(lexTextAt(QStringLiteral("\\the%1.%2{%3}").arg(within, f, name), t.span), 0),
            true);
        if (name == "equation"_L1) e.table().setState(QStringLiteral("eqUser"), true, true);
        return TokenList();
    });
    // Default printed forms. The lower section levels refer to the parent's \the command and not
    // to its number, so a redefined \thesection shows in \thesubsection too; section 2, subsection
    // 3 prints 2.3.
    const std::pair<const char*, const char*> forms[] = {
        {"equation", "\\arabic{equation}"},
        {"page", "\\arabic{page}"},
        {"part", "\\Roman{part}"},
        {"chapter", "\\arabic{chapter}"},
        {"section", "\\arabic{section}"},
        {"subsection", "\\thesection.\\arabic{subsection}"},
        {"subsubsection", "\\thesubsection.\\arabic{subsubsection}"},
        {"paragraph", "\\thesubsubsection.\\arabic{paragraph}"},
        {"subparagraph", "\\theparagraph.\\arabic{subparagraph}"},
        {"figure", "\\arabic{figure}"},
        {"table", "\\arabic{table}"},
        {"footnote", "\\arabic{footnote}"},
        {"mpfootnote", "\\alph{mpfootnote}"},
        {"enumi", "\\arabic{enumi}"},
        {"enumii", "\\alph{enumii}"},
        {"enumiii", "\\roman{enumiii}"},
        {"enumiv", "\\Alph{enumiv}"},
    };
    for (const auto& [counter, body] : forms)
        m.set(QStringLiteral("\\the") + QLatin1String(counter), Macro::parse(QString::fromLatin1(body)));
}

}  // namespace tovik::latex
