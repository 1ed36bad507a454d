#pragma once
// Read-aloud as the answer's state holders use it: one current utterance for the whole
// application. A new speak supersedes the previous one, stop cancels whatever runs, and
// `speaking` follows the engine. The owner key tells each turn's actions bar whether the speech
// is its own. The service over the platform's synthesiser is data/text_to_speech_service.h.
#include "platform/async/value_notifier.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace tovik::answer {

using SpeechOwner = quint64;

class TextToSpeechService {
  public:
    virtual ~TextToSpeechService() = default;
    virtual QCoro::Task<void> speak(QString text, SpeechOwner owner) = 0;
    virtual QCoro::Task<void> stop() = 0;
    virtual ValueNotifier<bool>& speaking() = 0;
    virtual ValueNotifier<std::optional<SpeechOwner>>& speakingOwner() = 0;
};

}  // namespace tovik::answer
