/*
 * Connects a recogniser, whose error and status handlers are set at initialisation, to callbacks
 * that change with each run. start() stores the callbacks under a new number, run() awaits
 * ensure() and then listens, and stop() or the destructor raises the number. Code that resumes
 * after an await compares the number again before it listens or reports, since another start or
 * stop may have come in between.
 */
#include "core/speech/speech_input.h"

#include <QLoggingCategory>
#include <cmath>
#include <exception>

namespace tovik::core {

namespace {
Q_LOGGING_CATEGORY(speechLog, "speech_input")

QString describe(const std::exception_ptr& error) {
    // An exception_ptr cannot be inspected directly, so it is thrown again and caught by type.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
}  // namespace

SpeechToTextInput::SpeechToTextInput(std::shared_ptr<SpeechRecognizer> recognizer)
    : _state(std::make_shared<State>()) {
    _state->recognizer = std::move(recognizer);
}

SpeechToTextInput::~SpeechToTextInput() {
    // Late reports of the recogniser find no callbacks any more.
    ++_state->latestRun;
    _state->onDone = nullptr;
    _state->onError = nullptr;
}

double SpeechToTextInput::scale(double level) {
    // NaN compares false with both bounds, so clamping would not bring it into range; infinities
    // of either sign also count as silence.
    if (!std::isfinite(level)) return 0;
    return std::clamp((level + 50) / 40, 0.0, 1.0);
}

QString SpeechToTextInput::messageFor(const QString& code) {
    if (code == QLatin1String("error_permission")) return QStringLiteral("Microphone permission is off.");
    if (code == QLatin1String("error_network") || code == QLatin1String("error_network_timeout"))
        return QStringLiteral("Speech recognition needs a network connection.");
    if (code == QLatin1String("error_audio_error")) return QStringLiteral("The microphone could not start.");
    return QStringLiteral("Speech recognition stopped.");
}

QCoro::Task<void> SpeechToTextInput::start(OnResult onResult, OnLevel onLevel, OnError onError,
                                           OnDone onDone) {
    auto state = _state;
    const int run = ++state->latestRun;
    // Equal numbers mean that the newest action was a start. The first start makes both 1, a stop
    // raises only latestRun to 2, and the next start makes both 3; while they differ, the handlers
    // from ensure() report nothing.
    state->startRun = run;
    // Until a new "listening" status arrives, a "done" left over from the session before is
    // ignored and cannot end this run.
    state->listening = false;
    state->onDone = std::move(onDone);
    state->onError = std::move(onError);
    QCoro::Task<void> running = SpeechToTextInput::run(state, run, std::move(onResult), std::move(onLevel));
    co_await running;
}

QCoro::Task<void> SpeechToTextInput::run(std::shared_ptr<State> state, int run, OnResult onResult,
                                         OnLevel onLevel) {
    QCoro::Task<bool> ensuring = ensure(state, run);
    const bool ok = co_await ensuring;
    // A stop or a newer start may have come during initialisation, and then this run must not open
    // the microphone. A failed initialisation has already been reported by ensure().
    if (!ok || state->latestRun != run) co_return;
    std::exception_ptr failure;
    try {
        // A start without a stop before it can find the recogniser still busy with the former run.
        // Stopping it suspends this run, hence the second check of the number.
        if (state->recognizer->isListening()) {
            QCoro::Task<void> stopping = state->recognizer->stop();
            co_await stopping;
        }
        if (state->latestRun == run) {
            // The state owns the recogniser, so a strong reference in a handler that the
            // recogniser keeps would form a cycle and neither would be freed.
            std::weak_ptr<State> weak = state;
            auto resultHandler = [weak, run, onResult](const SpeechRecognitionResult& result) {
                auto s = weak.lock();
                if (!s || s->latestRun != run || !onResult) return;
                onResult(result.recognizedWords, result.finalResult);
            };
            auto levelHandler = [weak, run, onLevel](double level) {
                auto s = weak.lock();
                if (!s || s->latestRun != run || !onLevel) return;
                onLevel(scale(level));
            };
            QCoro::Task<void> listening =
                state->recognizer->listen(SpeechListenOptions{}, resultHandler, levelHandler);
            co_await listening;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        qCWarning(speechLog) << "Speech input listen failed" << describe(failure);
        // The failure is logged in either case, but only a run that is still current may tell its
        // caller.
        if (state->latestRun == run && state->onError) {
            // The callback may lead to stop(), which clears the stored function; calling a copy
            // keeps the function alive until it returns.
            auto onError = state->onError;
            onError(QString::fromUtf8(kSpeechUnavailableMessage));
        }
    }
}

// Initialises the recogniser until it succeeds once: ready then answers later calls at once, while
// a failure leaves it false and the next start tries again. The handlers set here also serve later
// runs, so they look up the callbacks in the state when called and capture none.
QCoro::Task<bool> SpeechToTextInput::ensure(std::shared_ptr<State> state, int run) {
    if (state->ready) co_return true;
    std::weak_ptr<State> weak = state;
    auto onError = [weak](const SpeechRecognitionError& error) {
        auto s = weak.lock();
        if (!s || s->startRun != s->latestRun) return;
        // Hearing nothing is an ordinary end and goes to onDone. The same code marked permanent is
        // a failure: a permanent "error_no_match" reaches messageFor() and gives "Speech
        // recognition stopped."
        const bool quiet = !error.permanent && (error.errorMsg == QLatin1String("error_no_match") ||
                                                error.errorMsg == QLatin1String("error_speech_timeout"));
        if (quiet) {
            if (auto done = s->onDone) done();
            return;
        }
        if (auto fail = s->onError) fail(messageFor(error.errorMsg));
    };
    auto onStatus = [weak](const QString& status) {
        auto s = weak.lock();
        if (!s) return;
        if (status == QLatin1String("listening")) {
            s->listening = true;
        } else if (status == QLatin1String("done") || status == QLatin1String("notListening")) {
            // When "notListening" is followed by "done", the first clears the flag and the second
            // returns here, so the end is reported once.
            if (!s->listening || s->startRun != s->latestRun) return;
            s->listening = false;
            if (auto done = s->onDone) done();
        }
    };
    bool ready = false;
    std::exception_ptr failure;
    try {
        QCoro::Task<bool> initializing = state->recognizer->initialize(onError, onStatus);
        ready = co_await initializing;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        qCWarning(speechLog) << "Speech input init failed" << describe(failure);
        ready = false;
    }
    state->ready = ready;
    if (!ready && state->latestRun == run && state->onError) {
        auto fail = state->onError;
        fail(QString::fromUtf8(kSpeechUnavailableMessage));
    }
    co_return ready;
}

QCoro::Task<void> SpeechToTextInput::stop() {
    auto state = _state;
    ++state->latestRun;
    state->onDone = nullptr;
    state->onError = nullptr;
    // Without a finished initialisation there is nothing to stop; a start still waiting in
    // ensure() sees the raised number and gives up by itself.
    if (!state->ready) co_return;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> stopping = state->recognizer->stop();
        co_await stopping;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) qCWarning(speechLog) << "Speech input stop failed" << describe(failure);
}

}  // namespace tovik::core
