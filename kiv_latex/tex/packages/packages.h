#pragma once

#include <QHash>
#include <QStringList>
#include <vector>

#include "kiv_latex/tex/macro.h"
#include "kiv_latex/tex/parse_latex.h"

// The emulated LaTeX packages as macro layers of the macro table.
namespace tovik::latex {

// The extension layer of the enabled packages (mhchem, then siunitx, then physics, a later entry
// replacing an earlier one); the same set, in any order, gives the same fixed map.
MacroMapPtr extensionMacros(const std::vector<LatexExtension>& enabled);
// Loose substitutes for commands of packages that are not enabled (physics and the small packages);
// the parser keeps the names it does not know itself.
MacroMapPtr fallbackMacros();
// Every extension command name: mhchem's, then siunitx's, then physics'.
QStringList allExtensionCommands();

namespace pkg {
MacroMapPtr physicsMacros();
MacroMapPtr siunitxMacros();
MacroMapPtr mhchemMacros();
Macro physicsPartial();
void addCommathMacros(MacroMap& m);
void addOverPhysicsFallbacks(MacroMap& m);
void addDerivativeMacros(MacroMap& m);
void addPackageMacros(MacroMap& m);
void addDiffcoeffMacros(MacroMap& m);
void addExtArrowMacros(MacroMap& m);
void addIntervalAndColourMacros(MacroMap& m);
void addEnvironmentMacros(MacroMap& m);
// The built-in extensible arrows and their arrow characters, in lookup order.
const std::vector<std::pair<QString, QString>>& extensibleArrows();
// The total order of a mixed derivative, on the default sort settings.
QString mixedOrderText(const QStringList& orders);
// The TeX text of one \ce argument.
QString chemToTex(const QString& formula);
// The siunitx writers, on the default settings or on settings by key.
using SiSettings = QHash<QString, QString>;
QString numToTex(const QString& number);
QString numToTex(const QString& number, const SiSettings& settings);
QString unitToTex(const QString& unit);
QString unitToTex(const QString& unit, const SiSettings& settings);
}  // namespace pkg

}  // namespace tovik::latex
