/*
 * The page and its cubit are built only when the route is opened, so GeneralCubit is looked up at
 * that moment and not at registration.
 */
#include "features/explore_gpt/explore_gpt_registration.h"

#include "core/config/general_cubit.h"
#include "features/explore_gpt/views/explore_gpt_page.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"

namespace tovik::explore_gpt {

void registerExploreGptDependencies() {
    ServiceLocator& l = locator();
    if (l.isRegistered<ExploreGptCubit>()) return;
    l.registerFactory<ExploreGptCubit>([] {
        std::shared_ptr<core::GeneralCubit> general;
        // Without a GeneralCubit the pointer stays null, and the tools shown follow the default
        // visibility.
        if (locator().isRegistered<core::GeneralCubit>()) general = locator().get<core::GeneralCubit>();
        return std::make_shared<ExploreGptCubit>(general);
    });
    routes::registerRoutePage(QStringLiteral("/explore-gpt"), [](const RouteState&) -> QWidget* {
        return new ExploreGptPage(locator().get<ExploreGptCubit>());
    });
}

}  // namespace tovik::explore_gpt
