#include "features/gpt_astrology/presentation/pages/gpt_astrology_page.h"

#include "features/assistant_kit/presentation/page/assistant_app_bar.h"
#include "features/gpt_astrology/presentation/pages/gpt_astrology_compact_layout.h"
#include "features/gpt_astrology/presentation/pages/gpt_astrology_expanded_layout.h"

namespace tovik::gpt_astrology {

QWidget* astrologyAppBar(QList<QWidget*> actions, bool wide) {
    return assistant_kit::assistantAppBar(
        {QStringLiteral("Zizudeded OZA"), QStringLiteral("astro-bar"), std::move(actions), wide});
}

QWidget* makeGptAstrologyPage(std::shared_ptr<GptAstrologyCubit> cubit) {
    auto* page = assistant_kit::assistantPageOf<GptAstrologyCompactLayout, GptAstrologyExpandedLayout>(
        cubit, QStringLiteral("astro-page"), true);
    cubit->fetchHistory();
    return page;
}

}  // namespace tovik::gpt_astrology
