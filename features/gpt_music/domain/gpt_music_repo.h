#pragma once
// What the music state holder asks of its data.
#include "features/assistant_kit/domain/history_repo.h"
#include "features/gpt_music/domain/music_entities.h"

#include <QByteArray>

#include <functional>
#include <optional>

namespace tovik::gpt_music {

struct MusicAiInput {
    QString gender;
    std::optional<QString> lyrics;
    QString prompt;
    std::optional<QString> styles;
    bool vocalOnly = false;
};

class GptMusicRepo : public assistant_kit::HistoryRepo<MusicHistoryItemEntity> {
  public:
    // Each job submission gives the server's task id; a reply that reports an error throws
    // MusicRequestException, one without a task id core::ServerException.
    virtual QCoro::Task<QString> generateMusicAi(MusicAiInput input) = 0;
    virtual QCoro::Task<MusicLyricsResultEntity> promptToLyrics(QString prompt) = 0;
    virtual QCoro::Task<QString> generateSound(int lengthSeconds, QString prompt) = 0;
    virtual QCoro::Task<QString> extractStems(QString audioUrl, QString stem) = 0;
    // None when the poll failed in any way: the caller polls again later.
    virtual QCoro::Task<std::optional<MusicAudioResultEntity>> pollAudioUrl(QString taskId, QString type) = 0;
    virtual QCoro::Task<std::optional<QByteArray>> downloadMusic(QString audioUrl) = 0;
};

}  // namespace tovik::gpt_music
