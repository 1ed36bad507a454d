// The one state holder of the agent workspace: the roster and each agent's conversation, at most
// one streamed reply per agent, and the tool requests of those replies with their cards. It owns
// three collaborators that keep queues and timers but never the state: the index queue of granted
// folders (FolderIndexQueue), the poll of runs that go on at the service (ActiveRunPoll) and the
// poll of scheduled conversations (SchedulePoll).
//
// Handlers run concurrently. Work that outlives its handler (a run's drive, the index queue, the
// polls) changes the state only by posting internal events, which carry a generation and are
// dropped once the work they belong to was replaced.
#pragma once

#include "core/connectivity/internet_connection_service.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/timer_source.h"
#include "platform/bloc/bloc.h"
#include "rovivod_ai/src/domain/browser/browser_session_manager.h"
#include "rovivod_ai/src/domain/grants/folder_grant_store.h"
#include "rovivod_ai/src/domain/grants/macos_folder_scope.h"
#include "rovivod_ai/src/domain/index/directory_file_index.h"
#include "rovivod_ai/src/domain/tools/agent_tool_registry.h"
#include "rovivod_ai/src/domain/usecases/respond_to_tool_request.h"
#include "rovivod_ai/src/domain/usecases/rovivod_ai_use_cases.h"
#include "rovivod_ai/src/presentation/bloc/active_run_poll.h"
#include "rovivod_ai/src/presentation/bloc/folder_index_queue.h"
#include "rovivod_ai/src/presentation/bloc/reply_path_ledger.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_event.h"
#include "rovivod_ai/src/presentation/bloc/schedule_poll.h"
#include "rovivod_ai/src/presentation/bloc/tool_approval_cards.h"

#include <QHash>

namespace tovik::rovivod_ai {

struct RovivodAiBlocDependencies {
    std::shared_ptr<InitializeAgentSessionUseCase> initializeAgentSession;
    std::shared_ptr<DisposeAgentSessionUseCase> disposeAgentSession;
    std::shared_ptr<GetAgentsUseCase> getAgents;
    std::shared_ptr<GetConversationUseCase> getConversation;
    std::shared_ptr<SendUserMessageUseCase> sendUserMessage;
    std::shared_ptr<UploadAgentFileUseCase> uploadAgentFile;
    std::shared_ptr<RespondToToolRequest> respondToToolRequest;
    std::shared_ptr<StopRunUseCase> stopRun;
    std::shared_ptr<ExecutePermissionActionUseCase> executePermissionAction;
    std::shared_ptr<CreateCustomAgentUseCase> createCustomAgent;
    std::shared_ptr<CreateGroupChatUseCase> createGroupChat;
    std::shared_ptr<UpdateAgentUseCase> updateAgent;
    std::shared_ptr<DeleteAgentUseCase> deleteAgent;
    std::shared_ptr<AgentToolRegistry> tools;
    std::shared_ptr<FolderReadGrantStore> readGrants;
    std::shared_ptr<FolderWriteGrantStore> writeGrants;
    std::shared_ptr<DriveListGrantStore> driveGrants;
    std::shared_ptr<DirectoryFileIndex> fileIndex;
    std::shared_ptr<MacosFolderScope> folderScope;
    std::shared_ptr<BrowserSessionManager> browser;

    // The clock and the timers of the polls and waits; the system's when not given.
    std::shared_ptr<TimerSource> timers;
    std::function<QDateTime()> now;
    // The connectivity watcher, looked up when needed; by default in the service locator. None
    // counts as online.
    std::function<std::shared_ptr<core::InternetConnectionService>()> connectivity;

    // Every use case over one repository.
    static RovivodAiBlocDependencies overRepository(std::shared_ptr<RovivodAiRepository> repository);
};

class RovivodAiBloc final : public Bloc<RovivodAiEvent, RovivodAiState> {
  public:
    using Emit = Emitter<RovivodAiState>;

    explicit RovivodAiBloc(RovivodAiBlocDependencies dependencies);
    ~RovivodAiBloc() override;

