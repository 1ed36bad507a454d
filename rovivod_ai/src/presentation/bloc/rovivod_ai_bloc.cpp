/*
 * Wires the workspace's event handlers to their collaborators and holds the helpers the handlers
 * share. Work running beside the handlers does not write the state: it posts events, and a run's
 * changes go through apply to onApplyAgentState, which checks the generation before it emits. The
 * run table `_runs` decides which run may still speak for an agent. Callbacks test the lifetime
 * token before they touch the bloc, and close takes runs, timers and subscriptions down before the
 * base class closes.
 */
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_bloc.h"

#include "platform/async/error_text.h"
#include "platform/locator/service_locator.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_fold.h"

#include <QDebug>

namespace tovik::rovivod_ai {

// The use cases share the one repository passed in. What is not assigned here, such as the tools,
// the grant stores and the file index, stays null; the clock, timers and connectivity get their
// defaults in the constructor.
RovivodAiBlocDependencies RovivodAiBlocDependencies::overRepository(std::shared_ptr<RovivodAiRepository> r) {
    RovivodAiBlocDependencies d;
    d.initializeAgentSession = std::make_shared<InitializeAgentSessionUseCase>(r);
    d.disposeAgentSession = std::make_shared<DisposeAgentSessionUseCase>(r);
    d.getAgents = std::make_shared<GetAgentsUseCase>(r);
    d.getConversation = std::make_shared<GetConversationUseCase>(r);
    d.sendUserMessage = std::make_shared<SendUserMessageUseCase>(r);
    d.uploadAgentFile = std::make_shared<UploadAgentFileUseCase>(r);
    d.stopRun = std::make_shared<StopRunUseCase>(r);
    d.executePermissionAction = std::make_shared<ExecutePermissionActionUseCase>(r);
    d.createCustomAgent = std::make_shared<CreateCustomAgentUseCase>(r);
    d.createGroupChat = std::make_shared<CreateGroupChatUseCase>(r);
    d.updateAgent = std::make_shared<UpdateAgentUseCase>(r);
    d.deleteAgent = std::make_shared<DeleteAgentUseCase>(r);
    return d;
}

namespace {

// The system's clock, timers and connectivity watcher where the dependencies name none.
RovivodAiBlocDependencies blocDependenciesWithDefaults(RovivodAiBlocDependencies d) {
    // Only empty entries are filled, so a caller can pass its own clock or timers and keep control
    // of the time.
    if (!d.timers) d.timers = systemTimerSource();
    if (!d.now) d.now = [] { return QDateTime::currentDateTime(); };
    if (!d.connectivity)
        d.connectivity = []() -> std::shared_ptr<core::InternetConnectionService> {
            // Looked up on each call and not once at construction, so a service registered later
            // is still found. Without a registration the result is null.
            if (!locator().isRegistered<core::InternetConnectionService>()) return nullptr;
            return locator().get<core::InternetConnectionService>();
        };
    return d;
}

}  // namespace

// Members are initialised in the order of their declaration: `_deps` and `_lifetime` have to stay
// declared before the index queue and the polls, whose initialisers read the dependencies and take
// tokens.
RovivodAiBloc::RovivodAiBloc(RovivodAiBlocDependencies dependencies)
    : Bloc(RovivodAiInitial{}),
      _deps(blocDependenciesWithDefaults(std::move(dependencies))),
      _indexQueue(_deps.fileIndex,
                  [this](bool isIndexing, std::optional<int> count) {
                      // No token is needed here: the queue is a member and reports only while it
                      // is itself alive. Adding an event is skipped once the bloc is closed.
                      if (!isClosed()) add(IndexingProgressReported(isIndexing, count));
                  }),
      _activeRunPoll(_deps.timers,
                     [this, life = _lifetime.token()](const QString& agentId, int generation) {
                         if (!gone(life, this)) add(ActiveRunPollTick(agentId, generation));
                     }),
      _schedulePoll(_deps.timers, _deps.now,
                    [this, life = _lifetime.token()](const QString& agentId, int generation) {
                        if (!gone(life, this)) add(ScheduleConversationPollTick(agentId, generation));
                    }) {
// The first form hands the handler's coroutine back to the bloc, the second wraps handlers that
// finish at once. A handler returning a task must use the first, or its task would be dropped
// here.
#define TOVIK_ON_TASK(E, handler) on<E>([this](const E& e, Emit& emitter) { return handler(e, emitter); })
#define TOVIK_ON(E, handler) on<E>([this](const E& e, Emit& emitter) { handler(e, emitter); })
    TOVIK_ON_TASK(RovivodAiInitialized, onInitialized);
    TOVIK_ON_TASK(AgentSelected, onAgentSelected);
    TOVIK_ON_TASK(UserMessageSent, onUserMessageSent);
    TOVIK_ON_TASK(AgentRunStateApplied, onApplyAgentState);
    TOVIK_ON_TASK(PermissionDecisionSubmitted, onPermissionDecisionSubmitted);
    TOVIK_ON(OptionPromptSelected, onOptionPromptSelected);
    TOVIK_ON_TASK(CustomAgentCreated, onCustomAgentCreated);
    TOVIK_ON_TASK(GroupChatCreated, onGroupChatCreated);
    TOVIK_ON_TASK(AgentUpdated, onAgentUpdated);
    TOVIK_ON_TASK(AgentDeleted, onAgentDeleted);
    TOVIK_ON_TASK(LoadMoreAgents, onLoadMoreAgents);
    TOVIK_ON_TASK(AgentsListRefreshRequested, onAgentsListRefreshRequested);
    TOVIK_ON_TASK(LoadMoreMessages, onLoadMoreMessages);
    TOVIK_ON_TASK(ConversationRefreshRequested, onConversationRefreshRequested);
    TOVIK_ON_TASK(ScheduleConversationPollTick, onScheduleConversationPollTick);
    TOVIK_ON(AgentSessionDisposed, onAgentSessionDisposed);
    TOVIK_ON(DrawerToggled, onDrawerToggled);
    TOVIK_ON(IndexingPauseRequested, onIndexingPauseRequested);
    TOVIK_ON(IndexingResumeRequested, onIndexingResumeRequested);
    TOVIK_ON(IndexingProgressReported, onIndexingProgressReported);
    TOVIK_ON(IndexingCancelRequested, onIndexingCancelRequested);
    TOVIK_ON(DrawerClosed, onDrawerClosed);
    TOVIK_ON(MobileChatClosed, onMobileChatClosed);
    TOVIK_ON_TASK(UserMessageStopRequested, onUserMessageStopRequested);
    TOVIK_ON(ConnectAppRequested, onConnectAppRequested);
    TOVIK_ON(BrowserLivePanelDismissed, onBrowserLivePanelDismissed);
    TOVIK_ON_TASK(ActiveRunPollTick, onActiveRunPollTick);
    TOVIK_ON(ChatForegroundChanged, onChatForegroundChanged);
    TOVIK_ON(InternetConnectivityChanged, onInternetConnectivityChanged);
#undef TOVIK_ON
#undef TOVIK_ON_TASK
    installBrowserConfirmer();

    // Without a service nothing is subscribed, and the flag stays false so that close does not
    // cancel a subscription that was never made.
    if (auto service = connectivity()) {
        const Life life = _lifetime.token();
        _connectivitySubscription = service->status().listen([this, life](bool connected) {
            if (!gone(life, this)) add(InternetConnectivityChanged(connected));
        });
        _hasConnectivitySubscription = true;
    }
}

RovivodAiBloc::~RovivodAiBloc() {
    // Comes first, so that work resumed from here on sees a dead token and leaves the bloc alone.
    _lifetime.end();
    // The browser manager is shared and may outlive this bloc, so the confirmer is taken out of it
    // here.
    if (_deps.browser && _browserConfirmer) _deps.browser->removeActionConfirmer(_browserConfirmer);
    _connectivitySubscription.cancel();
}

QCoro::Task<void> RovivodAiBloc::close() {
    if (isClosed()) co_return;
    // The table is copied and emptied before any run is cancelled. From then on owns() is false
    // for each of them, and whatever the cancelling sets off can no longer post a change through
    // apply.
    const auto runs = _runs;
    _runs.clear();
    for (const RunPtr& run : runs) {
        if (!run->cancel.isCancelled()) run->cancel.cancel();
        run->ledger.clear();
        if (run->toolCancel) run->toolCancel->cancel();
        // Releases a drive that is waiting for its tool call, which would otherwise stay
        // suspended.
        completeToolWait(run);
    }
    if (_conversationCancel) _conversationCancel->cancel();
    if (_paginationCancel) _paginationCancel->cancel();
    _indexQueue.close();
    _activeRunPoll.stopAll();
    _schedulePoll.cancel();
    if (_hasConnectivitySubscription) _connectivitySubscription.cancel();
    abandonToolApprovals();
    // A failure to dispose the session is only logged, so the base class is closed in any case.
    try {
        _deps.disposeAgentSession->call();
    } catch (...) {
        qDebug().noquote() << "[RovivodAiBloc] Bloc close dispose error: " +
                                  describeError(std::current_exception());
    }
    co_await Bloc::close();
}

QDateTime RovivodAiBloc::now() const {
    return _deps.now();
}

QString RovivodAiBloc::timeText() const {
    return fold::formatTime(now().time());
}

std::shared_ptr<core::InternetConnectionService> RovivodAiBloc::connectivity() const {
    return _deps.connectivity ? _deps.connectivity() : nullptr;
}

bool RovivodAiBloc::connectivityOffline() const {
    const auto service = connectivity();
    return service && !service->isConnected();
}

// The completer is shared with the timer's callback, and the timer handle stays in the coroutine's
// frame until the wait is over. The bloc may be gone by then, so a caller has to test its token
// after awaiting this.
QCoro::Task<void> RovivodAiBloc::delay(std::chrono::milliseconds wait) {
    auto done = std::make_shared<Completer<Nothing>>();
    auto timer = _deps.timers->singleShot(wait, [done] { done->complete({}); });
    co_await done->future();
}

// Compares the run object itself, not just its agent: once a newer run has taken the agent's
// place, the old one owns nothing. The null test keeps a null run from matching a missing entry.
bool RovivodAiBloc::owns(const RunPtr& run) const {
    return run && _runs.value(run->agentId) == run;
}

bool RovivodAiBloc::hasLiveRun(const QString& agentId) const {
    const RunPtr run = _runs.value(agentId);
    // A run can stay in the table after its stream ended or was cancelled, so being listed is not
    // enough.
    return run && run->streaming && !run->cancel.isCancelled();
}

// The transform is not run here but when the event is handled, so it gets the state of that
// moment. It must not rely on a state read earlier.
void RovivodAiBloc::apply(const RunPtr& run, Transform transform) {
    if (!owns(run) || isClosed()) return;
    add(AgentRunStateApplied(run->generation, run->agentId, std::move(transform)));
}

QCoro::Task<void> RovivodAiBloc::onApplyAgentState(const AgentRunStateApplied& e, Emit& emitter) {
    const RovivodAiLoaded* s = loaded();
    if (emitter.isDone() || !s) co_return;
    const RunPtr run = _runs.value(e.agentId);
    // The run may have been replaced between posting and handling. A change posted by generation 4
    // is dropped when the agent's run is now generation 5.
    if (!run || run->generation != e.generation || !e.transform) co_return;
    // A transform that returns nothing leaves the state as it is, without an emission.
    if (auto next = e.transform(*s)) emitter(std::move(*next));
}

// The run stays in `_runs`; removing or replacing it is up to the caller.
void RovivodAiBloc::cancelRun(const RunPtr& run) {
    if (!run) return;
    run->cancel.cancel();
    cancelToolCall(run);
    abandonApprovals(run);
}

void RovivodAiBloc::onInternetConnectivityChanged(const InternetConnectivityChanged& e, Emit& emitter) {
    // In the failure state there is no workspace to mark offline, so a returning connection simply
    // starts the loading again.
    if (std::holds_alternative<RovivodAiFailure>(state())) {
        if (e.connected) add(RovivodAiInitialized());
        return;
    }
    const RovivodAiLoaded* s = loaded();
    if (!s) return;
    // Read before emitting, because `s` points into the current state, which the emission
    // replaces. The code below uses `next` for the same reason.
    const bool wasOffline = s->isOffline;
    RovivodAiLoaded next = *s;
    next.isOffline = !e.connected;
    emitter(next);
    // Only the step from offline to online loads anything; a repeated "connected" ends here.
    if (!e.connected || !wasOffline) return;
    // Loads just what is missing: the whole roster if it is empty, keeping the selected agent,
    // otherwise the active agent's conversation if it has no messages.
    if (next.agents.isEmpty()) {
        add(RovivodAiInitialized(next.selectedAgentId));
        return;
    }
    const AgentItem active = next.activeAgent();
    if (!active.id.isEmpty() && next.currentMessages().isEmpty()) add(AgentSelected(active, true));
}

}  // namespace tovik::rovivod_ai
