/*
 * Drives one thread as a series of state snapshots: an operation copies state(), changes the copy
 * and emits it. A prompt goes from sendUserMessage through startRun to listen, whose callbacks
 * fold events into the run's live answer; emitLive parks the newest fold and flushLive writes it
 * over the last message. Coroutines and timers take a token of _alive and test it before touching
 * members, because they can resume after destruction. stopRun may emit parked text, so code that
 * goes on to edit the state reads it after that call.
 */
#include "features/razaravev/presentation/chat/cubit/razaravev_thread_cubit.h"

#include "core/errors/exceptions.h"
#include "core/network/sse/sse.h"
#include "features/answer/public/home_log.h"
#include "features/razaravev/domain/entities/razaravev_failures.h"
#include "platform/async/error_text.h"
#include "platform/text/trim.h"

namespace tovik::razaravev {

// Owned by _run and, while its start is pending, by the startRun coroutine. Stream callbacks and
// the retry timer hold it weakly.
struct RAzaravevThreadCubit::Run {
    int generation = 0;
    bool cancelBeforeStart = false;  // stopped while its start was pending
    // Empty until the start answers, and again once cancelActiveRun has taken it.
    QString runId;
    QString uid;
    // Made anew by each listen, so a reopened stream does not begin with an already cancelled
    // token.
    std::optional<core::RequestCancel> cancel;
    StreamSubscription subscription;
    RAzaravevLiveAnswer live;
    // Counts over the whole run; events that arrive after a reopening do not reset it.
    int retries = 0;
    // While a reopened stream is read again from the start: the length of the text on screen,
    // which stays until the new read passes it; -1 otherwise.
    qsizetype heldLength = -1;
};

namespace {

void logFailure(const char* prefix, const std::exception_ptr& e) {
    answer::homeLog(QLatin1String(prefix) + errorText(e));
}

// Rethrows the exception to test its type: an F gives its own text, anything else gives nullopt so
// that the caller supplies a general one.
template <typename F>
std::optional<QString> failureMessage(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const F& f) {
        return f.message();
    } catch (...) {
    }
    return std::nullopt;
}

// A read that broke on the way (the network, a cut body) is worth reading again; a refused
// stream, a cancellation and a stream the decoder gave up on are not.
bool worthReopening(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const RAzaravevRunFailure&) {
        return false;
    } catch (const core::SseLimitException&) {
        return false;
    } catch (const core::SseFormatException&) {
        return false;
    } catch (const core::UnauthorizedException&) {
        return false;
    } catch (const core::RequestCancelledException&) {
        return false;
    } catch (...) {
    }
    return true;
}

// Separates the failures where the text so far is kept under a note from those where failRun
// replaces the reply.
bool decoderGaveUp(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const core::SseLimitException&) {
        return true;
    } catch (const core::SseFormatException&) {
        return true;
    } catch (...) {
    }
    return false;
}

// Nobody awaits it: a failure is only logged.
QCoro::Task<void> cancelOnServer(std::shared_ptr<RAzaravevRunRepository> runs, QString runId) {
    // The by-value parameters live in the coroutine frame, so the repository stays alive here even
    // when the cubit is destroyed meanwhile.
    try {
        auto cancelling = runs->cancelRun(runId);
        co_await cancelling;
    } catch (...) {
        logFailure("RAzaravev run cancel failed: ", std::current_exception());
    }
}

// Turns count the answers, rated or not, so an unrated one still takes an index: answers rated
// like, nothing and dislike give {0: like, 2: dislike}.
QMap<int, QString> feedbackFrom(const QList<RAzaravevChatMessage>& messages) {
    QMap<int, QString> out;
    int turn = 0;
    for (const RAzaravevChatMessage& m : messages) {
        if (m.isUser) continue;
        if (m.feedback == QLatin1String("like") || m.feedback == QLatin1String("dislike"))
            out.insert(turn, m.feedback);
        ++turn;
    }
    return out;
}

}  // namespace

RAzaravevThreadCubit::RAzaravevThreadCubit(std::shared_ptr<RAzaravevRunRepository> runRepository,
                                           Options options)
    : Cubit(options.chatId ? RAzaravevThreadState::loading() : RAzaravevThreadState()),
      _runs(std::move(runRepository)),
      _history(std::move(options.historyRepository)),
      _timers(options.timers ? std::move(options.timers) : systemTimerSource()),
      _chatId(std::move(options.chatId)) {
    if (_chatId) load(*_chatId);
}

