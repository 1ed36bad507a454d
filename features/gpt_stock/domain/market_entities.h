/*
 * Plain value records that the market-data operations return. A StockNum or StockDate can be
 * absent, which differs from zero, while a text that was not given is just empty. The defaulted
 * comparisons go member by member and compare doubles exactly, so a new field takes part in
 * equality without further code.
 */
#pragma once
// The records of the market-wide views (charts, sentiment, heat map, movers and news, sectors,
// crypto, earnings, prediction markets, politicians' trades) and of the ticker search.
#include "features/gpt_stock/domain/stock_entities.h"

namespace tovik::gpt_stock {

// The range codes of the chart, in the order the pickers offer them.
inline const QStringList& chartRanges() {
    // Built on the first call and shared afterwards, so callers may keep the returned reference.
    static const QStringList r{"1D", "5D", "1M", "6M", "YTD", "1Y", "5Y"};
    return r;
}

struct StockChart {
    QString symbol, range;
    QList<double> values;
    StockNum price, change, changePercentage;
    QString exchange;
    // A reader must stop at the shorter list: with 5 labels and 3 values only indices 0 to 2 have
    // both.
    QStringList labels;  // may differ in length from values: unreadable values are skipped
    StockNum previousClose, open, dayLow, dayHigh, yearLow, yearHigh, marketCap, volume;
    // Returns a reference into this chart, so the result must not outlive the chart.
    const QList<double>& points() const { return values; }
    bool operator==(const StockChart&) const = default;
};

struct MarketSentiment {
    QString sentiment, market, datetime;
    bool operator==(const MarketSentiment&) const = default;
};

struct HeatmapSector {
    QString sector;
    StockNum change;
    QList<StockQuote> stocks;
    bool operator==(const HeatmapSector&) const = default;
};

struct NewsItem {
    QString title, url, publisher, image, text, publishedDate;
    bool operator==(const NewsItem&) const = default;
};

struct MarketMovers {
    QList<StockQuote> gainers, losers;
    QList<NewsItem> trendingNews;
    bool operator==(const MarketMovers&) const = default;
};

struct MarketSector {
    QString name, symbol;
    StockNum price, change;
    bool operator==(const MarketSector&) const = default;
};

struct CryptoQuote {
    QString symbol, name;
    StockNum price, changePercentage, volume;
    QString imageUrl;
    bool operator==(const CryptoQuote&) const = default;
};

struct EarningsItem {
    QString symbol;
    StockNum epsActual, epsEstimated;
    StockDate date;
    StockNum revenueActual, revenueEstimated;
    bool operator==(const EarningsItem&) const = default;
};

struct PredictionOption {
    QString label;
    // Unlike a StockNum these cannot be absent: a value that was not set reads as 0.
    qint64 probability = 0, change = 0;
    bool operator==(const PredictionOption&) const = default;
};

struct PredictionQuestion {
    QString question, volume;
    QList<PredictionOption> options;
    QString insight;
    bool operator==(const PredictionQuestion&) const = default;
};

struct PoliticianTrade {
    QString name, symbol, transactionType, amount, office, district, assetDescription, type;
    StockDate disclosureDate, transactionDate;
    QString chamber, owner;
    bool operator==(const PoliticianTrade&) const = default;
};

struct StockSearchResult {
    QString symbol, name, exchange;
    bool operator==(const StockSearchResult&) const = default;
};

// Has no operator==, so two responses cannot be compared with == as the records above can.
struct StockSearchResponse {
    QString status;
    QList<StockSearchResult> results;
};

}  // namespace tovik::gpt_stock
