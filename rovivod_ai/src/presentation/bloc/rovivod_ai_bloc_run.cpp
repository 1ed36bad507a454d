// The run road: from the user's message to the end of its reply. The drive never emits; every
// change goes through apply(), so it lands in order and only while the run owns its agent.
#include "platform/async/error_text.h"
#include "platform/async/pool_task.h"
#include "platform/async/stream_iterator.h"
#include "platform/text/trim.h"
#include "rovivod_ai/src/domain/browser/connector_browser_auth.h"
#include "rovivod_ai/src/domain/grants/prompt_folder.h"
#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"
#include "rovivod_ai/src/presentation/bloc/conversation_rules.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_bloc.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_fold.h"
#include "rovivod_ai/src/presentation/bloc/tool_approval_cards.h"

#include <QDebug>
#include <QFile>

#include <QCoroFuture>
#include <QThreadPool>

namespace tovik::rovivod_ai {

using namespace conversation;

namespace {

// Stands in wherever there is nothing more exact to show: a message without attachments, the wait
// after the last upload, and a tool request that names no tool.
const QString kRunWorking = QStringLiteral("Working on it...");
const QString kRunCouldNotReply = QStringLiteral("The agent could not reply.");

void runLog(const QString& line) {
    qDebug().noquote() << line;
}

bool runBlank(const QString& t) {
    return text::trim(t).isEmpty();
}

// An exception_ptr does not tell its type, so the exception is thrown again and caught as F, which
// also matches types derived from F. The pointer must not be null, since rethrowing a null one is
// undefined.
template <typename F>
bool isA(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const F&) {
        return true;
    } catch (...) {
    }
    return false;
}

// The server's own words for a failed reply, when it gave some worth showing.
std::optional<QString> serverReplyMessage(const std::exception_ptr& e) {
    // Copied out of the catch blocks so the words outlive the exception. An exception of any other
    // type leaves it empty, and the caller falls back to its own text.
    std::optional<QString> message;
    try {
        std::rethrow_exception(e);
    } catch (const core::ServerFailure& f) {
        message = f.message();
    } catch (const core::UnauthorizedFailure& f) {
        message = f.message();
    } catch (const core::ServerException& x) {
        message = x.message();
    } catch (const core::UnauthorizedException& x) {
        message = x.message();
    } catch (...) {
    }
    if (!message) return std::nullopt;
    const QString t = text::trim(*message);
    // Texts that tell the user nothing count as no message: "Server error occurred (500)" gives
    // nullopt, and handleDriveError then shows kRunCouldNotReply.
    if (t.isEmpty() || t == kRunCouldNotReply || t.startsWith(QLatin1String("Server error occurred")))
        return std::nullopt;
    return t;
}

// Judged by the error's text, lower-cased, whatever its type. A timeout is kept apart from a lost
// connection: isOfflineReplyFailure is false for it even while the device is offline.
bool isLongWaitFailure(const std::exception_ptr& e) {
    const QString t = errorText(e).toLower();
    return t.contains(QLatin1String("timed out")) || t.contains(QLatin1String("timeout"));
}

// The type settles it when it is a network one. Otherwise the text is searched, so a socket error
// carried by another exception type still counts.
bool isTransportFailure(const std::exception_ptr& e) {
    if (isA<core::NetworkFailure>(e) || isA<core::NetworkException>(e)) return true;
    const QString t = errorText(e).toLower();
    for (const char* word :
         {"socket", "failed host lookup", "network is unreachable", "no internet", "connection timed out",
          "connection error", "connection closed", "connection reset"})
        if (t.contains(QLatin1String(word))) return true;
    return false;
}

// All four conditions must hold. Words from the server prove it was reached, and a transport error
// while the device is online is not put down to the connection, so neither shows the "Internet not
// found" text.
bool isOfflineReplyFailure(const std::exception_ptr& e, bool offline) {
    return !serverReplyMessage(e) && !isLongWaitFailure(e) && offline && isTransportFailure(e);
}

// found tells a missing or unopenable file from an empty one: an empty file comes back as found
// with no bytes and is still uploaded.
struct FileRead {
    bool found = false;
    QByteArray bytes;
};

}  // namespace

