#pragma once
// Speech output through Qt TextToSpeech: en-US at rate 0.48 and pitch 1.0, each speak stops what
// is being spoken and completes when the text was spoken. Platform errors are logged.
#include "features/voice_mode/domain/voice_services.h"
#include "platform/async/lifetime_guard.h"

class QTextToSpeech;

namespace tovik::voice_mode {

class DeviceVoiceSpeaker final : public VoiceSpeaker {
  public:
    // `engine`: a Qt TextToSpeech engine name ("flite", "speechd"); the default one when empty.
    explicit DeviceVoiceSpeaker(QString engine = {});
    ~DeviceVoiceSpeaker() override;
    QCoro::Task<void> speak(QString text) override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> dispose() override;
    int spokenCount() const { return _spoken; }

  private:
    void ensure();
    QString _engine;
    std::unique_ptr<QTextToSpeech> _synthesizer;
    LifetimeGuard _lifetime;
    bool _configured = false, _disposed = false;
    int _spoken = 0;
};

}  // namespace tovik::voice_mode
