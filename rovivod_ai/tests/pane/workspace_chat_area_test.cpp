// The agent route's workspace against the stand-in: the chat on screen is told to the conversation
// engine, so a reply whose stream breaks recovers through the active-run poll; the chat area puts
// the header over the chat, the right panel or the browser pane beside it, or the narrow swap.
#include "rovivod_ai/src/data/grants/app_folder_grant_store.h"
#include "rovivod_ai/src/views/agent_chat_frame_parts.h"
#include "rovivod_ai/src/widgets/browser/agent_web_browser_panel.h"
#include "rovivod_ai/src/widgets/chat/agent_chat_header.h"
#include "rovivod_ai/src/widgets/chat/agent_message_bubble.h"
#include "rovivod_ai/src/widgets/chat/chat_feed.h"
#include "rovivod_ai/src/widgets/common/agent_avatar_tile.h"
#include "rovivod_ai/src/widgets/common/agent_avatar_widget.h"
#include "rovivod_ai/src/widgets/common/workspace_right_panel.h"
#include "rovivod_ai/src/widgets/sidebar/agent_tile.h"
#include "rovivod_ai/tests/agent_screen_fixture.h"
#include "testing/helpers/shots.h"

using namespace Qt::StringLiterals;
using namespace tovik;
using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::testsupport;
using namespace std::chrono_literals;

namespace {

struct WorkspaceChatArea : AgentScreenFixture {
    WorkspaceChatArea() : AgentScreenFixture(std::make_shared<BrowserSessionManager>()) {}
    std::shared_ptr<ManualTimerSource> timers = std::make_shared<ManualTimerSource>();

    void SetUp() override {
        AgentServiceFixture::SetUp();
        RovivodAiBlocDependencies deps = dependencies(std::make_shared<AgentToolRegistry>());
        deps.timers = timers;
        showScreen(std::move(deps), {}, 820);
    }
};

// The first pixel of `image` from `from` walking by `step` in the cards' outline colour: where a
// card's frame begins (its soft shadow is lighter).
QPoint firstEdge(const QImage& image, QPoint from, QPoint step) {
    const QColor line = core::AppThemes::lightTheme()->scheme.outlineVariant;
    for (QPoint p = from; image.rect().contains(p); p += step) {
        const QColor c = image.pixelColor(p);
        if (std::abs(c.red() - line.red()) + std::abs(c.green() - line.green()) +
                std::abs(c.blue() - line.blue()) <=
            9)
            return p;
    }
    return {-1, -1};
}

}  // namespace

TEST_F(WorkspaceChatArea, ABrokenReplyRecoversThroughThePollOfTheChatOnScreen) {
    ASSERT_TRUE(tovik::test::spinUntil([&] { return loaded() && !loaded()->selectedAgentId.isEmpty(); }));
    const QString agent = loaded()->selectedAgentId;
    send(u"break it"_s);
    ASSERT_TRUE(tovik::test::spinUntil([&] {
        const auto list = loaded()->agentConversations.value(agent);
        return !list.isEmpty() && list.last().id.startsWith(u"active_run_"_s);
    }));
    // The screen put this chat in front, so the engine's 30 s poll is armed for it.
    ASSERT_TRUE(tovik::test::spinUntil([&] { return timers->pending() >= 1; }));
    EXPECT_EQ(header()->statusLabel(), u"Thinking..."_s);
    for (int i = 0; i < 4 && !loaded()->completedAgentIds.contains(agent); ++i) {
        timers->advance(30s);
        tovik::test::spinUntil([&] { return loaded()->completedAgentIds.contains(agent); }, 1500ms);
    }
    ASSERT_TRUE(loaded()->completedAgentIds.contains(agent));
    tovik::test::settle();
    const auto bubbles = feed()->bubbles();
    ASSERT_FALSE(bubbles.isEmpty());
    auto* reply = qobject_cast<chat::AgentMessageBubble*>(bubbles.back());
    ASSERT_TRUE(reply);
    EXPECT_EQ(loaded()->agentConversations.value(agent).last().text, u"Recovered answer."_s);
    EXPECT_EQ(header()->statusLabel(), u"Live Agent"_s);

    // Leaving the page clears the chat in front: nothing polls any more.
    const int sequence = ChatForegroundBinder::lastSequence();
    scope.reset();
    EXPECT_EQ(ChatForegroundBinder::lastSequence(), sequence + 1);
}

