// Runs that go on at the service without a stream here: what the active-run poll's ticks change
// in the state (the poll itself keeps the timers and the chat in front), and the recovery of a
// broken reply stream from the service's conversation.
#include "core/errors/exceptions.h"
#include "platform/async/error_text.h"
#include "platform/text/trim.h"
#include "rovivod_ai/src/presentation/bloc/conversation_rules.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_bloc.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_fold.h"

#include <QDebug>

namespace tovik::rovivod_ai {

using namespace conversation;
using namespace std::chrono_literals;

namespace {

// Follows runs that the service carries on by itself, and repairs a reply whose stream broke. A
// poll tick fetches the conversation's first page, merges it with the local messages through
// polledPage and marks the agent as thinking or completed. Recovery uses the same merge, through
// applyBackendPage, and hands a run still going over to the poll. Both paths test again after an
// await that they are still wanted, by generation and cancel mark for a tick and by run ownership
// for recovery, before they change the state.
constexpr auto kRecoveryRetryDelay = 700ms;
// The limit holds for one fetch. As a timed-out fetch ends the recovery, the longest case is a
// first answer just under 8 s, the 700 ms pause and a second fetch of 8 s, about 16.7 s.
constexpr auto kRecoveryTimeLimit = 8s;

void pollLog(const QString& line) {
    qDebug().noquote() << line;
}

// An empty run id counts as no run, so callers need to test just the optional.
std::optional<QString> activeRunOf(const AgentConversationPage& page) {
    if (page.activeRun && !page.activeRun->isEmpty()) return page.activeRun;
    return std::nullopt;
}

// Thinking under its run while `agent` has a run going, else completed.
void markActiveRun(RovivodAiLoaded& s, const QString& agent, const std::optional<QString>& run) {
    // Both branches touch the completed set as well, so an agent is not left marked as thinking
    // and completed at once.
    if (run) {
        s.thinkingAgentIds.insert(agent);
        s.activeRunIdByAgent.insert(agent, *run);
        s.completedAgentIds.remove(agent);
    } else {
        s.thinkingAgentIds.remove(agent);
        s.activeRunIdByAgent.remove(agent);
        s.completedAgentIds.insert(agent);
    }
}

// Carries the outcome of a fetch, value or error, into a completer that a timer can also finish.
// The caller does not await it, so the task and the completer are held by value in the coroutine's
// own frame.
QCoro::Task<void> forward(QCoro::Task<AgentConversationPage> task,
                          std::shared_ptr<Completer<AgentConversationPage>> out) {
    try {
        AgentConversationPage page = co_await task;
        out->complete(std::move(page));
    } catch (...) {
        out->completeError(std::current_exception());
    }
}

}  // namespace

const std::optional<QString>& RovivodAiBloc::foregroundChat() const {
    return _activeRunPoll.front();
}

void RovivodAiBloc::onChatForegroundChanged(const ChatForegroundChanged& e, Emit&) {
    // A change that the poll refuses for its sequence must not touch the polling that is already
    // set up.
    if (!_activeRunPoll.takeFront(e.agentId, e.sequence)) return;
    if (const RovivodAiLoaded* s = loaded()) {
        const QString a = s->selectedAgentId;
        _activeRunPoll.follow(a, hasLiveRun(a), !s->activeRunIdByAgent.value(a).isEmpty());
    } else if (!_activeRunPoll.front()) {
        // Before the workspace is loaded there is no selected agent to follow; with no chat in
        // front either, polling has nothing to serve.
        _activeRunPoll.stopAll();
    }
}

bool RovivodAiBloc::canPollAgent(const QString& agentId) const {
    const RovivodAiLoaded* s = loaded();
    return s && _activeRunPoll.isInFront(agentId, s->selectedAgentId);
}

// The run id is only checked for being present. Polling goes by agent, and the tick reads the run
// id from the state.
void RovivodAiBloc::keepRunPolling(const QString& agentId, const QString& runId) {
    if (agentId.isEmpty() || runId.isEmpty() || isClosed()) return;
    _activeRunPoll.pollNow(agentId);
}

RovivodAiBloc::PolledPage RovivodAiBloc::polledPage(const RovivodAiLoaded& state, const QString& agentId,
                                                    const AgentConversationPage& page) {
    const AgentItem* agent = findAgent(state.agents, agentId);
    const QList<ChatMessage> service = colourFilled(page.messages, agent);
    const QList<ChatMessage> local = state.agentConversations.value(agentId);
    // A page with nothing older behind it is the whole conversation and replaces the local list.
    // Otherwise the local messages are merged in, so that older pages already loaded are not lost.
    const QList<ChatMessage> combined = page.hasMore ? mergePolledConversation(local, service) : service;
    PolledPage out;
    out.shown =
        messagesForPolledRun(activeRunOf(page), agent ? std::optional<ArgbColor>(agent->color) : std::nullopt,
                             agent ? std::optional<AgentAvatarShape>(agent->shape) : std::nullopt, combined);
    // The mark is true only if the page says there is more and the merge added nothing to it. With
    // 50 messages on the page and 80 after the merge, the local list reaches past the page, so the
    // mark set by earlier paging stays.
    out.hasMore = state.hasMoreMessagesByAgent;
    if (!page.hasMore)
        out.hasMore.insert(agentId, false);
    else if (combined.size() == service.size())
        out.hasMore.insert(agentId, true);
    return out;
}

QCoro::Task<void> RovivodAiBloc::onActiveRunPollTick(const ActiveRunPollTick& e, Emit& emitter) {
    const QString a = e.agentId;
    // A tick from an earlier generation just returns; stopping the poll here would end the newer
    // one for the same agent.
    if (!_activeRunPoll.isCurrent(a, e.generation)) co_return;
    const RovivodAiLoaded* s = loaded();
    // Polling ends when the chat is not in front, when a live run here already feeds the
    // conversation, or when no run id is known.
    if (isClosed() || !s || !_activeRunPoll.isInFront(a, s->selectedAgentId) || hasLiveRun(a) ||
        s->activeRunIdByAgent.value(a).isEmpty()) {
        _activeRunPoll.stop(a);
        co_return;
    }
    const core::RequestCancel cancel = _activeRunPoll.beginFetch(a);
    AgentConversationPage page;
    try {
        auto fetching = _deps.getConversation->getPage(a, std::nullopt, cancel);
        page = co_await fetching;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // A failed fetch changes neither the state nor the poll, so one lost answer does not mark
        // the run as finished.
        if (emitter.isDone() || cancel.isCancelled() || core::isCancellation(error)) co_return;
        pollLog(QStringLiteral("[RovivodAiBloc] Active run poll failed for %1: %2").arg(a, errorText(error)));
        co_return;
    }
    // The generation is tested again because the poll may have been stopped or restarted during
    // the fetch.
    if (cancel.isCancelled() || emitter.isDone() || !_activeRunPoll.isCurrent(a, e.generation)) co_return;
    const RovivodAiLoaded* now = loaded();
    if (!now) co_return;
    if (!_activeRunPoll.isInFront(a, now->selectedAgentId) || hasLiveRun(a)) {
        _activeRunPoll.stop(a);
        co_return;
    }
    PolledPage polled = polledPage(*now, a, page);
    RovivodAiLoaded next = *now;
    const std::optional<QString> run = activeRunOf(page);
    // While the run goes on, a page that changes nothing is not emitted, which spares the view a
    // rebuild. A page without a run goes past this test, since the end of the run has to be shown.
    if (run && polled.hasMore.value(a, false) == now->hasMoreMessagesByAgent.value(a, false) &&
        now->activeRunIdByAgent.value(a) == *run &&
        samePolledThread(now->agentConversations.value(a), polled.shown))
        co_return;
    markActiveRun(next, a, run);
    if (!run) {
        _activeRunPoll.stop(a);
        QString snippet;
        // The roster line takes the last message that has text after trimming, so a blank message
        // at the end is passed over.
        for (qsizetype i = polled.shown.size() - 1; i >= 0 && snippet.isEmpty(); --i)
            snippet = text::trim(polled.shown[i].text);
        next.agents = fold::updateAgentRosterSnippet(a, next.agents, snippet, timeText());
    }
    next.agentConversations.insert(a, polled.shown);
    next.hasMoreMessagesByAgent = polled.hasMore;
    emitter(std::move(next));
}

// Returns true only when the service's conversation has been applied to the state; on false the
// caller still has a broken reply to deal with.
QCoro::Task<bool> RovivodAiBloc::showBackendConversation(Life life, RunPtr run, QString agentId) {
    if (!owns(run) || isClosed() || agentId.isEmpty()) co_return false;
    // The second attempt is for a page that arrived but does not show the turn yet. A fetch error
    // or a timeout ends the recovery at once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt == 1) {
            auto waiting = delay(kRecoveryRetryDelay);
            co_await waiting;
            // gone() comes first because the bloc may have been destroyed during the wait, and
            // owns() needs it alive.
            if (gone(life, this) || !owns(run) || run->cancel.isCancelled()) co_return false;
        }
        // The fetch races a time limit; a late answer is dropped.
        auto result = std::make_shared<Completer<AgentConversationPage>>();
        forward(_deps.getConversation->getPage(agentId, std::nullopt, run->cancel), result);
        auto limit = _deps.timers->singleShot(kRecoveryTimeLimit, [result] {
            result->completeError(std::make_exception_ptr(std::runtime_error("timed out after 8 seconds")));
        });
        std::optional<AgentConversationPage> page;
        std::exception_ptr error;
        try {
            page = co_await result->future();
        } catch (...) {
            error = std::current_exception();
        }
        // The race is decided, so the timer handle is let go before anything else is checked.
        limit.reset();
        if (gone(life, this)) co_return false;
        if (error) {
            if (!core::isCancellation(error))
                pollLog(QStringLiteral("[RovivodAiBloc] Backend conversation refresh failed: ") +
                        errorText(error));
            co_return false;
        }
        if (!owns(run) || run->cancel.isCancelled()) co_return false;
        const RovivodAiLoaded* s = loaded();
        if (!s) co_return false;
        // Replies finished here keep their run's id while the service lists them under its own, so
        // they read as turns the service holds: a send the service never took must not take its
        // page for the reply (the message would vanish without a word of the failure).
        if (serviceHoldsTheSend(page->messages, run->prompt) &&
            backendTurnVisible(s->agentConversations.value(agentId), page->messages)) {
            applyBackendPage(run, agentId, *page);
            co_return true;
        }
    }
    co_return false;
}