// Marks the cubit closed and ends the tokens before cancelling, so a callback set off by the
// cancellation finds that it must not act.
RAzaravevThreadCubit::~RAzaravevThreadCubit() {
    _closed = true;
    _alive.end();
    if (_run) {
        if (_run->cancel) _run->cancel->cancel();
        _run->subscription.cancel();
    }
}

bool RAzaravevThreadCubit::current(const std::shared_ptr<Run>& run) const {
    return !_closed && run && run->generation == _generation;
}

RAzaravevThreadState RAzaravevThreadCubit::with(QList<RAzaravevChatMessage> messages) const {
    RAzaravevThreadState s = state();
    s.messages = std::move(messages);
    return s;
}

// Raising the generation makes an older load or start that answers later drop its result. Text
// flushed by stopRun is then replaced by the loading state.
void RAzaravevThreadCubit::load(const QString& chatId) {
    if (!_history || _closed) return;
    _chatId = chatId;
    const int generation = ++_generation;
    stopRun();
    emitState(RAzaravevThreadState::loading());
    loadChat(chatId, generation);
}

// Takes the id by value because the coroutine outlives the caller's reference. The generation is
// the one load drew for this request.
QCoro::Task<void> RAzaravevThreadCubit::loadChat(QString chatId, int generation) {
    const LifetimeGuard::Token alive = _alive.token();
    auto history = _history;
    try {
        auto fetching = history->fetchChat(chatId);
        RAzaravevChatDetail detail = co_await fetching;
        // The token is tested first: after destruction _closed and _generation may no longer be
        // read.
        if (!alive || _closed || generation != _generation) co_return;
        RAzaravevThreadState s;
        if (detail.messages.isEmpty()) {
            s.load = RAzaravevThreadLoad::failure;
            s.error = QStringLiteral("This chat has no messages.");
        } else {
            s.feedbackByTurn = feedbackFrom(detail.messages);
            s.messages = std::move(detail.messages);
            s.sources = std::move(detail.sources);
            s.artefacts = std::move(detail.artefacts);
        }
        emitState(std::move(s));
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        // Logged before the stale check, so the failure of a superseded load still reaches the log
        // though not the screen.
        logFailure("RAzaravev chat load failed: ", e);
        if (!alive || _closed || generation != _generation) co_return;
        RAzaravevThreadState s;
        s.load = RAzaravevThreadLoad::failure;
        s.error = failureMessage<RAzaravevChatHistoryFailure>(e).value_or(
            QStringLiteral("Could not load this chat. Try again."));
        emitState(std::move(s));
    }
}

void RAzaravevThreadCubit::sendUserMessage(const QString& prompt, const QString& modelId) {
    const QString text = text::trim(prompt);
    if (text.isEmpty() || _closed) return;
    auto run = std::make_shared<Run>();
    run->generation = ++_generation;
    // Comes after the generation is raised and before state() is read, so the older run's last
    // parked text is already in the copy edited below.
    stopRun();
    _run = run;
    // isStreaming tells an unfinished reply from one the user stopped: cancelActiveRun has set it
    // to false, so a stopped answer stays in the thread.
    RAzaravevThreadState s = state();
    if (s.isStreaming && !s.messages.isEmpty() && !s.messages.last().isUser) {
        // The unfinished reply of an earlier run goes, with what it brought; its prompt stays.
        s.messages.removeLast();
        s.sources = _keptSources;
        s.artefacts = _keptArtefacts;
    }
    // The base for this run: flushLive puts the live lists behind these instead of adding to the
    // state's own. With 2 kept sources and 3 live ones, repeated flushes show 5, not 8.
    _keptSources = s.sources;
    _keptArtefacts = s.artefacts;
    s.messages.append(RAzaravevChatMessage::user(text));
    // The slot that flushLive and failRun overwrite as the last message.
    s.messages.append(RAzaravevChatMessage::placeholder());
    s.isStreaming = true;
    s.load = RAzaravevThreadLoad::idle;
    s.error.clear();
    // Emitted before the start, because a start that fails replaces the placeholder through
    // failRun.
    emitState(std::move(s));
    startRun(run, text, modelId);
}

