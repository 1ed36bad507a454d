/*
 * Feeds granted folders to the file index one after another. enqueue starts a single walk
 * coroutine, which takes folders from the front until the queue is empty, cancelled or closed, and
 * reports its start, its progress and its end. `_queued` mirrors `_queue` for quick duplicate
 * checks, so the two must change together.
 */
#include "rovivod_ai/src/presentation/bloc/folder_index_queue.h"

#include "rovivod_ai/src/presentation/bloc/conversation_rules.h"

#include <QDebug>

namespace tovik::rovivod_ai {

FolderIndexQueue::FolderIndexQueue(std::shared_ptr<DirectoryFileIndex> index, Report report)
    : _index(std::move(index)), _report(std::move(report)) {}

FolderIndexQueue::~FolderIndexQueue() {
    // A walk suspended in the index finds its token dead when it resumes and returns without
    // touching this object.
    _lifetime.end();
}

void FolderIndexQueue::enqueue(const QStringList& folders) {
    if (_closed) return;
    for (const QString& folder : folders) {
        if (_queued.contains(folder)) continue;
        _queued.insert(folder);
        _queue.push_back(folder);
    }
    if (_walking || _queue.empty()) return;
    // Set before the call, because the coroutine runs at once up to its first wait, and a second
    // enqueue must not start another walk.
    _walking = true;
    walk(_lifetime.token());
}

void FolderIndexQueue::pause() {
    _index->pause();
}

void FolderIndexQueue::resume() {
    _index->resume();
}

bool FolderIndexQueue::cancel() {
    _queue.clear();
    _queued.clear();
    _cancelRequested = true;
    _index->cancel();
    if (_walking) return true;  // the loop ends after the current folder and reports itself
    // No walk is there to reset the flag, and left set it would stop the next walk before its
    // first folder.
    _cancelRequested = false;
    return false;
}

void FolderIndexQueue::close() {
    _closed = true;
    _queue.clear();
    _queued.clear();
}

QCoro::Task<void> FolderIndexQueue::walk(LifetimeGuard::Token life) {
    // The index outlives this queue while a folder is walked.
    const std::shared_ptr<DirectoryFileIndex> index = _index;
    report(true, 0);
    while (!_queue.empty() && !_cancelRequested && !_closed) {
        const QString folder = _queue.front();
        _queue.pop_front();
        // Removed before the walk of the folder, so that asking for it again meanwhile queues it
        // anew.
        _queued.remove(folder);
        std::exception_ptr error;
        try {
            auto indexing = index->indexGrantedFolder(folder, false, [this, life](int recorded) {
                if (life) report(true, recorded);
            });
            co_await indexing;
        } catch (...) {
            error = std::current_exception();
        }
        // Must come before any use of a member, since the queue may have been destroyed during the
        // wait. A failed folder is only logged and the loop goes on with the next.
        if (!life) co_return;
        if (error)
            qDebug().noquote() << QStringLiteral("[RovivodAiBloc] Folder index error: ") +
                                      conversation::errorText(error);
    }
    _cancelRequested = false;
    _walking = false;
    report(false, std::nullopt);
}

void FolderIndexQueue::report(bool isIndexing, std::optional<int> count) {
    if (!_closed && _report) _report(isIndexing, count);
}

}  // namespace tovik::rovivod_ai
