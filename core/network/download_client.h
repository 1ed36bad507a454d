#pragma once

#include "core/network/api_client.h"

namespace tovik::core {

struct ApiDownload {
    int statusCode = 0;
    QString contentType;  // empty when the answer had none
    QByteArray bytes;
};

// Raw bytes (files, audio, images, documents) through the shared engine; a status never
// fails a download, the caller checks it.
class IDownloadClient {
  public:
    virtual ~IDownloadClient() = default;
    virtual QCoro::Task<ApiDownload> getRaw(QString path, bool authenticated = true) = 0;
    virtual QCoro::Task<ApiDownload> postRaw(QString path, RequestBody body, ApiBodyType bodyType) = 0;
    // getRaw that gives up once the body passes maxBytes (a ServerException). This default checks
    // the whole body after it arrived; the engine's client stops reading at the cap.
    virtual QCoro::Task<ApiDownload> getRawUpTo(QString path, bool authenticated, qint64 maxBytes);
};

class DownloadClient final : public IDownloadClient {
  public:
    explicit DownloadClient(std::shared_ptr<HttpEngine> engine) : _engine(std::move(engine)) {}
    QCoro::Task<ApiDownload> getRaw(QString path, bool authenticated = true) override;
    QCoro::Task<ApiDownload> postRaw(QString path, RequestBody body, ApiBodyType bodyType) override;
    QCoro::Task<ApiDownload> getRawUpTo(QString path, bool authenticated, qint64 maxBytes) override;

  private:
    QCoro::Task<ApiDownload> download(PipelineRequest request);
    std::shared_ptr<HttpEngine> _engine;
};

}  // namespace tovik::core
