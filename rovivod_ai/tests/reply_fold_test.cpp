// The reply fold: how updates change the placeholder and, at the end, the agent's marks. Whole
// states are compared.
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_fold.h"

#include "platform/regex/regex.h"
#include "platform/text/trim.h"

#include <gtest/gtest.h>

#include <random>

namespace tovik::rovivod_ai {
namespace {

const QString kAgent = QStringLiteral("a1");
const QString kPh = QStringLiteral("agent_thinking_1");

// The default status is the text an empty status update stands for, which lets a test show that
// such an update changes nothing.
ChatMessage placeholder(const QString& text = {},
                        const QString& status = QStringLiteral("Working on it...")) {
    ChatMessage m;
    m.id = kPh;
    m.text = text;
    m.statusText = status;
    m.state = AgentActionState::thinking;
    return m;
}

// The agent starts with a thinking mark, an input mark and a run id, so a test of a reply's end
// can see each of them cleared. The second agent is there to show that other roster entries stay
// as they are. The run id is the one fold1() passes.
RovivodAiLoaded with(const ChatMessage& ph) {
    RovivodAiLoaded s;
    s.agents = {AgentItem{kAgent, QStringLiteral("Assistant")},
                AgentItem{QStringLiteral("a2"), QStringLiteral("Other")}};
    s.selectedAgentId = kAgent;
    s.agentConversations.insert(kAgent, {ph});
    s.thinkingAgentIds = {kAgent};
    s.needsInputAgentIds = {kAgent};
    s.activeRunIdByAgent.insert(kAgent, QStringLiteral("r1"));
    return s;
}

// An empty result means the update changes nothing; otherwise the result is a whole new state and
// `s` stays untouched, so tests can fold the same start more than once.
std::optional<RovivodAiLoaded> fold1(const RovivodAiLoaded& s, const AgentChatUpdate& u) {
    return fold::stateForChatUpdate(kAgent, s, kPh, u, QStringLiteral("r1"));
}

TEST(ReplyFoldTest, DeltasStatusAndUnchangedUpdates) {
    const RovivodAiLoaded s = with(placeholder());
    RovivodAiLoaded expected = s;
    expected.agentConversations[kAgent][0].text = QStringLiteral("Hello");
    // The second value is the full text so far, and it replaces the placeholder's text. The
    // placeholder was empty, so appending the first value would have given "lo".
    EXPECT_EQ(fold1(s, AgentChatMessageDelta{"lo", "Hello"}), expected);
    RovivodAiLoaded status = s;
    status.agentConversations[kAgent][0].statusText = QStringLiteral("Working on it...");
    EXPECT_EQ(fold1(s, AgentChatStatus{""}), std::nullopt)
        << "an empty status is Working on it..., already shown";
    EXPECT_EQ(fold1(s, AgentChatToolRequested{"c", "x", nullptr}), std::nullopt);
}

TEST(ReplyFoldTest, CompletionRenamesAndMarksTheAgent) {
    const RovivodAiLoaded s = with(placeholder(QStringLiteral("Streamed text")));
    ChatMessage server;
    // The server's message carries an id and tools but no text. The result must take over both and
    // keep the text that was streamed.
    server.id = QStringLiteral("srv-9");
    server.tools = {AgentToolCallSummary{"t", "schedule_task", "", "done", ""}};
    RovivodAiLoaded expected = s;
    ChatMessage done = placeholder(QStringLiteral("Streamed text"));
    done.id = QStringLiteral("srv-9");
    done.runId = QStringLiteral("r1");
    done.tools = server.tools;
    done.state = AgentActionState::idle;
    expected.agentConversations[kAgent] = {done};
    // "Assistant" gives way to the snippet as the agent's name, so the text appears twice in the
    // entry. A name such as "Named" is kept, as the roster test below shows.
    expected.agents = {AgentItem{kAgent, QStringLiteral("Streamed text"), QStringLiteral("Streamed text"),
                                 fold::formatCurrentTime()},
                       s.agents[1]};
    expected.thinkingAgentIds.clear();
    expected.needsInputAgentIds.clear();
    expected.activeRunIdByAgent.clear();
    expected.completedAgentIds = {kAgent};
    // The finished schedule_task step in the reply is what raises this counter.
    expected.scheduleTaskReloadTick = 1;
    EXPECT_EQ(fold1(s, AgentChatCompleted{server}), expected);
}

TEST(ReplyFoldTest, FailureKeepsTextAndSettlesSteps) {
    ChatMessage ph = placeholder(QStringLiteral("half"));
    ph.tools = {AgentToolCallSummary{"t", "x", "", "Running", ""},
                AgentToolCallSummary{"u", "y", "", "done", ""}};
    // An empty failure message becomes the stock sentence. Since "half" is already on the reply,
    // the sentence goes to the error field, and the step still running turns to "error" while the
    // finished one stays "done".
    const auto after = fold1(with(ph), AgentChatFailed{"", std::nullopt});
    const ChatMessage m = after->agentConversations[kAgent][0];
    EXPECT_EQ(m.text, "half");
    EXPECT_EQ(m.error, "The agent could not reply.");
    EXPECT_EQ(m.tools[0].phase, "error");
    EXPECT_EQ(m.tools[1].phase, "done");
    EXPECT_FALSE(after->completedAgentIds.contains(kAgent));
    // With no streamed text the failure message becomes the reply's text, and the error field
    // stays unset so that it is not shown twice.
    const auto before = fold1(with(placeholder()), AgentChatFailed{"boom", std::nullopt});
    EXPECT_EQ(before->agentConversations[kAgent][0].text, "boom");
    EXPECT_FALSE(before->agentConversations[kAgent][0].error);
}

TEST(ReplyFoldTest, StoppedPlaceholdersAndMissingOnes) {
    ChatMessage ph = placeholder();
    // A delta that arrives after the user stopped the reply must not change it.
    ph.stopped = true;
    EXPECT_EQ(fold1(with(ph), AgentChatMessageDelta{"x", "x"}), std::nullopt);
    RovivodAiLoaded gone = with(placeholder());
    // The conversation no longer holds the placeholder. The end of the run still has to clear the
    // agent's marks, or the agent would go on looking busy.
    gone.agentConversations[kAgent] = {};
    RovivodAiLoaded cleared = gone;
    cleared.thinkingAgentIds.clear();
    cleared.needsInputAgentIds.clear();
    cleared.activeRunIdByAgent.clear();
    cleared.completedAgentIds = {kAgent};
    EXPECT_EQ(fold1(gone, AgentChatStopped{ChatMessage{}}), cleared);
    const auto stopped = fold1(with(placeholder()), AgentChatStopped{ChatMessage{}});
    EXPECT_EQ(stopped->agentConversations[kAgent][0].text, "Reply stopped.");
}

TEST(ReplyFoldTest, BrowserFramesAndConnectedApps) {
    const RovivodAiLoaded s = with(placeholder());
    const auto shown = fold1(s, AgentChatBrowserScreenshot{"abc"});
    EXPECT_EQ(shown->browserScreenshotByAgent.value(kAgent), "abc");
    EXPECT_EQ(fold1(*shown, AgentChatBrowserScreenshot{"abc"}), std::nullopt);
    // One character over the limit is enough for the frame to be ignored.
    EXPECT_EQ(fold1(s, AgentChatBrowserScreenshot{QString(fold::kMaxScreenshotChars + 1, u'a')}),
              std::nullopt);
    const auto closed = fold1(*shown, AgentChatBrowserClosed{" Done "});
    EXPECT_FALSE(closed->browserScreenshotByAgent.contains(kAgent));
    EXPECT_EQ(closed->browserClosedMessageByAgent.value(kAgent), "Done");

    const QList<AgentConnectApp> previous{AgentConnectApp{"gmail", "Gmail", "", {}, {}, {}, true}};
    // Connected apps are matched by their first value with case and outer spaces ignored, so "
    // GMAIL " finds "gmail" and keeps its connection although the new entry says false.
    const auto kept =
        fold::keepConnectedApps({AgentConnectApp{" GMAIL ", "Mail", "", {}, {}, {}, false}}, previous);
    EXPECT_TRUE(kept[0].connected);
}

TEST(ReplyFoldTest, SnippetsAndTimes) {
    // The line break becomes a space, while the bold tags and the stars vanish. The double space
    // then shrinks to one.
    EXPECT_EQ(fold::cleanSnippet(QStringLiteral("one  <b>two</b><br>**three**")), "one two three");
    // Cleaning leaves nothing here, so the trimmed input is returned instead of an empty snippet.
    EXPECT_EQ(fold::cleanSnippet(QStringLiteral("<br>")), "<br>");
    EXPECT_EQ(fold::cleanSnippet(QStringLiteral("  plain  ")), "plain");
    EXPECT_EQ(fold::cleanSnippet(QStringLiteral("<pre>a</pre><H2 x>b</h2>c")), "a b c");
    EXPECT_EQ(fold::formatTime(QTime(0, 7)), "12:07 AM");
    EXPECT_EQ(fold::formatTime(QTime(13, 30)), "1:30 PM");
    const QList<AgentItem> roster{AgentItem{"x", "Named", "old"}, AgentItem{kAgent, "Assistant"}};
    // The updated agent moves to the front of the roster. An unknown id leaves the roster as it
    // was.
    const auto updated = fold::updateAgentRosterSnippet(kAgent, roster, "New text", "9:05 AM");
    EXPECT_EQ(updated, (QList<AgentItem>{AgentItem{kAgent, "New text", "New text", "9:05 AM"}, roster[0]}));
    EXPECT_EQ(fold::updateAgentRosterSnippet("x", roster, "Fresh", "t")[0].name, "Named");
    EXPECT_EQ(fold::updateAgentRosterSnippet("missing", roster, "Fresh", "t"), roster);
}

// The snippet's cleaning as four pattern passes: what the one-pass cleaner must equal.
QString cleanedByPatterns(const QString& input) {
    if (input.isEmpty()) return QString();
    // Text with no markup character, no run of whitespace and no whitespace other than a plain
    // space needs just trimming, as the passes below would leave it alone.
    const Regex dirty(QStringLiteral("[<#*_`~]|\\s{2,}|[^\\S ]"));
    if (!dirty.test(input, 0)) return text::trim(input);
    // Block tags must go first and leave a space, or "a<br>b" would end up as "ab". The pattern
    // has no word end after the tag name, so <pre>, <brx> and <LIST> count as block tags through
    // p, br and li, while <h7> does not.
    QString t = Regex(QStringLiteral("</?(?:p|div|br|li|h[1-6])[^>]*>"), QStringLiteral("gi"))
                    .replace(input, QStringLiteral(" "));
    // At least one character is needed between the brackets, so "<>" stays. The order of passes
    // shows in "<<p>>": the first leaves "< >", this one removes that, and the fallback at the end
    // returns the input.
    t = Regex(QStringLiteral("<[^>]+>"), QStringLiteral("g")).replace(t, QString());
    t = Regex(QStringLiteral("[#*_`~]"), QStringLiteral("g")).replace(t, QString());
    // This has to follow the tag passes, because the spaces they put in may sit next to others.
    t = Regex(QStringLiteral("\\s+"), QStringLiteral("g")).replace(t, QStringLiteral(" "));
    t = text::trim(t);
    return t.isEmpty() ? text::trim(input) : t;
}

TEST(ReplyFoldTest, SnippetCleaningMatchesThePatternPasses) {
    const QStringList cases{
        QStringLiteral("<a <p>x"), QStringLiteral("<<p>>"), QStringLiteral("<>a<>"), QStringLiteral("</ p>x"),
        QStringLiteral("</p"), QStringLiteral("<h7>a</h0>"), QStringLiteral("<DIV class=x>a</Div>"),
        QStringLiteral("<li"), QStringLiteral("a * _b_ ~ c"), QStringLiteral("a\u00a0\u2028b\u0085c"),
        QStringLiteral("\u0085 x \u0085"), QStringLiteral("**"), QStringLiteral("<b></b>"),
        QStringLiteral("a<br/>\n\n<br>b"), QStringLiteral("x<pre"), QStringLiteral("<\u00a0>q"),
        QStringLiteral("\ufeffone\t\ttwo"), QStringLiteral("<brx>y<LIST>z"),
    };
    for (const QString& c : cases) EXPECT_EQ(fold::cleanSnippet(c), cleanedByPatterns(c)) << c.toStdString();
    // Short texts over an alphabet of the characters the passes look at.
    const QString alphabet = QStringLiteral("<>/pPdivbrlhH16# *_`~ \t\n\u00a0\u0085x");
    // A fixed seed gives the same 3000 texts on each run, so a mismatch can be repeated. Lengths
    // run from 0 to 11, which includes the empty text.
    std::mt19937 random(72);
    for (int n = 0; n < 3000; ++n) {
        QString t;
        const int length = int(random() % 12);
        for (int k = 0; k < length; ++k) t += alphabet[qsizetype(random() % alphabet.size())];
        ASSERT_EQ(fold::cleanSnippet(t), cleanedByPatterns(t)) << t.toStdString();
    }
}

}  // namespace
}  // namespace tovik::rovivod_ai
