#pragma once
// The music assistant's calls on the main API, each authenticated and uncached; the audio download
// through the download client.
#include "features/assistant_kit/data/assistant_remote.h"
#include "features/gpt_music/data/music_wire.h"

#include <QCoroTask>

#include <memory>

namespace tovik::gpt_music {

class GptMusicRemoteDataSource {
  public:
    virtual ~GptMusicRemoteDataSource() = default;
    // Each gives the reply body as the client decoded it.
    virtual QCoro::Task<Json> post(QString path, core::FormFields form) = 0;
    virtual QCoro::Task<Json> fetchMusicHistory(QString userId) = 0;
    virtual QCoro::Task<std::optional<QByteArray>> downloadMusic(QString audioUrl) = 0;
};

class GptMusicRemoteDataSourceImpl final : public GptMusicRemoteDataSource, assistant_kit::AssistantRemote {
  public:
    // The direct fallback of a download is capped at this many bytes.
    static constexpr qint64 kMaxDirectDownload = 64 * 1024 * 1024;

    using AssistantRemote::AssistantRemote;
    QCoro::Task<Json> post(QString path, core::FormFields form) override;
    QCoro::Task<Json> fetchMusicHistory(QString userId) override;
    QCoro::Task<std::optional<QByteArray>> downloadMusic(QString audioUrl) override;
};

// Whether the direct download of an address may go out: https, or http to this machine (the stand-in).
bool directDownloadAllowed(const QString& address);

}  // namespace tovik::gpt_music
