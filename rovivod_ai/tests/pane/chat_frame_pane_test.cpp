// The agent route's frame against the stand-in: the chat on screen is told to the conversation
// engine, so a reply whose stream breaks recovers through the active-run poll; the chat area puts
// the header over the chat, the right panel or the browser pane beside it, or the narrow swap.
#include "core/theme/app_themes.h"
#include "core/theme/theme_scope.h"
#include "rovivod_ai/src/data/grants/app_folder_grant_store.h"
#include "rovivod_ai/src/presentation/cubit/browser_panel_cubit.h"
#include "rovivod_ai/src/views/agent_chat_frame.h"
#include "rovivod_ai/src/views/agent_chat_frame_parts.h"
#include "rovivod_ai/src/widgets/browser/agent_web_browser_panel.h"
#include "rovivod_ai/src/widgets/chat/agent_chat_header.h"
#include "rovivod_ai/src/widgets/chat/agent_message_bubble.h"
#include "rovivod_ai/src/widgets/chat/chat_feed.h"
#include "rovivod_ai/src/widgets/chat/message_composer.h"
#include "rovivod_ai/src/widgets/common/workspace_right_panel.h"
#include "rovivod_ai/tests/bloc_test_support.h"
#include "rovivod_ai/tests/client_test_support.h"
#include "rovivod_ai/tests/local_test_support.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;
using namespace tovik;
using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::testsupport;
using namespace std::chrono_literals;

namespace {

struct ChatFramePane : AgentServiceFixture {
    rovivod_ai::test::StoreFixture stores;
    std::shared_ptr<ManualTimerSource> timers = std::make_shared<ManualTimerSource>();
    std::shared_ptr<BrowserSessionManager> browser = std::make_shared<BrowserSessionManager>();
    std::shared_ptr<BrowserPanelCubit> cubit =
        std::make_shared<BrowserPanelCubit>(std::make_shared<BrowserBookmarkStore>(), browser);
    std::shared_ptr<RovivodAiBloc> bloc;
    std::unique_ptr<core::ThemeScope> scope;
    AgentChatFrame* frame = nullptr;

    void SetUp() override {
        AgentServiceFixture::SetUp();
        auto registry = std::make_shared<AgentToolRegistry>();
        RovivodAiBlocDependencies deps = agentBlocDependencies(repository, registry, browser, stores.store);
        deps.timers = timers;
        bloc = std::make_shared<RovivodAiBloc>(std::move(deps));
        AgentChatFrameBrowser pane;
        pane.cubit = cubit;
        pane.environment.sessions = browser;
        frame = new AgentChatFrame(bloc, pane);
        scope = std::make_unique<core::ThemeScope>(core::AppThemes::lightTheme(), new ui::AppTheme(frame));
        scope->resize(1400, 820);
        scope->show();
    }
    void TearDown() override {
        scope.reset();
        tovik::test::runSync(cubit->close());
        tovik::test::runSync(bloc->close());
        bloc.reset();
        browser->dispose();
        tovik::test::settle();
        AgentServiceFixture::TearDown();
    }
    const RovivodAiLoaded* loaded() const { return std::get_if<RovivodAiLoaded>(&bloc->state()); }
    void send(const QString& text) {
        frame->composer()->setText(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
        QApplication::sendEvent(frame->composer()->field(), &enter);
    }
};

}  // namespace

TEST_F(ChatFramePane, ABrokenReplyRecoversThroughThePollOfTheChatOnScreen) {
    ASSERT_TRUE(tovik::test::spinUntil([&] { return loaded() && !loaded()->selectedAgentId.isEmpty(); }));
    const QString agent = loaded()->selectedAgentId;
    send(u"break it"_s);
    ASSERT_TRUE(tovik::test::spinUntil([&] {
        const auto list = loaded()->agentConversations.value(agent);
        return !list.isEmpty() && list.last().id.startsWith(u"active_run_"_s);
    }));
    // The frame put this chat in front, so the engine's 30 s poll is armed for it.
    ASSERT_TRUE(tovik::test::spinUntil([&] { return timers->pending() >= 1; }));
    EXPECT_EQ(frame->header()->statusLabel(), u"Thinking..."_s);
    for (int i = 0; i < 4 && !loaded()->completedAgentIds.contains(agent); ++i) {
        timers->advance(30s);
        tovik::test::spinUntil([&] { return loaded()->completedAgentIds.contains(agent); }, 1500ms);
    }
    ASSERT_TRUE(loaded()->completedAgentIds.contains(agent));
    tovik::test::settle();
    const auto bubbles = frame->feed()->bubbles();
    ASSERT_FALSE(bubbles.isEmpty());
    auto* reply = qobject_cast<chat::AgentMessageBubble*>(bubbles.back());
    ASSERT_TRUE(reply);
    EXPECT_EQ(loaded()->agentConversations.value(agent).last().text, u"Recovered answer."_s);
    EXPECT_EQ(frame->header()->statusLabel(), u"Live Agent"_s);

    // Leaving the page clears the chat in front: nothing polls any more.
    const int sequence = ChatForegroundBinder::lastSequence();
    scope.reset();
    EXPECT_EQ(ChatForegroundBinder::lastSequence(), sequence + 1);
}

TEST_F(ChatFramePane, TheChatAreaShowsTheRightPanelThePaneBesideOrTheSwap) {
    ASSERT_TRUE(tovik::test::spinUntil([&] { return loaded() && !loaded()->selectedAgentId.isEmpty(); }));
    tovik::test::settle();
    ASSERT_TRUE(frame->isWide());
    EXPECT_TRUE(frame->rightPanel()->isVisible());
    EXPECT_FALSE(frame->browserPane()->isVisible());
    EXPECT_EQ(frame->header()->inputs().agent.id, loaded()->selectedAgentId);
    ASSERT_TRUE(tovik::test::spinUntil([&] { return cubit->state().agentId == loaded()->selectedAgentId; }));
    // The agent opens its browser: the pane stands beside the chat at half the chat area.
    tovik::test::runSync(browser->openBrowserPanelForAgent(loaded()->selectedAgentId, u"https://a.test/"_s));
    ASSERT_TRUE(tovik::test::spinUntil([&] { return frame->browserPane()->isVisible(); }));
    EXPECT_FALSE(frame->rightPanel()->isVisible());
    const int area = frame->browserPane()->parentWidget()->width();
    EXPECT_NEAR(frame->browserPane()->width(), area * 0.5, 1);
    EXPECT_TRUE(frame->browserPane()->inputs().framed);
    // Narrower than 760: one pane, the chat in front and the browser as its thumbnail.
    scope->resize(900, 820);
    tovik::test::settle();
    ASSERT_FALSE(frame->isWide());
    EXPECT_TRUE(frame->narrowSwap()->isVisible());
    EXPECT_FALSE(frame->narrowSwap()->browserInFront());
    EXPECT_FALSE(frame->browserPane()->inputs().framed);
    EXPECT_EQ(frame->narrowSwap()->thumb()->label(), u"Browser"_s);
    frame->narrowSwap()->thumb()->click();
    EXPECT_TRUE(frame->narrowSwap()->browserInFront());
    // Wide again: the pane goes back beside the chat.
    scope->resize(1400, 820);
    tovik::test::settle();
    EXPECT_TRUE(frame->browserPane()->isVisible());
    EXPECT_TRUE(frame->browserPane()->inputs().framed);
    EXPECT_FALSE(frame->narrowSwap()->isVisible());
}
