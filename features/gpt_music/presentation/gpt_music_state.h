#pragma once
// Everything the music screens show: the chosen tool and its forms, a running job's polling, the
// player and the history. Compared by value, so an unchanged state emits nothing.
#include "features/gpt_music/domain/music_entities.h"

#include <chrono>

namespace tovik::gpt_music {

struct GptMusicState {
    MusicToolType selectedTool = MusicToolType::musicAi;
    int expandedRightPanelTab = 0;
    QString musicAiPrompt;
    QString selectedStyle;
    QString musicAiLyrics;
    QString selectedGender = QStringLiteral("Male");
    bool vocalOnly = false;
    QString lyricsPrompt;
    QString soundPrompt;
    int soundLength = 15;
    QString stemsAudioUrl;
    QString selectedStem = QStringLiteral("Vocals");
    bool isSubmitting = false;
    bool isPolling = false;
    std::optional<QString> activePollingTaskId;
    int pollingProgressSeconds = 0;
    std::optional<MusicLyricsResultEntity> lyricsResult;
    std::optional<QString> currentAudioUrl, currentAudioTitle, currentAudioCover;
    bool isPlaying = false;
    bool isBuffering = false;
    std::chrono::milliseconds currentPosition{0};
    std::chrono::milliseconds totalDuration{0};
    bool isHistoryLoading = false;
    QList<MusicHistoryItemEntity> historyList;
    std::optional<MusicToolType> historyFilter;
    std::optional<MusicHistoryItemEntity> selectedHistoryItem;
    std::optional<qint64> downloadingHistoryId, deletingHistoryId;
    std::optional<QString> errorMessage, successMessage, dialogMessage, dialogTitle;

    bool hasActiveAudio() const;
    QList<MusicHistoryItemEntity> filteredHistoryList() const;
    bool operator==(const GptMusicState&) const = default;
};

}  // namespace tovik::gpt_music
