#pragma once
// The music assistant's state holder: the tool forms, a submitted job polled every 20 seconds
// (one status request at a time, a one-second progress counter, a 300-second deadline), the audio
// player and the history.
#include "features/assistant_kit/presentation/state/assistant_cubit.h"
#include "features/gpt_music/domain/gpt_music_repo.h"
#include "features/gpt_music/presentation/audio_player.h"
#include "features/gpt_music/presentation/gpt_music_state.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/timer_source.h"

namespace tovik::core {
class SaveFileDialog;
}

namespace tovik::gpt_music {

class GptMusicCubit final : public assistant_kit::AssistantCubit<GptMusicState> {
  public:
    static constexpr std::chrono::seconds kPollInterval{20};
    static constexpr std::chrono::seconds kPollDeadline{300};

    struct Seams {
        std::shared_ptr<TimerSource> timers;               // the system's when absent
        std::function<std::chrono::milliseconds()> now;    // the system clock when absent
        std::shared_ptr<core::SaveFileDialog> saveDialog;  // the page gives the desktop's
    };
    GptMusicCubit(std::shared_ptr<GptMusicRepo> repo, std::unique_ptr<AudioPlayer> player, Seams seams = {});
    ~GptMusicCubit() override;

    void selectTool(MusicToolType tool) { assign(&GptMusicState::selectedTool, tool); }
    void updateMusicAiPrompt(const QString& text) { assign(&GptMusicState::musicAiPrompt, text); }
    void selectMusicStyle(const QString& style);
    void updateMusicAiLyrics(const QString& text) { assign(&GptMusicState::musicAiLyrics, text); }
    void selectGender(const QString& gender) { assign(&GptMusicState::selectedGender, gender); }
    void toggleVocalOnly(bool value) { assign(&GptMusicState::vocalOnly, value); }
    void updateLyricsPrompt(const QString& text) { assign(&GptMusicState::lyricsPrompt, text); }
    void updateSoundPrompt(const QString& text) { assign(&GptMusicState::soundPrompt, text); }
    void updateSoundLength(int seconds);
    void updateStemsAudioUrl(const QString& text) { assign(&GptMusicState::stemsAudioUrl, text); }
    void selectStem(const QString& stem) { assign(&GptMusicState::selectedStem, stem); }
    void setExpandedRightPanelTab(int index) { assign(&GptMusicState::expandedRightPanelTab, index); }
    void clearMessages();

    QCoro::Task<void> submitMusicAi();
    QCoro::Task<void> submitPromptToLyrics();
    QCoro::Task<void> submitGenerateSound();
    QCoro::Task<void> submitExtractStems();
    void cancelPolling();

    QCoro::Task<void> playAudio(QString url, std::optional<QString> title, std::optional<QString> cover);
    void togglePlayPause();
    void seek(std::chrono::milliseconds position);
    void stopAudio();
    void closePlayer();

    QCoro::Task<void> loadInitial();
    QCoro::Task<void> loadHistory();
    void filterHistory(std::optional<MusicToolType> tool) { assign(&GptMusicState::historyFilter, tool); }
    void selectHistoryItem(const MusicHistoryItemEntity& item);
    QCoro::Task<void> deleteHistoryItem(MusicHistoryItemEntity item);
    QCoro::Task<void> downloadHistoryItem(MusicHistoryItemEntity item);

    // The name a history item is saved under (without the suffix).
    static QString downloadName(const MusicHistoryItemEntity& item);
    // The address the player is given: trimmed, http upgraded to https (this machine kept),
    // parsed; none for anything but a web address.
    static std::optional<QUrl> playableAddress(const QString& url);

  private:
    void stopWork() override;

    struct Job {
        quint64 serial;
        QString taskId, title, type;
    };
    QCoro::Task<void> submitJob(std::function<QCoro::Task<QString>()> call, QString title, QString type,
                                QString success, QString errorPrefix);
    void startPolling(Job job);
    void stopTimers();
    QCoro::Task<void> pollTick(Job job);

    std::shared_ptr<GptMusicRepo> _repo;
    std::unique_ptr<AudioPlayer> _player;
    Seams _seams;
    std::unique_ptr<TimerHandle> _pollTimer, _ticker;
    std::chrono::milliseconds _deadline{0};
    quint64 _jobSerial = 0;     // the polled job; a tick of an older one changes nothing
    quint64 _pollInFlight = 0;  // the job whose status request is unanswered; its ticks send none
};

}  // namespace tovik::gpt_music
