/*
 * Drives one answer's action bar: votes, read-aloud, downloads and the copied mark. State changes
 * start from next(), which copies the current state without its one-shot message. Read-aloud is
 * shared through the static reading() notifier, which names the one instance that reads, and each
 * instance derives its own listening mark from it. Coroutines that touch members after an await
 * take a lifetime token beforehand and check it, because the cubit may be gone by then.
 */
#include "features/answer/presentation/answer_actions_cubit.h"

#include <atomic>

namespace tovik::answer {

namespace {
// Each cubit takes the next number as its key with the speech service; the atomic keeps keys
// distinct even if cubits are built on different threads.
std::atomic<SpeechOwner> g_nextOwner{1};
}

ValueNotifier<AnswerActionsCubit*>& AnswerActionsCubit::reading() {
    static ValueNotifier<AnswerActionsCubit*> notifier(nullptr);
    return notifier;
}

AnswerActionsCubit::AnswerActionsCubit(AnswerActionsDeps deps)
    : Cubit(AnswerActionsState{deps.likeStatus}), _deps(std::move(deps)), _speechOwner(g_nextOwner++) {
    if (!_deps.clock) _deps.clock = systemAnswerClock();
    // With no rule given, feedback is refused with the log-in message.
    if (!_deps.canShareFeedback) _deps.canShareFeedback = [] { return false; };
    _readingListener = reading().addListener([this] { syncReading(); });
    if (_deps.speech)
        _speakingListener = _deps.speech->speaking().addListener([this] { onEngineActivity(); });
    syncReading();
}

AnswerActionsCubit::~AnswerActionsCubit() {
    // The lifetime ends first, so a coroutine that resumes later finds its token dead. The
    // notifier outlives this object, so the listener is removed before reading() is cleared;
    // otherwise that change would call back into a cubit being destroyed.
    _lifetime.end();
    reading().removeListener(_readingListener);
    if (_deps.speech) _deps.speech->speaking().removeListener(_speakingListener);
    if (reading().value() == this) reading().set(nullptr);
}

AnswerActionsState AnswerActionsCubit::next() const {
    AnswerActionsState s = state();
    s.feedbackMessage.reset();
    return s;
}

void AnswerActionsCubit::emitIfOpen(AnswerActionsState s) {
    if (!isClosed()) emitState(std::move(s));
}

void AnswerActionsCubit::applyLikeStatus(int status) {
    // An equal status emits nothing, which ends a loop if a change reported through onLikeStatus
    // is handed back here.
    if (isClosed() || status == state().likeStatus) return;
    AnswerActionsState s = next();
    s.likeStatus = status;
    emitState(s);
}

QCoro::Task<void> AnswerActionsCubit::submitLike(QString answer, QString chatId, QString prompt,
                                                 int turnIndex) {
    // Status 0 goes with "like" and 1 with "dislike"; the default 2 matches neither, so a first
    // vote passes the already-submitted check.
    auto sending = submitFeedback(QStringLiteral("like"), 0, answer, chatId, prompt, turnIndex);
    co_await sending;
}

QCoro::Task<void> AnswerActionsCubit::submitDislike(QString answer, QString chatId, QString prompt,
                                                    int turnIndex) {
    auto sending = submitFeedback(QStringLiteral("dislike"), 1, answer, chatId, prompt, turnIndex);
    co_await sending;
}

// Shows the vote at once and takes it back if the call yields false: from 2, a dislike switches to
// 1 right away and returns to 2 on failure, and onLikeStatus hears both steps.
QCoro::Task<void> AnswerActionsCubit::submitFeedback(QString type, int status, QString answer, QString chatId,
                                                     QString prompt, int turnIndex) {
    if (isClosed()) co_return;
    if (!_deps.canShareFeedback()) {
        // Shown again on every attempt: a state without the message goes first when it is up.
        if (state().feedbackMessage == kLogInForFeedback) emitState(next());
        AnswerActionsState s = next();
        s.feedbackMessage = kLogInForFeedback;
        emitState(s);
        co_return;
    }
    if (state().likeStatus == status) {
        AnswerActionsState s = next();
        s.feedbackMessage = kFeedbackAlreadySubmitted;
        emitState(s);
        co_return;
    }
    // This guard stands after the notices, so during a request a second tap on the chosen vote
    // still gets the already-submitted message, while a tap on the other vote is dropped.
    if (_submitting) co_return;
    _submitting = true;
    const int previous = state().likeStatus;
    AnswerActionsState switched = next();
    switched.likeStatus = status;
    emitState(switched);
    if (_deps.onLikeStatus) _deps.onLikeStatus(status);
    // Without a feedback use case the vote stays changed locally and no message is shown.
    if (!_deps.feedback) {
        _submitting = false;
        co_return;
    }
    const LifetimeGuard::Token alive = _lifetime.token();
    auto sending = _deps.feedback->call(answer, chatId, type, prompt, turnIndex);
    const bool ok = co_await sending;
    // The token is a local of the coroutine and can be tested after the cubit is gone; _submitting
    // and isClosed() cannot.
    if (!alive) co_return;
    _submitting = false;
    if (isClosed()) co_return;
    AnswerActionsState s = next();
    s.likeStatus = ok ? status : previous;
    s.feedbackMessage = ok ? kFeedbackThanks : kFeedbackFailed;
    emitState(s);
    if (!ok && _deps.onLikeStatus) _deps.onLikeStatus(previous);
}

// Setting the notifier makes the previous reader drop its mark and this one raise its own, both
// through syncReading. The flag is reset first, so activity seen for an earlier speech cannot end
// this one.
void AnswerActionsCubit::claimReading() {
    _engineWasActive = false;
    reading().set(this);
}

void AnswerActionsCubit::syncReading() {
    if (isClosed()) return;
    const bool listening = reading().value() == this;
    if (listening == state().isListening) return;
    AnswerActionsState s = next();
    s.isListening = listening;
    emitState(s);
}

// Gives up reading when the engine falls silent. Silence counts only after speech was seen and
// with no start under way, because starting may first stop an older utterance, and that silence
// would otherwise end the new reading.
void AnswerActionsCubit::onEngineActivity() {
    if (reading().value() != this || isClosed()) return;
    if (_deps.speech->speaking().value()) {
        _engineWasActive = true;
    } else if (!_starting && _engineWasActive) {
        _engineWasActive = false;
        reading().set(nullptr);
    }
}

QCoro::Task<void> AnswerActionsCubit::toggleListen(QString text) {
    if (reading().value() == this) {
        // A second tap stops the speech. The reader is cleared before the engine stops, so the bar
        // changes at once and onEngineActivity ignores the silence that follows.
        _engineWasActive = false;
        _starting = false;
        reading().set(nullptr);
        if (_deps.speech) {
            auto stopping = _deps.speech->stop();
            co_await stopping;
        }
        co_return;
    }
    _starting = true;
    claimReading();
    if (!_deps.speech) {
        _starting = false;
        co_return;
    }
    const LifetimeGuard::Token alive = _lifetime.token();
    // A reference of its own keeps the service alive across the await even if the cubit and its
    // _deps are destroyed.
    const std::shared_ptr<TextToSpeechService> speech = _deps.speech;
    try {
        auto speaking = speech->speak(text, _speechOwner);
        co_await speaking;
    } catch (...) {
        if (alive) _starting = false;
        throw;
    }
    if (!alive) co_return;
    _starting = false;
    // Another answer may have taken over during the await, and its reading must not be cleared.
    if (reading().value() != this) co_return;
    // An utterance that ended while _starting was set was ignored by onEngineActivity, so it is
    // settled here. If the engine still speaks, onEngineActivity clears the reader later.
    if (!isClosed() && !speech->speaking().value()) {
        _engineWasActive = false;
        reading().set(nullptr);
    }
}

// A call while a download runs returns false and leaves that download alone. The use case's result
// is passed through, nullopt included, and an exception is rethrown once the flag is down.
QCoro::Task<std::optional<bool>> AnswerActionsCubit::download(QString text, QString format, QString prompt) {
    if (state().isDownloading) co_return std::optional<bool>(false);
    AnswerActionsState s = next();
    s.isDownloading = true;
    emitIfOpen(s);
    if (!_deps.download) {
        AnswerActionsState done = next();
        done.isDownloading = false;
        emitIfOpen(done);
        co_return std::optional<bool>(false);
    }
    const LifetimeGuard::Token alive = _lifetime.token();
    std::optional<bool> result;
    try {
        auto downloading = _deps.download->call(text, format, prompt);
        result = co_await downloading;
    } catch (...) {
        if (alive) {
            AnswerActionsState done = next();
            done.isDownloading = false;
            emitIfOpen(done);
        }
        throw;
    }
    if (alive) {
        // Built from the state of this moment and not from s, so a vote or copy mark set during
        // the download is kept.
        AnswerActionsState done = next();
        done.isDownloading = false;
        emitIfOpen(done);
    }
    co_return result;
}

void AnswerActionsCubit::markCopied() {
    if (isClosed()) return;
    // A repeated copy restarts the two seconds: copies at 0 s and 1.5 s clear the mark at 3.5 s,
    // not at 2 s.
    _copiedTimer.reset();
    AnswerActionsState s = next();
    s.isCopied = true;
    emitState(s);
    _copiedTimer = _deps.clock->start(std::chrono::seconds(2), [this] {
        _copiedTimer.reset();
        if (isClosed()) return;
        AnswerActionsState off = next();
        off.isCopied = false;
        emitState(off);
    });
}

QCoro::Task<void> AnswerActionsCubit::close() {
    if (_closing) co_return;
    _closing = true;
    // The listeners go first, so clearing reading() below does not call back into a closed cubit.
    // Only the instance that reads stops the engine, so closing one bar leaves another's speech
    // running.
    reading().removeListener(_readingListener);
    if (_deps.speech) _deps.speech->speaking().removeListener(_speakingListener);
    _copiedTimer.reset();
    const bool wasReading = reading().value() == this;
    closeHolder();
    if (wasReading) {
        _engineWasActive = false;
        reading().set(nullptr);
        if (_deps.speech) {
            auto stopping = _deps.speech->stop();
            co_await stopping;
        }
    }
}

}  // namespace tovik::answer
