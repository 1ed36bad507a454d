#pragma once
// Read-aloud over one engine: the engine's start and end reports move the `speaking` flag of the
// service (domain/text_to_speech_service.h).
#include "features/answer/domain/text_to_speech_service.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/value_notifier.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tovik::answer {

// The platform speech synthesiser as the service drives it.
class SpeechEngine {
  public:
    struct Handlers {
        std::function<void()> started, completed, cancelled;
        std::function<void(QString)> failed;
    };
    virtual ~SpeechEngine() = default;
    // Language, pitch and rate; throws when the engine cannot be set up.
    virtual void configure(const QString& language, double pitch, double rate) = 0;
    virtual void setHandlers(Handlers handlers) = 0;
    // Completes when the speech has finished (or was stopped); throws when it could not start.
    virtual QCoro::Task<void> speak(QString text) = 0;
    virtual void stop() = 0;
    virtual bool isSpeaking() const = 0;
};

// Qt TextToSpeech with its default engine.
std::shared_ptr<SpeechEngine> makeQtSpeechEngine();

class TextToSpeechServiceImpl final : public TextToSpeechService {
  public:
    explicit TextToSpeechServiceImpl(std::shared_ptr<SpeechEngine> engine);
    QCoro::Task<void> speak(QString text, SpeechOwner owner) override;
    QCoro::Task<void> stop() override;
    ValueNotifier<bool>& speaking() override { return _speaking; }
    ValueNotifier<std::optional<SpeechOwner>>& speakingOwner() override { return _owner; }

  private:
    enum class Playback { idle, requested, started, ended };
    void init();
    void stopEngine(bool countEnd);
    void onPlaybackEnded();

    std::shared_ptr<SpeechEngine> _engine;
    LifetimeGuard _lifetime;
    ValueNotifier<bool> _speaking{false};
    ValueNotifier<std::optional<SpeechOwner>> _owner;
    bool _initialized = false;
    int _generation = 0;
    Playback _playback = Playback::idle;
    int _ignoredEnds = 0;
};

}  // namespace tovik::answer
