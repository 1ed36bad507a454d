/*
 * Downloads raw bytes through the shared request pipeline. The public calls fill a PipelineRequest
 * with their path, method, body or byte cap, and the private download method adds what they share
 * and copies the response into an ApiDownload. The interface's own size-limited call is built on
 * getRaw, so an implementation that cannot stop early still keeps the limit.
 */
#include "core/network/download_client.h"

namespace tovik::core {

namespace {
ServerException tooLargeDownload(qint64 maxBytes) {
    return ServerException(QStringLiteral("The answer is larger than %1 bytes").arg(maxBytes));
}
}  // namespace

QCoro::Task<ApiDownload> IDownloadClient::getRawUpTo(QString path, bool authenticated, qint64 maxBytes) {
    ApiDownload d = co_await getRaw(std::move(path), authenticated);
    // A body of exactly maxBytes passes; one byte more throws.
    if (d.bytes.size() > maxBytes) throw tooLargeDownload(maxBytes);
    co_return d;
}

QCoro::Task<ApiDownload> DownloadClient::download(PipelineRequest req) {
    req.headers = Headers{{"Accept", "*/*"}};
    req.responseType = ResponseType::bytes;
    // Lets a 404, for example, come back as a result with its status and body instead of as an
    // exception.
    req.acceptAnyStatus = true;
    HttpResponse resp = co_await sendApiRequest(*_engine, std::move(req));
    ApiDownload out;
    out.statusCode = resp.statusCode;
    // A missing header becomes an empty string.
    out.contentType = QString::fromLatin1(resp.headers.value("content-type").value_or(QByteArray()));
    out.bytes = std::move(resp.bytes);
    co_return out;
}

QCoro::Task<ApiDownload> DownloadClient::getRaw(QString path, bool authenticated) {
    PipelineRequest req;
    req.path = std::move(path);
    req.authenticated = authenticated;
    auto result = co_await download(std::move(req));
    co_return result;
}

QCoro::Task<ApiDownload> DownloadClient::getRawUpTo(QString path, bool authenticated, qint64 maxBytes) {
    PipelineRequest req;
    req.path = std::move(path);
    req.authenticated = authenticated;
    // This can lower the engine's own cap but not raise it, as the engine applies the smaller of
    // the two.
    req.maxResponseBytes = maxBytes;
    auto result = co_await download(std::move(req));
    co_return result;
}

QCoro::Task<ApiDownload> DownloadClient::postRaw(QString path, RequestBody body, ApiBodyType bodyType) {
    PipelineRequest req;
    req.path = std::move(path);
    req.method = "POST";
    req.body = std::move(body);
    req.bodyType = bodyType;
    auto result = co_await download(std::move(req));
    co_return result;
}

}  // namespace tovik::core
