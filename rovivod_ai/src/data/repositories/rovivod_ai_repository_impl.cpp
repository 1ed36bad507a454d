/*
 * Stands between the remote data source and its callers, passing calls on and turning the
 * exceptions they raise into failures. Single requests go through guarded or guardedVoid with a
 * Mapping that says how much of the error's kind survives, and rethrowMapped holds those rules.
 * Replies to a user message take another path: sendUserMessage returns a stream, and driveReply
 * opens the request, feeds server events to an assembler and pushes the updates. The two sides of
 * such a stream share one ReplyRun, whose gone flag silences everything after the listener has
 * left.
 */
#include "rovivod_ai/src/data/repositories/rovivod_ai_repository_impl.h"

#include "core/errors/exceptions.h"
#include "core/network/sse/sse.h"
#include "platform/async/stream_iterator.h"
#include "rovivod_ai/src/data/stream/agent_chat_stream_assembler.h"

#include <QDebug>

namespace tovik::rovivod_ai {

using Mapping = RovivodAiRepositoryImpl::Mapping;

namespace {

const QString kCouldNotReply = QStringLiteral("The agent could not reply.");

// Prefers the server's own explanation to the exception's message. A text under "error" is used as
// it is, another value as its JSON: {"error": {"code": 1}} gives {"code":1}. The status code is
// kept either way.
core::ServerFailure taskFailure(const core::ServerException& e) {
    const Json& body = e.data();
    if (body.is_object() && body.contains("error")) {
        const Json& err = body["error"];
        const QString text = err.is_string() ? QString::fromStdString(err.get<std::string>())
                                             : QString::fromStdString(err.dump());
        return core::ServerFailure(text, e.statusCode());
    }
    return core::ServerFailure(e.message(), e.statusCode());
}

// Awaits the task inside the try block, so errors that surface only after a suspension are mapped
// too. The task is taken by value and lives in this frame until it ends.
template <typename T>
QCoro::Task<T> guarded(QCoro::Task<T> task, Mapping mapping) {
    try {
        auto running = std::move(task);
        T value = co_await running;
        co_return value;
    } catch (...) {
        // Each branch of rethrowMapped throws, so control does not run off the end of this
        // coroutine without a value.
        RovivodAiRepositoryImpl::rethrowMapped(std::current_exception(), mapping);
    }
}

QCoro::Task<void> guardedVoid(QCoro::Task<void> task, Mapping mapping) {
    try {
        auto running = std::move(task);
        co_await running;
    } catch (...) {
        RovivodAiRepositoryImpl::rethrowMapped(std::current_exception(), mapping);
    }
}

using Subscription = std::shared_ptr<tovik::detail::SubscriptionState<AgentChatUpdate>>;
constexpr auto kPosted = tovik::detail::Delivery::Posted;

// One listen of a reply stream.
struct ReplyRun {
    Subscription sub;
    // Kept here because the remote gets its address; the run is held by driveReply's frame and so
    // outlasts the request.
    core::RequestCancel cancel;
    // Empty until the response is open. It sits in the run rather than in driveReply so that the
    // cancel link can stop a read in progress.
    std::optional<StreamIterator<core::SseEvent>> events;
    bool gone = false;  // the listener cancelled

