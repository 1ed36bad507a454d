// A web-view sub-window's title bar: which arguments start it, and the bar as the sub-window drives
// it over its channel (title, history, loading) and as the person presses its buttons.
#include "sidebar/ui/desktop/web_view_title_bar.h"
#include "platform/channels/in_process_messenger.h"
#include "platform/channels/method_channel.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tovik::sidebar {
namespace {

// Each row pairs a command line with what parse must return. The id is the argument right after
// "web_view_title_bar", wherever that word stands: "--x" before it changes nothing and 12 is still
// found. The two numbers fail differently: an id that is absent or not an integer ("seven") gives
// no result at all, while an absent or unreadable inset ("inset") only falls back to 0.
TEST(WebViewTitleBarArguments, AnIntegerWindowIdAndAnOptionalInset) {
    struct Case {
        QStringList arguments;
        std::optional<std::pair<qlonglong, int>> expected;
    };
    const Case cases[] = {
        {{"tovik", "web_view_title_bar", "7"}, std::pair(7LL, 0)},
        {{"tovik", "web_view_title_bar", "7", "28"}, std::pair(7LL, 28)},
        {{"tovik", "--x", "web_view_title_bar", "12", "inset"}, std::pair(12LL, 0)},
        {{"tovik", "web_view_title_bar", "seven"}, std::nullopt},
        {{"tovik", "web_view_title_bar"}, std::nullopt},
        {{"tovik", "myapp://auth?code=1"}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = WebViewTitleBarArguments::parse(c.arguments);
        // A fatal check, because the lines below read c.expected whenever parsed holds a value;
        // going on after a mismatch would dereference an empty optional.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.arguments.join(' ').toStdString();
        if (parsed) {
            EXPECT_EQ(parsed->windowId, c.expected->first);
            EXPECT_EQ(parsed->topInset, c.expected->second);
        }
    }
}

TEST(WebViewTitleBar, FollowsItsSubWindowAndSendsThePressedButtons) {
    // Declared before root, so it is destroyed after root and the bar placed in it, which talks
    // through its app side.
    InProcessMessenger messenger;
    ui::AppTheme root;
    auto* bar = new WebViewTitleBar({7, 28}, messenger.appSide(), &root);
    root.resize(600, bar->sizeHint().height());
    bar->resize(600, bar->sizeHint().height());
    root.show();
    test::settle();
    EXPECT_EQ(bar->sizeHint().height(), WebViewTitleBar::kBarHeight + 28);
    EXPECT_EQ(bar->channelName(), QStringLiteral("web_view_title_bar/7"));
    EXPECT_FALSE(bar->backButton()->isEnabled());
    EXPECT_FALSE(bar->forwardButton()->isEnabled());
    EXPECT_GE(bar->backButton()->y(), 28) << "below the room above the bar";

    // Declared before the channel whose handler appends to it by reference, so it outlives that
    // handler. The test plays the sub-window from the messenger's host side, under the name the
    // bar itself reports.
    QStringList sent;
    const MethodChannel window(bar->channelName(), messenger.hostSide());
    window.setMethodCallHandler(
        MethodChannel::RawCallHandler([&](MethodCall call, MethodChannel::Reply reply) {
            sent << call.method;
            reply(MethodResult::success());
        }));
    test::runSync(window.invokeMethod(QStringLiteral("setTitle"), QStringLiteral("Example Guide — Lisbon")));
    EXPECT_EQ(bar->title(), QStringLiteral("Example Guide — Lisbon"));
    test::runSync(
        window.invokeMethod(QStringLiteral("setNavigation"),
                            QVariantMap{{"canGoBack", true}, {"canGoForward", false}, {"isLoading", true}}));
    EXPECT_TRUE(bar->backButton()->isEnabled());
    EXPECT_FALSE(bar->forwardButton()->isEnabled());
    EXPECT_TRUE(bar->stopButton()->isVisible());
    EXPECT_FALSE(bar->reloadButton()->isVisible());
    // Back and stop are clicked in this state because only now are both usable: canGoBack enables
    // the one, isLoading shows the other in place of reload.
    QTest::mouseClick(bar->backButton(), Qt::LeftButton, {}, bar->backButton()->rect().center());
    QTest::mouseClick(bar->stopButton(), Qt::LeftButton, {}, bar->stopButton()->rect().center());
    // The second state enables forward and brings reload back. Without it the forward click would
    // land on a disabled button and the count below would stay short of four.
    test::runSync(
        window.invokeMethod(QStringLiteral("setNavigation"),
                            QVariantMap{{"canGoBack", true}, {"canGoForward", true}, {"isLoading", false}}));
    QTest::mouseClick(bar->reloadButton(), Qt::LeftButton, {}, bar->reloadButton()->rect().center());
    QTest::mouseClick(bar->forwardButton(), Qt::LeftButton, {}, bar->forwardButton()->rect().center());
    // Waits for the count first, then compares the whole list, so the order of the presses is
    // checked as well as the names.
    ASSERT_TRUE(test::spinUntil([&] { return sent.size() == 4; }));
    EXPECT_EQ(sent, QStringList({"goBack", "stop", "reload", "goForward"}));
}

}  // namespace
}  // namespace tovik::sidebar
