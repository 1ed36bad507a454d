// The granted folders waiting to be indexed, walked one at a time. The queue never touches the
// workspace state: it tells its owner what it does through `Report`, which the bloc turns into an
// event so that the progress lands in order with everything else.
#pragma once

#include "platform/async/lifetime_guard.h"
#include "rovivod_ai/src/domain/index/directory_file_index.h"

#include <QSet>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace tovik::rovivod_ai {

class FolderIndexQueue {
  public:
    // Walking or not, and the files the current walk recorded so far (none: the count stays).
    using Report = std::function<void(bool isIndexing, std::optional<int> count)>;

    FolderIndexQueue(std::shared_ptr<DirectoryFileIndex> index, Report report);
    ~FolderIndexQueue();
    FolderIndexQueue(const FolderIndexQueue&) = delete;
    FolderIndexQueue& operator=(const FolderIndexQueue&) = delete;

    // Appends the folders not already waiting, in their order, and starts walking if idle. A folder
    // that is being walked right now is not waiting: asking again walks it once more afterwards.
    void enqueue(const QStringList& folders);
    // Hold and continue the current walk.
    void pause();
    void resume();
    // Drops what waits and ends the current walk early. True while that walk still runs: it
    // reports its end itself; false when nothing ran and the owner reports the end.
    bool cancel();
    // No walk starts and nothing is reported any more; a walk under way finishes in the index.
    void close();

    bool isWalking() const { return _walking; }
    QStringList waiting() const { return {_queue.cbegin(), _queue.cend()}; }

  private:
    QCoro::Task<void> walk(LifetimeGuard::Token life);
    void report(bool isIndexing, std::optional<int> count);

    std::shared_ptr<DirectoryFileIndex> _index;
    Report _report;
    std::deque<QString> _queue;
    QSet<QString> _queued;
    bool _walking = false;
    bool _cancelRequested = false;
    bool _closed = false;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::rovivod_ai
