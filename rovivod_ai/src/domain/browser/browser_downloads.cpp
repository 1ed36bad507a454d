/*
 * Puts a file into a folder from one of three sources: bytes in memory, a file already on disk, or
 * an HTTP address. The first two go through storeNew; httpDownload does its own fetching, and both
 * routes clean the name with safeFileName and let core::NewFileWriter choose the final free name
 * on commit. httpDownload is one coroutine in which reply signals and the deadline timer only fire
 * a shared Wake, after which its loops look at the reply and the timeout flag again. It follows
 * redirects, checks status, announced size and the caller's check, and only then writes the body.
 * Failures found here are thrown as BrowserStateError.
 */
#include "rovivod_ai/src/domain/browser/browser_downloads.h"

#include "rovivod_ai/src/domain/browser/browser_errors.h"

#include "core/storage/new_file_writer.h"
#include "platform/async/completer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace tovik::rovivod_ai::browser_downloads {

namespace {

// The base class keeps setAllCookies protected; the using-declaration opens it so that
// httpDownload can load the jar.
class Jar final : public QNetworkCookieJar {
  public:
    using QNetworkCookieJar::setAllCookies;
};

// Wakes one waiting coroutine; wakes that come while nobody waits are kept for the next wait.
class Wake {
  public:
    void fire() { _c->complete(Nothing{}); }
    QCoro::Task<void> wait() {
        // The local copy keeps this completer alive across the suspension and lets the test below
        // see whether it is still the current one. A completed one must be replaced, or every
        // later wait would return at once.
        auto c = _c;
        co_await c->future();
        if (_c == c) _c = std::make_shared<Completer<Nothing>>();
    }

  private:
    std::shared_ptr<Completer<Nothing>> _c = std::make_shared<Completer<Nothing>>();
};

// 1572864 bytes read "1.5 MB", 512 bytes "0.5 KB", and the default limit of 2 GiB "2048.0 MB".
QString sizeText(qint64 bytes) {
    if (bytes >= 1024 * 1024) return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
    return QString::number(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
}

QString mimeOf(const QNetworkReply* reply) {
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    // Parameters are cut off: "Text/HTML; charset=utf-8" gives "text/html", and a missing header
    // gives an empty string.
    return type.section(u';', 0, 0).trimmed().toLower();
}

QString originOf(const QUrl& u) {
    return u.scheme().toLower() + QStringLiteral("://") + u.host().toLower() +
           (u.port() >= 0 ? u':' + QString::number(u.port()) : QString());
}

}  // namespace

QString userAgent() {
    return QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
                          "TovikAgentBrowser/1.0 Chrome/128.0.0.0 Safari/537.36");
}

QString fallbackFileName() {
    return QStringLiteral("download_") + QString::number(QDateTime::currentMSecsSinceEpoch());
}

// A form that is missing or empty falls through to the next, wherever each stands in the header.
// The result is raw: "..%2Fa.txt" in the extended form decodes to "../a.txt", so callers pass it
// through safeFileName.
QString fileNameFromContentDisposition(const QString& header) {
    if (header.trimmed().isEmpty()) return QString();
    const QString extended = QStringLiteral("filename*=UTF-8''");
    if (const qsizetype at = header.indexOf(extended, 0, Qt::CaseInsensitive); at >= 0) {
        const qsizetype from = at + extended.size();
        const QString value = header.mid(from, header.indexOf(u';', from) < 0 ? -1 : header.indexOf(u';', from) - from);
        if (!value.isEmpty()) return QUrl::fromPercentEncoding(value.trimmed().toUtf8());
    }
    const QString quoted = QStringLiteral("filename=\"");
    if (const qsizetype at = header.indexOf(quoted, 0, Qt::CaseInsensitive); at >= 0) {
        const qsizetype from = at + quoted.size(), end = header.indexOf(u'"', from);
        if (end > from) return header.mid(from, end - from);
    }
    const QString bare = QStringLiteral("filename=");
    if (const qsizetype at = header.indexOf(bare, 0, Qt::CaseInsensitive); at >= 0) {
        const qsizetype from = at + bare.size(), end = header.indexOf(u';', from);
        const QString value = header.mid(from, end < 0 ? -1 : end - from);
        // Also catches a quoted name without its closing quote: filename="a.txt gives a.txt.
        if (!value.isEmpty()) return QString(value).remove(u'"').trimmed();
    }
    return QString();
}

