#include "kiv_latex/tex/builtins.h"

#include "kiv_latex/tex/handlers_p.h"
#include "kiv_latex/tex/primitives_p.h"

namespace tovik::latex {

// The maps are built once and never freed (a parse on another thread may still run at exit); the
// handles returned own nothing, so handing them out touches no reference count.
MacroMapPtr texMacros() {
    static const MacroMapPtr* const map = [] {
        auto* m = new MacroMap();
        addRegisterPrimitives(*m);
        addExpansionPrimitives(*m);
        addProgrammingPrimitives(*m);
        return new MacroMapPtr(processMacros(m));
    }();
    return *map;
}

const MacroMapPtr& builtinMacros() {
    static const MacroMapPtr* const map = [] {
        auto* m = new MacroMap(*texMacros());
        const MacroMapPtr x = xparseMacros();
        for (const QString& n : x->names()) m->set(n, x->value(n));
        addHandlers(*m, HandlerGroup::mathchars);
        addLatexMacros(*m);
        return new MacroMapPtr(processMacros(m));
    }();
    return *map;
}

}  // namespace tovik::latex
