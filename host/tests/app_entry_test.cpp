// The application library's entry point, called in-process the way the host calls it.
#include "platform/channels/app_entry.h"
#include "platform/channels/in_process_messenger.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMainWindow>

namespace tovik {
namespace {

TEST(AppEntry, FillsTheWindowWithTheHomePageThroughTheRouter) {
    // The start-up's stores go to the test run's own data folder (the test main points the data
    // folders there; test mode put them under the home folder, kept from run to run) and its
    // lookups to a closed loopback port.
    qputenv("TOVIK_IDENTITY_URL", "http://127.0.0.1:9/");
    qputenv("TOVIK_API_BASE_URL", "http://127.0.0.1:9/");
    qputenv("TOVIK_AGENT_BASE_URL", "http://127.0.0.1:9/");
    qputenv("TOVIK_FIREBASE_AUTH_URL", "http://127.0.0.1:9/");
    qputenv("TOVIK_PROBE_RESOLVERS", "127.0.0.1");
    qputenv("TOVIK_PROBE_PORT", "9");
    qputenv("TOVIK_PROBE_HOSTS", "probe..invalid");  // fails without asking a resolver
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
    EXPECT_EQ(window.windowTitle(), "Tovik.com");
    EXPECT_EQ(window.minimumSize(), QSize(800, 600));
    EXPECT_TRUE(static_cast<bool>(handler));
    // The start-up goes on on the event loop and ends with the home page on screen.
    QWidget* home = nullptr;
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (window.centralWidget())
            for (QWidget* w : window.centralWidget()->findChildren<QWidget*>("home-page"))
                if (w->accessibleName() == "Home" && w->isVisible()) home = w;
        if (home) break;
    }
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace tovik