// Shows the user's message and a thinking bubble in a single emitted state, then starts
// driveUserMessage without awaiting it, so this handler ends while the reply is still streaming.
QCoro::Task<void> RovivodAiBloc::onUserMessageSent(const UserMessageSent& e, Emit& emitter) {
    const RovivodAiLoaded* s = loaded();
    if (!s) co_return;
    // Checked before any run is touched: offline, the message is not added and a reply already
    // running goes on. The counter rises on each try, so the state differs even when isOffline was
    // already true.
    if (connectivityOffline()) {
        RovivodAiLoaded next = *s;
        next.isOffline = true;
        ++next.noInternetToastTrigger;
        emitter(std::move(next));
        co_return;
    }
    if (emitter.isDone()) co_return;
    const AgentItem agent = s->activeAgent();
    const QString a = agent.id;
    _activeRunPoll.stop(a);
    // An agent has one run in the map. The earlier one is taken out before it is cancelled, and
    // the new one goes in below with a higher generation, before the drive starts and asks whether
    // it owns the agent.
    if (const RunPtr previous = _runs.take(a)) cancelRun(previous);
    auto run = std::make_shared<AgentRun>();
    run->agentId = a;
    run->generation = ++_runGeneration;
    run->prompt = e.text;
    _runs.insert(a, run);

    // One timestamp names both messages, for example user_1700000000000 and
    // agent_thinking_1700000000000. The second prefix matters: mergeScheduledConversation uses it
    // to find the live bubble.
    const QString ms = QString::number(now().toMSecsSinceEpoch());
    const QString time = timeText();
    QList<ComposerAttachment> uploading = e.attachments;
    for (ComposerAttachment& c : uploading) c.uploadStatus = AttachmentUploadStatus::uploading;

    ChatMessage user;
    user.id = QStringLiteral("user_") + ms;
    user.sender = MessageSender::user;
    user.text = e.text;
    user.attachments = uploading;
    user.time = time;
    user.state = AgentActionState::idle;

    ChatMessage placeholder;
    placeholder.id = QStringLiteral("agent_thinking_") + ms;
    placeholder.sender = MessageSender::agent;
    placeholder.statusText = e.attachments.isEmpty() ? kRunWorking : QStringLiteral("Uploading files...");
    placeholder.time = time;
    placeholder.state = AgentActionState::thinking;
    placeholder.agentColor = agent.color;
    placeholder.agentShape = agent.shape;

    RovivodAiLoaded next = *s;
    QList<ChatMessage> conversation;
    // Bubbles still thinking belong to the run just replaced. They are dropped so that the new
    // placeholder is the only one left thinking.
    for (const ChatMessage& m : next.agentConversations.value(a))
        if (m.state != AgentActionState::thinking) conversation.append(m);
    conversation.append(user);
    conversation.append(placeholder);
    next.agentConversations.insert(a, conversation);
    next.agents = fold::updateAgentRosterSnippet(a, next.agents, e.text, time);
    next.thinkingAgentIds.insert(a);
    next.completedAgentIds.remove(a);
    next.needsInputAgentIds.remove(a);
    next.browserScreenshotByAgent.remove(a);
    next.browserClosedMessageByAgent.remove(a);
    emitter(std::move(next));

    // Must follow the emit: the drive's changes look for the placeholder and the user's message by
    // id. The life token lets the drive notice after each wait that the bloc is gone.
    driveUserMessage(_lifetime.token(), e.attachments, uploading, run, e.text, placeholder.id, user.id);
}

// Everything the change needs is captured by value, so it does not depend on the caller's
// variables. The fold works on the state apply() hands in, not on one read earlier, and the time
// is taken at that moment too.
void RovivodAiBloc::applyFold(const RunPtr& run, const QString& placeholderId, AgentChatUpdate update,
                              const QString& runId) {
    const QString agentId = run->agentId;
    apply(run, [this, agentId, placeholderId, update = std::move(update), runId](const RovivodAiLoaded& s) {
        return fold::stateForChatUpdate(agentId, s, placeholderId, update, runId, timeText());
    });
}

