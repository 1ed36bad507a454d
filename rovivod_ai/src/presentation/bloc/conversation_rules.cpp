/*
 * Holds the list and id rules by which a local conversation and the pages fetched from the service
 * become one thread. A message's origin is read from its id prefix, and most rules build on that
 * test, on the thinking state or on trimmed text. The merging functions work on copies and return
 * a new list, so the caller decides when a result becomes the shown state. Time order comes from
 * createdBefore, whereas the "newest" lookups trust the list's own order and scan from its end. No
 * state is kept between calls.
 */
#include "rovivod_ai/src/presentation/bloc/conversation_rules.h"

#include "core/errors/exceptions.h"
#include "platform/async/error_text.h"
#include "platform/text/trim.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>

namespace tovik::rovivod_ai::conversation {
namespace {

bool isThinking(const ChatMessage& m) {
    return m.state == AgentActionState::thinking;
}

QString trimmed(const std::optional<QString>& t) {
    return t ? text::trim(*t) : QString();
}

}  // namespace

// Not the exact opposite of isLocalOnlyMessageId: an empty id and an "active_run_" id fail both
// tests. A new local prefix has to be added here, or its ids would be taken for server ids and
// used as paging cursors.
bool isServerMessageId(const QString& id) {
    return !id.isEmpty() && !id.startsWith(QLatin1String("user_")) &&
           !id.startsWith(QLatin1String("agent_thinking_")) && !id.startsWith(QLatin1String("active_run_")) &&
           !id.startsWith(QLatin1String("temp_"));
}

bool isLocalOnlyMessageId(const QString& id) {
    return id.startsWith(QLatin1String("user_")) || id.startsWith(QLatin1String("agent_thinking_")) ||
           id.startsWith(QLatin1String("temp_"));
}

// The id is built from the run id, so the same run gives the same placeholder id each time: run
// "r7" becomes "active_run_r7". Other functions here find and drop the placeholder by that prefix.
ChatMessage activeRunPlaceholder(const QString& runId, std::optional<ArgbColor> color,
                                 std::optional<AgentAvatarShape> shape) {
    ChatMessage m;
    m.id = QStringLiteral("active_run_") + runId;
    m.sender = MessageSender::agent;
    m.text = QStringLiteral("Working on it...");
    m.state = AgentActionState::thinking;
    m.runId = runId;
    m.agentColor = color;
    m.agentShape = shape;
    return m;
}

QList<ChatMessage> withActiveRunPlaceholder(QList<ChatMessage> messages, const QString& runId,
                                            const AgentItem* agent) {
    // One thinking bubble is enough: a message that is already thinking, whatever its id, stands
    // for the run and the list goes back unchanged.
    if (std::any_of(messages.cbegin(), messages.cend(), isThinking)) return messages;
    messages.append(
        activeRunPlaceholder(runId, agent ? std::optional<ArgbColor>(agent->color) : std::nullopt,
                             agent ? std::optional<AgentAvatarShape>(agent->shape) : std::nullopt));
    return messages;
}

// The page decides about everything known before the fetch: an id in `before` that the page lacks
// is dropped, not restored. With before {a, b}, page [a, c] and now [a, b, d], the result is [a,
// c, d].
QList<ChatMessage> withMessagesAddedMeanwhile(QList<ChatMessage> page, const QList<ChatMessage>& now,
                                              const QSet<QString>& before) {
    QSet<QString> known = before;
    for (const ChatMessage& m : page) known.insert(m.id);
    for (const ChatMessage& m : now)
        if (!known.contains(m.id)) page.append(m);
    return page;
}

// Fills gaps only, so a colour or shape the message already has stays, and user messages are left
// alone. Without an agent the list comes back as it was.
QList<ChatMessage> colourFilled(const QList<ChatMessage>& messages, const AgentItem* agent) {
    if (!agent) return messages;
    QList<ChatMessage> out = messages;
    for (ChatMessage& m : out) {
        if (m.sender != MessageSender::agent) continue;
        if (!m.agentColor) m.agentColor = agent->color;
        if (!m.agentShape) m.agentShape = agent->shape;
    }
    return out;
}

// The result points into `roster`, so it is valid only while that list lives and is not changed.
// Null means that no agent has the id.
const AgentItem* findAgent(const QList<AgentItem>& roster, const QString& id) {
    for (const AgentItem& a : roster)
        if (a.id == id) return &a;
    return nullptr;
}

std::optional<QDateTime> createdAtOf(const ChatMessage& message) {
    if (!message.createdAt) return std::nullopt;
    QDateTime t = QDateTime::fromString(*message.createdAt, Qt::ISODateWithMs);
    // The second, plainer ISO format is tried only when the one with milliseconds did not parse.
    // Text that fits neither counts as no time at all.
    if (!t.isValid()) t = QDateTime::fromString(*message.createdAt, Qt::ISODate);
    return t.isValid() ? std::optional<QDateTime>(t) : std::nullopt;
}

bool createdBefore(const ChatMessage& a, const ChatMessage& b) {
    const auto ta = createdAtOf(a);
    const auto tb = createdAtOf(b);
    if (ta && tb) return *ta < *tb;
    // A dated message goes before an undated one. Two undated ones compare as equal, and the
    // stable sorts of the callers then keep them in list order.
    return ta.has_value() && !tb.has_value();
}

std::optional<QString> olderMessagesCursor(const QList<ChatMessage>& messages) {
    QList<ChatMessage> candidates;
    for (const ChatMessage& m : messages)
        if (!isThinking(m) && isServerMessageId(m.id)) candidates.append(m);
    if (candidates.isEmpty()) return std::nullopt;
    std::stable_sort(candidates.begin(), candidates.end(), createdBefore);
    return candidates.first().id;
}

// Goes by position in the list, not by creation time, so it relies on the caller keeping the
// newest message last.
std::optional<QString> newestServerMessageId(const QList<ChatMessage>& messages) {
    for (qsizetype i = messages.size() - 1; i >= 0; --i)
        if (isServerMessageId(messages[i].id)) return messages[i].id;
    return std::nullopt;
}

// Unlike olderMessagesCursor, this one also accepts a message in the thinking state if its id is a
// server id.
std::optional<QString> oldestServerMessageId(const QList<ChatMessage>& messages) {
    QList<ChatMessage> sorted = messages;
    std::stable_sort(sorted.begin(), sorted.end(), createdBefore);
    for (const ChatMessage& m : sorted)
        if (isServerMessageId(m.id)) return m.id;
    return std::nullopt;
}

bool sameVisibleMessage(const ChatMessage& a, const ChatMessage& b) {
    if (a.sender != b.sender) return false;
    const QString t = text::trim(a.text);
    // Two blank messages never match, since empty text says nothing about whether they are the
    // same message.
    return !t.isEmpty() && t == text::trim(b.text);
}

// The returned pointer refers to an element of `messages` and must not outlive that list; null
// means no message has text to show.
const ChatMessage* newestSnippetMessage(const QList<ChatMessage>& messages) {
    for (qsizetype i = messages.size() - 1; i >= 0; --i) {
        if (messages[i].id.startsWith(QLatin1String("active_run_"))) continue;
        if (!text::trim(messages[i].text).isEmpty()) return &messages[i];
    }
    return nullptr;
}

// Where both sides hold an id, the service's version wins. Local messages the service does not
// list are kept and come first, then the whole service list follows in its own order. Local
// [user_1, a, active_run_r] with service [a, b] gives [user_1, a, b]; thinking messages go too,
// because the poll brings their current form.
QList<ChatMessage> mergePolledConversation(const QList<ChatMessage>& local,
                                           const QList<ChatMessage>& service) {
    QSet<QString> serviceIds;
    for (const ChatMessage& m : service) serviceIds.insert(m.id);
    QList<ChatMessage> out;
    for (const ChatMessage& m : local)
        if (!isThinking(m) && !m.id.startsWith(QLatin1String("active_run_")) && !serviceIds.contains(m.id))
            out.append(m);
    out.append(service);
    return out;
}

// Old placeholders are removed first, so a finished run (no run id, or an empty one) leaves none
// behind. A running one gets exactly one back, unless a message in the list is thinking already.
QList<ChatMessage> messagesForPolledRun(const std::optional<QString>& runId, std::optional<ArgbColor> color,
                                        std::optional<AgentAvatarShape> shape,
                                        const QList<ChatMessage>& list) {
    QList<ChatMessage> out;
    for (const ChatMessage& m : list)
        if (!m.id.startsWith(QLatin1String("active_run_"))) out.append(m);
    if (runId && !runId->isEmpty() && std::none_of(out.cbegin(), out.cend(), isThinking))
        out.append(activeRunPlaceholder(*runId, color, shape));
    return out;
}

// Compares by position, so the same messages in another order count as a different thread.
bool samePolledThread(const QList<ChatMessage>& a, const QList<ChatMessage>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || !sameText(a[i].text, b[i].text) || a[i].state != b[i].state) return false;
    return true;
}

