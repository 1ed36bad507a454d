/*
 * Compares what siunitx commands expand to, or parse to, with hand-written TeX. Most tests pass a
 * table of cases to expectAll, which runs each source through expandSi and lexes the expected
 * string, so both sides are compared as token text. Settings and declarations act on later
 * commands in the same source string, so a case that needs one puts it before the command it
 * affects. Tests of group scope compare parse trees through dump instead, and tests of formulas as
 * a whole look at the diagnostics of parseLatex.
 */
#include <gtest/gtest.h>

#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/packages/packages.h"
#include "kiv_latex/tex/packages/siunitx.h"
#include "kiv_latex/tex/parse_latex.h"
#include "kiv_latex/tex/tests/tex_fixture.h"

namespace tovik::latex {
namespace siunitx_test {

// Runs the formula through the real expander with the default extension layer, expanding only the
// siunitx commands (settings commands included) and keeping every other token as it is.
QString expandSi(const QString& src) {
    // The fixture is local, so macro definitions and settings made by one source end with this
    // call and the cases of a table can stand in any order.
    testing::Tex t(src);
    t.table.setExtensions(extensionMacros({LatexExtension::mhchem, LatexExtension::siunitx}));
    t.table.setFallbacks(fallbackMacros());
    const MacroMapPtr si = pkg::siunitxMacros();
    TokenList out;
    // A command's expansion goes back to the front of the input, so the loop reads it token by
    // token and would expand a siunitx command inside it too. Unit names such as \kilo are not
    // expanded on their own here, which is why the parse-units=false case can expect them
    // unchanged.
    for (;;) {
        const Token& next = t.e->peekRaw();
        if (next.isEof()) break;
        if (next.isControl() && si->contains(next.text))
            t.e->expandOnce();
        else
            out.push_back(t.e->popRaw());
    }
    return pkg::text(out);
}

// The expected TeX as the same token text (the lexer drops blanks after control words).
QString tex(const char* expected) {
    // Sending the expected string through the same lexer and printer lets a case write "\\times
    // 10" for readability: it becomes "\\times10", which is also how the expansion prints.
    return pkg::text(pkg::lexed(QString::fromUtf8(expected)));
}

struct Case {
    const char* in;
    const char* out;
};

// EXPECT_EQ does not stop the loop, so one run reports every failing case of the table, each with
// its source and the text it gave.
void expectAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const QString got = expandSi(QString::fromUtf8(c.in));
        EXPECT_EQ(got, tex(c.out)) << c.in << "\n  gave " << got.toStdString();
    }
}

// Parses with the default options. The tests compare the dumps of sources with different lengths,
// so they depend on the dump leaving out source positions.
QString dump(const QString& src) {
    const ParseResult r = parseLatex(src);
    return r.tree().dump(r.root());
}

// Input that does not parse as a number, such as "1e" or "1.2(3", comes back as typed inside the
// braces. An uncertainty counts in units of the last printed digit, so a finer one pads the value
// first: 1.2 \pm 0.05 becomes 1.20 with 5 in the last place, "1.20(5)". Digit grouping starts at
// five digits by default, so 1234.5 stays whole while 12345.67891 is split on both sides of the
// marker.
TEST(Siunitx, NumbersParseAndFormat) {
    expectAll({
        {"\\num{12345.67891}", "{12\\,345.678\\,91}"},
        {"\\num{1234.5}", "{1234.5}"},
        {"\\num{1,5}", "{1.5}"},
        {"\\num{-0}", "{0}"},
        {"\\num{+5}", "{5}"},
        {"\\num{00012}", "{12}"},
        {"\\num{5.}", "{5}"},
        {"\\num{.5}", "{0.5}"},
        {"\\num{1.23(4)}", "{1.23(4)}"},
        {"\\num{1.23 +- 0.04}", "{1.23(4)}"},
        {"\\num{1.23 \\pm 0.04}", "{1.23(4)}"},
        {"\\num[uncertainty-mode=separate]{1.23(4)}", "{1.23\\pm 0.04}"},
        {"\\num[uncertainty-mode=separate]{1.23 +- 0.04}", "{1.23\\pm 0.04}"},
        {"\\num[uncertainty-mode=full]{1.23(4)}", "{1.23(0.04)}"},
        {"\\num{1.2 \\pm 0.05}", "{1.20(5)}"},
        {"\\num{1e5}", "{1\\times 10^{5}}"},
        {"\\num[print-unity-mantissa=false]{1e5}", "{10^{5}}"},
        {"\\num{e5}", "{10^{5}}"},
        {"\\num{1.5e-3}", "{1.5\\times 10^{-3}}"},
        {"\\num{2e0}", "{2}"},
        {"\\num[output-exponent-marker=\\mathrm{e}]{1.5e-3}", "{1.5\\mathrm{e}\\mathord{-}3}"},
        {"\\num{<5}", "{\\mathord{<}5}"},
        {"\\num{\\leq -5}", "{\\mathord{\\leq}\\mathord{-}5}"},
        {"\\num{\\approx5}", "{\\mathord{\\approx}5}"},
        {"\\num{<= 3}", "{\\mathord{\\leq}3}"},
        {"\\num{1\\,234}", "{1234}"},
        {"\\num{abc}", "{abc}"},
        {"\\num{1e}", "{1e}"},
        {"\\num{1.2(3}", "{1.2(3}"},
        {"\\num{1e\\pm3}", "{1e\\pm3}"},
        {"\\num[parse-numbers=false]{1e5}", "{1e5}"},
        {"\\num{}", "{}"},
    });
}

