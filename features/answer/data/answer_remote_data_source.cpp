/*
 * Turns each call into one request: the arguments move into an options object, the core client
 * sends it, and the reply returns as a JSON map, or as an open byte stream for a streamed search.
 * No method catches anything, so client exceptions reach the awaiting caller. Each task is named
 * before it is awaited, because g++ 12 may destroy temporaries of a co_await expression twice.
 */
#include "features/answer/data/answer_remote_data_source.h"

namespace tovik::answer {

QCoro::Task<core::ApiByteStream> AnswerRemoteDataSourceImpl::openSearchStream(QVariantMap query,
                                                                              core::RequestCancel cancel) {
    core::StreamOptions options;
    options.authenticated = false;
    // The options hold only a pointer, so it aims at the by-value parameter, which stays in the
    // coroutine frame across the await.
    options.cancel = &cancel;
    options.queryParameters = std::move(query);
    options.receiveTimeout = std::chrono::seconds(300);
    auto opening = _client->openStream(QStringLiteral("search"), std::move(options));
    // The status is not checked here; the caller must test statusCode and drop the stream when it
    // is outside 200 to 299.
    core::ApiByteStream stream = co_await opening;
    co_return stream;
}

QCoro::Task<Json> AnswerRemoteDataSourceImpl::postSearch(core::FormFields fields, core::RequestCancel cancel,
                                                         std::function<void(qint64, qint64)> onProgress) {
    core::PostOptions options;
    options.body = std::move(fields);
    options.bodyType = core::ApiBodyType::multipart;
    options.cancel = &cancel;
    options.onSendProgress = std::move(onProgress);
    auto posting = _client->post(QStringLiteral("app/search"), std::move(options));
    // A ServerException must pass through untouched: for status 421, 428 or 429 the repository
    // builds answer events from the body it carries.
    const Json reply = co_await posting;
    co_return core::jsonMap(reply);
}

QCoro::Task<Json> AnswerRemoteDataSourceImpl::getChatById(QVariantMap query) {
    core::GetOptions options;
    options.queryParameters = std::move(query);
    auto getting = _client->get(QStringLiteral("app/getchatcontent"), std::move(options));
    const Json reply = co_await getting;
    // Tested on the raw reply, before jsonMap converts it, so a null answer reaches the repository
    // as an exception.
    if (reply.is_null()) throw core::ServerException(QStringLiteral("API response is null"));
    co_return core::jsonMap(reply);
}

QCoro::Task<Json> AnswerRemoteDataSourceImpl::assignSessionChatToUser(core::FormFields fields) {
    core::PostOptions options;
    options.body = std::move(fields);
    options.bodyType = core::ApiBodyType::multipart;
    auto posting = _client->post(QStringLiteral("assignSessionChatToUser"), std::move(options));
    const Json reply = co_await posting;
    if (reply.is_null()) throw core::ServerException(QStringLiteral("API response is null"));
    co_return core::jsonMap(reply);
}

// Unlike the two form posts, this leaves bodyType at its default, and it hands even a null reply
// to jsonMap.
QCoro::Task<Json> AnswerRemoteDataSourceImpl::postJson(QString path, Json body) {
    core::PostOptions options;
    options.body = std::move(body);
    auto posting = _client->post(std::move(path), std::move(options));
    const Json reply = co_await posting;
    co_return core::jsonMap(reply);
}

QCoro::Task<Json> AnswerRemoteDataSourceImpl::submitFeedback(Json body) {
    auto posting = postJson(QStringLiteral("updateLikeDislikeStatus"), std::move(body));
    const Json reply = co_await posting;
    co_return reply;
}

QCoro::Task<Json> AnswerRemoteDataSourceImpl::requestDocument(Json body) {
    auto posting = postJson(QStringLiteral("getDocument"), std::move(body));
    const Json reply = co_await posting;
    co_return reply;
}

QCoro::Task<Json> AnswerRemoteDataSourceImpl::trackAdvertiserSource(Json body) {
    auto posting = postJson(QStringLiteral("trackAdvertiserSource"), std::move(body));
    const Json reply = co_await posting;
    co_return reply;
}

}  // namespace tovik::answer
