#pragma once

#include "core/speech/speech_recognizer.h"

#include <QString>
#include <functional>
#include <memory>

#include <QCoroTask>

namespace tovik::core {

// Dictation as the prompt fields use it. Only callbacks of the newest run are ever called.
class SpeechInput {
  public:
    using OnResult = std::function<void(const QString& words, bool isFinal)>;
    using OnLevel = std::function<void(double level)>;
    using OnError = std::function<void(const QString& message)>;
    using OnDone = std::function<void()>;

    virtual ~SpeechInput() = default;
    virtual QCoro::Task<void> start(OnResult onResult, OnLevel onLevel, OnError onError, OnDone onDone) = 0;
    virtual QCoro::Task<void> stop() = 0;
};

inline constexpr const char* kSpeechUnavailableMessage = "Speech recognition is unavailable on this device.";

// SpeechInput over a platform recogniser; one instance serves the application. Every start and
// stop begins a new run number, which silences the callbacks of the runs before it.
class SpeechToTextInput final : public SpeechInput {
  public:
    explicit SpeechToTextInput(std::shared_ptr<SpeechRecognizer> recognizer);
    ~SpeechToTextInput() override;

    QCoro::Task<void> start(OnResult onResult, OnLevel onLevel, OnError onError, OnDone onDone) override;
    QCoro::Task<void> stop() override;

    bool isReady() const { return _state->ready; }
    bool isListening() const { return _state->listening; }

    // The recogniser's level in decibels to 0..1: -50 dB and below 0, -10 dB and above 1.
    static double scale(double level);
    // The user-facing message of a recogniser error code.
    static QString messageFor(const QString& code);

  private:
    // Shared with the recogniser's handlers and with suspended runs, so that a late callback
    // after the input went away finds live memory.
    struct State {
        std::shared_ptr<SpeechRecognizer> recognizer;
        bool ready = false;
        int latestRun = 0;
        int startRun = 0;
        bool listening = false;
        OnDone onDone;
        OnError onError;
    };
    static QCoro::Task<bool> ensure(std::shared_ptr<State> state, int run);
    static QCoro::Task<void> run(std::shared_ptr<State> state, int run, OnResult onResult, OnLevel onLevel);
    std::shared_ptr<State> _state;
};

}  // namespace tovik::core
