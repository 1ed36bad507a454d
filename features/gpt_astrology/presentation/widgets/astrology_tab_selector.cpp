/*
 * Feeds the kit's chips with each tab's label, icon and object name, and passes taps to the state
 * holder.
 */
#include "features/gpt_astrology/presentation/widgets/astrology_tab_selector.h"

#include "features/gpt_astrology/presentation/gpt_astrology_cubit.h"
#include "ui_kit/src/widgets/tovik_icon.h"

namespace tovik::gpt_astrology {

AstrologyTabSelector::AstrologyTabSelector(std::shared_ptr<GptAstrologyCubit> cubit)
    : KindChips(
          kAstrologyTabs,
          [](AstrologyTabType t) -> Tab {
              return {label(t), ui::TovikIcon::svg(iconAsset(t)).withSize(18),
                      QStringLiteral("astro-tab-") + apiType(t)};
          },
          [c = std::move(cubit)](AstrologyTabType t) { c->selectTab(t); }) {
    setObjectName(QStringLiteral("astro-tabs"));
}

void AstrologyTabSelector::apply(const GptAstrologyState& s) {
    show(s.selectedTab);
}

}  // namespace tovik::gpt_astrology
