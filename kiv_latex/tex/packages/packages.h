#pragma once

#include <QHash>
#include <QStringList>
#include <optional>
#include <vector>

#include "kiv_latex/tex/macro.h"
#include "kiv_latex/tex/parse_latex.h"

// The emulated LaTeX packages as macro layers of the macro table.
namespace tovik::latex {

struct MacroArgument;

// The extension layer of the enabled packages (mhchem, then siunitx, then physics with its settings,
// a later entry replacing an earlier one); the same set, in any order, with the same physics
// settings gives the same fixed map. The reference holds until the thread's next call.
const MacroMapPtr& extensionMacros(const std::vector<LatexExtension>& enabled,
                                   const PhysicsOptions& physics = PhysicsOptions());
// Loose substitutes for commands of packages that are not enabled (physics and the small packages);
// the parser keeps the names it does not know itself.
MacroMapPtr fallbackMacros();
// Every extension command name: mhchem's, then siunitx's, then physics'.
QStringList allExtensionCommands();

namespace pkg {
// The physics commands on the default settings, and on given settings (one map per settings).
MacroMapPtr physicsMacros();
MacroMapPtr physicsMacros(const PhysicsOptions& options);
// The package macro table: the smaller packages' commands, commath's, diffcoeff's, the interval and
// colour definers and the definers of arrows and environments.
MacroMapPtr packageMacros();
// The delimiter size of commath's numeric option (\big for 1 ... \Bigg for 4, empty for -1,
// none for 0); an absent or unusable option gives the size of `fallback`.
std::optional<QString> commathSize(const MacroArgument* option, int fallback);
MacroMapPtr siunitxMacros();
MacroMapPtr mhchemMacros();
Macro physicsPartial();
void addCommathMacros(MacroMap& m);
void addOverPhysicsFallbacks(MacroMap& m);
void addDerivativeMacros(MacroMap& m);
void addDiffcoeffMacros(MacroMap& m);
void addExtArrowMacros(MacroMap& m);
void addIntervalAndColourMacros(MacroMap& m);
void addEnvironmentMacros(MacroMap& m);
// The built-in extensible arrows and their arrow characters, in lookup order.
const std::vector<std::pair<QString, QString>>& extensibleArrows();
// The total order of a mixed derivative, on the default sort settings.
QString mixedOrderText(const QStringList& orders);
// The TeX text of one \ce formula and of one \pu quantity.
QString ceToTex(const QString& formula);
QString puToTex(const QString& quantity);
// The siunitx writers, on the default settings or on settings by key.
using SiSettings = QHash<QString, QString>;
QString numToTex(const QString& number);
QString numToTex(const QString& number, const SiSettings& settings);
QString unitToTex(const QString& unit);
QString unitToTex(const QString& unit, const SiSettings& settings);
}  // namespace pkg

}  // namespace tovik::latex