// Engineering mode takes the multiple of three at or below the scientific exponent. 0.123 is
// 1.23e-1, so the exponent goes down to -3 and the mantissa is 123; rounding toward zero would
// leave it at 0.123. Threshold mode looks at the same scientific exponent: 123 has exponent 2,
// which the default range keeps plain and -1:1 does not. Shifting keeps trailing zeros, so 450
// gives 4.50. drop-exponent only removes the power of ten and does not rescale the mantissa.
TEST(Siunitx, ExponentModes) {
    expectAll({
        {"\\num[exponent-mode=scientific]{12345}", "{1.2345\\times 10^{4}}"},
        {"\\num[exponent-mode=engineering]{12345}", "{12.345\\times 10^{3}}"},
        {"\\num[exponent-mode=engineering]{0.00123}", "{1.23\\times 10^{-3}}"},
        {"\\num[exponent-mode=engineering]{0.123}", "{123\\times 10^{-3}}"},
        {"\\num[exponent-mode=fixed, fixed-exponent=2]{12345}", "{123.45\\times 10^{2}}"},
        {"\\num[exponent-mode=threshold]{12345}", "{1.2345\\times 10^{4}}"},
        {"\\num[exponent-mode=threshold]{123}", "{123}"},
        {"\\num[exponent-mode=threshold, exponent-thresholds=-1:1]{123}", "{1.23\\times 10^{2}}"},
        {"\\num[exponent-mode=scientific]{0.00120(5)}", "{1.20(5)\\times 10^{-3}}"},
        {"\\num[scientific-notation]{450}", "{4.50\\times 10^{2}}"},
        // A zero is left alone.
        {"\\num[exponent-mode=scientific]{0.0}", "{0.0}"},
        {"\\num[drop-exponent]{1.5e3}", "{1.5}"},
        {"\\num[print-zero-exponent]{2e0}", "{2\\times 10^{0}}"},
        {"\\num[print-exponent-implicit-plus]{2e3}", "{2\\times 10^{+3}}"},
        {"\\num[retain-explicit-plus]{+2e+3}", "{+2\\times 10^{+3}}"},
        {"\\num[exponent-base=2, exponent-product=\\cdot]{3e4}", "{3\\cdot 2^{4}}"},
    });
}

// Cases that name no round-precision use two. A half rounds away from zero unless round-half=even,
// which sends 2.5 to 2 but 3.5 to 4. A carry can add an integer digit: 9.996 gives 10.00, and in
// figures mode 9.96 to two figures gives 10, not 10.0. The up direction works on the magnitude, so
// -2.001 becomes -2.01.
TEST(Siunitx, Rounding) {
    // In uncertainty mode the precision counts figures of the uncertainty, and the value follows:
    // 1.2345(67) has uncertainty 0.0067, one figure makes it 0.007, so the value is cut to three
    // places, 1.235(7). In places mode both go to two places, 1.23 and 0.01, hence "(1)". A value
    // that rounds to zero loses its minus sign unless round-zero-positive is false.
    expectAll({
        {"\\num[round-mode=places]{3.14159}", "{3.14}"},
        {"\\num[round-mode=places, round-precision=0]{2.5}", "{3}"},
        {"\\num[round-mode=places, round-precision=0, round-half=even]{2.5}", "{2}"},
        {"\\num[round-mode=places, round-precision=0, round-half=even]{3.5}", "{4}"},
        {"\\num[round-mode=places, round-precision=3]{1.5}", "{1.500}"},
        {"\\num[round-mode=places, round-precision=3, round-pad=false]{1.5}", "{1.5}"},
        {"\\num[round-mode=places]{9.996}", "{10.00}"},
        {"\\num[round-mode=places, round-precision=-2]{1234}", "{1200}"},
        {"\\num[round-mode=places, round-direction=down]{2.999}", "{2.99}"},
        {"\\num[round-mode=places, round-direction=up]{2.001}", "{2.01}"},
        {"\\num[round-mode=places, round-direction=up]{-2.001}", "{-2.01}"},
        {"\\num[round-mode=figures, round-precision=3]{123456}", "{123\\,000}"},
        {"\\num[round-mode=figures, round-precision=2]{9.96}", "{10}"},
        {"\\num[round-mode=figures, round-precision=2]{0.001234}", "{0.0012}"},
        {"\\num[round-mode=uncertainty, round-precision=1]{1.2345(67)}", "{1.235(7)}"},
        {"\\num[round-mode=places]{1.2345(67)}", "{1.23(1)}"},
        {"\\num[round-mode=places]{0.001}", "{0.00}"},
        {"\\num[round-mode=places, round-minimum=0.01]{0.001}", "{\\mathord{<}0.01}"},
        {"\\num[round-mode=places, round-minimum=0.01]{-0.001}", "{\\mathord{>}\\mathord{-}0.01}"},
        {"\\num[round-mode=places]{-0.001}", "{0.00}"},
        {"\\num[round-mode=places, round-zero-positive=false]{-0.001}", "{-0.00}"},
    });
}

