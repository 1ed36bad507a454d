// The answer screen's routes: the conversation page at "/answer" (in the shell) and
// "/answer-session" (over the root navigator), one page per chat or query, and its sources page.
#include "core/routes/app_router.h"
#include "features/answer/public/answer_history_hooks.h"
#include "features/answer/public/answer_route.h"
#include "features/answer/public/guest_answer_session.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"
#include "platform/router/router.h"

namespace tovik::answer {

void registerAnswerRoutes() {
    const auto answerPage = [](const RouteState& state) -> QWidget* {
        // Every finished answer reloads the application's history list.
        auto historyChanged = [] {
            if (!locator().isRegistered<AnswerHistoryHooks>()) return;
            if (const auto& reload = locator().get<AnswerHistoryHooks>()->reload) reload();
        };
        // A guest sent to sign in from an answer is brought back to it after the sign-in (the account
        // pages clear the hold when they are left without one).
        auto openLogin = [] {
            if (locator().isRegistered<GuestAnswerSession>())
                locator().get<GuestAnswerSession>()->holdAnswerAfterLogin();
            if (auto* r = core::AppRouter::router()) r->push(QStringLiteral("/login"));
        };
        return makeAnswerPage(answerPrompt(state), historyChanged, openLogin);
    };
    const auto pageKey = [](const RouteState& s) { return answerPageIdentity(answerPrompt(s)); };
    routes::registerRoutePage(QStringLiteral("/answer"), answerPage, pageKey);
    routes::registerRoutePage(QStringLiteral("/answer-session"), answerPage, pageKey);
    routes::registerRoutePage(QStringLiteral("/answer-sources"), [](const RouteState& state) -> QWidget* {
        return makeAnswerSourcesPage(state.extra);
    });
}

}  // namespace tovik::answer