QCoro::Task<void> RAzaravevThreadCubit::startRun(std::shared_ptr<Run> run, QString prompt, QString modelId) {
    const LifetimeGuard::Token alive = _alive.token();
    // Kept locally because the cancel below may be needed after the cubit is gone.
    auto runs = _runs;
    // A thread without a chat sends an empty id and adopts the one the start returns, so the next
    // prompt continues the same chat.
    const QString chatId = _chatId.value_or(QString());
    try {
        auto starting = runs->startRun(chatId, modelId, prompt);
        const RAzaravevRunStart start = co_await starting;
        if (!alive || _closed || run->generation != _generation) {
            // The stop mark is this run's own: a newer prompt does not forget it.
            if (run->cancelBeforeStart) cancelOnServer(runs, start.runId);
            co_return;
        }
        // From here cancelActiveRun finds an id to cancel with and no longer has to leave the stop
        // mark.
        run->runId = start.runId;
        run->uid = start.uid;
        if (!start.chatId.isEmpty()) _chatId = start.chatId;
        listen(run);
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        logFailure("RAzaravev run start failed: ", e);
        if (!alive || _closed || run->generation != _generation) co_return;
        failRun(failureMessage<RAzaravevRunFailure>(e).value_or(
            QStringLiteral("Could not start an answer. Try again.")));
    }
}

// Serves the first read and each reopening. The live answer starts empty because a reopened stream
// replays its events, which would otherwise be folded onto those already applied.
void RAzaravevThreadCubit::listen(const std::shared_ptr<Run>& run) {
    run->cancel.emplace();
    run->live = RAzaravevLiveAnswer();
    const LifetimeGuard::Token alive = _alive.token();
    std::weak_ptr<Run> weak = run;
    // Wraps a member function in the checks its callback needs, the token before current(), which
    // reads members. The weak pointer avoids a cycle from the run through its subscription back to
    // the run, and the locked one keeps the run alive during the call.
    auto guard = [this, alive, weak](auto f) {
        return [this, alive, weak, f](auto&&... args) {
            auto r = weak.lock();
            if (!alive || !r || !current(r)) return;
            (this->*f)(r, std::forward<decltype(args)>(args)...);
        };
    };
    run->subscription =
        _runs->watchRun(*run->cancel, run->runId, run->uid)
            .listen(guard(&RAzaravevThreadCubit::onStreamEvent), guard(&RAzaravevThreadCubit::onStreamError),
                    guard(&RAzaravevThreadCubit::onStreamEnd));
}

void RAzaravevThreadCubit::onStreamEvent(const std::shared_ptr<Run>& run, const RAzaravevRunEvent& event) {
    const RAzaravevLiveAnswer next = run->live.apply(event);
    // An event that changes nothing starts no flush timer and emits no state.
    if (next.isSameAs(run->live)) return;
    run->live = next;
    if (!next.chatId().isEmpty()) _chatId = next.chatId();
    // With 120 characters on screen when the stream broke, a re-read that has reached 40 is folded
    // but not shown; from 120 on it is shown again. A done answer ends the hold even when it is
    // shorter.
    if (run->heldLength >= 0) {
        if (!next.done() && next.plainText().size() < run->heldLength) return;  // the re-read is still behind
        run->heldLength = -1;
    }
    emitLive(next);
    if (next.done()) stopRun();
}

// Sorts errors into three outcomes. A cut read is reopened or, with its retries used up, kept with
// a note; a decoder failure gets its note at once; the rest goes to failRun. A cancellation
// changes nothing here, since the code that cancels settles the state itself.
void RAzaravevThreadCubit::onStreamError(const std::shared_ptr<Run>& run, std::exception_ptr error) {
    if (core::isCancellation(error)) return;
    logFailure("RAzaravev run stream failed: ", error);
    if (worthReopening(error)) {
        if (!reopen(run)) endWithNote(run, endedEarlyNote());
        return;
    }
    if (decoderGaveUp(error)) {
        endWithNote(run, QStringLiteral("Could not finish this answer. Try again."));
        return;
    }
    failRun(failureMessage<RAzaravevRunFailure>(error).value_or(
        QStringLiteral("Could not finish this answer. Try again.")));
}

void RAzaravevThreadCubit::onStreamEnd(const std::shared_ptr<Run>& run) {
    if (run->live.done()) return;
    // Closed before run_done: the server still has the run.
    if (!reopen(run)) endWithNote(run, endedEarlyNote());
}