    void push(AgentChatUpdate u) {
        if (!gone) sub->pushValue(std::move(u), kPosted);
    }
    void fail(std::exception_ptr e) {
        if (!gone) sub->pushError(std::move(e), kPosted);
    }
    void done() {
        if (!gone) sub->pushDone(kPosted);
    }
};

// Runs one reply from request to end. It takes the run as a shared pointer by value, which keeps
// it alive across suspensions. Errors don't leave this coroutine, as nobody awaits it; they go to
// the listener through the run.
QCoro::Task<void> driveReply(std::shared_ptr<RovivodAiRemoteDataSource> remote, QString agentId,
                             QStringList fileIds, QString text, std::shared_ptr<ReplyRun> run) {
    AgentChatStreamAssembler assembler;
    try {
        auto opening = remote->openUserMessageStream(agentId, &run->cancel, fileIds, text);
        core::ApiByteStream bytes = co_await opening;
        // A 404 for a named agent is tried once more as "new". An empty id or "new" itself is
        // excluded, since the second request would gain nothing. agentId stays unchanged, so the
        // assembler still gets the id the caller used.
        if (bytes.statusCode == 404 && !agentId.isEmpty() && agentId != QLatin1String("new")) {
            qDebug().noquote()
                << QStringLiteral(
                       "[RovivodAiRepository] Agent ID \"%1\" returned 404. Falling back to fresh "
                       "session (\"new\").")
                       .arg(agentId);
            // Listening and cancelling at once gives up the unread body before bytes is
            // overwritten.
            bytes.stream.listen([](QByteArray) {}).cancel();
            auto again = remote->openUserMessageStream(QStringLiteral("new"), &run->cancel, fileIds, text);
            bytes = co_await again;
        }
        // The listener may have left while the request was opening, when there were no events yet
        // for the link to cancel.
        if (run->gone) co_return;
        if (bytes.statusCode < 200 || bytes.statusCode >= 300) {
            bytes.stream.listen([](QByteArray) {}).cancel();
            // Thrown to the handler below, so a bad status takes the same mapping as a failed
            // connection and keeps its code.
            throw core::ServerException(kCouldNotReply, bytes.statusCode);
        }
        run->events.emplace(core::sseEvents(bytes));
        bool terminal = false;
        while (!terminal) {
            const bool more = co_await run->events->moveNext();
            // Asked again after each wait, because the link may have set gone while moveNext was
            // suspended.
            if (!more || run->gone) break;
            std::optional<AgentChatUpdate> update = assembler.add(run->events->current(), agentId);
            if (!update) continue;
            terminal = isTerminal(*update);
            run->push(std::move(*update));
        }
        // A terminal update ends the loop while the server may still be sending, so the rest is
        // given up here.
        if (run->events) run->events->cancel();
        if (run->gone) co_return;
        if (const auto& conversation = assembler.conversationId())
            qDebug().noquote()
                << QStringLiteral(
                       "[RovivodAiRepository] Server conversation %1 differs from agent %2. Next "
                       "send still uses the agent id.")
                       .arg(*conversation, agentId);
        // The connection closed without a terminal update. If events were seen, the message built
        // so far is passed on as completed; with none, the listener gets a failure. Either way a
        // last update comes before done.
        if (!terminal) {
            if (assembler.seenEvent())
                run->push(AgentChatCompleted{assembler.buildCurrentMessage()});
            else
                run->push(AgentChatFailed{QStringLiteral("The agent did not finish a reply."), std::nullopt});
        }
        run->done();
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        // A cancelled request ends the stream with done alone and shows no error.
        const bool quiet = run->cancel.isCancelled() || core::isCancellation(e);
        if (!quiet) run->fail(RovivodAiRepositoryImpl::mapped(e, Mapping::general));
        run->done();
    }
}

}  // namespace

// Gives the mapped failure as a pointer for pushError, by letting rethrowMapped throw and catching
// the result here.
std::exception_ptr RovivodAiRepositoryImpl::mapped(std::exception_ptr error, Mapping mapping) {
    try {
        rethrowMapped(error, mapping);
    } catch (...) {
        return std::current_exception();
    }
}

// Must always throw, as its callers rely on it. general and details keep the kind of an error such
// as a lost network, conversation keeps only a cancellation, and plain and task turn these into a
// ServerFailure with the text. A failure thrown inside one handler isn't caught by the handlers
// beside it, so nothing is mapped twice.
void RovivodAiRepositoryImpl::rethrowMapped(std::exception_ptr error, Mapping mapping) {
    const QString text = core::errorText(error);
    try {
        std::rethrow_exception(error);
    } catch (const core::ServerException& e) {
        // Only these two look into the response body; the others use the exception's message.
        if (mapping == Mapping::task || mapping == Mapping::details) throw taskFailure(e);
        throw core::ServerFailure(e.message(), e.statusCode());
    } catch (const core::UnauthorizedException& e) {
        if (mapping == Mapping::general || mapping == Mapping::details)
            throw core::UnauthorizedFailure(e.message());
        throw core::ServerFailure(text);
    } catch (const core::NetworkException& e) {
        if (mapping == Mapping::general || mapping == Mapping::details)
            throw core::NetworkFailure(e.message());
        throw core::ServerFailure(text);
    } catch (const core::RequestCancelledException& e) {
        if (mapping == Mapping::general || mapping == Mapping::details)
            throw core::RequestCancelledFailure(e.message());
        if (mapping == Mapping::conversation)
            throw core::RequestCancelledFailure(QStringLiteral("Request was cancelled"));
        throw core::ServerFailure(text);
    } catch (const core::CacheException&) {
        if (mapping == Mapping::general || mapping == Mapping::details)
            throw core::CacheFailure(QStringLiteral("No cached response found"));
        throw core::ServerFailure(text);
    } catch (const core::Failure&) {
        // An error that is already a Failure passes through general with its type intact.
        if (mapping == Mapping::general) throw;
        throw core::ServerFailure(text);
    } catch (...) {
        // general hides the text of an unknown error behind a fixed sentence, while the other
        // mappings show it.
        if (mapping == Mapping::general) throw core::ServerFailure(kCouldNotReply);
        throw core::ServerFailure(text);
    }
}

QCoro::Task<std::optional<QString>> RovivodAiRepositoryImpl::initializeAgentSession() {
    return guarded(_remote->initializeAgentSession(), Mapping::plain);
}
QCoro::Task<AgentsPageResult> RovivodAiRepositoryImpl::getAgentsPage(std::optional<QString> before) {
    return guarded(_remote->getAgentsPage(before), Mapping::plain);
}
QCoro::Task<QList<ChatMessage>> RovivodAiRepositoryImpl::getConversation(QString agentId) {
    return guarded(_remote->getConversation(agentId), Mapping::conversation);
}
QCoro::Task<AgentConversationPage> RovivodAiRepositoryImpl::getAgentConversationPage(
    QString agentId, std::optional<QString> before, std::optional<core::RequestCancel> cancel) {
    // The handle lives in this frame while the request runs.
    const std::optional<core::RequestCancel> held = std::move(cancel);
    // The remote receives a plain pointer, null when the caller gave no handle. Returning the task
    // directly, as the shorter methods do, would end this frame and leave that pointer dangling.
    auto getting = guarded(_remote->getAgentConversationPage(agentId, held ? &*held : nullptr, before),
                           Mapping::conversation);
    co_return co_await getting;
}
QCoro::Task<QString> RovivodAiRepositoryImpl::uploadFile(QByteArray bytes, QString fileName) {
    return guarded(_remote->uploadFile(std::move(bytes), fileName), Mapping::plain);
}
QCoro::Task<void> RovivodAiRepositoryImpl::submitToolResult(QString callId, core::RequestCancel cancel,
                                                            bool ok, QString runId, std::optional<Json> data,
                                                            std::optional<QString> error,
                                                            std::optional<QString> text) {
    // A copy in this frame, whose address must hold until the co_await below is done.
    const core::RequestCancel held = cancel;
    auto posting = guardedVoid(
        _remote->submitToolResult(callId, &held, ok, runId, std::move(data), error, text), Mapping::general);
    co_await posting;
}
QCoro::Task<void> RovivodAiRepositoryImpl::stopRun(QString runId) {
    return guardedVoid(_remote->stopRun(runId), Mapping::general);
}
QCoro::Task<AgentItem> RovivodAiRepositoryImpl::createCustomAgent(ArgbColor color, QString name,
                                                                  AgentAvatarShape shape) {
    return guarded(_remote->createCustomAgent(color, name, shape), Mapping::plain);
}
QCoro::Task<AgentItem> RovivodAiRepositoryImpl::createGroupChat(int number, QString name) {
    return guarded(_remote->createGroupChat(number, name), Mapping::plain);
}
QCoro::Task<AgentItem> RovivodAiRepositoryImpl::updateAgent(QString agentId, ArgbColor color, QString name,
                                                            AgentAvatarShape shape) {
    return guarded(_remote->updateAgent(agentId, color, name, shape), Mapping::plain);
}
QCoro::Task<void> RovivodAiRepositoryImpl::deleteAgent(QString agentId) {
    return guardedVoid(_remote->deleteAgent(agentId), Mapping::plain);
}
QCoro::Task<ChatMessage> RovivodAiRepositoryImpl::executePermissionAction(PermissionDecision decision) {
    return guarded(_remote->executePermissionAction(decision), Mapping::plain);
}
QCoro::Task<QList<ScheduledTask>> RovivodAiRepositoryImpl::getScheduledTasks() {
    return guarded(_remote->getScheduledTasks(), Mapping::task);
}
QCoro::Task<ScheduledTask> RovivodAiRepositoryImpl::createScheduledTask(ScheduleTaskDraft draft) {
    return guarded(_remote->createScheduledTask(std::move(draft)), Mapping::task);
}
QCoro::Task<ScheduledTask> RovivodAiRepositoryImpl::editScheduledTask(ScheduleTaskDraft draft,
                                                                      QString taskId) {
    return guarded(_remote->editScheduledTask(std::move(draft), taskId), Mapping::task);
}
QCoro::Task<ScheduledTask> RovivodAiRepositoryImpl::updateScheduledTask(QString command, QString taskId) {
    return guarded(_remote->updateScheduledTask(command, taskId), Mapping::task);
}
QCoro::Task<ScheduleAgentDetails> RovivodAiRepositoryImpl::getScheduleAgentDetails(QString agentId) {
    return guarded(_remote->getScheduleAgentDetails(agentId), Mapping::details);
}

// Sends nothing by itself: the request opens when the source calls the function below, which sets
// up a fresh ReplyRun.
Stream<AgentChatUpdate> RovivodAiRepositoryImpl::sendUserMessage(QString agentId, core::RequestCancel cancel,
                                                                 QStringList fileIds, QString text) {
    // Copied so that the function captures the data source and not this, and the stream can
    // outlive the repository.
    auto remote = _remote;
    return Stream<AgentChatUpdate>(std::make_shared<tovik::detail::FunctionSource<AgentChatUpdate>>(
        false, [remote, agentId, cancel, fileIds, text](const Subscription& sub) {
            auto run = std::make_shared<ReplyRun>();
            run->sub = sub;
            run->cancel = cancel;
            // The run owns the subscription, and the subscription keeps this link. A shared
            // pointer here would close a circle and neither would be freed.
            std::weak_ptr<ReplyRun> weak = run;
            // The listener went away: stop reading and drop the bytes; nothing more is emitted.
            sub->setLink({[weak] {
                              auto r = weak.lock();
                              if (!r || r->gone) return;
                              r->gone = true;
                              if (r->events) r->events->cancel();
                          },
                          {},
                          {}});
            // Comes last because a QCoro task starts running at once, so the link must already be
            // in place. The returned task is dropped; the coroutine carries on and holds the run
            // itself.
            driveReply(remote, agentId, fileIds, text, run);
        }));
}

}  // namespace tovik::rovivod_ai
