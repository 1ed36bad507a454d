#pragma once
// The debounced ticker search of the search page and of the inline search bar: 300 ms after the
// last change of the text it searches the trimmed text; only the newest search of this holder may
// show its answer, and clearing or closing invalidates (and cancels) the one running. Each holder
// cancels only its own searches.
#include "features/gpt_stock/domain/gpt_stock_repo.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/timer_source.h"
#include "platform/bloc/cubit.h"

#include <memory>

namespace tovik::gpt_stock {

struct GptStockSearchState {
    enum class Kind { initial, loading, loaded, failure };
    Kind kind = Kind::initial;
    QString query;
    QList<StockSearchResult> results;  // loaded
    QString message;                   // failure

    bool hasQuery() const;
    static GptStockSearchState initial(QString query = {}) {
        return {Kind::initial, std::move(query), {}, {}};
    }
    static GptStockSearchState loading(QString query) { return {Kind::loading, std::move(query), {}, {}}; }
    static GptStockSearchState loaded(QString query, QList<StockSearchResult> results) {
        return {Kind::loaded, std::move(query), std::move(results), {}};
    }
    static GptStockSearchState failure(QString query, QString message) {
        return {Kind::failure, std::move(query), {}, std::move(message)};
    }
    bool operator==(const GptStockSearchState&) const = default;
};

class GptStockSearchCubit final : public Cubit<GptStockSearchState> {
  public:
    static constexpr std::chrono::milliseconds kDebounce{300};

    explicit GptStockSearchCubit(std::shared_ptr<GptStockRepo> repo,
                                 std::shared_ptr<TimerSource> timers = systemTimerSource());

    // The field's text changed or was submitted: restarts the wait.
    void onQueryChanged(const QString& text);
    // Searches the trimmed text at once.
    QCoro::Task<void> retry(QString text);
    void clear();
    QCoro::Task<void> close() override;

    int generation() const { return _generation; }

  private:
    QCoro::Task<void> _search(QString query);

    std::shared_ptr<GptStockRepo> _repo;
    std::shared_ptr<TimerSource> _timers;
    std::unique_ptr<TimerHandle> _debounce;
    int _generation = 0;
    std::optional<core::RequestCancel> _running;  // this holder's own search
    LifetimeGuard _lifetime;                      // last: ends first
};

}  // namespace tovik::gpt_stock
