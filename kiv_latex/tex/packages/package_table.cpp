// The smaller packages as macros: amsmath, amsxtra and amsthm extras, mathtools, extarrows and
// extpfeil, empheq delimiters, mleftright, nccmath, commath, tensor, accents, units, upgreek,
// stmaryrd, wasysym and a few single commands.

#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/packages/packages.h"
#include "kiv_latex/tex/values.h"

namespace tovik::latex::pkg {
namespace {

struct Def {
    const char* name;
    const char* body;
    int args;  // -1: the highest #n of the body; more than the body uses reads and drops the rest
};

// A body that ends in a bare command, such as \sqrt for \sqrtsign, takes no argument itself: what
// the user wrote next stays in the input and goes to that command. The explicit counts are for
// arguments the body does not print. \vdotswithin has 1 because its body holds no #1; with -1 its
// argument would stay behind and be typeset after the dots. \mathtip has 2 so that the tip is read
// and dropped.
const Def kDefs[] = {
    // amsmath, amsxtra, amsthm
    {"\\AmS", "{\\mathcal{A}\\mkern-3mu\\raisebox{-.5ex}{$\\mathcal{M}$}\\mkern-2.25mu\\mathcal{S}}", -1},
    {"\\idotsint", "\\int\\mkern-6mu\\cdots\\mkern-6mu\\int", -1},
    {"\\mspace", "\\mskip#1", -1},
    {"\\thetag", "(\\text{#1})", -1},
    {"\\shoveleft", "#1", -1},
    {"\\shoveright", "#1", -1},
    {"\\nobreakdash", "", -1},
    {"\\sphat", "^{\\hat{}}", -1},
    {"\\spcheck", "^{\\vee}", -1},
    {"\\sptilde", "^{\\sim}", -1},
    {"\\spdot", "^{\\text{.}}", -1},
    {"\\spddot", "^{\\text{..}}", -1},
    {"\\spdddot", "^{\\text{...}}", -1},
    {"\\spbreve", "^{\\breve{}}", -1},
    {"\\qedhere", "", -1},
    {"\\openbox", "\\square", -1},
    {"\\textsquare", "\\square", -1},
    {"\\mathqed", "\\quad\\square", -1},
    {"\\proofname", "\\text{Proof}", -1},
    // LaTeX kernel and plain TeX
    {"\\relbar", "\\mathrel{\\smash-}", -1},
    {"\\Relbar", "\\mathrel{=}", -1},
    {"\\joinrel", "\\mathrel{\\mkern-3mu}", -1},
    {"\\sqrtsign", "\\sqrt", -1},
    {"\\eqalign", "\\begin{aligned}#1\\end{aligned}", -1},
    // mathtools
    {"\\ordinarycolon", "\\mathord{:}", -1},
    {"\\colondash", "\\vcentcolon\\mathrel{\\mkern-1.2mu}\\mathrel{-}", -1},
    {"\\Colondash", "\\dblcolon\\mathrel{\\mkern-1.2mu}\\mathrel{-}", -1},
    {"\\dashcolon", "\\mathrel{-}\\mathrel{\\mkern-1.2mu}\\vcentcolon", -1},
    {"\\Dashcolon", "\\mathrel{-}\\mathrel{\\mkern-1.2mu}\\dblcolon", -1},
    {"\\Approxcolon", "\\approx\\mathrel{\\mkern-1.2mu}\\dblcolon", -1},
    {"\\Simcolon", "\\sim\\mathrel{\\mkern-1.2mu}\\dblcolon", -1},
    {"\\adjustlimits", "", -1},
    {"\\crampedsubstack", "\\substack{#1}", -1},
    {"\\mathmbox", "#1", -1},
    {"\\splitfrac", "\\genfrac{}{}{0pt}{1}{\\textstyle #1\\quad}{\\textstyle\\quad #2}", -1},
    {"\\splitdfrac", "\\genfrac{}{}{0pt}{0}{#1\\quad}{\\quad #2}", -1},
    {"\\vdotswithin", "\\vdots", 1},
    {"\\shortvdotswithin", "\\vdots", 1},
    {"\\refeq", "\\ref{#1}", -1},
    {"\\SwapAboveDisplaySkip", "", -1},
    {"\\LaTeXunderbrace", "\\underbrace", -1},
    {"\\LaTeXoverbrace", "\\overbrace", -1},
    {"\\MTFlushSpaceAbove", "\\\\", -1},
    {"\\MTFlushSpaceBelow", "\\\\", -1},
    {"\\textllap", "\\llap{#1}", -1},
    {"\\textrlap", "\\rlap{#1}", -1},
    {"\\textclap", "\\clap{#1}", -1},
    // extarrows: the arguments that follow go to the target arrow
    {"\\xLongleftarrow", "\\xLeftarrow", -1},
    {"\\xLongrightarrow", "\\xRightarrow", -1},
    {"\\xlongleftarrow", "\\xleftarrow", -1},
    {"\\xlongrightarrow", "\\xrightarrow", -1},
    {"\\xLongleftrightarrow", "\\xLeftrightarrow", -1},
    {"\\xlongleftrightarrow", "\\xleftrightarrow", -1},
    // nccmath
    {"\\medmath", "\\mathord{\\raise{0.05em}{\\footnotesize\\displaystyle #1}}", -1},
    {"\\medop", "\\mathop{\\medmath{#1}}\\displaylimits", -1},
    {"\\medint", "\\mathop{\\medmath{\\int}}\\nolimits", -1},
    {"\\mfrac", "\\medmath{\\frac{#1}{#2}}", -1},
    {"\\mbinom", "\\Bigl(\\medmath{\\genfrac{}{}{0pt}{}{#1}{#2}}\\Bigr)", -1},
    {"\\useshortskip", "", -1},
    // commath, esint, tensor, bm, accents, yhmath, upgreek
    {"\\dif", "\\mathop{}\\!\\mathrm{d}", -1},
    {"\\Dif", "\\mathop{}\\!\\mathrm{D}", -1},
    {"\\dotsint", "\\int\\mkern-6mu\\cdots\\mkern-6mu\\int", -1},
    {"\\hm", "\\bm{#1}", -1},
    {"\\accentset", "\\overset{#1}{#2}", -1},
    {"\\underaccent", "\\underset{#1{}}{#2}", -1},
    {"\\undertilde", "\\utilde{#1}", -1},
    {"\\widering", "\\overset{\\displaystyle\\smash{\\raisebox{-1.6ex}{$\\mathring{}$}}}{\\wideparen{#1}}",
     -1},
    {"\\upomicron", "\\mathrm{\u03bf}", -1},
    // stmaryrd, kernel arrow pieces, wasysym, text symbols
    {"\\arrownot", "\\not", -1},
    {"\\Arrownot", "\\not", -1},
    {"\\mapstochar", "\\mathrel{\\mathrlap{\\mkern1mu\\rule[0.07em]{0.04em}{0.36em}}}", -1},
    {"\\Mapstochar", "\\mathrel{\\mathrlap{\\mkern1mu\\rule[0em]{0.04em}{0.5em}}}", -1},
    {"\\mapsfromchar", "\\mathrel{\\mathllap{\\rule[0.07em]{0.04em}{0.36em}\\mkern1mu}}", -1},
    {"\\Mapsfromchar", "\\mathrel{\\mathllap{\\rule[0em]{0.04em}{0.5em}\\mkern1mu}}", -1},
    {"\\HF", "\\mbox{\\rlap{\\raisebox{-0.09em}{$\\AC$}}\\raisebox{0.09em}{$\\AC$}}", -1},
    {"\\APLminus", "\\raisebox{0.3em}{$-$}", -1},
    {"\\texttwelveudash", "\\rule[0.25em]{0.667em}{0.04em}", -1},
    {"\\textthreequartersemdash", "\\rule[0.25em]{0.75em}{0.04em}", -1},
    {"\\textquotestraightbase", "\\raisebox{-0.36em}{\\textquotesingle}", -1},
    {"\\textquotestraightdblbase", "\\raisebox{-0.36em}{\\textquotedbl}", -1},
    {"\\nuparrow", "\\mathrel{\\centernot\\uparrow}", -1},
    {"\\ndownarrow", "\\mathrel{\\centernot\\downarrow}", -1},
    // further commands
    {"\\overunderset", "\\overset{#1}{\\underset{#2}{#3}}", -1},
    {"\\underrel", "\\mathrel{\\underset{#2}{#1}}", -1},
    {"\\ring", "\\mathring{#1}", -1},
    {"\\widedot", "\\dot{\\wideparen{#1}}", -1},
    {"\\wideddot", "\\ddot{\\wideparen{#1}}", -1},
    {"\\widedddot", "\\dddot{\\wideparen{#1}}", -1},
    {"\\wideddddot", "\\ddddot{\\wideparen{#1}}", -1},
    {"\\fullfunction", "\\begin{aligned}#1\\colon #2&\\to #3\\\\#4&\\mapsto #5\\end{aligned}", -1},
    {"\\Ketbra", "\\left\\vert{#1}\\middle\\rangle\\!\\middle\\langle{#2}\\right\\vert", -1},
    {"\\stackbin", "\\mathbin{\\mathop{#2}\\limits^{#1}}", -1},
    {"\\Space", "\\rule{0pt}{#2}\\rule[-#3]{0pt}{#3}\\hspace{#1}", -1},
    {"\\mathtip", "{#1}", 2},
    {"\\texttip", "{#1}", 2},
    {"\\RaggedRight", "", -1},
    {"\\RaggedLeft", "", -1},
    {"\\Centering", "", -1},
};

// Cross-reference shorthands: the kind of the referenced item in text, then the reference.
const char* const kRefs[][2] = {
    {"\\thmref", "Theorem~"},  {"\\exref", "Example~"},     {"\\defnref", "Definition~"},
    {"\\secref", "\\S"},       {"\\lemref", "Lemma~"},      {"\\propref", "Proposition~"},
    {"\\remref", "Remark~"},   {"\\figref", "Figure~"},     {"\\colref", "Corollary~"},
    {"\\appref", "Appendix~"}, {"\\assref", "Assumption~"},
};

// The name includes its backslash. Only the spelling is compared, not what the command currently
// means, and the control test keeps out a character token whose text happens to be the same.
bool isControlText(const Token& t, QStringView name) {
    return t.isControl() && t.text == name;
}

// \mleft: everything up to the matching \mright, with the right delimiter after it, as a
// \left ... \right pair closed off for spacing. Nested pairs stay in and expand when read again.
TokenList mleft(MacroExpander& e, const Token& by) {
    // The opening delimiter gets no special treatment: it is the first token collected, so it
    // lands right behind \left in the output.
    TokenList collected;
    // In \mleft( a \mleft[ b \mright] c \mright) the inner \mleft raises nesting to 1, the first
    // \mright lowers it to 0, and the second finds 0 and ends the scan. Pairs inside braces are
    // not counted, since they open and close within their own group.
    int braces = 0, nesting = 0;
    for (;;) {
        Token t = e.popRaw();
        // Without a matching \mright no \right is invented: the parser gets the open \left with
        // everything read so far.
        if (t.isEof()) return out(by, t.span.end, {"\\left", std::move(collected)});
        if (t.isChar(u'{')) {
            ++braces;
        } else if (t.isChar(u'}')) {
            --braces;
        } else if (braces == 0 && isControlText(t, u"\\mleft")) {
            ++nesting;
        } else if (braces == 0 && isControlText(t, u"\\mright")) {
            if (nesting == 0) break;
            --nesting;
        }
        collected.push_back(std::move(t));
    }
    // The delimiter is one raw token, so ( and \rangle are read alike.
    Token delimiter = e.popRaw();
    if (delimiter.isEof()) return out(by, delimiter.span.end, {"\\left", std::move(collected), "\\right"});
    const int end = delimiter.span.end;
    // TeX sets a \left ... \right pair as an inner atom, which gets a thin space after an ordinary
    // symbol, as in f(x). The empty \mathopen in front and the \mathclose around the pair give it
    // the spacing of plain parentheses instead.
    return out(by, end,
               {"\\mathopen{}\\mathclose{\\left", std::move(collected), "\\right",
                TokenList{std::move(delimiter)}, "}"});
}

// \left while \mleftright is in force: the same scan over \left and \right; the two tokens go to the
// parser marked noexpand, so they are not read by this macro again.
TokenList mleftAsLeft(MacroExpander& e, const Token& by) {
    TokenList collected;
    int braces = 0, nesting = 0;
    // The closing \right is kept out of the collected tokens because it needs its own noexpand
    // mark. While it is empty, the scan has reached the end of the input.
    std::optional<Token> right;
    for (;;) {
        Token t = e.popRaw();
        if (t.isEof()) break;
        if (t.isChar(u'{')) {
            ++braces;
        } else if (t.isChar(u'}')) {
            --braces;
        } else if (braces == 0 && isControlText(t, u"\\left")) {
            ++nesting;
        } else if (braces == 0 && isControlText(t, u"\\right")) {
            if (nesting == 0) {
                right = std::move(t);
                break;
            }
            --nesting;
        }
        collected.push_back(std::move(t));
    }
    // Here by is the \left that was just read. Only this token and its own \right are marked; a
    // nested \left goes back unmarked, so its pair gets the same treatment when it is read.
    TokenList result{by.asNoexpand()};
    // An unclosed \left is returned without the spacing wrapper, whose closing brace would
    // otherwise end the group around an incomplete pair.
    if (!right) {
        result.insert(result.end(), collected.begin(), collected.end());
        return result;
    }
    Token delimiter = e.popRaw();
    // When \right is the last token, it goes back at its old place after the content, and the
    // parser deals with the absent delimiter.
    if (delimiter.isEof()) {
        result.insert(result.end(), collected.begin(), collected.end());
        result.push_back(std::move(*right));
        return result;
    }
    // The end is taken before the token is moved into the output.
    const int end = delimiter.span.end;
    return out(by, end,
               {"\\mathopen{}\\mathclose{", std::move(result), std::move(collected),
                TokenList{right->asNoexpand(), std::move(delimiter)}, "}"});
}

// One macro, built at the first call, serves each use of \mleftright.
const Macro& mleftAsLeftMacro() {
    static const Macro m = Macro::function(mleftAsLeft);
    return m;
}

// \eqno and \leqno: the rest of the row (up to a closing brace, &, \\, \cr or \end outside braces)
// becomes an unnumbered tag.
TokenList eqno(MacroExpander& e, const Token& by) {
    TokenList collected;
    int braces = 0;
    for (;;) {
        // The loop peeks before it pops because the token that stops it must remain in the input:
        // the parser needs the brace, &, \\, \cr or \end to close the cell, row or group.
        const Token& next = e.peekRaw();
        if (next.isEof()) break;
        // The test for a closing brace comes before the counting below, so a brace that was opened
        // before the command ends the tag and is never counted.
        if (braces == 0 && (next.isChar(u'}') || next.isChar(u'&') || isControlText(next, u"\\\\") ||
                            isControlText(next, u"\\cr") || isControlText(next, u"\\end")))
            break;
        Token t = e.popRaw();
        if (t.isChar(u'{'))
            ++braces;
        else if (t.isChar(u'}'))
            --braces;
        collected.push_back(std::move(t));
    }
    // With nothing collected there is no last token to ask, so the span ends with the command
    // itself.
    const int end = collected.empty() ? by.span.end : collected.back().span.end;
    // The argument of \tag* is text while the material after \eqno is math, hence the dollar
    // signs. The starred form adds no parentheses of its own.
    return out(by, end, {"\\tag*{$", std::move(collected), "$}"});
}

// \toggle{a}{b}...\endtoggle shows its first state only.
TokenList toggle(MacroExpander& e, const Token& by) {
    // \toggle{a}{b}{c}\endtoggle gives {a}. The later states are read only to remove them and to
    // carry the end of the span up to \endtoggle.
    const MacroArgument first = e.readArgument();
    int end = first.end;
    while (!first.missing) {
        e.skipRawSpaces();
        const Token& next = e.peekRaw();
        if (next.isEof()) break;
        // \endtoggle is consumed here, since it would otherwise reach the parser as a command of
        // its own.
        if (isControlText(next, u"\\endtoggle")) {
            end = e.popRaw().span.end;
            break;
        }
        // A token that is neither a brace nor \endtoggle ends the list and stays in the input.
        // Without an \endtoggle, brace groups directly after the states therefore count as further
        // states.
        if (!next.isChar(u'{')) break;
        const MacroArgument more = e.readArgument();
        end = more.end;
        if (more.missing) break;
    }
    return out(by, end, {"{", first, "}"});
}

// \unicode: a character by its code; surrogates and U+0000 are no characters.
// The digits of a hexadecimal code written "x41", "0x41" or "U+41" (either case of x), or none.
QString unicodeHexDigits(const QString& t) {
    // The length of the prefix: 0x41 gives 2 and x41 gives 1. A text without a prefix returns
    // none, and the caller then reads it as a decimal number.
    qsizetype at = 0;
    if (t.startsWith(QLatin1String("U+")))
        at = 2;
    else if (t.startsWith(u'x') || t.startsWith(u'X'))
        at = 1;
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        at = 2;
    else
        return {};
    // A prefix alone also counts as none. The caller's decimal reading then fails on it, so it is
    // reported as invalid.
    if (at == t.size()) return {};
    // The digits are checked one by one because toLongLong would also accept a sign, so x-41 must
    // be turned away here.
    for (qsizetype i = at; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return {};
    }
    return t.mid(at);
}

// The two optional arguments are consumed so that they are not printed. The codes 65, x41 and U+41
// all give \char"41 followed by a blank.
TokenList unicodeChar(MacroExpander& e, const Token& by) {
    (void)e.readOptionalArgument();
    (void)e.readOptionalArgument();
    const MacroArgument arg = e.readArgument();
    if (arg.missing) return {};
    const QString t = text(arg).trimmed();
    bool ok = false;
    qlonglong code = -1;
    if (const QString digits = unicodeHexDigits(t); !digits.isEmpty())
        code = digits.toLongLong(&ok, 16);
    else
        code = t.toLongLong(&ok, 10);
    // A number too large for qlonglong clears ok. The lower bound also catches a negative decimal
    // such as -5, which converts without error.
    if (!ok || code <= 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        // The reported span covers the command and its argument; the maximum keeps its end from
        // falling before the end of the command.
        e.report(QStringLiteral("invalidCharacter"), "Invalid character code '" + t + "' for \\unicode",
                 SourceSpan{by.span.start, std::max(arg.end, by.span.end)});
        return {};
    }
    // The blank ends the number: a digit after the command must not extend the code.
    return out(by, arg.end, {"\\char\"" + QString::number(code, 16).toUpper() + " "});
}

// Indices with an empty base each, so that no two of them stack: ^a_b gives {}^{a}{}_{b}. The
// braces written around an index carry the span of its ^ or _.
TokenList staggered(const TokenList& tokens) {
    // An index of one token grows from two tokens to six: ^a becomes { } ^ { a }. The reserve of
    // three times the input therefore fits a list such as ^a_b exactly, 4 to 12, and is an
    // estimate for others.
    TokenList out;
    out.reserve(tokens.size() * 3);
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        // Blanks between indices are dropped; those inside a braced index are copied with it.
        if (t.isSpace()) continue;
        if (!t.isChar(u'^') && !t.isChar(u'_')) {
            out.push_back(t);
            continue;
        }
        // From here j is the first token of the script and k one past its last. If nothing follows
        // the ^ or _, both are the end of the list and the script comes out as an empty group.
        size_t j = i + 1;
        while (j < tokens.size() && tokens[j].isSpace()) ++j;  // as TeX reads a script
        size_t k = j;
        if (j < tokens.size() && tokens[j].isChar(u'{')) {
            for (int depth = 0; k < tokens.size(); ++k) {
                if (tokens[k].isChar(u'{'))
                    ++depth;
                else if (tokens[k].isChar(u'}') && --depth == 0)
                    break;
            }
            // The loop stops on the matching brace, so one more token is taken to include it. If
            // the group is never closed, k is already the size and the minimum holds it there.
            k = std::min(k + 1, tokens.size());
        } else if (j < tokens.size()) {
            k = j + 1;
        }
        const Token open(TokenKind::character, QStringLiteral("{"), t.span);
        const Token close(TokenKind::character, QStringLiteral("}"), t.span);
        // The script keeps braces it already had, so ^{ab} becomes {}^{{ab}}; the second pair
        // changes nothing in the result.
        out.insert(out.end(), {open, close, t, open});
        out.insert(out.end(), tokens.begin() + qsizetype(j), tokens.begin() + qsizetype(k));
        out.push_back(close);
        // The loop's own increment then moves to k. As k is at least i + 1, the scan always
        // advances.
        i = k - 1;
    }
    return out;
}

// The fixed format has a point as decimal separator and never an exponent, so the text can stand
// directly before a TeX unit.
QString twoDecimals(double x) {
    return QString::number(x, 'f', 2);
}

// In the argument patterns s is a star, o an optional argument, m a mandatory one and O{...} an
// optional one with a default. The arguments are numbered from 0 in that order with the star
// included, so after "s o" the bracket is a[1].
void addHandlers(MacroMap& m) {
    m.set("\\eqno", Macro::function(eqno));
    m.set("\\leqno", Macro::function(eqno));
    m.set("\\ArrowBetweenLines", xparse("s o", [](MacroExpander&, const Args& a) -> Pieces {
              if (a.has(1)) return {a[1]};
              return {"\\Updownarrow"};
          }));
    // A box cannot contain an alignment mark, so the box is drawn once with no width and phantoms
    // then reserve its space on both sides of the &. For x &= y the whole \boxed{x = y} is
    // overlapped to the right, the phantom of \boxed{x} fills the left cell and the phantom of = y
    // the right one. The empty group before that = keeps its relation spacing, and the two \mkern
    // values cancel.
    m.set("\\Aboxed", xparse("m", [](MacroExpander&, const Args& a) -> Pieces {
              const TokenList& t = a[0].tokens;
              // The size of the list means that no & was found yet, which also ends the loop at
              // the first one. Only an & outside braces counts; one inside belongs to a nested
              // construct.
              size_t amp = t.size();
              for (size_t i = 0, depth = 0; i < t.size() && amp == t.size(); ++i) {
                  if (t[i].isChar(u'{'))
                      ++depth;
                  else if (t[i].isChar(u'}'))
                      depth = depth ? depth - 1 : 0;
                  else if (depth == 0 && t[i].isChar(u'&'))
                      amp = i;
              }
              if (amp == t.size() || a[0].missing) return {"\\boxed{", a[0], "}"};
              const TokenList left(t.begin(), t.begin() + qsizetype(amp));
              const TokenList right(t.begin() + qsizetype(amp) + 1, t.end());
              return {"\\mathrlap{\\boxed{",
                      left,
                      right,
                      "}}\\hphantom{\\boxed{",
                      left,
                      "}}\\mkern-6.12mu&\\hphantom{{}",
                      right,
                      "}\\mkern6.12mu"};
          }));
    // \crampedllap[\textstyle]{x} becomes \mathllap{\cramped[\textstyle]{x}}. The command name is
    // captured by value because the macro outlives this loop.
    for (const char* lap : {"clap", "llap", "rlap"}) {
        const QString cmd = "\\math" + QString::fromLatin1(lap);
        m.set("\\cramped" + QString::fromLatin1(lap), xparse("o m", [cmd](MacroExpander&, const Args& a) {
                  Pieces p{cmd + "{\\cramped"};
                  add(p, grp(a.get(0), "[", "]"));
                  add(p, {"{", a[1], "}}"});
                  return p;
              }));
    }
    m.set("\\xmathstrut",
          xparse("o m", [](MacroExpander&, const Args&) -> Pieces { return {"\\mathstrut"}; }));
    for (const char* n : {"\\noeqref", "\\mathtoolsset"}) m.set(n, ignore("m"));
    // With the default of 2 the first kern makes the left cell 2em wide and the second moves back
    // over it, so the line starts 2em to the left of the alignment point.
    m.set("\\MoveEqLeft", xparse("o", [](MacroExpander&, const Args& a) -> Pieces {
              const QString n = a.has(0) ? text(a[0]).trimmed() : QStringLiteral("2");
              return {"\\kern" + n + "em&\\kern-" + n + "em"};
          }));
    m.set("\\mathmakebox", xparse("o o m", [](MacroExpander&, const Args& a) -> Pieces {
              const std::optional<Dimension> width =
                  a.has(0) ? parseDimension(text(a[0]).trimmed()) : std::nullopt;
              // Without a width, or with one that does not parse, the content keeps its natural
              // width.
              if (!width) return {a[2]};
              const QString position = a.has(1) ? text(a[1]).trimmed() : QStringLiteral("c");
              const QString w = width->toString();
              // The content is overlapped with no width and the space alone supplies the requested
              // width, so content that is too wide sticks out without moving its neighbours.
              if (position == "l") return {"\\mathrlap{", a[2], "}\\hspace{" + w + "}"};
              if (position == "r") return {"\\hspace{" + w + "}\\mathllap{", a[2], "}"};
              // A position other than l and r is centred. A width of 3em gives 1.5em on each side
              // of the centred overlap.
              const QString half = Dimension{width->value / 2, width->unit}.toString();
              return {"\\hspace{" + half + "}\\mathclap{", a[2], "}\\hspace{" + half + "}"};
          }));
    m.set("\\reDeclarePairedDelimiterInnerWrapper", ignore("m m m"));
}

void addEmpheqDelimiters(MacroMap& m) {
    static const char* const pairs[][2] = {{"lbrace", "rbrace"}, {"lbrack", "rbrack"}, {"langle", "rangle"},
                                           {"lvert", "rvert"},   {"lVert", "rVert"},   {"lfloor", "rfloor"},
                                           {"lceil", "rceil"},   {"lparen", "rparen"}};
    // Each side is a full \left ... \right pair with one empty delimiter, because the parser needs
    // both halves. The negative kern at the outer end draws back the space on the side of the
    // empty one. \empheqlbrace and \empheqbiglbrace get the same body.
    for (const auto& p : pairs) {
        const QString l = QString::fromLatin1(p[0]), r = QString::fromLatin1(p[1]);
        for (const char* prefix : {"\\empheq", "\\empheqbig"}) {
            m.set(prefix + l, Macro::parse("\\left\\" + l + "\\mkern-3mu\\right.\\kern-1.2pt"));
            m.set(prefix + r, Macro::parse("\\kern-1.2pt\\left.\\mkern-3mu\\right\\" + r));
        }
    }
    m.set("\\empheqset", ignore("m"));
}

void addMleftright(MacroMap& m) {
    static const Macro shared = Macro::function(mleft);
    m.set("\\mleft", shared);
    m.set("\\mleftright", Macro::function([](MacroExpander& e, const Token&) {
              // Only \left is replaced: its handler reads the matching \right itself, so \right
              // needs no macro. The change is made when \mleftright is expanded, and a \left read
              // earlier is not affected.
              e.table().set("\\left", mleftAsLeftMacro());
              return TokenList{};
          }));
    m.set("\\mleftrightrestoredefault", Macro::function([](MacroExpander& e, const Token&) {
              // An empty macro takes the place of the handler, so \left no longer passes through
              // mleftAsLeft.
              e.table().set("\\left", Macro());
              return TokenList{};
          }));
}

void addTensorsAndUnits(MacroMap& m) {
    // The star leaves the indices as written, so an upper and a lower one stack; without it they
    // are staggered.
    m.set("\\indices", xparse("s m", [](MacroExpander&, const Args& a) -> Pieces {
              if (a.flag(0)) return {a[1]};
              return Pieces{Piece(staggered(a[1].tokens))};
          }));
    m.set("\\tensor", xparse("s o m m", [](MacroExpander&, const Args& a) -> Pieces {
              if (a.flag(0)) {
                  Pieces p;
                  // Leading indices need an empty base here, or they would attach to whatever
                  // stands before the tensor.
                  if (a.has(1)) p = {"{}", a[1]};
                  add(p, {a[2], a[3]});
                  return p;
              }
              // An argument cut short leaves the later ones empty and missing: the output stops there.
              Pieces p;
              // \tensor[^a]{T}{^b_c} gives {}^{a}{T}{}^{b}{}_{c}: the staggering supplies the
              // empty base for the leading indices too.
              if (a.has(1)) p.push_back(staggered(a[1].tokens));
              add(p, {"{", a[2], "}"});
              if (!a[2].missing) p.push_back(staggered(a[3].tokens));
              return p;
          }));
    // \nuclide[14][6]{C} gives \prescript{14}{6}{\mathrm{C}}. An absent number leaves its braces
    // empty, since \prescript needs three arguments in any case.
    m.set("\\nuclide", xparse("o o m", [](MacroExpander&, const Args& a) -> Pieces {
              Pieces p{"\\prescript{"};
              if (a.has(0)) p.push_back(a[0]);
              p.push_back("}{");
              if (a.has(1)) p.push_back(a[1]);
              add(p, {"}{\\mathrm{", a[2], "}}"});
              return p;
          }));
    m.set("\\unitfrac", xparse("o m m", [](MacroExpander&, const Args& a) -> Pieces {
              Pieces p;
              if (a.has(0)) p = {a[0], "\\,"};
              add(p, {"\\nicefrac{\\mathrm{", a[1], "}}{\\mathrm{", a[2], "}}"});
              return p;
          }));
    m.set("\\sVert", xparse("O{0}", [](MacroExpander&, const Args& a) -> Pieces {
              const std::optional<QString> size = commathSize(a.get(0), 0);
              // The r turns the size command into its closing form. It is added only to a size
              // that is there, because alone it would be printed as a letter.
              const QString s = size && !size->isEmpty() ? *size + "r" : QString();
              return {"\\mathinner{" + s + "\\rvert}"};
          }));
}

void addFurtherCommands(MacroMap& m) {
    m.set("\\raisetag", ignore("m"));
    for (const char* n : {"\\displaybreak", "\\allowdisplaybreaks"}) m.set(n, ignore("o"));
    m.set("\\bigstrut", xparse("o", [](MacroExpander&, const Args& a) -> Pieces {
              const QString p = a.has(0) ? text(a[0]).trimmed() : QString();
              // The strut grows on both sides unless t or b limits it to one. With no argument the
              // height is 1.04 and the depth 0.56, which gives \rule[-0.56em]{0pt}{1.60em}; with t
              // the depth stays 0.36 and the total is 1.40em.
              const double height = 0.84 + (p == "b" ? 0 : 0.2);
              const double depth = 0.36 + (p == "t" ? 0 : 0.2);
              return {"\\rule[-" + twoDecimals(depth) + "em]{0pt}{" + twoDecimals(height + depth) + "em}"};
          }));
    m.set("\\toggle", Macro::function(toggle));
    m.set("\\unicode", Macro::function(unicodeChar));
    m.set("\\require", ignore("m"));
    m.set("\\setOptions", ignore("o m"));
    // The colour goes to the current cell through \cellcolor. The two trailing optional arguments
    // are read only so that they are not printed.
    m.set("\\columncolor", xparse("o m o o", [](MacroExpander&, const Args& a) -> Pieces {
              Pieces p{"\\cellcolor"};
              add(p, grp(a.get(0), "[", "]"));
              add(p, {"{", a[1], "}"});
              return p;
          }));
    m.set("\\difsfrac", xparse("o m m", [](MacroExpander&, const Args& a) -> Pieces {
              return {"{}^{", a[1], "}/{}_{", a[2], "}"};
          }));
    // The body asks for one argument, the label: \thmref{a} becomes \text{Theorem~}\ref{a}.
    for (const auto& r : kRefs)
        m.set(QString::fromLatin1(r[0]), Macro::parse("\\text{" + QString::fromLatin1(r[1]) + "}\\ref{#1}"));
}

}  // namespace