// Uploads the files one by one, streams the reply, then deals with any error and cleans up.
// Parameters are taken by value because the coroutine outlives its caller. After each co_await,
// gone() must be asked before a member is touched, as the bloc may have been destroyed meanwhile.
QCoro::Task<void> RovivodAiBloc::driveUserMessage(Life life, QList<ComposerAttachment> attachments,
                                                  QList<ComposerAttachment> uploading, RunPtr run,
                                                  QString text, QString placeholderId,
                                                  QString userMessageId) {
    // Shared with streamReply, which fills it when the service reports the start of the run. It
    // stays empty until then, and what was written survives an exception, so the error handling
    // and cleanup below can use it.
    auto runId = std::make_shared<QString>();
    bool sent = false;  // the message went to the service
    std::exception_ptr error;
    try {
        QStringList fileIds;
        bool owning = true;
        if (!attachments.isEmpty()) {
            // At most ten files go up: of twelve, the first ten, and the status then counts up to
            // "10 of 10".
            QList<ComposerAttachment> copies = uploading.mid(0, 10);
            const qsizetype n = copies.size();
            for (qsizetype i = 0; i < n && owning; ++i) {
                // A newer message may have replaced this run during the previous upload. The
                // remaining files are then skipped, and with owning false nothing is sent either.
                if (gone(life, this) || !owns(run)) {
                    owning = false;
                    break;
                }
                const QString name = copies[i].name;
                // The second of three files reads "Uploading report.pdf (2 of 3)...", while a
                // single file gets no count.
                applyFold(
                    run, placeholderId,
                    AgentChatStatus{
                        n == 1 ? QStringLiteral("Uploading %1...").arg(name)
                               : QStringLiteral("Uploading %1 (%2 of %3)...").arg(name).arg(i + 1).arg(n)},
                    *runId);
                const QString path = copies[i].path;
                // A ServerException on purpose of its text: serverReplyMessage passes the words
                // on, so the user reads which file was at fault.
                if (path.isEmpty())
                    throw core::ServerException(QStringLiteral("Invalid attachment path: ") + name);
                // Reading may block on a slow disk: off the UI thread.
                auto reading = onPool(*QThreadPool::globalInstance(), [path] {
                    // Runs on a pool thread and uses only its own copy of the path, so it stays
                    // valid even if the bloc is destroyed during the read.
                    FileRead r;
                    QFile f(path);
                    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return r;
                    r.found = true;
                    r.bytes = f.readAll();
                    return r;
                });
                const FileRead file = co_await reading;
                if (gone(life, this)) co_return;
                if (!file.found) throw core::ServerException(QStringLiteral("Attachment not found: ") + name);
                auto uploadingFile = _deps.uploadAgentFile->call(file.bytes, name);
                const QString fileId = co_await uploadingFile;
                if (gone(life, this)) co_return;
                fileIds.append(fileId);
                copies[i].uploadStatus = AttachmentUploadStatus::uploaded;
                copies[i].fileId = fileId;
                const QString agentId = run->agentId;
                // The whole list is written back after each file, so finished ones show as
                // uploaded while later ones still show as uploading. If the message is no longer
                // in the conversation, no new state is made.
                apply(run,
                      [agentId, userMessageId,
                       copies](const RovivodAiLoaded& s) -> std::optional<RovivodAiLoaded> {
                          QList<ChatMessage> list = s.agentConversations.value(agentId);
                          for (ChatMessage& m : list)
                              if (m.id == userMessageId) {
                                  m = m.copyWith({.attachments = copies});
                                  RovivodAiLoaded next = s;
                                  next.agentConversations.insert(agentId, list);
                                  return next;
                              }
                          return std::nullopt;
                      });
            }
            if (owning) applyFold(run, placeholderId, AgentChatStatus{kRunWorking}, *runId);
        }
        // Asked again because ownership may have been lost during the last upload, after the
        // loop's own check.
        if (owning && !gone(life, this) && owns(run)) {
            // Set before the call, so a failure while sending already counts as sent: the service
            // may have received the message, and handleDriveError asks it.
            sent = true;
            auto streaming = streamReply(life, run, fileIds, text, placeholderId, runId);
            co_await streaming;
        }
    } catch (...) {
        // Only stored here, because co_await is not allowed inside a catch block and the handling
        // below has to wait.
        error = std::current_exception();
    }
    if (gone(life, this)) co_return;
    if (error && !sent && !attachments.isEmpty()) {
        // The files that did not go up show their failure mark, not an upload that never ends.
        const QString agentId = run->agentId;
        // Only files still marked as uploading are changed. If the second of three fails, the
        // marks end as uploaded, error, error, since the third was never started.
        apply(run, [agentId, userMessageId](const RovivodAiLoaded& s) -> std::optional<RovivodAiLoaded> {
            QList<ChatMessage> list = s.agentConversations.value(agentId);
            for (ChatMessage& m : list) {
                if (m.id != userMessageId) continue;
                QList<ComposerAttachment> marked = m.attachments;
                for (ComposerAttachment& a : marked)
                    if (a.uploadStatus == AttachmentUploadStatus::uploading)
                        a.uploadStatus = AttachmentUploadStatus::error;
                if (marked == m.attachments) return std::nullopt;
                m = m.copyWith({.attachments = marked});
                RovivodAiLoaded next = s;
                next.agentConversations.insert(agentId, list);
                return next;
            }
            return std::nullopt;
        });
    }
    if (error) {
        auto handling = handleDriveError(life, run, error, placeholderId, *runId, sent);
        co_await handling;
        if (gone(life, this)) co_return;
    }
    // Closes the context that streamReply opened, even when a newer run now owns the agent,
    // because it is named by this run's own id.
    if (!runId->isEmpty()) _deps.browser->endTaskContext(*runId);
    if (owns(run)) run->streaming = false;
}

