/*
 * Recognises pictures by their leading bytes, reads local photos whole or decoded at a smaller
 * size, and downloads pictures over HTTP. The byte readers take a limit and report trouble as text
 * in the returned struct, so callers check `error` before using the bytes. A download also carries
 * its HTTP status, which has to be checked separately.
 */
#include "features/gpt_improve/public/photo_bytes.h"

#include "features/gpt_improve/public/heif_images.h"

#include <QCoroNetworkReply>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include <sys/stat.h>

namespace tovik::gpt_improve {

PictureKind pictureKindOf(const QByteArray& b) {
    if (b.startsWith("\x89PNG\r\n\x1a\n")) return {QStringLiteral("png"), "image/png"};
    if (b.startsWith("\xFF\xD8\xFF")) return {QStringLiteral("jpg"), "image/jpeg"};
    // RIFF also wraps sound and video, so the form name at bytes 8 to 11 decides; bytes 4 to 7
    // hold a length and are skipped.
    if (b.size() >= 12 && b.startsWith("RIFF") && b.mid(8, 4) == "WEBP") return {QStringLiteral("webp"), "image/webp"};
    if (b.size() >= 12 && b.mid(4, 4) == "ftyp") {
        // Only the major brand, right after "ftyp", is compared; the list of compatible brands
        // that follows it is not searched.
        const QByteArray brand = b.mid(8, 4);
        if (brand == "heic" || brand == "heix" || brand == "mif1" || brand == "msf1" || brand == "heim" ||
            brand == "heis")
            return {QStringLiteral("heic"), "image/heic"};
    }
    return {QString(), "application/octet-stream"};
}

bool isRegularFile(const QString& path) {
    struct stat st {};
    // stat() looks through links, so a link named zero.jpg to /dev/zero reports a character device
    // and is refused.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    return S_ISREG(st.st_mode);
}

PhotoRead readPhotoFile(const QString& path, qint64 limit) {
    // Checked before open() because opening a FIFO that has no writer would block.
    if (!isRegularFile(path)) return {{}, QStringLiteral("The image file can no longer be read.")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {{}, QStringLiteral("The image file can no longer be read.")};
    // One byte beyond the limit is enough to tell that a file is too large without reading the
    // rest. With 10485760, a read of 10485761 bytes is refused, and the shift by 20 prints 10.
    QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit) return {{}, QStringLiteral("File too large! Maximum allowed size is %1MB").arg(limit >> 20)};
    if (bytes.isEmpty()) return {{}, QStringLiteral("The image file is empty.")};
    return {std::move(bytes), {}};
}

// The address is taken by value so that it lives in the coroutine's frame across the wait.
QCoro::Task<PlainDownload> plainGet(QString url, qint64 limit) {
    const QUrl u(url);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || u.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        co_return PlainDownload{0, {}, QStringLiteral("Unsupported image address")};
    QNetworkAccessManager network;
    QNetworkRequest request{u};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(60000);
    // Declared after the manager, so the reply is destroyed before the manager it came from.
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    bool tooLarge = false;
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [r = reply.get(), limit, &tooLarge](qint64 got, qint64 total) {
                         // `total` is -1 when the server announces no length; `got` then stops the
                         // transfer once it passes the limit.
                         if (got > limit || total > limit) {
                             tooLarge = true;
                             r->abort();
                         }
                     });
    co_await qCoro(reply.get()).waitForFinished(std::chrono::seconds(90));
    // Comes before the status check: the abort was made here, and the bytes it left are
    // incomplete.
    if (tooLarge) co_return PlainDownload{0, {}, QStringLiteral("The image is too large")};
    // A missing attribute reads as 0, meaning no HTTP answer came. A 404 passes through with its
    // status and an empty `error`.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0) co_return PlainDownload{0, {}, reply->errorString()};
    QByteArray bytes = reply->readAll();
    if (bytes.size() > limit) co_return PlainDownload{0, {}, QStringLiteral("The image is too large")};
    co_return PlainDownload{status, std::move(bytes), {}};
}

QImage readPhotoAtWidth(const QString& path, int width) {
    installHeifImageFormat();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(256);
    // Without a known size the photo is decoded unscaled. For 4000x3000 and a width of 800, the
    // full height leaves width as the binding side, giving 800x600.
    const QSize full = reader.size();
    // The decoder shrinks while decoding (a JPEG by up to eight) when told the size first.
    if (full.isValid() && width > 0 && full.width() > width)
        reader.setScaledSize(full.scaled(width, full.height(), Qt::KeepAspectRatio));
    return reader.read();
}

}  // namespace tovik::gpt_improve