// Returns false once the retries are used up, which leaves the caller to end the answer.
bool RAzaravevThreadCubit::reopen(const std::shared_ptr<Run>& run) {
    if (run->retries >= kStreamRetries) return false;
    const int attempt = ++run->retries;
    // Brings parked text on screen first, so that its length counts in the hold below.
    flushLive();
    if (!state().messages.isEmpty() && !state().messages.last().isUser)
        run->heldLength = std::max(run->heldLength, state().messages.last().text.size());
    // The generation stays the same during a retry, so current() would still accept the old
    // stream; cancelling is what silences it.
    if (run->cancel) run->cancel->cancel();
    run->subscription.cancel();
    const LifetimeGuard::Token alive = _alive.token();
    std::weak_ptr<Run> weak = run;
    // The shift doubles the pause: 500, 1000 and 2000 ms for attempts 1, 2 and 3.
    _retryTimer = _timers->singleShot(std::chrono::milliseconds(500 << (attempt - 1)), [this, alive, weak] {
        auto r = weak.lock();
        if (!alive || !r || !current(r)) return;
        _spentTimer = std::move(_retryTimer);
        listen(r);
    });
    return true;
}

// Throttles by keeping the newest fold and leaving a running timer alone: folds at 0, 30 and 70 ms
// give one state at 80 ms, holding the third.
void RAzaravevThreadCubit::emitLive(const RAzaravevLiveAnswer& live) {
    _pendingLive = live;
    if (live.done()) {
        flushLive();
        return;
    }
    if (_flushTimer) return;
    const LifetimeGuard::Token alive = _alive.token();
    _flushTimer = _timers->singleShot(kFlushInterval, [this, alive] {
        if (!alive) return;
        // Moved away before flushLive, whose reset of _flushTimer would otherwise destroy the
        // handle of the callback that is running.
        _spentTimer = std::move(_flushTimer);
        flushLive();
    });
}

void RAzaravevThreadCubit::flushLive() {
    _flushTimer.reset();
    if (!_pendingLive) return;
    // Taken out before the emit, so a listener that calls back into the cubit finds nothing
    // parked.
    const RAzaravevLiveAnswer live = std::move(*_pendingLive);
    _pendingLive.reset();
    if (_closed || state().messages.isEmpty()) return;
    RAzaravevThreadState s = state();
    s.isStreaming = !live.done();
    // Shared, not copied, when the thread had no earlier sources or artefacts.
    s.sources = _keptSources.isEmpty() ? live.sources() : _keptSources + live.sources();
    s.artefacts = _keptArtefacts.isEmpty() ? live.artefacts() : _keptArtefacts + live.artefacts();
    // Relies on the last message being this run's reply. That holds because operations that change
    // the message list call stopRun, and so flush, first.
    s.messages.last() = RAzaravevChatMessage::answer(live);
    emitState(std::move(s));
}

// Ends this side of the run and may be called repeatedly; the server is told separately through
// cancelOnServer. Dropping the retry timer keeps a waiting reopening from starting the stream
// again.
void RAzaravevThreadCubit::stopRun() {
    flushLive();
    _retryTimer.reset();
    if (!_run) return;
    if (_run->cancel && !_run->cancel->isCancelled()) _run->cancel->cancel();
    _run->cancel.reset();
    _run->subscription.cancel();
}

// Replaces the reply together with any text it already had; endWithNote is the way to keep that
// text.
void RAzaravevThreadCubit::failRun(const QString& message) {
    stopRun();
    if (_closed || state().messages.isEmpty()) return;
    RAzaravevThreadState s = state();
    s.messages.last() = RAzaravevChatMessage::failure(message);
    s.isStreaming = false;
    emitState(std::move(s));
}

void RAzaravevThreadCubit::endWithNote(const std::shared_ptr<Run>&, const QString& note) {
    stopRun();
    if (_closed || state().messages.isEmpty()) return;
    RAzaravevThreadState s = state();
    RAzaravevChatMessage& last = s.messages.last();
    // Three cases: after a user message the note becomes a new reply, a reply without rich content
    // is replaced by it, and a reply with content keeps it and gets the note at its end.
    if (last.isUser) {
        s.messages.append(RAzaravevChatMessage::failure(note));
    } else if (!last.hasRichAnswer()) {
        last = RAzaravevChatMessage::failure(note);
    } else {
        // The note is escaped because it joins markup. The plain text gets it after a space:
        // "Yes." becomes "Yes. The answer ended early."
        last.html += QStringLiteral("<p>") + note.toHtmlEscaped() + QStringLiteral("</p>");
        last.text = last.text.isEmpty() ? note : last.text + u' ' + note;
        last.isComplete = true;
        last.feedback.clear();
    }
    s.isStreaming = false;
    emitState(std::move(s));
}

