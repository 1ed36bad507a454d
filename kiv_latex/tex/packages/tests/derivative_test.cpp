// The derivative, diffcoeff and commath commands and the interval definer: their argument and
// option readers, layouts and order sums, run through the real expander.
#include <gtest/gtest.h>

#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/packages/packages.h"
#include "kiv_latex/tex/parse_latex.h"
#include "kiv_latex/tex/tests/tex_fixture.h"

namespace tovik::latex {
namespace derivative_test {

struct Case {
    const char* in;
    const char* out;
};

// The tokens that the first command's expansion leaves in front of the rest of the input, as text.
QString step(const QString& src, int commands = 1) {
    testing::Tex t(src);
    t.table.setExtensions(extensionMacros({LatexExtension::mhchem, LatexExtension::siunitx}));
    t.table.setFallbacks(fallbackMacros());
    for (int i = 0; i < commands; ++i) t.e->expandOnce();
    TokenList out;
    for (Token tk = t.e->popRaw(); !tk.isEof(); tk = t.e->popRaw()) out.push_back(tk);
    return pkg::text(out);
}

// Expected TeX goes through the same lexer, so blanks that the lexer drops do not matter.
void expectSteps(const std::vector<Case>& cases, int commands = 1) {
    for (const Case& c : cases) {
        const QString want = pkg::text(pkg::lexed(QString::fromUtf8(c.out)));
        EXPECT_EQ(step(QString::fromUtf8(c.in), commands).toStdString(), want.toStdString()) << c.in;
    }
}

QString dump(const QString& src) {
    const ParseResult r = parseLatex(src);
    return r.tree().dump(r.root());
}

TEST(DerivativeReaders, ArgumentsAndOptions) {
    expectSteps({
        // A "]" inside braces does not end the options; a bare bracket pair does, leaving the rest.
        {R"(\odv[{a]b}]{f}{x})", R"({\frac{\mathrm{d} ^{a]b}f}{\mathrm{d} x^{a]b}}})"},
        {R"(\odv[a[b]c]{f}{x})", R"({\frac{\mathrm{d} ^{a[b}c}{\mathrm{d} ]^{a[b}}}{f}{x})"},
        // After a stray "}" inside the brackets no "]" ends them: the options run to the end.
        {R"(\odv[a}b]{f}{x})", "{"},
        // Rejected keys with a value are dropped, bare words (also "=5") become the order list.
        {R"(\odv[x=1, y = {a,b}, z, =5]{f}{x})", R"({\frac{\mathrm{d} ^{z, =5}f}{\mathrm{d} x^{z, =5}}})"},
        // Separator values are rubber lengths or TeX.
        {R"(\pdv[sep-var-inf={0,0}]{f}{x,y})", R"({\frac{\partial ^{2}f}{\partial x\partial y}})"},
        {R"(\pdv[sep-var-inf={1, 2 ,3}]{f}{x,y})",
         R"({\frac{\partial ^{2}f}{\partial x\mskip 1mu plus 2mu minus 3mu \partial y}})"},
        {R"(\pdv[sep-var-inf=-2]{f}{x,y})", R"({\frac{\partial ^{2}f}{\partial x\mskip -2mu \partial y}})"},
        {R"(\pdv[sep-var-inf={1,-2}]{f}{x,y})", R"({\frac{\partial ^{2}f}{\partial x1,-2 \partial y}})"},
        {R"(\pdv[sep-var-inf={1,2,3,4}]{f}{x,y})",
         R"({\frac{\partial ^{2}f}{\partial x1,2,3,4 \partial y}})"},
        // Booleans: a bare key or "true" switches on, any other word off.
        {R"(\odv[switch-*= true ]{f}{x})", R"({\frac{\mathrm{d} }{\mathrm{d} x}f})"},
        {R"(\odv[switch-*]{f}{x})", R"({\frac{\mathrm{d} }{\mathrm{d} x}f})"},
        {R"(\odv[switch-*=yes]{f}{x})", R"({\frac{\mathrm{d} f}{\mathrm{d} x}})"},
        // Delimiter pairs need exactly two tokens.
        {R"(\odv[delims-eval=()]{f}{x}_0)", R"({\left({\frac{\mathrm{d} f}{\mathrm{d} x}}\right)_{0}})"},
        {R"(\odv[delims-eval=\left(\right)]{f}{x}_0)",
         R"({\left.{\frac{\mathrm{d} f}{\mathrm{d} x}}\right\rvert_{0}})"},
        // Variables chosen by number are delimited; "all" takes every one.
        {R"(\pdv[var={2}]{f}{x,y})",
         R"({\frac{\partial ^{2}f}{\partial x\mathop{}\! \partial \left({y}\right)}})"},
        {R"(\odif[var]{x,y})",
         R"({\mathop{}\! \mathrm{d} \left({x}\right)\mathop{}\! \mathrm{d} \left({y}\right)})"},
        // Escaped braces are no group: the comma after one still separates options.
        {R"(\odv[delims-eval=\{\rvert, scale-eval=big]{f}{x}_0)",
         R"({\bigl\{{\frac{\mathrm{d} f}{\mathrm{d} x}}\bigr\rvert_{0}})"},
        // A key that needs a value and is written bare is an order word.
        {R"(\odv[style-var]{f}{x})", R"({\frac{\mathrm{d} ^{style-var}f}{\mathrm{d} x^{style-var}}})"},
    });
}

TEST(DerivativePackage, BoundsCompactFormsAndHandOver) {
    expectSteps({
        {R"(\odv{f}{x}^{1}_{0})", R"({\left.{\frac{\mathrm{d} f}{\mathrm{d} x}}\right\rvert_{0}^{1}})"},
        {R"(\odv{f}{x}_{0}_{1})", R"({\left.{\frac{\mathrm{d} f}{\mathrm{d} x}}\right\rvert_{0}}_{1})"},
        {R"(\odv{f}!/{x})", R"({\mathrm{d} /f}{x})"},
        {R"(\fdv{F}{x})", R"({\frac{\delta F}{\delta x}})"},
        {R"(\pdv[mixed-order=k]{f}{x,y})", R"({\frac{\partial ^{k}f}{\partial x\mathop{}\! \partial y}})"},
        {R"(\odv{f}{x,y})", R"({\frac{\mathrm{d} f}{\mathrm{d} x, y}})"},
        {R"(\odv[2]{f}{x,y})", R"({\frac{\mathrm{d} ^{2}f}{\mathrm{d} x, y^{2}}})"},
    });
    // With one more group and no third, the second group is read again as the variables.
    EXPECT_EQ(dump(R"(\pdv{f}{x} z)"), dump(R"({\frac{\partial f}{\partial x}} z)"));
    EXPECT_EQ(dump(R"(\pdv{f}{x}_0)"), dump(R"({\left({\frac{\partial f}{\partial x}}\right)_{0}})"));
}

// The total order of a variable-by-variable partial derivative.
TEST(DerivativePackage, TotalOrders) {
    const struct {
        QStringList orders;
        const char* total;
    } cases[] = {
        {{"2", "1"}, "3"},
        {{"n", "m"}, "n+m"},
        {{"n", "n"}, "2n"},
        {{"m", "2n"}, "2n+m"},
        {{"n-1", "1"}, "n"},
        {{"-n", "2"}, "2-n"},
        {{"n", "-n"}, "0"},
        {{"1/2", "1/2"}, "1"},
        {{"n/2", "n"}, "3n/2"},
        {{"n/(2m)"}, "n/(2m)"},
        {{"x/x"}, "1"},
        {{"a--b"}, "a+b"},
        {{"2/0"}, "1/0"},
        {{"n/0", "n/0"}, "0"},
        {{"-1", "-n"}, "-1-n"},
        {{"{a}b", "c"}, "{a}b+c"},
        {{"99999999999999999999n"}, "n"},  // a prefix past 64 bits counts as 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(pkg::mixedOrderText(c.orders), c.total) << c.orders.join(',').toStdString();
    // Many distinct terms merge and sort without comparing every pair (which took minutes); terms
    // that compare equal keep their order, the larger coefficient goes first.
    QStringList many;
    for (int i = 0; i < 20000; ++i) many << QStringLiteral("{a%1}").arg(i);  // one item each
    EXPECT_EQ(pkg::mixedOrderText({many.join(u'+')}), many.join(u'+'));
    EXPECT_EQ(pkg::mixedOrderText({many.join(u'+'), "2z"}), "2z+" + many.join(u'+'));
    // The sort settings travel with the command's options.
    expectSteps({
        {R"(\pdv[-n,2,sort-numerical=last]{f}{x,y})",
         R"({\frac{\partial ^{-n+2}f}{\partial x^{-n}\mathop{}\! \partial y^{2}}})"},
        {R"(\pdv[-n,2,sort-numerical=first]{f}{x,y})",
         R"({\frac{\partial ^{2-n}f}{\partial x^{-n}\mathop{}\! \partial y^{2}}})"},
        {R"(\pdv[m,2n,switch-sort=false]{f}{x,y})",
         R"({\frac{\partial ^{m+2n}f}{\partial x^{m}\mathop{}\! \partial y^{2n}}})"},
        {R"(\pdv[m,2n,sort-abs-reverse]{f}{x,y})",
         R"({\frac{\partial ^{m+2n}f}{\partial x^{m}\mathop{}\! \partial y^{2n}}})"},
        {R"(\pdv[n,2,sort-numerical=symbolic]{f}{x,y})",
         R"({\frac{\partial ^{n+2}f}{\partial x^{n}\mathop{}\! \partial y^{2}}})"},
        {R"(\pdv[n,3/2,sort-numerical=symbolic]{f}{x,y})",
         R"({\frac{\partial ^{3/2+n}f}{\partial x^{n}\mathop{}\! \partial y^{3/2}}})"},
        {R"(\pdv[b,a,sort-method=lexical]{f}{x,y})",
         R"({\frac{\partial ^{a+b}f}{\partial x^{b}\mathop{}\! \partial y^{a}}})"},
        {R"(\pdv[1,2,sort-method=number,sort-numerical=symbolic]{f}{x,y})",
         R"({\frac{\partial ^{3}f}{\partial x\mathop{}\! \partial y^{2}}})"},
    });
}

TEST(DiffcoeffPackage, OrdersStarsVariantsAndGlue) {
    expectSteps({
        {R"(\diff[]{f}{x})", R"({\frac{\mathrm{d}^{}f}{\mathrm{d} x^{\mskip1mu}}})"},
        {R"(\diff[2]{f}{x,y})",
         R"({\frac{\mathrm{d}^{3}f}{\mathrm{d} x^{\mskip1mu2}\mskip-1mu\mskip2mu\mskip-1mu\mathrm{d} y}})"},
        {R"(\diff[n,2]{f}{x,y})",
         R"({\frac{\mathrm{d}^{n+2}f}{\mathrm{d} x^{\mskip1mun}\mskip-1mu\mskip2mu\mskip-1mu\mathrm{d} y^{\mskip1mu2}}})"},
        {R"(\diff{f}{x, ,y})", R"({\frac{\mathrm{d}^{2}f}{\mathrm{d} x\mskip2mu\mathrm{d} y}})"},
        {R"(\diff.dv.[2]{f}{x+y})", R"({\frac{\mathrm{d}^{2}f}{\mathrm{d}{}x+y^{\mskip-1mu2}}})"},
        {R"(\diffp.n.{f}{x})", R"({\frac{\partial f}{\partial x}})"},
        {R"(\diff*{f}{x})", R"({\frac{\mathrm{d}}{\mathrm{d} x}\mskip3muf})"},
        {R"(\difs*{f}{x})", R"({(\mathrm{d}/\mathrm{d} x)\mskip2muf})"},
        {R"(\diff**{x}{f})", R"({\frac{\mathrm{d}}{\mathrm{d} x}\mskip3muf})"},
        {R"(\difc.d^.{f}{x})", R"({\mathrm{d}^{1}_{x}\mskip1muf})"},
        {R"(\diff{f+g}{x})", R"({\frac{\mathrm{d}\mskip3muf+g}{\mathrm{d} x}})"},
        {R"(\diff[9223372036854775807,1]{f}{x,y})",
         R"({\frac{\mathrm{d}^{-9223372036854775808}f}{\mathrm{d} x^{\mskip1mu9223372036854775807}\mskip-1mu\mskip2mu\mskip-1mu\mathrm{d} y}})"},
        {R"(\diff[0x10,1]{f}{x,y})",
         R"({\frac{\mathrm{d}^{17}f}{\mathrm{d} x^{\mskip1mu0x10}\mskip-1mu\mskip2mu\mskip-1mu\mathrm{d} y}})"},
        {R"(\diff[--1,1]{f}{x,y})",
         R"({\frac{\mathrm{d}^{--1}f}{\mathrm{d} x^{\mskip1mu--1}\mskip-1mu\mskip2mu\mskip-1mu\mathrm{d} y}})"},
        {R"(\diff{f}{x)", R"({\frac{\mathrm{d}f}{\mathrm{d} x}})"},
        {R"(\diff{f)", R"(\frac{\mathrm{d}f)"},
        {R"(\diff.D{f}{x})", R"(\frac{\mathrm{d})"},
    });
    // Settings may name escaped braces as delimiters.
    expectSteps({{R"(\difdef{f}{}{outer-Ldelim=\{, outer-Rdelim=\}}\diff{f}{x}[0])",
                  R"({\{\frac{\mathrm{d}f}{\mathrm{d} x}\}_{\mskip-5mu0}})"}},
                2);
    // Settings are extended by copying them: past a bound a definition stays as it was.
    const QString huge = QString("x=y,").repeated(400);
    expectSteps({{("\\difdef{f}{}{op-symbol=D}\\difdef{f}{}{" + huge + "op-symbol=E}\\diff{f}{x}")
                      .toUtf8()
                      .constData(),
                  R"({\frac{Df}{D x}})"}},
                3);
    // Glue values: zero vanishes, a non-mu length passes, a malformed number stays a skip.
    const Case glue[] = {
        {"0.0 mu", R"({\frac{\partial^{2}f}{\partial x^{\mskip1mu2}}})"},
        {"1em", R"({\frac{\partial^{1em2}f}{\partial x^{\mskip1mu2}}})"},
        {"1.2.3 mu", R"({\frac{\partial^{\mskip1.2.3mu2}f}{\partial x^{\mskip1mu2}}})"},
        {"2 mu plus 1 fill minus 3 mu", R"({\frac{\partial^{\mskip2mu2}f}{\partial x^{\mskip1mu2}}})"},
        {"-1 mu", R"({\frac{\partial^{\mskip-1mu2}f}{\partial x^{\mskip1mu2}}})"},
    };
    for (const Case& c : glue) {
        const QByteArray in = QString("\\difdef{fp}{}{op-order-nudge=%1}\\diffp[2]{f}{x}").arg(c.in).toUtf8();
        expectSteps({{in.constData(), c.out}}, 2);
    }
}

TEST(CommathSizes, EvaluationBarAndIntervals) {
    expectSteps({
        {R"(\eval[-1]{x})", R"(\mathinner{{x}\Biggr\rvert})"},
        {R"(\intco[1]{a,b})", R"(\mathinner{\bigl[{a,b}\bigr)})"},
    });
    // The look-ahead for a size option is bounded: a bracket that long is the physics form's.
    EXPECT_TRUE(step("\\abs[" + QString("x").repeated(200) + "]{y}").startsWith("\\mathinner{\\!\\left"));
    EXPECT_FALSE(step("\\abs[" + QString("x").repeated(300) + "]{y}").startsWith("\\mathinner"));
}

TEST(Intervals, OptionsAndColour) {
    // A configuration past its bound is not extended.
    const QByteArray longConfig = ("\\intervalconfig{open}\\intervalconfig{" + QString("x,").repeated(600) +
                                   "soft open fences}\\interval{a}{b}")
                                      .toUtf8();
    expectSteps({{longConfig.constData(), R"(\mathopen{]}a,b\mathclose{[})"}}, 3);
    expectSteps({
        {R"(\interval[colorize=\color{red}]{a}{b})", R"({\color{red} \mathopen{[}a,b\mathclose{]}})"},
        {R"(\interval[scaled=auto]{a}{b})", R"(\mathopen{}\mathclose{\left[ a,b\right]})"},
        {R"(\rinterval[separator symbol=;]{a}{b})", R"(\mathopen{[}a;b\mathclose{[})"},
        {R"(\interval[open, left closed fence=X]{a}{b})", R"(\mathopen{]}a,b\mathclose{[})"},
        // Options are read as key-value items: a braced item loses its braces, a value keeps
        // braces that close before its end.
        {R"(\interval[{open}]{a}{b})", R"(\mathopen{]}a,b\mathclose{[})"},
        {R"(\interval[separator symbol={a}{b}]{x}{y})", R"(\mathopen{[}x{a}{b}y\mathclose{]})"},
        {R"(\interval[left open fence=\{, right open fence=\}, open]{a}{b})",
         R"(\mathopen{\{}a,b\mathclose{\}})"},
        {R"(\interval[{a)", "{"},
        {R"(\interval{a)", R"(\mathopen{[}a)"},
    });
}

}  // namespace derivative_test
}  // namespace tovik::latex
