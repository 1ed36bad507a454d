// Creating, editing and deleting agents, and the small events of the workspace's view.
#include "platform/async/error_text.h"
#include "rovivod_ai/src/domain/browser/connector_browser_auth.h"
#include "rovivod_ai/src/presentation/bloc/conversation_rules.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_bloc.h"

#include <QDebug>

namespace tovik::rovivod_ai {

using namespace conversation;

namespace {

// Creates, edits and deletes agents through the service and handles the small view events. The
// agent handlers await the service first and change the state only after it has succeeded, so a
// refused request leaves the roster as it was. Where the event carries a completer, it receives
// the service's error, or a ready-made one when the workspace is not loaded. The view handlers
// work on the current state without waiting, and those for the drawer and the mobile chat also
// decide what the poll regards as the chat in front or which panel is open.
void rosterLog(const QString& line) {
    qDebug().noquote() << line;
}

// Builds the error without throwing it, so that it can be handed straight to an event's completer.
std::exception_ptr notLoaded() {
    return std::make_exception_ptr(std::logic_error("The agent workspace is not loaded."));
}

}  // namespace

// Puts the new agent in front of the roster and opens its chat in one emission, before the
// completer is told, so that whoever waits on it finds the agent already in the state.
QCoro::Task<void> RovivodAiBloc::onCustomAgentCreated(const CustomAgentCreated& e, Emit& emitter) {
    if (!loaded()) {
        if (e.completer) e.completer->completeError(notLoaded());
        co_return;
    }
    rosterLog(
        QStringLiteral(
            "[RovivodAiBloc] CustomAgentCreated:\n{\n  \"agent_name\": \"%1\",\n  \"agent_shape\": \"%2\",\n"
            "  \"agent_color\": \"%3\"\n}")
            .arg(e.name, avatarShapeName(e.shape), AgentAvatarPalette::toName(e.color)));
    try {
        auto creating = _deps.createCustomAgent->call(e.color, e.name, e.shape);
        const AgentItem agent = co_await creating;
        if (emitter.isDone()) co_return;
        if (const RovivodAiLoaded* s = loaded()) {
            RovivodAiLoaded next = *s;
            next.agents.prepend(agent);
            next.selectedAgentId = agent.id;
            // The empty list counts as a cached conversation, so selecting the new agent while
            // online does not fetch one.
            next.agentConversations.insert(agent.id, {});
            next.isDrawerOpen = false;
            next.isMobileChatOpen = true;
            emitter(std::move(next));
        }
        if (e.completer) e.completer->complete(agent);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        rosterLog(QStringLiteral("[RovivodAiBloc] CustomAgentCreated error: ") + errorText(error));
        if (e.completer) e.completer->completeError(error);
    }
}

QCoro::Task<void> RovivodAiBloc::onGroupChatCreated(const GroupChatCreated&, Emit& emitter) {
    const RovivodAiLoaded* s = loaded();
    if (!s) co_return;
    // The number is one more than the groups in the loaded roster: with two groups there, the new
    // title is "Collaborative Group #3".
    int groups = 0;
    for (const AgentItem& a : s->agents) groups += a.isGroup ? 1 : 0;
    const int number = groups + 1;
    try {
        auto creating =
            _deps.createGroupChat->call(number, QStringLiteral("Collaborative Group #%1").arg(number));
        const AgentItem group = co_await creating;
        if (emitter.isDone()) co_return;
        // The messages are loaded before the state is touched, so the group and its conversation
        // appear together in one emission.
        auto loading = _deps.getConversation->call(group.id);
        const QList<ChatMessage> messages = co_await loading;
        if (emitter.isDone()) co_return;
        const RovivodAiLoaded* now = loaded();
        if (!now) co_return;
        RovivodAiLoaded next = *now;
        next.agents.prepend(group);
        next.selectedAgentId = group.id;
        next.agentConversations.insert(group.id, messages);
        next.isDrawerOpen = false;
        next.isMobileChatOpen = true;
        emitter(std::move(next));
    } catch (...) {
    }
}

// Takes the agent as the service returns it, not the values of the event, into both the roster and
// the messages already loaded.
QCoro::Task<void> RovivodAiBloc::onAgentUpdated(const AgentUpdated& e, Emit& emitter) {
    if (!loaded()) {
        if (e.completer) e.completer->completeError(notLoaded());
        co_return;
    }
    try {
        auto updating = _deps.updateAgent->call(e.agentId, e.color, e.name, e.shape);
        const AgentItem agent = co_await updating;
        if (emitter.isDone()) co_return;
        if (const RovivodAiLoaded* s = loaded()) {
            RovivodAiLoaded next = *s;
            // The edited agent moves to the front and the others keep their order: editing C in A,
            // B, C gives C, A, B.
            QList<AgentItem> roster{agent};
            for (const AgentItem& a : s->agents)
                if (a.id != e.agentId) roster.append(a);
            next.agents = roster;
            if (next.agentConversations.contains(e.agentId)) {
                QList<ChatMessage> list = next.agentConversations.value(e.agentId);
                // Messages carry their own copy of the agent's colour and shape, so the loaded
                // ones have to be repainted too. Messages from other senders are left alone.
                for (ChatMessage& m : list)
                    if (m.sender == MessageSender::agent)
                        m = m.copyWith({.agentColor = agent.color, .agentShape = agent.shape});
                next.agentConversations.insert(e.agentId, list);
            }
            emitter(std::move(next));
        }
        if (e.completer) e.completer->complete(agent);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        rosterLog(QStringLiteral("[RovivodAiBloc] Error updating agent: ") + errorText(error));
        if (e.completer) e.completer->completeError(error);
    }
}

// Deletes at the service first and only then ends what runs here for the agent. If the service
// refuses, its poll, run and browser session go on undisturbed.
QCoro::Task<void> RovivodAiBloc::onAgentDeleted(const AgentDeleted& e, Emit& emitter) {
    if (!loaded()) {
        if (e.completer) e.completer->completeError(notLoaded());
        co_return;
    }
    const QString id = e.agentId;
    try {
        auto deleting = _deps.deleteAgent->call(id);
        co_await deleting;
        if (emitter.isDone()) co_return;
        _activeRunPoll.stop(id);
        // A reply of a deleted agent has nowhere to go: its stream, tool call and cards end here.
        if (const RunPtr run = _runs.take(id)) cancelRun(run);
        // A browser sign-in waiting for this agent is cancelled before its session is disposed of.
        ConnectorBrowserAuth::cancelActive(id);
        auto disposing = _deps.browser->disposeSessionForAgent(id);
        co_await disposing;
        if (emitter.isDone()) co_return;
        // The state is read only now, as the two awaits above may have let other events change it.
        const RovivodAiLoaded* s = loaded();
        if (!s) co_return;
        RovivodAiLoaded next = *s;
        next.agents.removeIf([&](const AgentItem& a) { return a.id == id; });
        next.agentConversations.remove(id);
        // Deleting the open agent moves the selection to the first one left, or to an empty id
        // when the roster is empty. Deleting another agent leaves the selection alone.
        if (next.selectedAgentId == id)
            next.selectedAgentId = next.agents.isEmpty() ? QString() : next.agents.first().id;
        const QString selected = next.selectedAgentId;
        // The agent that takes over the selection may never have been opened, in which case its
        // conversation is fetched here, since no selection event follows to do it.
        if (!selected.isEmpty() && !next.agentConversations.contains(selected)) {
            try {
                auto loading = _deps.getConversation->call(selected);
                const QList<ChatMessage> messages = co_await loading;
                if (emitter.isDone()) co_return;
                const AgentItem* agent = findAgent(next.agents, selected);
                if (!agent && !next.agents.isEmpty()) agent = &next.agents.first();
                next.agentConversations.insert(selected, colourFilled(messages, agent));
            } catch (...) {
                if (emitter.isDone()) co_return;
            }
        }
        if (const RovivodAiLoaded* now = loaded()) {
            RovivodAiLoaded after = *now;
            after.agents = next.agents;
            after.selectedAgentId = next.selectedAgentId;
            after.agentConversations.remove(id);
            // The test matters after a failed load: value() would give an empty list, and storing
            // that would pass for a cached conversation.
            if (next.agentConversations.contains(selected))
                after.agentConversations.insert(selected, next.agentConversations.value(selected));
            emitter(std::move(after));
        }
        if (e.completer) e.completer->complete({});
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        rosterLog(QStringLiteral("[RovivodAiBloc] Error deleting agent: ") + errorText(error));
        if (e.completer) e.completer->completeError(error);
    }
}

// Takes the chat out of the foreground and empties the ledgers of the current runs before the
// session is disposed of. The runs themselves stay in _runs and are not cancelled here.
void RovivodAiBloc::onAgentSessionDisposed(const AgentSessionDisposed&, Emit&) {
    _activeRunPoll.leaveFront();
    for (const RunPtr& run : std::as_const(_runs)) run->ledger.clear();
    try {
        _deps.disposeAgentSession->call();
    } catch (...) {
        rosterLog(QStringLiteral("[RovivodAiBloc] Session dispose error: ") +
                  errorText(std::current_exception()));
    }
}

void RovivodAiBloc::onDrawerToggled(const DrawerToggled&, Emit& emitter) {
    if (const RovivodAiLoaded* s = loaded()) {
        RovivodAiLoaded next = *s;
        next.isDrawerOpen = !next.isDrawerOpen;
        emitter(std::move(next));
    }
}

void RovivodAiBloc::onDrawerClosed(const DrawerClosed&, Emit& emitter) {
    const RovivodAiLoaded* s = loaded();
    // A drawer that is already closed causes no emission, so a repeated close event does not
    // rebuild the view.
    if (!s || !s->isDrawerOpen) return;
    RovivodAiLoaded next = *s;
    next.isDrawerOpen = false;
    emitter(std::move(next));
}

void RovivodAiBloc::onMobileChatClosed(const MobileChatClosed&, Emit& emitter) {
    const RovivodAiLoaded* s = loaded();
    if (!s || !s->isMobileChatOpen) return;
    // The closed chat is no longer in front, so the poll is told before the new state goes out.
    _activeRunPoll.leaveFront();
    RovivodAiLoaded next = *s;
    next.isMobileChatOpen = false;
    emitter(std::move(next));
}

// Clears both the screenshot and the closed message of the selected agent, as either left behind
// would still be there for the panel to show. Other agents keep theirs.
void RovivodAiBloc::onBrowserLivePanelDismissed(const BrowserLivePanelDismissed&, Emit& emitter) {
    const RovivodAiLoaded* s = loaded();
    if (!s) return;
    RovivodAiLoaded next = *s;
    next.browserScreenshotByAgent.remove(s->selectedAgentId);
    next.browserClosedMessageByAgent.remove(s->selectedAgentId);
    emitter(std::move(next));
}

// Marks an app as connected on the message that asked for it. The change is made in the local
// state alone; no service is called from here.
void RovivodAiBloc::onConnectAppRequested(const ConnectAppRequested& e, Emit& emitter) {
    const RovivodAiLoaded* s = loaded();
    if (!s || !s->agentConversations.contains(s->selectedAgentId)) return;
    // Ids and names are compared trimmed and in lower case, so " Mail " matches "mail".
    const QString appId = e.appId.trimmed().toLower();
    const QString appName = e.appName.trimmed().toLower();
    QList<ChatMessage> list = s->agentConversations.value(s->selectedAgentId);
    for (ChatMessage& m : list) {
        if (m.id != e.messageId || m.connectRequiredApps.isEmpty()) continue;
        QList<AgentConnectApp> apps = m.connectRequiredApps;
        for (AgentConnectApp& app : apps)
            if ((!appId.isEmpty() && app.id.trimmed().toLower() == appId) ||
                (!appName.isEmpty() && app.name.trimmed().toLower() == appName))
                app.connected = true;
        m = m.copyWith({.connectRequiredApps = apps});
    }
    RovivodAiLoaded next = *s;
    next.agentConversations.insert(s->selectedAgentId, list);
    emitter(std::move(next));
}

}  // namespace tovik::rovivod_ai
