/*
 * Folds chat updates into the workspace state: stateForChatUpdate takes the current state and one
 * update and returns a changed copy, or nothing when there is nothing to change. Browser updates
 * touch only maps keyed by agent; the others replace the placeholder message of the running reply.
 * An update that ends the run also refreshes the agent's roster entry and clears the run tracking.
 * Helpers carry refused tools and connected apps over from the old message, since a newer list may
 * not know of them. The input state is not modified, so the caller has to put the result in place.
 */
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_fold.h"

#include "platform/text/trim.h"

#include <QSet>
#include <QTime>

namespace tovik::rovivod_ai {

AgentItem RovivodAiLoaded::activeAgent() const {
    for (const AgentItem& a : agents)
        if (a.id == selectedAgentId) return a;
    if (!agents.isEmpty()) return agents.first();
    return AgentItem{QStringLiteral("default"),
                     QStringLiteral("Assistant"),
                     QStringLiteral("Ready to help"),
                     QString(),
                     AgentIcon::robot,
                     0xFF0183FF,
                     AgentAvatarShape::circle,
                     false};
}

// Looks up the selection itself, without the fallbacks of activeAgent. A missing entry gives an
// empty optional, while a stored empty string would come back as a value.
std::optional<QString> RovivodAiLoaded::currentBrowserScreenshot() const {
    const auto it = browserScreenshotByAgent.constFind(selectedAgentId);
    return it == browserScreenshotByAgent.cend() ? std::nullopt : std::optional<QString>(*it);
}

// stateForChatUpdate drops the screenshot when it stores this message and the message when it
// stores a screenshot. clearedRunTracking removes only the screenshot, so the message outlasts the
// run.
std::optional<QString> RovivodAiLoaded::currentBrowserClosedMessage() const {
    const auto it = browserClosedMessageByAgent.constFind(selectedAgentId);
    return it == browserClosedMessageByAgent.cend() ? std::nullopt : std::optional<QString>(*it);
}

namespace fold {
namespace {

// Used both to fill in an empty status and, in completed, to recognise that filler again. Both
// places need the same string, or the filler would end up as the text of a reply.
const QString kWorking = QStringLiteral("Working on it...");

bool blank(const QString& t) {
    return text::trim(t).isEmpty();
}

// An empty list counts as "not supplied", so a record cannot clear a list this way, only replace
// it.
template <typename T>
QList<T> nonEmptyOr(const QList<T>& preferred, const QList<T>& fallback) {
    return preferred.isEmpty() ? fallback : preferred;
}

// Presence decides, not content: an optional holding 0 or an empty string still wins over the
// fallback.
template <typename T>
std::optional<T> presentOr(const std::optional<T>& preferred, const std::optional<T>& fallback) {
    return preferred ? preferred : fallback;
}

// The parts of a finished reply that the service's record brings, each in place of the placeholder's
// when the record has it.
void takeServerParts(ChatMessage& m, const ChatMessage& server, const ChatMessage& old) {
    m.artifacts = nonEmptyOr(server.artifacts, old.artifacts);
    m.sources = nonEmptyOr(server.sources, old.sources);
    m.followUps = server.followUps.isEmpty() ? old.followUps : server.followUps;
    m.htmlCodePreview = presentOr(server.htmlCodePreview, old.htmlCodePreview);
    m.shoppingResult = presentOr(server.shoppingResult, old.shoppingResult);
    m.usage = presentOr(server.usage, old.usage);
    m.adMetadata = presentOr(server.adMetadata, old.adMetadata);
    // Merged rather than chosen: the record's list wins, but an app already connected in the
    // placeholder stays connected.
    m.connectRequiredApps = keepConnectedApps(server.connectRequiredApps, old.connectRequiredApps);
}

// The placeholder of a terminal update: the fields the table gives, on a copy of the old one.
ChatMessage completed(const ChatMessage& old, const ChatMessage& server, const QString& runId) {
    ChatMessage m = old;
    // The message takes its lasting id here. A later update that still uses the old placeholder id
    // then finds no message, and at most clears the run tracking.
    m.id = !server.id.isEmpty() ? server.id : !runId.isEmpty() ? runId : old.id;
    // The service's text comes first, then what was streamed, then the last status if it says
    // something specific. With both texts blank, a status of "Reading the page" becomes the reply,
    // while "Thinking" or the working filler leaves the text empty.
    if (!blank(server.text))
        m.text = server.text;
    else if (!blank(old.text))
        m.text = old.text;
    else if (old.statusText && !blank(*old.statusText) && *old.statusText != QLatin1String("Thinking") &&
             *old.statusText != kWorking)
        m.text = *old.statusText;
    else
        m.text = QString();
    if (!runId.isEmpty()) m.runId = runId;
    m.tools = keepRefusedTools(nonEmptyOr(server.tools, old.tools), old.tools);
    takeServerParts(m, server, old);
    m.inputTokens = presentOr(server.inputTokens, old.inputTokens);
    m.outputTokens = presentOr(server.outputTokens, old.outputTokens);
    m.state = AgentActionState::idle;
    return m;
}

// The message keeps its id. Text that was already streamed stays and the failure goes into error:
// "Half an answer" with "Timeout" keeps the first as text and the second as error. With no text on
// either side, "Timeout" itself becomes the text and error is emptied, so it is not stored twice.
ChatMessage failed(const ChatMessage& old, const AgentChatFailed& f) {
    ChatMessage m = old;
    const QString shown = f.error.isEmpty() ? QStringLiteral("The agent could not reply.") : f.error;
    const std::optional<ChatMessage>& partial = f.message;
    const bool hadText = !blank(old.text);
    m.text = hadText ? old.text : partial && !blank(partial->text) ? partial->text : shown;
    m.error = hadText ? std::optional<QString>(shown) : std::nullopt;
    // No further progress is expected after a failure, so steps still starting or running are
    // turned into errors, while steps the user refused keep that phase.
    m.tools = settleFailedTools(
        keepRefusedTools(partial && !partial->tools.isEmpty() ? partial->tools : old.tools, old.tools));
    // The fields not named here, such as follow-ups and usage, stay as the placeholder had them.
    if (partial) {
        m.htmlCodePreview = presentOr(partial->htmlCodePreview, old.htmlCodePreview);
        m.shoppingResult = presentOr(partial->shoppingResult, old.shoppingResult);
        m.artifacts = nonEmptyOr(partial->artifacts, old.artifacts);
        m.sources = nonEmptyOr(partial->sources, old.sources);
    }
    m.state = AgentActionState::idle;
    return m;
}

// The preference is the reverse of completed: the text the user had when stopping wins over the
// service's, so it does not change afterwards. The fixed sentence is used only when both are
// blank.
ChatMessage stopped(const ChatMessage& old, const ChatMessage& server, const QString& runId) {
    ChatMessage m = old;
    m.id = !server.id.isEmpty() ? server.id : !runId.isEmpty() ? runId : old.id;
    m.text = !blank(old.text)      ? old.text
             : !blank(server.text) ? server.text
                                   : QStringLiteral("Reply stopped.");
    // From here on stateForChatUpdate ignores updates aimed at this message, so late deltas cannot
    // revive it.
    m.stopped = true;
    m.tools = {};
    takeServerParts(m, server, old);
    m.state = AgentActionState::idle;
    return m;
}

// The non-terminal placeholder changes; none for the updates that leave it.
std::optional<ChatMessage> changed(const ChatMessage& old, const AgentChatUpdate& update) {
    using C = ChatMessage::Changes;
    const auto thinking = AgentActionState::thinking;
    // Types without a branch fall to the last else and give nothing; terminal and browser updates
    // are dealt with by the caller before this. A new branch has to name its fields in the order
    // Changes declares them, as designated initialisers require.
    return std::visit(
        [&](const auto& u) -> std::optional<ChatMessage> {
            using T = std::decay_t<decltype(u)>;
            if constexpr (std::is_same_v<T, AgentChatRunStarted>) {
                return old.copyWith(C{.runId = u.runId});
            } else if constexpr (std::is_same_v<T, AgentChatStatus>) {
                return old.copyWith(
                    C{.statusText = u.status.isEmpty() ? kWorking : u.status, .state = thinking});
            } else if constexpr (std::is_same_v<T, AgentChatToolStepUpdated>) {
                const QString label = u.step.displayLabel();
                C c{.state = thinking, .tools = keepRefusedTools(u.steps, old.tools)};
                // A step without a label leaves the previous status standing instead of blanking
                // it.
                if (!label.isEmpty()) c.statusText = label;
                return old.copyWith(std::move(c));
            } else if constexpr (std::is_same_v<T, AgentChatMessageDelta>) {
                // Replaces the text, does not append to it, so the update has to carry the whole
                // reply so far.
                return old.copyWith(C{.text = u.text, .state = thinking});
            } else if constexpr (std::is_same_v<T, AgentChatMessageReset>) {
                return old.copyWith(C{.text = QString(), .state = thinking});
            } else if constexpr (std::is_same_v<T, AgentChatSourceAdded>) {
                return old.copyWith(C{.sources = u.sources});
            } else if constexpr (std::is_same_v<T, AgentChatShoppingReceived>) {
                return old.copyWith(C{.shoppingResult = u.result});
            } else if constexpr (std::is_same_v<T, AgentChatHtmlPreviewUpdated>) {
                return old.copyWith(C{.htmlCodePreview = u.html});
            } else if constexpr (std::is_same_v<T, AgentChatArtifactsUpdated>) {
                return old.copyWith(C{.artifacts = u.artifacts});
            } else if constexpr (std::is_same_v<T, AgentChatFollowUpsUpdated>) {
                return old.copyWith(C{.followUps = u.followUps});
            } else if constexpr (std::is_same_v<T, AgentChatAdMetadataUpdated>) {
                return old.copyWith(C{.adMetadata = u.metadata});
            } else if constexpr (std::is_same_v<T, AgentChatUsageUpdated>) {
                return old.copyWith(C{.inputTokens = u.usage.tokens.prompt,
                                      .outputTokens = u.usage.tokens.completion,
                                      .usage = u.usage});
            } else if constexpr (std::is_same_v<T, AgentChatConnectRequired>) {
                return old.copyWith(
                    C{.connectRequiredApps = keepConnectedApps(u.apps, old.connectRequiredApps)});
            } else {
                return std::nullopt;
            }
        },
        update);
}

}  // namespace

std::optional<RovivodAiLoaded> stateForChatUpdate(const QString& agentId, const RovivodAiLoaded& state,
                                                  const QString& placeholderId, const AgentChatUpdate& update,
                                                  const QString& runId, const QString& timeText) {
    // Browser updates come before the message search because they belong to the agent, not to a
    // message, and apply even when the placeholder is gone.
    if (const auto* shot = std::get_if<AgentChatBrowserScreenshot>(&update)) {
        // An oversized image is dropped and the previous screenshot stays; one of exactly the
        // limit is accepted.
        if (shot->image.size() > kMaxScreenshotChars) return std::nullopt;
        // An unchanged image is no change, unless a closing message is present: then the same
        // image must still go through to remove that message.
        if (state.browserScreenshotByAgent.value(agentId) == shot->image &&
            !state.browserClosedMessageByAgent.contains(agentId))
            return std::nullopt;
        RovivodAiLoaded next = state;
        next.browserScreenshotByAgent.insert(agentId, shot->image);
        next.browserClosedMessageByAgent.remove(agentId);
        return next;
    }
    if (const auto* closed = std::get_if<AgentChatBrowserClosed>(&update)) {
        const QString message = text::trim(closed->message);
        const bool hasShot = state.browserScreenshotByAgent.contains(agentId);
        const auto shown = state.browserClosedMessageByAgent.constFind(agentId);
        const bool hasClosed = shown != state.browserClosedMessageByAgent.cend();
        // With a screenshot to remove there is always a change. Without one, nothing changes if no
        // message came and none is shown, or if the message shown equals the new one; an empty
        // message over a shown "Closed" still clears it.
        if (!hasShot && ((message.isEmpty() && !hasClosed) || (hasClosed && *shown == message)))
            return std::nullopt;
        RovivodAiLoaded next = state;
        next.browserScreenshotByAgent.remove(agentId);
        if (message.isEmpty())
            next.browserClosedMessageByAgent.remove(agentId);
        else
            next.browserClosedMessageByAgent.insert(agentId, message);
        return next;
    }
    const bool terminal = isTerminal(update);
    const auto conversation = state.agentConversations.constFind(agentId);
    qsizetype at = -1;
    // Searches from the end, where a running reply normally sits; if an id occurs twice, the later
    // message is taken.
    if (conversation != state.agentConversations.cend())
        for (qsizetype i = conversation->size() - 1; i >= 0 && at < 0; --i)
            if ((*conversation)[i].id == placeholderId) at = i;
    if (at < 0) {
        // Without its message an ordinary update has nothing to act on, but a terminal one must
        // still end the run, or the agent would stay marked as thinking.
        if (!terminal) return std::nullopt;
        return clearedRunTracking(state, agentId, std::holds_alternative<AgentChatFailed>(update));
    }
    // Refers into the input state, which stays untouched; the edits below go to copies, so this is
    // still valid when the tools are compared at the end.
    const ChatMessage& old = (*conversation)[at];
    // Even a terminal update is dropped here: a reply stopped through this function had its run
    // tracking cleared in that same step.
    if (old.stopped.value_or(false)) return std::nullopt;

    ChatMessage fresh;
    if (const auto* c = std::get_if<AgentChatCompleted>(&update))
        fresh = completed(old, c->message, runId);
    else if (const auto* f = std::get_if<AgentChatFailed>(&update))
        fresh = failed(old, *f);
    else if (const auto* s = std::get_if<AgentChatStopped>(&update))
        fresh = stopped(old, s->message, runId);
    else if (auto c = changed(old, update))
        fresh = std::move(*c);
    else
        return std::nullopt;
    // Saves a state change when a repeated update alters nothing. Terminal updates go on
    // regardless, since the run tracking has to be cleared even if the message stays equal.
    if (!terminal && fresh == old) return std::nullopt;

    RovivodAiLoaded next = state;
    QList<ChatMessage> list = *conversation;
    list[at] = fresh;
    next.agentConversations.insert(agentId, list);
    if (!terminal) return next;

    const QString snippet = !blank(fresh.text)                              ? fresh.text
                            : fresh.statusText && !blank(*fresh.statusText) ? *fresh.statusText
                                                                            : QString();
    // With neither text nor status the roster keeps its old snippet, and also its order, because
    // the refresh moves the agent to the front.
    if (!snippet.isEmpty())
        next.agents = updateAgentRosterSnippet(agentId, next.agents, snippet,
                                               timeText.isEmpty() ? formatCurrentTime() : timeText);
    const bool wasFailure = std::holds_alternative<AgentChatFailed>(update);
    next = clearedRunTracking(std::move(next), agentId, wasFailure);
    // Both versions are checked because the new one may have lost the evidence: stopped empties
    // the tools, and completed may take the service's list instead. The counter goes up by one
    // even if both match.
    if (chatCreatedSchedule(old) || chatCreatedSchedule(fresh)) ++next.scheduleTaskReloadTick;
    return next;
}

// Ends the run for this agent in each collection at once. Only a failure passes true, so a stopped
// reply also counts as completed.
RovivodAiLoaded clearedRunTracking(RovivodAiLoaded state, const QString& agentId, bool failed) {
    state.thinkingAgentIds.remove(agentId);
    state.needsInputAgentIds.remove(agentId);
    state.activeRunIdByAgent.remove(agentId);
    state.browserScreenshotByAgent.remove(agentId);
    if (failed)
        state.completedAgentIds.remove(agentId);
    else
        state.completedAgentIds.insert(agentId);
    return state;
}

// The phase is compared in lower case, so "Running" becomes "error" while "done" stays. If no step
// matched, the original list is returned.
QList<AgentToolCallSummary> settleFailedTools(const QList<AgentToolCallSummary>& tools) {
    bool any = false;
    QList<AgentToolCallSummary> out = tools;
    for (AgentToolCallSummary& t : out) {
        const QString phase = t.phase.toLower();
        if (phase == QLatin1String("start") || phase == QLatin1String("running")) {
            t = t.copyWith(QStringLiteral("error"));
            any = true;
        }
    }
    return any ? out : tools;
}

// Matches steps by call id: if call c1 was refused before and the fresh list reports it as "done",
// it is set back to refused. Steps without an id are not tracked, and a refused step missing from
// the fresh list is not added again.
QList<AgentToolCallSummary> keepRefusedTools(const QList<AgentToolCallSummary>& fresh,
                                             const QList<AgentToolCallSummary>& old) {
    QSet<QString> refused;
    for (const AgentToolCallSummary& t : old)
        if (t.phase == QStringView(kRefusedPhase) && !t.callId.isEmpty()) refused.insert(t.callId);
    if (refused.isEmpty()) return fresh;
    QList<AgentToolCallSummary> out = fresh;
    for (AgentToolCallSummary& t : out)
        if (refused.contains(t.callId)) t = t.copyWith(QString::fromUtf16(kRefusedPhase));
    return out;
}

// Marks the first step with this call id. If the step has not been reported yet, one is appended,
// so that keepRefusedTools can find the refusal when the real step arrives.
QList<AgentToolCallSummary> refuseTool(QList<AgentToolCallSummary> tools, const QString& callId,
                                       const QString& toolName) {
    for (AgentToolCallSummary& t : tools)
        if (t.callId == callId) {
            t = t.copyWith(QString::fromUtf16(kRefusedPhase));
            return tools;
        }
    tools.append(
        AgentToolCallSummary{callId, toolName, QString(), QString::fromUtf16(kRefusedPhase), QString()});
    return tools;
}

// Either the id or the name is enough, ignoring case and outer spaces: "Mail " matches "mail".
// Empty values are skipped, otherwise two apps lacking an id would match each other.
bool wasConnected(const AgentConnectApp& app, const QList<AgentConnectApp>& previous) {
    const QString id = app.id.trimmed().toLower();
    const QString name = app.name.trimmed().toLower();
    for (const AgentConnectApp& p : previous) {
        if (!p.connected) continue;
        if (!id.isEmpty() && p.id.trimmed().toLower() == id) return true;
        if (!name.isEmpty() && p.name.trimmed().toLower() == name) return true;
    }
    return false;
}

// Connection only moves from off to on here: a fresh entry marked unconnected becomes connected if
// it was so before. An empty fresh list keeps the previous one whole, but a filled one drops apps
// it does not name.
QList<AgentConnectApp> keepConnectedApps(const QList<AgentConnectApp>& fresh,
                                         const QList<AgentConnectApp>& previous) {
    if (fresh.isEmpty()) return previous;
    QList<AgentConnectApp> out = fresh;
    for (AgentConnectApp& app : out)
        if (!app.connected && wasConnected(app, previous)) app.connected = true;
    return out;
}

bool chatCreatedSchedule(const ChatMessage& message) {
    for (const AgentToolCallSummary& t : message.tools)
        if (t.name == QLatin1String("schedule_task") && t.phase == QLatin1String("done")) return true;
    return false;
}

namespace {

// \s as the pattern engine reads it: what trimming takes but U+0085.
bool isSpace(char16_t c) {
    return c != 0x0085 && text::isTrimmable(c);
}

bool isMarkdownMark(char16_t c) {
    return c == u'#' || c == u'*' || c == u'_' || c == u'`' || c == u'~';
}

char16_t lowerAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// The length of a block tag at `at` ("<", an optional "/", p, div, br, li or h1-h6 in any case,
// then anything up to the first ">"), or 0.
qsizetype blockTagAt(QStringView s, qsizetype at) {
    qsizetype i = at + 1;
    if (i < s.size() && s[i] == u'/') ++i;
    // Tests the bound before reading, so a tag cut off at the end of the text simply fails to
    // match.
    const auto is = [&](qsizetype k, char16_t c) { return k < s.size() && lowerAscii(s[k].unicode()) == c; };
    qsizetype name = 0;
    // Only the first letters of the name are compared, so "<pre>" matches through p and gives 5,
    // "</div>" gives 6 and "<strong>" gives 0.
    if (is(i, u'p')) name = 1;
    else if (is(i, u'd') && is(i + 1, u'i') && is(i + 2, u'v')) name = 3;
    else if ((is(i, u'b') && is(i + 1, u'r')) || (is(i, u'l') && is(i + 1, u'i'))) name = 2;
    else if (is(i, u'h') && i + 1 < s.size() && s[i + 1] >= u'1' && s[i + 1] <= u'6') name = 2;
    if (name == 0) return 0;
    const qsizetype close = s.indexOf(u'>', i + name);
    return close < 0 ? 0 : close + 1 - at;
}

}  // namespace

// Reduces a reply to one line of plain text: "<p>**Hi**</p>", a line break and "- a" become "Hi -
// a". The result is empty only if the input holds nothing but white space.
QString cleanSnippet(const QString& input) {
    // A finished reply's whole text comes here (a long one is hundreds of kilobytes, on the GUI
    // thread as the reply ends): one pass over it per step, not a pattern search per step.
    if (input.isEmpty()) return QString();
    const QStringView in(input);
    bool dirty = false;
    // Looks for a reason to rewrite and stops at the first: a tag opener, a mark, two white space
    // characters in a row, or one that is not a plain space. Text without these is only trimmed,
    // with no buffers built.
    for (qsizetype i = 0; i < in.size() && !dirty; ++i) {
        const char16_t c = in[i].unicode();
        dirty = c == u'<' || isMarkdownMark(c) ||
                (isSpace(c) && (c != u' ' || (i + 1 < in.size() && isSpace(in[i + 1].unicode()))));
    }
    if (!dirty) return text::trim(input);
    // Block tags become spaces, then every other tag goes.
    QString blocks;
    blocks.reserve(input.size());
    for (qsizetype i = 0; i < in.size();) {
        const qsizetype n = in[i] == u'<' ? blockTagAt(in, i) : 0;
        if (n > 0) {
            // The space keeps words apart: "one<br>two" becomes "one two", not "onetwo".
            blocks += u' ';
            i += n;
        } else {
            blocks += in[i++];
        }
    }
    QString t;
    t.reserve(blocks.size());
    const QStringView b(blocks);
    for (qsizetype i = 0; i < b.size();) {
        // An empty "<>" and a "<" with no ">" after it stay as text, so "a < b" survives, whereas
        // "a < b > c" loses the middle and ends as "a c".
        if (b[i] == u'<' && i + 1 < b.size() && b[i + 1] != u'>') {
            if (const qsizetype close = b.indexOf(u'>', i + 1); close >= 0) {
                i = close + 1;
                continue;
            }
        }
        t += b[i++];
    }
    // Markdown marks go; then each run of white space (runs the marks split join) is one space.
    QString out;
    out.reserve(t.size());
    bool inSpace = false;
    for (const QChar ch : std::as_const(t)) {
        const char16_t c = ch.unicode();
        // Skipping a mark leaves inSpace alone, which is what joins the spaces around it: "a * b"
        // gives "a b".
        if (isMarkdownMark(c)) continue;
        if (isSpace(c)) {
            if (!inSpace) out += u' ';
            inSpace = true;
            continue;
        }
        out += ch;
        inSpace = false;
    }
    out = text::trim(out);
    // Text made only of marks or tags would vanish, so "***" comes back as it was.
    return out.isEmpty() ? text::trim(input) : out;
}

// Returns the roster with the updated agent first and the others in their old order: updating B in
// A, B, C gives B, A, C. Blank text or an unknown id returns it unchanged.
QList<AgentItem> updateAgentRosterSnippet(const QString& agentId, const QList<AgentItem>& roster,
                                          const QString& snippet, const QString& time) {
    const QString cleaned = cleanSnippet(snippet);
    if (cleaned.isEmpty()) return roster;
    qsizetype at = -1;
    for (qsizetype i = 0; i < roster.size() && at < 0; ++i)
        if (roster[i].id == agentId) at = i;
    if (at < 0) return roster;
    const AgentItem& agent = roster[at];
    // An agent not yet named takes its name from the reply. "Assistant" answering "Hi there"
    // becomes "Hi there", and as name and snippet are then equal, the next reply renames it again.
    // A name that differs from the snippet is kept.
    const QString name =
        agent.name == agent.snippet || agent.name == QLatin1String("Assistant") || agent.name.isEmpty()
            ? cleaned
            : agent.name;
    QList<AgentItem> out{agent.copyWith(name, cleaned, time.isEmpty() ? formatCurrentTime() : time)};
    for (qsizetype i = 0; i < roster.size(); ++i)
        if (i != at) out.append(roster[i]);
    return out;
}

// Twelve-hour clock with fixed English suffixes: 0:05 gives "12:05 AM", 12:00 gives "12:00 PM" and
// 13:07 gives "1:07 PM". Expects a valid time.
QString formatTime(const QTime& t) {
    const int h = t.hour();
    return QStringLiteral("%1:%2 %3")
        .arg(h % 12 == 0 ? 12 : h % 12)
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(h < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

// Reads the local clock, so the fold gives repeatable results only when the caller supplies the
// time text.
QString formatCurrentTime() {
    return formatTime(QTime::currentTime());
}

}  // namespace fold
}  // namespace tovik::rovivod_ai
