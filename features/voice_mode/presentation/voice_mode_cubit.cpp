/*
 * Runs the conversation as a loop: listen starts a capture run, its final words or its end lead to
 * answer, and answer asks, speaks and calls listen again. A silent end goes through restart, which
 * waits a moment before it listens. The capture callbacks launch answer and restart without
 * awaiting them, so flags are set before such a call to keep further callbacks out. Whatever
 * abandons an answer raises _generation, and the answer notices this through current after its
 * awaits. Lifetime tokens guard the members against use after the cubit has been destroyed.
 */
#include "features/voice_mode/presentation/voice_mode_cubit.h"

#include "core/errors/exceptions.h"
#include "platform/text/trim.h"

#include <QCoroTimer>
#include <QDebug>
#include <QLoggingCategory>
#include <QTimer>

namespace tovik::voice_mode {
namespace {
Q_LOGGING_CATEGORY(voiceModeLog, "voice_mode")
const QString kApology = QStringLiteral("I could not get an answer. Try again.");
}  // namespace

VoiceModeCubit::VoiceModeCubit(std::shared_ptr<AskVoice> ask, std::shared_ptr<VoiceCapture> capture,
                               std::shared_ptr<VoiceSpeaker> speaker, std::chrono::milliseconds restartDelay)
    : Cubit(VoiceModeState::intro(false)),
      _ask(std::move(ask)),
      _capture(std::move(capture)),
      _speaker(std::move(speaker)),
      _restartDelay(restartDelay) {}

VoiceModeCubit::~VoiceModeCubit() {
    _lifetime.end();
}

// Takes the intro for one caller: busy turns true, so a second claim fails until releaseIntro sets
// it back.
bool VoiceModeCubit::claimIntro() {
    if (state().kind != VoiceModeKind::intro || state().busy || _started || isClosed()) return false;
    emitState(VoiceModeState::intro(true));
    return true;
}

void VoiceModeCubit::releaseIntro() {
    // Once start has run, a late release must not throw the conversation back to the intro.
    if (!isClosed() && !_started && state().kind == VoiceModeKind::intro)
        emitState(VoiceModeState::intro(false));
}

QCoro::Task<void> VoiceModeCubit::start() {
    if (_started) co_return;
    // Never reset, so start works once per cubit; after a pause or failure onCenterPressed is what
    // listens again.
    _started = true;
    QCoro::Task<void> listening = listen();
    co_await listening;
}

// Joins the words heard before a pause with the new ones: a draft "turn on" and the words "the
// light" give "turn on the light".
QString VoiceModeCubit::mergeDraft(const QString& words) const {
    const QString w = text::trim(words);
    if (_heldDraft.isEmpty()) return w;
    return w.isEmpty() ? _heldDraft : _heldDraft + u' ' + w;
}

QCoro::Task<void> VoiceModeCubit::listen() {
    if (isClosed() || _held || _listenStarting) co_return;
    const auto alive = _lifetime.token();
    _listenStarting = true;
    _answering = false;
    _endedWhileStarting = false;
    // The caption of the last state is kept, so a spoken reply stays visible while the next run
    // listens. After a failure it is dropped, as it would be the error text.
    const QString caption = !_heldDraft.isEmpty()                    ? _heldDraft
                            : state().kind == VoiceModeKind::failure ? QString()
                                                                     : state().caption;
    // The draft is also the transcript, so a resumed run that ends without new words still sends
    // what was said before the pause.
    emitState(VoiceModeState::listening(_heldDraft, caption));
    auto capture = _capture;
    QCoro::Task<void> starting = capture->start(
        [this, alive](const QString& m) {
            if (alive) onError(m);
        },
        [this, alive](bool busy) {
            if (alive) onSessionEnded(busy);
        },
        [this, alive](const QString& w, bool f) {
            if (alive) onWords(w, f);
        });
    co_await starting;
    if (!alive) co_return;
    _listenStarting = false;
    if (_endedWhileStarting) {
        _endedWhileStarting = false;
        onSessionEnded(true);
    }
}

void VoiceModeCubit::onWords(const QString& words, bool isFinal) {
    if (isClosed() || _held || _answering) return;
    // A words report shows that the recogniser works, so the count of busy ends starts over.
    _busyEnds = 0;
    const QString t = mergeDraft(words);
    if (isFinal && !t.isEmpty()) {
        _heldDraft.clear();
        // Set before answer runs, because answer stops the capture and the end report of that run
        // must not start a second answer or a restart.
        _answering = true;
        const int g = ++_generation;
        emitState(VoiceModeState::thinking(t));
        answer(t, g);
        return;
    }
    // Recognisers can repeat a partial result; a state equal to the current one is not emitted
    // again. A final result without text changes nothing here, and the end of the run moves the
    // loop on.
    if (!t.isEmpty() &&
        !(state().kind == VoiceModeKind::listening && state().transcript == t && state().caption == t))
        emitState(VoiceModeState::listening(t, t));
}

void VoiceModeCubit::onSessionEnded(bool recognizerBusy) {
    if (_listenStarting) {
        if (recognizerBusy) _endedWhileStarting = true;
        return;
    }
    if (isClosed() || _held || _answering || _restarting) return;
    // An end that follows an error finds the failure state and must not restart listening behind
    // it.
    if (state().kind != VoiceModeKind::listening) return;
    // The run may end without a final result; the last partial text is then taken as the question.
    const QString t = text::trim(state().transcript);
    if (!t.isEmpty()) {
        _heldDraft.clear();
        _answering = true;
        _busyEnds = 0;
        const int g = ++_generation;
        emitState(VoiceModeState::thinking(t));
        answer(t, g);
        return;
    }
    // With no words in between, the first two busy ends restart and the third shows a failure. A
    // silent end that is not busy restarts without being counted.
    if (recognizerBusy && ++_busyEnds >= 3) {
        onError(QStringLiteral("Speech recognition stopped."));
        return;
    }
    restart();
}

QCoro::Task<void> VoiceModeCubit::restart() {
    if (_restarting) co_return;
    const auto alive = _lifetime.token();
    _restarting = true;
    {
        QTimer delay;
        delay.setSingleShot(true);
        delay.start(_restartDelay);
        co_await delay;
    }
    if (!alive) co_return;
    // The user may have paused or closed during the delay, so the conditions are tested again.
    if (!isClosed() && !_held && !_answering && state().kind == VoiceModeKind::listening) {
        QCoro::Task<void> listening = listen();
        co_await listening;
        if (!alive) co_return;
    }
    _restarting = false;
}

// Shows the failure and leaves the loop stopped until onCenterPressed, unlike a failed answer,
// which listens again by itself.
void VoiceModeCubit::onError(const QString& message) {
    if (isClosed() || _held || _answering) return;
    ++_generation;
    _answering = false;
    emitState(VoiceModeState::failure(state().transcript, message, message));
}

QCoro::Task<void> VoiceModeCubit::answer(QString prompt, int g) {
    const auto alive = _lifetime.token();
    // The local copies keep the services alive across the awaits, even if the cubit is destroyed
    // meanwhile.
    auto capture = _capture;
    auto speaker = _speaker;
    auto ask = _ask;
    std::exception_ptr error;
    bool skip = false;
    try {
        QCoro::Task<void> stopping = capture->stop();
        co_await stopping;
        if (!alive) co_return;
        if (!current(g)) {
            skip = true;
        } else {
            QCoro::Task<QString> asking = ask->ask(prompt);
            const QString reply = co_await asking;
            if (!alive) co_return;
            // A pause or close during the request makes g stale, and the reply is then dropped
            // unspoken.
            if (!current(g)) {
                skip = true;
            } else {
                emitState(VoiceModeState::speaking(prompt, reply));
                QCoro::Task<void> speaking = speaker->speak(reply);
                co_await speaking;
                if (!alive) co_return;
            }
        }
    } catch (...) {
        // Only kept here, because C++ does not allow co_await inside a catch block and the apology
        // has to be awaited.
        error = std::current_exception();
    }
    if (!alive) co_return;
    if (error && !skip) {
        QString message = kApology;
        try {
            std::rethrow_exception(error);
        } catch (const core::Failure& f) {
            message = f.message();
            qCDebug(voiceModeLog).noquote() << "Voice reply failed" << f.message();
        } catch (const std::exception& e) {
            qCDebug(voiceModeLog).noquote() << "Voice reply failed" << e.what();
        } catch (...) {
            qCDebug(voiceModeLog).noquote() << "Voice reply failed";
        }
        if (current(g)) {
            // The caption is the spoken apology, while message holds the text of the failure if
            // there is one.
            emitState(VoiceModeState::failure(prompt, kApology, message));
            QCoro::Task<void> apologising = speaker->speak(kApology);
            co_await apologising;
            if (!alive) co_return;
        }
    }
    // A stale answer leaves _answering alone, since it now belongs to a newer step.
    if (current(g)) {
        _answering = false;
        QCoro::Task<void> listening = listen();
        co_await listening;
    }
}

QCoro::Task<void> VoiceModeCubit::hold(bool emitPaused) {
    const auto alive = _lifetime.token();
    const VoiceModeState was = state();
    // Only words still being heard are kept for the resumed run; a pause while thinking or
    // speaking drops the question with its answer.
    _heldDraft = was.kind == VoiceModeKind::listening ? text::trim(was.transcript) : QString();
    // Set before the capture is stopped, so that the end report this causes is ignored.
    _held = true;
    ++_generation;
    _answering = false;
    auto capture = _capture;
    auto speaker = _speaker;
    QCoro::Task<void> stopping = capture->stop();
    co_await stopping;
    QCoro::Task<void> silencing = speaker->stop();
    co_await silencing;
    if (!alive) co_return;
    if (!isClosed() && emitPaused) emitState(VoiceModeState::paused(was.transcript, was.caption));
}

QCoro::Task<void> VoiceModeCubit::onCenterPressed() {
    if (state().kind == VoiceModeKind::paused || state().kind == VoiceModeKind::failure) {
        _held = false;
        // After a failed answer the apology may still be playing; the new generation keeps that
        // answer from calling listen a second time.
        ++_generation;
        _answering = false;
        _busyEnds = 0;
        QCoro::Task<void> listening = listen();
        co_await listening;
        co_return;
    }
    QCoro::Task<void> holding = hold(true);
    co_await holding;
}

QCoro::Task<void> VoiceModeCubit::end() {
    QCoro::Task<void> holding = hold(false);
    co_await holding;
}

QCoro::Task<void> VoiceModeCubit::close() {
    // Both changes come before the first await, so an answer that resumes while the services are
    // being disposed finds current false and stops.
    ++_generation;
    _held = true;
    auto capture = _capture;
    auto speaker = _speaker;
    const auto alive = _lifetime.token();
    closeHolder();
    QCoro::Task<void> disposing = capture->dispose();
    co_await disposing;
    QCoro::Task<void> silencing = speaker->dispose();
    co_await silencing;
}

}  // namespace tovik::voice_mode
