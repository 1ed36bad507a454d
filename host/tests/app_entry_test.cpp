// The application library's entry point, called in-process the way the host calls it.
#include "features/app_entry.h"
#include "platform/channels/in_process_messenger.h"

#include <gtest/gtest.h>

#include <QMainWindow>

namespace tovik {
namespace {

TEST(AppEntry, FillsTheWindowWithTheHomePageThroughTheRouter) {
    InProcessMessenger messenger;
    QMainWindow window;
    app::AppContext context;
    context.window = &window;
    context.messenger = messenger.appSide();
    context.arguments = QStringList{"tovik"};
    app::DeepLinkHandler handler;
    context.setDeepLinkHandler = [&](app::DeepLinkHandler h) { handler = std::move(h); };

    // A context the library does not understand is refused before anything is touched.
    app::AppContext other = context;
    other.version = app::kAppContextVersion + 1;
    EXPECT_NE(tovik_app_main(&other), 0);
    other = context;
    other.window = nullptr;
    EXPECT_NE(tovik_app_main(&other), 0);
    EXPECT_NE(tovik_app_main(nullptr), 0);
    EXPECT_TRUE(window.windowTitle().isEmpty());

    ASSERT_EQ(tovik_app_main(&context), 0);
    EXPECT_EQ(window.windowTitle(), "Tovik");
    EXPECT_TRUE(window.isVisible());
    ASSERT_NE(window.centralWidget(), nullptr);
    QWidget* home = window.centralWidget()->findChild<QWidget*>("home");
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->isVisible());
    EXPECT_TRUE(static_cast<bool>(handler));
}

}  // namespace
}  // namespace tovik
