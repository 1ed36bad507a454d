/*
 * Turns edits of the search text into ticker searches and publishes their progress as states. An
 * edit, clear() and close() each drop the pending timer; a finished wait ends in _search(), which
 * retry() enters directly. The shared _generation decides whose answer counts: a search remembers
 * the number it started with and stays silent once that number has moved on.
 */
#include "features/gpt_stock/presentation/blocs/gpt_stock_search_cubit.h"

#include "platform/text/trim.h"

namespace tovik::gpt_stock {

bool GptStockSearchState::hasQuery() const {
    return !text::trim(query).isEmpty();
}

GptStockSearchCubit::GptStockSearchCubit(std::shared_ptr<GptStockRepo> repo,
                                         std::shared_ptr<TimerSource> timers)
    : Cubit(GptStockSearchState::initial()), _repo(std::move(repo)), _timers(std::move(timers)) {}

void GptStockSearchCubit::onQueryChanged(const QString& text) {
    if (isClosed()) return;
    _debounce.reset();
    const QString trimmed = text::trim(text);
    if (trimmed.isEmpty()) {
        // Cancelling alone is not enough: an answer may already be on its way, and the raised
        // number makes _search() discard it.
        ++_generation;
        if (_running) _running->cancel();
        emitState(GptStockSearchState::initial());
        return;
    }
    // The generation stays: a search already running may still answer during the wait.
    emitState(GptStockSearchState::initial(text));
    _debounce = _timers->singleShot(kDebounce, [this, alive = _lifetime.token(), trimmed] {
        if (alive) _search(trimmed);
    });
}

QCoro::Task<void> GptStockSearchCubit::retry(QString text) {
    co_await _search(text::trim(text));
}

void GptStockSearchCubit::clear() {
    if (isClosed()) return;
    _debounce.reset();
    ++_generation;
    if (_running) _running->cancel();
    emitState(GptStockSearchState::initial());
}

QCoro::Task<void> GptStockSearchCubit::close() {
    _debounce.reset();
    ++_generation;
    if (_running) _running->cancel();
    co_await Cubit::close();
}

QCoro::Task<void> GptStockSearchCubit::_search(QString query) {
    if (isClosed()) co_return;
    if (query.isEmpty()) {
        emitState(GptStockSearchState::initial());
        co_return;
    }
    const int mine = ++_generation;
    if (_running) _running->cancel();
    _running.emplace();
    // The coroutine keeps its own copy, because a later search replaces _running while this one is
    // suspended.
    const core::RequestCancel cancel = *_running;
    emitState(GptStockSearchState::loading(query));
    const auto alive = _lifetime.token();
    // The token is tested first: once this object is gone, isClosed() and _generation must not be
    // read.
    const auto stale = [&] { return !alive || isClosed() || _generation != mine; };
    QList<StockSearchResult> results;
    try {
        results = co_await _repo->searchTickers(query, cancel);
    } catch (const core::RequestCancelledException&) {
        co_return;  // this holder moved on
    } catch (const GptStockFailure& f) {
        if (stale()) co_return;
        emitState(GptStockSearchState::failure(query, f.message()));
        co_return;
    }
    // Tested again after the wait, since an edit to empty text, clear(), close() or a newer search
    // may have happened meanwhile.
    if (stale()) co_return;
    emitState(GptStockSearchState::loaded(query, results));
}

}  // namespace tovik::gpt_stock
