/*
 * Feeds named server events to the stream assembler and checks the answer events that each one
 * yields, which may be none. Text chunks add up inside the assembler, so an update carries the
 * whole text so far and not just the new piece. One assembler serves a run of calls, and their
 * order matters: keywords wait for the text to complete, completion is reported once, and a limit
 * or a refusal silences what follows.
 */
#include "features/answer/data/answer_stream_assembler.h"
#include "platform/json/json.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>

using namespace tovik::answer;
using tovik::Json;
using tovik::core::SseEvent;
using tovik::test::runSync;

namespace {

// Runs each call to its end before returning, so events are handled strictly one after another.
// The domain given here reappears in the refusal text.
struct Feed {
    AnswerStreamAssembler assembler{QStringLiteral("tovik.example")};
    QList<AnswerStreamEvent> add(const QString& name, const QString& data) {
        return runSync(assembler.add(SseEvent{name, data, std::nullopt}));
    }
    QList<AnswerStreamEvent> finish() { return runSync(assembler.finish()); }
};

using Events = QList<AnswerStreamEvent>;

}  // namespace

TEST(AnswerStreamAssembler, LimitsAndEmptyData) {
    Feed f;
    // As message text the word is part of an answer; the same word in an event without a name,
    // below, is the limit signal.
    EXPECT_EQ(f.add("message", "IPLimitExceeded").size(), 1);  // an ordinary chunk
    // This event counts even without data, whereas end and message_complete with empty data are
    // ignored.
    EXPECT_EQ(f.add("dataDone", ""), (Events{AnswerPayloadFinished{}}));
    EXPECT_EQ(f.add("end", ""), Events{});
    EXPECT_EQ(f.add("message_complete", ""), Events{});
    EXPECT_EQ(f.add("", "<p>text without a name</p>"), Events{});
    EXPECT_EQ(f.add("", "\"IPLimitExceeded\""), (Events{AnswerLimitReached{true}}));
    EXPECT_TRUE(f.assembler.stopped());
    EXPECT_EQ(f.add("end", "x"), Events{});
}

TEST(AnswerStreamAssembler, MessagesCompleteOnce) {
    Feed f;
    EXPECT_EQ(f.add("message", "\"<p>Hello, \""), (Events{AnswerTextUpdated{"<p>Hello, "}}));
    EXPECT_EQ(f.add("message", "\"world.</p>\""), (Events{AnswerTextUpdated{"<p>Hello, world.</p>"}}));
    // Keywords that arrive before completion yield nothing yet; they are kept and applied when
    // message_complete comes.
    EXPECT_EQ(f.add("keywords", R"([{"keyword":"world","url":"https://w/__KEYWORD__"}])"), Events{});
    const QString linked =
        QStringLiteral(R"(<p>Hello, <a href="https://w/world" target="_blank">world</a>.</p>)");
    EXPECT_EQ(f.add("message_complete", "done"), (Events{AnswerTextCompleted{linked}}));
    // The text was completed by the event before, so end adds just the final event, and finish()
    // has nothing left to report.
    EXPECT_EQ(f.add("end", "end"), (Events{AnswerCompleted{}}));
    EXPECT_EQ(f.finish(), Events{});
    // Keywords after completion link again.
    const Events relinked = f.add("keywords", R"([{"keyword":"Hello","url":"https://h"}])");
    ASSERT_EQ(relinked.size(), 1);
    EXPECT_TRUE(
        std::get<AnswerTextCompleted>(relinked[0]).html.contains(QLatin1String("<a href=\"https://h\"")));
}

TEST(AnswerStreamAssembler, StreamWithoutEndCompletesThroughFinish) {
    Feed f;
    // This chunk is not a JSON string, so it is taken as raw text, with its escaped quotes turned
    // into plain ones.
    f.add("message", "<p>raw \\\"quoted\\\"</p>");
    EXPECT_EQ(f.finish(), (Events{AnswerTextCompleted{"<p>raw \"quoted\"</p>"}}));
    EXPECT_EQ(f.finish(), Events{});
    // Without text there is nothing to complete, so finish() does not report an empty answer.
    Feed empty;
    EXPECT_EQ(empty.finish(), Events{});
}

TEST(AnswerStreamAssembler, NamedPayloads) {
    Feed f;
    // An empty result is dropped under this name but passed on under sourceLinksAll, where an
    // empty list is still reported.
    EXPECT_EQ(f.add("sourceLinks", "\"<div>no cards</div>\""), Events{});
    EXPECT_EQ(f.add("sourceLinksAll", "<div>no cards</div>"), (Events{AnswerSourcesReceived{{}, true}}));
    const Events sources = f.add(
        "sourceLinks", R"("<a class=\"scard\" href=\"https://a.com/x\"><span class=\"title\">T</span></a>")");
    ASSERT_EQ(sources.size(), 1);
    EXPECT_EQ(std::get<AnswerSourcesReceived>(sources[0]).sources.value(0).title, QStringLiteral("T"));
    EXPECT_EQ(f.add("ChatHistoryId", "null"), Events{});
    EXPECT_EQ(f.add("ChatHistoryId", "\"null\""), Events{});
    EXPECT_EQ(f.add("ChatHistoryId", "\"c-1\""), (Events{AnswerChatIdReceived{"c-1"}}));
    EXPECT_EQ(f.add("deepResearchTitle", "\"Report\""), (Events{AnswerDeepResearchTitleReceived{"Report"}}));
    // Map data has to be an array; a single object is ignored.
    EXPECT_EQ(f.add("mapData", R"({"title":"x"})"), Events{});
    EXPECT_EQ(f.add("mapData", R"([{"title":"x"}])"),
              (Events{AnswerMapDataReceived{{Json{{"title", "x"}}}}}));
    // The inner quotes are not escaped, so this is no valid JSON string, yet the list inside still
    // gets through.
    EXPECT_EQ(f.add("images", R"("[{"thumbnail":"t"}]")").size(), 1);
    EXPECT_EQ(f.add("followUpQuestions", R"(["Why?"])"), (Events{AnswerFollowUpsReceived{{"Why?"}}}));
    EXPECT_EQ(f.add("somethingElse", "x"), Events{});
    // An empty refusal is replaced by the fallback text, and the stream is over: the message below
    // yields nothing.
    EXPECT_EQ(f.add("not_safe", "\"\""), (Events{AnswerBlocked{f.assembler.refusalFallback()}}));
    EXPECT_EQ(f.assembler.refusalFallback(),
              QStringLiteral("Please verify you are 18 years of age or older by creating a FREE account to "
                             "continue using tovik.example Sign Up"));
    EXPECT_EQ(f.add("message", "x"), Events{});
}
