/*
 * Separates the abstract source, which the repository holds, from its implementation over a shared
 * API client. Two of the calls post forms and yield entities read from JSON, while the third
 * yields the bytes of a picture. Between calls the implementation keeps just the client, the
 * encoder for the account flag and the base address.
 */
#pragma once
// The outfit-styling endpoints of the main API, and plain downloads of remote pictures.
#include "features/gpt_style/domain/style_entities.h"

#include <QByteArray>
#include <QCoroTask>

#include <functional>
#include <memory>

namespace tovik::core {
class IApiClient;
}

namespace tovik::gpt_style {

using FlagEncoder = std::function<QString(const QString&)>;

class GptStyleRemoteDataSource {
  public:
    virtual ~GptStyleRemoteDataSource() = default;
    virtual QCoro::Task<StyleRedesignResultEntity> redesignStyle(StyleRedesignRequest request, QString uid,
                                                                 bool accountFlag) = 0;
    virtual QCoro::Task<QList<StyleHistoryItemEntity>> fetchHistory(QString uid) = 0;
    virtual QCoro::Task<std::optional<QByteArray>> downloadRemoteImageBytes(QString url) = 0;
    virtual void setEncoder(FlagEncoder encoder) = 0;
};

class GptStyleRemoteDataSourceImpl final : public GptStyleRemoteDataSource {
  public:
    // 25 × 1024 × 1024 = 26,214,400 bytes; checked against the running download and again against
    // the finished bytes.
    static constexpr qint64 kMaxImageBytes = 25LL * 1024 * 1024;
    GptStyleRemoteDataSourceImpl(std::shared_ptr<core::IApiClient> client, FlagEncoder encoder,
                                 QString apiBase);
    QCoro::Task<StyleRedesignResultEntity> redesignStyle(StyleRedesignRequest request, QString uid,
                                                         bool accountFlag) override;
    QCoro::Task<QList<StyleHistoryItemEntity>> fetchHistory(QString uid) override;
    QCoro::Task<std::optional<QByteArray>> downloadRemoteImageBytes(QString url) override;
    // Each redesignStyle uses the encoder held when it builds its form, so a form already built is
    // not affected.
    void setEncoder(FlagEncoder encoder) override { _encoder = std::move(encoder); }

  private:
    std::shared_ptr<core::IApiClient> _client;
    FlagEncoder _encoder;
    QString _apiBase;
};

}  // namespace tovik::gpt_style