// The map is built at the first call and shared by all later ones; initialising a local static is
// thread-safe in C++.
MacroMapPtr packageMacros() {
    static const MacroMapPtr map = [] {
        auto m = std::make_shared<MacroMap>();
        // The capitalised accents are the lower-case ones under another name: \Hat{x} becomes
        // \hat{x}.
        for (const char* a :
             {"Acute", "Bar", "Breve", "Check", "Ddot", "Dot", "Grave", "Hat", "Tilde", "Vec"}) {
            const QString name = QString::fromLatin1(a);
            m->set("\\" + name, Macro::parse("\\" + name.toLower() + "{#1}", 1));
        }
        for (const Def& d : kDefs) {
            const QString body = QString::fromUtf8(d.body);
            // A negative count leaves it to the parse of the body to find the number of arguments.
            m->set(QString::fromLatin1(d.name), d.args < 0 ? Macro::parse(body) : Macro::parse(body, d.args));
        }
        addHandlers(*m);
        addEmpheqDelimiters(*m);
        addMleftright(*m);
        addTensorsAndUnits(*m);
        addFurtherCommands(*m);
        addExtArrowMacros(*m);
        addEnvironmentMacros(*m);
        addDiffcoeffMacros(*m);
        addCommathMacros(*m);
        addIntervalAndColourMacros(*m);
        // This comes after the last addition, and its result, not m, is what callers receive.
        return fixedMacros(m);
    }();
    return map;
}

}  // namespace tovik::latex::pkg
