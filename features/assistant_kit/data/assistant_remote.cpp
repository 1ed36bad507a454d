/*
 * Each operation moves its path and form into one client call and awaits it. JSON posts go through
 * the API client, while posts for bytes go through the download client and check the status
 * themselves. Nothing here catches, so a client's exception reaches the awaiting caller.
 */
#include "features/assistant_kit/data/assistant_remote.h"

#include "core/network/api_client.h"
#include "core/network/download_client.h"
#include "features/assistant_kit/data/form_posts.h"

namespace tovik::assistant_kit {

QCoro::Task<Json> AssistantRemote::postMultipart(QString path, core::FormFields form) const {
    QCoro::Task<Json> posting = assistant_kit::postMultipart(*_api, std::move(path), std::move(form));
    co_return co_await posting;
}

QCoro::Task<Json> AssistantRemote::postUrlEncoded(QString path, core::FormFields form) const {
    core::PostOptions options;
    options.body = std::move(form);
    options.bodyType = core::ApiBodyType::formUrlEncoded;
    QCoro::Task<Json> posting = _api->post(std::move(path), std::move(options));
    co_return co_await posting;
}

QCoro::Task<std::optional<QByteArray>> AssistantRemote::postForBytes(QString path, core::FormFields form,
                                                                     bool multipart) const {
    QCoro::Task<core::ApiDownload> downloading =
        _download->postRaw(std::move(path), std::move(form),
                           multipart ? core::ApiBodyType::multipart : core::ApiBodyType::formUrlEncoded);
    const core::ApiDownload d = co_await downloading;
    // A 201 with bytes or a 200 with an empty body gives none, but an exception thrown while
    // awaiting still passes through.
    if (d.statusCode == 200 && !d.bytes.isEmpty()) co_return d.bytes;
    co_return std::nullopt;
}

}  // namespace tovik::assistant_kit
