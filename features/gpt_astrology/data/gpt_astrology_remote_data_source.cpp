#include "features/gpt_astrology/data/gpt_astrology_remote_data_source.h"

#include "core/network/api_client.h"
#include "core/network/download_client.h"
#include "features/assistant_kit/data/form_posts.h"

#include <QUrl>

namespace tovik::gpt_astrology {

GptAstrologyRemoteDataSourceImpl::GptAstrologyRemoteDataSourceImpl(
    std::shared_ptr<core::IApiClient> api, std::shared_ptr<core::IDownloadClient> download,
    GeocoderOptions geocoder)
    : AssistantRemote(std::move(api), std::move(download)), _geocoder(std::move(geocoder)) {
    if (_geocoder.baseUrl.isEmpty()) _geocoder.baseUrl = defaultGeocoderUrl();
    while (_geocoder.baseUrl.endsWith(u'/')) _geocoder.baseUrl.chop(1);
}

GptAstrologyRemoteDataSourceImpl::~GptAstrologyRemoteDataSourceImpl() = default;

QString GptAstrologyRemoteDataSourceImpl::defaultGeocoderUrl() {
    return qEnvironmentVariable("TOVIK_GEOCODING_URL",
                                QStringLiteral("https://geocoding-api.open-meteo.com"));
}

QCoro::Task<Json> GptAstrologyRemoteDataSourceImpl::post(QString path, core::FormFields form) {
    QCoro::Task<Json> posting = postMultipart(std::move(path), std::move(form));
    const Json reply = co_await posting;
    co_return normalizeJson(reply);
}

QCoro::Task<std::optional<QByteArray>> GptAstrologyRemoteDataSourceImpl::downloadHistory(qint64 id) {
    core::FormFields form;
    form.emplace_back(QStringLiteral("id"), Json(json::toStdString(QString::number(id))));
    return postForBytes(QStringLiteral("astro/downloadDt"), std::move(form), true);
}

QCoro::Task<Json> GptAstrologyRemoteDataSourceImpl::geocode(QString query) {
    if (!_plain) _plain = std::make_shared<core::HttpEngine>(core::HttpEngineOptions{});
    QUrl url(_geocoder.baseUrl + QStringLiteral("/v1/search"));
    url.setQuery(query, QUrl::StrictMode);
    core::HttpRequest request;
    request.method = "GET";
    request.path = url.toString(QUrl::FullyEncoded);
    request.deadline = _geocoder.deadline;
    request.receiveTimeout = _geocoder.deadline;
    request.maxResponseBytes = _geocoder.maxBytes;
    std::optional<core::HttpResponse> response;
    std::exception_ptr failure;
    try {
        auto engine = _plain;  // kept alive across the await
        QCoro::Task<core::HttpResponse> fetching = engine->fetch(std::move(request));
        response = co_await fetching;
    } catch (const core::HttpFailure& f) {
        failure = core::mapHttpFailure(f);
    } catch (const core::JsonDecodeError&) {
        failure = std::make_exception_ptr(
            AstrologyFormatError(QStringLiteral("The place search's reply could not be read.")));
    }
    if (failure) std::rethrow_exception(failure);
    co_return normalizeJson(response->data);
}

}  // namespace tovik::gpt_astrology
