#pragma once

#include <QString>
#include <chrono>
#include <functional>

#include <QCoroTask>

namespace tovik::core {

// What a speech recogniser reports. Statuses are "listening", "notListening" and "done"; error
// codes are "error_no_match", "error_speech_timeout", "error_audio_error", "error_permission",
// "error_network", "error_network_timeout" and "error_busy".
struct SpeechRecognitionError {
    QString errorMsg;
    bool permanent = false;
};

struct SpeechRecognitionResult {
    QString recognizedWords;
    bool finalResult = false;
};

struct SpeechListenOptions {
    QString localeId;  // empty: the recogniser's default language
    bool partialResults = true;
    bool cancelOnError = true;
    bool onDevice = false;
    bool dictation = true;
    int sampleRate = 0;  // 0: the recogniser's default
    bool autoPunctuation = false;
    bool enableHaptics = false;
    std::chrono::milliseconds pauseFor{3000};
    std::chrono::milliseconds listenFor{30000};
};

// The platform recogniser behind dictation. Errors and statuses go to the handlers given at
// initialisation; results and levels (in decibels) to those of the current listen.
class SpeechRecognizer {
  public:
    using ErrorHandler = std::function<void(const SpeechRecognitionError&)>;
    using StatusHandler = std::function<void(const QString&)>;
    using ResultHandler = std::function<void(const SpeechRecognitionResult&)>;
    using LevelHandler = std::function<void(double)>;

    virtual ~SpeechRecognizer() = default;
    // True when the recogniser can listen on this device.
    virtual QCoro::Task<bool> initialize(ErrorHandler onError, StatusHandler onStatus) = 0;
    virtual QCoro::Task<void> listen(SpeechListenOptions options, ResultHandler onResult,
                                     LevelHandler onLevel) = 0;
    virtual QCoro::Task<void> stop() = 0;
    virtual bool isListening() const = 0;
};

}  // namespace tovik::core
