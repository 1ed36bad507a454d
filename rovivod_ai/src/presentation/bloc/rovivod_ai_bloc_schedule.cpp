// The conversations of scheduled tasks in the state: what the view reports of the schedules, each
// round of the schedule poll (which keeps the agent, the window and the timer), and the merge of
// the fetched conversation into what is shown.
#include "core/errors/exceptions.h"
#include "rovivod_ai/src/presentation/bloc/conversation_rules.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_bloc.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_fold.h"

#include <QDebug>

namespace tovik::rovivod_ai {

using namespace conversation;

namespace {

// A page with at least this many messages may have been cut off, so older ones may lie between it
// and what is shown. A shorter page never triggers the gap fetch.
constexpr qsizetype kScheduleFullPage = 50;

void scheduleLog(const QString& line) {
    qDebug().noquote() << line;
}

}  // namespace

// The poll is cancelled even when nothing can be emitted. The tick rises on each finish, so two
// finishes in a row for the same agent still give different states.
void RovivodAiBloc::finishSchedulePoll(Emit& emitter, const QString& agentId) {
    _schedulePoll.cancel();
    const RovivodAiLoaded* s = loaded();
    if (emitter.isDone() || !s) return;
    RovivodAiLoaded next = *s;
    ++next.scheduleCaughtUpTick;
    next.scheduleCaughtUpAgentId = agentId;
    emitter(std::move(next));
}

bool RovivodAiBloc::scheduleSeriesCaughtUp(const RovivodAiLoaded& state, const QString& agentId) const {
    return _schedulePoll.isCaughtUp(agentId, !state.activeRunIdByAgent.value(agentId).isEmpty());
}

// Decides between doing nothing, one fetch for a stale conversation, and a polled series while a
// task's run is outstanding. Only the selected agent is served.
QCoro::Task<void> RovivodAiBloc::onConversationRefreshRequested(const ConversationRefreshRequested& e,
                                                                Emit& emitter) {
    const RovivodAiLoaded* s = loaded();
    if (!s || e.agentId.isEmpty() || e.agentId != s->selectedAgentId) co_return;
    const QString a = e.agentId;
    _schedulePoll.takeTasks(e.tasks, e.dueAtByTaskId);
    if (e.isDue && e.latestDueAt) _schedulePoll.extendWindow(*e.latestDueAt);
    // A series is already running for this agent, so no second fetch starts beside it. The tasks
    // just taken in may show it has caught up, and then it ends here.
    if (_schedulePoll.follows(a)) {
        if (scheduleSeriesCaughtUp(*s, a)) finishSchedulePoll(emitter, a);
        co_return;
    }
    const auto loadedAt = _conversationLoadedAt.constFind(a);
    const bool stale = _schedulePoll.isStale(
        a, e.tasks,
        loadedAt == _conversationLoadedAt.cend() ? std::nullopt : std::optional<QDateTime>(*loadedAt));
    bool outstanding = e.isDue || _schedulePoll.hasOutstandingRun(a, e.tasks);
    // A series whose window has closed is not polled again on its run times alone: the service may
    // keep reporting a past next run, and each finish reloads the tasks, which would start the next
    // round at once. The agent's next due mark opens a new window.
    if (!e.isDue && e.latestDueAt && _schedulePoll.windowPassed(*e.latestDueAt)) outstanding = false;
    if (!stale && !outstanding) co_return;
    if (outstanding) {
        _schedulePoll.follow(a);
        // A window that is already set is kept; otherwise it starts from the latest due time, or
        // from now when there is none.
        if (!_schedulePoll.hasWindow()) _schedulePoll.extendWindow(e.latestDueAt.value_or(now()));
    }
    auto merging = mergeScheduledConversation(emitter, a);
    const std::optional<bool> merged = co_await merging;
    if (emitter.isDone()) co_return;
    const RovivodAiLoaded* after = loaded();
    if (!after) co_return;
    // The user chose another agent during the fetch. The poll is cancelled only if it still
    // follows this agent, so a series begun for the other one is left alone.
    if (after->selectedAgentId != a) {
        if (_schedulePoll.follows(a)) _schedulePoll.cancel();
        co_return;
    }
    // No value means nothing was merged, unlike false, which means a merge without an active run.
    // While the window is open another round is set; once it has closed, the series is finished.
    if (!merged) {
        if (outstanding && _schedulePoll.follows(a) && _schedulePoll.isWindowOpen())
            _schedulePoll.arm(a);
        else if (outstanding && !_schedulePoll.isWindowOpen())
            finishSchedulePoll(emitter, a);
        co_return;
    }
    // The service reports a run in progress, so polling goes on even if this fetch was made only
    // because the conversation was stale.
    if (*merged) {
        if (!_schedulePoll.hasWindow()) _schedulePoll.extendWindow(now());
        outstanding = true;
    }
    // Being caught up is tested before the timer is armed, so a finished series does not get
    // another round.
    if (scheduleSeriesCaughtUp(*after, a) && (e.isDue || outstanding))
        finishSchedulePoll(emitter, a);
    else if (outstanding && _schedulePoll.isWindowOpen())
        _schedulePoll.arm(a);
    else if (outstanding)
        finishSchedulePoll(emitter, a);
}

QCoro::Task<void> RovivodAiBloc::onScheduleConversationPollTick(const ScheduleConversationPollTick& e,
                                                                Emit& emitter) {
    const RovivodAiLoaded* s = loaded();
    // A tick of an earlier series may still arrive after a cancel or restart; its generation no
    // longer matches and it is dropped.
    if (e.generation != _schedulePoll.generation() || !_schedulePoll.follows(e.agentId) || !s) co_return;
    const QString a = e.agentId;
    if (s->selectedAgentId != a) {
        _schedulePoll.cancel();
        co_return;
    }
    if (!_schedulePoll.isWindowOpen()) {
        finishSchedulePoll(emitter, a);
        co_return;
    }
    auto merging = mergeScheduledConversation(emitter, a);
    // The result is not needed: after a failed fetch the same checks follow, and the next round
    // tries again while the window is open.
    co_await merging;
    // The poll may have been cancelled or restarted during the wait. Going on would finish or arm
    // a series this tick does not belong to.
    if (e.generation != _schedulePoll.generation() || emitter.isDone()) co_return;
    const RovivodAiLoaded* after = loaded();
    if (!after) co_return;
    if (after->selectedAgentId != a) {
        _schedulePoll.cancel();
        co_return;
    }
    if (scheduleSeriesCaughtUp(*after, a)) {
        finishSchedulePoll(emitter, a);
        co_return;
    }
    RovivodAiLoaded next = *after;
    ++next.scheduleTaskReloadTick;
    emitter(std::move(next));
    if (_schedulePoll.follows(a) && _schedulePoll.isWindowOpen())
        _schedulePoll.arm(a);
    else if (!_schedulePoll.isWindowOpen())
        finishSchedulePoll(emitter, a);
}

// Returns true when the merged page names an active run, false when it names none, and nullopt
// when nothing was merged because of an error, a cancel or a change of agent.
QCoro::Task<std::optional<bool>> RovivodAiBloc::mergeScheduledConversation(Emit& emitter, QString a) {
    const core::RequestCancel cancel = _schedulePoll.beginFetch();
    try {
        auto fetching = _deps.getConversation->getPage(a, std::nullopt, cancel);
        AgentConversationPage page = co_await fetching;
        if (cancel.isCancelled() || emitter.isDone() || !loaded()) co_return std::nullopt;

        // The page may not reach back to what is shown here: fetch the page before it once.
        const std::optional<QString> newestLocal =
            newestServerMessageId(loaded()->agentConversations.value(a));
        const bool reaches =
            std::any_of(page.messages.cbegin(), page.messages.cend(),
                        [&](const ChatMessage& m) { return newestLocal && m.id == *newestLocal; });
        // Example: 50 messages arrive and the newest known server message is not among them, so
        // some between may be missing. The page before the oldest of the 50 is then fetched, once.
        if (page.messages.size() >= kScheduleFullPage && newestLocal && !reaches) {
            if (const auto oldest = oldestServerMessageId(page.messages)) {
                try {
                    auto gap = _deps.getConversation->getPage(a, *oldest, cancel);
                    const AgentConversationPage older = co_await gap;
                    if (!cancel.isCancelled()) {
                        page.messages = older.messages + page.messages;
                        page.hasMore = older.hasMore || page.hasMore;
                    }
                } catch (...) {
                    // A failed gap fetch does not lose the round: unless the handler is done, the
                    // first page is merged alone.
                    if (emitter.isDone()) co_return std::nullopt;
                    if (!core::isCancellation(std::current_exception()))
                        scheduleLog(QStringLiteral("[RovivodAiBloc] Schedule gap fetch failed for %1: %2")
                                        .arg(a, errorText(std::current_exception())));
                }
            }
        }
        // Read again because the state may have changed during the fetches. No wait follows before
        // the emit, so the pointers taken from it stay valid.
        const RovivodAiLoaded* s = loaded();
        if (cancel.isCancelled() || emitter.isDone() || !s || s->selectedAgentId != a) co_return std::nullopt;

        const AgentItem* agent = findAgent(s->agents, a);
        QList<ChatMessage> unique;
        QSet<QString> seen;
        for (const ChatMessage& m : page.messages) {
            // The first message with an id wins, so overlapping pages add nothing twice. Messages
            // without an id cannot be compared and all pass.
            if (!m.id.isEmpty() && seen.contains(m.id)) continue;
            seen.insert(m.id);
            unique.append(m);
        }
        const QList<ChatMessage> service = colourFilled(unique, agent);
        // Holds pointers into service, which is const and outlives the map. Changing that list
        // after this point would leave them dangling.
        QHash<QString, const ChatMessage*> byId;
        for (const ChatMessage& m : service)
            if (!m.id.isEmpty() && !byId.contains(m.id)) byId.insert(m.id, &m);

        const QList<ChatMessage> local = s->agentConversations.value(a);
        const bool userRunLive = hasLiveRun(a);
        // Place of the bubble that the user's own run is writing to, searched from the end. It is
        // left out of kept and added last, so new service messages land above it.
        qsizetype liveAt = -1;
        if (userRunLive)
            for (qsizetype i = local.size() - 1; i >= 0 && liveAt < 0; --i) {
                const ChatMessage& m = local[i];
                if (m.id.startsWith(QLatin1String("active_run_"))) continue;
                if (m.id.startsWith(QLatin1String("agent_thinking_")) ||
                    m.state == AgentActionState::thinking)
                    liveAt = i;
            }
        QList<ChatMessage> kept;
        QSet<QString> localIds;
        for (qsizetype i = 0; i < local.size(); ++i) {
            const ChatMessage& m = local[i];
            localIds.insert(m.id);
            // Old active_run_ placeholders are dropped here and made anew below only if the
            // service still reports a run; otherwise a finished run would seem to go on.
            if (m.id.isEmpty() || m.id.startsWith(QLatin1String("active_run_")) || i == liveAt) continue;
            const ChatMessage* fresh = byId.value(m.id);
            kept.append(fresh ? *fresh : m);
        }
        // A service message that shows what a local-only message shows (the user's own message, the
        // reply bubble) is that message seen again; each local one stands for at most one service
        // message, so a report repeated word for word ("No new mail.") is still added.
        QList<const ChatMessage*> unmatchedLocal;
        for (const ChatMessage& m : local)
            if (isLocalOnlyMessageId(m.id)) unmatchedLocal.append(&m);
        QList<ChatMessage> merged = kept;
        for (const ChatMessage& m : service) {
            if (localIds.contains(m.id)) continue;
            const auto twin = std::find_if(unmatchedLocal.begin(), unmatchedLocal.end(),
                                           [&](const ChatMessage* l) { return sameVisibleMessage(*l, m); });
            if (twin != unmatchedLocal.end()) {
                unmatchedLocal.erase(twin);
                continue;
            }
            merged.append(m);
        }
        if (liveAt >= 0) merged.append(local[liveAt]);

        const std::optional<QString> active =
            page.activeRun && !page.activeRun->isEmpty() ? page.activeRun : std::nullopt;
        // A placeholder is added only when the conversation does not already end in a thinking
        // bubble, so one run does not show two.
        if (active) {
            const bool endsThinking =
                !merged.isEmpty() && (merged.last().state == AgentActionState::thinking ||
                                      merged.last().id.startsWith(QLatin1String("agent_thinking_")));
            const QString placeholderId = QStringLiteral("active_run_") + *active;
            const bool hasPlaceholder = std::any_of(
                merged.cbegin(), merged.cend(), [&](const ChatMessage& m) { return m.id == placeholderId; });
            if (!endsThinking && !hasPlaceholder)
                merged.append(activeRunPlaceholder(
                    *active, agent ? std::optional<ArgbColor>(agent->color) : std::nullopt,
                    agent ? std::optional<AgentAvatarShape>(agent->shape) : std::nullopt));
        }

        RovivodAiLoaded next = *s;
        // Older history known from before still counts only while local messages are kept; with
        // none left, the page alone decides.
        next.hasMoreMessagesByAgent.insert(
            a, page.hasMore || (s->hasMoreMessagesByAgent.value(a, false) && !kept.isEmpty()));
        // While the user's own run is live, its thinking mark and run id belong to that run, and
        // the page's answer must not overwrite them.
        if (!userRunLive) {
            if (active) {
                next.thinkingAgentIds.insert(a);
                next.activeRunIdByAgent.insert(a, *active);
            } else {
                next.thinkingAgentIds.remove(a);
                next.activeRunIdByAgent.remove(a);
            }
        }
        if (const ChatMessage* newest = newestSnippetMessage(merged))
            next.agents = fold::updateAgentRosterSnippet(a, next.agents, newest->text,
                                                         newest->time.value_or(QString()));
        next.agentConversations.insert(a, merged);
        // Recorded only for a completed merge, so a failed or cancelled fetch does not make the
        // conversation look fresh.
        _conversationLoadedAt.insert(a, now());
        emitter(std::move(next));
        co_return active.has_value();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // A cancelled fetch is an ordinary end and is not logged. The caller gets nullopt for it
        // just as for a real failure.
        if (emitter.isDone() || core::isCancellation(error) || cancel.isCancelled()) co_return std::nullopt;
        scheduleLog(QStringLiteral("[RovivodAiBloc] Schedule conversation refresh failed for %1: %2")
                        .arg(a, errorText(error)));
        co_return std::nullopt;
    }
}

}  // namespace tovik::rovivod_ai
