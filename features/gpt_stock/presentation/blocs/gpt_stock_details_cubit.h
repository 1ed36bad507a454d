#pragma once
// The state holder of one symbol's page. The overview loads its six parts in parallel (profile and
// peers required, the rest optional); every other tab loads on its first selection; charts are
// cached per range for the holder's life, and an answer for a range the user has left is dropped.
#include "features/gpt_stock/domain/gpt_stock_repo.h"
#include "features/gpt_stock/presentation/blocs/gpt_stock_details_state.h"
#include "platform/async/lifetime_guard.h"
#include "platform/bloc/cubit.h"

#include <QHash>

#include <memory>

namespace tovik::gpt_stock {

class GptStockDetailsCubit final : public Cubit<GptStockDetailsState> {
  public:
    GptStockDetailsCubit(std::shared_ptr<GptStockRepo> repo, QString symbol);

    QCoro::Task<void> loadOverview();
    QCoro::Task<void> selectTab(GptStockDetailsTab tab);
    QCoro::Task<void> refresh();
    QCoro::Task<void> selectChartRange(QString range);
    void setPredictionsQuery(const QString& text);
    void clearPredictionsQuery();
    QCoro::Task<void> close() override;

    // The timeline of a chart: its last three points, newest first (date text, price).
    static QList<StockTimelineEntry> datedTextEntries(const std::optional<StockChart>& chart);

  private:
    QCoro::Task<void> _loadChart(QString range);
    QCoro::Task<void> _loadTab(GptStockDetailsTab tab);
    template <typename Field, typename Value>
    QCoro::Task<void> _runTab(GptStockDetailsTab tab, Field GptStockDetailsState::*data,
                              bool GptStockDetailsState::*loading,
                              std::optional<QString> GptStockDetailsState::*error,
                              QCoro::Task<Value> request);
    static void _showChart(GptStockDetailsState& s, const StockChart& chart);
    QString _key(const QString& range) const { return state().symbol + u'|' + range; }

    std::shared_ptr<GptStockRepo> _repo;
    QHash<GptStockDetailsTab, bool> _loaded;
    QHash<QString, StockChart> _chartCache;
    LifetimeGuard _lifetime;  // last: ends first
};

}  // namespace tovik::gpt_stock