QString safeFileName(const QString& name, const QString& fallback) {
    // Only "/" separates segments; a backslash is replaced like the other characters. "a/b:c.txt"
    // gives "b_c.txt", and "dir/" leaves an empty segment and so the fallback.
    QString last = name.trimmed().section(u'/', -1);
    for (QChar& c : last)
        if (QStringLiteral("\\/:*?\"<>|").contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F) c = u'_';
    last = last.trimmed();
    // File systems hold 255 bytes a name: cut the stem, keep a short extension.
    if (last.toUtf8().size() > 255) {
        const qsizetype dot = last.lastIndexOf(u'.');
        // An extension counts up to 16 characters with its dot, and a leading dot starts none. For
        // 300 letters "a" and ".pdf" the stem shrinks to 251, which makes 255 bytes.
        const QString ext = dot > 0 && last.size() - dot <= 16 ? last.mid(dot) : QString();
        QString stem = last.left(last.size() - ext.size());
        while (!stem.isEmpty() && (stem + ext).toUtf8().size() > 255) {
            stem.chop(1);
            // A character outside the basic plane takes two QChars; once its low half is cut, the
            // high half must go too.
            if (!stem.isEmpty() && stem.back().isHighSurrogate()) stem.chop(1);
        }
        last = stem + ext;
    }
    if (last.isEmpty() || last == u"." || last == u"..") return fallback;
    return last;
}

QString downloadDirectory(const QString& root, const QString& destination) {
    const QString d = destination.trimmed();
    if (d.isEmpty()) return root;
    const QString joined = QDir::cleanPath(QDir::isAbsolutePath(d) ? d : root + u'/' + d);
    const QString last = joined.section(u'/', -1);
    // Under the root, "reports/a.pdf" gives the folder "reports", while "reports/2024" stays
    // whole. A dot in first place, as in ".cache", marks no extension.
    return last.lastIndexOf(u'.') > 0 ? QFileInfo(joined).path() : joined;
}

QString freePath(const QString& folder, const QString& name) {
    const QDir dir(folder);
    for (int n = 0;; ++n) {
        const QString candidate = dir.filePath(core::numberedFileName(name, n));
        // exists() follows a link and is false when its target is missing, so the link itself is
        // tested as well.
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink()) return candidate;
    }
}

bool isFetchableUrl(const QString& text) {
    const QString t = text.trimmed().toLower();
    return t.startsWith(QLatin1String("http://")) || t.startsWith(QLatin1String("https://"));
}

