#pragma once
// The music repository: the request identity read from its providers at every call, job
// submissions that give a task id, polls that never fail, the history and its downloads.
#include "features/assistant_kit/data/assistant_repo_base.h"
#include "features/gpt_music/data/gpt_music_remote_data_source.h"
#include "features/gpt_music/domain/gpt_music_repo.h"

namespace tovik::gpt_music {

// The key is the stored client address unless the first providers bring their own (tests); a
// change of providers puts the stored address back.
class GptMusicRepoImpl final : public assistant_kit::AssistantRepoBase<GptMusicRepo, GptMusicRemoteDataSource,
                                                                       assistant_kit::StoredKey::onChange> {
  public:
    using AssistantRepoBase::AssistantRepoBase;
    QCoro::Task<QString> generateMusicAi(MusicAiInput input) override;
    QCoro::Task<MusicLyricsResultEntity> promptToLyrics(QString prompt) override;
    QCoro::Task<QString> generateSound(int lengthSeconds, QString prompt) override;
    QCoro::Task<QString> extractStems(QString audioUrl, QString stem) override;
    QCoro::Task<std::optional<MusicAudioResultEntity>> pollAudioUrl(QString taskId, QString type) override;
    QCoro::Task<QList<MusicHistoryItemEntity>> fetchHistory() override;
    QCoro::Task<bool> deleteHistory(qint64 id) override;
    QCoro::Task<std::optional<QByteArray>> downloadMusic(QString audioUrl) override;

    assistant_kit::AssistantIdentity identity() const;

  private:
    QCoro::Task<QString> submitJob(QString path, core::FormFields form);
};

}  // namespace tovik::gpt_music
