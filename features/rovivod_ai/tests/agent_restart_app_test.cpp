// The agent workspace across a quit and a new start on the same computer (data folder and keychain
// kept, the agent service the same): what the person granted and what their chat held.
#include "core/routes/app_router.h"
#include "features/routes/tests/boot_fixture.h"
#include "features/rovivod_ai/tests/agent_page_probe.h"
#include "rovivod_ai/src/views/operator_workspace_view.h"
#include "rovivod_ai/src/widgets/chat/agent_message_bubble.h"
#include "rovivod_ai/src/widgets/chat/chat_feed.h"
#include "rovivod_ai/src/widgets/chat/message_composer.h"
#include "rovivod_ai/src/widgets/chat/reply_cards.h"
#include "testing/backend/backend.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/dialogs/tovik_feature_intro_dialog.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace tovik::app {
namespace agent_restart_app_test {

using agent_page::cardAnswer;
using agent_page::openTheChat;

struct AgentRestart : BootFixture {
    QTemporaryDir notes;
    QString notesFile;

    void SetUp() override {
        BootFixture::SetUp();
        QFile file(notes.filePath(QStringLiteral("todo.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Buy milk.\n");
        notesFile = file.fileName();
    }
    void start() {
        bootShown({1280, 800});
        ASSERT_NO_FATAL_FAILURE(signIn());
    }
    // The agent's latest reply once it has ended (the composer takes a message again), else none.
    static const rovivod_ai::chat::AgentMessageBubble* endedReply(rovivod_ai::OperatorWorkspaceView* view) {
        return view->composer()->isResponding() ? nullptr : lastReply(view);
    }
    static const rovivod_ai::chat::AgentMessageBubble* lastReply(rovivod_ai::OperatorWorkspaceView* view) {
        const auto bubbles = view->feed()->bubbles();
        return bubbles.isEmpty() ? nullptr
                                 : qobject_cast<rovivod_ai::chat::AgentMessageBubble*>(bubbles.last());
    }
    void askForTheNotes(rovivod_ai::OperatorWorkspaceView* view) {
        emit view->composer()->sendRequested(QStringLiteral("Read my notes ") + notesFile, {});
    }
};

// "Always allow" is kept: the next start reads the same folder without asking again.
TEST_F(AgentRestart, AFolderAlwaysAllowedIsReadWithoutACardAfterANewStart) {
    ASSERT_NO_FATAL_FAILURE(start());
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    askForTheNotes(view);
    const auto always = [&] { return cardAnswer(view, QStringLiteral("Always allow")); };
    ASSERT_TRUE(test::spinUntil([&] { return always() != nullptr; }, std::chrono::seconds(15)));
    QTest::mouseClick(always(), Qt::LeftButton, {}, always()->rect().center());
    ASSERT_TRUE(test::spinUntil([&] { return endedReply(view) != nullptr; }, std::chrono::seconds(15)));

    restart({1280, 800});
    view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    test::settle();
    const qsizetype before = view->feed()->bubbles().size();
    EXPECT_EQ(before, 2) << "the earlier question and its reply";
    askForTheNotes(view);
    bool carded = false;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            carded = carded || view->feed()->findChild<rovivod_ai::chat::AgentPermissionCard*>() != nullptr;
            return view->feed()->bubbles().size() == before + 2 && endedReply(view) != nullptr &&
                   endedReply(view)->message().text.contains(QStringLiteral("your notes"));
        },
        std::chrono::seconds(15)));
    EXPECT_FALSE(carded) << "the kept grant was asked for again";
}