bool messageHasBackendContent(const ChatMessage& m) {
    if (!text::trim(m.text).isEmpty() || !trimmed(m.error).isEmpty()) return true;
    for (const AgentToolCallSummary& t : m.tools) {
        // The phase is lowered first, so "Failed" and "failed" both count. A failed tool is
        // content even without any detail text.
        const QString phase = t.phase.toLower();
        if (!text::trim(t.detail).isEmpty() || phase == QLatin1String("error") ||
            phase == QLatin1String("failed"))
            return true;
    }
    return false;
}

// Text and error are compared trimmed, so outer blanks alone make no difference; tool calls must
// match one by one, in order and exactly.
bool sameBackendContent(const ChatMessage& a, const ChatMessage& b) {
    if (text::trim(a.text) != text::trim(b.text) || trimmed(a.error) != trimmed(b.error)) return false;
    if (a.tools.size() != b.tools.size()) return false;
    for (qsizetype i = 0; i < a.tools.size(); ++i)
        if (a.tools[i].callId != b.tools[i].callId || a.tools[i].phase != b.tools[i].phase ||
            a.tools[i].detail != b.tools[i].detail)
            return false;
    return true;
}

bool backendTurnVisible(const QList<ChatMessage>& local, const QList<ChatMessage>& service) {
    // The map holds pointers into `local` instead of copies, which works because that list stays
    // unchanged for the whole call.
    QHash<QString, const ChatMessage*> byId;
    for (const ChatMessage& m : local)
        if (!m.id.isEmpty()) byId.insert(m.id, &m);
    for (qsizetype i = service.size() - 1; i >= 0; --i) {
        const ChatMessage& m = service[i];
        if (m.sender != MessageSender::agent || !messageHasBackendContent(m)) continue;
        const ChatMessage* mine = byId.value(m.id);
        // A turn unknown here or differing from the local copy is enough. Agent messages without
        // content were skipped above, so an empty reply at the service does not count as a turn.
        if (!mine || !sameBackendContent(*mine, m)) return true;
    }
    return false;
}

