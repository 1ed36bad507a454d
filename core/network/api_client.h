#pragma once

#include "core/errors/exceptions.h"
#include "core/network/api_types.h"
#include "core/network/cache/api_cache_manager.h"
#include "core/network/http_engine.h"

namespace tovik::core {

enum class ApiBodyType { json, multipart, formUrlEncoded, binary };

// A streamed answer: its status (0 when none) and the body as byte chunks. Engine failures
// inside the stream arrive as the API exceptions.
struct ApiByteStream {
    int statusCode = 0;
    Stream<QByteArray> stream;
};

struct GetOptions {
    bool authenticated = true;
    std::optional<CacheOptions> cacheOptions;
    const RequestCancel* cancel = nullptr;
    Headers headers;
    QVariantMap queryParameters;
};

struct PostOptions {
    bool authenticated = true;
    RequestBody body;
    ApiBodyType bodyType = ApiBodyType::json;
    const RequestCancel* cancel = nullptr;
    Headers headers;
    std::function<void(qint64, qint64)> onSendProgress;
};

struct StreamOptions {
    bool authenticated = true;
    const RequestCancel* cancel = nullptr;
    QVariantMap queryParameters;
    std::optional<std::chrono::milliseconds> receiveTimeout;
};

// The one client of the main API and the agent service. Every failure reaches the caller as
// one of the five API exceptions. Parsers run on the answer body (cached or fresh).
class IApiClient {
  public:
    virtual ~IApiClient() = default;
    virtual QCoro::Task<Json> get(QString path, GetOptions options = {}) = 0;
    // The answer body as it came, for callers that read it themselves; statuses and failures map
    // as get's do (an error body's "message" included). Never cached. The default writes get's
    // value back as JSON text.
    virtual QCoro::Task<QByteArray> getBytes(QString path, GetOptions options = {});
    virtual QCoro::Task<Json> post(QString path, PostOptions options = {}) = 0;
    virtual QCoro::Task<Json> del(QString path, bool authenticated = true, Headers headers = {}) = 0;
    virtual QCoro::Task<ApiByteStream> openStream(QString path, StreamOptions options = {}) = 0;
    virtual QCoro::Task<ApiByteStream> openPostStream(QString path, Json body,
                                                      const RequestCancel* cancel = nullptr,
                                                      Headers headers = {}) = 0;

    template <typename Parser>
    QCoro::Task<std::invoke_result_t<Parser, const Json&>> get(QString path, Parser parser,
                                                               GetOptions options = {}) {
        co_return parser(co_await get(std::move(path), std::move(options)));
    }
};

// The inputs of one trip through the request pipeline, shared with the download client.
struct PipelineRequest {
    bool authenticated = true;
    const RequestCancel* cancel = nullptr;
    QString path;
    Headers headers;
    QByteArray method = "GET";
    QVariantMap queryParameters;
    RequestBody body;
    ApiBodyType bodyType = ApiBodyType::json;
    std::function<void(qint64, qint64)> onSendProgress;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    ResponseType responseType = ResponseType::json;
    bool acceptAnyStatus = false;
    std::optional<qint64> maxResponseBytes;  // a tighter body cap than the engine's
};

// Sends one request through the engine and maps every failure to an API exception.
QCoro::Task<HttpResponse> sendApiRequest(HttpEngine& engine, PipelineRequest request);
// The API exception for an engine failure (the error table).
std::exception_ptr mapHttpFailure(const HttpFailure& failure);

class ApiClient final : public IApiClient {
  public:
    ApiClient(std::shared_ptr<HttpEngine> engine, std::shared_ptr<IApiCacheManager> cache);

    QCoro::Task<Json> get(QString path, GetOptions options = {}) override;
    QCoro::Task<QByteArray> getBytes(QString path, GetOptions options = {}) override;
    QCoro::Task<Json> post(QString path, PostOptions options = {}) override;
    QCoro::Task<Json> del(QString path, bool authenticated = true, Headers headers = {}) override;
    QCoro::Task<ApiByteStream> openStream(QString path, StreamOptions options = {}) override;
    QCoro::Task<ApiByteStream> openPostStream(QString path, Json body, const RequestCancel* cancel = nullptr,
                                              Headers headers = {}) override;
    using IApiClient::get;

  private:
    std::shared_ptr<HttpEngine> _engine;
    std::shared_ptr<IApiCacheManager> _cache;
};

// Any value to a string-keyed JSON object; never fails on text (see the cases in the tests).
Json jsonMap(const Json& value);

// Runs a call; a ServerException or UnauthorizedException gives its answer body instead
// (through jsonMap when `mapBody`), so callers read rejected answers like successful ones.
QCoro::Task<Json> guardParsedCall(std::function<QCoro::Task<Json>()> call, bool mapBody = true);

}  // namespace tovik::core
