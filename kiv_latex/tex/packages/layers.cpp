// The macro layers of the emulated packages, and the fallback layer's single commands.
#include <QHash>
#include <algorithm>
#include <array>

#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/packages/packages.h"

namespace tovik::latex {
namespace {

using namespace pkg;

// \bmdefine and \DeclareBoldMathCommand: a local command for the bold form of a body.
Macro boldMathCommand(bool withOptional) {
    // The definition takes effect while the text is being expanded: the lambda writes the new
    // command into the expander's own table and answers no tokens, so the call itself leaves
    // nothing in the output.
    return Macro::function([withOptional](MacroExpander& e, const Token&) -> TokenList {
        if (withOptional) (void)e.readOptionalArgument();
        const MacroArgument name = e.readArgument();
        const MacroArgument body = e.readArgument();
        // The name is the first control token of the argument, so other tokens around it are
        // skipped. With no control token, or with the body missing, nothing is defined, though the
        // arguments read so far are consumed.
        const auto cs = std::find_if(name.tokens.begin(), name.tokens.end(),
                                     [](const Token& t) { return t.isControl(); });
        if (cs == name.tokens.end() || body.missing) return {};
        TokenList tokens = lexed(QStringLiteral("\\bm{"));
        tokens.insert(tokens.end(), body.tokens.begin(), body.tokens.end());
        const TokenList& close = lexed(QStringLiteral("}"));
        tokens.insert(tokens.end(), close.begin(), close.end());
        // The body is stored as tokens with no parameters, not expanded here: \bmdefine{\x}{a}
        // makes \x stand for \bm{a}, and a command inside the body is looked up when \x is used.
        e.table().set(cs->text, Macro::fromTokens(std::move(tokens), 0));
        return {};
    });
}

// For bodies without parameters. Bodies that contain #1 go through Macro::parse with an argument
// count instead.
void layersTex(MacroMap& m, const QString& name, const QString& body) {
    m.set(name, Macro::parse(body));
}

}  // namespace

// The reference answered points into a cache of the calling thread. It must not be handed to
// another thread or kept beyond this one's life; copy the pointer for that.
const MacroMapPtr& extensionMacros(const std::vector<LatexExtension>& enabled,
                                   const PhysicsOptions& physics) {
    // Keyed by the enabled set (a bit per package) and the physics settings (three bits above): a
    // slot per key, so that the parse's look-up is an index (a thread parses with the same options
    // as a rule, and a hash and a kept last answer cost more than the rest of the look-up).
    thread_local std::array<MacroMapPtr, 64> cache;
    int key = 0;
    // An extension numbered after physics gets no bit, which keeps it out of the physics settings'
    // bits from 3 up. A new package with macros of its own needs those bits moved and the array
    // enlarged.
    for (LatexExtension x : enabled)
        if (int(x) <= int(LatexExtension::physics)) key |= 1 << int(x);
    // trig with italicDiff adds 8 + 32 = 40; all six bits together give 63, the last index of the
    // array. The settings count even when physics is not enabled, so several slots may then hold
    // equal maps.
    key |= (physics.trig ? 1 << 3 : 0) | (physics.arrowDel ? 1 << 4 : 0) | (physics.italicDiff ? 1 << 5 : 0);
    MacroMapPtr& slot = cache[size_t(key)];
    // A null slot means that this thread has not met the key yet. An empty set of extensions also
    // builds and stores a map, so it is not rebuilt on each call.
    if (slot) [[likely]]
        return slot;
    auto m = std::make_shared<MacroMap>();
    auto take = [&](const MacroMapPtr& from) {
        for (const QString& n : from->names()) m->set(n, from->value(n));
    };
    // The order is part of the result: where two packages define one name, the definition copied
    // last is the one set last, so physics comes after siunitx and siunitx after mhchem.
    if (key & (1 << int(LatexExtension::mhchem))) take(mhchemMacros());
    if (key & (1 << int(LatexExtension::siunitx))) take(siunitxMacros());
    if (key & (1 << int(LatexExtension::physics))) take(physicsMacros(physics));
    slot = fixedMacros(m);
    return slot;
}

// Built once, on the first call, and shared by all threads afterwards. The layer starts as a copy
// of the package macros and later steps write over earlier ones, so the order of the steps decides
// which definition of a name remains.
MacroMapPtr fallbackMacros() {
    static const MacroMapPtr map = [] {
        auto m = std::make_shared<MacroMap>(*packageMacros());
        const MacroMapPtr physics = physicsMacros();
        for (const QString& n : physics->names()) {
            // These names are not taken from physics: what packageMacros holds under them stays in
            // place at this step.
            static const QStringList kept = {"\\div", "\\Re", "\\Im", "\\qty", "\\bra", "\\ket", "\\braket"};
            if (!kept.contains(n)) m->set(n, physics->value(n));
        }
        // Both run after the physics names are copied; run earlier, a definition of theirs that
        // shares a name with physics would be replaced.
        addOverPhysicsFallbacks(*m);
        addDerivativeMacros(*m);
        // The command name, then what the operator shows. The two differ for \Span, which shows
        // "span", and for \Corr, which shows \rho.
        const char* const ops[][2] = {{"sgn", "sgn"},         {"lcm", "lcm"},         {"Var", "Var"},
                                      {"Cov", "Cov"},         {"adj", "adj"},         {"Aut", "Aut"},
                                      {"End", "End"},         {"id", "id"},           {"im", "im"},
                                      {"arsinh", "arsinh"},   {"arcosh", "arcosh"},   {"artanh", "artanh"},
                                      {"sign", "sign"},       {"diag", "diag"},       {"supp", "supp"},
                                      {"Hom", "Hom"},         {"Span", "span"},       {"arcsinh", "arcsinh"},
                                      {"arccosh", "arccosh"}, {"arctanh", "arctanh"}, {"Corr", "\\rho"}};
        for (const auto& o : ops)
            layersTex(*m, "\\" + QString::fromLatin1(o[0]),
                      "\\operatorname{" + QString::fromLatin1(o[1]) + "}");
        layersTex(*m, "\\E", "\\operatorname{E}");
        // The outer braces make one group of the result, so in \floor{x}^2 the exponent belongs to
        // the whole and not to the right delimiter.
        m->set("\\floor", Macro::parse("{\\left\\lfloor #1\\right\\rfloor}", 1));
        m->set("\\ceil", Macro::parse("{\\left\\lceil #1\\right\\rceil}", 1));
        layersTex(*m, "\\percent", "\\%");
        // The second optional argument, between the two parts, replaces the slash. Without it
        // \sfrac{1}{2} gives \mathord{{}^{1}\mkern-2mu/\mkern-1mu{}_{2}}; the negative kerns pull
        // both parts towards the separator.
        m->set("\\sfrac", pkg::xparse("o m o m", [](MacroExpander&, const Args& a) -> Pieces {
                   Pieces p{"\\mathord{{}^{", a[1], "}\\mkern-2mu"};
                   if (a.has(2))
                       add(p, {"{", a[2], "}"});
                   else
                       p.push_back("/");
                   add(p, {"\\mkern-1mu{}_{", a[3], "}}"});
                   return p;
               }));
        // The optional argument is a font command applied to each part on its own:
        // \nicefrac[\mathrm]{a}{b} raises \mathrm{a} and lowers \mathrm{b}.
        m->set("\\nicefrac", pkg::xparse("o m m", [](MacroExpander&, const Args& a) -> Pieces {
                   auto part = [&](const MacroArgument& x) {
                       return a.has(0) ? Pieces{a[0], "{", x, "}"} : Pieces{x};
                   };
                   Pieces p{"\\mathord{{}^{"};
                   add(p, part(a[1]));
                   p.push_back("}\\mkern-2mu/\\mkern-1mu{}_{");
                   add(p, part(a[2]));
                   p.push_back("}}");
                   return p;
               }));
        m->set("\\vv", Macro::function([](MacroExpander& e, const Token& by) {
                   const bool s = star(e);
                   const MacroArgument x = e.readArgument();
                   // Only the starred form with a first argument present goes on to read a second.
                   // \vv*{a}{b} sets b as a subscript outside the arrow; the end passed on is that
                   // of the last argument read.
                   if (!s || x.missing) return out(by, x.end, {"\\overrightarrow{", x, "}"});
                   const MacroArgument y = e.readArgument();
                   return out(by, y.end, {"\\overrightarrow{", x, "}_{\\mkern-1mu ", y, "}"});
               }));
        for (const char* n : {"\\wideparen", "\\overarc"}) m->set(n, Macro::parse("\\overparen{#1}", 1));
        layersTex(*m, "\\celsius", "\\degree\\mathrm{C}");
        layersTex(*m, "\\perthousand", "\\text{‰}");
        layersTex(*m, "\\micro", "\\mathrm{\\mu}");
        layersTex(*m, "\\ohm", "\\Omega");
        layersTex(*m, "\\qed", "\\quad\\square");
        layersTex(*m, "\\qedsymbol", "\\square");
        // Upright Greek letters by character, in code point order.
        static const char* const capitals[] = {"Alpha", "Beta",    "Gamma",   "Delta", "Epsilon", "Zeta",
                                               "Eta",   "Theta",   "Iota",    "Kappa", "Lambda",  "Mu",
                                               "Nu",    "Xi",      "Omicron", "Pi",    "Rho",     "Sigma",
                                               "Tau",   "Upsilon", "Phi",     "Chi",   "Psi",     "Omega"};
        // The names take consecutive code points from here, so a name added, dropped or moved
        // shifts the letters after it. Rho gets 0x3A1, the gap at 0x3A2 is stepped over, Sigma
        // gets 0x3A3 and Omega 0x3A9.
        char16_t code = 0x391;
        for (const char* n : capitals) {
            if (code == 0x3A2) ++code;  // no capital final sigma
            layersTex(*m, "\\mup" + QString::fromLatin1(n), "\\mathrm{" + QString(QChar(code++)) + "}");
        }
        static const char* const smalls[] = {
            "alpha", "beta",   "gamma",   "delta",  "varepsilon", "zeta",    "eta",  "theta", "iota",
            "kappa", "lambda", "mu",      "nu",     "xi",         "omicron", "pi",   "rho",   "varsigma",
            "sigma", "tau",    "upsilon", "varphi", "chi",        "psi",     "omega"};
        // No gap to skip here: varsigma fills 0x3C2, and the 25 names end with omega at 0x3C9. The
        // run holds the forms named varepsilon and varphi; \mupepsilon and \mupphi come from the
        // table below.
        code = 0x3B1;
        for (const char* n : smalls)
            layersTex(*m, "\\mup" + QString::fromLatin1(n), "\\mathrm{" + QString(QChar(code++)) + "}");
        static const std::pair<const char*, char16_t> others[] = {
            {"\\mupvartheta", 0x3D1}, {"\\mupphi", 0x3D5},      {"\\mupvarpi", 0x3D6},
            {"\\upDigamma", 0x3DC},   {"\\updigamma", 0x3DD},   {"\\mupvarkappa", 0x3F0},
            {"\\mupvarrho", 0x3F1},   {"\\mupvarTheta", 0x3F4}, {"\\mupepsilon", 0x3F5}};
        for (const auto& [n, c] : others)
            layersTex(*m, QString::fromLatin1(n), "\\mathrm{" + QString(QChar(c)) + "}");
        for (const char* n :
             {"alpha", "beta",     "gamma", "delta",  "epsilon", "varepsilon", "zeta", "eta",
              "theta", "vartheta", "iota",  "kappa",  "lambda",  "mu",         "nu",   "xi",
              "pi",    "varpi",    "rho",   "varrho", "sigma",   "varsigma",   "tau",  "upsilon",
              "phi",   "varphi",   "chi",   "psi",    "omega"})
            layersTex(*m, "\\up" + QString::fromLatin1(n), "\\mathrm{\\" + QString::fromLatin1(n) + "}");
        for (const char* n :
             {"Gamma", "Delta", "Theta", "Lambda", "Xi", "Pi", "Sigma", "Upsilon", "Phi", "Psi", "Omega"}) {
            // Only the first letter of the new name changes, the body keeps the capital: \Upgamma
            // becomes \mathrm{\Gamma}.
            QString lower = QString::fromLatin1(n);
            lower[0] = lower[0].toLower();
            layersTex(*m, "\\Up" + lower, "\\mathrm{\\" + QString::fromLatin1(n) + "}");
        }
        for (const char* n : {"\\mathbbm", "\\mathds", "\\mathbbmss", "\\mathbbmtt"})
            m->set(n, Macro::parse("\\mathbb{#1}", 1));
        m->set("\\bmdefine", boldMathCommand(false));
        m->set("\\DeclareBoldMathCommand", boldMathCommand(true));
        return fixedMacros(m);
    }();
    return map;
}

// Lists the names of the three packages one after another, physics with its default settings.
// Nothing is sorted or merged, so a name that two packages define appears twice.
QStringList allExtensionCommands() {
    QStringList out = mhchemMacros()->names();
    out += siunitxMacros()->names();
    out += physicsMacros()->names();
    return out;
}

}  // namespace tovik::latex