bool serviceHoldsTheSend(const QList<ChatMessage>& service, const QString& prompt) {
    const QString sent = text::trim(prompt);
    if (sent.isEmpty()) return true;
    for (qsizetype i = service.size() - 1; i >= 0; --i)
        if (service[i].sender == MessageSender::user) return text::trim(service[i].text) == sent;
    return false;
}

// Takes the newest message that has something to show, preferring its text, then its error, then
// the detail of its last tool that has one.
QString backendSnippet(const QList<ChatMessage>& list) {
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        const ChatMessage& m = list[i];
        if (const QString t = text::trim(m.text); !t.isEmpty()) return t;
        if (const QString e = trimmed(m.error); !e.isEmpty()) return e;
        for (qsizetype k = m.tools.size() - 1; k >= 0; --k)
            if (const QString d = text::trim(m.tools[k].detail); !d.isEmpty()) return d;
    }
    return QString();
}

QString errorText(const std::exception_ptr& error) {
    return core::userMessageOf(error).value_or(describeError(error));
}

// The type is checked first by rethrowing the exception. Anything else, also a type not derived
// from std::exception, falls through to the text test.
bool isNetworkError(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const core::NetworkFailure&) {
        return true;
    } catch (const core::NetworkException&) {
        return true;
    } catch (...) {
    }
    const QString t = errorText(error).toLower();
    // The text was lowered above, so words added to this list must be in lower case to match.
    for (const char* word : {"socket", "network", "connection", "failed host lookup", "internet"})
        if (t.contains(QLatin1String(word))) return true;
    return false;
}

}  // namespace tovik::rovivod_ai::conversation
