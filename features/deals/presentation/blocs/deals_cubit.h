#pragma once
// The state holder of the store directory: loads it once with its categories, filters the grid by
// category and letter on the device (a letter also asks the server), runs the debounced store
// search of the overlay and forwards exit clicks. A letter, category or search reply older than
// the current choice is dropped.
#include "features/deals/domain/deals_repo.h"
#include "features/deals/presentation/blocs/deals_state.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/timer_source.h"
#include "platform/bloc/cubit.h"

#include <memory>

namespace tovik::deals {

class DealsCubit final : public Cubit<DealsState> {
  public:
    static constexpr std::chrono::milliseconds kSearchDelay{350};

    explicit DealsCubit(std::shared_ptr<DealsRepo> repo, std::shared_ptr<TimerSource> timers = systemTimerSource());

    QCoro::Task<void> loadDeals();
    QCoro::Task<void> selectAlphabet(QString letter);
    void selectCategory(const QString& category);
    void onSearchChanged(const QString& text);
    void clearSearch();
    void recordExitClick(const DealEntity& deal);
    QCoro::Task<void> close() override;

    // The filter on the device: an exact category, then the letter.
    static QList<DealEntity> applyFilters(const QList<DealEntity>& deals, const QString& letter,
                                          const QString& category);

  private:
    QCoro::Task<void> _search(QString category, QString text, int generation);

    std::shared_ptr<DealsRepo> _repo;
    std::shared_ptr<TimerSource> _timers;
    std::unique_ptr<TimerHandle> _searchTimer;
    int _choiceGeneration = 0;  // letters and categories
    int _searchGeneration = 0;
    LifetimeGuard _lifetime;  // last: ends first
};

}  // namespace tovik::deals
