/*
 * Pins down which malformed formulas parseLatex refuses, which it only warns about and which it
 * reads without a report. Each table row pairs a source with a diagnostic code and a wanted
 * outcome; expectRefusals parses each row in a call of its own and checks the diagnostics that
 * come back. Rows count as still being typed unless they say otherwise, which is why the same
 * cut-off text can be quiet in one row and an error in another. The last test looks past the
 * diagnostics at the dumped tree, to see how the text after a refused piece is read.
 */
#include <gtest/gtest.h>
#include <algorithm>

#include "kiv_latex/tex/parse_latex.h"

using namespace tovik::latex;

namespace {

// What a formula that TeX or LaTeX refuses must give: an error with the code, a warning with the
// code (and no error), or nothing at all because the input is read on purpose (or still being typed).
enum class Want { error, warning, accepted };

struct Refusal {
    const char* src;
    // Compared for error and warning rows only. An accepted row leaves it empty, because there the
    // check is that no diagnostic exists at all.
    const char* code;
    Want want;
    // Passed on as ParseOptions::allowPartial. A row that leaves it out is parsed as input still
    // being typed; a fourth value of false asks for the reading of a finished formula.
    bool partial = true;
};

// Joins the diagnostics, one to a line, for the failure messages: a failed row then shows what the
// parser did report, which is usually the quickest way to see a renamed code or a changed
// severity.
QString listed(const ParseResult& r) {
    QString s;
    for (const Diagnostic& d : r.diagnostics()) s += d.toString() + QLatin1Char('\n');
    return s;
}

// Error and warning rows search the whole list, so an additional report does not fail them: an
// error row may carry others of any kind, a warning row further warnings but no error. An accepted
// row is the strictest, since a single diagnostic of any severity fails it. A test that cares how
// many reports there are has to count them itself, as AFinishedFormulaEndingEarly does.
void expectRefusals(const std::vector<Refusal>& rows) {
    for (const Refusal& row : rows) {
        ParseOptions o;
        o.allowPartial = row.partial;
        const ParseResult r = parseLatex(QString::fromUtf8(row.src), o);
        const auto& ds = r.diagnostics();
        // Code and severity must match in the same diagnostic: the right code reported as a
        // warning does not satisfy an error row. The result is not used for accepted rows.
        const bool found = std::any_of(ds.begin(), ds.end(), [&](const Diagnostic& d) {
            return d.code == QLatin1String(row.code) &&
                   d.severity == (row.want == Want::error ? Severity::error : Severity::warning);
        });
        switch (row.want) {
            case Want::error:
                EXPECT_TRUE(found) << row.src << " wants error " << row.code << ", got:\n"
                                   << listed(r).toStdString();
                break;
            case Want::warning:
                EXPECT_TRUE(found && !r.hasErrors()) << row.src << " wants warning " << row.code << ", got:\n"
                                                     << listed(r).toStdString();
                break;
            case Want::accepted:
                EXPECT_TRUE(ds.empty()) << row.src << " wants no report, got:\n" << listed(r).toStdString();
                break;
        }
    }
}

constexpr Want E = Want::error;
constexpr Want W = Want::warning;
constexpr Want A = Want::accepted;

}  // namespace

