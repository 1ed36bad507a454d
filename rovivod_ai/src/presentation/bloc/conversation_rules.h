// The conversation rules that loading, the run road and the polls share: the message id
// vocabulary, the active-run placeholder, the colour fill of the service's messages, the merge of a
// polled page into the local list and the tests of the backend recovery. Pure functions.
#pragma once

#include "rovivod_ai/src/domain/entities/agent_item.h"

#include <QSet>

#include <exception>

namespace tovik::rovivod_ai::conversation {

// A non-empty id without the local prefixes "user_", "agent_thinking_", "active_run_", "temp_".
bool isServerMessageId(const QString& id);
// An id of a message made here and not yet known to the service: "user_", "agent_thinking_", "temp_".
bool isLocalOnlyMessageId(const QString& id);

ChatMessage activeRunPlaceholder(const QString& runId, std::optional<ArgbColor> color,
                                 std::optional<AgentAvatarShape> shape);
// Appends the placeholder unless a message is in the thinking state already.
QList<ChatMessage> withActiveRunPlaceholder(QList<ChatMessage> messages, const QString& runId,
                                            const AgentItem* agent);
// A fetched page with the messages of `now` whose ids are in neither `before` (the list when the
// fetch began) nor the page: what the person sent, and its reply, while the page was on its way.
QList<ChatMessage> withMessagesAddedMeanwhile(QList<ChatMessage> page, const QList<ChatMessage>& now,
                                              const QSet<QString>& before);
// Agent messages without a colour or shape take the agent's.
QList<ChatMessage> colourFilled(const QList<ChatMessage>& messages, const AgentItem* agent);
const AgentItem* findAgent(const QList<AgentItem>& roster, const QString& id);

// The order of messages by creation time: parsed times first in time order, absent or unreadable
// times after them (a strict weak order, so sorting is well defined).
std::optional<QDateTime> createdAtOf(const ChatMessage& message);
bool createdBefore(const ChatMessage& a, const ChatMessage& b);
// The id to page older messages from: the oldest message with a server id, or none.
std::optional<QString> olderMessagesCursor(const QList<ChatMessage>& messages);

// The newest local message with a server id; the oldest server message of a page by creation time.
std::optional<QString> newestServerMessageId(const QList<ChatMessage>& messages);
std::optional<QString> oldestServerMessageId(const QList<ChatMessage>& messages);
// The same sender and the same non-empty trimmed text.
bool sameVisibleMessage(const ChatMessage& a, const ChatMessage& b);
// The newest message with text, skipping the active-run placeholder.
const ChatMessage* newestSnippetMessage(const QList<ChatMessage>& messages);

QList<ChatMessage> mergePolledConversation(const QList<ChatMessage>& local,
                                           const QList<ChatMessage>& service);
QList<ChatMessage> messagesForPolledRun(const std::optional<QString>& runId, std::optional<ArgbColor> color,
                                        std::optional<AgentAvatarShape> shape,
                                        const QList<ChatMessage>& list);
bool samePolledThread(const QList<ChatMessage>& a, const QList<ChatMessage>& b);
bool messageHasBackendContent(const ChatMessage& m);
bool sameBackendContent(const ChatMessage& a, const ChatMessage& b);
// The service holds an agent turn that the local list does not show (yet, or not the same).
bool backendTurnVisible(const QList<ChatMessage>& local, const QList<ChatMessage>& service);
// The service's newest user message is the one just sent (`prompt`, trimmed; any when it is empty):
// only then can a turn it holds be the reply to that send.
bool serviceHoldsTheSend(const QList<ChatMessage>& service, const QString& prompt);
QString backendSnippet(const QList<ChatMessage>& list);

// Network errors by type or by their text ("socket", "network", "connection", ...).
bool isNetworkError(const std::exception_ptr& error);
// The message of a failure or API exception; the text form of anything else.
QString errorText(const std::exception_ptr& error);

}  // namespace tovik::rovivod_ai::conversation
