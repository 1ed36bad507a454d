/*
 * Splits the answer network calls into an abstract interface, which the repository code holds, and
 * an implementation that forwards to a shared API client. A search can go out in two ways: as an
 * event stream read piece by piece, or as a form post that can carry a file and gives one whole
 * reply.
 */
#pragma once
// The answer endpoints of the main API over the core client. Every failure is one of the API
// exceptions; the repository maps them to failures.
#include "core/network/api_client.h"

#include <memory>

namespace tovik::answer {

class AnswerRemoteDataSource {
  public:
    virtual ~AnswerRemoteDataSource() = default;
    // Arguments are taken by value because a coroutine keeps its own copies while suspended; a
    // reference could outlive what it names.
    virtual QCoro::Task<core::ApiByteStream> openSearchStream(QVariantMap query,
                                                              core::RequestCancel cancel) = 0;
    // onProgress gets bytes sent, then the total; the repository reports 512 of 2048 as 0.25 and
    // ignores a total of zero or less.
    virtual QCoro::Task<Json> postSearch(core::FormFields fields, core::RequestCancel cancel,
                                         std::function<void(qint64, qint64)> onProgress) = 0;
    virtual QCoro::Task<Json> getChatById(QVariantMap query) = 0;
    virtual QCoro::Task<Json> assignSessionChatToUser(core::FormFields fields) = 0;
    virtual QCoro::Task<Json> submitFeedback(Json body) = 0;
    virtual QCoro::Task<Json> requestDocument(Json body) = 0;
    virtual QCoro::Task<Json> trackAdvertiserSource(Json body) = 0;
};

class AnswerRemoteDataSourceImpl final : public AnswerRemoteDataSource {
  public:
    explicit AnswerRemoteDataSourceImpl(std::shared_ptr<core::IApiClient> client)
        : _client(std::move(client)) {}
    QCoro::Task<core::ApiByteStream> openSearchStream(QVariantMap query, core::RequestCancel cancel) override;
    QCoro::Task<Json> postSearch(core::FormFields fields, core::RequestCancel cancel,
                                 std::function<void(qint64, qint64)> onProgress) override;
    QCoro::Task<Json> getChatById(QVariantMap query) override;
    QCoro::Task<Json> assignSessionChatToUser(core::FormFields fields) override;
    QCoro::Task<Json> submitFeedback(Json body) override;
    QCoro::Task<Json> requestDocument(Json body) override;
    QCoro::Task<Json> trackAdvertiserSource(Json body) override;

  private:
    QCoro::Task<Json> postJson(QString path, Json body);
    std::shared_ptr<core::IApiClient> _client;
};

}  // namespace tovik::answer