// Padding decimals must rescale the uncertainty: 1.5(2) at three decimals becomes 1.500(200),
// still 0.2. Group sizes count outward from the decimal marker, so first size 3 and other size 2
// split 12345678 into 678, 45, 23 and 1. A comma used as a marker or separator is wrapped in
// \mathord because TeX would otherwise set it as punctuation with space after it.
TEST(Siunitx, NumberOutputSettings) {
    expectAll({
        {"\\num[bracket-negative-numbers]{-1.5}", "{(1.5)}"},
        {"\\num[bracket-negative-numbers]{-1.5e3}", "{(1.5\\times 10^{3})}"},
        {"\\num[print-implicit-plus]{5}", "{+5}"},
        {"\\num[print-zero-integer=false]{0.5}", "{.5}"},
        {"\\num[minimum-integer-digits=3]{5}", "{005}"},
        {"\\num[minimum-decimal-digits=3]{1.5(2)}", "{1.500(200)}"},
        {"\\num[drop-zero-decimal]{5.00}", "{5}"},
        {"\\num[zero-decimal-as-symbol]{5.00}", "{5.\\mbox{---}}"},
        {"\\num[drop-uncertainty]{1.5(2)}", "{1.5}"},
        {"\\num[retain-zero-uncertainty]{1.5(0)}", "{1.5(0)}"},
        {"\\num{1.5(0)}", "{1.5}"},
        {"\\num[retain-explicit-decimal-marker]{5.}", "{5.}"},
        {"\\num[retain-negative-zero]{-0}", "{-0}"},
        {"\\num[negative-color=red]{-5}", "{\\textcolor{red}{-5}}"},
        {"\\num[color=blue]{5}", "{\\textcolor{blue}{5}}"},
        {"\\num[number-color=green, color=blue]{5}", "{\\textcolor{green}{5}}"},
        {"\\num[output-decimal-marker={,}]{1.5}", "{1\\mathord{,}5}"},
        {"\\num[group-separator={,}]{1234567}", "{1\\mathord{,}234\\mathord{,}567}"},
        {"\\num[group-digits=false]{12345.67891}", "{12345.67891}"},
        {"\\num[group-digits=integer]{12345.67891}", "{12\\,345.67891}"},
        {"\\num[group-minimum-digits=4]{1234}", "{1\\,234}"},
        {"\\num[group-four-digits]{1234}", "{1\\,234}"},
        {"\\num[digit-group-first-size=3, digit-group-other-size=2]{12345678}", "{1\\,23\\,45\\,678}"},
        {"\\num[uncertainty-mode=compact-marker]{1.5(12)}", "{1.5(1.2)}"},
        {"\\num[uncertainty-separator=\\,]{1.5(2)}", "{1.5\\,(2)}"},
        {"\\num[uncertainty-mode=separate, tight-spacing]{1.5(2)e3}",
         "{(1.5\\mathord{\\pm} 0.2)\\mathord{\\times}10^{3}}"},
        {"\\num[input-decimal-markers=.]{1,5}", "{1,5}"},
    });
}

TEST(Siunitx, SettingsAndLegacyNames) {
    using KV = std::vector<std::pair<QString, std::optional<QString>>>;
    // A comma inside braces does not split entries, and the enclosing pair is stripped from the
    // value. A key without "=" gives nullopt, which stays distinct from a key with an empty value.
    EXPECT_EQ(pkg::siKeyValues("a={1,2}, b"), (KV{{"a", QString("1,2")}, {"b", std::nullopt}}));
    // Empty entries are skipped. Blanks around the braces are trimmed but those inside are kept,
    // so braces are the way to pass a value with significant blanks.
    EXPECT_EQ(pkg::siKeyValues(" , x = { y } ,"), (KV{{"x", QString(" y ")}}));
    // The first brace closes before the end, so it does not enclose the whole text; stripping the
    // outer characters would leave "a}{b".
    EXPECT_EQ(pkg::siUnbrace("{a}{b}"), "{a}{b}");
    const auto o = pkg::SiOptions::initial().apply(
        "group-digits=false, scientific-notation, qualifier-mode=space, per-mode=symbol-or-fraction, "
        "list-units=bracket, separate-uncertainty, number-unit-product=\\;, unknown-key=7");
    EXPECT_EQ(o["group-digits"], "none");
    EXPECT_EQ(o["exponent-mode"], "scientific");
    EXPECT_EQ(o["qualifier-mode"], "phrase");
    EXPECT_EQ(o["qualifier-phrase"], "\\ ");
    EXPECT_EQ(o["per-mode"], "symbol-or-fraction");
    // The setting keeps the spelling symbol-or-fraction while the perMode field derived from it is
    // plain symbol, so code that must tell the two apart has to read the string.
    EXPECT_EQ(o.perMode, pkg::PerMode::symbol);
    EXPECT_EQ(o["list-units"], "brackets");
    EXPECT_EQ(o["uncertainty-mode"], "separate");
    EXPECT_EQ(o["quantity-product"], "\\;");
    EXPECT_EQ(o["unknown-key"], "7");
    EXPECT_EQ(o["no-such-key"], "");
    EXPECT_EQ(pkg::SiOptions::initial().apply("per-mode=reciprocal")["per-mode"], "power");
    // An empty value turns this flag off, whereas a key with no "=" at all, like
    // scientific-notation above, turns its setting on.
    EXPECT_EQ(pkg::SiOptions::initial().apply("explicit-sign=")["retain-explicit-plus"], "false");
    // The settings of one command do not reach the next.
    expectAll({
        {"\\num[round-mode=places]{3.14159}\\num{3.14159}", "{3.14}{3.141\\,59}"},
        {"\\sisetup{round-mode=places}\\num{3.14159}\\sisetup{round-precision=1}\\num{3.14159}",
         "{3.14}{3.1}"},
    });
}

