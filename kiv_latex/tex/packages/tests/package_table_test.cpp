// The package macro table, the definers of arrows and environments, the physics settings and the
// single fallback definitions, each run through the real expander.
#include <gtest/gtest.h>

#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/packages/packages.h"
#include "kiv_latex/tex/parse_latex.h"
#include "kiv_latex/tex/tests/tex_fixture.h"

namespace tovik::latex {
namespace package_table_test {

// Source and expected text as UTF-8 bytes. The tests pass both through QString::fromUtf8, so
// expected strings may hold characters such as a Greek letter directly.
struct Case {
    const char* in;
    const char* out;
};

// Both layers must be in place before the first expansion step, so the helpers call this right
// after they build the fixture. The fallback layer is the same for every caller; only the
// extension layer varies.
void useLayers(testing::Tex& t, const MacroMapPtr& extensions) {
    t.table.setExtensions(extensions);
    t.table.setFallbacks(fallbackMacros());
}

// The tokens that the first command's expansion puts in front of the rest of the input, as text.
QString oneStep(const QString& src, const MacroMapPtr& extensions) {
    // One expandOnce replaces the first command, then popRaw drains the input without expanding
    // it. The result is therefore the command's own output followed by the untouched rest of the
    // source, which is why an inner \mleft can still be seen in the expected text. In this form a
    // space follows a control word only where a letter comes next, as in \vdots x.
    testing::Tex t(src);
    useLayers(t, extensions);
    t.e->expandOnce();
    TokenList out;
    for (Token tk = t.e->popRaw(); !tk.isEof(); tk = t.e->popRaw()) out.push_back(tk);
    return pkg::text(out);
}

// Runs with physics switched off, so a name that several packages share, such as \abs or \eval,
// resolves as it does without physics. Cases for the physics meaning must go through physicsStep.
QString oneStep(const QString& src) {
    return oneStep(src, extensionMacros({LatexExtension::mhchem, LatexExtension::siunitx}));
}

// Physics is the sole extension here, so neither mhchem nor siunitx can answer for a shared name
// such as \qty. The options change which commands the physics table holds and what they write.
QString physicsStep(const QString& src, const PhysicsOptions& o = PhysicsOptions()) {
    return oneStep(src, extensionMacros({LatexExtension::physics}, o));
}

// Everything expanded, as text; two inputs that expand alike give the same text.
QString expanded(const QString& src) {
    // Definitions are carried out on the way and leave no text, so a source may define a command
    // and use it in one string. Unlike oneStep, the text has a space after every control word, so
    // \xRightarrow comes out with a trailing space, and expected strings must include it.
    testing::Tex t(src);
    useLayers(t, extensionMacros({LatexExtension::mhchem, LatexExtension::siunitx}));
    return t.expandAll();
}

// Comparing trees instead of text lets a command be checked against a longhand formula whose
// spacing differs. The diagnostics are not part of the result, so a test that cares about them has
// to look at the ParseResult itself.
QString dump(const QString& src) {
    const ParseResult r = parseLatex(src);
    return r.tree().dump(r.root());
}

// The checks are EXPECTs, so one wrong case does not hide the later ones, and the source is
// printed to tell which case failed.
void expectSteps(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(oneStep(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(PackageTable, HoldsEveryEntryAndNoLoneMright) {
    const MacroMapPtr table = pkg::packageMacros();
    // The exact size makes this test fail whenever an entry is added or dropped, so the number has
    // to change together with the table.
    EXPECT_EQ(table->size(), 227);
    // \mright has no entry of its own because the scan started by \mleft rewrites its partner to
    // \right. One that nothing scans for stays in the input as it is.
    EXPECT_FALSE(table->contains("\\mright"));
    // A sample of names backs up the count, which alone would not notice one entry being swapped
    // for another.
    for (const char* n : {"\\eqno", "\\leqno", "\\toggle", "\\sVert", "\\mleftright",
                          "\\mleftrightrestoredefault", "\\unicode", "\\empheqset", "\\assref", "\\od",
                          "\\difdef", "\\colorlet", "\\Newextarrow", "\\renewgathered"})
        EXPECT_TRUE(table->contains(n)) << n;
    // The whole table is the first layer of the fallbacks.
    for (const QString& n : table->names()) EXPECT_TRUE(fallbackMacros()->contains(n)) << n.toStdString();
}

TEST(PackageTable, MleftScansToItsMatchingMright) {
    // A pair with both delimiters is wrapped in \mathopen{}\mathclose{...}, which replaces the
    // spacing of the inner atom that \left...\right makes by that of an opening and a closing
    // atom. If \mright is missing, or is the last token and has no delimiter after it, the wrapper
    // is left out and the commands just turn into \left and \right.
    expectSteps({
        {"\\mleft(x\\mright)", "\\mathopen{}\\mathclose{\\left(x\\right)}"},
        {"\\mleft(x", "\\left(x"},
        {"\\mleft(x\\mright", "\\left(x\\right"},
        // The outer pair ends at the second \mright; the inner one expands when read again.
        {"\\mleft(a\\mleft[b\\mright]c\\mright)d",
         "\\mathopen{}\\mathclose{\\left(a\\mleft[b\\mright]c\\right)}d"},
        // A \mright inside braces belongs to the group.
        {"\\mleft({\\mright}\\mright)", "\\mathopen{}\\mathclose{\\left({\\mright}\\right)}"},
    });
    // A single step leaves the inner \mleft alone, but a whole parse reads the output again. The
    // tree must then equal the longhand with both levels wrapped.
    EXPECT_EQ(dump("\\mleft(a\\mleft[b\\mright]c\\mright)"),
              dump("\\mathopen{}\\mathclose{\\left(a\\mathopen{}\\mathclose{\\left[b\\right]}c\\right)}"));
}

TEST(PackageTable, MleftrightRedefinesLeftForItsGroup) {
    const QString wrapped = "\\mathopen{}\\mathclose{\\left(x\\right)}";
    // After \mleftright a plain \left is scanned and wrapped just as \mleft would be, so the two
    // trees are the same.
    EXPECT_EQ(dump("\\mleftright\\left(x\\right)"), dump(wrapped));
    EXPECT_EQ(dump("\\mleftright\\left(a\\left[b\\right]c\\right)"),
              dump("\\mathopen{}\\mathclose{\\left(a\\mathopen{}\\mathclose{\\left[b\\right]}c\\right)}"));
    // The first pair is inside the braces with \mleftright and gets wrapped; the second comes
    // after the closing brace, where \left has its usual meaning back.
    EXPECT_EQ(dump("{\\mleftright\\left(x\\right)}\\left(x\\right)"),
              dump("{" + wrapped + "}\\left(x\\right)"));
    // The restoring command works within the same group, so no brace has to close before \left is
    // plain again.
    EXPECT_EQ(dump("\\mleftright\\mleftrightrestoredefault\\left(x\\right)"), dump("\\left(x\\right)"));
    // Cut off by the end of the input, the parser gets its own \left and reports nothing more.
    const ParseResult open = parseLatex("\\mleftright\\left(x");
    EXPECT_EQ(open.tree().dump(open.root()), dump("\\left(x"));
    EXPECT_FALSE(open.hasErrors());
}

// One step per command, so an expected string is what the handler itself writes, before any
// command in it is expanded further. Anything a handler does not consume must come out unchanged,
// such as the d, x or y at the end of several sources.
TEST(PackageTable, HandlerOutputs) {
    // The \bigstrut numbers share one scheme: 1.60em in total with 0.56em below the baseline
    // leaves 1.04em above. [t] cuts the depth to 0.36em and keeps 1.04em above, while [b] keeps
    // the depth and leaves 0.84em above, so either letter takes 0.2em off the other side.
    // \mathmakebox halves a width of 3pt into 1.5pt on both sides when centring, and gives just
    // the content when the width is not a dimension. \eqno collects up to a row end, an & or a
    // closing brace without a partner.
    expectSteps({
        {"\\unicode{65}", "\\char\"41 "},
        {"\\unicode{x41}", "\\char\"41 "},
        {"\\unicode{U+41}", "\\char\"41 "},
        {"\\tensor{T}{^a_b}", "{T}{}^{a}{}_{b}"},
        {"\\tensor*{T}{^a_b}", "T^a_b"},
        {"\\tensor[^c _d]{T}{^a}", "{}^{c}{}_{d}{T}{}^{a}"},
        {"\\tensor*[^c]{T}{_a}", "{}^cT_a"},
        {"\\indices{^{ab}_c}", "{}^{{ab}}{}_{c}"},
        {"\\indices{a^}", "a{}^{}"},
        {"\\indices*{^a_b}", "^a_b"},
        {"\\bigstrut", "\\rule[-0.56em]{0pt}{1.60em}"},
        {"\\bigstrut[t]", "\\rule[-0.36em]{0pt}{1.40em}"},
        {"\\bigstrut[b]", "\\rule[-0.56em]{0pt}{1.40em}"},
        {"\\MoveEqLeft", "\\kern2em&\\kern-2em"},
        {"\\MoveEqLeft[3.5]", "\\kern3.5em&\\kern-3.5em"},
        {"\\mathmakebox[3pt]{x}", "\\hspace{1.5pt}\\mathclap{x}\\hspace{1.5pt}"},
        {"\\mathmakebox[2em][l]{x}", "\\mathrlap{x}\\hspace{2em}"},
        {"\\mathmakebox[2em][r]{x}", "\\hspace{2em}\\mathllap{x}"},
        {"\\mathmakebox[wide]{x}", "x"},
        {"\\Aboxed{a &= b}",
         "\\mathrlap{\\boxed{a = b}}\\hphantom{\\boxed{a }}\\mkern-6.12mu&\\hphantom{{}= b}\\mkern6.12mu"},
        {"\\Aboxed{a = b}", "\\boxed{a = b}"},
        {"\\Aboxed{{a&b}}", "\\boxed{{a&b}}"},
        {"\\sVert", "\\mathinner{\\rvert}"},
        {"\\sVert[2]", "\\mathinner{\\Bigr\\rvert}"},
        {"\\sVert[-1]", "\\mathinner{\\rvert}"},
        {"\\eqno\\\\", "\\tag*{$$}\\\\"},
        {"\\leqno (1) & x", "\\tag*{$(1) $}& x"},
        {"\\eqno{a}b}c", "\\tag*{${a}b$}}c"},
        {"\\toggle{a}{b}{c}\\endtoggle x", "{a}x"},
        {"\\toggle{a}b", "{a}b"},
        {"\\toggle{a}{b", "{a}"},
        {"\\vdotswithin{=}x", "\\vdots x"},
        {"\\mathtip{x}{tip}", "{x}"},
        {"\\unitfrac[5]{m}{s}", "5\\,\\nicefrac{\\mathrm{m}}{\\mathrm{s}}"},
        {"\\unitfrac{m}{s}", "\\nicefrac{\\mathrm{m}}{\\mathrm{s}}"},
        {"\\nuclide[14][6]{C}", "\\prescript{14}{6}{\\mathrm{C}}"},
        {"\\nuclide{C}", "\\prescript{}{}{\\mathrm{C}}"},
        {"\\crampedclap{x}", "\\mathclap{\\cramped{x}}"},
        {"\\crampedrlap[\\scriptstyle]{x}", "\\mathrlap{\\cramped[\\scriptstyle]{x}}"},
        {"\\ArrowBetweenLines*", "\\Updownarrow"},
        {"\\ArrowBetweenLines[\\Downarrow]", "\\Downarrow"},
        {"\\columncolor[rgb]{1,0,0}[1pt][2pt]x", "\\cellcolor[rgb]{1,0,0}x"},
        {"\\difsfrac[x]{a}{b}", "{}^{a}/{}_{b}"},
        {"\\secref{s}", "\\text{\\S}\\ref{s}"},
        {"\\thmref{t}", "\\text{Theorem~}\\ref{t}"},
        {"\\require{ams}y", "y"},
        {"\\setOptions[a]{b}y", "y"},
        {"\\xLongrightarrow[a]{b}", "\\xRightarrow[a]{b}"},
        {"\\empheqlbrace", "\\left\\lbrace\\mkern-3mu\\right.\\kern-1.2pt"},
        {"\\empheqbigrVert", "\\kern-1.2pt\\left.\\mkern-3mu\\right\\rVert"},
        {"\\widedot{x}", "\\dot{\\wideparen{x}}"},
    });
    // The two names must give the same output, so the expected text is written out once, in the
    // table above, and reused here.
    EXPECT_EQ(oneStep("\\empheqbiglbrace"), oneStep("\\empheqlbrace"));
}

// What the table writes names only commands that the parser knows.
TEST(PackageTable, OutputsParseWithoutDiagnostics) {
    // Output that holds an & makes sense only inside an alignment, so \MoveEqLeft and the \Aboxed
    // case with an & are put into aligned, and \columncolor into an array. The others stand alone.
    for (const char* f : {"\\mleft(x\\mright)",
                          "\\mleftright\\left(x\\right)",
                          "\\sVert[1]",
                          "\\toggle{a}{b}\\endtoggle",
                          "\\tensor[^a]{T}{_b^c}",
                          "\\indices{^a_b}",
                          "\\nuclide[14][6]{C}",
                          "\\unitfrac[5]{m}{s}",
                          "\\bigstrut[t]",
                          "\\begin{aligned}\\MoveEqLeft[3] a &= b\\end{aligned}",
                          "\\mathmakebox[3pt][l]{x}",
                          "\\mathmakebox[3pt]{x}",
                          "\\begin{aligned}\\Aboxed{a &= b}\\end{aligned}",
                          "\\crampedclap{x}",
                          "\\ArrowBetweenLines",
                          "\\secref{s}",
                          "\\difsfrac{a}{b}",
                          "\\begin{array}{c}\\columncolor{red}x\\end{array}",
                          "\\widering{x}",
                          "\\HF",
                          "\\colondash",
                          "\\Approxcolon",
                          "\\splitfrac{a}{b}",
                          "\\mbinom{a}{b}",
                          "\\medint",
                          "\\Ketbra{a}{b}",
                          "\\fullfunction{f}{A}{B}{x}{y}",
                          "\\Space{1pt}{2pt}{3pt}",
                          "\\mapstochar",
                          "\\nuparrow",
                          "\\underaccent{\\tilde}{x}",
                          "\\undertilde{x}",
                          "\\upomicron",
                          "\\stackbin{a}{+}",
                          "\\AmS",
                          "\\texttwelveudash",
                          "\\thetag{1}",
                          "\\mupalpha+\\mupOmega",
                          "\\bmdefine{\\bx}{x}\\bx",
                          "\\unicode{x263a}",
                          "\\empheqlbrace x \\empheqrbrace"}) {
        // The parse uses the default options. Each diagnostic becomes a failure of its own with
        // its code and message, so a single run shows everything the parser objected to.
        const ParseResult r = parseLatex(QString::fromUtf8(f));
        for (const Diagnostic& d : r.diagnostics())
            ADD_FAILURE() << f << ": " << d.code.toStdString() << " " << d.message.toStdString();
    }
}

TEST(PackageTable, CutShortArgumentsLeaveTheGroupOpen) {
    expectSteps({
        {"\\Aboxed{a &= b", "\\boxed{a &= b"},
        {"\\tensor{T}{^a", "{T}{}^{a}"},
        {"\\tensor{T", "{T"},
        {"\\unitfrac{m}{s", "\\nicefrac{\\mathrm{m}}{\\mathrm{s"},
        {"\\crampedclap{x", "\\mathclap{\\cramped{x"},
    });
    // A bad \unicode code reports and leaves nothing; a missing one is quiet.
    testing::Tex bad("\\unicode{xD800}");
    useLayers(bad, extensionMacros({}));
    EXPECT_EQ(bad.expandAll(), "");
    // An ASSERT, because the next line indexes the first diagnostic and must not run on an empty
    // list. 0xD800 is a surrogate and so no character by itself.
    ASSERT_EQ(bad.diags.size(), 1u);
    EXPECT_EQ(bad.diags[0].message, "Invalid character code 'xD800' for \\unicode");
    testing::Tex missing("\\unicode{");
    useLayers(missing, extensionMacros({}));
    EXPECT_EQ(missing.expandAll(), "");
    EXPECT_TRUE(missing.diags.empty());
}

TEST(PackageTable, CommathForms) {
    // The optional number picks the delimiter size: 0 gives plain delimiters, 1 gives \bigl and
    // \bigr, and -1 falls back to \left and \right. The starred \abs smashes its content so that
    // the delimiters do not grow, then adds a \vphantom to give the line its height back. In
    // \abs[2 no bracket closes the option, so the [ itself is taken as the argument and the 2
    // stays behind.
    expectSteps({
        {"\\pd[2]{f}{x}", "\\frac{\\partial^{2}f}{\\partial x^{2}}"},
        {"\\tpd{f}{x}", "{\\textstyle\\frac{\\partial f}{\\partial x}}"},
        {"\\del[-1]{x}", "\\mathinner{\\left({x}\\right)}"},
        {"\\cbr[1]{x}", "\\mathinner{\\bigl\\{{x}\\bigr\\}}"},
        {"\\intco{a,b}", "\\mathinner{\\left[{a,b}\\right)}"},
        {"\\envert[0]{x}", "\\mathinner{\\lvert{x}\\rvert}"},
        {"\\eval[5]{x}", "\\mathinner{{x}\\Biggr\\rvert}"},
        {"\\abs*{x}", "\\left\\lvert\\smash{x}\\right\\rvert\\vphantom{x}"},
        {"\\abs[2", "\\left\\lvert{[}\\right\\rvert2"},
    });
}

TEST(DefinedArrows, ArrowSymbolsPickTheBuiltInArrow) {
    const Case cases[] = {
        {"\\newextarrow{\\xfoo}{5,5,0,0}{\\relbar\\joinrel\\rightarrow}\\xfoo", "\\xrightarrow "},
        {"\\newextarrow{\\xfoo}{5,5,0,0}{\\mapstochar\\relbar\\rightarrow}\\xfoo", "\\xmapsto "},
        {"\\newextarrow{\\xfoo}{5,5,0,0}{\\Relbar\\Relbar}\\xfoo", "\\xlongequal "},
        {"\\newextarrow{\\xfoo}{5,5,0,0}{\\leftarrow\\rightarrow}\\xfoo{a}",
         "\\mathrel {\\overset {a}{\\underset {}{\\leftarrow \\rightarrow }}}"},
        {"\\Newextarrow{\\xfoo}{5,5}{0x21C4}\\xfoo", "\\xtofrom "},
        {"\\Newextarrow{\\xfoo}{5,5}{0x21CC}\\xfoo", "\\xrightleftharpoons "},
        {"\\Newextarrow{\\xfoo}{5,5}{0x21cb}\\xfoo", "\\xleftrightharpoons "},
        {"\\Newextarrow{\\xfoo}{5,5}{8658}\\xfoo", "\\xRightarrow "},
        {"\\Newextarrow{\\xfoo}{5,5}{31}\\xfoo", "\\xfoo "},
        {"\\Newextarrow{}{5,5}{8658}x", "x"},
    };
    // Full expansion is needed here, since the definition and the use are two separate commands
    // and one step would stop after the first.
    for (const Case& c : cases)
        EXPECT_EQ(expanded(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // 0x27F9 has no built-in extensible arrow, so the character itself is stacked: the optional
    // argument a goes below and the braced b above.
    EXPECT_EQ(dump("\\Newextarrow{\\xfoo}{5,5}{0x27F9}\\xfoo[a]{b}"),
              dump(QString::fromUtf8("\\mathrel{\\overset{b}{\\underset{a}{\u27f9}}}")));
}

TEST(DefinedEnvironments, CasesRowsAndCells) {
    // The arguments are the name, the separator, the two column templates and the two delimiters.
    // A # is doubled inside the templates, and the final dot is the empty right delimiter.
    const QString define = "\\newcases{mycases}{\\quad}{$\\m@th{##}$\\hfil}{{##}\\hfil}{\\lbrace}{.}";
    // The separator ends up between the columns as @{\text{...}}, and both columns are l because
    // the \hfil of both templates stands after the cell.
    const QString head = "\\left\\lbrace\\begin{array}{@{}l@{\\text{\\quad}}l@{}}";
    const QString tail = "\\end{array}\\right.";
    // The first template has dollar signs, so its cells are math; the second has none, so its
    // cells go into \text, with the spaces around them removed. Just the first & of a row splits
    // it, which leaves b & c as one cell. A row end or & inside braces does not split at all. A
    // trailing row end adds no empty row, but a blank body still gives one empty cell.
    const struct {
        const char* body;
        const char* rows;
    } cases[] = {
        {" a & b \\\\ c & d ", "{{ a }}&\\text{{b}}\\\\{{ c }}&\\text{{d}}"},
        {"a", "{{ a }}"},
        {"a & b & c", "{{ a }}&\\text{{b & c}}"},
        {"a \\\\ ", "{{ a }}"},
        {"  ", "{{  }}"},
        {"a \\\\*[2pt] b", "{{ a }}\\\\*[2pt]{{ b }}"},
        {"{a \\\\ b} & c", "{{ {a \\\\ b} }}&\\text{{c}}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dump(define + "\\begin{mycases}" + c.body + "\\end{mycases}"),
                  dump(head + QString::fromUtf8(c.rows) + tail))
            << c.body;
    // A nested environment of the same name is part of the outer body and is read again.
    EXPECT_EQ(dump(define + "\\begin{mycases}\\begin{mycases}a\\end{mycases} \\\\ b\\end{mycases}"),
              dump(head + "{{ " + head + "{{ a }}" + tail + " }}\\\\{{ b }}" + tail));
    // Without its \end the array stays open and nothing after its cells is written.
    EXPECT_EQ(expanded(define + "\\begin{mycases} a & b"), expanded(head + "{{ a }}&\\text{{b}}"));
    // Fills on both sides centre a column, one before it aligns right; a fill followed by a letter
    // is another command.
    const struct {
        const char* first;
        const char* second;
        // This piece is searched for in fully expanded text, which explains the space after \text.
        const char* columns;
    } fills[] = {
        {"\\hfil$##$\\hfil", "\\hss{##}", "{@{}c@{\\text {x}}r@{}}"},
        {"{##}\\hfilll", "\\hfilx{##}", "{@{}l@{\\text {x}}l@{}}"},
    };
    for (const auto& f : fills)
        EXPECT_TRUE(
            expanded(QString("\\newcases{m}{x}{%1}{%2}{(}{)}\\begin{m}a&b\\end{m}").arg(f.first, f.second))
                .contains(f.columns))
            << f.first << " " << f.second;
}

TEST(DefinedEnvironments, GatheredTargetsAndOptions) {
    // The side on which the fill stands chooses the target: after the cell gives lgathered, before
    // it rgathered, on both sides gathered. Other material around the cell is repeated in every
    // row as \text, as with > and < in the fourth case. The last argument follows \end, and an [x]
    // after the environment is not taken as an option.
    const struct {
        const char* define;
        const char* use;
        const char* same;
    } cases[] = {
        {"\\newgathered{g}{}{\\hfil}{}", "\\begin{g}[t] a \\\\ b \\end{g}",
         "\\begin{lgathered}[t] a \\\\ b \\end{lgathered}"},
        {"\\newgathered{g}{\\hfil}{\\hfil}{}", "\\begin{g}[t] a \\end{g}",
         "\\begin{gathered} a \\end{gathered}"},
        {"\\newgathered{g}{\\hfill}{}{}", "\\begin{g} a \\end{g}", "\\begin{rgathered} a \\end{rgathered}"},
        {"\\newgathered{g}{>}{<\\hfil}{.}", "\\begin{g}a\\\\b\\end{g}[x]",
         "\\begin{lgathered}\\text{>}a\\text{<}\\\\\\text{>}b\\text{<}\\end{lgathered}.[x]"},
        {"\\renewgathered{g}{}{\\hfil}{}", "\\begin{g}a\\end{g}", "\\begin{lgathered}a\\end{lgathered}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dump(QString::fromUtf8(c.define) + c.use), dump(QString::fromUtf8(c.same)))
            << c.define << c.use;
    // A definition made in a group is gone after it; \begin then knows only the outer environments.
    const QString outer = "\\newgathered{a}{}{\\hfil}{}";
    EXPECT_EQ(dump(outer + "{\\newgathered{b}{}{\\hfil}{}}\\begin{a}x\\end{a}"),
              dump("{}\\begin{lgathered}x\\end{lgathered}"));
    EXPECT_TRUE(parseLatex(outer + "{\\newgathered{b}{}{\\hfil}{}}\\begin{b}x\\end{b}").hasErrors());
}

TEST(PhysicsSettings, KeyTheExtensionLayer) {
    const PhysicsOptions plain;
    PhysicsOptions noTrig;
    noTrig.trig = false;
    const MacroMapPtr a = extensionMacros({LatexExtension::physics, LatexExtension::siunitx}, plain);
    // This compares pointers, so it asks for the very same table and not just an equal one.
    // Neither the order of the extensions nor leaving out default physics options may lead to a
    // second table.
    EXPECT_EQ(a, extensionMacros({LatexExtension::siunitx, LatexExtension::physics}));
    // Switching trig off changes what the physics table holds, so a table built for the default
    // settings must not be handed out for these.
    EXPECT_NE(a, extensionMacros({LatexExtension::physics, LatexExtension::siunitx}, noTrig));
    // With physics enabled its \qty replaces the siunitx one.
    EXPECT_TRUE(a->value("\\qty").sameAs(pkg::physicsMacros()->value("\\qty")));
    // Without physics in the list its commands are missing from the extension layer, even when a
    // lower layer could still supply them.
    EXPECT_FALSE(extensionMacros({LatexExtension::mhchem})->contains("\\dv"));

    ParseOptions o1, o2;
    EXPECT_EQ(o1, o2);
    // A change in the nested physics settings has to reach both the comparison and the hash of the
    // whole options. Unequal values are free to share a hash in general; the checks on qHash show
    // that the flags are really mixed in.
    o2.physics.italicDiff = true;
    EXPECT_FALSE(o1 == o2);
    EXPECT_NE(qHash(o1), qHash(o2));
    PhysicsOptions arrows;
    arrows.arrowDel = true;
    EXPECT_NE(qHash(arrows), qHash(plain));
}

TEST(PhysicsSettings, ChangeTheCommands) {
    PhysicsOptions noTrig, arrows, italic;
    noTrig.trig = false;
    arrows.arrowDel = true;
    italic.italicDiff = true;
    // Turning trig off removes the redefinition of \sin but keeps the long name \sine.
    EXPECT_FALSE(pkg::physicsMacros(noTrig)->contains("\\sin"));
    EXPECT_TRUE(pkg::physicsMacros(noTrig)->contains("\\sine"));
    // arrowDel replaces the bold nabla by \vec{\nabla} in the vector operators, and italicDiff
    // replaces the upright d by an italic one. Brace arguments of \grad lose their braces, while
    // parentheses become \left and \right.
    EXPECT_EQ(physicsStep("\\grad{f}", arrows), "\\vec{\\nabla}f");
    EXPECT_EQ(physicsStep("\\curl(A)", arrows), "\\vec{\\nabla}\\cross\\left(A\\right)");
    EXPECT_EQ(physicsStep("\\dv{f}{x}", italic), "\\frac{df}{dx}");
    EXPECT_EQ(physicsStep("\\dd{x}", italic), "\\mathinner{dx}");
    // Physics on the settings of a parse: \sin stays the parser's operator without trig.
    ParseOptions options;
    // The physics settings take effect in a parse only together with the extension itself, so both
    // fields are set.
    options.extensions = {LatexExtension::physics};
    options.physics = noTrig;
    EXPECT_EQ(parseLatex("\\sin(x)", options).tree().dump(parseLatex("\\sin(x)", options).root()),
              dump("\\sin(x)"));
}

TEST(PhysicsCommands, OperatorArgumentsWordsAndUnitVectors) {
    // \trigbraces turns [2] into a power only if a delimited argument follows; in front of a bare
    // x the [2] stays as text. \bra looks ahead for \ket and merges with it, so \ket* gives an
    // empty second part and leaves the star, whereas a plain {b} is not taken. \xmat* with one row
    // and three columns needs a single index, hence a_{1} to a_{3}. The star of \qq and \qif drops
    // the leading \quad.
    const Case cases[] = {
        {"\\opbraces{\\operatorname{foo}}(x)",
         "\\operatorname{foo}\\mathopen{}\\mathclose{\\left\\lparen{x}\\right\\rparen}"},
        {"\\opbraces{\\Phi}{x}", "\\Phi\\mathopen{}\\mathclose{\\left\\lbrace{x}\\right\\rbrace}"},
        {"\\opbraces{\\Phi}", "\\Phi"},
        {"\\trigbraces{\\sinh}[2](x)", "\\sinh^{2}\\mathopen{}\\mathclose{\\left(x\\right)}"},
        {"\\trigbraces{\\sinh}[2]x", "\\sinh[2]x"},
        {"\\qq*{word}", "\\text{word}\\quad"},
        {"\\qq{word}", "\\quad\\text{word}\\quad"},
        {"\\qif*", "\\text{if}\\quad"},
        {"\\qcc", "\\quad\\text{c.c.}\\quad"},
        {"\\vu{x}", "\\mathbf{\\hat{x}}"},
        {"\\vu*{x}", "\\boldsymbol{\\hat{x}}"},
        {"\\va*{x}", "\\vec{\\boldsymbol{x}}"},
        {"\\pv\\int", "\\mathcal{P}\\int"},
        {"\\PV{x}", "\\mathrm{P.V.}\\mathord{x}"},
        {"\\order\\big{n^2}", "\\mathcal{O}\\mathopen{}\\mathclose{\\bigl({n^2}}\\bigr)"},
        {"\\eval*(x|", "\\vphantom{x}\\left(\\smash{x}\\vphantom{\\int}\\right\\rvert"},
        {"\\fdv{F}{\\phi}", "\\frac{\\delta F}{\\delta\\phi}"},
        {"\\dv{f}{x}(y)", "\\frac{\\mathrm{d}f}{\\mathrm{d}x}"},
        {"\\bra{a}\\ket*", "\\left\\langle{a}\\middle\\vert{}\\right\\rangle*"},
        {"\\bra{a}{b}", "\\left\\langle{a}\\right\\rvert b"},
        {"\\smqty[a]", "\\mathord{\\sbmqty{a}}"},
        {"\\xmat*{a}{1}{3}", "a_{1}&a_{2}&a_{3}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(physicsStep(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // The delimiters they write are ones the parser takes after \left and \right.
    ParseOptions withPhysics;
    // These formulas go through a whole parse, since the text comparison above cannot tell whether
    // the parser accepts a delimiter such as \lparen after \left.
    withPhysics.extensions = {LatexExtension::physics};
    for (const char* f :
         {"\\exp(x)", "\\grad(f)", "\\laplacian[f]", "\\opbraces{\\Phi}(x)", "\\Re{z}", "\\det{A}"}) {
        const ParseResult r = parseLatex(QString::fromUtf8(f), withPhysics);
        // Indexing the first diagnostic is fine here, because the message is evaluated only when
        // the check fails, which means the list is not empty.
        EXPECT_TRUE(r.diagnostics().empty()) << f << ": " << r.diagnostics()[0].message.toStdString();
    }
    const MacroMapPtr physics = pkg::physicsMacros();
    // Size, first name and last name pin the table and its order, so adding a command at either
    // end means changing these lines. The last check shows that \ip is a second name for the
    // definition of \braket.
    EXPECT_EQ(physics->size(), 202);
    EXPECT_EQ(physics->names().first(), "\\varE");
    EXPECT_EQ(physics->names().last(), "\\homework");
    EXPECT_TRUE(physics->value("\\ip").sameAs(physics->value("\\braket")));
}

TEST(FallbackLayer, SingleDefinitionsAndBoldDefiners) {
    const MacroMapPtr fallbacks = fallbackMacros();
    // Names that physics would redefine or that mean something elsewhere, such as \Re or the
    // siunitx \qty, must not be offered by the fallback layer.
    for (const char* n : {"\\qty", "\\bra", "\\ket", "\\braket", "\\div", "\\Re", "\\Im"})
        EXPECT_FALSE(fallbacks->contains(n)) << n;
    // Upright Greek letters are written as \mathrm around a command or around the character
    // itself. The epsilons follow TeX's naming, where the var form is U+03B5 and the plain one
    // U+03F5. \sfrac takes its separator between the two arguments, and the option of \nicefrac is
    // applied to numerator and denominator separately.
    expectSteps({
        {"\\Corr", "\\operatorname{\\rho}"},
        {"\\Span", "\\operatorname{span}"},
        {"\\Upgamma", "\\mathrm{\\Gamma}"},
        {"\\Upupsilon", "\\mathrm{\\Upsilon}"},
        {"\\mupvarepsilon", "\\mathrm{\u03b5}"},
        {"\\mupepsilon", "\\mathrm{\u03f5}"},
        {"\\mupOmega", "\\mathrm{\u03a9}"},
        {"\\mupSigma", "\\mathrm{\u03a3}"},
        {"\\mupvarsigma", "\\mathrm{\u03c2}"},
        {"\\updigamma", "\\mathrm{\u03dd}"},
        {"\\sfrac{1}[:]{2}", "\\mathord{{}^{1}\\mkern-2mu{:}\\mkern-1mu{}_{2}}"},
        {"\\nicefrac[\\mathrm]{a}{b}", "\\mathord{{}^{\\mathrm{a}}\\mkern-2mu/\\mkern-1mu{}_{\\mathrm{b}}}"},
        {"\\vv*{a}{i}", "\\overrightarrow{a}_{\\mkern-1mu i}"},
        {"\\vv{a", "\\overrightarrow{a"},
    });
    EXPECT_EQ(expanded("{\\bmdefine{\\bx}{x}\\bx}"), expanded("{\\bm{x}}"));
    EXPECT_EQ(expanded("\\DeclareBoldMathCommand[bold]{\\bx}{x}\\bx"), expanded("\\bm{x}"));
    // A first argument that is not a command defines nothing, but both arguments are consumed, so
    // just z remains.
    EXPECT_EQ(expanded("\\bmdefine{x}{y}z"), "z");
    // The definition is gone after its group.
    EXPECT_EQ(dump("{\\bmdefine{\\bx}{x}\\bx}"), dump("{\\bm{x}}"));
    const ParseResult after = parseLatex("{\\bmdefine{\\bx}{x}}\\bx");
    // Exactly one diagnostic is expected: the definition itself must be quiet and only the later
    // \bx unknown. The ASSERT guards the index below.
    ASSERT_EQ(after.diagnostics().size(), 1u);
    EXPECT_EQ(after.diagnostics()[0].code, "undefinedControlSequence");
}

}  // namespace package_table_test
}  // namespace tovik::latex

namespace tovik::latex {
namespace package_table_test {

// Hostile uses of the table's scanners and definers end at a limit or in a bounded result; the
// CTest time-out only catches a hang.
TEST(PackageTable, HostileInputsEndInALimitOrABoundedResult) {
    // Collects the distinct codes in order of first appearance. An empty result thus means no
    // diagnostics at all, and a single name means that no other kind was reported, however often
    // that one was.
    const auto codes = [](const ParseResult& r) {
        QStringList c;
        for (const Diagnostic& d : r.diagnostics())
            if (!c.contains(d.code)) c << d.code;
        return c.join(',');
    };
    QString gathered;
    // Gives 2000 definitions named g0 to g1999, enough to pass the expansion limit before the
    // \begin{g1} that follows them is reached.
    for (int i = 0; i < 2000; ++i) gathered += QStringLiteral("\\newgathered{g%1}{}{\\hfil}{}").arg(i);
    // The expected code tells which limit has to stop the input. \toggle is the exception with an
    // empty string: it keeps the first of its 100001 groups and drops the others, so its output
    // stays tiny. The bold definition that names itself must run into the nesting limit instead of
    // looping.
    const struct {
        const char* name;
        QString input;
        const char* codes;
    } cases[] = {
        {"nested \\mleft pairs",
         QString("\\mleft(").repeated(20000) + "x" + QString("\\mright)").repeated(20000), "maxTokens"},
        {"nested \\left pairs after \\mleftright",
         "\\mleftright" + QString("\\left(").repeated(20000) + "x" + QString("\\right)").repeated(20000),
         "maxTokens"},
        {"a long \\toggle", "\\toggle{a}" + QString("{b}").repeated(100000) + "\\endtoggle", ""},
        {"staggered indices past the token limit", "\\tensor{T}{" + QString("^a_b").repeated(50000) + "}",
         "maxTokens"},
        {"a cases body of many rows",
         "\\newcases{c}{}{$#$}{#}{(}{)}\\begin{c}" + QString("a&b\\\\").repeated(20000) + "\\end{c}",
         "maxNodes"},
        {"definitions past the expansion limit", gathered + "\\begin{g1}a\\end{g1}", "maxExpand"},
        {"a bold definition of itself", "\\bmdefine{\\bx}{\\bx}\\bx", "maxNesting"},
    };
    // The label is printed on failure, not the input, which can be hundreds of thousands of
    // characters long.
    for (const auto& c : cases) EXPECT_EQ(codes(parseLatex(c.input)).toStdString(), c.codes) << c.name;
}

}  // namespace package_table_test
}  // namespace tovik::latex
