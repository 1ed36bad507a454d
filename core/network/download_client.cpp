#include "core/network/download_client.h"

namespace tovik::core {

QCoro::Task<ApiDownload> DownloadClient::download(PipelineRequest req) {
    req.headers = Headers{{"Accept", "*/*"}};
    req.responseType = ResponseType::bytes;
    req.acceptAnyStatus = true;
    HttpResponse resp = co_await sendApiRequest(*_engine, std::move(req));
    ApiDownload out;
    out.statusCode = resp.statusCode;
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
