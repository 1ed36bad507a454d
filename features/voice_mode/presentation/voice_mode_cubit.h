/*
 * Declares the state a screen can show and the cubit that moves between those states.
 * VoiceModeState is a plain value built by one factory per kind, which leaves the fields that kind
 * does not use at their defaults. The cubit shares ownership of the three services and reacts to
 * their callbacks in private methods. The public methods cover the way from the claimed intro
 * through start and the centre button to end or close.
 */
#pragma once
// The hands-free conversation: listen, send each finished utterance, speak the reply, listen
// again, until the user pauses or leaves. A generation counter and a few flags keep late
// callbacks of an abandoned step from changing the conversation.
#include "features/voice_mode/domain/voice_services.h"
#include "platform/async/lifetime_guard.h"
#include "platform/bloc/cubit.h"

#include <chrono>

namespace tovik::voice_mode {

enum class VoiceModeKind { intro, listening, thinking, speaking, paused, failure };

struct VoiceModeState {
    VoiceModeKind kind = VoiceModeKind::intro;
    QString transcript;
    // What is shown beside the transcript: the words while they are heard, the reply while it is
    // spoken, the apology or error after a failure.
    QString caption;
    bool busy = false;  // intro: the microphone permission is being asked
    QString message;    // failure
    bool operator==(const VoiceModeState&) const = default;

    static VoiceModeState intro(bool busy) { return {VoiceModeKind::intro, {}, {}, busy, {}}; }
    static VoiceModeState listening(QString t, QString c) {
        return {VoiceModeKind::listening, std::move(t), std::move(c)};
    }
    static VoiceModeState thinking(QString t) { return {VoiceModeKind::thinking, t, t}; }
    static VoiceModeState speaking(QString t, QString c) {
        return {VoiceModeKind::speaking, std::move(t), std::move(c)};
    }
    static VoiceModeState paused(QString t, QString c) {
        return {VoiceModeKind::paused, std::move(t), std::move(c)};
    }
    static VoiceModeState failure(QString t, QString c, QString m) {
        return {VoiceModeKind::failure, std::move(t), std::move(c), false, std::move(m)};
    }
};

class VoiceModeCubit final : public Cubit<VoiceModeState> {
  public:
    VoiceModeCubit(std::shared_ptr<AskVoice> ask, std::shared_ptr<VoiceCapture> capture,
                   std::shared_ptr<VoiceSpeaker> speaker,
                   std::chrono::milliseconds restartDelay = std::chrono::milliseconds(300));
    ~VoiceModeCubit() override;

    bool claimIntro();
    void releaseIntro();
    QCoro::Task<void> start();
    QCoro::Task<void> onCenterPressed();
    QCoro::Task<void> end();
    QCoro::Task<void> close() override;

  private:
    QCoro::Task<void> listen();
    void onWords(const QString& words, bool isFinal);
    void onSessionEnded(bool recognizerBusy);
    QCoro::Task<void> restart();
    void onError(const QString& message);
    QCoro::Task<void> answer(QString prompt, int generation);
    QCoro::Task<void> hold(bool emitPaused);
    // True while the answer started with generation g may still change the conversation. To be
    // asked again after an await, since a pause or close can come in between.
    bool current(int g) const { return !isClosed() && !_held && g == _generation; }
    QString mergeDraft(const QString& words) const;

    std::shared_ptr<AskVoice> _ask;
    std::shared_ptr<VoiceCapture> _capture;
    std::shared_ptr<VoiceSpeaker> _speaker;
    std::chrono::milliseconds _restartDelay;
    LifetimeGuard _lifetime;
    // Raised for each new answer and by errors, pauses, resumes and close; an answer holding an
    // older number is stale.
    int _generation = 0;
    bool _answering = false, _held = false, _listenStarting = false, _started = false, _restarting = false,
         _endedWhileStarting = false;
    // Busy ends since the last words report, new answer or resume.
    int _busyEnds = 0;
    // Words heard before a pause, put in front of what the next run hears and cleared once they
    // are sent.
    QString _heldDraft;
};

}  // namespace tovik::voice_mode