    QCoro::Task<void> close() override;
    // The agent whose chat is on screen as the last foreground publication said; none when none is.
    const std::optional<QString>& foregroundChat() const;

  private:
    // --- the run table ------------------------------------------------------------------------
    struct AgentRun {
        QString agentId;
        int generation = 0;
        QString prompt;
        core::RequestCancel cancel;
        ReplyPathLedger ledger;
        QSet<QString> pendingApprovalIds;
        bool stopRequested = false;
        bool streaming = true;
        std::optional<core::RequestCancel> toolCancel;
        std::shared_ptr<Completer<Nothing>> toolWait;
        // The reply and call of the tool request being handled: a running tool's own questions
        // go on that reply.
        QString toolPlaceholderId;
        QString toolName;
        Json toolArguments;
    };
    using RunPtr = std::shared_ptr<AgentRun>;
    using Transform = AgentRunStateApplied::Transform;
    // Held by work that may outlive the bloc; dead once the bloc closes or is destroyed.
    using Life = LifetimeGuard::Token;

    struct ApprovedToolCall {
        bool handled = false;
        std::optional<Json> arguments;
    };

    // --- shared helpers (rovivod_ai_bloc.cpp) --------------------------------------------------
    const RovivodAiLoaded* loaded() const { return std::get_if<RovivodAiLoaded>(&state()); }
    // Static and given the bloc as a pointer: work resumed after the bloc was destroyed must not
    // make a member call on it (that reads the dead object); the token is read first.
    static bool gone(const Life& life, const RovivodAiBloc* bloc) { return !life || bloc->isClosed(); }
    QDateTime now() const;
    QString timeText() const;
    std::shared_ptr<core::InternetConnectionService> connectivity() const;
    bool connectivityOffline() const;
    QCoro::Task<void> delay(std::chrono::milliseconds wait);
    bool owns(const RunPtr& run) const;
    bool hasLiveRun(const QString& agentId) const;
    void apply(const RunPtr& run, Transform transform);
    // The run's placeholder shows `card` (a choice or a permission request) and waits for the user.
    void showInputCard(const RunPtr& run, const QString& placeholderId, ChatMessage::Changes card);
    QCoro::Task<void> onApplyAgentState(const AgentRunStateApplied& e, Emit& emitter);
    void onInternetConnectivityChanged(const InternetConnectivityChanged& e, Emit& emitter);
    // Ends a run's stream, its tool call and its cards.
    void cancelRun(const RunPtr& run);

    // --- loading (rovivod_ai_bloc_loading.cpp) -------------------------------------------------
    QCoro::Task<void> onInitialized(const RovivodAiInitialized& e, Emit& emitter);
    QCoro::Task<void> onAgentSelected(const AgentSelected& e, Emit& emitter);
    QCoro::Task<void> onLoadMoreAgents(const LoadMoreAgents& e, Emit& emitter);
    QCoro::Task<void> onLoadMoreMessages(const LoadMoreMessages& e, Emit& emitter);
    QCoro::Task<void> onAgentsListRefreshRequested(const AgentsListRefreshRequested& e, Emit& emitter);

    // --- roster editing and view events (rovivod_ai_bloc_roster.cpp) ---------------------------
    QCoro::Task<void> onCustomAgentCreated(const CustomAgentCreated& e, Emit& emitter);
    QCoro::Task<void> onGroupChatCreated(const GroupChatCreated& e, Emit& emitter);
    QCoro::Task<void> onAgentUpdated(const AgentUpdated& e, Emit& emitter);
    QCoro::Task<void> onAgentDeleted(const AgentDeleted& e, Emit& emitter);
    void onAgentSessionDisposed(const AgentSessionDisposed& e, Emit& emitter);
    void onDrawerToggled(const DrawerToggled& e, Emit& emitter);
    void onDrawerClosed(const DrawerClosed& e, Emit& emitter);
    void onMobileChatClosed(const MobileChatClosed& e, Emit& emitter);
    void onConnectAppRequested(const ConnectAppRequested& e, Emit& emitter);
    void onBrowserLivePanelDismissed(const BrowserLivePanelDismissed& e, Emit& emitter);

