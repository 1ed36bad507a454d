#pragma once
// Everything the single-symbol page shows for one symbol: the overview (profile, peers, movers,
// the chart of the chosen range, a short timeline) and the data of the six other tabs, each with
// its own loading flag and error text.
#include "features/gpt_stock/domain/market_entities.h"

namespace tovik::gpt_stock {

enum class GptStockDetailsTab { overview, financial, earnings, holders, predictions, historical, analysis };

struct GptStockDetailsState {
    QString symbol;
    GptStockDetailsTab tab = GptStockDetailsTab::overview;
    std::optional<StockProfile> profile;
    QList<StockPeer> peers;
    QList<StockQuote> gainers, losers;
    QString chartRange = QStringLiteral("1D");
    QList<double> chartValues;
    std::optional<StockChart> chart;
    StockNum chartPrice, chartChange, chartChangePercent;
    bool chartLoading = false;
    QList<StockTimelineEntry> timelineEntries;
    bool overviewLoading = false;
    std::optional<QString> overviewError;
    std::optional<StockFinancials> financials;
    bool financialsLoading = false;
    std::optional<QString> financialsError;
    QList<EarningsItem> earnings;
    bool earningsLoading = false;
    std::optional<QString> earningsError;
    QList<HolderTrade> holders;
    bool holdersLoading = false;
    std::optional<QString> holdersError;
    QList<PredictionQuestion> predictions;
    bool predictionsLoading = false;
    std::optional<QString> predictionsError;
    QString predictionsQuery;
    QList<HistoricalRow> history;
    bool historyLoading = false;
    std::optional<QString> historyError;
    std::optional<StockAnalysis> analysis;
    bool analysisLoading = false;
    std::optional<QString> analysisError;

    static GptStockDetailsState initial(QString symbol) {
        GptStockDetailsState s;
        s.symbol = std::move(symbol);
        return s;
    }
    bool hasPredictionsQuery() const { return !predictionsQuery.isEmpty(); }
    bool operator==(const GptStockDetailsState&) const = default;
};

}  // namespace tovik::gpt_stock