// Reads updates until a terminal one, the end of the stream, the loss of the agent or a tool
// request that ends the run. Errors from the stream are not caught here but reach
// driveUserMessage.
QCoro::Task<void> RovivodAiBloc::streamReply(Life life, RunPtr run, QStringList fileIds, QString text,
                                             QString placeholderId, std::shared_ptr<QString> runId) {
    const QString agentId = run->agentId;
    StreamIterator<AgentChatUpdate> updates(_deps.sendUserMessage->call(agentId, run->cancel, fileIds, text));
    while (true) {
        const bool more = co_await updates.moveNext();
        if (gone(life, this)) co_return;
        if (!more) break;
        if (!owns(run)) {
            updates.cancel();
            co_return;
        }
        const AgentChatUpdate update = updates.current();
        if (const auto* started = std::get_if<AgentChatRunStarted>(&update)) {
            // A start without an id is passed over, so runId stays empty and a later tool request
            // ends the run as failed.
            if (started->runId.isEmpty()) continue;
            *runId = started->runId;
            _deps.browser->beginTaskContext(agentId, *runId);
            const QString id = *runId;
            // The run id goes into the state before the fold, so the fold works on a state that
            // has it, and it is kept even when the fold itself changes nothing.
            apply(run, [this, agentId, placeholderId, update, id](const RovivodAiLoaded& s) {
                RovivodAiLoaded next = s;
                next.activeRunIdByAgent.insert(agentId, id);
                auto folded = fold::stateForChatUpdate(agentId, next, placeholderId, update, id, timeText());
                return std::optional<RovivodAiLoaded>(folded ? std::move(*folded) : std::move(next));
            });
            continue;
        }
        if (const auto* request = std::get_if<AgentChatToolRequested>(&update)) {
            // Awaited in place: no further update is read until the tool request is settled,
            // including any wait for the user's approval.
            auto handling = handleToolRequest(life, run, *request, placeholderId, *runId);
            const bool goOn = co_await handling;
            if (gone(life, this)) co_return;
            if (!goOn) {
                updates.cancel();
                co_return;
            }
            continue;
        }
        if (std::holds_alternative<AgentChatStopped>(update)) run->stopRequested = false;
        if (std::holds_alternative<AgentChatFailed>(update)) _activeRunPoll.stop(agentId);
        if (std::holds_alternative<AgentChatBrowserClosed>(update))
            _deps.browser->closeBrowserPanelForAgent(agentId);
        applyFold(run, placeholderId, update, *runId);
        // A terminal update has already been folded above. Returning here keeps the "did not
        // finish" failure after the loop from being added to it.
        if (isTerminal(update)) {
            updates.cancel();
            co_return;
        }
    }
    // Reached only when the stream ended without a terminal update. Without this failure the
    // placeholder would go on thinking.
    if (owns(run) && !isClosed()) {
        _activeRunPoll.stop(agentId);
        applyFold(run, placeholderId,
                  AgentChatFailed{QStringLiteral("The agent did not finish a reply."), std::nullopt}, *runId);
    }
}

