#include "features/answer/presentation/answer_actions_cubit.h"

#include <atomic>

namespace tovik::answer {

namespace {
std::atomic<SpeechOwner> g_nextOwner{1};
}

ValueNotifier<AnswerActionsCubit*>& AnswerActionsCubit::reading() {
    static ValueNotifier<AnswerActionsCubit*> notifier(nullptr);
    return notifier;
}

AnswerActionsCubit::AnswerActionsCubit(AnswerActionsDeps deps)
    : Cubit(AnswerActionsState{deps.likeStatus}), m_deps(std::move(deps)), m_speechOwner(g_nextOwner++) {
    if (!m_deps.clock) m_deps.clock = systemAnswerClock();
    if (!m_deps.canShareFeedback) m_deps.canShareFeedback = [] { return false; };
    m_readingListener = reading().addListener([this] { syncReading(); });
    if (m_deps.speech)
        m_speakingListener = m_deps.speech->speaking().addListener([this] { onEngineActivity(); });
    syncReading();
}

AnswerActionsCubit::~AnswerActionsCubit() {
    *m_alive = false;
    reading().removeListener(m_readingListener);
    if (m_deps.speech) m_deps.speech->speaking().removeListener(m_speakingListener);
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
    if (isClosed() || status == state().likeStatus) return;
    AnswerActionsState s = next();
    s.likeStatus = status;
    emitState(s);
}

QCoro::Task<void> AnswerActionsCubit::submitLike(QString answer, QString chatId, QString prompt,
                                                 int turnIndex) {
    auto sending = submitFeedback(QStringLiteral("like"), 0, answer, chatId, prompt, turnIndex);
    co_await sending;
}

QCoro::Task<void> AnswerActionsCubit::submitDislike(QString answer, QString chatId, QString prompt,
                                                    int turnIndex) {
    auto sending = submitFeedback(QStringLiteral("dislike"), 1, answer, chatId, prompt, turnIndex);
    co_await sending;
}

QCoro::Task<void> AnswerActionsCubit::submitFeedback(QString type, int status, QString answer, QString chatId,
                                                     QString prompt, int turnIndex) {
    if (isClosed()) co_return;
    if (!m_deps.canShareFeedback()) {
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
    if (m_submitting) co_return;
    m_submitting = true;
    const int previous = state().likeStatus;
    AnswerActionsState switched = next();
    switched.likeStatus = status;
    emitState(switched);
    if (m_deps.onLikeStatus) m_deps.onLikeStatus(status);
    if (!m_deps.feedback) {
        m_submitting = false;
        co_return;
    }
    const std::shared_ptr<bool> alive = m_alive;
    auto sending = m_deps.feedback->call(answer, chatId, type, prompt, turnIndex);
    const bool ok = co_await sending;
    if (!*alive) co_return;
    m_submitting = false;
    if (isClosed()) co_return;
    AnswerActionsState s = next();
    s.likeStatus = ok ? status : previous;
    s.feedbackMessage = ok ? kFeedbackThanks : kFeedbackFailed;
    emitState(s);
    if (!ok && m_deps.onLikeStatus) m_deps.onLikeStatus(previous);
}

void AnswerActionsCubit::claimReading() {
    m_engineWasActive = false;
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

void AnswerActionsCubit::onEngineActivity() {
    if (reading().value() != this || isClosed()) return;
    if (m_deps.speech->speaking().value()) {
        m_engineWasActive = true;
    } else if (!m_starting && m_engineWasActive) {
        m_engineWasActive = false;
        reading().set(nullptr);
    }
}

QCoro::Task<void> AnswerActionsCubit::toggleListen(QString text) {
    if (reading().value() == this) {
        m_engineWasActive = false;
        m_starting = false;
        reading().set(nullptr);
        if (m_deps.speech) {
            auto stopping = m_deps.speech->stop();
            co_await stopping;
        }
        co_return;
    }
    m_starting = true;
    claimReading();
    if (!m_deps.speech) {
        m_starting = false;
        co_return;
    }
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<TextToSpeechService> speech = m_deps.speech;
    try {
        auto speaking = speech->speak(text, m_speechOwner);
        co_await speaking;
    } catch (...) {
        if (*alive) m_starting = false;
        throw;
    }
    if (!*alive) co_return;
    m_starting = false;
    if (reading().value() != this) co_return;
    if (!isClosed() && !speech->speaking().value()) {
        m_engineWasActive = false;
        reading().set(nullptr);
    }
}

QCoro::Task<std::optional<bool>> AnswerActionsCubit::download(QString text, QString format, QString prompt) {
    if (state().isDownloading) co_return std::optional<bool>(false);
    AnswerActionsState s = next();
    s.isDownloading = true;
    emitIfOpen(s);
    if (!m_deps.download) {
        AnswerActionsState done = next();
        done.isDownloading = false;
        emitIfOpen(done);
        co_return std::optional<bool>(false);
    }
    const std::shared_ptr<bool> alive = m_alive;
    std::optional<bool> result;
    try {
        auto downloading = m_deps.download->call(text, format, prompt);
        result = co_await downloading;
    } catch (...) {
        if (*alive) {
            AnswerActionsState done = next();
            done.isDownloading = false;
            emitIfOpen(done);
        }
        throw;
    }
    if (*alive) {
        AnswerActionsState done = next();
        done.isDownloading = false;
        emitIfOpen(done);
    }
    co_return result;
}

void AnswerActionsCubit::markCopied() {
    if (isClosed()) return;
    m_copiedTimer.reset();
    AnswerActionsState s = next();
    s.isCopied = true;
    emitState(s);
    m_copiedTimer = m_deps.clock->start(std::chrono::seconds(2), [this] {
        m_copiedTimer.reset();
        if (isClosed()) return;
        AnswerActionsState off = next();
        off.isCopied = false;
        emitState(off);
    });
}

QCoro::Task<void> AnswerActionsCubit::close() {
    if (m_closing) co_return;
    m_closing = true;
    reading().removeListener(m_readingListener);
    if (m_deps.speech) m_deps.speech->speaking().removeListener(m_speakingListener);
    m_copiedTimer.reset();
    const bool wasReading = reading().value() == this;
    closeHolder();
    if (wasReading) {
        m_engineWasActive = false;
        reading().set(nullptr);
        if (m_deps.speech) {
            auto stopping = m_deps.speech->stop();
            co_await stopping;
        }
    }
}

}  // namespace tovik::answer
