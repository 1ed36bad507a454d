/*
 * Turns speech reports into the states a text field shows. start() gives each dictation a run
 * number and hands the input callbacks that look the cubit up through the shared block and act
 * only while that number is current. finish(), close() and the destructor raise the number, so
 * whatever an ended run still reports is dropped.
 */
#include "core/speech/prompt_speech_cubit.h"

#include "core/speech/dictation_draft.h"

namespace tovik::core {

PromptSpeechCubit::PromptSpeechCubit(std::shared_ptr<SpeechInput> speech)
    : Cubit(PromptSpeechState{PromptSpeechIdle{}}),
      _speech(std::move(speech)),
      _shared(std::make_shared<Shared>()),
      _level(std::make_unique<SoundLevel>()) {
    _shared->cubit = this;
}

PromptSpeechCubit::~PromptSpeechCubit() {
    _shared->cubit = nullptr;
    ++_shared->run;
}

// The number goes up before the state is emitted, so a report of the ended run that arrives during
// or after the emit is already stale.
void PromptSpeechCubit::finish(PromptSpeechState next) {
    ++_shared->run;
    _level->setValue(0);
    emitState(std::move(next));
}

QCoro::Task<void> PromptSpeechCubit::start(QString text) {
    if (state().isListening() || isClosed()) co_return;
    const int run = ++_shared->run;
    auto draft = std::make_shared<DictationDraft>(text);
    // Listening is shown before the input has started, so a second start() during a slow
    // initialisation is refused and stop() can already end the run.
    emitState(PromptSpeechState{PromptSpeechListening{text}});

    auto shared = _shared;
    auto live = [shared, run]() -> PromptSpeechCubit* {
        PromptSpeechCubit* c = shared->cubit;
        return c && c->acts(run) ? c : nullptr;
    };
    auto onResult = [live, draft](const QString& words, bool isFinal) {
        PromptSpeechCubit* c = live();
        if (!c) return;
        QString next = draft->apply(words, isFinal);
        if (next != c->state().text())
            c->emitState(PromptSpeechState{PromptSpeechListening{std::move(next)}});
    };
    auto onLevel = [live](double level) {
        if (PromptSpeechCubit* c = live()) c->_level->setValue(level);
    };
    auto onDone = [live] {
        if (PromptSpeechCubit* c = live()) c->finish(PromptSpeechState{PromptSpeechIdle{c->state().text()}});
    };
    auto onError = [live](const QString& message) {
        if (PromptSpeechCubit* c = live())
            c->finish(PromptSpeechState{PromptSpeechFailure{c->state().text(), message}});
    };
    // The local copy keeps the input alive if the cubit is destroyed during the await; nothing
    // after the await touches the cubit.
    auto speech = _speech;
    QCoro::Task<void> starting = speech->start(onResult, onLevel, onError, onDone);
    co_await starting;
}

QCoro::Task<void> PromptSpeechCubit::stop() {
    if (!state().isListening() || isClosed()) co_return;
    // Idle comes before the recogniser is stopped, so a result delivered during the stop no longer
    // changes the text.
    finish(PromptSpeechState{PromptSpeechIdle{state().text()}});
    auto speech = _speech;
    QCoro::Task<void> stopping = speech->stop();
    co_await stopping;
}

QCoro::Task<void> PromptSpeechCubit::close() {
    ++_shared->run;
    const bool wasListening = state().isListening();
    auto speech = _speech;
    // Closed before the stop is awaited, so nothing of the run can land in between.
    _level->setValue(0);
    _level->dispose();
    closeHolder();
    if (wasListening) {
        QCoro::Task<void> stopping = speech->stop();
        co_await stopping;
    }
}

}  // namespace tovik::core