// A number written too large passes without a report, as in \count0=99999999999, but arithmetic
// that leaves the range is refused: 1 advanced by 2147483647 would be 2147483648, one above the
// largest value. Register numbers such as -1 and 99999 are accepted on purpose. A command that
// wants a number and meets a letter or \relax gives missingNumber, while \advance on something
// that is no register gives invalidRegister.
TEST(Refusals, NumbersRegistersAndUnits) {
    // The largest length is 16383.99999pt, in either direction: -1000cm is about -28453pt, and
    // 9999 times a \dimen0 of 3pt is 29997pt, so both overflow. The code depends on the command
    // that reads the length: 20000pt is arithmeticOverflow for \dimen0 and \setlength, invalidSize
    // for \kern and dimensionTooLarge for \rule. Mixing mu and pt is only a warning. \kern3
    // followed by x is an error because something other than a unit follows; \kern3 at the end of
    // partial input is quiet.
    expectRefusals({
        {"\\char x", "missingNumber", E},
        {"{\\char}", "missingNumber", E},
        {"\\count0=x", "missingNumber", E},
        {"\\count1=\\relax x", "missingNumber", E},
        {"\\count-1=5", "", A},
        {"\\count99999=5", "", A},
        {"\\count0=99999999999", "", A},
        {"\\ifnum 1 2 x\\fi", "missingRelation", E},
        {"\\advance x by 1", "invalidRegister", E},
        {"\\multiply\\alpha 2", "invalidRegister", E},
        {"\\count0=5 \\divide\\count0 by 0", "arithmeticOverflow", E},
        {"\\count0=1 \\advance\\count0 by 2147483647", "arithmeticOverflow", E},
        {"\\dimen0=3zz", "invalidSize", E},
        {"\\dimen0=20000pt x", "arithmeticOverflow", E},
        {"\\dimen0=-1000cm x", "arithmeticOverflow", E},
        {"\\dimen0=3pt \\dimen1=9999\\dimen0 x", "arithmeticOverflow", E},
        {"\\dimen0=16383.99999pt x", "", A},
        {"\\kern20000pt x", "invalidSize", E},
        {"\\kern3 x", "invalidSize", E},
        {"\\kern x", "invalidSize", E},
        {"\\hspace{3}", "invalidSize", E},
        {"\\hspace{}", "invalidSize", E},
        {"\\setlength{\\jot}{2pt plus 1pt}", "invalidSize", E},
        {"\\newlength\\l\\setlength{\\l}{3}", "invalidSize", E},
        {"\\newlength\\l\\setlength{\\l}{20000pt}", "arithmeticOverflow", E},
        {"\\rule{20000pt}{1pt}", "dimensionTooLarge", E},
        {"\\mkern3pt", "muUnit", W},
        {"\\kern3mu", "muUnit", W},
        {"\\penalty x", "invalidPenalty", E},
        {"\\the x", "invalidThe", E},
        {"\\mathaccent\"7000 x", "unsupportedMathChar", W},
        {"\\stepcounter{zz}", "undefinedCounter", E},
        {"\\roman{zz}", "undefinedCounter", E},
        {"\\setlength{\\zz}{1pt}", "undefinedLength", E},
        {"\\newcounter{section}", "redefinition", W},
        {"\\newlength\\parindent", "redefinition", W},
        {"\\newlength{x}", "", A},
        {"\\numberwithin{zz}{section}", "", A},
        {"\\chardef\\a=-1 \\a", "", A},
    });
}

