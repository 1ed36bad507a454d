#pragma once
// The astrology assistant's calls: the readings and saved readings on the main API (multipart,
// authenticated), the reading PDF through the download client, and the place search on the public
// geocoder (unauthenticated, with its own deadline and byte cap).
#include "features/assistant_kit/data/assistant_remote.h"
#include "features/gpt_astrology/data/astrology_wire.h"

#include <QCoroTask>

#include <chrono>
#include <memory>

namespace tovik::core {
class HttpEngine;
}

namespace tovik::gpt_astrology {

class GptAstrologyRemoteDataSource {
  public:
    virtual ~GptAstrologyRemoteDataSource() = default;
    // The reply through normalizeJson; the client's exceptions pass.
    virtual QCoro::Task<Json> post(QString path, core::FormFields form) = 0;
    // The bytes of a 200 answer with a body; else none.
    virtual QCoro::Task<std::optional<QByteArray>> downloadHistory(qint64 id) = 0;
    // GET "/v1/search?" + query on the geocoder; the reply through normalizeJson.
    virtual QCoro::Task<Json> geocode(QString query) = 0;
};

struct GeocoderOptions {
    QString baseUrl;  // empty: TOVIK_GEOCODING_URL, else Open-Meteo's
    std::chrono::milliseconds deadline = std::chrono::seconds(20);
    qint64 maxBytes = 1024 * 1024;
};

class GptAstrologyRemoteDataSourceImpl final : public GptAstrologyRemoteDataSource,
                                               assistant_kit::AssistantRemote {
  public:
    GptAstrologyRemoteDataSourceImpl(std::shared_ptr<core::IApiClient> api,
                                     std::shared_ptr<core::IDownloadClient> download,
                                     GeocoderOptions geocoder = {});
    ~GptAstrologyRemoteDataSourceImpl() override;
    QCoro::Task<Json> post(QString path, core::FormFields form) override;
    QCoro::Task<std::optional<QByteArray>> downloadHistory(qint64 id) override;
    QCoro::Task<Json> geocode(QString query) override;

    static QString defaultGeocoderUrl();

  private:
    GeocoderOptions _geocoder;
    std::shared_ptr<core::HttpEngine> _plain;
};

}  // namespace tovik::gpt_astrology