std::optional<DataUrl> decodeDataUrl(const QString& url) {
    const qsizetype comma = url.indexOf(u',');
    if (comma < 0) return std::nullopt;
    // Position 5 is just past "data:", a prefix the caller must have checked.
    // "data:image/png;base64,AAAA" gives the type "image/png" and three zero bytes.
    const QString header = url.mid(5, comma - 5);
    const auto decoded = QByteArray::fromBase64Encoding(url.mid(comma + 1).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return DataUrl{QByteArray(*decoded), header.section(u';', 0, 0)};
}

QString refererFor(const QString& page, const QString& target) {
    const QUrl p(page), t(target);
    const QString ps = p.scheme().toLower();
    if (ps != u"http" && ps != u"https") return QString();
    // A secure page is not named to an unencrypted target, not even by its origin.
    if (ps == u"https" && t.scheme().toLower() == u"http") return QString();
    QUrl clean = p;
    clean.setFragment(QString());
    clean.setUserInfo(QString());
    if (originOf(p) == originOf(t)) return clean.toString();
    return originOf(p) + u'/';
}

namespace {

// Stores what `fill` writes into `file` under `name` or the next free name; nothing is left when
// it fails.
template <class Fill>
BrowserDownloadFileResult storeNew(const QString& directory, const QString& fileName, const QString& mimeType,
                                   const QString& url, Fill fill) {
    const QString name = safeFileName(fileName, fallbackFileName());
    if (!QDir().mkpath(directory)) throw BrowserStateError(QStringLiteral("Could not create the folder ") + directory);
    core::NewFileWriter file(directory);
    // The chain stops at the first step that fails, so a file that could not be opened or filled
    // is never committed under a visible name.
    const std::optional<QString> path = file.open() && fill(file) ? file.commit(name) : std::nullopt;
    if (!path)
        throw BrowserStateError(QStringLiteral("Could not save ") + QDir(directory).filePath(name) +
                                QStringLiteral(": ") + file.errorString());
    // Name and size are read back from the committed path, since the name may have gained a
    // number.
    return {*path, QFileInfo(*path).fileName(), url, QFileInfo(*path).size(), QStringLiteral("completed"),
            mimeType.isEmpty() ? std::nullopt : std::optional<QString>(mimeType)};
}

}  // namespace

BrowserDownloadFileResult storeBytes(const QString& directory, const QByteArray& bytes, const QString& fileName,
                                     const QString& mimeType, const QString& url) {
    return storeNew(directory, fileName, mimeType, url, [&](core::NewFileWriter& file) { return file.write(bytes); });
}

BrowserDownloadFileResult storeFile(const QString& directory, const QString& source, const QString& fileName,
                                    const QString& mimeType, const QString& url) {
    try {
        return storeNew(directory, fileName, mimeType, url,
                        [&](core::NewFileWriter& file) { return file.take(source); });
    } catch (...) {
        // Covers failures before the move as well, such as a folder that cannot be created; the
        // same exception then goes on to the caller.
        QFile::remove(source);
        throw;
    }
}

QCoro::Task<BrowserDownloadFileResult> httpDownload(HttpRequest request) {
    const QString original = request.url;
    QUrl url(original.trimmed());
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"http" && url.scheme() != u"https"))
        throw BrowserStateError(QStringLiteral("Invalid download URL: ") + original);
    const Limits limits = request.limits;

    QNetworkAccessManager manager;
    auto* jar = new Jar;
    jar->setAllCookies(request.cookies);
    manager.setCookieJar(jar);
    // Redirects are followed by the loop below, which limits their number, checks each target's
    // scheme and works out the referer anew.
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);

    auto wake = std::make_shared<Wake>();
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    const auto onDeadline = [wake, &timedOut] {
        timedOut = true;
        wake->fire();
    };
    QObject::connect(&deadline, &QTimer::timeout, &manager, onDeadline);

    std::unique_ptr<QNetworkReply> reply;
    const auto fire = [wake] { wake->fire(); };
    // Each hop is a request of its own: its cookies come from the jar for its own address, and its
    // referer is what the page's origin may tell that address.
    for (int hop = 0;; ++hop) {
        QNetworkRequest r(url);
        r.setRawHeader("User-Agent", userAgent().toUtf8());
        if (const QString ref = refererFor(request.referrer, url.toString()); !ref.isEmpty())
            r.setRawHeader("Referer", ref.toUtf8());
        // Replacing the pointer deletes the previous hop's reply. The reply is declared after the
        // manager, so it is also destroyed before it.
        reply.reset(manager.get(r));
        QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &manager, fire);
        QObject::connect(reply.get(), &QNetworkReply::readyRead, &manager, fire);
        QObject::connect(reply.get(), &QNetworkReply::finished, &manager, fire);
        // Every hop gets the full head limit again, so a chain of redirects may take longer than
        // one limit in total.
        deadline.start(limits.head);
        // A valid status means the head has arrived; a reply that finishes without one failed
        // earlier. The condition is tested after each wake because a wake left from the previous
        // hop may end a wait early.
        while (!reply->isFinished() && !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
            if (timedOut) {
                reply->abort();
                throw BrowserStateError(QStringLiteral("Download timed out after %1ms for ").arg(limits.head.count()) +
                                        original);
            }
            auto waiting = wake->wait();
            co_await waiting;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 300 && status < 400 && reply->hasRawHeader("Location")) {
            // With the default of 10, hops 0 to 9 may redirect and an eleventh redirect, answered
            // at hop 10, fails.
            if (hop >= limits.maxRedirects)
                throw BrowserStateError(QStringLiteral("Too many redirects for ") + original);
            const QUrl next = url.resolved(QUrl(QString::fromUtf8(reply->rawHeader("Location"))));
            if (next.scheme() != u"http" && next.scheme() != u"https")
                throw BrowserStateError(QStringLiteral("Invalid download URL: ") + next.toString());
            reply->abort();
            url = next;
            continue;
        }
        // Status 0 means no HTTP answer, so the network error is the useful message. A 3xx without
        // Location is reported by its status below.
        if (status == 0 && reply->error() != QNetworkReply::NoError)
            throw BrowserStateError(reply->errorString() + QStringLiteral(" for ") + original);
        if (status < 200 || status > 299)
            throw BrowserStateError(QStringLiteral("HTTP download failed with status %1 for ").arg(status) + original);
        break;
    }
    // The head limit ends here; the body loop starts the idle limit itself.
    deadline.stop();

    // A missing length reads as 0 and passes, so the body loop counts the bytes too.
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    const QString tooLarge = QStringLiteral("Download is larger than the limit of ") + sizeText(limits.maxBytes) +
                             QStringLiteral(" for ") + original;
    if (announced > limits.maxBytes) {
        reply->abort();
        throw BrowserStateError(tooLarge);
    }
    QString chosen = request.fileName.trimmed();
    if (chosen.isEmpty())
        chosen = fileNameFromContentDisposition(QString::fromUtf8(reply->rawHeader("Content-Disposition")));
    // The address asked for is used, not the redirected one, and its query is left out:
    // "/f/report.pdf?x=1" gives "report.pdf". A path ending in "/" leaves the name to the
    // fallback.
    if (chosen.isEmpty()) chosen = QUrl(original.trimmed()).path().section(u'/', -1);
    const QString name = safeFileName(chosen, fallbackFileName());
    if (!QDir().mkpath(request.directory))
        throw BrowserStateError(QStringLiteral("Could not create the folder ") + request.directory);
    const QString path = freePath(request.directory, name);
    if (request.check)
        if (const auto refusal = request.check(path, QFileInfo(path).fileName())) {
            reply->abort();
            throw BrowserStateError(*refusal);
        }

    // Written under a hidden name; the finished file takes `name` or the next free one then, so a
    // file that appears at `path` meanwhile is never replaced. Any failure leaves nothing.
    core::NewFileWriter file(request.directory);
    if (!file.open())
        throw BrowserStateError(QStringLiteral("Could not save ") + path + QStringLiteral(": ") + file.errorString());
    qint64 written = 0;
    while (true) {
        const QByteArray chunk = reply->readAll();
        if (!chunk.isEmpty()) {
            written += chunk.size();
            // Tested before the write, so the file never holds more than maxBytes; a body of
            // exactly that size is accepted.
            if (written > limits.maxBytes) {
                reply->abort();
                file.cancel();
                throw BrowserStateError(tooLarge);
            }
            if (!file.write(chunk)) {
                reply->abort();
                throw BrowserStateError(QStringLiteral("Could not save ") + path + QStringLiteral(": ") +
                                        file.errorString());
            }
            // Each chunk restarts the clock, so a slow but steady download has no overall time
            // limit.
            deadline.start(limits.idle);
        }
        // Both conditions are needed: a finished reply may still hold unread bytes, and an empty
        // buffer may only mean a pause.
        if (reply->isFinished() && reply->bytesAvailable() == 0) break;
        // Starts the clock when no chunk has come yet. Once it has run out it must not start
        // again, or the stall would go unreported.
        if (!deadline.isActive() && !timedOut) deadline.start(limits.idle);
        if (timedOut) {
            reply->abort();
            file.cancel();
            throw BrowserStateError(QStringLiteral("Download stalled for %1ms for ").arg(limits.idle.count()) + original);
        }
        auto waiting = wake->wait();
        co_await waiting;
    }
    // A connection lost in mid-body also ends as finished, so the error is checked before a
    // partial file could be committed.
    if (reply->error() != QNetworkReply::NoError) {
        file.cancel();
        throw BrowserStateError(reply->errorString() + QStringLiteral(" for ") + original);
    }
    const std::optional<QString> saved = file.commit(name);
    if (!saved)
        throw BrowserStateError(QStringLiteral("Could not save ") + path + QStringLiteral(": ") + file.errorString());
    const QString mime = mimeOf(reply.get());
    // The record carries the address asked for, even after redirects, and the count of bytes
    // written.
    co_return BrowserDownloadFileResult{*saved, QFileInfo(*saved).fileName(), original, written,
                                        QStringLiteral("completed"),
                                        mime.isEmpty() ? std::nullopt : std::optional<QString>(mime)};
}

}  // namespace tovik::rovivod_ai::browser_downloads
