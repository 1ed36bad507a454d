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
    QtSpeechEngine() : m_tts(std::make_unique<QTextToSpeech>()) {
        QObject::connect(m_tts.get(), &QTextToSpeech::stateChanged, m_tts.get(),
                         [this](QTextToSpeech::State s) {
                             if (s == QTextToSpeech::Speaking) {
                                 if (m_handlers.started) m_handlers.started();
                             } else if (s == QTextToSpeech::Ready) {
                                 if (m_stopping) {
                                     if (m_handlers.cancelled) m_handlers.cancelled();
                                 } else if (m_handlers.completed) {
                                     m_handlers.completed();
                                 }
                                 settle();
                             } else if (s == QTextToSpeech::Error) {
                                 if (m_handlers.failed) m_handlers.failed(m_tts->errorString());
                                 settle();
                             }
                         });
    }
    void configure(const QString& language, double pitch, double rate) override {
        if (m_tts->state() == QTextToSpeech::Error)
            throw std::runtime_error(m_tts->errorString().toStdString());
        m_tts->setLocale(QLocale(language));
        m_tts->setPitch(pitch - 1.0);      // Qt's neutral pitch is 0 on -1..1
        m_tts->setRate(rate * 2.0 - 1.0);  // 0.5, the normal pace, is Qt's 0
    }
    void setHandlers(Handlers handlers) override { m_handlers = std::move(handlers); }
    QCoro::Task<void> speak(QString text) override {
        core::Deferred<bool> finished;
        m_pending = finished;
        m_stopping = false;
        m_tts->say(text);
        if (m_tts->state() == QTextToSpeech::Error)
            throw std::runtime_error(m_tts->errorString().toStdString());
        co_await finished;
    }
    void stop() override {
        m_stopping = m_tts->state() == QTextToSpeech::Speaking;
        m_tts->stop();
        settle();
    }
    bool isSpeaking() const override { return m_tts->state() == QTextToSpeech::Speaking; }

  private:
    void settle() {
        if (m_pending) m_pending->resolve(true);
        m_pending.reset();
    }
    std::unique_ptr<QTextToSpeech> m_tts;
    Handlers m_handlers;
    std::optional<core::Deferred<bool>> m_pending;
    bool m_stopping = false;
};

}  // namespace

std::shared_ptr<SpeechEngine> makeQtSpeechEngine() {
    return std::make_shared<QtSpeechEngine>();
}

TextToSpeechServiceImpl::TextToSpeechServiceImpl(std::shared_ptr<SpeechEngine> engine)
    : m_engine(std::move(engine)) {}

void TextToSpeechServiceImpl::init() {
    if (m_initialized) return;
    try {
        m_engine->configure(QStringLiteral("en-US"), 1.0, 0.5);
        m_engine->setHandlers({[this] {
                                   if (m_playback != Playback::requested) return;
                                   m_playback = Playback::started;
                                   m_speaking.set(true);
                               },
                               [this] { onPlaybackEnded(); }, [this] { onPlaybackEnded(); },
                               [this](const QString&) { onPlaybackEnded(); }});
        m_initialized = true;
    } catch (...) {
        // Tried again at the next speak.
    }
}

void TextToSpeechServiceImpl::onPlaybackEnded() {
    if (m_ignoredEnds == 0) {
        m_speaking.set(false);
        if (m_playback == Playback::started) {
            m_playback = Playback::ended;
            m_owner.set(std::nullopt);
        }
        return;
    }
    --m_ignoredEnds;  // the end of an utterance this service stopped
    if (m_playback != Playback::started) m_speaking.set(false);
}

// Stopping an engine that is silent brings no end report, so only a live utterance's end is
// counted as one to ignore.
void TextToSpeechServiceImpl::stopEngine(bool countEnd) {
    if (countEnd && m_engine->isSpeaking()) ++m_ignoredEnds;
    try {
        m_engine->stop();
    } catch (...) {
    }
}

QCoro::Task<void> TextToSpeechServiceImpl::speak(QString text, SpeechOwner owner) {
    if (text::trim(text).isEmpty()) co_return;
    const int old = m_generation;
    const int mine = ++m_generation;
    m_owner.set(owner);
    const std::shared_ptr<bool> alive = m_alive;
    try {
        init();
        if (m_generation != mine) co_return;
        if (old != 0 || m_speaking.value()) {
            m_playback = Playback::idle;
            stopEngine(true);
            if (m_generation != mine) co_return;
            m_owner.set(owner);
        }
        m_playback = Playback::requested;
        auto first = m_engine->speak(text);
        co_await first;
        if (!*alive) co_return;
        if (m_generation == mine && m_playback == Playback::requested) {
            // The engine never reported a start: one more try.
            m_playback = Playback::idle;
            stopEngine(true);
            if (m_generation == mine) {
                m_owner.set(owner);
                m_playback = Playback::requested;
                auto again = m_engine->speak(text);
                co_await again;
            }
        }
    } catch (...) {
        if (*alive && m_generation == mine) {
            m_speaking.set(false);
            m_owner.set(std::nullopt);
        }
    }
}

QCoro::Task<void> TextToSpeechServiceImpl::stop() {
    ++m_generation;
    m_playback = Playback::idle;
    m_owner.set(std::nullopt);
    stopEngine(false);
    m_speaking.set(false);
    co_return;
}

}  // namespace tovik::answer