TEST(Siunitx, SettingsLastForTheirGroup) {
    // The first number has two pairs of braces, one typed as the group and one put there by \num;
    // the second shows the marker restored once the group closes.
    EXPECT_EQ(dump("{\\sisetup{output-decimal-marker={,}}\\num{1.5}} \\num{1.5}"),
              dump("{{1\\mathord{,}5}}{1.5}"));
    // A matrix cell is a group of its own, so the "&" ends the setting made in the first cell.
    EXPECT_EQ(dump("\\begin{matrix}\\sisetup{round-mode=places}\\num{1.234} & \\num{1.234}\\end{matrix}"),
              dump("\\begin{matrix}{1.23} & {1.234}\\end{matrix}"));
    // Declarations are scoped like settings: after the group \speed is unknown again, and \si
    // passes it through as a bare command.
    EXPECT_EQ(dump("{\\DeclareSIUnit{\\speed}{v}\\si{\\speed}}\\si{\\speed}"),
              dump("{{\\mathrm{v}}}{\\speed}"));
    // Each formula starts from the defaults.
    (void)parseLatex("\\sisetup{round-mode=places}");
    // Since the result of the parse before is thrown away, this can fail only if settings outlive
    // a parse, for example in shared state.
    EXPECT_EQ(dump("\\num{1.234}"), dump("{1.234}"));
}

// \per inverts just the next unit unless sticky-per is set, and its sign combines with a power on
// either side of the unit, so \per\square\second gives exponent -2. Symbol mode brackets a
// denominator of several units, since kg/m s would be ambiguous. A literal character such as "/"
// switches the argument to literal reading, where prefix and unit are set separately:
// \kilo\metre/s gives \mathrm{k}\mathrm{m}, not \mathrm{km}. Inside \si, \pm means picometre,
// while in \num it is the plus-minus sign.
TEST(Siunitx, Units) {
    expectAll({
        {"\\si{\\kilo\\metre\\per\\second}", "{\\mathrm{km}\\,\\mathrm{s}^{-1}}"},
        {"\\si[per-mode=fraction]{\\kilo\\metre\\per\\second}", "{\\frac{\\mathrm{km}}{\\mathrm{s}}}"},
        {"\\si[per-mode=fraction]{\\per\\second}", "{\\frac{1}{\\mathrm{s}}}"},
        {"\\si[per-mode=symbol]{\\kilogram\\per\\metre\\per\\second}",
         "{\\mathrm{kg}/(\\mathrm{m}\\,\\mathrm{s})}"},
        {"\\si[per-mode=symbol, bracket-unit-denominator=false]{\\kilogram\\per\\metre\\per\\second}",
         "{\\mathrm{kg}/\\mathrm{m}\\,\\mathrm{s}}"},
        {"\\si[per-mode=repeated-symbol]{\\kilogram\\per\\metre\\per\\second}",
         "{\\mathrm{kg}/\\mathrm{m}/\\mathrm{s}}"},
        {"\\si[per-mode=reciprocal-positive-first]{\\per\\second\\metre}",
         "{\\mathrm{m}\\,\\mathrm{s}^{-1}}"},
        {"\\si[sticky-per]{\\metre\\per\\second\\kilogram}",
         "{\\mathrm{m}\\,\\mathrm{s}^{-1}\\,\\mathrm{kg}^{-1}}"},
        {"\\si{\\per\\square\\second}", "{\\mathrm{s}^{-2}}"},
        {"\\si{\\metre\\per\\second\\squared}", "{\\mathrm{m}\\,\\mathrm{s}^{-2}}"},
        {"\\si{\\cubic\\centi\\metre}", "{\\mathrm{cm}^{3}}"},
        {"\\si{\\raiseto{4}\\metre}", "{\\mathrm{m}^{4}}"},
        {"\\si{\\metre\\raiseto{4}}", "{\\mathrm{m}}"},
        {"\\si{\\metre\\tothe{x}}", "{\\mathrm{m}^{2}}"},
        {"\\si{\\gram\\of{Na}}", "{\\mathrm{g}_{\\mathrm{Na}}}"},
        {"\\si[qualifier-mode=brackets]{\\gram\\of{Na}}", "{\\mathrm{g}(\\mathrm{Na})}"},
        {"\\si[qualifier-mode=text]{\\gram\\of{Na}}", "{\\mathrm{g}\\mathrm{Na}}"},
        {"\\si[qualifier-mode=space]{\\gram\\of{Na}\\squared}", "{(\\mathrm{g}\\ \\mathrm{Na})^{2}}"},
        {"\\si{\\highlight{red}\\cancel\\metre}", "{\\textcolor{red}{\\cancel{\\mathrm{m}}}}"},
        {"\\si[power-half-as-sqrt]{\\metre\\tothe{0.5}}", "{\\sqrt{\\mathrm{m}}}"},
        {"\\si[power-half-as-sqrt]{\\per\\metre\\tothe{0.5}}", "{\\sqrt{\\mathrm{m}}^{-1}}"},
        {"\\si{\\metre\\tothe{1.5}}", "{\\mathrm{m}^{1.5}}"},
        {"\\si{\\kilo}", "{\\mathrm{k}}"},
        {"\\si{\\percent}", "{\\%}"},
        {"\\si{\\micro\\bohr}", "{\\mathrm{µ}\\text{$a$}_{0}}"},
        {"\\si{\\kWh}", "{\\mathrm{kWh}}"},
        {"\\si{\\kg\\m\\per\\s}", "{\\mathrm{kg}\\,\\mathrm{m}\\,\\mathrm{s}^{-1}}"},
        {"\\si{\\uL}", "{\\mathrm{µL}}"},
        {"\\si{\\pm}", "{\\mathrm{pm}}"},
        {"\\si{\\ohm}", "{\\mathrm{Ω}}"},
        {"\\si{km/s}", "{\\mathrm{km}/\\mathrm{s}}"},
        {"\\si{kg.m^2}", "{\\mathrm{kg}\\,\\mathrm{m}^{2}}"},
        {"\\si{m^{-1}~s}", "{\\mathrm{m}^{-1}\\,\\mathrm{s}}"},
        {"\\si{\\mu m}", "{\\mu\\,\\mathrm{m}}"},
        {"\\si{\\kilo\\metre/s}", "{\\mathrm{k}\\mathrm{m}/\\mathrm{s}}"},
        {"\\si{\\frac{m}{s}}", "{\\frac{m}{s}}"},
        {"\\si{m^}", "{\\mathrm{m}}"},
        {"\\si[unit-color=red]{\\metre}", "{\\textcolor{red}{\\mathrm{m}}}"},
        {"\\si[parse-units=false]{\\kilo\\metre}", "{\\kilo\\metre}"},
        {"\\si[inter-unit-product=\\cdot]{\\newton\\metre}", "{\\mathrm{N}\\cdot\\mathrm{m}}"},
        {"\\si[unit-font-command=\\mathsf]{\\metre}", "{\\mathsf{m}}"},
        {"\\si{}", "{}"},
    });
}

