#include "features/voice_mode/data/device_voice_speaker.h"

#include "platform/text/trim.h"

#include <QCoroSignal>
#include <QDebug>
#include <QLocale>
#include <QLoggingCategory>
#include <QTextToSpeech>
#include <QTimer>

namespace tovik::voice_mode {
namespace {
Q_LOGGING_CATEGORY(voiceSpeakerLog, "voice_mode")
}

DeviceVoiceSpeaker::DeviceVoiceSpeaker(QString engine) : _engine(std::move(engine)) {}

DeviceVoiceSpeaker::~DeviceVoiceSpeaker() {
    _lifetime.end();
}

void DeviceVoiceSpeaker::ensure() {
    if (_configured) return;
    _synthesizer =
        _engine.isEmpty() ? std::make_unique<QTextToSpeech>() : std::make_unique<QTextToSpeech>(_engine);
    _synthesizer->setLocale(QLocale(QStringLiteral("en_US")));
    // Qt's rate runs from -1 to 1 around the normal speed; 0.48 of the platform's 0..1 scale is
    // just below normal.
    _synthesizer->setRate(0.48 * 2 - 1);
    _synthesizer->setPitch(0.0);  // 1.0 on the 0.5..2 scale is Qt's neutral 0
    _configured = true;
}

QCoro::Task<void> DeviceVoiceSpeaker::speak(QString text) {
    const QString t = text::trim(text);
    if (_disposed || t.isEmpty()) co_return;
    const auto alive = _lifetime.token();
    ensure();
    if (_disposed) co_return;
    QTextToSpeech* tts = _synthesizer.get();
    if (tts->state() == QTextToSpeech::Error) {
        qCDebug(voiceSpeakerLog).noquote() << "Voice speak failed" << tts->errorString();
        co_return;
    }
    tts->stop();
    tts->say(t);
    ++_spoken;
    // Wait for the engine to start speaking, then to be Ready again (or failed); a stop ends it.
    bool started = tts->state() == QTextToSpeech::Speaking;
    while (alive && !_disposed && tts->state() != QTextToSpeech::Error) {
        const bool busy = tts->state() == QTextToSpeech::Speaking;
        if (busy) started = true;
        if (started && !busy) break;
        QCoro::Task<std::optional<QTextToSpeech::State>> changed =
            qCoro(tts, &QTextToSpeech::stateChanged, std::chrono::milliseconds(started ? 120000 : 5000));
        const auto next = co_await changed;
        if (!alive) co_return;
        if (!next && !started) break;  // the engine never started: nothing to wait for
    }
    if (alive && tts->state() == QTextToSpeech::Error)
        qCDebug(voiceSpeakerLog).noquote() << "Voice speak failed" << tts->errorString();
}

QCoro::Task<void> DeviceVoiceSpeaker::stop() {
    if (_disposed || !_synthesizer) co_return;
    _synthesizer->stop();
}

QCoro::Task<void> DeviceVoiceSpeaker::dispose() {
    _disposed = true;
    if (_synthesizer) _synthesizer->stop();
    co_return;
}

}  // namespace tovik::voice_mode