// Parameters must be numbered 1, 2, 3 in order, so a text starting with #2, repeating #1 or using
// #0 is refused when the macro is defined. A wrong number in the body, as in \def\a#1{#2}, is
// accepted. \newcommand on a known name and \renewcommand on an unknown one only warn, and
// \DeclareMathOperator may replace \sin without a report.
TEST(Refusals, DefinitionsAndPrefixes) {
    expectRefusals({
        {"\\def x{y}", "invalidDefinition", E},
        {"\\gdef{x}", "invalidDefinition", E},
        {"\\edef 1{}", "invalidDefinition", E},
        {"\\def\\a#2{}", "invalidDefinition", E},
        {"\\def\\a#1#1{}", "invalidDefinition", E},
        {"\\def\\a#x{}", "invalidDefinition", E},
        {"\\def\\a#0{}", "invalidDefinition", E},
        {"\\let 1=2", "invalidDefinition", E},
        {"\\def\\a.#1{#1}\\a x", "macroDelimiterMismatch", E},
        {"{\\def\\a#1.{x}\\a y}z", "macroDelimiterMismatch", E},
        {"\\def\\a#1.{x}\\a {y}.", "", A},
        {"\\def\\a#1.{x}\\a yy", "", A},
        {"\\global\\relax x", "invalidGlobal", E},
        {"\\global x", "invalidGlobal", E},
        {"\\global\\frac12", "invalidGlobal", E},
        {"\\global\\long\\alpha x", "invalidGlobal", E},
        {"{\\def\\a}x", "invalidDefinition", E},
        {"{\\gdef\\a#1}x", "invalidDefinition", E},
        {"\\def\\a#1{#2}\\a x", "", A},
        {"\\newcommand\\a[1]{#2}\\a x", "", A},
        {"\\newcommand\\a[10]{x}", "invalidDefinition", E},
        {"\\edef\\a{\\noexpand\\zzz}", "", A},
        {"\\edef\\a{\\unexpanded{\\zzz}}", "", A},
        {"\\edef\\a{"
         "\\alpha\\frac\\relax\\\\\\item\\end\\cr\\tabularnewline\\newline\\right\\middle\\endgroup\\par\\col"
         "or\\over\\bf\\hline\\,\\{}",
         "", A},
        {"\\global\\setlength{\\jot}{1pt}", "", A},
        {"\\newif\\foo", "invalidDefinition", E},
        {"\\newcommand{x}{y}", "invalidDefinition", E},
        {"\\newcommand\\frac{x}", "redefinition", W},
        {"\\renewcommand\\zz{x}", "redefinition", W},
        {"\\DeclareMathOperator{x}{y}", "invalidDefinition", E},
        {"\\DeclareMathOperator\\sin{sin}", "", A},
        {"\\DeclareMathOperator\\argmax{arg\\,max}\\argmax", "", A},
        {"\\DeclareMathOperator{", "", A},
        {"\\NewDocumentCommand\\a{q}{x}", "invalidArgumentSpec", E},
        {"\\NewDocumentCommand{}{m}{x}", "invalidDefinition", E},
        {"\\newenvironment{zz}[x]{}{}", "invalidDefinition", E},
        {"\\newenvironment{matrix}{}{}", "redefinition", W},
        {"\\xdef\\a{\\zzz}", "undefinedControlSequence", E},
        {"\\expandafter\\zzz\\alpha", "undefinedControlSequence", E},
        {"\\expandafter x\\zzz", "undefinedControlSequence", E},
        // TeX expands the undefined name after \expandafter; the definition never sees it.
        {"\\expandafter\\def\\zzz{x}", "undefinedControlSequence", E},
        {"\\expandafter\\let\\zzz=x", "undefinedControlSequence", E},
        {"\\expandafter\\def\\csname a\\endcsname{x}", "", A},
        {"\\expandafter\\def\\zz", "", A},
        // A definition is no script and no argument ("Missing { inserted"), typed or finished.
        {"x^\\def\\a{b}c", "missingScript", E},
        {"x_\\gdef\\a{b}c", "missingScript", E},
        {"x^\\global\\def\\a{b}c", "missingScript", E},
        {"\\let\\d=\\def x^\\d\\a{b}c", "missingScript", E},
        {"\\frac\\def\\a{b}{c}{d}", "missingArgument", E},
        {"\\sqrt\\let\\a=b c", "missingArgument", E},
        {"\\mathrm \\def\\a{b}c", "missingArgument", E},
        {"x^\\def\\a{b}c", "missingScript", E, false},
        {"\\frac{\\def\\a{b}}{c}", "", A},
        {"x^{\\def\\a{b}\\a}", "", A},
    });
}

// Stray \fi, \else and \or are warnings, so the formula around them still counts as free of
// errors. A second \else inside a conditional is accepted. \csname may collect only characters: an
// unexpandable command such as \relax or \alpha before \endcsname stops it with missingEndcsname.
// The macro that calls itself must end in maxExpand, since without a limit the parse would never
// return.
TEST(Refusals, ConditionalsAndNames) {
    // \fracc is undefined because text follows it; a name at the very end of partial input, such
    // as \fra, could still grow and is not reported.
    expectRefusals({
        {"\\fi", "extraFi", W},
        {"\\else", "extraElse", W},
        {"\\iffalse a\\else b\\else c\\fi", "", A},
        {"\\def\\a{\\a}\\a", "maxExpand", E},
        {"\\or", "extraElse", W},
        {"\\unless\\relax", "invalidUnless", E},
        {"\\csname zz\\relax y\\endcsname", "missingEndcsname", E},
        {"\\endcsname", "extraEndcsname", E},
        {"\\fracc{a}", "undefinedControlSequence", E},
        {"\\item x", "undefinedControlSequence", E},
        {"\\csname a\\alpha\\endcsname", "missingEndcsname", E},
        {"\\the\\zzz x", "invalidThe", E},
    });
}

