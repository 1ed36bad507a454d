/*
 * Wraps texts as form fields and sends a finished form through the API client, handing the
 * client's JSON reply back to the awaiting caller.
 */
#include "features/assistant_kit/data/form_posts.h"

#include "platform/json/json.h"

namespace tovik::assistant_kit {

core::FormValue formText(const QString& text) {
    return core::FormValue(Json(json::toStdString(text)));
}

QCoro::Task<Json> postMultipart(core::IApiClient& client, QString path, core::FormFields form,
                                std::function<void(qint64, qint64)> onSendProgress) {
    core::PostOptions options;  // named before the await
    options.body = std::move(form);
    options.bodyType = core::ApiBodyType::multipart;
    options.onSendProgress = std::move(onSendProgress);
    // The task is kept in a local, so it stays in this coroutine's frame until the await is over.
    QCoro::Task<Json> posting = client.post(std::move(path), std::move(options));
    co_return co_await posting;
}

}  // namespace tovik::assistant_kit
