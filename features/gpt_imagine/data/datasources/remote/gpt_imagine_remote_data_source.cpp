/*
 * Builds multipart forms for the video endpoints, posts them through the shared API client and
 * passes each reply through normalizeReply before returning it. Submitting and checking a job
 * return that Json as it is, while listing creations also runs it through readCreations. The
 * encryption routine is used only when a submission's form is built, before its await.
 */
#include "features/gpt_imagine/data/datasources/remote/gpt_imagine_remote_data_source.h"

#include "core/network/api_client.h"
#include "features/assistant_kit/data/form_posts.h"
#include "features/gpt_imagine/data/imagine_reply_readers.h"
#include "platform/json/json.h"

namespace tovik::gpt_imagine {
using assistant_kit::formText;

GptImagineRemoteDataSourceImpl::GptImagineRemoteDataSourceImpl(std::shared_ptr<core::IApiClient> client,
                                                               EncryptRoutine encrypt)
    : _client(std::move(client)), _encrypt(std::move(encrypt)) {
    // Calling an empty std::function throws std::bad_function_call, so an empty routine is
    // replaced by one that returns its text unchanged.
    if (!_encrypt) _encrypt = [](const QString& t) { return t; };
}

// The submission is taken by value because a coroutine keeps its parameters in its own frame, so
// the caller's copy may go away while the post is pending.
QCoro::Task<Json> GptImagineRemoteDataSourceImpl::submitImageToVideo(ImagineSubmission s) {
    const QString flag = s.accountFlag ? QStringLiteral("1") : QStringLiteral("0");
    core::FormFields f;
    f.emplace_back(QStringLiteral("prompt"), formText(s.prompt));
    f.emplace_back(QStringLiteral("file"), core::FormValue(core::LocalFile{s.imagePath}));
    f.emplace_back(QStringLiteral("is_video"), formText(QStringLiteral("1")));
    f.emplace_back(QStringLiteral("is_image_to_video"), formText(QStringLiteral("1")));
    f.emplace_back(QStringLiteral("is_image"), formText(QStringLiteral("0")));
    f.emplace_back(QStringLiteral("is_deep_research"), formText(QStringLiteral("0")));
    f.emplace_back(QStringLiteral("is_canvas"), formText(QStringLiteral("0")));
    f.emplace_back(QStringLiteral("uid"), formText(s.uid));
    if (!s.userId.isEmpty()) f.emplace_back(QStringLiteral("user_id"), formText(s.userId));
    f.emplace_back(QStringLiteral("currentChatId"), formText(QString()));
    f.emplace_back(QStringLiteral("key"), formText(s.key));
    // The flag decides both fields: when it is true, sub and auth each carry the encrypted "1";
    // when it is false, sub is empty and auth carries the encrypted "0".
    f.emplace_back(QStringLiteral("sub"), formText(s.accountFlag ? _encrypt(flag) : QString()));
    f.emplace_back(QStringLiteral("auth"), formText(_encrypt(flag)));
    // Named before the await (g++ 12).
    QCoro::Task<Json> posting =
        assistant_kit::postMultipart(*_client, QStringLiteral("app/search"), std::move(f));
    const Json reply = co_await posting;
    co_return normalizeReply(reply);
}

QCoro::Task<Json> GptImagineRemoteDataSourceImpl::checkVideoUrl(QString videoJobId) {
    QCoro::Task<Json> posting = answer::requestVideoState(_client, std::move(videoJobId));
    const Json reply = co_await posting;
    co_return normalizeReply(reply);
}

QCoro::Task<QList<ImagineCreationEntity>> GptImagineRemoteDataSourceImpl::fetchCreations(QString historyId) {
    QCoro::Task<Json> posting = assistant_kit::postMultipart(
        *_client, QStringLiteral("app/get_allvideo"), {{QStringLiteral("user_id"), formText(historyId)}});
    const Json reply = co_await posting;
    co_return readCreations(normalizeReply(reply));
}

}  // namespace tovik::gpt_imagine