// A closing brace settles what is missing even while typing: {\left( a} lacks its \right for
// certain, so the row needs no fourth value, whereas \left( a is an error only with partial off.
// The place of a token matters too. An & at the top level is read as an implicit alignment with a
// warning, but inside braces it is an error, and a prime after a superscript warns where a second
// superscript is refused.
TEST(Refusals, RowsAtomsAndDelimiters) {
    // Each backslash is doubled for C++, so the row that starts with four of them holds
    // \\frac{a}{b}, a line break followed by plain letters, and gets the doubledBackslashes
    // warning. A font command as an unbraced argument is refused once something follows it
    // (\mathbb \mathrm R), accepted inside braces, and left alone when the input ends right after
    // it.
    expectRefusals({
        {"a}b", "extraBrace", E},
        {"{a", "unexpectedEnd", E, false},
        {"\\right)", "unmatchedRight", E},
        {"\\middle|", "unmatchedMiddle", E},
        {"{\\left( a}", "missingRight", E},
        {"\\left( a", "unexpectedEnd", E, false},
        {"\\left x \\right)", "invalidDelimiter", E},
        {"\\left\\[ a \\right\\]", "escapedBracket", W},
        {"x^2^3", "doubleSuperscript", E},
        {"x_2_3", "doubleSubscript", E},
        {"x^2'", "primeAfterSuperscript", W},
        {"x\\limits", "limitsWithoutOperator", E},
        {"\\limits x", "limitsWithoutOperator", E},
        {"{x^}", "missingScript", E},
        {"{_}", "missingScript", E},
        {"\\frac{a}}", "missingArgument", E},
        {"\\sqrt}", "missingArgument", E},
        {"\\substack}", "missingArgument", E},
        {"a \\cr b", "misplacedCr", E},
        {"{a & b}", "misplacedAlignment", E},
        {"a & b", "implicitAlignment", W},
        {"\\]", "unmatchedBracket", E},
        {"\\)", "unmatchedParen", E},
        {"\\endgroup", "unmatchedEndgroup", E},
        {"\\begingroup a", "unexpectedEnd", E, false},
        {"a\\over b\\over c", "multipleInfix", E},
        {"a\\over b\\choose c", "multipleInfix", E},
        {"\\hline", "misplacedRule", E},
        {"x^_2", "missingScript", E},
        {"\\frac{\\left( a}{b}", "missingRight", E},
        {"\\begin{matrix}\\left( a&b\\right)\\end{matrix}", "missingRight", E},
        {"\\mathbf\\mathit x", "missingArgument", E},
        {"\\mathbb{\\mathrm R}", "", A},
        {"\\textbf\\textit x", "missingArgument", E},
        {"\\text\\mathrm x", "missingArgument", E},
        {"\\textbf\\ss", "", A},
        {"\\mathbb\\mathrm", "", A},
        {"\\mathbb\\alpha", "", A},
        {"x $ y", "misplacedDollar", E},
        {"#", "parameterOutsideMacro", E},
        {"a \\hline b", "misplacedRule", E},
        {"\\noalign{x}", "misplacedNoalign", E},
        {"\\\\frac{a}{b}", "doubledBackslashes", W},
        {"a\n\nb", "paragraphInMath", W},
        {"\\[x\\]", "displayMathInMath", W},
        {"\\boldmath x", "boldmathInMath", W},
        {"\\ss", "textSymbolInMath", W},
        {"\\tag{1}\\tag{2}", "multipleTag", E},
        {"\\label{a}\\label{b}", "multipleLabel", E},
        {"\\mathbb \\mathrm R", "missingArgument", E},
    });
}

