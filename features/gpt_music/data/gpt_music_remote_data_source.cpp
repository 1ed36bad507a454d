/*
 * Sends the music requests through the API client and fetches audio through the download client. A
 * download has up to two stages: the server's own route is asked first, and the audio address
 * itself only when that request threw. Exceptions of the posts and of the history request reach
 * the caller, while a failed download comes back as no bytes.
 */
#include "features/gpt_music/data/gpt_music_remote_data_source.h"

#include "core/network/api_client.h"
#include "core/network/download_client.h"
#include "features/assistant_kit/data/direct_addresses.h"
#include "platform/text/url_query.h"

namespace tovik::gpt_music {

QCoro::Task<Json> GptMusicRemoteDataSourceImpl::post(QString path, core::FormFields form) {
    return postMultipart(std::move(path), std::move(form));
}

QCoro::Task<Json> GptMusicRemoteDataSourceImpl::fetchMusicHistory(QString userId) {
    core::GetOptions options;  // named before the await
    options.headers.set("Accept", "application/json");
    options.queryParameters.insert(QStringLiteral("user_id"), userId);
    QCoro::Task<Json> getting = api().get(QStringLiteral("app/music-history"), std::move(options));
    co_return co_await getting;
}

bool directDownloadAllowed(const QString& address) {
    return assistant_kit::directFetchAllowed(address);
}

QCoro::Task<std::optional<QByteArray>> GptMusicRemoteDataSourceImpl::downloadMusic(QString audioUrl) {
    // Encoded so that a "&" or "?" inside the audio address stays part of this one parameter.
    const QString path =
        QStringLiteral("app/download-music?audio_url=") + text::encodeQueryComponent(audioUrl);
    bool failed = false;
    try {
        QCoro::Task<core::ApiDownload> first = downloads().getRaw(path, true);
        const core::ApiDownload d = co_await first;
        // A reply that arrives with another status or an empty body ends the download here; failed
        // stays false, so the second stage is not tried.
        if (d.statusCode == 200 && !d.bytes.isEmpty()) co_return d.bytes;
        co_return std::nullopt;
    } catch (...) {
        // C++ allows no co_await inside a catch handler, so the handler only sets the flag and the
        // second request is awaited after it.
        failed = true;
    }
    // Only a failed request tries the address itself: without the login tokens, over https (or to
    // this machine), and capped.
    if (!failed || !directDownloadAllowed(audioUrl)) co_return std::nullopt;
    try {
        QCoro::Task<core::ApiDownload> direct = downloads().getRawUpTo(audioUrl, false, kMaxDirectDownload);
        const core::ApiDownload d = co_await direct;
        if (d.statusCode == 200 && !d.bytes.isEmpty()) co_return d.bytes;
    } catch (...) {
    }
    co_return std::nullopt;
}

}  // namespace tovik::gpt_music
