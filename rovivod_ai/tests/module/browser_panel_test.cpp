// The browser pane's state holder over the session manager and the bookmark store.
#include "rovivod_ai/src/presentation/cubit/browser_panel_cubit.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::rovivod_ai;

namespace {

struct BrowserPaneFixture : ::testing::Test {
    std::shared_ptr<BrowserBookmarkStore> bookmarks = std::make_shared<BrowserBookmarkStore>();
    std::shared_ptr<BrowserSessionManager> sessions = std::make_shared<BrowserSessionManager>();
    std::unique_ptr<BrowserPanelCubit> panel = std::make_unique<BrowserPanelCubit>(bookmarks, sessions);
    void TearDown() override { tovik::test::runSync(panel->close()); }
    QString shownUrl() const {
        return panel->state().activeTab() ? panel->state().activeTab()->url : QString();
    }
};

}  // namespace

TEST(BrowserPanelAddressTest, WhereTypedInputGoes) {
    const std::vector<std::pair<const char*, std::optional<QString>>> cases = {
        {"example.com/docs", "https://example.com/docs"},
        {"https://example.com/a?b=1", "https://example.com/a?b=1"},
        {"HTTP://example.com", "HTTP://example.com"},
        {"cheap flights to rome", "https://www.google.com/search?q=cheap+flights+to+rome"},
        {"weather", "https://www.google.com/search?q=weather"},
        {"a+b & c", "https://www.google.com/search?q=a%2Bb+%26+c"},
        {"about:blank", "about:blank"},
        {"   ", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"chrome://settings", std::nullopt},
        {"javascript:alert(1)", "https://www.google.com/search?q=javascript%3Aalert%281%29"},
    };
    for (const auto& [input, want] : cases) EXPECT_EQ(browserPanelAddress(input), want) << input;
}

TEST_F(BrowserPaneFixture, FollowsTheAgentsSessionAndBookmarks) {
    EXPECT_EQ(panel->state().agentId, "default");
    EXPECT_EQ(panel->state().session.sessionId, "session_default");
    panel->selectAgent("agent-01");
    tovik::test::runSync(panel->navigateTo("example.com"));
    EXPECT_EQ(shownUrl(), "https://example.com");
    EXPECT_TRUE(panel->state().session.panelOpen);
    EXPECT_FALSE(panel->state().isBookmarked);
    bookmarks->add({"HTTPS://EXAMPLE.COM/", "Example"});  // no call on the holder
    EXPECT_TRUE(panel->state().isBookmarked);
    EXPECT_EQ(panel->state().bookmarks.size(), 1);

    tovik::test::runSync(panel->navigateTo("file:///etc/passwd"));
    EXPECT_EQ(shownUrl(), "https://example.com") << "refused";
    tovik::test::runSync(panel->navigateTo("second.example"));
    tovik::test::runSync(panel->goBack());
    EXPECT_EQ(shownUrl(), "https://example.com");
    tovik::test::runSync(panel->goForward());
    EXPECT_EQ(shownUrl(), "https://second.example");

    tovik::test::runSync(panel->createNewTab());
    EXPECT_EQ(panel->state().session.tabs.size(), 2);
    EXPECT_EQ(shownUrl(), BrowserPanelCubit::startPage());
    tovik::test::runSync(panel->switchTab(0));
    EXPECT_EQ(shownUrl(), "https://second.example");
    EXPECT_THROW(tovik::test::runSync(panel->switchTab(5)), std::out_of_range);
    tovik::test::runSync(panel->closeTab(-1));
    EXPECT_EQ(panel->state().session.tabs.size(), 1);

    panel->selectAgent("  ");
    EXPECT_EQ(panel->state().agentId, "default");
    EXPECT_TRUE(panel->state().session.tabs.isEmpty());
}

TEST_F(BrowserPaneFixture, WidthDragAndViewportControl) {
    panel->resizeTo(0.9);
    EXPECT_EQ(panel->state().widthFraction, 0.7);
    EXPECT_FALSE(panel->state().willCloseOnRelease);
    panel->resizeTo(0.5);
    panel->endResize();  // nothing
    EXPECT_EQ(panel->state().widthFraction, 0.5);

    tovik::test::runSync(panel->navigateTo("example.com"));
    ASSERT_TRUE(panel->state().session.panelOpen);
    panel->takeViewportControl();  // no live browser: only the flag
    EXPECT_TRUE(panel->state().userControlsViewport);
    panel->resizeTo(0.2);
    EXPECT_EQ(panel->state().widthFraction, 0.35);
    EXPECT_TRUE(panel->state().willCloseOnRelease);
    panel->endResize();
    EXPECT_EQ(panel->state().widthFraction, 0.5);
    EXPECT_FALSE(panel->state().willCloseOnRelease);
    EXPECT_FALSE(panel->state().userControlsViewport);
    EXPECT_FALSE(panel->state().session.panelOpen);
}
