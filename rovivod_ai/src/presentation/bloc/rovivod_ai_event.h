// What the agent workspace tells RovivodAiBloc: the screens' events and the internal ones through
// which work that outlives a handler (a run, the index queue, the polls) changes the state.
#pragma once

#include "platform/async/completer.h"
#include "rovivod_ai/src/domain/entities/agent_item.h"
#include "rovivod_ai/src/domain/entities/scheduled_task.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_state.h"

#include <QDateTime>
#include <QHash>

#include <functional>
#include <memory>
#include <variant>

namespace tovik::rovivod_ai {

struct RovivodAiEvent {
    // The virtual destructor lets an event be deleted through a pointer to this base with its
    // strings, lists and completers released, and makes the type polymorphic, so a dynamic_cast
    // can find the concrete event.
    virtual ~RovivodAiEvent() = default;
};

// The dialogs wait on these; the bloc completes them with the result or the error.
using AgentItemCompleter = std::shared_ptr<Completer<AgentItem>>;
using DoneCompleter = std::shared_ptr<Completer<Nothing>>;

struct RovivodAiInitialized : RovivodAiEvent {
    // An empty optional means that no particular agent was asked for, which is also what default
    // construction gives.
    std::optional<QString> agentId;
    explicit RovivodAiInitialized(std::optional<QString> id = std::nullopt) : agentId(std::move(id)) {}
};
struct AgentSelected : RovivodAiEvent {
    AgentItem agent;
    bool force = false;
    explicit AgentSelected(AgentItem a, bool f = false) : agent(std::move(a)), force(f) {}
};
struct UserMessageSent : RovivodAiEvent {
    QString text;
    QList<ComposerAttachment> attachments;
    explicit UserMessageSent(QString t, QList<ComposerAttachment> a = {})
        : text(std::move(t)), attachments(std::move(a)) {}
};
// One state change of a running reply; dropped unless the run of that generation still owns the agent.
struct AgentRunStateApplied : RovivodAiEvent {
    using Transform = std::function<std::optional<RovivodAiLoaded>(const RovivodAiLoaded&)>;
    int generation = 0;
    QString agentId;
    // Takes the state as it is when the event is handled, not a copy from when the update arrived,
    // so changes made in between are kept. An empty result means nothing to change, the same
    // convention as fold::stateForChatUpdate.
    Transform transform;
    AgentRunStateApplied(int g, QString a, Transform t)
        : generation(g), agentId(std::move(a)), transform(std::move(t)) {}
};
struct PermissionDecisionSubmitted : RovivodAiEvent {
    QString messageId;
    PermissionDecision decision = PermissionDecision::pending;
    PermissionDecisionSubmitted(QString id, PermissionDecision d) : messageId(std::move(id)), decision(d) {}
};
struct OptionPromptSelected : RovivodAiEvent {
    QString messageId;
    QString optionId;
    OptionPromptSelected(QString id, QString option)
        : messageId(std::move(id)), optionId(std::move(option)) {}
};
struct CustomAgentCreated : RovivodAiEvent {
    QString name;
    AgentAvatarShape shape = AgentAvatarShape::circle;
    ArgbColor color = 0;
    // Shared, so that copies of the event and the waiting dialog refer to one result, which lives
    // until the last of them lets go.
    AgentItemCompleter completer;
    CustomAgentCreated(QString n, AgentAvatarShape s, ArgbColor c, AgentItemCompleter done)
        : name(std::move(n)), shape(s), color(c), completer(std::move(done)) {}
};
struct GroupChatCreated : RovivodAiEvent {};
// Name, shape and colour are plain values, not optionals, so the event cannot say "leave this one
// alone": the sender fills in the current value of whatever the user did not change.
struct AgentUpdated : RovivodAiEvent {
    QString agentId;
    QString name;
    AgentAvatarShape shape = AgentAvatarShape::circle;
    ArgbColor color = 0;
    AgentItemCompleter completer;
    AgentUpdated(QString id, QString n, AgentAvatarShape s, ArgbColor c, AgentItemCompleter done)
        : agentId(std::move(id)), name(std::move(n)), shape(s), color(c), completer(std::move(done)) {}
};
struct AgentDeleted : RovivodAiEvent {
    QString agentId;
    // Carries no value, only the fact that the work ended or the error that ended it.
    DoneCompleter completer;
    AgentDeleted(QString id, DoneCompleter done) : agentId(std::move(id)), completer(std::move(done)) {}
};
struct LoadMoreAgents : RovivodAiEvent {};
struct AgentsListRefreshRequested : RovivodAiEvent {};
struct LoadMoreMessages : RovivodAiEvent {};
// Without a constructor of its own, and not an aggregate because of the inherited virtual
// destructor, this event is default-constructed and then filled field by field. Whatever the
// sender skips keeps the default below: no tasks, not due, no due time.
struct ConversationRefreshRequested : RovivodAiEvent {
    QString agentId;
    QList<ScheduledTask> tasks;
    bool isDue = false;
    std::optional<QDateTime> latestDueAt;
    QHash<QString, QDateTime> dueAtByTaskId;
};
struct ScheduleConversationPollTick : RovivodAiEvent {
    QString agentId;
    // Fixed when the tick is created, so that a handler can compare it with the current number and
    // recognise a tick left over from an earlier poll.
    int generation = 0;
    ScheduleConversationPollTick(QString a, int g) : agentId(std::move(a)), generation(g) {}
};
struct AgentSessionDisposed : RovivodAiEvent {};
struct DrawerToggled : RovivodAiEvent {};
struct IndexingPauseRequested : RovivodAiEvent {};
struct IndexingResumeRequested : RovivodAiEvent {};
struct IndexingProgressReported : RovivodAiEvent {
    bool isIndexing = false;
    // An empty count differs from 0: it says that no number is known, not that nothing remains.
    std::optional<int> count;
    IndexingProgressReported(bool on, std::optional<int> c) : isIndexing(on), count(c) {}
};
struct IndexingCancelRequested : RovivodAiEvent {};
struct DrawerClosed : RovivodAiEvent {};
struct MobileChatClosed : RovivodAiEvent {};
struct UserMessageStopRequested : RovivodAiEvent {};
struct ConnectAppRequested : RovivodAiEvent {
    QString messageId;
    QString appId;
    QString appName;
    QString title;
    QString connectPath;
    QString connectUrl;
    // Starts as true, so a sender that fills in only the ids and titles reports a connected app;
    // the opposite has to be assigned explicitly.
    bool connected = true;
};
struct BrowserLivePanelDismissed : RovivodAiEvent {};
struct ActiveRunPollTick : RovivodAiEvent {
    QString agentId;
    int generation = 0;
    ActiveRunPollTick(QString a, int g) : agentId(std::move(a)), generation(g) {}
};
struct ChatForegroundChanged : RovivodAiEvent {
    std::optional<QString> agentId;
    // Travels with the agent id so that two reports naming the same agent, or none, can still be
    // told apart and ordered.
    int sequence = 0;
    ChatForegroundChanged(std::optional<QString> a, int s) : agentId(std::move(a)), sequence(s) {}
};
struct InternetConnectivityChanged : RovivodAiEvent {
    bool connected = true;
    explicit InternetConnectivityChanged(bool c) : connected(c) {}
};

}  // namespace tovik::rovivod_ai
