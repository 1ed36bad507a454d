// The desktop window's menus: Help > About shows its dialog over the pages and Close dismisses it.
#include "sidebar/ui/desktop/desktop_window.h"
#include "core/routes/app_router.h"
#include "platform/router/router_view.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace tovik::sidebar {
namespace {

TEST(DesktopWindow, HelpAboutShowsTheDialogAndCloseDismissesIt) {
    std::vector<Route> routes;
    routes.push_back(GoRoute{.path = "/home",
                             .name = "home",
                             .builder = [](const RouteState&) -> QWidget* { return new QLabel("home"); },
                             .routes = {}});
    auto* router = core::AppRouter::initialize(std::move(routes));
    auto window = std::make_unique<QMainWindow>();
    window->setCentralWidget(new ui::AppTheme(new RouterView(router)));
    window->resize(1000, 600);
    window->show();
    test::settle();
    AppDesktopMenuActions::onAbout(window.get());
    test::settle();
    auto* dialog = window->findChild<ui::TovikAppDialog*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return dialog->isVisible() && dialog->height() > 40; }));
    auto* version = dialog->findChild<QLabel*>("about-version");
    ASSERT_NE(version, nullptr);
    EXPECT_TRUE(version->isVisible());
    EXPECT_TRUE(version->text().startsWith("App version: "));
    EXPECT_GT(version->width(), 0);
    QAbstractButton* close = nullptr;
    for (auto* b : dialog->findChildren<QAbstractButton*>())
        if (b->text() == "Close") close = b;
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible());
    close->click();
    ASSERT_TRUE(test::spinUntil([&] { return window->findChild<ui::TovikAppDialog*>() == nullptr; }));
    window.reset();
    core::AppRouter::reset();
}

}  // namespace
}  // namespace tovik::sidebar
