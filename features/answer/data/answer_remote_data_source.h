#pragma once
// The answer endpoints of the main API over the core client. Every failure is one of the API
// exceptions; the repository maps them to failures.
#include "core/network/api_client.h"

#include <memory>

namespace tovik::answer {

class AnswerRemoteDataSource {
  public:
    virtual ~AnswerRemoteDataSource() = default;
    virtual QCoro::Task<core::ApiByteStream> openSearchStream(QVariantMap query,
                                                              core::RequestCancel cancel) = 0;
    virtual QCoro::Task<core::Json> postSearch(core::FormFields fields, core::RequestCancel cancel,
                                               std::function<void(qint64, qint64)> onProgress) = 0;
    virtual QCoro::Task<core::Json> getChatById(QVariantMap query) = 0;
    virtual QCoro::Task<core::Json> assignSessionChatToUser(core::FormFields fields) = 0;
    virtual QCoro::Task<core::Json> submitFeedback(core::Json body) = 0;
    virtual QCoro::Task<core::Json> requestDocument(core::Json body) = 0;
    virtual QCoro::Task<core::Json> trackAdvertiserSource(core::Json body) = 0;
};

class AnswerRemoteDataSourceImpl final : public AnswerRemoteDataSource {
  public:
    explicit AnswerRemoteDataSourceImpl(std::shared_ptr<core::IApiClient> client)
        : m_client(std::move(client)) {}
    QCoro::Task<core::ApiByteStream> openSearchStream(QVariantMap query, core::RequestCancel cancel) override;
    QCoro::Task<core::Json> postSearch(core::FormFields fields, core::RequestCancel cancel,
                                       std::function<void(qint64, qint64)> onProgress) override;
    QCoro::Task<core::Json> getChatById(QVariantMap query) override;
    QCoro::Task<core::Json> assignSessionChatToUser(core::FormFields fields) override;
    QCoro::Task<core::Json> submitFeedback(core::Json body) override;
    QCoro::Task<core::Json> requestDocument(core::Json body) override;
    QCoro::Task<core::Json> trackAdvertiserSource(core::Json body) override;

  private:
    QCoro::Task<core::Json> postJson(QString path, core::Json body);
    std::shared_ptr<core::IApiClient> m_client;
};

}  // namespace tovik::answer
