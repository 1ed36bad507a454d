/*
 * Sends API calls through an HttpEngine and turns its failures into the exceptions of core/errors.
 * Each ApiClient method fills a PipelineRequest and passes it to sendApiRequest, which chooses the
 * payload form, awaits the engine and maps what goes wrong. Only get() consults the cache; the
 * byte, post, delete and stream calls go straight to the engine. The two free functions at the end
 * serve callers that want an error's body as a result instead of an exception.
 */
#include "core/network/api_client.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"

#include <QFileInfo>

namespace tovik::core {
namespace {

// A field counts as a file as soon as its value is not Json, so even an empty file list makes the
// request multipart.
bool carriesFiles(const RequestBody& body) {
    const auto* fields = std::get_if<FormFields>(&body);
    if (!fields) return false;
    for (const auto& [name, value] : *fields)
        if (!std::holds_alternative<Json>(value)) return true;
    return false;
}

// Files that do not exist are dropped (a single missing file with its key); one that exists and
// cannot be read fails the request in the engine.
FormFields existingFilesOnly(const FormFields& fields) {
    FormFields out;
    for (const auto& [name, value] : fields) {
        if (const auto* file = std::get_if<LocalFile>(&value)) {
            if (QFileInfo(file->path).isFile()) out.emplace_back(name, value);
        } else if (const auto* files = std::get_if<QList<LocalFile>>(&value)) {
            // A list keeps its key whatever happens to its files: with one of two missing it goes
            // out with one entry, with both missing it goes out empty.
            QList<LocalFile> kept;
            for (const LocalFile& f : *files)
                if (QFileInfo(f.path).isFile()) kept.append(f);
            out.emplace_back(name, kept);
        } else {
            out.emplace_back(name, value);
        }
    }
    return out;
}

// Every value must be Json, since std::get throws on a file; sendApiRequest calls this only after
// carriesFiles has answered false. Repeated names collapse to the last one: a=1, a=2 gives {"a":
// 2}.
Json objectOfFields(const FormFields& fields) {
    Json out = Json::object();
    for (const auto& [name, value] : fields) out[name.toStdString()] = std::get<Json>(value);
    return out;
}

const QString kTimedOut = QStringLiteral("Connection timed out. Please check your internet connection.");

// The decoded body of a rejected answer; one read as bytes is decoded here as the engine decodes
// the error bodies of JSON answers (empty is null, text that is not JSON stays text).
Json errorBodyOf(const HttpResponse& response) {
    if (response.request.responseType != ResponseType::bytes) return response.data;
    const QString text = QString::fromUtf8(response.bytes);
    if (text.trimmed().isEmpty()) return Json();
    return json::parse(text).value_or(Json(response.bytes.toStdString()));
}

// The request of a GET with its options (the cache options are the caller's to apply).
PipelineRequest getRequest(const QString& path, const GetOptions& options) {
    PipelineRequest req;
    req.authenticated = options.authenticated;
    req.cancel = options.cancel;
    req.path = path;
    req.headers = options.headers;
    req.queryParameters = options.queryParameters;
    return req;
}

}  // namespace

// Returns the exception rather than throwing it, because it serves two users: sendApiRequest
// rethrows it, and mapStreamError hands it on for failures inside a body stream.
std::exception_ptr mapHttpFailure(const HttpFailure& f) {
    switch (f.kind()) {
        case HttpFailureKind::cancel:
            return std::make_exception_ptr(RequestCancelledException(
                f.message().isEmpty() ? QStringLiteral("Request was cancelled") : f.message()));
        case HttpFailureKind::connectionTimeout:
        case HttpFailureKind::sendTimeout:
        case HttpFailureKind::receiveTimeout:
        case HttpFailureKind::connectionError:
            return std::make_exception_ptr(NetworkException(kTimedOut));
        case HttpFailureKind::badCertificate:
            return std::make_exception_ptr(NetworkException(QStringLiteral("Invalid SSL certificate")));
        case HttpFailureKind::badResponse: {
            // Without a response the status is 0 and the body null, so the text of last resort
            // reads "Server error occurred (0)".
            const int status = f.response() ? f.response()->statusCode : 0;
            const Json body = f.response() ? errorBodyOf(*f.response()) : Json();
            // The server's own message is not used for these two; it remains reachable through the
            // exception's data().
            if (status == 401 || status == 403)
                return std::make_exception_ptr(UnauthorizedException(
                    QStringLiteral("Session expired or unauthorized. Please log in again."), body));
            QString message;
            // The text comes from the body first, then from the failure, then from the status. A
            // 422 with {"message": "Name taken"} gives "Name taken"; a 500 whose "message" is null
            // and whose failure text is empty gives "Server error occurred (500)".
            if (body.is_object() && body.contains("message") && !body["message"].is_null()) {
                message = json::asText(body["message"]);
            } else if (!f.message().isEmpty()) {
                message = f.message();
            } else {
                message = QStringLiteral("Server error occurred (%1)").arg(status);
            }
            return std::make_exception_ptr(ServerException(message, status, body));
        }
        case HttpFailureKind::unknown:
            // Only a socket error is reported as missing internet. Other unknown failures become a
            // ServerException without status or body.
            if (f.socketError())
                return std::make_exception_ptr(
                    NetworkException(QStringLiteral("No internet connection detected.")));
            return std::make_exception_ptr(
                ServerException(f.message().isEmpty() ? QStringLiteral("An unexpected network error occurred")
                                                      : f.message()));
    }
    // Reached by a kind that no case above handles.
    return std::make_exception_ptr(ServerException(f.message()));
}

// The engine is held by reference across the await, so its owner must outlive the task. For the
// ApiClient methods that means keeping the client alive until their calls finish.
QCoro::Task<HttpResponse> sendApiRequest(HttpEngine& engine, PipelineRequest in) {
    try {
        HttpRequest req;
        req.method = in.method;
        req.path = in.path;
        req.queryParameters = in.queryParameters;
        req.headers = in.headers;
        req.responseType = in.responseType;
        req.acceptAnyStatus = in.acceptAnyStatus;
        req.receiveTimeout = in.receiveTimeout;
        req.maxResponseBytes = in.maxResponseBytes;
        req.onSendProgress = in.onSendProgress;
        // No credentials are added here; the request only carries the flag.
        req.extra.insert(QStringLiteral("requiresAuth"), in.authenticated);
        // `cancel` is read here and not after the await; from then on the request works with what
        // token() returned.
        if (in.cancel) req.cancelToken = in.cancel->token();
        // Engine failures inside a body stream reach its listener as API exceptions.
        req.mapStreamError = [](const HttpFailure& f) { return mapHttpFailure(f); };

        // Payload: multipart when asked for or when files are in the map.
        if (in.bodyType == ApiBodyType::multipart || carriesFiles(in.body)) {
            if (const auto* fields = std::get_if<FormFields>(&in.body)) {
                // The request stays multipart even if no file survives: a "name" field plus a
                // "photo" whose file is missing goes out as multipart with "name" alone.
                req.body = existingFilesOnly(*fields);
                req.multipart = true;
            } else if (const auto* j = std::get_if<Json>(&in.body); j && j->is_object()) {
                req.body = *j;
                req.multipart = true;
            } else {
                // Neither a field list nor an object, so there are no named parts to build: the
                // body passes unchanged and only the content type is set.
                req.body = in.body;
                req.contentType = QByteArrayLiteral("multipart/form-data");
            }
        } else {
            if (const auto* fields = std::get_if<FormFields>(&in.body))
                req.body = objectOfFields(*fields);
            else
                req.body = in.body;
            if (in.bodyType == ApiBodyType::formUrlEncoded)
                req.contentType = QByteArrayLiteral("application/x-www-form-urlencoded");
        }
        // A content type chosen from the body type takes precedence over the caller's header.
        if (!req.contentType) {
            if (const auto ct = in.headers.value("Content-Type")) req.contentType = *ct;
        }
        auto result = co_await engine.fetch(std::move(req));
        co_return result;
    } catch (const HttpFailure& f) {
        // Thrown from inside a handler, so the clauses below do not catch it again.
        std::rethrow_exception(mapHttpFailure(f));
    } catch (const RequestCancelledException&) {
        throw;
    } catch (const ServerException&) {
        throw;
    } catch (const ApiException&) {
        // Errors that are API exceptions already keep their type. In the next clause a
        // NetworkException would become a ServerException, and rethrowAsFailure would then make
        // the wrong failure of it.
        throw;
    } catch (const std::exception& e) {
        throw ServerException(QString::fromUtf8(e.what()));
    }
}

ApiClient::ApiClient(std::shared_ptr<HttpEngine> engine, std::shared_ptr<IApiCacheManager> cache)
    : _engine(std::move(engine)), _cache(std::move(cache)) {}

// With forceCache the network is never used. With requestCache a hit ends the call and a miss goes
// on to the network. Any other policy skips the lookup.
QCoro::Task<Json> ApiClient::get(QString path, GetOptions options) {
    const CacheOptions cache = options.cacheOptions.value_or(CacheOptions{});
    const QString key = cache.key.value_or(buildApiCacheKey(path, options.queryParameters));
    if (cache.policy == CachePolicy::forceCache) {
        // A client without a cache manager behaves like a miss, so forceCache then throws too.
        std::optional<Json> cached = _cache ? co_await _cache->get(key) : std::nullopt;
        if (!cached) throw CacheException(QStringLiteral("No cached response found"));
        co_return std::move(*cached);
    }
    if (cache.policy == CachePolicy::requestCache && _cache) {
        if (std::optional<Json> cached = co_await _cache->get(key)) co_return std::move(*cached);
    }
    HttpResponse resp = co_await sendApiRequest(*_engine, getRequest(path, options));
    // Every policy but noCache stores the fresh answer, including one that skipped the lookup.
    // Null answers are not stored, and a failed request has thrown before this point.
    if (cache.policy != CachePolicy::noCache && !resp.data.is_null() && _cache)
        co_await _cache->set(key, resp.data, cache.maxAge);
    co_return std::move(resp.data);
}

// The fallback for clients without a byte path of their own: it goes through get(), cache options
// included, and serialises the decoded value again. The bytes can therefore differ from those the
// server sent, in spacing for example.
QCoro::Task<QByteArray> IApiClient::getBytes(QString path, GetOptions options) {
    const Json answer = co_await get(std::move(path), std::move(options));
    co_return answer.is_null() ? QByteArray() : json::dumpUtf8(answer);
}

// Takes the body as the engine received it, without decoding. The cache options in `options` have
// no effect here.
QCoro::Task<QByteArray> ApiClient::getBytes(QString path, GetOptions options) {
    PipelineRequest req = getRequest(path, options);
    req.responseType = ResponseType::bytes;
    HttpResponse resp = co_await sendApiRequest(*_engine, std::move(req));
    co_return std::move(resp.bytes);
}

QCoro::Task<Json> ApiClient::post(QString path, PostOptions options) {
    PipelineRequest req;
    req.authenticated = options.authenticated;
    req.cancel = options.cancel;
    req.path = path;
    req.headers = options.headers;
    req.method = "POST";
    req.body = std::move(options.body);
    req.bodyType = options.bodyType;
    req.onSendProgress = std::move(options.onSendProgress);
    co_return (co_await sendApiRequest(*_engine, std::move(req))).data;
}

QCoro::Task<Json> ApiClient::del(QString path, bool authenticated, Headers headers) {
    PipelineRequest req;
    req.authenticated = authenticated;
    req.path = path;
    req.headers = headers;
    req.method = "DELETE";
    co_return (co_await sendApiRequest(*_engine, std::move(req))).data;
}

namespace {

// Both stream calls accept any status, so an error answer such as a 500 arrives here as a normal
// stream. The caller has to check the status code before reading the body as events.
ApiByteStream asByteStream(HttpResponse resp) {
    if (!resp.stream) throw ServerException(QStringLiteral("Expected a byte stream response"));
    return ApiByteStream{resp.statusCode, std::move(*resp.stream)};
}

}  // namespace

QCoro::Task<ApiByteStream> ApiClient::openStream(QString path, StreamOptions options) {
    PipelineRequest req;
    req.authenticated = options.authenticated;
    req.cancel = options.cancel;
    req.path = path;
    req.headers = Headers{{"Accept", "text/event-stream"}, {"Cache-Control", "no-cache"}};
    req.queryParameters = options.queryParameters;
    req.receiveTimeout = options.receiveTimeout;
    req.responseType = ResponseType::stream;
    req.acceptAnyStatus = true;
    co_return asByteStream(co_await sendApiRequest(*_engine, std::move(req)));
}

QCoro::Task<ApiByteStream> ApiClient::openPostStream(QString path, Json body, const RequestCancel* cancel,
                                                     Headers headers) {
    PipelineRequest req;
    // Marked as needing no authentication, so whatever the service expects must come in `headers`.
    req.authenticated = false;
    req.cancel = cancel;
    req.path = path;
    req.method = "POST";
    req.headers = Headers{{"Accept", "text/event-stream"}, {"Cache-Control", "no-cache"}};
    for (const auto& [n, v] : headers.entries()) req.headers.set(n, v);
    req.body = std::move(body);
    // Ten minutes, fixed here, whereas openStream takes the limit from its options.
    req.receiveTimeout = 600s;
    req.responseType = ResponseType::stream;
    req.acceptAnyStatus = true;
    co_return asByteStream(co_await sendApiRequest(*_engine, std::move(req)));
}

// The result is an object for every input: null, arrays, numbers and text that holds no object all
// give {}.
Json jsonMap(const Json& value) {
    if (value.is_null()) return Json::object();
    if (value.is_object()) return value;
    if (value.is_string()) {
        QString text = QString::fromStdString(value.get<std::string>()).trimmed();
        if (text.isEmpty()) return Json::object();
        // Text ahead of the first brace is cut off, so `data: {"a": 1}` yields {"a": 1}. Without a
        // brace the index is -1 and the whole text is parsed; "42" then decodes to a number and
        // ends as {}.
        const qsizetype brace = text.indexOf('{');
        if (brace > 0) text = text.mid(brace);
        Json decoded = json::parse(text).value_or(Json());
        if (decoded.is_object()) return decoded;
        return Json::object();
    }
    return Json::object();
}

// Makes the body of a rejected request the result: a 422 carrying {"message": "x"} returns that
// object just as a success would, so callers must tell the two apart by content. Network, cache
// and cancellation errors still reach the caller as exceptions.
QCoro::Task<Json> guardParsedCall(std::function<QCoro::Task<Json>()> call, bool mapBody) {
    std::optional<Json> body;
    try {
        auto result = co_await call();
        co_return result;
    } catch (const ServerException& e) {
        // Copied, because the reference points into data the exception keeps alive, and that may
        // be gone after the handler.
        body = e.data();
    } catch (const UnauthorizedException& e) {
        body = e.data();
    }
    // `body` is set whenever this line is reached: success has returned and other exceptions have
    // left. Null is tested before mapping, since jsonMap would turn it into {} and hide that there
    // was no body.
    if (body->is_null()) co_return Json();
    co_return mapBody ? jsonMap(*body) : *body;
}

}  // namespace tovik::core