void RovivodAiBloc::applyBackendPage(const RunPtr& run, const QString& agentId,
                                     const AgentConversationPage& page) {
    const std::optional<QString> active = activeRunOf(page);
    // The change is worked out inside the callback, on the state it is given, and the page and ids
    // are captured by copy.
    apply(run, [this, agentId, page, active](const RovivodAiLoaded& s) {
        PolledPage polled = polledPage(s, agentId, page);
        RovivodAiLoaded next = s;
        next.agentConversations.insert(agentId, polled.shown);
        next.hasMoreMessagesByAgent = polled.hasMore;
        markActiveRun(next, agentId, active);
        const QString snippet = backendSnippet(polled.shown);
        // If the thread yields no snippet, the roster line keeps its earlier text.
        if (!snippet.isEmpty())
            next.agents = fold::updateAgentRosterSnippet(agentId, next.agents, snippet, timeText());
        next.isOffline = false;
        return std::optional<RovivodAiLoaded>(std::move(next));
    });
    // A run still going is no longer streamed here, so its streaming mark is cleared before the
    // poll takes over; otherwise polling for the agent ends.
    if (active) {
        run->streaming = false;
        keepRunPolling(agentId, *active);
    } else {
        _activeRunPoll.stop(agentId);
    }
}

}  // namespace tovik::rovivod_ai
