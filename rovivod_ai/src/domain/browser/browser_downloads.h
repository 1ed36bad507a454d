// How the agent's browser saves files: the names a response suggests made safe, the folder a
// destination names, a free name beside existing files, data addresses, and the HTTP fetch itself.
// The fetch carries the agent profile's cookies through a cookie jar (domain, path and secure flag
// decide, hop by hop over redirects), bounds the wait for the head, the silence between chunks and
// the size of the body, and writes under a hidden name that the finished file trades for a free
// one without ever replacing a file (core::NewFileWriter): a failed download leaves nothing behind.
#pragma once

#include "rovivod_ai/src/domain/browser/entities/browser_session_models.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QNetworkCookie>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace tovik::rovivod_ai::browser_downloads {

// The fixed desktop user agent of every HTTP download.
QString userAgent();
// "download_" and the time in milliseconds.
QString fallbackFileName();

// The name of a Content-Disposition value: the extended UTF-8 form (percent-decoded), else the
// quoted form, else the bare form; empty when none.
QString fileNameFromContentDisposition(const QString& header);
// The last path segment with \ / : * ? " < > | and control characters as "_", at most 255 bytes in
// UTF-8 (the extension kept); empty, "." and ".." give the fallback.
QString safeFileName(const QString& name, const QString& fallback);
// The root for a blank destination; a relative one joined onto it; a last segment with an
// extension names a file, so its parent folder is taken.
QString downloadDirectory(const QString& root, const QString& destination);
// `name` in `folder`, or "name (1).ext", "name (2).ext" ... when that exists (a dangling link
// counts). What the checks see before a download; the stored file takes the first name still free
// when it is complete.
QString freePath(const QString& folder, const QString& name);

// The trimmed, lower-cased text begins with "http://" or "https://".
bool isFetchableUrl(const QString& text);
struct DataUrl {
    QByteArray bytes;
    QString mimeType;
};
// Base64 after the first comma, whatever the header says; none without a comma or valid Base64.
std::optional<DataUrl> decodeDataUrl(const QString& url);

struct Limits {
    std::chrono::milliseconds head{30000};
    std::chrono::milliseconds idle{30000};
    qint64 maxBytes = qint64(2) * 1024 * 1024 * 1024;
    int maxRedirects = 10;
};

struct HttpRequest {
    QString url;
    QString referrer;
    // The name the caller chose; blank lets the response and the address decide.
    QString fileName;
    QString directory;
    QList<QNetworkCookie> cookies;
    Limits limits;
    // Every check on the final name, before a byte is written: a text refuses it.
    std::function<std::optional<QString>(const QString& path, const QString& name)> check;
};

// Fetches, names and stores one file; fails with BrowserStateError and the download messages.
QCoro::Task<BrowserDownloadFileResult> httpDownload(HttpRequest request);

// Writes bytes under a free safe name in `directory`, never over an existing file.
BrowserDownloadFileResult storeBytes(const QString& directory, const QByteArray& bytes, const QString& fileName,
                                     const QString& mimeType, const QString& url);
// Moves the file at `source` (a finished download of the page) the same way; `source` is gone
// afterwards, whether it was stored or not.
BrowserDownloadFileResult storeFile(const QString& directory, const QString& source, const QString& fileName,
                                    const QString& mimeType, const QString& url);

// The referer a request to `target` carries for a page at `page`: the page's address on its own
// origin, the origin alone on another one, nothing for a page that is not http(s).
QString refererFor(const QString& page, const QString& target);

}  // namespace tovik::rovivod_ai::browser_downloads
