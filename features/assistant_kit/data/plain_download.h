#pragma once
// Fetching a picture with a plain GET: no login headers, a byte cap and a deadline.
#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>

namespace tovik::assistant_kit {

struct PlainDownload {
    int status = 0;
    QByteArray bytes;
    QString error;  // a failure of the transfer itself
};
// The most a picture of an assistant (a result, a history picture) may weigh when it is fetched.
inline constexpr qint64 kMaxPictureDownload = 25LL * 1024 * 1024;

// GET of an http or https address without login headers, at most `limit` bytes.
QCoro::Task<PlainDownload> plainGet(QString url, qint64 limit);
// The seam of a state holder that fetches pictures: plainGet, or a test's stand-in.
using PlainFetch = std::function<QCoro::Task<PlainDownload>(QString url, qint64 limit)>;

}  // namespace tovik::assistant_kit
