#pragma once
// A picture fetched with a plain GET as a state holder sees it: the reply, the cap, and the seam
// that fetches (the data side's plainGet, or a test's stand-in).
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

using PlainFetch = std::function<QCoro::Task<PlainDownload>(QString url, qint64 limit)>;

}  // namespace tovik::assistant_kit
