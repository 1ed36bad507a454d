// The marks of the folder index queue in the state: its progress arrives as events, and the
// view's pause, resume and cancel reach the queue from here.
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_bloc.h"

namespace tovik::rovivod_ai {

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
    _indexQueue.pause();
    RovivodAiLoaded next = *s;
    next.isIndexingPaused = true;
    emitter(std::move(next));
}

void RovivodAiBloc::onIndexingResumeRequested(const IndexingResumeRequested&, Emit& emitter) {
    const RovivodAiLoaded* s = loaded();
    if (!s || !s->isIndexingPaused) return;
    _indexQueue.resume();
    RovivodAiLoaded next = *s;
    next.isIndexingPaused = false;
    emitter(std::move(next));
}

void RovivodAiBloc::onIndexingCancelRequested(const IndexingCancelRequested&, Emit& emitter) {
    if (_indexQueue.cancel()) return;  // the walk under way reports its end
    emitIndexing(emitter, false, std::nullopt);
}

}  // namespace tovik::rovivod_ai
