#include "features/home/home_registration.h"

#include "core/routes/app_router.h"
#include "features/answer/answer_registration.h"
#include "features/answer/public/answer_route.h"
#include "features/chat_history/public/chat_history_cubit.h"
#include "features/home/views/home_page.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"
#include "platform/router/router.h"

namespace tovik::home {

void registerHomeDependencies() {
    answer::registerHomeDependencies();
    routes::registerRoutePage(QStringLiteral("/home"),
                              [](const RouteState&) -> QWidget* { return new HomePage; });
    routes::registerRoutePage(QStringLiteral("/answer"), [](const RouteState& state) -> QWidget* {
        // Every finished answer reloads the application's history list.
        auto historyChanged = [] {
            if (locator().isRegistered<chat_history::ChatHistoryCubit>())
                locator().get<chat_history::ChatHistoryCubit>()->load();
        };
        auto openLogin = [] {
            if (auto* r = core::AppRouter::router()) r->push(QStringLiteral("/login"));
        };
        return answer::makeAnswerPage(routes::answerPrompt(state), historyChanged, openLogin);
    });
    routes::registerRoutePage(QStringLiteral("/answer-sources"), [](const RouteState& state) -> QWidget* {
        return answer::makeAnswerSourcesPage(state.extra);
    });
}

}  // namespace tovik::home