// Commands used in the wrong mode give warnings, in both directions: scripts, math accents and
// math symbols inside \text, and a text accent in math. Values that cannot be read, such as an
// unknown colour or a \genfrac thickness of xyz, are errors. A script with nothing before it is
// accepted in math (^2) but reported in \text.
TEST(Refusals, TextArgumentsAndColours) {
    expectRefusals({
        {"\\text{x^2}", "scriptInText", W},
        {"\\text{^2}", "scriptInText", W},
        {"^2", "", A},
        {"\\'e", "textAccentInMath", W},
        {"\\text{\\hat x}", "mathAccentInText", W},
        {"\\text{\\frac12}", "mathCommandInText", W},
        {"\\text{\\alpha}", "mathSymbolInText", W},
        {"\\color{nosuch} x", "invalidColor", E},
        {"\\textcolor{nosuch}{x}", "invalidColor", E},
        {"\\cfrac[q]{1}{x}", "invalidAlign", E},
        {"\\genfrac{(}{)}{xyz}{}{a}{b}", "invalidSize", E},
        {"\\href{javascript:alert(1)}{x}", "untrusted", W},
    });
}

// unexpectedEnd covers more than input that stops: an \end with no open environment gives it, and
// so does a CD arrow cut off by \end{CD}. Both are errors in partial input, because the \end is
// already there and more typing after it cannot repair them.
TEST(Refusals, Environments) {
    // Column counts are loose for plain cells and strict for spans. Two cells under the
    // specification {c}, three in cases and \cline{3-4} over two columns are accepted, but
    // \multicolumn{3} over two columns is multicolumnTooWide. subarray and \substack take no & at
    // all. A \hline belongs at the start of a row, where it may be repeated; after the x in the
    // same row it is misplacedRule.
    expectRefusals({
        {"\\end{foo}", "unexpectedEnd", E},
        {"\\begin{pmatrix}a\\end{bmatrix}", "mismatchedEnvironment", E},
        {"\\begin{foo}a\\end{foo}", "unknownEnvironment", E},
        {"\\begin{array}{cq}a\\end{array}", "invalidColumnSpec", E},
        {"\\begin{array}{p{x}}a\\end{array}", "invalidColumnSpec", E},
        {"\\begin{subarray}{cc}a\\end{subarray}", "invalidColumnSpec", E},
        {"\\begin{subarray}{c}a&b\\end{subarray}", "misplacedAlignment", E},
        {"\\substack{a&b}", "misplacedAlignment", E},
        {"\\begin{subarray}{l}a\\\\b\\end{subarray}", "", A},
        {"\\begin{cases}a&b&c\\end{cases}", "", A},
        {"\\begin{alignat}{1}a&b&c&d\\end{alignat}", "", A},
        {"\\begin{array}{cc}\\cline{3-4}a\\end{array}", "", A},
        {"\\begin{array}{*{x}{c}}a\\end{array}", "", A},
        {"\\begin{itemize}x\\end{itemize}", "", A},
        {"\\begin{enumerate}\\item a\\end{itemize}", "mismatchedEnvironment", E},
        {"\\begin{minipage}{x}a\\end{minipage}", "invalidSize", E},
        {"\\begin{empheq}{zz}a\\end{empheq}", "unknownEnvironment", E},
        {"\\begin{alignat}{x}a\\end{alignat}", "invalidArgument", E},
        {"\\begin{array}{cc}\\multicolumn{1}{q}{a}\\end{array}", "invalidColumnSpec", E},
        {"\\begin{array}{c}a\\\\[x]b\\end{array}", "invalidSize", E},
        {"\\begin{prooftree}x\\end{prooftree}", "unexpectedInProof", W},
        {"\\begin{CD}A @>>> B @>x\\end{CD}", "unexpectedEnd", E},
        {"\\begin{array}{cc}\\multicolumn{x}{c}{a}\\end{array}", "invalidMulticolumn", E},
        {"\\begin{array}{cc}\\multicolumn{3}{c}{a}\\end{array}", "multicolumnTooWide", E},
        {"\\begin{array}{cc}a\\\\\\cline{x}b\\end{array}", "invalidCline", E},
        {"\\begin{matrix*}[q]a\\end{matrix*}", "invalidAlign", E},
        {"\\begin{tabular*}{x}{c}a\\end{tabular*}", "invalidArgument", E},
        {"\\begin{math}a\\item b\\end{math}", "misplacedItem", E},
        {"\\begin{array}a\\end{array}", "invalidColumnSpec", E},
        {"\\begin{align}a\\end{align}\\end{align}", "unexpectedEnd", E},
        {"\\begin{matrix}\\frac&\\end{matrix}", "missingArgument", E},
        {"\\begin{matrix}a\\\\\\hline\\hline x\\hline\\end{matrix}", "misplacedRule", E},
        {"\\matrix x", "missingArgument", E},
        {"\\begin{prooftree}\\BinaryInfC{x}\\end{prooftree}", "proofStackUnderflow", W},
        {"\\begin{CD}A @q B\\end{CD}", "invalidCdArrow", E},
        {"\\usetagform{zz}", "unknownTagForm", E},
        {"\\begin{array}{c}a&b\\end{array}", "", A},
        {"\\begin{array}{|}a\\end{array}", "", A},
        {"\\begin{equation}\\begin{equation}a\\end{equation}\\end{equation}", "", A},
        // \tag numbers a display row; the inner environments refuse it.
        {"\\begin{matrix}a\\tag{1}\\end{matrix}", "misplacedTag", E},
        {"\\begin{aligned}a\\tag{1}\\end{aligned}", "misplacedTag", E},
        {"\\begin{gathered}a\\tag{1}\\end{gathered}", "misplacedTag", E},
        {"\\begin{cases}a\\tag{2}\\end{cases}", "misplacedTag", E},
        {"\\begin{equation}\\begin{split}a\\tag{1}\\end{split}\\end{equation}", "misplacedTag", E},
        {"\\begin{gather}\\begin{matrix}a\\tag{1}\\end{matrix}\\end{gather}", "misplacedTag", E},
        {"\\begin{align}a\\tag{1}\\\\b\\end{align}", "", A},
        {"\\begin{equation}a\\tag{1}\\end{equation}", "", A},
        {"\\tag{1}x", "", A},
        // An empty alignment of a starred matrix is no l, c or r.
        {"\\begin{pmatrix*}[]a\\end{pmatrix*}", "invalidAlign", E},
        {"\\begin{matrix*}[]a\\end{matrix*}", "invalidAlign", E},
        {"\\begin{pmatrix*}[r]a\\end{pmatrix*}", "", A},
        {"\\begin{pmatrix*}[", "", A},
    });
}