void RAzaravevThreadCubit::cancelActiveRun() {
    if (!state().isStreaming || _closed) return;
    std::shared_ptr<Run> run = _run;
    const QString runId = run ? run->runId : QString();
    if (run) {
        // Without an id the server cannot be told yet. The mark makes startRun cancel the run when
        // its start answers, and the raised generation below sends it into that branch.
        run->cancelBeforeStart = runId.isEmpty();
        run->runId.clear();
    }
    ++_generation;
    stopRun();
    // Must follow stopRun, whose flush can set isStreaming to true again and brings in the text
    // that is to be kept.
    settleStreamingAnswer();
    if (!runId.isEmpty()) cancelOnServer(_runs, runId);
}

void RAzaravevThreadCubit::settleStreamingAnswer() {
    RAzaravevThreadState s = state();
    if (!s.messages.isEmpty() && !s.messages.last().isUser) {
        RAzaravevChatMessage& last = s.messages.last();
        last.isComplete = true;
        last.feedback.clear();
    }
    s.isStreaming = false;
    emitState(std::move(s));
}

// Loads the stored chat again; no prompt is resent.
void RAzaravevThreadCubit::retry() {
    if (_chatId) load(*_chatId);
}

// Shows the rating at once and lets sendFeedback take it back on failure. Without a chat id it
// stays in the state and is not sent.
void RAzaravevThreadCubit::submitFeedback(const QString& type, int turnIndex) {
    if (_closed || (type != QLatin1String("like") && type != QLatin1String("dislike"))) return;
    RAzaravevThreadState s = state();
    if (s.feedbackByTurn.value(turnIndex) == type) return;
    // Tells "no rating before" from a former one, so that a rollback removes the entry instead of
    // storing an empty string.
    const std::optional<QString> previous = s.feedbackByTurn.contains(turnIndex)
                                                ? std::optional<QString>(s.feedbackByTurn.value(turnIndex))
                                                : std::nullopt;
    s.feedbackByTurn.insert(turnIndex, type);
    emitState(std::move(s));
    if (_chatId && !_chatId->isEmpty()) sendFeedback(*_chatId, type, turnIndex, previous);
}

QCoro::Task<void> RAzaravevThreadCubit::sendFeedback(QString chatId, QString type, int turnIndex,
                                                     std::optional<QString> previous) {
    const LifetimeGuard::Token alive = _alive.token();
    auto runs = _runs;
    try {
        auto sending = runs->sendFeedback(chatId, type, turnIndex);
        co_await sending;
    } catch (...) {
        logFailure("RAzaravev feedback failed: ", std::current_exception());
        // Rolls back only while the state still shows this call's rating: if a like fails after
        // the user has switched to dislike, the dislike stays.
        if (!alive || _closed || state().feedbackByTurn.value(turnIndex) != type) co_return;
        RAzaravevThreadState s = state();
        if (previous)
            s.feedbackByTurn.insert(turnIndex, *previous);
        else
            s.feedbackByTurn.remove(turnIndex);
        emitState(std::move(s));
    }
}

// Uses no member after the await, so a download can finish after the cubit is gone; a failure
// reaches the caller as an exception.
QCoro::Task<RAzaravevArtefactFile> RAzaravevThreadCubit::downloadArtefact(QString artefactId) {
    auto runs = _runs;
    auto downloading = runs->downloadArtefact(std::move(artefactId));
    co_return co_await downloading;
}

void RAzaravevThreadCubit::clear() {
    if (_closed) return;
    ++_generation;
    stopRun();
    // Makes the next prompt go out with an empty chat id instead of continuing the old chat.
    _chatId.reset();
    emitState(RAzaravevThreadState());
}

QCoro::Task<void> RAzaravevThreadCubit::close() {
    // Runs before _closed is set, because flushLive drops parked text on a closed cubit.
    stopRun();
    _closed = true;
    _alive.end();
    co_await Cubit::close();
}

}  // namespace tovik::razaravev
