#include "features/gpt_astrology/presentation/widgets/astrology_tab_selector.h"

#include "features/gpt_astrology/presentation/gpt_astrology_cubit.h"
#include "ui_kit/src/widgets/tovik_icon.h"

namespace tovik::gpt_astrology {

AstrologyTabSelector::AstrologyTabSelector(std::shared_ptr<GptAstrologyCubit> cubit)
    : ui::TovikChipTabs(tabs(), [c = std::move(cubit)](int i) { c->selectTab(kAstrologyTabs[i]); }) {
    setObjectName(QStringLiteral("astro-tabs"));
}

void AstrologyTabSelector::apply(const GptAstrologyState& s) {
    select(int(std::find(std::begin(kAstrologyTabs), std::end(kAstrologyTabs), s.selectedTab) -
               std::begin(kAstrologyTabs)));
}

QList<ui::TovikChipTabs::Tab> AstrologyTabSelector::tabs() {
    QList<ui::TovikChipTabs::Tab> out;
    for (AstrologyTabType t : kAstrologyTabs)
        out.append({label(t), ui::TovikIcon::svg(iconAsset(t)).withSize(18),
                    QStringLiteral("astro-tab-") + apiType(t)});
    return out;
}

}  // namespace tovik::gpt_astrology
