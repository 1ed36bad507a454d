#include "features/gpt_astrology/presentation/pages/gpt_astrology_page.h"

#include "features/gpt_astrology/presentation/pages/gpt_astrology_compact_layout.h"
#include "features/gpt_astrology/presentation/pages/gpt_astrology_expanded_layout.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"

namespace tovik::gpt_astrology {

QWidget* astrologyAppBar(QList<QWidget*> actions, bool wide) {
    ui::TovikAppBar::Options bar;
    bar.title = QStringLiteral("Zizudeded OZA");
    bar.macOsTitleBar = true;
    bar.actions = std::move(actions);
    if (wide) bar.horizontalInset = 32;
    auto* b = new ui::TovikAppBar(bar);
    b->setObjectName(QStringLiteral("astro-bar"));
    return b;
}

QWidget* makeGptAstrologyPage(std::shared_ptr<GptAstrologyCubit> cubit) {
    using Page = GptAstrologyPageShell;
    using StateView = Page::View;
    Page::Options o;
    o.makeView = [cubit](bool compact) -> StateView* {
        return compact ? static_cast<StateView*>(new GptAstrologyCompactLayout(cubit))
                       : new GptAstrologyExpandedLayout(cubit);
    };
    o.ownMediumView = true;
    auto* page = new Page(cubit, std::move(o));
    page->setObjectName(QStringLiteral("astro-page"));
    cubit->fetchHistory();
    return page;
}

}  // namespace tovik::gpt_astrology
