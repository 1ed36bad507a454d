// The run stream assembler: how events become updates and what the built message holds.
#include "platform/json/json.h"
#include "rovivod_ai/src/data/stream/agent_chat_stream_assembler.h"

#include <gtest/gtest.h>

namespace tovik::rovivod_ai {
namespace {

core::SseEvent ev(const QString& name, const QString& data) {
    return core::SseEvent{name, data, std::nullopt};
}

// Keeps one assembler for all its add calls, so each event builds on the ones before it. A test
// that needs an empty state makes a new Fold. Every event is added for the agent "agent-1".
struct Fold {
    AgentChatStreamAssembler a;
    std::optional<AgentChatUpdate> add(const QString& name, const QString& data) {
        return a.add(ev(name, data), "agent-1");
    }
};

TEST(AgentStreamAssemblerTest, TypeComesFromTheJsonTypeOfUnnamedAndMessageEvents) {
    Fold f;
    const auto step = f.add("message", R"({"type":"tool","name":"read_file","callId":"c1"})");
    ASSERT_TRUE(step && std::holds_alternative<AgentChatToolStepUpdated>(*step));
    EXPECT_FALSE(f.add("", "hello")) << "an unnamed event without JSON is ignored";
    const auto plain = f.add("message", "hello");
    EXPECT_EQ(std::get<AgentChatMessageDelta>(*plain).delta, "hello");
    // A JSON string loses its quotes before it is appended: the delta is hello, and the text is
    // hellohello because the plain hello above came first.
    const auto quoted = f.add("message", R"("hello")");
    EXPECT_EQ(std::get<AgentChatMessageDelta>(*quoted).text, "hellohello");
}

TEST(AgentStreamAssemblerTest, StatusFailureAndResetTexts) {
    {
        Fold f;
        // A status without a text of its own falls back to "Thinking".
        EXPECT_EQ(f.add("status", "{}"), (AgentChatUpdate{AgentChatStatus{"Thinking"}}));
        const auto done = f.add("done", "{}");
        EXPECT_EQ(std::get<AgentChatCompleted>(*done).message.text, "") << "Thinking is not shown as text";
    }
    {
        Fold f;
        const auto failed = std::get<AgentChatFailed>(*f.add("failed", "{}"));
        EXPECT_EQ(failed.error, "The agent could not reply.");
        EXPECT_EQ(failed.message->text, "The agent could not reply.");
    }
    {
        // A reset does not empty the text at once: a stop right after it still delivers "A". The
        // next block shows the other half, where the first delta after a reset replaces the old
        // text, giving "B" and not "AB".
        Fold f;
        f.add("message", R"({"text":"A"})");
        f.add("reset", "");
        EXPECT_EQ(std::get<AgentChatStopped>(*f.add("stopped", "")).message.text, "A");
    }
    {
        Fold f;
        f.add("message", R"({"text":"A"})");
        f.add("reset", "");
        EXPECT_EQ(std::get<AgentChatMessageDelta>(*f.add("message", R"({"text":"B"})")).text, "B");
    }
}

TEST(AgentStreamAssemblerTest, StepsRequestsSourcesAndFollowUps) {
    Fold f;
    f.add("tool", R"({"callId":"c1","name":"read_file","label":"Reading"})");
    // The second event has the same callId, so it updates the first step: name and label stay and
    // only the phase changes. A step without a callId gets a made-up one, here tool_1.
    const auto merged =
        std::get<AgentChatToolStepUpdated>(*f.add("tool", R"({"callId":"c1","phase":"done"})"));
    EXPECT_EQ(merged.steps, (QList<AgentToolCallSummary>{{"c1", "read_file", "Reading", "done", ""}}));
    const auto unnamed = std::get<AgentChatToolStepUpdated>(*f.add("tool", R"({"name":"web"})"));
    EXPECT_EQ(unnamed.step.callId, "tool_1");

    // The finish is remembered even though c9 was never requested, which is why the late request
    // below yields no update.
    EXPECT_TRUE(f.add("tool_request_done", R"({"callId":"c9"})"));
    EXPECT_FALSE(f.add("tool_request", R"({"callId":"c9","name":"x"})"))
        << "a finished call is not requested again";
    const auto request =
        std::get<AgentChatToolRequested>(*f.add("tool_request", R"({"callId":"c2","name":"x","args":[1]})"));
    // Arguments that are not a JSON object, here the array [1], are replaced by an empty object.
    EXPECT_TRUE(request.args().is_object() && request.args().empty());

    EXPECT_FALSE(f.add("sources", R"({"content":{"url":"https://www.amazon.de/x"}})"));
    EXPECT_FALSE(f.add("sources", R"({"url":"https://amzn.to/y"})"));
    // The blank question is dropped before the list is cut to three, so a, b and c stay and d
    // falls away. Cutting first would leave only a and b.
    const auto follow =
        std::get<AgentChatFollowUpsUpdated>(*f.add("follow_ups", R"({"questions":["a"," ","b","c","d"]})"));
    EXPECT_EQ(follow.followUps, (QStringList{"a", "b", "c"}));
    EXPECT_FALSE(f.add("usage", ""));
}

TEST(AgentStreamAssemblerTest, StartedRemembersADifferingConversationWithoutARun) {
    Fold f;
    // No run id means no update, yet the conversation id is stored and the event counts as seen.
    EXPECT_FALSE(f.add("started", R"({"conversationId":"conv-9"})"));
    EXPECT_EQ(f.a.conversationId(), "conv-9");
    EXPECT_TRUE(f.a.seenEvent());
    EXPECT_EQ(f.add("started", R"({"runId":"r1"})"),
              (AgentChatUpdate{AgentChatRunStarted{"r1", "agent-1", ""}}));
    // The run id from the started event is carried into the finished message.
    EXPECT_EQ(std::get<AgentChatCompleted>(*f.add("done", "")).message.runId, "r1");
}

TEST(AgentStreamAssemblerTest, EarlierDeltasKeepTheirTextAsTheReplyGrows) {
    Fold f;
    // Holds on to every text handed out while 300 more pieces arrive, so a growing buffer shared
    // with earlier updates would show up as a changed seen[10].
    QList<QString> seen;
    QString expected;
    for (int i = 0; i < 300; ++i) {
        const QString piece = QStringLiteral("w%1 ").arg(i);
        expected += piece;
        seen.append(std::get<AgentChatMessageDelta>(*f.add("message", piece)).text);
    }
    EXPECT_EQ(seen.first(), "w0 ");
    EXPECT_EQ(seen[10], expected.left(seen[10].size()));
    EXPECT_EQ(seen.last(), expected);
    EXPECT_EQ(f.a.buildCurrentMessage().text, expected);
}

}  // namespace
}  // namespace tovik::rovivod_ai
