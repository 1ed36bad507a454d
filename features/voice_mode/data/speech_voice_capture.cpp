/*
 * Turns the callbacks of the recogniser into the end, error and word handlers given to start. The
 * recogniser is initialised once with callbacks that serve later runs too, so ends and errors go
 * through onStatus and onRecognizerError to the stored handlers. Words skip that path, because a
 * listen request carries its own word callback. The flags shared by these methods tell reports of
 * the current run from those left by an earlier one.
 */
#include "features/voice_mode/data/speech_voice_capture.h"

#include "core/speech/speech_recognizer.h"

#include <QDebug>
#include <QLoggingCategory>

namespace tovik::voice_mode {
namespace {

Q_LOGGING_CATEGORY(voiceLog, "voice_mode")

const QString kUnavailable = QStringLiteral("Speech recognition is unavailable on this device.");

// These codes mean that a run is over, not that the user must be told. onRecognizerError turns
// them into an end report unless they come marked as permanent.
bool endedWithoutFailure(const QString& code) {
    return code == u"error_no_match" || code == u"error_speech_timeout" || code == u"error_busy" ||
           code == u"error_client";
}

}  // namespace

SpeechVoiceCapture::SpeechVoiceCapture(std::shared_ptr<core::SpeechRecognizer> recognizer)
    : _recognizer(std::move(recognizer)) {}

SpeechVoiceCapture::~SpeechVoiceCapture() {
    _lifetime.end();
}

// Codes without a text of their own get the last one, so a permanent "error_no_match" reads
// "Speech recognition stopped."
QString SpeechVoiceCapture::failureText(const QString& code) {
    if (code == u"error_permission") return QStringLiteral("Microphone permission is off.");
    if (code == u"error_network" || code == u"error_network_timeout")
        return QStringLiteral("Speech recognition needs a network connection.");
    if (code == u"error_audio_error") return QStringLiteral("The microphone could not start.");
    return QStringLiteral("Speech recognition stopped.");
}

void SpeechVoiceCapture::onStatus(const QString& status) {
    if (_disposed) return;
    if (status == u"listening") {
        _heardListening = true;
        _ended = false;
        _starting = false;
    } else if (status == u"done" || status == u"notListening") {
        _active = false;
        // start clears _heardListening, so a "done" that arrives before the new "listening"
        // belongs to the stopped run and ends nothing.
        if (_heardListening) endSession(false);
    }
}

void SpeechVoiceCapture::onRecognizerError(const QString& code, bool permanent) {
    if (_disposed) return;
    if (!permanent && endedWithoutFailure(code)) {
        // Busy and client errors are passed on as true, which lets VoiceModeCubit count them; no
        // match and timeout are plain silent ends.
        endSession(code == u"error_busy" || code == u"error_client");
        return;
    }
    if (_errorHandler) _errorHandler(failureText(code));
}

// A "notListening" followed by "done" gives one end, since the first clears _heardListening and
// sets _ended. The flags change before the handler runs, because the handler may call stop at
// once, which then returns early on _active.
void SpeechVoiceCapture::endSession(bool recognizerBusy) {
    if (_disposed || _ended || (_starting && !recognizerBusy)) return;
    _ended = true;
    _active = false;
    _heardListening = false;
    if (_endHandler) _endHandler(recognizerBusy);
}

QCoro::Task<bool> SpeechVoiceCapture::ensure() {
    if (_initialised) co_return true;
    const auto alive = _lifetime.token();
    bool ok = false;
    try {
        QCoro::Task<bool> init = _recognizer->initialize(
            [this, alive](const core::SpeechRecognitionError& e) {
                // The recogniser reports "code" texts; a permanent flag rides along.
                if (alive) onRecognizerError(e.errorMsg, e.permanent);
            },
            [this, alive](const QString& status) {
                if (alive) onStatus(status);
            });
        ok = co_await init;
    } catch (const std::exception& e) {
        qCDebug(voiceLog).noquote() << "Voice capture init failed" << e.what();
        ok = false;
    }
    if (!alive) co_return false;
    // A failed attempt leaves this false, so the next start tries to initialise again.
    _initialised = ok;
    if (!ok && _errorHandler) _errorHandler(kUnavailable);
    co_return _initialised;
}

QCoro::Task<void> SpeechVoiceCapture::start(OnError onError, OnSessionEnded onSessionEnded, OnWords onWords) {
    if (_disposed) co_return;
    const auto alive = _lifetime.token();
    _heardListening = false;
    // Both handlers are stored before ensure, which reports a failed initialisation through
    // _errorHandler.
    _endHandler = std::move(onSessionEnded);
    _errorHandler = std::move(onError);
    QCoro::Task<bool> ensuring = ensure();
    const bool ready = co_await ensuring;
    if (!alive || !ready || _disposed) co_return;
    _starting = true;
    bool refused = false;
    try {
        try {
            QCoro::Task<void> cancelling = _recognizer->stop();
            co_await cancelling;
        } catch (const std::exception& e) {
            // A failed stop is only logged, and the new listen request is still made.
            qCDebug(voiceLog).noquote() << "Voice capture cancel failed" << e.what();
        }
        if (!alive) co_return;
        _active = false;
        _ended = true;
        // dispose may have run while the stop was awaited, and then no new run may begin.
        if (!_disposed) {
            core::SpeechListenOptions o;
            o.partialResults = true;
            o.dictation = true;
            o.onDevice = false;
            o.sampleRate = 0;
            o.enableHaptics = false;
            o.autoPunctuation = false;
            o.pauseFor = std::chrono::seconds(3);
            o.listenFor = std::chrono::seconds(45);
            QCoro::Task<void> listening = _recognizer->listen(
                o,
                [this, alive, onWords](const core::SpeechRecognitionResult& r) {
                    if (alive && !_disposed && onWords) onWords(r.recognizedWords, r.finalResult);
                },
                [](double) {});
            co_await listening;
            if (!alive) co_return;
            _active = true;
        }
    } catch (const std::exception& e) {
        qCDebug(voiceLog).noquote() << "Voice capture listen failed" << e.what();
        refused = true;
    }
    if (refused && alive && !_disposed && _errorHandler) _errorHandler(kUnavailable);
}

QCoro::Task<void> SpeechVoiceCapture::stop() {
    if (_disposed || !_active) co_return;
    // Cleared before the await, so that a second stop during it returns at once.
    _active = false;
    try {
        QCoro::Task<void> stopping = _recognizer->stop();
        co_await stopping;
    } catch (const std::exception& e) {
        qCDebug(voiceLog).noquote() << "Voice capture stop failed" << e.what();
    }
}

QCoro::Task<void> SpeechVoiceCapture::dispose() {
    // Set before the recogniser is stopped, so that the status reports this causes reach no
    // handler. Unlike stop, dispose does not test _active, because a listen request may still be
    // pending.
    _disposed = true;
    _active = false;
    auto recognizer = _recognizer;
    try {
        QCoro::Task<void> stopping = recognizer->stop();
        co_await stopping;
    } catch (const std::exception& e) {
        qCDebug(voiceLog).noquote() << "Voice capture dispose failed" << e.what();
    }
    _initialised = false;
}

}  // namespace tovik::voice_mode
