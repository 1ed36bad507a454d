// The macro layers of the emulated packages, and the fallback layer's single commands.
#include <QHash>
#include <QRegularExpression>

#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/packages/packages.h"

namespace tovik::latex {
namespace {

using namespace pkg;

// \unicode: a code point by number; surrogates and U+0000 are no characters.
Macro unicodeCommand() {
    return Macro::function([](MacroExpander& e, const Token& by) -> TokenList {
        (void)e.readOptionalArgument();
        (void)e.readOptionalArgument();
        const MacroArgument arg = e.readArgument();
        if (arg.missing) return {};
        const QString t = text(arg).trimmed();
        static const QRegularExpression hex(QStringLiteral("^(?:0?[xX]|U\\+)([0-9A-Fa-f]+)$"));
        bool ok = false;
        qlonglong code = -1;
        if (auto mt = hex.match(t); mt.hasMatch())
            code = mt.captured(1).toLongLong(&ok, 16);
        else
            code = t.toLongLong(&ok, 10);
        if (!ok || code <= 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            e.report(QStringLiteral("invalidCharacter"), "Invalid character code '" + t + "' for \\unicode",
                     SourceSpan{by.span.start, std::max(arg.end, by.span.end)});
            return {};
        }
        return out(by, arg.end, {"\\char\"" + QString::number(code, 16).toUpper() + " "});
    });
}

void tex(MacroMap& m, const QString& name, const QString& body) {
    m.set(name, Macro::parse(body));
}

}  // namespace

MacroMapPtr extensionMacros(const std::vector<LatexExtension>& enabled) {
    thread_local QHash<int, MacroMapPtr> cache;
    int key = 0;
    for (LatexExtension x : enabled) key |= 1 << int(x);
    if (auto it = cache.constFind(key); it != cache.cend()) return *it;
    auto m = std::make_shared<MacroMap>();
    auto take = [&](const MacroMapPtr& from) {
        for (const QString& n : from->names()) m->set(n, from->value(n));
    };
    if (key & (1 << int(LatexExtension::mhchem))) take(mhchemMacros());
    if (key & (1 << int(LatexExtension::siunitx))) take(siunitxMacros());
    if (key & (1 << int(LatexExtension::physics))) take(physicsMacros());
    MacroMapPtr fixed = fixedMacros(m);
    cache.insert(key, fixed);
    return fixed;
}

MacroMapPtr fallbackMacros() {
    static const MacroMapPtr map = [] {
        auto m = std::make_shared<MacroMap>();
        addPackageMacros(*m);
        addDiffcoeffMacros(*m);
        addExtArrowMacros(*m);
        addIntervalAndColourMacros(*m);
        addEnvironmentMacros(*m);
        const MacroMapPtr physics = physicsMacros();
        for (const QString& n : physics->names()) {
            static const QStringList kept = {"\\div", "\\Re", "\\Im", "\\qty", "\\bra", "\\ket", "\\braket"};
            if (!kept.contains(n)) m->set(n, physics->value(n));
        }
        addOverPhysicsFallbacks(*m);
        addDerivativeMacros(*m);
        addCommathMacros(*m);
        m->set("\\unicode", unicodeCommand());
        const char* const ops[][2] = {{"sgn", "sgn"},         {"lcm", "lcm"},         {"Var", "Var"},
                                      {"Cov", "Cov"},         {"adj", "adj"},         {"Aut", "Aut"},
                                      {"End", "End"},         {"id", "id"},           {"im", "im"},
                                      {"arsinh", "arsinh"},   {"arcosh", "arcosh"},   {"artanh", "artanh"},
                                      {"sign", "sign"},       {"diag", "diag"},       {"supp", "supp"},
                                      {"Hom", "Hom"},         {"Span", "span"},       {"arcsinh", "arcsinh"},
                                      {"arccosh", "arccosh"}, {"arctanh", "arctanh"}, {"Corr", "\\rho"}};
        for (const auto& o : ops)
            tex(*m, "\\" + QString::fromLatin1(o[0]), "\\operatorname{" + QString::fromLatin1(o[1]) + "}");
        tex(*m, "\\E", "\\operatorname{E}");
        m->set("\\floor", Macro::parse("{\\left\\lfloor #1\\right\\rfloor}", 1));
        m->set("\\ceil", Macro::parse("{\\left\\lceil #1\\right\\rceil}", 1));
        tex(*m, "\\percent", "\\%");
        m->set("\\sfrac", xparse("o m o m", [](MacroExpander&, const Args& a) -> Pieces {
                   Pieces p{"\\mathord{{}^{", a[1], "}\\mkern-2mu"};
                   if (a.has(2))
                       add(p, {"{", a[2], "}"});
                   else
                       p.push_back("/");
                   add(p, {"\\mkern-1mu{}_{", a[3], "}}"});
                   return p;
               }));
        m->set("\\nicefrac", xparse("o m m", [](MacroExpander&, const Args& a) -> Pieces {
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
                   if (!s || x.missing) return out(by, x.end, {"\\overrightarrow{", x, "}"});
                   const MacroArgument y = e.readArgument();
                   return out(by, y.end, {"\\overrightarrow{", x, "}_{\\mkern-1mu ", y, "}"});
               }));
        for (const char* n : {"\\wideparen", "\\overarc"}) m->set(n, Macro::parse("\\overparen{#1}", 1));
        tex(*m, "\\celsius", "\\degree\\mathrm{C}");
        tex(*m, "\\perthousand", "\\text{‰}");
        tex(*m, "\\micro", "\\mathrm{\\mu}");
        tex(*m, "\\ohm", "\\Omega");
        tex(*m, "\\qed", "\\quad\\square");
        tex(*m, "\\qedsymbol", "\\square");
        for (const char* n :
             {"alpha", "beta",     "gamma", "delta",  "epsilon", "varepsilon", "zeta", "eta",
              "theta", "vartheta", "iota",  "kappa",  "lambda",  "mu",         "nu",   "xi",
              "pi",    "varpi",    "rho",   "varrho", "sigma",   "varsigma",   "tau",  "upsilon",
              "phi",   "varphi",   "chi",   "psi",    "omega"})
            tex(*m, "\\up" + QString::fromLatin1(n), "\\mathrm{\\" + QString::fromLatin1(n) + "}");
        for (const char* n :
             {"Gamma", "Delta", "Theta", "Lambda", "Xi", "Pi", "Sigma", "Upsilon", "Phi", "Psi", "Omega"}) {
            QString lower = QString::fromLatin1(n);
            lower[0] = lower[0].toLower();
            tex(*m, "\\Up" + lower, "\\mathrm{\\" + QString::fromLatin1(n) + "}");
        }
        for (const char* n : {"\\mathbbm", "\\mathds", "\\mathbbmss", "\\mathbbmtt"})
            m->set(n, Macro::parse("\\mathbb{#1}", 1));
        return fixedMacros(m);
    }();
    return map;
}

QStringList allExtensionCommands() {
    QStringList out = mhchemMacros()->names();
    out += siunitxMacros()->names();
    out += physicsMacros()->names();
    return out;
}

}  // namespace tovik::latex