// These texts stop at a point where further typing could still complete them: inside a name, an
// argument, a number or a group. The last two rows repeat earlier texts with partial off and show
// that the silence comes from the option and not from the text.
TEST(Refusals, PartialInputStaysQuiet) {
    expectRefusals({
        {"x^", "", A},
        {"\\frac 1", "", A},
        {"\\frac{a", "", A},
        {"\\begin{matr", "", A},
        {"\\begin{pmatrix}a&b", "", A},
        {"\\left( a", "", A},
        {"{\\left( a", "", A},
        {"\\frac{\\left( a", "", A},
        {"\\begingroup a", "", A},
        {"\\def\\a", "", A},
        {"\\gdef\\a#1", "", A},
        {"\\global", "", A},
        {"\\global\\de", "", A},
        {"\\char", "", A},
        {"\\the", "", A},
        {"\\sqrt[3", "", A},
        {"\\hspace{3pt", "", A},
        {"\\newlength\\l\\setlength{\\l}{3", "", A},
        {"\\kern3", "", A},
        {"\\textcolor{red", "", A},
        {"\\fra", "", A},
        {"\\csname alp", "", A},
        {"x^", "unexpectedEnd", E, false},
        {"\\def\\a", "unexpectedEnd", E, false},
    });
}

// What a finished formula (partial input off) refuses because it ends too early, family by family;
// the same text while it is still being typed is quiet.
TEST(Refusals, AFinishedFormulaEndingEarly) {
    // Only the source and code vary here; the loop adds the severity and the partial flag. Two
    // rows do not give unexpectedEnd: \count0= reports the number it lacks and \kern3 the unit.
    const struct {
        const char* src;
        const char* code;
    } rows[] = {
        // definitions and prefixes
        {"\\gdef\\a", "unexpectedEnd"},
        {"\\gdef\\a#1", "unexpectedEnd"},
        {"\\edef\\a", "unexpectedEnd"},
        {"\\xdef\\a#1#2", "unexpectedEnd"},
        {"\\let\\a", "unexpectedEnd"},
        {"\\let", "unexpectedEnd"},
        {"\\global", "unexpectedEnd"},
        {"\\global\\global", "unexpectedEnd"},
        {"\\newcommand", "unexpectedEnd"},
        {"\\newcommand\\a[1]", "unexpectedEnd"},
        {"\\newenvironment{zz}", "unexpectedEnd"},
        {"\\def\\a#1{x}\\a", "unexpectedEnd"},
        // registers and numbers, in each number form
        {"\\char", "unexpectedEnd"},
        {"\\char'", "unexpectedEnd"},
        {"\\char\"", "unexpectedEnd"},
        {"\\char`", "unexpectedEnd"},
        {"\\count0=", "missingNumber"},
        {"\\kern3", "invalidSize"},
        {"\\setlength{\\jot}{3", "unexpectedEnd"},
        // expansion, names and conditionals
        {"\\expandafter", "unexpectedEnd"},
        {"\\noexpand", "unexpectedEnd"},
        {"\\csname a", "unexpectedEnd"},
        {"\\ifx", "unexpectedEnd"},
        {"\\iftrue a", "unexpectedEnd"},
        {"\\iffalse a", "unexpectedEnd"},
        {"\\ifcase 1 a\\or b", "unexpectedEnd"},
        // grouping, arguments and environments
        {"\\begingroup a", "unexpectedEnd"},
        {"\\begin{matrix}a", "unexpectedEnd"},
        {"\\hspace{3pt", "unexpectedEnd"},
        {"\\frac{a}", "unexpectedEnd"},
    };
    // Each source is parsed twice, so a new row must satisfy both readings: an error with its code
    // when finished, and no diagnostic at all while being typed.
    for (const auto& row : rows) {
        expectRefusals({{row.src, row.code, E, false}});
        expectRefusals({{row.src, "", A, true}});
    }
    // The end is what was cut, named once: not again by every reader after it.
    ParseOptions finished;
    finished.allowPartial = false;
    const ParseResult r = parseLatex(QStringLiteral("\\iftrue \\def\\a"), finished);
    // Both the conditional and the definition are open where this text stops, and either one alone
    // reports unexpectedEnd. Together they must still give one report, which expectRefusals could
    // not check because it accepts repeats.
    EXPECT_EQ(std::count_if(r.diagnostics().begin(), r.diagnostics().end(),
                            [](const Diagnostic& d) { return d.code == QLatin1String("unexpectedEnd"); }),
              1)
        << listed(r).toStdString();
}

