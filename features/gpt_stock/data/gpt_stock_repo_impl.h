#pragma once
// The repository over the data source: every error but a cancellation becomes a GptStockFailure
// with a user-facing message; a cancelled ticker search passes on as RequestCancelledException.
#include "features/gpt_stock/data/gpt_stock_remote_data_source.h"
#include "features/gpt_stock/domain/gpt_stock_repo.h"

#include <memory>

namespace tovik::gpt_stock {

class GptStockRepoImpl final : public GptStockRepo {
  public:
    explicit GptStockRepoImpl(std::shared_ptr<GptStockRemoteDataSource> source);

    QCoro::Task<StockProfile> profile(QString symbol) override;
    QCoro::Task<QList<StockPeer>> peers(QString symbol) override;
    QCoro::Task<StockChart> chart(QString range, QString symbol) override;
    QCoro::Task<MarketMovers> movers() override;
    QCoro::Task<StockFinancials> financials(QString symbol) override;
    QCoro::Task<StockAnalysis> analysis(QString symbol) override;
    QCoro::Task<QList<HistoricalRow>> historical(QString symbol) override;
    QCoro::Task<QList<PredictionQuestion>> symbolPredictions(QString symbol) override;
    QCoro::Task<QList<HolderTrade>> holders(QString symbol) override;
    QCoro::Task<QList<EarningsItem>> symbolEarnings(QString symbol) override;
    QCoro::Task<QList<EarningsItem>> earnings(QString day) override;
    QCoro::Task<QList<PredictionQuestion>> predictions(int limit, QString sector) override;
    QCoro::Task<QList<PoliticianTrade>> politicianTrades() override;
    QCoro::Task<std::optional<MarketSentiment>> marketSentiment() override;
    QCoro::Task<QList<StockQuote>> marketQuotes() override;
    QCoro::Task<QList<MarketSector>> fixedIncome() override;
    QCoro::Task<QList<MarketSector>> equitySectors() override;
    QCoro::Task<QList<CryptoQuote>> cryptoList() override;
    QCoro::Task<QList<CryptoQuote>> topCrypto() override;
    QCoro::Task<QList<HeatmapSector>> heatmap() override;
    QCoro::Task<QList<StockSearchResult>> searchTickers(QString query, core::RequestCancel cancel) override;

  private:
    std::shared_ptr<GptStockRemoteDataSource> _source;
};

// The message of the current exception as the repository reports it (inside a catch block).
QString gptStockFailureMessage(std::exception_ptr error);

}  // namespace tovik::gpt_stock
