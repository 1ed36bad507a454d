#include "kiv_latex/tex/builtins.h"

#include "kiv_latex/tex/handlers_p.h"
#include "kiv_latex/tex/primitives_p.h"

namespace tovik::latex {

MacroMapPtr texMacros() {
    static const MacroMapPtr map = [] {
        auto m = std::make_shared<MacroMap>();
        addRegisterPrimitives(*m);
        addExpansionPrimitives(*m);
        addProgrammingPrimitives(*m);
        return fixedMacros(std::move(m));
    }();
    return map;
}

MacroMapPtr builtinMacros() {
    static const MacroMapPtr map = [] {
        auto m = std::make_shared<MacroMap>(*texMacros());
        const MacroMapPtr x = xparseMacros();
        for (const QString& n : x->names()) m->set(n, x->value(n));
        addHandlers(*m, HandlerGroup::mathchars);
        addLatexMacros(*m);
        return fixedMacros(std::move(m));
    }();
    return map;
}

}  // namespace tovik::latex
