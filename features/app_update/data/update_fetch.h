#pragma once
// The download of a release into an open file. A large release from a server that answers byte
// ranges comes in blocks over a few connections at once (one network thread each), every block
// written at its place; any other answer, and every small release, comes in one plain request.
// Both digests are made over the file's bytes in order as they land, so nothing is read again
// once the last block is written.
#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <utility>

class QSslConfiguration;

namespace tovik::app_update {

struct UpdateFetchOptions {
    int connections = 4;                   // 1: always one plain request
    qint64 rangedFrom = qint64(64) << 20;  // smaller releases come in one request
    qint64 blockBytes = 0;                 // 0: a sixty-fourth of the release, 4 to 32 MiB
};

// Fetches `expected` bytes from `url` into `fd` (an empty file open for reading and writing) and
// returns the file's SHA-256 (lower-case hexadecimal) and BLAKE2b-512. Throws core::Failure with
// the reason: more bytes than expected, a write that failed, the network's error, or fewer bytes.
// `progress` hears the bytes received so far (a fallback to one request starts again from 0).
QCoro::Task<std::pair<QString, QByteArray>> fetchUpdateInto(QUrl url, std::shared_ptr<QSslConfiguration> ssl, int fd,
                                                            qint64 expected, UpdateFetchOptions options,
                                                            std::function<void(qint64 received)> progress);

// "bytes A-B/TOTAL" naming exactly these bytes of a file of that length.
bool contentRangeIs(const QByteArray& header, qint64 first, qint64 last, qint64 total);

}  // namespace tovik::app_update