// Quit while a reply streams: the run goes on at the service, which names it as active at the next
// start. The chat shows it working; stopping it there tells the service and reads as stopped, in
// the chat and in the roster (both had gone on saying "Working on it...", the reply an empty bubble).
TEST_F(AgentRestart, ARunLeftGoingAtTheServiceShowsWorkingAndStopsAfterANewStart) {
    ASSERT_NO_FATAL_FAILURE(start());
    rovivod_ai::OperatorWorkspaceView* view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    emit view->composer()->sendRequested(QStringLiteral("wait for the long task"), {});
    QString runId;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            const auto* reply = lastReply(view);
            if (reply && reply->message().runId) runId = *reply->message().runId;
            return reply && reply->message().text.contains(QStringLiteral("Starting")) && !runId.isEmpty();
        },
        std::chrono::seconds(15)));
    ASSERT_TRUE(view->composer()->isResponding());

    // The service goes on with the run after the quit.
    backend.route("GET", "/api/agent/agents/agent-01", [runId](const backend::BackendRequest&) {
        const Json messages = Json::array({Json{{"id", "msg_u1"},
                                                {"role", "user"},
                                                {"content", "wait for the long task"},
                                                {"createdAt", "2026-12-21T10:00:00.000Z"}},
                                           Json{{"id", "msg_a1"},
                                                {"role", "assistant"},
                                                {"content", "Starting the long task."},
                                                {"runId", runId.toStdString()},
                                                {"createdAt", "2026-12-21T10:00:01.000Z"}}});
        return backend::BackendResponse::json({{"id", "conv-agent-01"},
                                               {"messages", messages},
                                               {"hasMore", false},
                                               {"activeRun", {{"runId", runId.toStdString()}}}});
    });
    restart({1280, 800});
    view = openTheChat(*this);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(
        test::spinUntil([&] { return lastReply(view) && lastReply(view)->message().runId == runId; }));
    EXPECT_EQ(lastReply(view)->message().state, rovivod_ai::AgentActionState::thinking);
    EXPECT_TRUE(view->composer()->isResponding()) << "the run shows as going on";

    backend.clearRequests();
    emit view->composer()->stopRequested();
    ASSERT_TRUE(test::spinUntil([&] { return !view->composer()->isResponding(); }, std::chrono::seconds(10)));
    test::settle();
    EXPECT_EQ(backend.requestsTo(QStringLiteral("/api/agent/runs/") + runId + QStringLiteral("/stop"), "POST")
                  .size(),
              1);
    const auto* stopped = lastReply(view);
    ASSERT_NE(stopped, nullptr);
    EXPECT_TRUE(stopped->message().stopped.value_or(false));
    EXPECT_EQ(stopped->message().text.toStdString(), "Reply stopped.");
    const auto* state = std::get_if<rovivod_ai::RovivodAiLoaded>(&view->bloc().state());
    ASSERT_NE(state, nullptr);
    ASSERT_FALSE(state->agents.isEmpty());
    EXPECT_EQ(state->agents.first().id, QStringLiteral("agent-01"));
    EXPECT_EQ(state->agents.first().snippet.toStdString(), "Reply stopped.")
        << "the roster says it still works";
}

// The workspace's introduction counts as seen once it shows: quitting with it open, the next start
// opens the workspace without it.
TEST_F(AgentRestart, AnIntroductionLeftOpenAtQuitIsNotShownAgain) {
    agentIntroSeen = false;
    ASSERT_NO_FATAL_FAILURE(start());
    core::AppRouter::router()->go("/rovivod-ai");
    ASSERT_TRUE(
        test::spinUntil([&] { return agent_page::visible<ui::TovikFeatureIntroDialog>(window.get()); },
                        std::chrono::seconds(15)));

    restart({1280, 800});
    bool shown = false;
    core::AppRouter::router()->go("/rovivod-ai");
    rovivod_ai::OperatorWorkspaceView* view = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            shown = shown || agent_page::visible<ui::TovikFeatureIntroDialog>(window.get());
            view = agent_page::visible<rovivod_ai::OperatorWorkspaceView>(window.get());
            return view && view->shownArea() == QStringLiteral("chat");
        },
        std::chrono::seconds(15)));
    // A dialog that would come a moment after the chat.
    test::spinUntil(
        [&] { return (shown = shown || agent_page::visible<ui::TovikFeatureIntroDialog>(window.get())); },
        std::chrono::milliseconds(500));
    EXPECT_FALSE(shown) << "the introduction came again";
}

}  // namespace agent_restart_app_test
}  // namespace tovik::app