TEST_F(WorkspaceChatArea, TheChatAreaShowsTheRightPanelThePaneBesideOrTheSwap) {
    ASSERT_TRUE(tovik::test::spinUntil([&] { return loaded() && !loaded()->selectedAgentId.isEmpty(); }));
    tovik::test::settle();
    ASSERT_TRUE(isWide());
    EXPECT_TRUE(rightPanel()->isVisible());
    EXPECT_FALSE(browserPane()->isVisible());
    EXPECT_EQ(header()->inputs().agent.id, loaded()->selectedAgentId);
    ASSERT_TRUE(tovik::test::spinUntil([&] { return cubit->state().agentId == loaded()->selectedAgentId; }));
    // The agent opens its browser: the pane stands beside the chat at half the chat area.
    tovik::test::runSync(sessions->openBrowserPanelForAgent(loaded()->selectedAgentId, u"https://a.test/"_s));
    ASSERT_TRUE(tovik::test::spinUntil([&] { return browserPane()->isVisible(); }));
    EXPECT_FALSE(rightPanel()->isVisible());
    const int area = browserPane()->parentWidget()->width();
    EXPECT_NEAR(browserPane()->width(), area * 0.5, 1);
    EXPECT_TRUE(browserPane()->inputs().framed);
    // Narrower than 760: one pane, the chat in front and the browser as its thumbnail.
    scope->resize(900, 820);
    tovik::test::settle();
    ASSERT_FALSE(isWide());
    EXPECT_TRUE(narrowSwap()->isVisible());
    EXPECT_FALSE(narrowSwap()->browserInFront());
    EXPECT_FALSE(browserPane()->inputs().framed);
    EXPECT_EQ(narrowSwap()->thumb()->label(), u"Browser"_s);
    narrowSwap()->thumb()->click();
    EXPECT_TRUE(narrowSwap()->browserInFront());
    // Wide again: the pane goes back beside the chat.
    scope->resize(1400, 820);
    tovik::test::settle();
    EXPECT_TRUE(browserPane()->isVisible());
    EXPECT_TRUE(browserPane()->inputs().framed);
    EXPECT_FALSE(narrowSwap()->isVisible());
}

TEST_F(WorkspaceChatArea, TheBrowserCardLinesUpWithTheChatCard) {
    ASSERT_TRUE(tovik::test::spinUntil([&] { return loaded() && !loaded()->selectedAgentId.isEmpty(); }));
    ASSERT_TRUE(tovik::test::spinUntil([&] { return cubit->state().agentId == loaded()->selectedAgentId; }));
    tovik::test::runSync(sessions->openBrowserPanelForAgent(loaded()->selectedAgentId, u"https://a.test/"_s));
    ASSERT_TRUE(tovik::test::spinUntil([&] { return browserPane()->isVisible(); }));
    tovik::test::settle();
    EXPECT_TRUE(tovik::test::shotIfAsked(scope.get(), u"workspace_browser_beside"_s, 300));
    const QImage shot = scope->grab().toImage();
    const int chatX = chatArea()->mapTo(scope.get(), QPoint(chatArea()->width() / 4, 0)).x();
    const int paneX = browserPane()->mapTo(scope.get(), QPoint(browserPane()->width() / 2, 0)).x();
    const int bottom = shot.height() - 1;
    // Both cards stand 8 px below the window's top and 8 px above its bottom.
    EXPECT_EQ(firstEdge(shot, {chatX, 0}, {0, 1}).y(), 8);
    EXPECT_EQ(firstEdge(shot, {paneX, 0}, {0, 1}).y(), 8);
    EXPECT_EQ(bottom - firstEdge(shot, {chatX, bottom}, {0, -1}).y(), 8);
    EXPECT_EQ(bottom - firstEdge(shot, {paneX, bottom}, {0, -1}).y(), 8);
    // Between them the browser's own 8 px margin; at the window's right edge 8 px too.
    const int y = shot.height() / 2;
    const int chatRight = browserPane()->mapTo(scope.get(), QPoint(0, 0)).x() - 1;
    EXPECT_EQ(firstEdge(shot, {chatRight + 1, y}, {1, 0}).x() - chatRight - 1, 8);
    EXPECT_EQ(shot.width() - 1 - firstEdge(shot, {shot.width() - 1, y}, {-1, 0}).x(), 8);
}

