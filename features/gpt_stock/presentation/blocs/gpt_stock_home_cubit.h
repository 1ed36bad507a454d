#pragma once
// The state holder of the market home. Each tab loads on its first selection (US Market, Crypto
// and Politicians once, earnings per day, predictions per sector); charts are cached per symbol
// and range. An answer, or a failure, for a selection the user has left is dropped; nothing is
// emitted after close.
#include "features/gpt_stock/domain/gpt_stock_repo.h"
#include "features/gpt_stock/presentation/blocs/gpt_stock_home_state.h"
#include "platform/async/lifetime_guard.h"
#include "platform/bloc/cubit.h"

#include <QHash>

#include <memory>

namespace tovik::gpt_stock {

class GptStockHomeCubit final : public Cubit<GptStockHomeState> {
  public:
    explicit GptStockHomeCubit(std::shared_ptr<GptStockRepo> repo, QDate today = QDate::currentDate());

    QCoro::Task<void> loadInitial();
    QCoro::Task<void> selectTab(GptStockHomeTab tab);
    // Reloads the current tab; completes when the reload has ended.
    QCoro::Task<void> refresh();
    void earningsPage(int page);
    QCoro::Task<void> selectEarningsDate(QDate day, bool shiftWindow = false);
    QCoro::Task<void> selectChartRange(QString range);
    QCoro::Task<void> selectQuote(QString symbol);
    QCoro::Task<void> selectPredictionSector(QString sector);
    void sortPoliticians(PoliticianSort sort);
    void politicianPage(int page);
    void politicianQuery(const QString& text);
    QCoro::Task<void> close() override;

  private:
    QCoro::Task<void> _ensureTab(GptStockHomeTab tab, bool force);
    QCoro::Task<void> _loadUsMarket();
    QCoro::Task<void> _loadCrypto();
    QCoro::Task<void> _loadEarnings(QDate date);
    QCoro::Task<void> _loadPredictions(QString sector);
    QCoro::Task<void> _loadPoliticians();
    QCoro::Task<void> _loadChart(QString symbol, QString range);
    GptStockHomeState _chartState(const StockChart& chart) const;
    bool _closed() const { return isClosed() || !_lifetime.alive(); }

    std::shared_ptr<GptStockRepo> _repo;
    bool _usLoaded = false, _cryptoLoaded = false, _politiciansLoaded = false;
    QHash<QString, StockChart> _chartCache;
    QHash<QString, QList<EarningsItem>> _earningsCache;
    QHash<QString, QList<PredictionQuestion>> _predictionsCache;
    LifetimeGuard _lifetime;  // last: ends first
};

}  // namespace tovik::gpt_stock
