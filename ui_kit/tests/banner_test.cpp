#include "core/connectivity/internet_connection_service.h"
#include "core/connectivity/tests/connectivity_fakes.h"
#include "platform/locator/service_locator.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/feedback/global_internet_banner_listener.h"
#include "ui_kit/src/theme/app_theme.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace tovik;
using namespace tovik::core;
using namespace tovik::ui;

namespace {

// The real service probing a loopback "resolver" that the test opens and closes.
struct LoopbackRig {
    QTcpServer resolver;
    quint16 port = 0;
    std::shared_ptr<core::testing::FakeConnectivityMonitor> monitor =
        std::make_shared<core::testing::FakeConnectivityMonitor>();
    std::shared_ptr<InternetConnectionServiceImpl> service;
    std::shared_ptr<ManualTimerSource> clock = std::make_shared<ManualTimerSource>();

    LoopbackRig() {
        EXPECT_TRUE(resolver.listen(QHostAddress::LocalHost));
        port = resolver.serverPort();
        ConnectivitySettings settings;
        settings.firstResolver = settings.secondResolver = "127.0.0.1";
        settings.port = port;
        settings.firstHost = settings.secondHost = QString();  // fails at once, no DNS traffic
        service = std::make_shared<InternetConnectionServiceImpl>(InternetConnectionServiceImpl::Options{
            monitor, makeSocketReachabilityProbe(), std::make_shared<ManualTimerSource>(), settings});
        locator().reset();
        locator().registerSingleton<InternetConnectionService>(service);
    }
    ~LoopbackRig() { locator().reset(); }
    // Down: the port stays bound without listening, so connections are refused and no other
    // listener can take it meanwhile.
    QTcpSocket holder;
    void resolverDown() {
        resolver.close();
        ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, port));
    }
    void resolverUp() {
        holder.close();
        ASSERT_TRUE(resolver.listen(QHostAddress::LocalHost, port));
    }
    bool probe() { return test::runSync(service->checkConnection()); }
};

bool settled(GlobalInternetBannerListener& banner, double fraction) {
    return test::spinUntil([&] { return banner.shownFraction() == fraction; });
}

TEST(GlobalInternetBanner, OfflineThenBackOnlineForTwoAndAHalfSeconds) {
    LoopbackRig rig;
    ui::AppTheme root(new QWidget);
    auto* banner = new GlobalInternetBannerListener(new QWidget, rig.clock);
    root.setChild(banner);
    root.resize(800, 600);
    root.show();
    EXPECT_TRUE(rig.service->isConnected());  // before the first probe: online, banner hidden
    EXPECT_FALSE(banner->banner()->isVisible());

    rig.resolverDown();
    EXPECT_FALSE(rig.probe());
    ASSERT_TRUE(test::spinUntil([&] { return banner->isOffline(); }));
    // It fades in: half way its card is drawn see-through (setWindowOpacity did nothing on a
    // child widget, so it was opaque from the first frame).
    // The card's own middle, wherever the slide has taken it, as the window shows it.
    // A plain spot of the card (inside its left edge, beside the icon).
    auto spot = [&] {
        QWidget* b = banner->banner();
        return b->mapTo(&root, QPoint(16, b->height() / 2));  // the card starts 10 in
    };
    auto cardMiddle = [&] { return QColor(root.grab().toImage().pixel(spot())); };
    QColor halfWay;
    ASSERT_TRUE(test::spinUntil([&] {
        const double t = banner->shownFraction();
        if (t < 0.15 || t > 0.6 || spot().y() < 0) return false;
        halfWay = cardMiddle();
        return true;
    }));
    ASSERT_TRUE(settled(*banner, 1.0));
    EXPECT_NE(cardMiddle(), halfWay);
    EXPECT_TRUE(banner->banner()->isVisible());
    EXPECT_FALSE(banner->isBackOnline());
    EXPECT_LE(banner->banner()->width(), 520 + 20);
    // The page stands below the card (the card starts and ends 10 inside its shadow), not under it.
    EXPECT_GT(banner->child()->geometry().top(), banner->banner()->geometry().bottom() - 10);
    EXPECT_EQ(banner->child()->geometry().bottom(), banner->rect().bottom());

    rig.resolverUp();
    EXPECT_TRUE(rig.probe());
    ASSERT_TRUE(test::spinUntil([&] { return banner->isBackOnline(); }));
    rig.clock->advance(std::chrono::milliseconds(2499));
    test::settle();
    EXPECT_EQ(banner->shownFraction(), 1.0);  // "Back Online" still shown
    rig.clock->advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(test::spinUntil([&] { return !banner->isOffline(); }));
    EXPECT_FALSE(banner->isBackOnline());
    EXPECT_FALSE(banner->banner()->isVisible());
    EXPECT_EQ(banner->child()->geometry(), banner->rect());  // the page has the whole room again
}

TEST(GlobalInternetBanner, GoingOfflineDuringTheRestoredLookCancelsTheHide) {
    LoopbackRig rig;
    rig.resolverDown();
    rig.probe();  // offline before the banner starts: shown at once, without animating
    auto banner = std::make_unique<GlobalInternetBannerListener>(new QWidget, rig.clock);
    banner->resize(600, 400);
    banner->show();
    EXPECT_TRUE(banner->isOffline());
    EXPECT_EQ(banner->shownFraction(), 1.0);

    banner->handleStatusChange(true);
    EXPECT_TRUE(banner->isBackOnline());
    rig.clock->advance(std::chrono::milliseconds(1000));
    banner->handleStatusChange(false);
    EXPECT_FALSE(banner->isBackOnline());
    rig.clock->advance(std::chrono::milliseconds(5000));
    test::settle();
    EXPECT_TRUE(banner->isOffline());
    EXPECT_EQ(banner->shownFraction(), 1.0);
}

TEST(GlobalInternetBanner, RetryShowsTheRestoredLookWhenTheServiceWasAlreadyOnline) {
    LoopbackRig rig;
    auto banner = std::make_unique<GlobalInternetBannerListener>(new QWidget, rig.clock);
    banner->resize(600, 400);
    banner->show();
    banner->handleStatusChange(false);  // the banner shows offline, the service still says online
    ASSERT_TRUE(settled(*banner, 1.0));
    bool first = false, second = false;
    [](GlobalInternetBannerListener* b, bool& done) -> QCoro::Task<void> {
        co_await b->handleRetry();
        done = true;
    }(banner.get(), first);
    EXPECT_TRUE(banner->isRetrying());
    [](GlobalInternetBannerListener* b, bool& done) -> QCoro::Task<void> {
        co_await b->handleRetry();  // a second tap while one runs: returns at once
        done = true;
    }(banner.get(), second);
    EXPECT_TRUE(second);
    ASSERT_TRUE(test::spinUntil([&] { return first; }));
    EXPECT_FALSE(banner->isRetrying());
    EXPECT_TRUE(banner->isBackOnline());
}

TEST(GlobalInternetBanner, WithoutAServiceItNeverShows) {
    locator().reset();
    GlobalInternetBannerListener banner(new QWidget);
    banner.resize(600, 400);
    banner.show();
    banner.handleStatusChange(true);
    EXPECT_FALSE(banner.banner()->isVisible());
}

}  // namespace
