/*
 * Reads text aloud one utterance at a time: an adapter turns Qt's speech states into started,
 * completed, cancelled and failed reports, and the service turns those into its speaking flag and
 * owner. The reports carry no utterance id, so the service tells old from new with three fields:
 * `_generation` retires overtaken calls, `_playback` follows the present request, and
 * `_ignoredEnds` counts ends still due from stopped speech. Errors the engine throws are swallowed
 * and do not reach the caller.
 */
#include "features/answer/data/text_to_speech_service.h"

#include "core/network/deferred.h"
#include "platform/text/trim.h"

#include <QLocale>
#include <QTextToSpeech>

#include <stdexcept>

namespace tovik::answer {
namespace {

class QtSpeechEngine final : public SpeechEngine {
  public:
    void configure(const QString& language, double pitch, double rate) override {
        QTextToSpeech* tts = engine();
        if (tts->state() == QTextToSpeech::Error) throw std::runtime_error(tts->errorString().toStdString());
        tts->setLocale(QLocale(language));
        tts->setPitch(pitch - 1.0);      // Qt's neutral pitch is 0 on -1..1
        tts->setRate(rate * 2.0 - 1.0);  // 0.5, the normal pace, is Qt's 0
    }
    void setHandlers(Handlers handlers) override { _handlers = std::move(handlers); }
    QCoro::Task<void> speak(QString text) override {
        core::Deferred<bool> finished;
        _pending = finished;
        _stopping = false;
        QTextToSpeech* tts = engine();
        tts->say(text);
        if (tts->state() == QTextToSpeech::Error) throw std::runtime_error(tts->errorString().toStdString());
        co_await finished;
    }
    void stop() override {
        // Noted before the stop, so that the Ready state that follows is reported as cancelled and
        // not as completed.
        _stopping = _tts && _tts->state() == QTextToSpeech::Speaking;
        if (_tts) _tts->stop();
        // Releases the waiting speak at once, without waiting for the engine's state change.
        settle();
    }
    bool isSpeaking() const override { return _tts && _tts->state() == QTextToSpeech::Speaking; }

  private:
    // Made at the first use: loading the speech plugin took 9 ms, and every answer's actions row
    // holds an engine that is most often never asked to speak.
    QTextToSpeech* engine() {
        if (_tts) return _tts.get();
        _tts = std::make_unique<QTextToSpeech>();
        QObject::connect(_tts.get(), &QTextToSpeech::stateChanged, _tts.get(),
                         [this](QTextToSpeech::State s) {
                             if (s == QTextToSpeech::Speaking) {
                                 if (_handlers.started) _handlers.started();
                             } else if (s == QTextToSpeech::Ready) {
                                 if (_stopping) {
                                     if (_handlers.cancelled) _handlers.cancelled();
                                 } else if (_handlers.completed) {
                                     _handlers.completed();
                                 }
                                 settle();
                             } else if (s == QTextToSpeech::Error) {
                                 if (_handlers.failed) _handlers.failed(_tts->errorString());
                                 settle();
                             }
                         });
        return _tts.get();
    }
    void settle() {
        if (_pending) _pending->resolve(true);
        _pending.reset();
    }
    std::unique_ptr<QTextToSpeech> _tts;
    Handlers _handlers;
    std::optional<core::Deferred<bool>> _pending;
    bool _stopping = false;
};

}  // namespace

std::shared_ptr<SpeechEngine> makeQtSpeechEngine() {
    return std::make_shared<QtSpeechEngine>();
}

TextToSpeechServiceImpl::TextToSpeechServiceImpl(std::shared_ptr<SpeechEngine> engine)
    : _engine(std::move(engine)) {}

void TextToSpeechServiceImpl::init() {
    if (_initialized) return;
    try {
        _engine->configure(QStringLiteral("en-US"), 1.0, 0.5);
        // A start counts only while one is awaited; after a stop has set the playback to idle, a
        // late one changes nothing.
        _engine->setHandlers({[this] {
                                  if (_playback != Playback::requested) return;
                                  _playback = Playback::started;
                                  _speaking.set(true);
                              },
                              [this] { onPlaybackEnded(); }, [this] { onPlaybackEnded(); },
                              [this](const QString&) { onPlaybackEnded(); }});
        _initialized = true;
    } catch (...) {
        // Tried again at the next speak.
    }
}

void TextToSpeechServiceImpl::onPlaybackEnded() {
    if (_ignoredEnds == 0) {
        _speaking.set(false);
        // An end without a start leaves the playback at requested, which is how speak() finds out
        // that it should try again.
        if (_playback == Playback::started) {
            _playback = Playback::ended;
            _owner.set(std::nullopt);
        }
        return;
    }
    --_ignoredEnds;  // the end of an utterance this service stopped
    // The flag stays up if the next utterance has started already.
    if (_playback != Playback::started) _speaking.set(false);
}

// Stopping an engine that is silent brings no end report, so only a live utterance's end is
// counted as one to ignore.
void TextToSpeechServiceImpl::stopEngine(bool countEnd) {
    // Asked before the stop, since afterwards the engine may no longer count as speaking.
    if (countEnd && _engine->isSpeaking()) ++_ignoredEnds;
    try {
        _engine->stop();
    } catch (...) {
    }
}

QCoro::Task<void> TextToSpeechServiceImpl::speak(QString text, SpeechOwner owner) {
    // Blank text returns before anything is touched, so speech in progress goes on.
    if (text::trim(text).isEmpty()) co_return;
    const int old = _generation;
    const int mine = ++_generation;
    _owner.set(owner);
    const LifetimeGuard::Token alive = _lifetime.token();
    try {
        init();
        // A newer speak or stop has moved the generation on; this call then leaves the state to
        // it.
        if (_generation != mine) co_return;
        // A first request with nothing speaking skips the stop. Otherwise playback goes idle
        // beforehand, so an end reported during the stop cannot clear the new owner.
        if (old != 0 || _speaking.value()) {
            _playback = Playback::idle;
            stopEngine(true);
            if (_generation != mine) co_return;
            _owner.set(owner);
        }
        _playback = Playback::requested;
        auto first = _engine->speak(text);
        co_await first;
        // The service may be gone after the wait, so this comes before any member is read.
        if (!alive) co_return;
        if (_generation == mine && _playback == Playback::requested) {
            // The engine never reported a start: one more try.
            _playback = Playback::idle;
            stopEngine(true);
            if (_generation == mine) {
                _owner.set(owner);
                _playback = Playback::requested;
                auto again = _engine->speak(text);
                co_await again;
            }
        }
    } catch (...) {
        // An overtaken call must not clear the flag and owner of its successor.
        if (alive && _generation == mine) {
            _speaking.set(false);
            _owner.set(std::nullopt);
        }
    }
}

QCoro::Task<void> TextToSpeechServiceImpl::stop() {
    // Makes a speak that is still waiting give up when it resumes, instead of trying again.
    ++_generation;
    _playback = Playback::idle;
    _owner.set(std::nullopt);
    stopEngine(false);
    // Needed for a silent engine too, which sends no end report to clear the flag.
    _speaking.set(false);
    co_return;
}

}  // namespace tovik::answer
