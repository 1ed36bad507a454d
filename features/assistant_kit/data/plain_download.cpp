/*
 * Downloads one picture with a network manager of its own and reports the outcome as a
 * PlainDownload. The address is checked first, the cap is watched during the transfer and again on
 * the bytes read, and a body that was cut short is refused. An HTTP error such as 404 comes back
 * with its status and an empty error, so callers must look at both.
 */
#include "features/assistant_kit/data/plain_download.h"

#include "core/network/reply_body.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include <memory>

namespace tovik::assistant_kit {

QCoro::Task<PlainDownload> plainGet(QString url, qint64 limit) {
    const QUrl u(url);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || u.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        co_return PlainDownload{0, {}, QStringLiteral("Unsupported image address")};
    QNetworkAccessManager network;
    QNetworkRequest request{u};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(60000);
    // Declared after the manager, so the reply is destroyed first; the manager would otherwise
    // delete its child before this pointer did.
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    bool tooLarge = false;
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [r = reply.get(), limit, &tooLarge](qint64 got, qint64 total) {
                         // The total is -1 when the server gives no length; then only the bytes
                         // received so far can trip the cap.
                         if (got > limit || total > limit) {
                             tooLarge = true;
                             r->abort();
                         }
                     });
    // The 60 s transfer timeout concerns a stalled connection; this one bounds the whole wait.
    co_await qCoro(reply.get()).waitForFinished(std::chrono::seconds(90));
    // Tested before the status, because the abort would otherwise surface as a general transfer
    // error.
    if (tooLarge) co_return PlainDownload{0, {}, QStringLiteral("The image is too large")};
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0) co_return PlainDownload{0, {}, reply->errorString()};
    QByteArray bytes = reply->readAll();
    if (bytes.size() > limit) co_return PlainDownload{0, {}, QStringLiteral("The image is too large")};
    // The headers came and the rest broke off: a part of a picture was saved as the whole one.
    if (core::bodyCut(*reply, bytes.size()))
        co_return PlainDownload{
            0, {}, QStringLiteral("The connection closed before the whole picture arrived.")};
    co_return PlainDownload{status, std::move(bytes), {}};
}

}  // namespace tovik::assistant_kit
