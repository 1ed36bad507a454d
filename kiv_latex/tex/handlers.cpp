// The routines behind the built-in commands that need code: the \newcommand family, operator
// and paired-delimiter declarations, column types, boxes, font selection, \char, \dots, \xspace,
// the conditional helpers, \noexpand, \expandafter, the bra-ket set builders and the
// math-character commands.
#include "kiv_latex/tex/handlers_p.h"

#include "kiv_latex/tex/expander.h"
#include "kiv_latex/tex/parser_commands_p.h"
#include "kiv_latex/tex/primitives_p.h"
#include "kiv_latex/tex/registers.h"
#include "kiv_latex/tex/scanner.h"
#include "kiv_latex/tex/symbols.h"

namespace tovik::latex {

using namespace Qt::Literals::StringLiterals;

namespace {

// Generated tokens take the span the caller passes, mostly that of the command being handled, so a
// handler's output maps back to a place in the source.
Token charTok(QStringView text, SourceSpan span) {
    return Token(TokenKind::character, text.toString(), span);
}
Token word(QStringView text, SourceSpan span) {
    return Token(TokenKind::controlWord, text.toString(), span);
}

void append(TokenList& out, const TokenList& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// Wraps the tokens so that a command placed before them reads them as one argument. An empty body
// gives the valid empty group {}.
TokenList braced(const TokenList& body, SourceSpan span) {
    TokenList out{charTok(u"{", span)};
    append(out, body);
    out.push_back(charTok(u"}", span));
    return out;
}

// Looks at control tokens at any brace depth. The names are compared with their backslash, so a
// caller passes \width and not width.
bool containsControl(const TokenList& tokens, std::initializer_list<const char16_t*> names) {
    for (const Token& t : tokens)
        if (t.isControl())
            for (const char16_t* n : names)
                if (t.text == QStringView(n)) return true;
    return false;
}

// The whole text must be a number. Empty text and "2x" give nullopt, which lets callers tell an
// unreadable count from a real 0.
std::optional<int> integerText(const QString& text) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok) return std::nullopt;
    return v;
}

// ---- defining commands

TokenList newcommand(MacroExpander& e, const Token& cmd, Redefine mode) {
    // The star is taken and has no effect: \newcommand*{\x}{a} and \newcommand{\x}{a} store the
    // same macro.
    if (e.peekRaw().isChar(u'*')) e.popRaw();
    const auto name = e.readMacroName();
    if (!name) {
        // A missing name is an error only when something else stands in its place. If the input
        // simply stops here, the expander is told that it ended early and no error is reported.
        if (!e.peekRaw().isEof())
            e.report(QStringLiteral("invalidDefinition"),
                     cmd.text + QStringLiteral("'s first argument must be a macro name"), cmd.span);
        else
            e.endedEarly();
        return {};
    }
    int count = 0;
    // The optional count, the optional default and the body must be read in this order, because
    // each read consumes input: \newcommand{\x}[2][d]{#1#2}.
    if (auto c = e.readOptionalArgument(); c && !c->missing) {
        const QString text = argumentText(c->tokens);
        const auto n = integerText(text);
        // A macro takes at most nine parameters, #1 to #9. With [10] or [x] the error is reported,
        // count stays 0 and the definition still goes ahead, so later uses of the name are not
        // undefined as well.
        if (n && *n >= 0 && *n <= 9) {
            count = *n;
        } else {
            e.report(QStringLiteral("invalidDefinition"),
                     QStringLiteral("Invalid number of arguments: ") + text, name->span);
        }
    }
    const auto def = e.readOptionalArgument();
    const MacroArgument body = e.readArgument();
    // Asked before the table is changed below; after the set the name would be known in every
    // case.
    const bool known = e.isDefined(name->text);
    // Both mismatches are warnings: the new definition is stored all the same.
    if (mode == Redefine::mustBeNew && known)
        e.report(QStringLiteral("redefinition"),
                 cmd.text + u'{' + name->text +
                     QStringLiteral("} redefines an existing command; use \\renewcommand"),
                 name->span, Severity::warning);
    if (mode == Redefine::mustExist && !known)
        e.report(QStringLiteral("redefinition"),
                 cmd.text + u'{' + name->text + QStringLiteral("} defines a new command; use \\newcommand"),
                 name->span, Severity::warning);
    // This return has to come after the count, default and body have been read. Leaving earlier
    // would keep the unused definition in the input, where it would show up as part of the
    // formula.
    if (mode == Redefine::ifMissing && known) return {};
    std::optional<TokenList> optional;
    // A default fills the first parameter, so it is dropped when the macro has none, as in
    // \newcommand{\x}[0][d]{a}.
    if (def && count != 0) optional = def->tokens;
    e.table().set(name->text, Macro::fromTokens(body.tokens, count, optional));
    return {};
}

// Stores an ordinary macro without parameters: \DeclareMathOperator{\foo}{bar} makes \foo expand
// to \operatorname{bar}, and the starred form to \operatorname*{bar}. An existing name is replaced
// without a warning.
TokenList declareMathOperator(MacroExpander& e, const Token& cmd) {
    const bool star = e.peekRaw().isChar(u'*');
    if (star) e.popRaw();
    const auto name = e.readMacroName();
    // Read before the name is checked, so that a declaration with a bad name still consumes its
    // body.
    const MacroArgument body = e.readArgument();
    if (!name) {
        e.reportNoMacroName(cmd);
        return {};
    }
    TokenList out{word(star ? u"\\operatorname*" : u"\\operatorname", cmd.span)};
    append(out, braced(body.tokens, cmd.span));
    e.table().set(name->text, Macro::fromTokens(std::move(out), 0));
    return {};
}

// The three shapes of a paired delimiter around its content.
TokenList pairedShape(const TokenList& left, const TokenList& right, const TokenList& content, bool starred,
                      const QString& size, SourceSpan span) {
    // For delimiters ( and ) and content x the shapes are \left( x \right) when starred, \bigl(
    // {x} \bigr) for the size \big, and \mathopen{(} {x} \mathclose{)} otherwise.
    TokenList out;
    if (starred) {
        out.push_back(word(u"\\left", span));
        append(out, left);
        // The content stays unbraced here. A \middle inside it must stand at the same group level
        // as the \left and \right around it, and braces would cut it off from them.
        append(out, content);
        out.push_back(word(u"\\right", span));
        append(out, right);
    } else if (!size.isEmpty()) {
        // The size is the text of a command such as \big; appending l or r names its opening and
        // closing variants, \bigl and \bigr.
        append(out, lexTextAt(size + u'l', span));
        append(out, left);
        append(out, braced(content, span));
        append(out, lexTextAt(size + u'r', span));
        append(out, right);
    } else {
        // The explicit classes give the delimiters opening and closing spacing even when the
        // symbol, such as a vertical bar, has no side of its own.
        out.push_back(word(u"\\mathopen", span));
        append(out, braced(left, span));
        append(out, braced(content, span));
        out.push_back(word(u"\\mathclose", span));
        append(out, braced(right, span));
    }
    return out;
}

// Works in two stages. The declaration reads the name and both delimiters now; the stored function
// reads the star, size and content at each use and lets pairedShape build the result. It keeps its
// own copies of the delimiters, since it outlives this call.
TokenList declarePairedDelimiter(MacroExpander& e, const Token&) {
    const auto name = e.readMacroName();
    // The two declarators are initialised from left to right, which guarantees that the left
    // delimiter is read first. As two arguments of one function call their order would be
    // unspecified.
    const TokenList left = e.readArgument().tokens, right = e.readArgument().tokens;
    if (!name) return {};
    e.table().set(name->text, Macro::function([left, right](MacroExpander& x, const Token& t) {
                      x.skipRawSpaces();
                      const bool starred = x.peekRaw().isChar(u'*');
                      if (starred) x.popRaw();
                      QString size;
                      // Star and size exclude each other: after a star, a following [ is not tried
                      // as a size and is left to the content.
                      if (!starred)
                          if (auto s = x.readOptionalArgument()) size = argumentText(s->tokens);
                      const MacroArgument content = x.readArgument();
                      return pairedShape(left, right, content.tokens, starred, size, t.span);
                  }));
    return {};
}

// Like declarePairedDelimiter, but the content comes from a body template with its own parameters.
// With prePost two more arguments are read, one before the delimiters and one after them, so the
// order of the reads below is the order in the source.
TokenList declarePairedDelimiterX(MacroExpander& e, const Token&, bool prePost) {
    const auto name = e.readMacroName();
    std::optional<int> count;
    if (auto c = e.readOptionalArgument()) count = integerText(argumentText(c->tokens));
    TokenList pre, post;
    if (prePost) pre = e.readArgument().tokens;
    const TokenList left = e.readArgument().tokens, right = e.readArgument().tokens;
    if (prePost) post = e.readArgument().tokens;
    const TokenList body = e.readArgument().tokens;
    if (!name) return {};
    // An absent or unreadable count means no parameters, and a number outside 0 to 9 is moved to
    // the nearest end, without a report.
    const int n = std::clamp(count.value_or(0), 0, 9);
    e.table().set(name->text, Macro::function([=](MacroExpander& x, const Token& t) {
                      x.skipRawSpaces();
                      const bool starred = x.peekRaw().isChar(u'*');
                      if (starred) x.popRaw();
                      QString size;
                      if (!starred)
                          if (auto s = x.readOptionalArgument()) size = argumentText(s->tokens);
                      std::vector<TokenList> args;
                      for (int i = 0; i < n; ++i) args.push_back(x.readArgument().tokens);
                      // What \delimsize stands for in the body: \middle in the starred form, the
                      // size command if one was given, and nothing in the plain form.
                      TokenList sizeTokens;
                      if (starred)
                          sizeTokens = {word(u"\\middle", t.span)};
                      else if (!size.isEmpty())
                          sizeTokens = lexTextAt(size, t.span);
                      TokenList content;
                      for (size_t i = 0; i < body.size(); ++i) {
                          const Token& b = body[i];
                          // Replaces #k by argument k. With two arguments, #2 inserts the second
                          // and skips the digit, while #3 matches none and is copied as it stands.
                          // Inserted tokens go straight to the output and are not searched again,
                          // so a # or \delimsize inside an argument is left alone.
                          if (b.isChar(u'#') && i + 1 < body.size()) {
                              const auto k = integerText(body[i + 1].text);
                              if (k && *k >= 1 && size_t(*k) <= args.size()) {
                                  append(content, args[size_t(*k - 1)]);
                                  ++i;
                                  continue;
                              }
                          }
                          if (b.kind == TokenKind::controlWord && b.text == "\\delimsize"_L1) {
                              append(content, sizeTokens);
                              continue;
                          }
                          content.push_back(b);
                      }
                      // The pre and post tokens go outside the delimiters, so they are not
                      // enclosed by a \left and \right pair.
                      TokenList out = pre;
                      append(out, pairedShape(left, right, content, starred, size, t.span));
                      append(out, post);
                      return out;
                  }));
    return {};
}

// The column type is kept as a macro, so its specification can take parameters, but under a
// prefixed state key. The column letter therefore defines no command.
TokenList newcolumntype(MacroExpander& e, const Token&) {
    const QString name = argumentText(e.readArgument().tokens);
    std::optional<int> count;
    if (auto c = e.readOptionalArgument()) count = integerText(argumentText(c->tokens));
    const MacroArgument spec = e.readArgument();
    if (name.isEmpty() || spec.missing) return {};
    e.table().setState(QStringLiteral("coltype:") + name,
                       Macro::fromTokens(spec.tokens, std::clamp(count.value_or(0), 0, 9)));
    return {};
}

// ---- boxes

TokenList makebox(MacroExpander& e, const Token& cmd, bool framed) {
    // A position can only follow a width, as in \makebox[2cm][l]{x}, so the second bracket is
    // looked for only after the first was found.
    const auto width = e.readOptionalArgument();
    std::optional<MacroArgument> position;
    if (width) position = e.readOptionalArgument();
    const MacroArgument body = e.readArgument();
    if ((width && width->missing) || (position && position->missing)) return {};
    const SourceSpan s = cmd.span;
    const Token box = word(framed ? u"\\fbox" : u"\\mbox", s);
    // A missing body leaves the group open. The parser then meets an unclosed box instead of a
    // complete one with wrong content.
    if (body.missing) {
        TokenList out{box, charTok(u"{", s)};
        append(out, body.tokens);
        return out;
    }
    // \width and its relatives measure the body itself, which is not possible while tokens are
    // only being rewritten. Such a width, like an absent or empty one, gives a box of natural
    // size.
    if (!width || width->tokens.empty() ||
        containsControl(width->tokens, {u"\\width", u"\\height", u"\\depth", u"\\totalheight"})) {
        TokenList out{box};
        append(out, braced(body.tokens, s));
        return out;
    }
    const QString pos = position ? argumentText(position->tokens) : QStringLiteral("c");
    const TokenList& w = width->tokens;
    // Half of the width as a TeX expression: for 2cm it is 0.5\dimexpr 2cm\relax, that is 1cm. The
    // \relax ends \dimexpr, so that it does not read on into what follows.
    TokenList half = lexTextAt(QStringLiteral("0.5\\dimexpr"), s);
    append(half, w);
    half.push_back(word(u"\\relax", s));
    TokenList inner;
    auto hspace = [&](const TokenList& amount) {
        inner.push_back(word(u"\\hspace", s));
        append(inner, braced(amount, s));
    };
    auto lap = [&](const char16_t* which) {
        inner.push_back(word(which, s));
        append(inner, braced(body.tokens, s));
    };
    // The laps give the body zero width, so the spaces alone make up the requested width, even for
    // a body that is wider. The space goes on the side the body does not occupy.
    if (pos == "l"_L1) {
        lap(u"\\rlap");
        hspace(w);
    } else if (pos == "r"_L1) {
        hspace(w);
        lap(u"\\llap");
    } else {
        // Every position other than l and r is centred, including s, which is not stretched: half
        // the width, the zero-width body, then the other half.
        hspace(half);
        lap(u"\\clap");
        hspace(half);
    }
    TokenList out{box};
    append(out, braced(inner, s));
    return out;
}

// Rewritten as a minipage environment: \parbox[t]{3cm}{ab} becomes
// \begin{minipage}[t]{3cm}ab\end{minipage}.
TokenList parbox(MacroExpander& e, const Token& cmd) {
    const auto position = e.readOptionalArgument();
    // The second and third brackets, valid only after a first, are consumed and ignored. Left in
    // the input, they would be taken for the width.
    if (position) {
        e.readOptionalArgument();
        e.readOptionalArgument();
    }
    const MacroArgument width = e.readArgument();
    const MacroArgument text = e.readArgument();
    if (width.missing) return {};
    TokenList out = lexTextAt(QStringLiteral("\\begin{minipage}"), cmd.span);
    if (position) {
        out.push_back(charTok(u"[", cmd.span));
        append(out, position->tokens);
        out.push_back(charTok(u"]", cmd.span));
    }
    append(out, braced(width.tokens, cmd.span));
    append(out, text.tokens);
    append(out, lexTextAt(QStringLiteral("\\end{minipage}"), cmd.span));
    return out;
}

// ---- fonts

TokenList fontsize(MacroExpander& e, const Token& cmd) {
    const MacroArgument size = e.readArgument();
    // The line spacing is read only to consume it; the choice below depends on the size alone.
    e.readArgument();
    if (e.endReached) return {};
    const QString text = argumentText(size.tokens);
    bool ok = false;
    // A decimal comma is accepted, so 12,5 reads as 12.5. The replacement works on a copy, because
    // replace changes its string in place.
    double points = QString(text).replace(u',', u'.').toDouble(&ok);
    if (!ok || !std::isfinite(points)) {
        const auto glue = scanTokens<std::optional<TexGlue>>(e, size.tokens, cmd.span,
                                                             [](TexScanner& s) { return s.scanGlue(); });
        points = glue ? glue->length.sizeInPoints() : 10;
    }
    static const std::pair<const char16_t*, double> kSizes[] = {
        {u"\\tiny", 5},        {u"\\scriptsize", 7}, {u"\\footnotesize", 8}, {u"\\small", 9},
        {u"\\normalsize", 10}, {u"\\large", 12},     {u"\\Large", 14.4},     {u"\\LARGE", 17.28},
        {u"\\huge", 20.74},    {u"\\Huge", 24.88}};
    const char16_t* best = u"\\normalsize";
    double bestDistance = std::fabs(points - 10);
    // Picks the nearest named size. The comparison is strict, so a tie keeps the earlier choice:
    // 11 is as far from 12 as from 10 and stays \normalsize, and 8.5 gives \footnotesize, not
    // \small.
    for (const auto& [name, pt] : kSizes)
        if (std::fabs(points - pt) < bestDistance) best = name, bestDistance = std::fabs(points - pt);
    return lexTextAt(QString::fromUtf16(best), cmd.span);
}

enum class FontAttribute { family, series, shape };

// Maps a font code to the declaration with the closest effect. Unknown codes give an empty string,
// which fontAttribute turns into no tokens, so the current font stays as it is.
QString fontDeclaration(FontAttribute a, const QString& t) {
    auto in = [&](std::initializer_list<const char16_t*> names) {
        for (const char16_t* n : names)
            if (t == QStringView(n)) return true;
        return false;
    };
    switch (a) {
        case FontAttribute::family:
            if (in({u"cmr", u"lmr", u"ptm", u"txr", u"pxr"})) return QStringLiteral("\\rmfamily");
            if (in({u"cmss", u"lmss", u"phv"})) return QStringLiteral("\\sffamily");
            if (in({u"cmtt", u"lmtt", u"pcr"})) return QStringLiteral("\\ttfamily");
            break;
        case FontAttribute::series:
            // All the bold weights listed end up as the one \bfseries; their differences are lost.
            if (in({u"b", u"bx", u"sb", u"eb", u"ub"})) return QStringLiteral("\\bfseries");
            if (in({u"m", u"n"})) return QStringLiteral("\\mdseries");
            break;
        case FontAttribute::shape:
            if (t == "it"_L1) return QStringLiteral("\\itshape");
            if (t == "sl"_L1) return QStringLiteral("\\slshape");
            if (t == "sc"_L1) return QStringLiteral("\\scshape");
            if (in({u"n", u"up"})) return QStringLiteral("\\upshape");
            break;
    }
    return {};
}

TokenList fontAttribute(MacroExpander& e, const Token& cmd, FontAttribute a) {
    const MacroArgument arg = e.readArgument();
    if (e.endReached) return {};
    const QString d = fontDeclaration(a, argumentText(arg.tokens));
    return d.isEmpty() ? TokenList{} : lexTextAt(d, cmd.span);
}

TokenList usefont(MacroExpander& e, const Token& cmd) {
    e.readArgument();
    TokenList out;
    for (FontAttribute a : {FontAttribute::family, FontAttribute::series, FontAttribute::shape})
        append(out, fontAttribute(e, cmd, a));
    return out;
}

TokenList mathversion(MacroExpander& e, const Token& cmd) {
    const MacroArgument arg = e.readArgument();
    if (e.endReached) return {};
    return {word(argumentText(arg.tokens) == "bold"_L1 ? u"\\boldmath" : u"\\unboldmath", cmd.span)};
}

// ---- characters

bool radixDigit(const Token& t, int radix, int* v) {
    if (t.kind != TokenKind::character || t.text.size() != 1) return false;
    const char16_t c = t.text[0].unicode();
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    // Only capital letters count as hexadecimal digits, as in TeX; a small a ends the number.
    if (radix == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0 || d >= radix) return false;
    *v = d;
    return true;
}

bool isSurrogate(qint64 code) {
    return code >= 0xD800 && code <= 0xDFFF;
}

// Reads a code in one of four notations: \char65, \char'101, \char"41 and \char`A all give the
// letter A. The tokens are read unexpanded, so a macro that holds the number is not accepted.
TokenList charCommand(MacroExpander& e, const Token& cmd) {
    e.skipRawSpaces();
    const Token first = e.popRaw();
    if (first.isEof()) return {};
    qint64 code = -1;
    auto invalid = [&] {
        e.report(QStringLiteral("invalidChar"), QStringLiteral("\\char needs a character code"), cmd.span);
        return TokenList{};
    };
    if (first.isChar(u'`')) {
        const Token t = e.popRaw();
        if (t.isEof()) return {};
        // In the form `\% the character meant is the one after the backslash, so a control symbol
        // loses its first character.
        const QString text =
            t.kind == TokenKind::controlSymbol && t.text.size() >= 2 ? t.text.mid(1) : t.text;
        // The first code point counts, with a surrogate pair joined into one. Empty text gives -1,
        // which the range check below refuses.
        code = text.toUcs4().value(0, -1);
    } else {
        int radix = 10;
        Token digit = first;
        if (first.isChar(u'\'') || first.isChar(u'"')) {
            radix = first.isChar(u'\'') ? 8 : 16;
            digit = e.popRaw();
        }
        bool any = false;
        qint64 value = 0;
        int d = 0;
        while (!digit.isEof() && radixDigit(digit, radix, &d)) {
            any = true;
            value = std::min<qint64>(value * radix + d, 0x110000);  // saturates: anything larger is refused
            digit = e.popRaw();
        }
        // A space after the number ends it and is swallowed, as in TeX. Any other token belongs to
        // what follows and goes back: \char65x leaves the x in the input.
        if (!digit.isEof() && !digit.isSpace()) e.push(digit);
        if (!any) {
            // If the input stops before a digit, nothing is reported; the error is for a wrong
            // token in the digit's place.
            if (e.peekRaw().isEof()) return {};
            // TeX reads character 0 here; nothing is shown for it.
            e.report(QStringLiteral("missingNumber"), QStringLiteral("Missing number, treated as zero"),
                     digit.isEof() ? cmd.span : digit.span);
            return {};
        }
        code = value;
    }
    // A lone surrogate is no character: it would make broken UTF-16.
    if (code < 0 || code >= 0x110000 || isSurrogate(code)) return invalid();
    const char32_t c = char32_t(code);
    return {Token(TokenKind::character, QString::fromUcs4(&c, 1), cmd.span, true)};
}

// Chooses the height of the dots by the token after them: before a + they are centred, before a
// comma they sit on the baseline.
TokenList dots(MacroExpander& e, const Token& cmd) {
    if (e.mode == Mode::text) return {word(u"\\textellipsis", cmd.span)};
    e.skipRawSpaces();
    // The token is looked at without expanding it, so a user's macro whose body begins with + is
    // not recognised as an operator.
    const Token next = e.peekRaw();
    bool centred = false;
    if (next.isControl()) {
        if (auto s = mathSymbol(next.text))
            centred = s->atom == AtomType::bin || s->atom == AtomType::rel || s->atom == AtomType::op;
        centred |= next.text == "\\int"_L1 || next.text == "\\iint"_L1 || next.text == "\\iiint"_L1 ||
                   next.text == "\\oint"_L1;
    } else if (next.kind == TokenKind::character) {
        const AtomType a = atomForCharacter(next.text);
        centred = a == AtomType::bin || a == AtomType::rel;
    }
    return {word(centred ? u"\\cdots" : u"\\ldots", cmd.span)};
}

TokenList xspace(MacroExpander& e, const Token& cmd) {
    if (e.mode == Mode::math) return {};
    const Token next = e.peekRaw();
    // A space that is already there is enough; adding another would double it.
    if (next.isEof() || next.isSpace()) return {};
    static const QString kStop = QStringLiteral(",.'/?;:!~-){}$\"");
    // The length test matters, because contains finds an empty string in any text and would also
    // match a longer run of the listed characters.
    if (next.kind == TokenKind::character && next.text.size() == 1 && kStop.contains(next.text)) return {};
    if (next.isControl() && (next.text == "\\ "_L1 || next.text == "\\/"_L1 || next.text == "\\\\"_L1 ||
                             next.text == "\\space"_L1 || next.text == "\\footnote"_L1))
        return {};
    return {Token(TokenKind::space, QStringLiteral(" "), cmd.span)};
}

// ---- conditionals and expansion control

TokenList ifnextchar(MacroExpander& e, const Token&) {
    // All three arguments have to be consumed first, as the token to compare is the one after
    // them.
    const TokenList test = e.readArgument().tokens;
    const TokenList then = e.readArgument().tokens;
    const TokenList otherwise = e.readArgument().tokens;
    e.skipRawSpaces();
    // The test must be exactly one token; an empty or longer one selects the last argument.
    if (test.size() != 1) return otherwise;
    const Token& next = e.peekRaw();
    // Both kind and text must agree. The token is only peeked at, so the chosen branch still finds
    // it in the input, though the spaces before it are gone.
    return next.kind == test[0].kind && next.text == test[0].text ? then : otherwise;
}

TokenList ifstar(MacroExpander& e, const Token&) {
    const TokenList star = e.readArgument().tokens;
    const TokenList plain = e.readArgument().tokens;
    e.skipRawSpaces();
    // Unlike in ifnextchar, the matching token is removed, so the starred branch does not see the
    // star.
    if (e.peekRaw().isChar(u'*')) {
        e.popRaw();
        return star;
    }
    return plain;
}

TokenList noexpand(MacroExpander& e, const Token&) {
    const Token t = e.popRaw();
    if (t.isEof()) return {};
    // Inside an \edef an unknown name is marked too: protected there, it is no undefined name.
    return {e.isExpandable(t) || (e.inEdef && t.isControl()) ? t.asNoexpand() : t};
}

TokenList expandafter(MacroExpander& e, const Token&) {
    // This token is held back while the one after it is expanded. The check that follows does not
    // report an undefined name that reaches the end of the source unless the expander has
    // finished.
    const Token t = e.popRaw();
    // TeX expands an undefined name here and stops; a definition after it would otherwise
    // quietly define the name instead.
    if (const Token& next = e.peekRaw(); isDefinitionCommand(e.table(), t) && next.isControl() &&
                                         !next.noexpand && !definedName(e, next.text) &&
                                         (e.finished() || next.span.end < e.sourceEnd()))
        e.report(QStringLiteral("undefinedControlSequence"),
                 QStringLiteral("Undefined control sequence: ") + next.text, next.span);
    // One step only: in \expandafter\a\b, \b is replaced by its first expansion and \a is then put
    // back in front. The result lies in the input, which is why the function itself returns no
    // tokens.
    e.expandOnce();
    if (!t.isEof()) e.push(t);
    return {};
}

TokenList braketSet(MacroExpander& e, const Token& cmd, const QString& open, const QString& middle,
                    const QString& close, bool everyBar) {
    const MacroArgument arg = e.readArgument();
    // The delimiters added here map to the whole construct, from the command to the end of its
    // argument, while a replaced bar keeps its own place in the source.
    const SourceSpan cover{cmd.span.start, std::max(cmd.span.end, arg.end)};
    TokenList out = lexTextAt(open, cover);
    int depth = 0;
    bool replaced = false;
    for (const Token& t : arg.tokens) {
        if (t.isChar(u'{')) ++depth;
        if (t.isChar(u'}')) --depth;
        // Only bars outside inner braces separate the parts. For a|b|c, everyBar replaces both
        // bars; without it the first is replaced and the second is copied as an ordinary bar. In
        // {|a|}|b the first two are skipped because depth is 1 there.
        if (depth == 0 && t.isChar(u'|') && (everyBar || !replaced)) {
            append(out, lexTextAt(middle, t.span));
            replaced = true;
            continue;
        }
        out.push_back(t);
    }
    // An argument that is missing gets no closing delimiter, so the construct stays visibly
    // incomplete.
    if (!arg.missing) append(out, lexTextAt(close, cover));
    return out;
}

TokenList openup(MacroExpander& e, const Token&) {
    TexScanner s(e);
    // Adds to the present value of \jot rather than setting it, so repeated uses accumulate: from
    // 3pt, \openup 2pt gives 5pt. If no length can be read, the register keeps its value.
    if (auto d = s.scanDimen()) {
        const RegisterRef jot = *registerOf(e.table(), QStringLiteral("\\jot"));
        setRegister(e.table(), jot, std::get<TexLength>(registerValue(e.table(), jot)) + *d);
    }
    return {};
}

// ---- math characters

void unsupported(MacroExpander& e, const Token& cmd, qint64 code) {
    e.report(unsupportedMathChar(cmd, code));
}

TokenList mathchar(MacroExpander& e, const Token& cmd) {
    TexScanner s(e);
    const auto code = s.scanInt();
    if (!code) return {};
    TokenList out = mathCharTokens(*code, cmd.span);
    // A code with no known tokens is reported and produces no output.
    if (out.empty()) unsupported(e, cmd, *code);
    return out;
}

// The delimiter command a glyph's character token could not stand for: "{" and "}" open and close
// groups, and a lone backslash is no character the parser reads.
std::optional<QString> delimiterCommand(const QString& glyph) {
    if (glyph == "{"_L1) return QStringLiteral("\\{");
    if (glyph == "}"_L1) return QStringLiteral("\\}");
    if (glyph == "\\"_L1) return QStringLiteral("\\backslash");
    return std::nullopt;
}

TokenList delimiter(MacroExpander& e, const Token& cmd) {
    TexScanner s(e);
    const auto code = s.scanInt();
    if (!code) return {};
    // A delimiter code holds a class digit, three digits for the small variant and three for the
    // large one. Only the small variant is used: "4266308 gives 266, that is family 2 and position
    // 66, all in hexadecimal.
    const qint64 small = (*code >> 12) & 0xFFF;
    if (small != 0) {
        if (const auto glyph = mathGlyph(int((small >> 8) & 0xF), int(small & 0xFF))) {
            // The length tells the two kinds of command apart: \{ and \} have two characters and
            // are control symbols, \backslash is longer and is a control word.
            if (const auto command = delimiterCommand(*glyph))
                return {Token(command->size() > 2 ? TokenKind::controlWord : TokenKind::controlSymbol,
                              *command, cmd.span, true)};
            if (!delimiterText(*glyph).isEmpty())
                return {Token(TokenKind::character, *glyph, cmd.span, true)};
        }
        // After the report the code falls through to the dot, so that a \left or \right before the
        // command still gets a delimiter.
        unsupported(e, cmd, *code);
    }
    // The dot is the empty delimiter, and also the result for a code whose small variant is 0.
    return {Token(TokenKind::character, QStringLiteral("."), cmd.span)};
}

TokenList mathaccent(MacroExpander& e, const Token& cmd) {
    TexScanner s(e);
    const auto code = s.scanInt();
    if (!code) return {};
    static const std::pair<int, const char16_t*> kAccents[] = {
        {0x12, u"\\grave"}, {0x13, u"\\acute"},    {0x14, u"\\check"}, {0x15, u"\\breve"},
        {0x16, u"\\bar"},   {0x17, u"\\mathring"}, {0x5E, u"\\hat"},   {0x5F, u"\\dot"},
        {0x7D, u"\\H"},     {0x7E, u"\\tilde"},    {0x7F, u"\\ddot"},  {0x17E, u"\\vec"}};
    // The lower twelve bits hold the family and the position; the class above them is ignored.
    // "7013 leaves 13 and gives \acute, "717E leaves 17E and gives \vec. The accent command then
    // takes its base from the input that follows.
    for (const auto& [slot, name] : kAccents)
        if ((*code & 0xFFF) == slot) return {word(name, cmd.span)};
    unsupported(e, cmd, *code);
    return {};
}

TokenList radical(MacroExpander& e, const Token& cmd) {
    TexScanner s(e);
    // The code must be consumed, or its digits would become the content of the root. Its value is
    // not used, since \sqrt brings its own sign.
    if (!s.scanInt()) return {};
    return {word(u"\\sqrt", cmd.span)};
}

// For handlers that need nothing but the expander and the command token. Those with a further
// parameter are registered through boundMacro, which fixes its value at compile time.
Macro fn(TokenList (*f)(MacroExpander&, const Token&)) {
    return Macro::function(f);
}

}  // namespace

