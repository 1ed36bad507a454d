#pragma once

#include "core/speech/sound_level.h"
#include "core/speech/speech_input.h"
#include "platform/bloc/cubit.h"

#include <QString>
#include <memory>
#include <variant>

namespace tovik::core {

struct PromptSpeechIdle {
    QString text;
    bool operator==(const PromptSpeechIdle&) const = default;
};
struct PromptSpeechListening {
    QString text;
    bool operator==(const PromptSpeechListening&) const = default;
};
struct PromptSpeechFailure {
    QString text;
    QString message;
    bool operator==(const PromptSpeechFailure&) const = default;
};

// One of the three, compared by kind and fields.
struct PromptSpeechState {
    std::variant<PromptSpeechIdle, PromptSpeechListening, PromptSpeechFailure> value;

    const QString& text() const {
        return std::visit([](const auto& s) -> const QString& { return s.text; }, value);
    }
    bool isListening() const { return std::holds_alternative<PromptSpeechListening>(value); }
    bool isFailure() const { return std::holds_alternative<PromptSpeechFailure>(value); }
    bool isIdle() const { return std::holds_alternative<PromptSpeechIdle>(value); }
    QString message() const {
        if (auto f = std::get_if<PromptSpeechFailure>(&value)) return f->message;
        return {};
    }
    bool operator==(const PromptSpeechState&) const = default;
};

// Dictation into one text field: each field makes its own and closes it when it goes away.
class PromptSpeechCubit : public Cubit<PromptSpeechState> {
  public:
    explicit PromptSpeechCubit(std::shared_ptr<SpeechInput> speech);
    ~PromptSpeechCubit() override;

    // Begins dictation on top of `text`; ignored while listening or once closed.
    QCoro::Task<void> start(QString text);
    // Ends dictation and returns to idle with the current text (only while listening).
    QCoro::Task<void> stop();
    QCoro::Task<void> close() override;

    SoundLevel& level() { return *_level; }

  private:
    // The part a run's callbacks reach; it outlives the cubit so that late callbacks find it
    // closed rather than gone.
    struct Shared {
        PromptSpeechCubit* cubit = nullptr;
        int run = 0;
    };
    bool acts(int run) const { return !isClosed() && _shared->run == run; }
    void finish(PromptSpeechState next);

    std::shared_ptr<SpeechInput> _speech;
    std::shared_ptr<Shared> _shared;
    std::unique_ptr<SoundLevel> _level;
};

}  // namespace tovik::core