    // --- the run road (rovivod_ai_bloc_run.cpp) ------------------------------------------------
    QCoro::Task<void> onUserMessageSent(const UserMessageSent& e, Emit& emitter);
    QCoro::Task<void> driveUserMessage(Life life, QList<ComposerAttachment> attachments,
                                       QList<ComposerAttachment> uploading, RunPtr run, QString text,
                                       QString placeholderId, QString userMessageId);
    // The stream part of a drive; `runId` is filled in as the service names the run.
    QCoro::Task<void> streamReply(Life life, RunPtr run, QStringList fileIds, QString text,
                                  QString placeholderId, std::shared_ptr<QString> runId);
    // Whether the drive goes on with the next update.
    QCoro::Task<bool> handleToolRequest(Life life, RunPtr run, AgentChatToolRequested request,
                                        QString placeholderId, QString runId);
    QCoro::Task<void> handleDriveError(Life life, RunPtr run, std::exception_ptr error, QString placeholderId,
                                       QString runId, bool sent);
    void applyFold(const RunPtr& run, const QString& placeholderId, AgentChatUpdate update,
                   const QString& runId);
    QCoro::Task<void> onUserMessageStopRequested(const UserMessageStopRequested& e, Emit& emitter);
    void finishStoppedRun(Emit& emitter, const QString& agentId);
    static QString activeRunId(const RovivodAiLoaded& state, const QString& agentId);

    // --- approvals (rovivod_ai_bloc_approvals.cpp) ---------------------------------------------
    QCoro::Task<ApprovedToolCall> approveFolderAccess(Life life, QString agentId, QString placeholderId,
                                                      AgentChatToolRequested request, RunPtr run,
                                                      QString runId);
    QCoro::Task<std::optional<QString>> waitForFolderChoice(Life life, RunPtr run, QString placeholderId,
                                                            QStringList choices, QString title);
    QCoro::Task<std::optional<PermissionDecision>> waitForFolderApproval(Life life, RunPtr run,
                                                                         QString placeholderId,
                                                                         QString toolName, Json arguments,
                                                                         FolderApproval target, bool confirm,
                                                                         std::shared_ptr<AgentTool> tool);
    QCoro::Task<std::optional<PermissionDecision>> waitForPermissionCard(
        Life life, RunPtr run, QString placeholderId, QString toolName, Json arguments, FolderApproval target,
        std::optional<cards::Confirmation> confirmation);
    // A running browser tool's question once the page showed its element to be risky: one more
    // Confirmation card on the reply holding the call. "Always allow" stores nothing for it.
    void installBrowserConfirmer();
    // Nothing when this holder runs nothing for the agent (another one may).
    QCoro::Task<std::optional<bool>> confirmBrowserAction(Life life, QString agentId,
                                                          BrowserActionConfirmation what);
    int _browserConfirmer = 0;
    bool folderAllowed(const FolderApproval& target) const;
    static void markIndexFolder(const FolderApproval& target, QStringList& folders);
    QCoro::Task<std::optional<bool>> rememberGrant(Life life, AgentChatToolRequested request, RunPtr run,
                                                   QString runId, FolderApproval target);
    QCoro::Task<std::optional<bool>> unlockMacosScope(Life life, RunPtr run);
    QCoro::Task<void> denyTool(AgentChatToolRequested request, RunPtr run, QString runId, QString denial);
    QCoro::Task<void> submitToolResponse(Json arguments, QString callId, QString toolName, RunPtr run,
                                         QString runId, std::optional<QString> denial);
    static QCoro::Task<void> runToolCall(std::shared_ptr<RespondToToolRequest> respond, Json arguments,
                                         QString callId, QString toolName, RunPtr run, QString runId,
                                         std::optional<QString> denial, core::RequestCancel handle,
                                         std::shared_ptr<Completer<Nothing>> wait);
    void cancelToolCall(const RunPtr& run);
    static void completeToolWait(const RunPtr& run);
    void abandonApprovals(const RunPtr& run);
    void abandonToolApprovals();
    void clearPermissionCardForRun(const RunPtr& run, const QString& placeholderId);
    QCoro::Task<void> onPermissionDecisionSubmitted(const PermissionDecisionSubmitted& e, Emit& emitter);
    void onOptionPromptSelected(const OptionPromptSelected& e, Emit& emitter);
    // The agent whose conversation holds the card `messageId`; the selected agent when none does.
    QString agentHoldingCard(const RovivodAiLoaded& state, const QString& messageId) const;