TEST_F(WorkspaceChatArea, TheRosterRowsAndTheRightPanelShowTheirOwnColours) {
    ASSERT_TRUE(tovik::test::spinUntil([&] { return loaded() && rosterTiles().size() >= 2; }));
    tovik::test::settle();
    EXPECT_TRUE(tovik::test::shotIfAsked(scope.get(), u"workspace_roster"_s, 300));
    const QImage shot = scope->grab().toImage();
    // An unselected row is transparent: beside its text, and between it and the scroll bar, the
    // page shows as it does left of the list.
    AgentTile* row = rosterTiles().at(1);
    const int y = row->mapTo(scope.get(), QPoint(0, row->height() / 2)).y();
    const QString page = shot.pixelColor(4, y).name();
    EXPECT_EQ(shot.pixelColor(row->mapTo(scope.get(), QPoint(row->width() - 2, 4))).name(), page);
    const QWidget* viewport = rosterList()->viewport();
    EXPECT_EQ(shot.pixelColor(viewport->mapTo(scope.get(), QPoint(viewport->width() - 1, 0)).x(), y).name(),
              page);
    // Below its cards the right panel is on the surface colour.
    const QPoint low =
        rightPanel()->mapTo(scope.get(), QPoint(rightPanel()->width() / 2, rightPanel()->height() - 20));
    EXPECT_EQ(shot.pixelColor(low).name(), core::AppThemes::lightTheme()->scheme.surface.name());
}

TEST_F(WorkspaceChatArea, TheSelectedAgentsAvatarComesBackAfterTheBurstThatEndsItsReply) {
    ASSERT_TRUE(tovik::test::spinUntil([&] { return loaded() && !loaded()->selectedAgentId.isEmpty(); }));
    const QString agent = loaded()->selectedAgentId;
    tovik::test::settle();
    AgentAvatarWidget* avatar = rosterTiles().front()->avatarTile()->avatar();
    // The mascot's own pixels: those that stand out from the tinted square behind it.
    auto drawn = [&] {
        const QImage shot = scope->grab().toImage();
        const QRect r(avatar->mapTo(scope.get(), QPoint(0, 0)), avatar->size());
        const QColor tint = shot.pixelColor(r.topLeft() + QPoint(1, 1));
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                n += std::abs(c.red() - tint.red()) + std::abs(c.green() - tint.green()) +
                         std::abs(c.blue() - tint.blue()) >
                     60;
            }
        return n;
    };
    const int resting = drawn();
    ASSERT_GT(resting, 40);
    send(u"hello"_s);
    ASSERT_TRUE(tovik::test::spinUntil([&] { return loaded()->thinkingAgentIds.contains(agent); }));
    ASSERT_TRUE(tovik::test::spinUntil([&] { return !loaded()->thinkingAgentIds.contains(agent); }, 10s));
    EXPECT_EQ(avatar->controller().state(), reactive_revev::RevevState::burst);
    QTest::qWait(600);
    EXPECT_TRUE(tovik::test::shotIfAsked(scope.get(), u"avatar_mid_burst"_s));
    const int midBurst = drawn();
    QTest::qWait(AgentAvatarWidget::kSettleMs);
    EXPECT_TRUE(tovik::test::shotIfAsked(scope.get(), u"avatar_after_burst"_s));
    EXPECT_EQ(avatar->controller().state(), reactive_revev::RevevState::idle);
    // Mid-burst the body is gone; once settled it is whole again.
    EXPECT_LT(midBurst, resting / 2);
    EXPECT_GT(drawn(), resting * 3 / 4);
}

TEST_F(WorkspaceChatArea, TheSchedulerCardStandsWhereTheChatCardStands) {
    ASSERT_TRUE(tovik::test::spinUntil([&] { return loaded() && !loaded()->selectedAgentId.isEmpty(); }));
    tovik::test::settle();
    const int roster = view->sidebar()->width();
    const int y = scope->height() / 2;
    auto frameAt = [&] {
        const QImage shot = scope->grab().toImage();
        return QPoint(firstEdge(shot, {roster, y}, {1, 0}).x(),
                      firstEdge(shot, {roster + 200, 0}, {0, 1}).y());
    };
    const QPoint chat = frameAt();
    EXPECT_EQ(chat, QPoint(roster, 8));
    // The tab bar's right half is the scheduler.
    const QPoint tab = view->sidebar()->mapTo(scope.get(), QPoint(roster * 3 / 4, 88));
    QWidget* bar = scope->childAt(tab);
    ASSERT_TRUE(bar);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->mapFrom(scope.get(), tab));
    tovik::test::settle();
    EXPECT_TRUE(tovik::test::shotIfAsked(scope.get(), u"workspace_scheduler"_s, 300));
    EXPECT_EQ(frameAt(), chat);
}
