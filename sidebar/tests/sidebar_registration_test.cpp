// The shell route's frame as registerSidebarShell plugs it in: without the conversation history,
// the sidebar alone, its destinations following the remote switches.
#include "sidebar/sidebar_registration.h"

#include "core/config/general_cubit.h"
#include "core/routes/app_router.h"
#include "core/storage/local_store.h"
#include "core/user/user_provider.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"
#include "platform/router/router_view.h"
#include "sidebar/presentation/pages/sidebar_shell_page.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>

namespace tovik::sidebar {
namespace {

// Builds the application's route table around the registered frame, shows it in a view, then flips
// one switch and waits for the live sidebar to drop that entry. The locator, user and router are
// shared by the whole process, so they are filled before the view is built and cleared at the end.
TEST(SidebarShell, WithoutHistoryTheShellFollowsTheRemoteSwitches) {
    locator().registerLazySingleton<core::GeneralCubit>(
        [] { return std::make_shared<core::GeneralCubit>(); });
    // Guests see the page alone, so a user must be signed in; the account tile is later checked
    // for this name.
    core::UserProvider::onLogin("r", core::UserEntity("u", "1", QString("Ann"), {}, {}, "ann@tovik.test"),
                                "t");
    registerSidebarShell();
    auto* router = routes::initializeAppRouter();
    auto view = std::make_unique<RouterView>(router);  // goes before the router it shows
    view->resize(1000, 600);
    view->show();
    test::settle();
    auto* shell = view->findChild<SidebarShellPage*>();
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(shell->navigation()->destinationLabels().contains("Deals"));
    // The lazy singleton hands out one shared cubit, so a change made here reaches the shell.
    auto general = locator().get<core::GeneralCubit>();
    general->setGptVisibility(general->state().gptVisibility.with(core::GptSwitch::deals, false));
    // Polled, since the sidebar may rebuild on a later turn of the event loop.
    ASSERT_TRUE(test::spinUntil([&] { return !shell->navigation()->destinationLabels().contains("Deals"); }));
    EXPECT_EQ(shell->navigation()->findChild<QWidget*>("account")->accessibleName(), "Ann");
    // The view goes first, while the user, router and cubit behind its shell still exist.
    view.reset();
    core::UserProvider::resetForTests();
    core::LocalStore::resetForTests();
    core::AppRouter::reset();
    routes::resetRoutePages();
    locator().reset();
}

}  // namespace
}  // namespace tovik::sidebar