// Returns whether streamReply should go on reading; on false it cancels the stream. The request is
// a copy of its own, so its arguments can be replaced here.
QCoro::Task<bool> RovivodAiBloc::handleToolRequest(Life life, RunPtr run, AgentChatToolRequested request,
                                                   QString placeholderId, QString runId) {
    const QString agentId = run->agentId;
    runLog(cards::toolRequestLogLine(request));
    // A tool's answer is submitted under the run id, so without one the request cannot be answered
    // and the run ends as failed.
    if (runId.isEmpty()) {
        _activeRunPoll.stop(agentId);
        applyFold(run, placeholderId, AgentChatFailed{kRunCouldNotReply, std::nullopt}, runId);
        run->cancel.cancel();
        co_return false;
    }
    applyFold(run, placeholderId,
              AgentChatStatus{request.toolName.isEmpty() ? kRunWorking : request.toolName}, runId);
    // Done before the approval, so approveFolderAccess gets the aligned arguments. They are put in
    // a new object because the shared one is const and may have other holders.
    if (std::dynamic_pointer_cast<DesktopFolderTool>(_deps.tools->lookup(request.toolName))) {
        Json aligned = PromptFolder::align(run->prompt, request.args());
        if (aligned != request.args()) request.arguments = std::make_shared<const Json>(std::move(aligned));
    }
    auto approving = approveFolderAccess(life, agentId, placeholderId, request, run, runId);
    const ApprovedToolCall approved = co_await approving;
    if (gone(life, this)) co_return false;
    if (approved.handled) {
        clearPermissionCardForRun(run, placeholderId);
        // A handled request normally ends the reading. The exception is a requested stop: the
        // stream must then be read on until the service's stopped update arrives, as long as the
        // run still owns its agent.
        co_return run->stopRequested&& owns(run);
    }
    // A failed submission is only logged. The stream stays open and whatever the service sends
    // next decides how the run ends.
    if (approved.arguments) {
        std::exception_ptr error;
        try {
            auto submitting = submitToolResponse(*approved.arguments, request.callId, request.toolName, run,
                                                 runId, std::nullopt);
            co_await submitting;
        } catch (...) {
            error = std::current_exception();
        }
        if (gone(life, this)) co_return false;
        if (error) runLog(QStringLiteral("[RovivodAiBloc] Tool response warning: ") + errorText(error));
    }
    clearPermissionCardForRun(run, placeholderId);
    runLog(cards::toolRequestLogLine(request));
    co_return owns(run) && !isClosed();
}

// Tries the gentlest ending first: silence for a cancelled, replaced or stopping run, then the
// service's own conversation, then polling of a known run, and a failure in the chat only when
// none of these applies.
QCoro::Task<void> RovivodAiBloc::handleDriveError(Life life, RunPtr run, std::exception_ptr error,
                                                  QString placeholderId, QString runId, bool sent) {
    if (isA<core::RequestCancelledFailure>(error)) co_return;
    if (!owns(run) || isClosed()) co_return;
    runLog(QStringLiteral("[RovivodAiBloc] Send message error: ") + errorText(error));
    if (run->cancel.isCancelled() || run->stopRequested) co_return;
    const QString agentId = run->agentId;
    const std::optional<QString> text = serverReplyMessage(error);
    const bool offline = isOfflineReplyFailure(error, connectivityOffline());
    // Only a message the service got can have a turn there; a failed upload has none, and the
    // service's page would hide the message and its failure.
    if (!offline && sent) {
        auto asking = showBackendConversation(life, run, agentId);
        const bool shown = co_await asking;
        // The wait may have let the user stop the run or send a new message, so the earlier checks
        // are repeated before anything more is shown.
        if (gone(life, this) || !owns(run) || run->cancel.isCancelled() || run->stopRequested) co_return;
        if (shown) co_return;
        if (!runId.isEmpty() && canPollAgent(agentId)) {
            // Polling takes over from the lost stream and no failure is shown. With streaming
            // false, a later stop no longer waits for a stopped update from this stream but ends
            // the reply itself.
            run->streaming = false;
            keepRunPolling(agentId, runId);
            co_return;
        }
    }
    const QString shownText =
        offline ? QStringLiteral("Internet not found. Please connect to a Wi-Fi or mobile data.")
                : text.value_or(kRunCouldNotReply);
    _activeRunPoll.stop(agentId);
    const AgentChatUpdate failed = AgentChatFailed{shownText, std::nullopt};
    apply(run, [this, agentId, placeholderId, failed, runId, offline](const RovivodAiLoaded& s) {
        // When the fold has no change to make, the state itself is used, so the offline flag is
        // still updated. A failure that is not offline clears the flag.
        RovivodAiLoaded next =
            fold::stateForChatUpdate(agentId, s, placeholderId, failed, runId, timeText()).value_or(s);
        next.isOffline = offline;
        if (offline) ++next.noInternetToastTrigger;
        return std::optional<RovivodAiLoaded>(std::move(next));
    });
}