    // --- the index queue's marks in the state (rovivod_ai_bloc_index.cpp) -----------------------
    void emitIndexing(Emit& emitter, bool isIndexing, std::optional<int> count);
    void onIndexingProgressReported(const IndexingProgressReported& e, Emit& emitter);
    void onIndexingPauseRequested(const IndexingPauseRequested& e, Emit& emitter);
    void onIndexingResumeRequested(const IndexingResumeRequested& e, Emit& emitter);
    void onIndexingCancelRequested(const IndexingCancelRequested& e, Emit& emitter);

    // --- the active-run poll's side in the bloc (rovivod_ai_bloc_poll.cpp) ----------------------
    void onChatForegroundChanged(const ChatForegroundChanged& e, Emit& emitter);
    bool canPollAgent(const QString& agentId) const;
    void keepRunPolling(const QString& agentId, const QString& runId);
    QCoro::Task<void> onActiveRunPollTick(const ActiveRunPollTick& e, Emit& emitter);
    QCoro::Task<bool> showBackendConversation(Life life, RunPtr run, QString agentId);
    void applyBackendPage(const RunPtr& run, const QString& agentId, const AgentConversationPage& page);
    // Steps shared by a poll tick and the backend page: the shown list and the more-messages flags.
    struct PolledPage {
        QList<ChatMessage> shown;
        QMap<QString, bool> hasMore;
    };
    static PolledPage polledPage(const RovivodAiLoaded& state, const QString& agentId,
                                 const AgentConversationPage& page);

    // --- the schedule poll's side in the bloc (rovivod_ai_bloc_schedule.cpp) --------------------
    QCoro::Task<void> onConversationRefreshRequested(const ConversationRefreshRequested& e, Emit& emitter);
    QCoro::Task<void> onScheduleConversationPollTick(const ScheduleConversationPollTick& e, Emit& emitter);
    // Absent when nothing was merged, else whether the service reports an active run.
    QCoro::Task<std::optional<bool>> mergeScheduledConversation(Emit& emitter, QString agentId);
    bool scheduleSeriesCaughtUp(const RovivodAiLoaded& state, const QString& agentId) const;
    void finishSchedulePoll(Emit& emitter, const QString& agentId);

    RovivodAiBlocDependencies _deps;
    LifetimeGuard _lifetime;

    QHash<QString, RunPtr> _runs;
    int _runGeneration = 0;

    QHash<QString, std::shared_ptr<Completer<std::optional<PermissionDecision>>>> _permissionWaiters;
    QHash<QString, std::shared_ptr<Completer<std::optional<QString>>>> _folderChoiceWaiters;
    QSet<QString> _toolPermissionCardIds;
    QHash<QString, QString> _permissionCardToolNames;

    FolderIndexQueue _indexQueue;

    std::optional<core::RequestCancel> _conversationCancel;
    std::optional<core::RequestCancel> _paginationCancel;
    QHash<QString, QDateTime> _conversationLoadedAt;

    ActiveRunPoll _activeRunPoll;
    SchedulePoll _schedulePoll;

    StreamSubscription _connectivitySubscription;
    bool _hasConnectivitySubscription = false;
};

}  // namespace tovik::rovivod_ai
