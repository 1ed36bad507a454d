// The tool requests of a run: folder choice and permission cards on the reply, the run's ledger,
// saved grants, the folder scope, and handing the approved call to the tool runner.
#include "core/errors/exceptions.h"
#include "platform/async/error_text.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/tools/file/contained_files.h"
#include "rovivod_ai/src/presentation/bloc/conversation_rules.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_bloc.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_fold.h"
#include "rovivod_ai/src/presentation/bloc/tool_approval_cards.h"

#include <QDebug>

namespace tovik::rovivod_ai {

using namespace conversation;

namespace {

// noquote stops QDebug from putting the line in quotes and escaping it, so errors and paths read
// as they are.
void approvalsLog(const QString& line) {
    qDebug().noquote() << line;
}

// Folders as they really are (links resolved): the card shows, the run remembers and a grant saves
// the folder the tool will reach, so "Allow once" and "Always allow" judge the same place.
QList<FolderApproval> canonicalTargets(QList<FolderApproval> targets) {
    for (FolderApproval& target : targets) {
        // Drive and confirm targets, and empty or relative paths, pass through unchanged, so the
        // list keeps its length and order.
        if (target.access != FolderAccess::read && target.access != FolderAccess::write) continue;
        if (target.path.isEmpty() || !FolderPath::isAbsolute(target.path)) continue;
        // Two fallbacks: a path that cannot be normalized stays as given, and one whose real
        // folder cannot be found keeps its normalized form.
        if (const auto normal = FolderPath::normalize(target.path))
            target.path = contained::realFolder(*normal).value_or(*normal);
    }
    return targets;
}

// An unknown agent has an empty list here and so answers false, the same as a message that has
// been removed.
bool hasMessage(const RovivodAiLoaded& s, const QString& agentId, const QString& id) {
    for (const ChatMessage& m : s.agentConversations.value(agentId))
        if (m.id == id) return true;
    return false;
}

// The state with message `id` of the agent changed by `change`; none when the message is gone or
// `change` answers none.
template <typename Change>
std::optional<RovivodAiLoaded> withMessage(const RovivodAiLoaded& s, const QString& agentId,
                                           const QString& id, Change change) {
    // Works on a copy of the list, so `s` is never altered. Only the first message with the id is
    // changed, and the whole state is copied only once `change` has given a result.
    QList<ChatMessage> list = s.agentConversations.value(agentId);
    for (ChatMessage& m : list)
        if (m.id == id) {
            std::optional<ChatMessage> changed = change(m);
            if (!changed) return std::nullopt;
            m = std::move(*changed);
            RovivodAiLoaded next = s;
            next.agentConversations.insert(agentId, list);
            return next;
        }
    return std::nullopt;
}

// Expects targets that went through canonicalTargets: a link inside a permitted folder is then
// judged by the place it points to, not by where it lies. Drive and confirm targets are never
// refused here.
bool leadsToRefusedPlace(const FolderApproval& target) {
    return (target.access == FolderAccess::read || target.access == FolderAccess::write) &&
           !target.path.isEmpty() && FolderPath::isAbsolute(target.path) &&
           FolderPath::isBlockedRoot(target.path);
}

}  // namespace

// Three outcomes. {true, none}: the bloc or the run is gone, or a permission card was abandoned,
// and nothing more may be sent. {false, none}: the call was refused and the denial has already
// been submitted. {false, args}: go on with these arguments, which can differ from the request's
// after a folder choice.
QCoro::Task<RovivodAiBloc::ApprovedToolCall> RovivodAiBloc::approveFolderAccess(
    Life life, QString agentId, QString placeholderId, AgentChatToolRequested request, RunPtr run,
    QString runId) {
    const std::shared_ptr<AgentTool> tool = _deps.tools->lookup(request.toolName);
    Json args = request.args();
    // Set before anything can return or wait: denyTool finds the message to mark through
    // toolPlaceholderId, and confirmBrowserAction builds its card from all three fields while the
    // tool is running.
    run->toolPlaceholderId = placeholderId;
    run->toolName = request.toolName;
    run->toolArguments = args;
    // A tool that always confirms goes before the user even when it asks for no folder.
    if (!tool || (!tool->requiresApproval() && !tool->alwaysConfirm()))
        co_return ApprovedToolCall{false, args};
    auto entering = _deps.browser->runInTaskContext([]() -> QCoro::Task<void> { co_return; }, agentId, runId);
    co_await entering;
    // The same test follows the waits below. gone() must come first, since owns() is a member and
    // may not be called once the bloc has been destroyed.
    if (gone(life, this) || !owns(run)) co_return ApprovedToolCall{true, std::nullopt};

    // Each pick rewrites the arguments, which can open a further choice. With three candidates a
    // card is shown; if the pick leaves one, the next round breaks out. After four rounds the call
    // goes on with the arguments as they then stand, so a tool that keeps offering choices cannot
    // loop forever.
    for (int rounds = 0; rounds < 4; ++rounds) {
        const QStringList choices = tool->folderChoices(args);
        if (choices.size() < 2) break;
        auto asking = waitForFolderChoice(life, run, placeholderId, choices, cards::choiceTitle(args));
        const std::optional<QString> chosen = co_await asking;
        if (gone(life, this)) co_return ApprovedToolCall{true, std::nullopt};
        // No choice has two meanings: the user dismissed the card, or the run was abandoned.
        // Ownership tells them apart, and only a run that is still owned gets a denial.
        if (!chosen || !owns(run)) {
            if (!owns(run)) co_return ApprovedToolCall{true, std::nullopt};
            auto denying = denyTool(request, run, runId, tool->deniedMessage());
            co_await denying;
            co_return ApprovedToolCall{false, std::nullopt};
        }
        args = tool->argumentsForChoice(args, *chosen);
    }
    // A call the tool itself turns down shows no permission card; its arguments go back to the
    // caller as they are.
    if (tool->refusal(args)) co_return ApprovedToolCall{false, args};

    QStringList toIndex;
    // When true, saved grants and the run's ledger are both passed over below, so each target gets
    // a card even if its folder was allowed before.
    const bool confirm = tool->confirmThisCall(args);
    QList<FolderApproval> targets = canonicalTargets(tool->approvalTargets(args));
    // A confirmed call without a folder still gets its one card.
    if (confirm && targets.isEmpty()) targets.append(FolderApproval{FolderAccess::confirm, QString()});
    // A separate pass over all targets before the first card: otherwise the user could approve the
    // first folder, and even save a grant for it, in a call that the second folder then gets
    // refused.
    for (const FolderApproval& target : std::as_const(targets))
        if (leadsToRefusedPlace(target)) {
            // A link out to a refused place: no card offers it.
            auto denying = denyTool(request, run, runId,
                                    QStringLiteral("Refusing to use a restricted system directory."));
            co_await denying;
            co_return ApprovedToolCall{false, std::nullopt};
        }
    for (const FolderApproval& target : std::as_const(targets)) {
        // A folder with a saved grant needs no card but is still put up for indexing. One allowed
        // only once, below, is not.
        if (!confirm && folderAllowed(target)) {
            markIndexFolder(target, toIndex);
            continue;
        }
        // Answers given earlier in this run hold for its later calls: "allow once" lets the folder
        // through without a card, and "never" denies the call without asking again.
        if (!confirm) {
            const auto earlier = run->ledger.decisionFor(target);
            if (earlier == PermissionDecision::allowOnce) continue;
            if (earlier == PermissionDecision::never) {
                auto denying = denyTool(request, run, runId, tool->deniedMessage());
                co_await denying;
                co_return ApprovedToolCall{false, std::nullopt};
            }
        }
        auto asking =
            waitForFolderApproval(life, run, placeholderId, request.toolName, args, target, confirm, tool);
        const std::optional<PermissionDecision> decision = co_await asking;
        // Unlike a folder choice, a missing decision here always means the card was abandoned or
        // could not be shown, so no denial is sent.
        if (gone(life, this) || !owns(run) || !decision) co_return ApprovedToolCall{true, std::nullopt};
        if (*decision == PermissionDecision::alwaysAllow) {
            // For a tool that always confirms, "always allow" saves no grant; the call goes ahead
            // as if allowed once, though its folder is still marked for indexing.
            if (!tool->alwaysConfirm()) {
                auto saving = rememberGrant(life, request, run, runId, target);
                const std::optional<bool> saved = co_await saving;
                if (!saved) co_return ApprovedToolCall{true, std::nullopt};
                if (!*saved) co_return ApprovedToolCall{false, std::nullopt};
            }
            markIndexFolder(target, toIndex);
        } else if (*decision == PermissionDecision::allowOnce) {
            // An answer to a confirmed call covers that call alone. Were it put in the ledger, a
            // later unconfirmed call on the same folder would pass or fail without a card.
            if (!confirm) run->ledger.remember(target, PermissionDecision::allowOnce);
        } else {
            if (!confirm) run->ledger.remember(target, PermissionDecision::never);
            auto denying = denyTool(request, run, runId, tool->deniedMessage());
            co_await denying;
            co_return ApprovedToolCall{false, std::nullopt};
        }
    }
    // Reached only when every target has been allowed, and finished before the arguments are
    // handed back, so the tool does not start while the scope is still being restored.
    auto unlocking = unlockMacosScope(life, run);
    const std::optional<bool> unlocked = co_await unlocking;
    if (!unlocked) co_return ApprovedToolCall{true, std::nullopt};
    // Queued last on purpose: if the first folder is allowed and the second denied, the function
    // has already returned and neither is indexed.
    if (!toIndex.isEmpty()) _indexQueue.enqueue(toIndex);
    co_return ApprovedToolCall{false, args};
}

// Callers must register their waiter before calling this, since an answer to a card without a
// waiter is not delivered to the run. The id goes into pendingApprovalIds so that agentHoldingCard
// can find the run and abandonApprovals can release it. If the message is gone, the state stays as
// it was.
void RovivodAiBloc::showInputCard(const RunPtr& run, const QString& placeholderId,
                                  ChatMessage::Changes card) {
    const QString agentId = run->agentId;
    run->pendingApprovalIds.insert(placeholderId);
    apply(run, [agentId, placeholderId, card](const RovivodAiLoaded& state) {
        auto next = withMessage(state, agentId, placeholderId,
                                [&](const ChatMessage& m) { return std::optional(m.copyWith(card)); });
        if (next) next->needsInputAgentIds.insert(agentId);
        return next;
    });
}

// Gives the chosen option id, or none when the card was dismissed or abandoned, or could not be
// shown because the run, the state or the message is gone. The coroutine holds its own reference
// to the waiter, so taking it out of the map to complete it is fine.
QCoro::Task<std::optional<QString>> RovivodAiBloc::waitForFolderChoice(Life, RunPtr run,
                                                                       QString placeholderId,
                                                                       QStringList choices, QString title) {
    const RovivodAiLoaded* s = loaded();
    const QString agentId = run->agentId;
    if (!owns(run) || isClosed() || !s || !hasMessage(*s, agentId, placeholderId)) co_return std::nullopt;
    const AgentOptionPrompt card = cards::folderChoiceCard(placeholderId, title, choices);
    auto waiter = std::make_shared<Completer<std::optional<QString>>>();
    _folderChoiceWaiters.insert(placeholderId, waiter);
    showInputCard(run, placeholderId, {.optionPrompt = card});
    co_return co_await waiter->future();
}

QCoro::Task<std::optional<PermissionDecision>> RovivodAiBloc::waitForFolderApproval(
    Life life, RunPtr run, QString placeholderId, QString toolName, Json arguments, FolderApproval target,
    bool confirm, std::shared_ptr<AgentTool> tool) {
    // The confirmation texts are asked of the tool only for a confirmed call; otherwise the card
    // is built without them.
    std::optional<cards::Confirmation> confirmation;
    if (confirm)
        confirmation = cards::Confirmation{tool->confirmTitle(arguments), tool->confirmDetail(arguments),
                                           tool->confirmCategory(arguments)};
    auto asking = waitForPermissionCard(life, std::move(run), std::move(placeholderId), std::move(toolName),
                                        std::move(arguments), std::move(target), std::move(confirmation));
    co_return co_await asking;
}

// Shared by folder approvals and browser actions. All cards of a call sit on the same message and
// use its id as the key, so the next card may only be shown once the previous one has been
// answered.
QCoro::Task<std::optional<PermissionDecision>> RovivodAiBloc::waitForPermissionCard(
    Life, RunPtr run, QString placeholderId, QString toolName, Json arguments, FolderApproval target,
    std::optional<cards::Confirmation> confirmation) {
    const RovivodAiLoaded* s = loaded();
    const QString agentId = run->agentId;
    if (!owns(run) || isClosed() || !s || !hasMessage(*s, agentId, placeholderId)) co_return std::nullopt;
    const AgentPermissionRequest card =
        cards::permissionCard(placeholderId, toolName, arguments, target, confirmation);
    auto waiter = std::make_shared<Completer<std::optional<PermissionDecision>>>();
    _permissionWaiters.insert(placeholderId, waiter);
    // Marks the id as a tool's card for good, not just while the card is open.
    // onPermissionDecisionSubmitted relies on it to ignore a second or late click, when the waiter
    // is already gone.
    _toolPermissionCardIds.insert(placeholderId);
    _permissionCardToolNames.insert(placeholderId, toolName);
    showInputCard(run, placeholderId, {.permissionRequest = card});
    co_return co_await waiter->future();
}

namespace {
// An immediate "no opinion" as a task, for the lambda below, which returns tasks without being a
// coroutine itself.
QCoro::Task<std::optional<bool>> notMine() {
    co_return std::nullopt;
}
}  // namespace

void RovivodAiBloc::installBrowserConfirmer() {
    if (!_deps.browser) return;
    // The lambda only passes its captures on by value, so no suspended coroutine refers to the
    // lambda object. The life token is tested before `this` is used.
    _browserConfirmer = _deps.browser->addActionConfirmer(
        [this, life = _lifetime.token()](QString agentId,
                                         BrowserActionConfirmation what) -> QCoro::Task<std::optional<bool>> {
            if (!life) return notMine();
            return confirmBrowserAction(life, std::move(agentId), std::move(what));
        });
}

// Three answers: none when no owned run of this agent has a tool message to show the card on,
// false when the user declines or the card is abandoned, true for either kind of allow.
QCoro::Task<std::optional<bool>> RovivodAiBloc::confirmBrowserAction(Life life, QString agentId,
                                                                     BrowserActionConfirmation what) {
    if (gone(life, this)) co_return std::nullopt;
    const RunPtr run = _runs.value(agentId);
    if (!run || !owns(run) || run->toolPlaceholderId.isEmpty()) co_return std::nullopt;
    approvalsLog(QStringLiteral("[RovivodAiBloc] Browser action needs confirmation: ") + run->toolName);
    auto asking = waitForPermissionCard(life, run, run->toolPlaceholderId, run->toolName, run->toolArguments,
                                        FolderApproval{FolderAccess::confirm, QString()},
                                        cards::Confirmation{what.title, what.detail, what.category});
    const std::optional<PermissionDecision> decision = co_await asking;
    // Past this point the question was ours, so a vanished bloc or an abandoned card counts as a
    // refusal instead of none.
    if (gone(life, this) || !decision) co_return std::optional<bool>(false);
    // Nothing is saved for it: the next risky action asks again.
    co_return std::optional<bool>(*decision == PermissionDecision::allowOnce ||
                                  *decision == PermissionDecision::alwaysAllow);
}

// A confirm target is never covered by a grant. A write grant also covers reading the same path,
// but a read grant does not cover writing.
bool RovivodAiBloc::folderAllowed(const FolderApproval& target) const {
    switch (target.access) {
        case FolderAccess::confirm:
            return false;
        case FolderAccess::drives:
            return _deps.driveGrants->allows();
        case FolderAccess::write:
            return _deps.writeGrants->allows(target.path);
        case FolderAccess::read:
            return _deps.readGrants->allows(target.path) || _deps.writeGrants->allows(target.path);
    }
    return false;
}

// Drive roots, blocked roots and the user's profile folder are left out even when access to them
// was granted. Paths are normalized before the comparison, so two spellings with the same normal
// form are added once.
void RovivodAiBloc::markIndexFolder(const FolderApproval& target, QStringList& folders) {
    if (target.access == FolderAccess::drives || target.access == FolderAccess::confirm) return;
    if (target.path.isEmpty() || FolderPath::isDriveRoot(target.path) ||
        FolderPath::isBlockedRoot(target.path) || FolderPath::isUserProfile(target.path))
        return;
    const QString folder = FolderPath::normalize(target.path).value_or(target.path);
    if (!folders.contains(folder)) folders.append(folder);
}

// True when the grant is saved or there is nothing to save, false when saving failed and the
// denial has been submitted, none when the bloc or the run is gone.
QCoro::Task<std::optional<bool>> RovivodAiBloc::rememberGrant(Life life, AgentChatToolRequested request,
                                                              RunPtr run, QString runId,
                                                              FolderApproval target) {
    // The error is carried out of the handler because C++ does not allow co_await inside a catch
    // block, and the denial has to be awaited.
    std::exception_ptr error;
    try {
        switch (target.access) {
            case FolderAccess::confirm:
                co_return true;
            case FolderAccess::drives: {
                auto saving = _deps.driveGrants->remember();
                co_await saving;
                break;
            }
            case FolderAccess::write:
            case FolderAccess::read: {
                FolderGrantStore& store = target.access == FolderAccess::write
                                              ? static_cast<FolderGrantStore&>(*_deps.writeGrants)
                                              : *_deps.readGrants;
                // The grant is stored first, then the folder scope. A failure in either step
                // denies the call.
                auto saving = store.remember(target.path);
                co_await saving;
                auto keeping = _deps.folderScope->persist(target.path);
                co_await keeping;
                break;
            }
        }
    } catch (...) {
        error = std::current_exception();
    }
    // Checked before the error is looked at, since both outcomes go on to use members of the bloc.
    if (gone(life, this)) co_return std::nullopt;
    if (error) {
        approvalsLog(QStringLiteral("[RovivodAiBloc] Folder grant save error: ") + errorText(error));
        if (!owns(run)) co_return std::nullopt;
        auto denying = denyTool(request, run, runId, QStringLiteral("The folder grant could not be saved."));
        co_await denying;
        co_return false;
    }
    if (!owns(run)) co_return std::nullopt;
    co_return true;
}

// Restores the folder scope only where it is tight; elsewhere it answers true without waiting.
// None means the run was lost while restoring, and the caller must stop without a denial.
QCoro::Task<std::optional<bool>> RovivodAiBloc::unlockMacosScope(Life life, RunPtr run) {
    if (!_deps.folderScope->isTight()) co_return true;
    auto restoring = _deps.folderScope->restore();
    co_await restoring;
    if (gone(life, this) || !owns(run)) co_return std::nullopt;
    co_return true;
}

// Marks the tool step on the reply first, then submits the denial text as the tool's response and
// waits for it. It sends the request's own arguments, not those rewritten by a folder choice.
// Callers return {false, none} afterwards, so the call is not answered twice.
QCoro::Task<void> RovivodAiBloc::denyTool(AgentChatToolRequested request, RunPtr run, QString runId,
                                          QString denial) {
    // The step shows as refused from here on, whatever the service reports of it later.
    const QString agentId = run->agentId, placeholderId = run->toolPlaceholderId;
    const QString callId = request.callId, toolName = request.toolName;
    apply(run, [agentId, placeholderId, callId, toolName](const RovivodAiLoaded& state) {
        return withMessage(state, agentId, placeholderId, [&](const ChatMessage& m) {
            ChatMessage next = m;
            next.tools = fold::refuseTool(m.tools, callId, toolName);
            return std::optional(next);
        });
    });
    auto submitting =
        submitToolResponse(request.args(), request.callId, request.toolName, run, runId, denial);
    co_await submitting;
}

QCoro::Task<void> RovivodAiBloc::submitToolResponse(Json arguments, QString callId, QString toolName,
                                                    RunPtr run, QString runId,
                                                    std::optional<QString> denial) {
    core::RequestCancel handle;
    // The previous call is cancelled before the new handle and wait are stored; in the other order
    // this would cancel the call about to start.
    cancelToolCall(run);
    run->toolCancel = handle;
    auto wait = std::make_shared<Completer<Nothing>>();
    run->toolWait = wait;
    _deps.browser->beginTaskContext(run->agentId, runId);
    // Deliberately not awaited: a QCoro task starts at once and runs on without its handle. Only
    // `wait` holds this coroutine, and a cancel can complete it before the tool has finished.
    runToolCall(_deps.respondToToolRequest, std::move(arguments), callId, toolName, run, runId,
                std::move(denial), handle, wait);
    // A cancel frees the drive at once; the tool itself finishes on its own.
    co_await wait->future();
}

// Can outlive the bloc, so after the wait it touches only its own parameters and no members. The
// shared pointer to `respond` keeps that object alive for the whole call.
QCoro::Task<void> RovivodAiBloc::runToolCall(std::shared_ptr<RespondToToolRequest> respond, Json arguments,
                                             QString callId, QString toolName, RunPtr run, QString runId,
                                             std::optional<QString> denial, core::RequestCancel handle,
                                             std::shared_ptr<Completer<Nothing>> wait) {
    try {
        auto calling = respond->call(run->agentId, std::move(arguments), callId, handle, std::move(denial),
                                     toolName, runId);
        co_await calling;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // Failures end here: a cancelled call is silent, any other error is logged, and neither
        // reaches the caller. That way the steps below run after success and failure alike.
        if (!handle.isCancelled() && !core::isCancellation(error))
            approvalsLog(QStringLiteral("[RovivodAiBloc] Tool response warning: ") + errorText(error));
    }
    // A newer call may have stored its own handle and wait while this one was winding down.
    // Comparing token and pointer clears only what belongs to this call.
    if (run->toolCancel && run->toolCancel->token() == handle.token()) run->toolCancel.reset();
    if (run->toolWait == wait) run->toolWait.reset();
    wait->complete({});
}

// Signals the cancel, then releases whoever waits on the call without waiting for the tool to
// stop.
void RovivodAiBloc::cancelToolCall(const RunPtr& run) {
    if (run->toolCancel) run->toolCancel->cancel();
    completeToolWait(run);
}

void RovivodAiBloc::completeToolWait(const RunPtr& run) {
    // Taken off the run before it is completed: the coroutine this wakes may start another call,
    // whose new wait must not be wiped here.
    auto wait = std::move(run->toolWait);
    run->toolWait.reset();
    if (wait) wait->complete({});
}

// Wakes every card wait of the run with no answer. A folder choice woken this way is denied if the
// run is still owned at that moment and ends quietly if not.
void RovivodAiBloc::abandonApprovals(const RunPtr& run) {
    for (const QString& id : std::as_const(run->pendingApprovalIds)) {
        if (auto waiter = _permissionWaiters.take(id)) waiter->complete(std::nullopt);
        // The id stays a tool card's: an answer that still reaches the abandoned card (clicked as
        // the run stopped) is ignored, not taken for a card of the local permission demo, whose
        // canned reply then stood in the chat.
        _permissionCardToolNames.remove(id);
        if (auto waiter = _folderChoiceWaiters.take(id)) waiter->complete(std::nullopt);
    }
    run->pendingApprovalIds.clear();
}

void RovivodAiBloc::abandonToolApprovals() {
    // The maps are emptied before any waiter is completed, so a coroutine that wakes and registers
    // a new card does not change a map being walked.
    const auto permissions = std::exchange(_permissionWaiters, {});
    const auto choices = std::exchange(_folderChoiceWaiters, {});
    for (const auto& w : permissions) w->complete(std::nullopt);
    for (const auto& w : choices) w->complete(std::nullopt);
}

void RovivodAiBloc::clearPermissionCardForRun(const RunPtr& run, const QString& placeholderId) {
    const QString agentId = run->agentId;
    apply(run, [agentId, placeholderId](const RovivodAiLoaded& s) {
        return withMessage(s, agentId, placeholderId, [](const ChatMessage& m) -> std::optional<ChatMessage> {
            // Without a card on the message nothing is changed, so a repeated call does no harm.
            if (!m.permissionRequest) return std::nullopt;
            return m.copyWith({.clearPermissionRequest = true});
        });
    });
}

QString RovivodAiBloc::agentHoldingCard(const RovivodAiLoaded& state, const QString& messageId) const {
    // The run that waits on the card decides: the user may have selected another agent meanwhile.
    for (const RunPtr& run : _runs)
        if (run->pendingApprovalIds.contains(messageId)) return run->agentId;
    return state.selectedAgentId;
}

// Serves two kinds of card. With a waiter, the decision goes to the waiting tool call, which
// carries on by itself. A card that was never a tool's runs the permission action here and appends
// its answer to the chat.
QCoro::Task<void> RovivodAiBloc::onPermissionDecisionSubmitted(const PermissionDecisionSubmitted& e,
                                                               Emit& emitter) {
    const RovivodAiLoaded* s = loaded();
    if (!s) co_return;
    const QString id = e.messageId;
    // Taking the waiter out makes the first answer the only one: a second click finds none and,
    // for a tool card, ends two lines below.
    const auto waiter = _permissionWaiters.take(id);
    const bool toolCard = _toolPermissionCardIds.contains(id);
    if (toolCard && (!waiter || waiter->isCompleted())) co_return;
    const QString toolName = _permissionCardToolNames.take(id);
    static const QStringList kRemovedOnAllow{"trash_file",    "delete_file",          "restore_file",
                                             "browser_click", "browser_double_click", "browser_fill"};
    const bool allowed =
        e.decision == PermissionDecision::allowOnce || e.decision == PermissionDecision::alwaysAllow;
    // For the listed tools an allowed card disappears at once. In all other cases, a denial of
    // these tools included, it stays and shows the decision.
    const bool removed = toolCard && allowed && kRemovedOnAllow.contains(toolName);
    const QString agentId = agentHoldingCard(*s, id);

    RovivodAiLoaded next =
        withMessage(*s, agentId, id, [&](const ChatMessage& m) -> std::optional<ChatMessage> {
            if (!m.permissionRequest) return std::nullopt;
            if (removed) return m.copyWith({.clearPermissionRequest = true});
            return m.copyWith({.permissionRequest = m.permissionRequest->copyWith(e.decision)});
        }).value_or(*s);
    next.needsInputAgentIds.remove(agentId);
    // Emitted before the waiter is completed: `next` comes from the state as it was on entry, and
    // the woken tool call may put its next card on the same message, which a later emit would
    // overwrite.
    emitter(std::move(next));
    if (waiter) {
        waiter->complete(e.decision);
        co_return;
    }
    try {
        auto acting = _deps.executePermissionAction->call(e.decision);
        const ChatMessage answer = co_await acting;
        if (emitter.isDone()) co_return;
        // The state is read again because it may have changed during the wait; building on `s`
        // would lose those changes.
        const RovivodAiLoaded* now = loaded();
        if (!now) co_return;
        RovivodAiLoaded after = withMessage(*now, agentId, id, [](const ChatMessage& m) {
                                    return std::optional(m.copyWith({.clearPermissionRequest = true}));
                                }).value_or(*now);
        QList<ChatMessage> list = after.agentConversations.value(agentId);
        list.append(answer);
        after.agentConversations.insert(agentId, list);
        after.completedAgentIds.insert(agentId);
        emitter(std::move(after));
    } catch (...) {
        // On failure the card is removed, but no answer is added and the agent is not marked as
        // completed. If the card is already gone, nothing is emitted.
        if (emitter.isDone()) co_return;
        const RovivodAiLoaded* now = loaded();
        if (!now) co_return;
        if (auto after =
                withMessage(*now, agentId, id, [](const ChatMessage& m) -> std::optional<ChatMessage> {
                    if (!m.permissionRequest) return std::nullopt;
                    return m.copyWith({.clearPermissionRequest = true});
                }))
            emitter(std::move(*after));
    }
}

// A folder choice hands the picked id to the waiting run. Any other prompt has no run behind it,
// so the selection itself ends the agent's turn.
void RovivodAiBloc::onOptionPromptSelected(const OptionPromptSelected& e, Emit& emitter) {
    const RovivodAiLoaded* s = loaded();
    if (!s) return;
    const QString id = e.messageId;
    const auto waiter = _folderChoiceWaiters.take(id);
    const QString agentId = agentHoldingCard(*s, id);
    RovivodAiLoaded next =
        withMessage(*s, agentId, id, [&](const ChatMessage& m) -> std::optional<ChatMessage> {
            if (!m.optionPrompt) return std::nullopt;
            ChatMessage::Changes c{.clearOptionPrompt = true};
            // Only for a prompt without a waiter: after a folder choice the tool call is still
            // going on, so the message keeps its state.
            if (!waiter) c.state = AgentActionState::idle;
            return m.copyWith(std::move(c));
        }).value_or(*s);
    if (waiter) {
        next.needsInputAgentIds.remove(agentId);
        emitter(std::move(next));
        // The dismiss option becomes "none", which approveFolderAccess turns into a denial. As
        // with permissions, the state is emitted before the run wakes.
        if (!waiter->isCompleted())
            waiter->complete(e.optionId == QLatin1String(cards::kFolderChoiceDismissed)
                                 ? std::nullopt
                                 : std::optional<QString>(e.optionId));
        return;
    }
    next.thinkingAgentIds.remove(agentId);
    next.needsInputAgentIds.remove(agentId);
    next.completedAgentIds.insert(agentId);
    emitter(std::move(next));
}

}  // namespace tovik::rovivod_ai