// The map comes first; without an entry, the newest thinking message that carries a run id
// decides. An empty result means that no run is known.
QString RovivodAiBloc::activeRunId(const RovivodAiLoaded& state, const QString& agentId) {
    const QString mapped = state.activeRunIdByAgent.value(agentId);
    if (!mapped.isEmpty()) return mapped;
    const QList<ChatMessage> list = state.agentConversations.value(agentId);
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        if (list[i].state == AgentActionState::thinking && list[i].runId && !list[i].runId->isEmpty())
            return *list[i].runId;
    return QString();
}

// Three cases: a live stream with a known run id asks the service and lets the stream bring the
// ending; a known id without a live stream asks the service and ends the reply here; a live stream
// without an id can only be cancelled locally.
QCoro::Task<void> RovivodAiBloc::onUserMessageStopRequested(const UserMessageStopRequested&, Emit& emitter) {
    const RovivodAiLoaded* s = loaded();
    if (!s || s->selectedAgentId.isEmpty()) co_return;
    // Copied, because the state behind s may be replaced while the service is asked to stop.
    const QString a = s->selectedAgentId;
    _activeRunPoll.stop(a);
    ConnectorBrowserAuth::cancelActive(a);
    const QString runId = activeRunId(*s, a);
    if (!runId.isEmpty()) _deps.browser->endTaskContext(runId);
    const RunPtr run = _runs.value(a);
    const bool live = run && run->streaming && !run->cancel.isCancelled();
    std::exception_ptr failure;
    if (live && !runId.isEmpty()) {
        // Set before the wait: updates and errors can arrive while the stop is on its way, and
        // handleToolRequest and handleDriveError need to know that a stop is running.
        run->stopRequested = true;
        abandonApprovals(run);
        cancelToolCall(run);
        try {
            auto stopping = _deps.stopRun->call(runId);
            co_await stopping;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) co_return;  // the stream ends with the service's stopped update
        if (emitter.isDone()) co_return;
        runLog(QStringLiteral("[RovivodAiBloc] stopRun %1 failed: %2").arg(runId, errorText(failure)));
        // The service did not take the stop: the reply ends here.
        run->stopRequested = false;
        // The cancel also keeps handleDriveError silent, now that stopRequested is cleared, so the
        // stopped reply does not get a failure on top.
        run->cancel.cancel();
        finishStoppedRun(emitter, a);
        co_return;
    }
    if (!runId.isEmpty()) {
        if (run) cancelToolCall(run);
        try {
            auto stopping = _deps.stopRun->call(runId);
            co_await stopping;
        } catch (...) {
            failure = std::current_exception();
        }
        if (emitter.isDone()) co_return;
        if (failure)
            runLog(QStringLiteral("[RovivodAiBloc] stopRun %1 failed: %2").arg(runId, errorText(failure)));
    } else if (live) {
        run->cancel.cancel();
    }
    finishStoppedRun(emitter, a);
}

// Ends the reply in the state without the service. Words already received stay and are marked as
// stopped; a bubble without text becomes "Reply stopped.". Marks that the agent is working or
// waiting for input go in the same emit.
void RovivodAiBloc::finishStoppedRun(Emit& emitter, const QString& agentId) {
    const RovivodAiLoaded* s = loaded();
    if (emitter.isDone() || !s) return;
    RovivodAiLoaded next = *s;
    if (next.agentConversations.contains(agentId)) {
        QList<ChatMessage> list = next.agentConversations.value(agentId);
        for (ChatMessage& m : list)
            if (m.state == AgentActionState::thinking) {
                // The placeholder of a run that goes on at the service (as after a new start) holds
                // only its "Working on it..." status, no words of the reply: kept, the stopped
                // reply and the roster would say the agent still works.
                const bool noReply = runBlank(m.text) || m.id.startsWith(QLatin1String("active_run_"));
                m = m.copyWith({.text = noReply ? QStringLiteral("Reply stopped.") : m.text,
                                .state = AgentActionState::idle,
                                .stopped = true,
                                .tools = QList<AgentToolCallSummary>{}});
            }
        next.agentConversations.insert(agentId, list);
        // The last message's text is read after the loop, so the roster shows "Reply stopped." or
        // the partial reply rather than the old working status.
        if (!list.isEmpty() && !runBlank(list.last().text))
            next.agents = fold::updateAgentRosterSnippet(agentId, next.agents, list.last().text, timeText());
    }
    next.thinkingAgentIds.remove(agentId);
    next.needsInputAgentIds.remove(agentId);
    next.activeRunIdByAgent.remove(agentId);
    next.browserScreenshotByAgent.remove(agentId);
    emitter(std::move(next));
}

}  // namespace tovik::rovivod_ai
