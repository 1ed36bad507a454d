#pragma once
// The music repository: the request identity read from its providers at every call, job
// submissions that give a task id, polls that never fail, the history and its downloads.
#include "features/gpt_music/data/gpt_music_remote_data_source.h"
#include "features/gpt_music/domain/gpt_music_repo.h"

namespace tovik::gpt_music {

class GptMusicRepoImpl final : public GptMusicRepo {
  public:
    GptMusicRepoImpl(std::shared_ptr<GptMusicRemoteDataSource> source,
                     assistant_kit::AssistantProviders providers);
    QCoro::Task<QString> generateMusicAi(MusicAiInput input) override;
    QCoro::Task<MusicLyricsResultEntity> promptToLyrics(QString prompt) override;
    QCoro::Task<QString> generateSound(int lengthSeconds, QString prompt) override;
    QCoro::Task<QString> extractStems(QString audioUrl, QString stem) override;
    QCoro::Task<std::optional<MusicAudioResultEntity>> pollAudioUrl(QString taskId, QString type) override;
    QCoro::Task<QList<MusicHistoryItemEntity>> fetchHistory() override;
    QCoro::Task<bool> deleteHistory(qint64 id) override;
    QCoro::Task<std::optional<QByteArray>> downloadMusic(QString audioUrl) override;
    void updateProviders(assistant_kit::AssistantProviders providers) override;

    assistant_kit::AssistantIdentity identity() const;

  private:
    QCoro::Task<QString> submitJob(QString path, core::FormFields form);

    std::shared_ptr<GptMusicRemoteDataSource> _source;
    assistant_kit::AssistantProviders _p;
};

}  // namespace tovik::gpt_music