// A refusal must not swallow what follows: the brace, argument or group it cut short still ends
// where it did, and the rest of the formula is read as usual.
TEST(Refusals, RestOfTheFormulaSurvives) {
    // In the first case the missing \right is filled in as "." and the node marked incomplete,
    // while b stays outside the braced row. A definition cut short leaves an empty group, and x
    // follows it. In the third case the macro still yields its x inside the group and z comes
    // after. In the last one the error node takes the place of the font's argument, and R is read
    // as an ordinary symbol beside it.
    const struct {
        const char* src;
        const char* dump;
    } cases[] = {
        {"{\\left( a}b",
         R"((row (row braced (leftright left="(" right="." incomplete (row (sym text="a" atom="ord")))) (sym text="b" atom="ord")))"},
        {"{\\def\\a}x", R"((row (row braced) (sym text="x" atom="ord")))"},
        {"{\\def\\a#1.{x}\\a y}z",
         R"((row (row braced (sym text="x" atom="ord")) (sym text="z" atom="ord")))"},
        {"\\mathbb\\mathrm R",
         R"((row (font font="mathbb" (row braced (error code="missingArgument" raw="\\mathrm"))) (sym text="R" atom="ord")))"},
    };
    for (const auto& c : cases) {
        const ParseResult r = parseLatex(QString::fromUtf8(c.src));
        // The dump is compared character by character, so a change to its format or attribute
        // order fails these cases even when the tree is the same.
        EXPECT_EQ(r.tree().dump(r.root()), QString::fromUtf8(c.dump)) << c.src;
        // A recovered tree alone is not enough: the refusal must also be reported as an error.
        EXPECT_TRUE(r.hasErrors()) << c.src;
    }
}