void addHandlers(MacroMap& m, HandlerGroup group) {
    switch (group) {
        case HandlerGroup::definitions:
            // One routine serves all four commands; the mode decides only whether a mismatch warns
            // and whether an existing name is kept. \DeclareRobustCommand uses a mode that does
            // neither.
            m.set("\\newcommand", boundMacro<newcommand, Redefine::mustBeNew>());
            m.set("\\renewcommand", boundMacro<newcommand, Redefine::mustExist>());
            m.set("\\providecommand", boundMacro<newcommand, Redefine::ifMissing>());
            m.set("\\DeclareRobustCommand", boundMacro<newcommand, Redefine::always>());
            m.set("\\DeclareMathOperator", fn(declareMathOperator));
            m.set("\\DeclarePairedDelimiter", fn(declarePairedDelimiter));
            m.set("\\DeclarePairedDelimiterX", boundMacro<declarePairedDelimiterX, false>());
            m.set("\\DeclarePairedDelimiterXPP", boundMacro<declarePairedDelimiterX, true>());
            break;
        case HandlerGroup::expansion:
            m.set("\\expandafter", fn(expandafter));
            m.set("\\noexpand", fn(noexpand));
            m.set("\\@ifstar", fn(ifstar));
            m.set("\\@ifnextchar", fn(ifnextchar));
            break;
        case HandlerGroup::textOrMath:
            // Both arguments are read before the choice, so the one not used is consumed too.
            m.set("\\TextOrMath", Macro::function([](MacroExpander& e, const Token&) {
                      const TokenList text = e.readArgument().tokens;
                      const TokenList math = e.readArgument().tokens;
                      return e.mode == Mode::text ? text : math;
                  }));
            m.set("\\char", fn(charCommand));
            break;
        case HandlerGroup::dots:
            m.set("\\dots", fn(dots));
            break;
        case HandlerGroup::braket:
            // The only one of the three that replaces every outer bar: \Braket{a|b|c} gets two
            // stretching separators. \set and \Set replace the first bar alone, so a later one can
            // serve as an ordinary symbol.
            m.set("\\Braket", Macro::function([](MacroExpander& e, const Token& t) {
                      return braketSet(e, t, "\\left\\langle ", "\\,\\middle\\vert\\,", "\\right\\rangle ",
                                       true);
                  }));
            m.set("\\set", Macro::function([](MacroExpander& e, const Token& t) {
                      return braketSet(e, t, "\\{\\,", "\\mid ", "\\,\\}", false);
                  }));
            m.set("\\Set", Macro::function([](MacroExpander& e, const Token& t) {
                      return braketSet(e, t, "\\left\\{\\:", "\\;\\middle\\vert\\;", "\\:\\right\\}", false);
                  }));
            break;
        case HandlerGroup::xspace:
            m.set("\\xspace", fn(xspace));
            break;
        case HandlerGroup::fontsize:
            m.set("\\fontsize", fn(fontsize));
            break;
        case HandlerGroup::fontAttributes:
            m.set("\\fontfamily", boundMacro<fontAttribute, FontAttribute::family>());
            m.set("\\fontseries", boundMacro<fontAttribute, FontAttribute::series>());
            m.set("\\fontshape", boundMacro<fontAttribute, FontAttribute::shape>());
            m.set("\\usefont", fn(usefont));
            break;
        case HandlerGroup::boxes:
            m.set("\\mathversion", fn(mathversion));
            m.set("\\makebox", boundMacro<makebox, false>());
            m.set("\\framebox", boundMacro<makebox, true>());
            m.set("\\parbox", fn(parbox));
            break;
        case HandlerGroup::columns:
            m.set("\\newcolumntype", fn(newcolumntype));
            break;
        case HandlerGroup::openup:
            m.set("\\openup", fn(openup));
            break;
        case HandlerGroup::providecolor:
            // The three arguments are consumed so that they do not appear in the formula; no
            // colour is defined.
            m.set("\\providecolor", Macro::function([](MacroExpander& e, const Token&) {
                      for (int i = 0; i < 3; ++i) e.readArgument();
                      return TokenList{};
                  }));
            break;
        case HandlerGroup::mathchars:
            m.set("\\mathchar", fn(mathchar));
            m.set("\\delimiter", fn(delimiter));
            m.set("\\mathaccent", fn(mathaccent));
            m.set("\\radical", fn(radical));
            break;
    }
}

}  // namespace tovik::latex