// A declaration wins over a built-in name, as with \pm. Options given with a unit rank below those
// of the \si that uses it, so per-mode=fraction there beats the declared symbol, and declaring the
// unit again without options removes the old ones. A unit defined as itself ends as the bare
// command instead of recursing forever.
TEST(Siunitx, Declarations) {
    expectAll({
        {"\\DeclareSIUnit{\\speed}{v}\\si{\\speed\\per\\second}", "{\\mathrm{v}\\,\\mathrm{s}^{-1}}"},
        {"\\DeclareSIUnit{\\pm}{PM}\\si{\\pm}", "{\\mathrm{PM}}"},
        {"\\DeclareSIUnit{\\kmh}{\\kilo\\metre\\per\\hour}\\si{\\kmh}", "{\\mathrm{km}\\,\\mathrm{h}^{-1}}"},
        {"\\DeclareSIUnit[per-mode=symbol]{\\kmh}{\\kilo\\metre\\per\\hour}\\si{\\kmh}",
         "{\\mathrm{km}/\\mathrm{h}}"},
        {"\\DeclareSIUnit[per-mode=symbol]{\\kmh}{\\kilo\\metre\\per\\hour}\\si[per-mode=fraction]{\\kmh}",
         "{\\frac{\\mathrm{km}}{\\mathrm{h}}}"},
        {"\\DeclareSIUnit[per-mode=symbol]{\\kmh}{\\kilo\\metre\\per\\hour}\\DeclareSIUnit{\\kmh}{"
         "\\kilo\\metre\\per"
         "\\hour}\\si{\\kmh}",
         "{\\mathrm{km}\\,\\mathrm{h}^{-1}}"},
        {"\\DeclareSIUnit{\\loop}{\\loop}\\si{\\kilo\\loop}", "{\\mathrm{k}\\loop}"},
        {"\\DeclareSIUnit{\\rpm}{rpm}\\qty{3000}{\\rpm}", "{3000\\,\\mathrm{rpm}}"},
        {"\\DeclareSIPrefix{\\kibi}{Ki}{10}\\DeclareSIPrefix{\\myriad}{my}{4}\\si{\\myriad\\metre}",
         "{\\mathrm{mym}}"},
        {"\\DeclareBinaryPrefix{\\kibi}{KI}{10}\\si{\\kibi\\byte}", "{\\mathrm{KIB}}"},
        {"\\DeclareSIQualifier{\\polymer}{pol}\\si{\\gram\\polymer}", "{\\mathrm{g}_{\\mathrm{pol}}}"},
        {"\\DeclareSIPower{\\quartic}{\\tothefourth}{4}\\si{\\quartic\\metre\\second\\tothefourth}",
         "{\\mathrm{m}^{4}\\,\\mathrm{s}^{4}}"},
        {"\\DeclareSIPostPower{\\tothefifth}{5}\\si{\\per\\second\\tothefifth}", "{\\mathrm{s}^{-5}}"},
        {"\\DeclareSIPrePower{\\half}{0.5}\\si{\\half\\metre}", "{\\mathrm{m}^{0.5}}"},
        // Cut off before the last argument: nothing is declared.
        {"\\si{\\kilo}\\DeclareSIPrefix{\\kilo}{K}", "{\\mathrm{k}}"},
    });
}

