#pragma once

#include "core/network/cancel_token.h"
#include "platform/async/stream.h"
#include "platform/json/json_fwd.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QUrl>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>  // request and response bodies hold JSON values
#include <stdexcept>
#include <variant>
#include <vector>

class QNetworkAccessManager;

namespace tovik::core {

using namespace std::chrono_literals;

// A file on this computer, sent as a multipart file part. One that cannot be opened when the
// request is sent fails it (HttpFailure, unknown, naming the file) and nothing is sent.
struct LocalFile {
    QString path;
};
// A file part made from bytes in memory (a chunk of a file, a picture drawn here): its name in the
// part's header and its media type ("application/octet-stream" when empty).
struct FileBytes {
    QByteArray bytes;
    QString fileName;
    QByteArray mediaType;
};
using FormValue = std::variant<Json, LocalFile, QList<LocalFile>, FileBytes>;
// A string-keyed map whose values may be files; kept in its given order.
using FormFields = std::vector<std::pair<QString, FormValue>>;
using RequestBody = std::variant<std::monostate, Json, QByteArray, FormFields>;

enum class ResponseType { json, stream, bytes };

// Headers compare their names without regard to letter case; setting one replaces it.
class Headers {
  public:
    Headers() = default;
    Headers(std::initializer_list<std::pair<QByteArray, QByteArray>> init);
    void set(const QByteArray& name, const QByteArray& value);
    std::optional<QByteArray> value(const QByteArray& name) const;
    bool contains(const QByteArray& name) const { return value(name).has_value(); }
    void remove(const QByteArray& name);
    const QList<std::pair<QByteArray, QByteArray>>& entries() const { return _entries; }

  private:
    QList<std::pair<QByteArray, QByteArray>> _entries;
};

struct HttpRequest {
    QByteArray method = "GET";
    QString path;  // relative to the engine's base URL, or absolute
    QVariantMap queryParameters;
    Headers headers;
    RequestBody body;
    bool multipart = false;                 // send the FormFields body as multipart/form-data
    std::optional<QByteArray> contentType;  // wins over the headers' content type
    ResponseType responseType = ResponseType::json;
    bool acceptAnyStatus = false;  // every status is an answer; otherwise only 2xx
    std::optional<std::chrono::milliseconds> receiveTimeout;
    // Overall time for a request that is not a stream, whatever its pace (the engine's when unset).
    std::optional<std::chrono::milliseconds> deadline;
    // A tighter byte cap for this answer's body; the engine's cap still holds when it is lower.
    std::optional<qint64> maxResponseBytes;
    QVariantMap extra;  // metadata for interceptors; never sent
    std::shared_ptr<CancelToken> cancelToken;
    std::function<void(qint64, qint64)> onSendProgress;
    // Turns a failure inside a streamed body into the error its listener gets.
    std::function<std::exception_ptr(const class HttpFailure&)> mapStreamError;
};

struct HttpResponse {
    int statusCode = 0;
    QString statusMessage;
    Headers headers;
    Json data;                                 // ResponseType::json (and decoded error bodies)
    QByteArray bytes;                          // ResponseType::bytes
    std::optional<Stream<QByteArray>> stream;  // ResponseType::stream
    QUrl url;                                  // the final URL, after the redirects followed
    HttpRequest request;
};

enum class HttpFailureKind {
    connectionTimeout,
    sendTimeout,
    receiveTimeout,
    badCertificate,
    badResponse,
    cancel,
    connectionError,
    unknown,
};

// A failure of the engine: its kind, its own message (possibly empty), the answer when there
// was one, and whether an unknown failure came from the socket.
class HttpFailure : public std::exception {
  public:
    HttpFailure(HttpFailureKind kind, QString message, HttpRequest request,
                std::optional<HttpResponse> response = std::nullopt, bool socketError = false);
    HttpFailureKind kind() const { return _kind; }
    const QString& message() const { return _message; }
    const std::optional<HttpResponse>& response() const { return _response; }
    const HttpRequest& request() const { return _request; }
    bool socketError() const { return _socketError; }
    const char* what() const noexcept override { return _what.c_str(); }

  private:
    HttpFailureKind _kind;
    QString _message;
    HttpRequest _request;
    std::optional<HttpResponse> _response;
    bool _socketError;
    std::string _what;
};

// A step in the engine's chain. onResponse may replace the answer (or throw HttpFailure);
// onError sees failures before they reach the caller.
class HttpInterceptor {
  public:
    virtual ~HttpInterceptor() = default;
    virtual QCoro::Task<void> onRequest(HttpRequest& request);
    virtual QCoro::Task<HttpResponse> onResponse(HttpResponse response);
    virtual QCoro::Task<void> onError(const HttpFailure& failure);
};

struct HttpEngineOptions {
    QUrl baseUrl;
    std::chrono::milliseconds connectTimeout = 59s;
    std::chrono::milliseconds sendTimeout = 59s;
    std::chrono::milliseconds receiveTimeout = 59s;
    // The receive time-out only measures silence: a body that trickles in is ended by this.
    std::chrono::milliseconds requestDeadline = 15min;
    // No answer body (streams included) may grow past this many bytes.
    qint64 maxResponseBytes = 64ll * 1024 * 1024;
    Headers defaultHeaders;
};

// The shared HTTP engine over QNetworkAccessManager: base URL, time-outs, default headers,
// interceptors, cancellation, byte-stream answers and upload progress. Redirects are followed
// within the origin; a request that carries login headers is never sent on to another origin.
class HttpEngine {
  public:
    explicit HttpEngine(HttpEngineOptions options, std::shared_ptr<QNetworkAccessManager> network = nullptr);
    ~HttpEngine();

    void addInterceptor(std::shared_ptr<HttpInterceptor> interceptor);
    // An engine with the same settings and connections and every interceptor but `left`.
    std::shared_ptr<HttpEngine> without(const HttpInterceptor* left) const;

    // Runs the interceptor chain around one request; throws HttpFailure.
    QCoro::Task<HttpResponse> fetch(HttpRequest request);

    const HttpEngineOptions& options() const { return _options; }
    // The absolute URL a request goes to (path resolved against the base URL, query added).
    QUrl resolve(const HttpRequest& request) const;

    // JSON answers longer than this many characters decode on a worker thread.
    static constexpr qsizetype kBackgroundDecodeThreshold = 51200;
    // Counts decodes that went to the worker (observable by tests).
    static int backgroundDecodeCount();

  private:
    QCoro::Task<HttpResponse> send(HttpRequest request);

    HttpEngineOptions _options;
    std::shared_ptr<QNetworkAccessManager> _network;
    std::vector<std::shared_ptr<HttpInterceptor>> _interceptors;
};

// A body that is not JSON, or nests deeper than the decoder allows.
class JsonDecodeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Decodes a JSON answer body: empty (after trimming) is null; long texts decode on a worker.
// Throws JsonDecodeError on text that is not JSON or nests too deep.
QCoro::Task<Json> decodeJsonPayload(QByteArray body);

}  // namespace tovik::core
