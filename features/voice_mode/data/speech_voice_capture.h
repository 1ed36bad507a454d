#pragma once
// Voice capture over the platform recogniser: one run at a time, its reports turned into words,
// one end per run and user-facing failure texts. Reports of a cancelled or replaced run end
// nothing; after dispose no handler is called again.
#include "features/voice_mode/domain/voice_services.h"
#include "platform/async/lifetime_guard.h"

namespace tovik::core {
class SpeechRecognizer;
struct SpeechRecognitionError;
}  // namespace tovik::core

namespace tovik::voice_mode {

class SpeechVoiceCapture final : public VoiceCapture {
  public:
    explicit SpeechVoiceCapture(std::shared_ptr<core::SpeechRecognizer> recognizer);
    ~SpeechVoiceCapture() override;
    QCoro::Task<void> start(OnError onError, OnSessionEnded onSessionEnded, OnWords onWords) override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> dispose() override;

    // What the recogniser reports (public for tests that play a recogniser).
    void onStatus(const QString& status);
    void onRecognizerError(const QString& code, bool permanent);
    static QString failureText(const QString& code);

  private:
    QCoro::Task<bool> ensure();
    void endSession(bool recognizerBusy);

    std::shared_ptr<core::SpeechRecognizer> _recognizer;
    LifetimeGuard _lifetime;
    bool _initialised = false, _disposed = false, _heardListening = false, _active = false, _ended = false,
         _starting = false;
    OnSessionEnded _endHandler;
    OnError _errorHandler;
};

}  // namespace tovik::voice_mode