// The number of factors becomes the power of the unit: three factors of metre per second give
// exponents 3 and -3. A lone \degree joins its number without space, but a compound unit such as
// \degree\per\second gets the usual one, and an explicit quantity-product overrides both. A
// separate uncertainty is bracketed before the unit by default so that the unit applies to both
// parts; repeat prints the unit, and any exponent, twice instead.
TEST(Siunitx, QuantitiesListsRangesProducts) {
    // Empty list items are dropped before separators are chosen, so "1;;" is a single number, and
    // two items use just the final separator. Bracketed units keep their brackets even around an
    // empty list.
    expectAll({
        {"\\qty{1.5}{\\metre}", "{1.5\\,\\mathrm{m}}"},
        {"\\qty{30}{\\degree}", "{30\\mathrm{°}}"},
        {"\\qty[quantity-product=\\,]{30}{\\degree}", "{30\\,\\mathrm{°}}"},
        {"\\qty{30}{\\degree\\per\\second}", "{30\\,\\mathrm{°}\\,\\mathrm{s}^{-1}}"},
        {"\\SI{5}[\\$]{}", "{\\$5}"},
        {"\\SI{10}[\\$]{\\per\\kilo\\gram}", "{\\$10\\,\\mathrm{kg}^{-1}}"},
        {"\\SI{9.81}{\\metre\\per\\second\\squared}", "{9.81\\,\\mathrm{m}\\,\\mathrm{s}^{-2}}"},
        {"\\qty{}{\\metre}", "{\\mathrm{m}}"},
        {"\\qty{abc}{\\metre}", "{abc\\,\\mathrm{m}}"},
        {"\\qty{5}{}", "{5}"},
        {"\\qty[uncertainty-mode=separate]{1.2(3)}{\\metre}", "{(1.2\\pm 0.3)\\,\\mathrm{m}}"},
        {"\\qty[uncertainty-mode=separate, separate-uncertainty-units=repeat]{1.2(3)}{\\metre}",
         "{1.2\\,\\mathrm{m}\\pm 0.3\\,\\mathrm{m}}"},
        {"\\qty[uncertainty-mode=separate, separate-uncertainty-units=single]{1.2(3)}{\\metre}",
         "{1.2\\pm 0.3\\,\\mathrm{m}}"},
        {"\\qty[separate-uncertainty, multi-part-units=repeat]{1.2(3)e3}{\\metre}",
         "{1.2\\times 10^{3}\\,\\mathrm{m}\\pm 0.3\\times 10^{3}\\,\\mathrm{m}}"},
        {"\\SIrange{1}{5}{\\metre}", "{1\\,\\mathrm{m}\\text{ to }5\\,\\mathrm{m}}"},
        {"\\qtyrange[range-units=brackets]{1}{5}{\\metre}", "{(1\\text{ to }5)\\,\\mathrm{m}}"},
        {"\\qtyrange[range-units=single]{1}{5}{\\metre}", "{1\\text{ to }5\\,\\mathrm{m}}"},
        {"\\qtyrange[range-phrase=--]{1}{5}{\\metre}", "{1\\,\\mathrm{m}\\text{--}5\\,\\mathrm{m}}"},
        {"\\numrange{1}{5}", "{1\\text{ to }5}"},
        {"\\numlist{1;2;3}", "{1\\text{, }2\\text{ and }3}"},
        {"\\numlist{1;2}", "{1\\text{ and }2}"},
        {"\\numlist{1;;}", "{1}"},
        {"\\numlist{}", "{}"},
        {"\\numlist[list-final-separator={, and }]{1;2;3}", "{1\\text{, }2\\text{, and }3}"},
        {"\\qtylist{1;2;3}{\\metre}",
         "{1\\,\\mathrm{m}\\text{, }2\\,\\mathrm{m}\\text{ and }3\\,\\mathrm{m}}"},
        {"\\SIlist[list-units=brackets]{1;2}{\\metre}", "{(1\\text{ and }2)\\,\\mathrm{m}}"},
        {"\\SIlist[list-units=brackets]{}{\\metre}", "{()\\,\\mathrm{m}}"},
        {"\\numproduct{2x3}", "{2\\times3}"},
        {"\\numproduct[product-mode=phrase]{2x3x4}", "{2\\text{ by }3\\text{ by }4}"},
        {"\\qtyproduct{2x3}{\\metre}", "{2\\,\\mathrm{m}\\times3\\,\\mathrm{m}}"},
        {"\\qtyproduct[product-units=power]{2x3}{\\metre}", "{2\\times3\\,\\mathrm{m}^{2}}"},
        {"\\qtyproduct[product-units=bracket-power]{2x3}{\\metre}", "{(2\\times3)\\,\\mathrm{m}^{2}}"},
        {"\\qtyproduct[product-units=power]{2x3x4}{\\metre\\per\\second}",
         "{2\\times3\\times4\\,\\mathrm{m}^{3}\\,\\mathrm{s}^{-3}}"},
        {"\\qtyproduct[product-units=bracket]{2x3}{\\metre}", "{(2\\times3)\\,\\mathrm{m}}"},
    });
}

