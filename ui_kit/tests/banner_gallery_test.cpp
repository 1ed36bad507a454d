// The offline banner in its two looks, in the three themes at 1x and 2x, into <build>/screenshots/.
#include "core/connectivity/internet_connection_service.h"
#include "platform/locator/service_locator.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/feedback/global_internet_banner_listener.h"
#include "ui_kit/src/widgets/tovik_text.h"
#include "ui_kit/tests/screenshot_support.h"

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::core;
using namespace tovik::ui;

namespace {

struct OfflineService : InternetConnectionService {
    StreamController<bool> changes = StreamController<bool>::broadcast();
    bool isConnected() const override { return false; }
    Stream<bool> status() const override { return changes.stream(); }
    Stream<Restored> onInternetRestored() const override { return Stream<Restored>(); }
    QCoro::Task<bool> checkConnection() override { co_return false; }
};

void shootBanner(const char* name, bool backOnline) {
    locator().reset();
    locator().registerSingleton<InternetConnectionService>(std::make_shared<OfflineService>());
    ui::shootInThemes(
        name, QSize(640, 200), [](QWidget* page) { return page; },
        [backOnline](QWidget* page, QVBoxLayout* column) {
            auto* content =
                new ui::TovikText("The page under the banner.", ui::AppTheme::textStylesOf(page).text14);
            // Nobody advances this clock, so the back-online look cannot time out before the
            // picture.
            auto* banner = new GlobalInternetBannerListener(content, std::make_shared<ManualTimerSource>());
            banner->setMinimumHeight(160);
            column->addWidget(banner);
            if (backOnline) banner->handleStatusChange(true);
        },
        [](QWidget* root) {
            auto* banner = root->findChild<GlobalInternetBannerListener*>();
            return banner && banner->shownFraction() == 1.0;
        });
    locator().reset();
}

TEST(BannerGallery, OfflineAndBackOnline) {
    shootBanner("internet-banner-offline", false);
    shootBanner("internet-banner-back-online", true);
}

}  // namespace
