#include "features/gpt_imagine/data/datasources/remote/gpt_imagine_remote_data_source.h"

#include "core/network/api_client.h"
#include "features/gpt_imagine/data/imagine_reply_readers.h"
#include "platform/json/json.h"

namespace tovik::gpt_imagine {
namespace {

core::FormValue text(const QString& t) {
    return core::FormValue(Json(json::toStdString(t)));
}

}  // namespace

GptImagineRemoteDataSourceImpl::GptImagineRemoteDataSourceImpl(std::shared_ptr<core::IApiClient> client,
                                                               EncryptRoutine encrypt)
    : _client(std::move(client)), _encrypt(std::move(encrypt)) {
    if (!_encrypt) _encrypt = [](const QString& t) { return t; };
}

QCoro::Task<Json> GptImagineRemoteDataSourceImpl::submitImageToVideo(ImagineSubmission s) {
    const QString flag = s.accountFlag ? QStringLiteral("1") : QStringLiteral("0");
    core::FormFields f;
    f.emplace_back(QStringLiteral("prompt"), text(s.prompt));
    f.emplace_back(QStringLiteral("file"), core::FormValue(core::LocalFile{s.imagePath}));
    f.emplace_back(QStringLiteral("is_video"), text(QStringLiteral("1")));
    f.emplace_back(QStringLiteral("is_image_to_video"), text(QStringLiteral("1")));
    f.emplace_back(QStringLiteral("is_image"), text(QStringLiteral("0")));
    f.emplace_back(QStringLiteral("is_deep_research"), text(QStringLiteral("0")));
    f.emplace_back(QStringLiteral("is_canvas"), text(QStringLiteral("0")));
    f.emplace_back(QStringLiteral("uid"), text(s.uid));
    if (!s.userId.isEmpty()) f.emplace_back(QStringLiteral("user_id"), text(s.userId));
    f.emplace_back(QStringLiteral("currentChatId"), text(QString()));
    f.emplace_back(QStringLiteral("key"), text(s.key));
    f.emplace_back(QStringLiteral("sub"), text(s.accountFlag ? _encrypt(flag) : QString()));
    f.emplace_back(QStringLiteral("auth"), text(_encrypt(flag)));
    core::PostOptions o;
    o.body = std::move(f);
    o.bodyType = core::ApiBodyType::multipart;
    // Named before the await (g++ 12).
    QCoro::Task<Json> posting = _client->post(QStringLiteral("app/search"), std::move(o));
    const Json reply = co_await posting;
    co_return normalizeReply(reply);
}

QCoro::Task<Json> GptImagineRemoteDataSourceImpl::checkVideoUrl(QString videoJobId) {
    QCoro::Task<Json> posting = answer::requestVideoState(_client, std::move(videoJobId));
    const Json reply = co_await posting;
    co_return normalizeReply(reply);
}

QCoro::Task<QList<ImagineCreationEntity>> GptImagineRemoteDataSourceImpl::fetchCreations(QString historyId) {
    core::FormFields f;
    f.emplace_back(QStringLiteral("user_id"), text(historyId));
    core::PostOptions o;
    o.body = std::move(f);
    o.bodyType = core::ApiBodyType::multipart;
    QCoro::Task<Json> posting = _client->post(QStringLiteral("app/get_allvideo"), std::move(o));
    const Json reply = co_await posting;
    co_return readCreations(normalizeReply(reply));
}

}  // namespace tovik::gpt_imagine