// Fields are read by position, so ";;45" is seconds, and a fourth field is ignored. Minutes take
// the sign of the degrees: -10;30 is -(10 + 30/60) = -10.5. In the other direction 10.0125 leaves
// 0.0125 degrees, which is 0.75 minutes, so 0 minutes and 45 seconds; the zero minutes are printed
// because seconds follow, while the zero seconds of 30.25 are left out.
TEST(Siunitx, DurationsAndAngles) {
    expectAll({
        {"\\duration{1;30}", "{1\\,\\mathrm{h}\\ 30\\,\\mathrm{min}}"},
        {"\\duration{;;45}", "{45\\,\\mathrm{s}}"},
        {"\\duration{1;2;3;4}", "{1\\,\\mathrm{h}\\ 2\\,\\mathrm{min}\\ 3\\,\\mathrm{s}}"},
        {"\\duration[duration-separator=:]{1;2}", "{1\\,\\mathrm{h}\\text{:}2\\,\\mathrm{min}}"},
        {"\\ang{30;15;10}", "{30\\text{°}15\\text{′}10\\text{″}}"},
        {"\\ang{12.5}", "{12.5\\text{°}}"},
        {"\\ang{1;2;3;4}", "{1\\text{°}2\\text{′}3\\text{″}}"},
        {"\\ang[angle-mode=decimal]{30;15}", "{30.25\\text{°}}"},
        {"\\ang[angle-mode=decimal]{-10;30}", "{-10.5\\text{°}}"},
        {"\\ang[angle-mode=arc]{30.25}", "{30\\text{°}15\\text{′}}"},
        {"\\ang[angle-mode=arc]{-1.5}", "{-1\\text{°}30\\text{′}}"},
        {"\\ang[angle-mode=arc]{10,0125}", "{10\\text{°}0\\text{′}45\\text{″}}"},
        {"\\ang[angle-mode=arc]{x}", "{x\\text{°}}"},
        {"\\ang[fill-angle-degrees=true]{;;10}", "{0\\text{°}10\\text{″}}"},
        {"\\ang[fill-angle-degrees, fill-angle-minutes]{;;10}", "{0\\text{°}0\\text{′}10\\text{″}}"},
        {"\\ang[angle-symbol-over-decimal=true]{1.5}", "{1\\mathrlap{.}\\text{°}5}"},
        {"\\ang[angle-separator=\\,]{1;2}", "{1\\text{°}\\,2\\text{′}}"},
        {"\\ang[angle-symbol-degree=\\circ]{5}", "{5\\circ}"},
    });
}

// Converted values carry twelve significant digits before grouping: 3+4i has modulus 5 and angle
// 53.1301023542 degrees. Going to cartesian, 2:90 has to lose the tiny real part that
// floating-point cosine leaves, giving 2i, whereas a zero imaginary part is printed, as in 2+0i. A
// sign after "e" belongs to the exponent and does not start the imaginary part, so 1e-3+2j splits
// at the plus. \complexqty adds brackets when there are two parts to hold together.
TEST(Siunitx, ComplexNumbers) {
    expectAll({
        {"\\complexnum{1+2i}", "{1+2\\mathrm{i}}"},
        {"\\complexnum{1-2j}", "{1-2\\mathrm{i}}"},
        {"\\complexnum{-i}", "{-\\mathrm{i}}"},
        {"\\complexnum{i}", "{\\mathrm{i}}"},
        {"\\complexnum[print-complex-unity]{1+i}", "{1+1\\mathrm{i}}"},
        {"\\complexnum{0+3i}", "{+3\\mathrm{i}}"},
        {"\\complexnum{2:30}", "{2\\angle30\\text{°}}"},
        {"\\complexnum{1e-3+2j}", "{1\\times 10^{-3}+2\\mathrm{i}}"},
        {"\\complexnum[complex-root-position=before-number]{1+2i}", "{1+\\mathrm{i}2}"},
        {"\\complexnum[output-complex-root=\\mathrm{j}]{3-4j}", "{3-4\\mathrm{j}}"},
        {"\\complexnum[complex-mode=polar]{3+4i}", "{5\\angle53.130\\,102\\,354\\,2\\text{°}}"},
        {"\\complexnum[complex-mode=polar, complex-angle-unit=radians]{1+1i}",
         "{1.414\\,213\\,562\\,37\\angle0.785\\,398\\,163\\,397}"},
        {"\\complexnum[complex-mode=cartesian]{2:90}", "{2\\mathrm{i}}"},
        {"\\complexnum[complex-mode=cartesian]{2:0}", "{2+0\\mathrm{i}}"},
        {"\\complexnum{1+2+3i}", "{1+2+3i}"},
        {"\\complexnum{1i+2i}", "{1i+2i}"},
        {"\\complexnum{12.5}", "{12.5}"},
        {"\\complexqty{1+2i}{\\volt}", "{(1+2\\mathrm{i})\\,\\mathrm{V}}"},
        {"\\complexqty{2i}{\\volt}", "{2\\mathrm{i}\\,\\mathrm{V}}"},
        {"\\complexqty{5}{\\volt}", "{5\\,\\mathrm{V}}"},
        {"\\complexqty{3:45}{\\degree}", "{(3\\angle45\\text{°})\\mathrm{°}}"},
    });
}

// \qty has two readings, and the output's first character tells them apart, because siunitx wraps
// its result in a brace. A leading bracket counts as siunitx options when it is empty, holds
// key=value, or names a known key such as sticky-per; "sticky" and "a-b" are not keys, so they are
// taken as bracketed content. An option list still being typed already counts as siunitx.
TEST(Siunitx, SharedQtyChoosesItsPackage) {
    for (const char* s :
         {"\\qty{1}{m}", "\\qty[]{1}{m}", "\\qty[round-mode=places]{1}{m}", "\\qty[sticky-per]{1}{m}",
          "\\qty [ sticky-per , tight-spacing ] {1}{m}", "\\qty[round"})
        EXPECT_TRUE(expandSi(s).startsWith(u'{')) << s;
    // The number may be a single unbraced token; the unit is then missing at the end of the input,
    // which leaves the brace open.
    EXPECT_EQ(expandSi("\\qty x"), tex("{x"));
    for (const char* p : {"\\qty(x)", "\\qty|x|", "\\qty\\big(x\\big)", "\\qty[a+b]", "\\qty[x]{y}",
                          "\\qty[a-b]{y}", "\\qty[sticky]{y}"})
        EXPECT_FALSE(expandSi(p).startsWith(u'{')) << p << " gave " << expandSi(p).toStdString();
}

