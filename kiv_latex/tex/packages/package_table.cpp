// The smaller packages as plain TeX macros: amsmath, amsxtra and amsthm extras, mathtools,
// extarrows, empheq delimiters, nccmath, commath, tensor, accents, units, upgreek, stmaryrd,
// wasysym and a few single commands.
#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/packages/packages.h"

namespace tovik::latex::pkg {
namespace {

struct Def {
    const char* name;
    const char* body;
    int args;  // -1: the highest #n of the body
};

const Def kDefs[] = {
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
    {"\\relbar", "\\mathrel{\\smash-}", -1},
    {"\\Relbar", "\\mathrel{=}", -1},
    {"\\joinrel", "\\mathrel{\\mkern-3mu}", -1},
    {"\\sqrtsign", "\\sqrt", -1},
    {"\\eqalign", "\\begin{aligned}#1\\end{aligned}", -1},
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
    {"\\xLongleftarrow", "\\xLeftarrow", -1},
    {"\\xLongrightarrow", "\\xRightarrow", -1},
    {"\\xlongleftarrow", "\\xleftarrow", -1},
    {"\\xlongrightarrow", "\\xrightarrow", -1},
    {"\\xLongleftrightarrow", "\\xLeftrightarrow", -1},
    {"\\xlongleftrightarrow", "\\xleftrightarrow", -1},
    {"\\medmath", "\\mathord{\\raise{0.05em}{\\footnotesize\\displaystyle #1}}", -1},
    {"\\medop", "\\mathop{\\medmath{#1}}\\displaylimits", -1},
    {"\\medint", "\\mathop{\\medmath{\\int}}\\nolimits", -1},
    {"\\mfrac", "\\medmath{\\frac{#1}{#2}}", -1},
    {"\\mbinom", "\\Bigl(\\medmath{\\genfrac{}{}{0pt}{}{#1}{#2}}\\Bigr)", -1},
    {"\\useshortskip", "", -1},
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

}  // namespace

void addPackageMacros(MacroMap& m) {
    for (const char* a : {"Acute", "Bar", "Breve", "Check", "Ddot", "Dot", "Grave", "Hat", "Tilde", "Vec"}) {
        const QString name = QString::fromLatin1(a);
        m.set("\\" + name, Macro::parse("\\" + name.toLower() + "{#1}", 1));
    }
    for (const Def& d : kDefs) {
        const QString body = QString::fromUtf8(d.body);
        m.set(QString::fromLatin1(d.name), d.args < 0 ? Macro::parse(body) : Macro::parse(body, d.args));
    }
    for (const char* n : {"\\raisetag", "\\noeqref", "\\mathtoolsset"}) m.set(n, ignore("m"));
    for (const char* n : {"\\displaybreak", "\\allowdisplaybreaks", "\\bigstrut", "\\MoveEqLeft"})
        m.set(n, ignore("o"));
    m.set("\\reDeclarePairedDelimiterInnerWrapper", ignore("m m m"));
    m.set("\\ArrowBetweenLines", ignore("s o"));
    m.set("\\Aboxed", xparse("m", [](MacroExpander&, const Args& a) -> Pieces {
              return {"\\boxed{", a[0], "}"};
          }));
    m.set("\\mathmakebox", xparse("o o m", [](MacroExpander&, const Args& a) -> Pieces { return {a[2]}; }));
    m.set("\\xmathstrut",
          xparse("o m", [](MacroExpander&, const Args&) -> Pieces { return {"\\mathstrut"}; }));
    for (const char* lap : {"clap", "llap", "rlap"}) {
        const QString cmd = "\\math" + QString::fromLatin1(lap);
        m.set("\\cramped" + QString::fromLatin1(lap),
              xparse("o m", [cmd](MacroExpander&, const Args& a) -> Pieces {
                  Pieces p{cmd + "{"};
                  if (a.has(0)) add(p, {a[0]});
                  add(p, {a[1], "}"});
                  return p;
              }));
    }
    static const char* const pairs[][2] = {{"lbrace", "rbrace"}, {"lbrack", "rbrack"}, {"langle", "rangle"},
                                           {"lvert", "rvert"},   {"lVert", "rVert"},   {"lfloor", "rfloor"},
                                           {"lceil", "rceil"},   {"lparen", "rparen"}};
    for (const auto& p : pairs) {
        for (const char* prefix : {"\\empheq", "\\empheqbig"}) {
            const QString l = QString::fromLatin1(p[0]), r = QString::fromLatin1(p[1]);
            m.set(prefix + l, Macro::parse("\\left\\" + l + "\\mkern-3mu\\right.\\kern-1.2pt"));
            m.set(prefix + r, Macro::parse("\\kern-1.2pt\\left.\\mkern-3mu\\right\\" + r));
        }
    }
    m.set("\\mleft", Macro::parse("\\left"));
    m.set("\\mright", Macro::parse("\\right"));
    m.set(
        "\\unitfrac", xparse("o m m", [](MacroExpander&, const Args& a) -> Pieces {
            Pieces p;
            if (a.has(0)) add(p, {a[0], "\\,"});
            add(p, {"\\mathord{{}^{\\mathrm{", a[1], "}}\\mkern-2mu/\\mkern-1mu{}_{\\mathrm{", a[2], "}}}"});
            return p;
        }));
    m.set("\\tensor", xparse("s o m m", [](MacroExpander&, const Args& a) -> Pieces {
              Pieces p;
              if (a.has(1)) add(p, {"{}", a[1]});
              add(p, {"{", a[2], "}", a[3]});
              return p;
          }));
    m.set("\\indices", xparse("s m", [](MacroExpander&, const Args& a) -> Pieces { return {a[1]}; }));
    m.set("\\nuclide", xparse("o o m", [](MacroExpander&, const Args& a) -> Pieces {
              Pieces p{"{}"};
              if (a.has(1)) add(p, {"^{", a[1], "}"});
              if (a.has(0)) add(p, {"_{", a[0], "}"});
              add(p, {"\\mathrm{", a[2], "}"});
              return p;
          }));
}

}  // namespace tovik::latex::pkg
