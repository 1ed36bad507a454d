#pragma once
// Local copies of the answers' videos. Qt Multimedia's FFmpeg backend opens a network source on
// the calling thread, so a slow or silent server would freeze the window; the card plays a copy
// fetched through the shared HTTP client (its byte cap and deadline) instead, and a later build of
// the turn plays the same copy at once. Copies last one run (the first one of a run empties what
// earlier runs left) and one signed-in session: an answer's video is made for the person who
// asked, and leaves with them when they sign out.
#include <QFuture>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace tovik::core {
class IDownloadClient;
}

namespace tovik::answer {

class AnswerVideoCache {
  public:
    static constexpr qint64 kMaxBytes = 64LL * 1024 * 1024;

    // A file: link as it stands; a web link as a local copy, fetched once per run. Throws when
    // the link is neither, the server does not answer with the video, or the copy cannot be kept.
    static QCoro::Task<QUrl> localCopy(QUrl link);

    // Fetches a web link's bytes (throws on failure); the shared download client by default.
    using Fetch = std::function<QCoro::Task<QByteArray>(QUrl link)>;
    static Fetch& fetch();
    static QCoro::Task<QByteArray> download(std::shared_ptr<core::IDownloadClient> client, QUrl link);

    // Removes, on the cache's worker, the copies made before this process started (this run's
    // stay); the future holds how many went. Failures to remove a file are logged.
    static QFuture<int> clearEarlierRuns();
    // Removes every copy, on the cache's worker, and forgets the links copied; a copy under way
    // is not kept. A signed-in session's end calls it; the future holds how many files went.
    static QFuture<int> clearAll();

    // The folder of the copies (under the cache location); tests point it elsewhere.
    static QString& folder();
};

}  // namespace tovik::answer
