/*
 * Binds the navigation callbacks to the application's router, looked up at each call; without a
 * router `canPop` is false and `pop` does nothing.
 */
#include "features/assistant_kit/presentation/page/assistant_navigation.h"

#include "core/routes/app_router.h"

namespace tovik::assistant_kit {

AssistantNavigation routerNavigation() {
    AssistantNavigation n;
    n.canPop = [] { return core::AppRouter::router() && core::AppRouter::router()->canPop(); };
    n.pop = [] {
        if (core::AppRouter::router()) core::AppRouter::router()->pop();
    };
    return n;
}

}  // namespace tovik::assistant_kit
