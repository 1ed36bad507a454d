// The queue of granted folders that wait to be indexed, worked off one folder at a time; its
// progress reaches the state through events.
#include "platform/async/error_text.h"
#include "rovivod_ai/src/presentation/bloc/conversation_rules.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_bloc.h"

#include <QDebug>

namespace tovik::rovivod_ai {

void RovivodAiBloc::enqueueIndex(const QStringList& folders) {
    for (const QString& folder : folders) {
        if (_queuedIndexFolders.contains(folder)) continue;
        _queuedIndexFolders.insert(folder);
        _indexQueue.push_back(folder);
    }
    if (_indexDraining) return;
    _indexDraining = true;
    drainIndexQueue(_life);
}

QCoro::Task<void> RovivodAiBloc::drainIndexQueue(Life life) {
    reportIndexing(true, 0);
    while (!_indexQueue.empty() && !_indexCancelRequested && !isClosed()) {
        const QString folder = _indexQueue.front();
        _indexQueue.pop_front();
        _queuedIndexFolders.remove(folder);
        std::exception_ptr error;
        try {
            auto indexing = _deps.fileIndex->indexGrantedFolder(folder, false, [this, life](int recorded) {
                if (!life.expired()) reportIndexing(true, recorded);
            });
            co_await indexing;
        } catch (...) {
            error = std::current_exception();
        }
        if (life.expired()) co_return;
        if (error)
            qDebug().noquote() << QStringLiteral("[RovivodAiBloc] Folder index error: ") +
                                      conversation::errorText(error);
    }
    _indexCancelRequested = false;
    _indexDraining = false;
    reportIndexing(false, std::nullopt);
}

void RovivodAiBloc::reportIndexing(bool isIndexing, std::optional<int> count) {
    if (!isClosed()) add(IndexingProgressReported(isIndexing, count));
}

void RovivodAiBloc::emitIndexing(Emit& emitter, bool isIndexing, std::optional<int> count) {
    const RovivodAiLoaded* s = loaded();
    if (emitter.isDone() || !s) return;
    const int shown = count.value_or(s->indexingFileCount);
    if (isIndexing == s->isIndexing && shown == s->indexingFileCount) return;
    RovivodAiLoaded next = *s;
    next.isIndexing = isIndexing;
    next.indexingFileCount = shown;
    if (!isIndexing) next.isIndexingPaused = false;
    emitter(std::move(next));
}

void RovivodAiBloc::onIndexingProgressReported(const IndexingProgressReported& e, Emit& emitter) {
    emitIndexing(emitter, e.isIndexing, e.count);
}

void RovivodAiBloc::onIndexingPauseRequested(const IndexingPauseRequested&, Emit& emitter) {
    const RovivodAiLoaded* s = loaded();
    if (!s || !s->isIndexing) return;
    _deps.fileIndex->pause();
    RovivodAiLoaded next = *s;
    next.isIndexingPaused = true;
    emitter(std::move(next));
}

void RovivodAiBloc::onIndexingResumeRequested(const IndexingResumeRequested&, Emit& emitter) {
    const RovivodAiLoaded* s = loaded();
    if (!s || !s->isIndexingPaused) return;
    _deps.fileIndex->resume();
    RovivodAiLoaded next = *s;
    next.isIndexingPaused = false;
    emitter(std::move(next));
}

void RovivodAiBloc::onIndexingCancelRequested(const IndexingCancelRequested&, Emit& emitter) {
    _indexQueue.clear();
    _queuedIndexFolders.clear();
    _indexCancelRequested = true;
    _deps.fileIndex->cancel();
    if (_indexDraining) return;  // the loop ends after the current folder and reports itself
    _indexCancelRequested = false;
    emitIndexing(emitter, false, std::nullopt);
}

}  // namespace tovik::rovivod_ai