// The expected strings keep the opening brace unclosed, which is how the parser learns that the
// construct is unfinished. A unit command at the very end of cut-off input may be half typed, so
// it is dropped, even a complete name like \metre, and so is a \per left without a unit.
TEST(Siunitx, InputCutShort) {
    expectAll({
        {"\\num{12", "{12"},
        {"\\num[round", "{"},
        {"\\si{\\kilo\\met", "{\\mathrm{k}"},
        {"\\qty{1.5}{\\metre", "{1.5"},
        {"\\qty{1.5}{\\kilo\\metre\\per\\sec", "{1.5\\,\\mathrm{km}"},
        {"\\qty{1.5", "{1.5"},
        {"\\SI{5}[\\$", "{"},
        {"\\sisetup{round-mode=places", ""},
        {"\\DeclareSIUnit[per-mode=symbol", ""},
    });
    // The parser sees the construct unfinished, and a formula being typed stays quiet.
    for (const char* f : {"\\num{12", "\\si{\\kilo\\met", "\\qty[round", "\\SIrange{1}{2}{\\me"})
        EXPECT_TRUE(parseLatex(f).diagnostics().empty()) << f;
}

TEST(Siunitx, FormulasParseWithoutDiagnostics) {
    for (const char* f :
         {"\\SI{9.81}{\\metre\\per\\second\\squared}", "\\num[round-mode=figures]{123456}",
          "\\qty{3.0e8}{\\metre\\per\\second}", "\\si{\\highlight{red}\\cancel\\metre}",
          "\\complexqty{1+2i}{\\ohm}", "\\ang[angle-symbol-over-decimal]{1.5}", "\\duration{1;30;15}",
          "\\qtyproduct[product-units=power]{2x3x4}{\\metre}", "\\num[negative-color=red]{-5}",
          "\\si{\\micro\\bohr\\per\\elementarycharge}", "\\qty{1.2(3)}{\\kilo\\ohm}"}) {
        const ParseResult r = parseLatex(QString::fromUtf8(f));
        // The message is evaluated only when the check fails, and the list then has an element, so
        // indexing it here is valid.
        EXPECT_TRUE(r.diagnostics().empty()) << f << ": " << r.diagnostics()[0].code.toStdString();
    }
}

// Settings that would pad, shift or repeat without bound are held to small sizes.
TEST(Siunitx, HostileSettingsAndNumbersStaySmall) {
    const struct {
        const char* src;
        // A ceiling in UTF-16 units of the printed text, group separators included, with slack
        // above the expected size; it is not an exact length.
        qsizetype limit;
    } cases[] = {
        {"\\num[minimum-integer-digits=2000000000]{1}", 100},
        {"\\num[minimum-decimal-digits=99999999999999999999]{1}", 100},
        {"\\num[round-mode=places, round-precision=2147483647]{1}", 100},
        {"\\num[round-mode=places, round-precision=-99999999999]{1}", 100},
        {"\\num[round-mode=figures, round-precision=99999999]{1}", 100},
        {"\\num[exponent-mode=fixed, fixed-exponent=-2147483648]{1e5}", 2100},
        {"\\num[exponent-mode=fixed, fixed-exponent=99999999999999999999]{1}", 2100},
        {"\\num[exponent-mode=scientific]{1e999999}", 100},
        {"\\num[exponent-mode=engineering]{1e-99999999999999999999999999}", 200},
        {"\\num[digit-group-size=0, group-minimum-digits=-5]{123}", 100},
        {"\\num{1e9999999999999999999999999999999999999999999999999999999999999999999999999999}", 200},
        {"\\si{\\metre\\tothe{1e308}}", 100},
        {"\\qtyproduct[product-units=power]{2x3}{\\metre\\tothe{99999999999999999999}}", 200},
        {"\\ang[angle-mode=arc]{1e300}", 100},
        {"\\complexnum[complex-mode=polar]{1e308+1e308i}", 200},
    };
    for (const auto& c : cases) {
        const QString out = expandSi(QString::fromUtf8(c.src));
        EXPECT_LE(out.size(), c.limit) << c.src << " gave " << out.left(200).toStdString();
    }
    // Two units defined through each other: expansion has to notice the cycle across both names,
    // not just a unit that names itself.
    const QString self = "\\DeclareSIUnit{\\a}{\\b}\\DeclareSIUnit{\\b}{\\a}\\si{\\a\\a}";
    EXPECT_LE(expandSi(self).size(), 40);
    // Units defined through many copies of themselves do not multiply without bound.
    const QString wide = "\\DeclareSIUnit{\\a}{" + QString("\\a").repeated(10) + "}\\si{\\a}";
    // With ten copies per level, six unchecked levels would already make a million names, so
    // staying under this limit needs a bound on the expansion as a whole.
    EXPECT_LE(expandSi(wide).size(), 200000);
    // This one's time, and the wide unit's, are budgets of the hostile table (bench/tex_parse/hostile.py).
    (void)parseLatex("\\num[exponent-mode=scientific, round-mode=figures]{0." + QString(100000, u'0') + "1}" +
                     "\\numlist{" + QString("1;").repeated(20000) + "}");
}

}  // namespace siunitx_test
}  // namespace tovik::latex
