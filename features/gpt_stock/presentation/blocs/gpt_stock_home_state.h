#pragma once
// Everything the market home shows: the five tabs' data with their loading flags and errors, the
// chart of the selected quote, the earnings of one day with its seven-day strip, the prediction
// markets of one sector and the filter, sort and page of the politicians' trades (all in memory).
#include "features/gpt_stock/domain/market_entities.h"

#include <QBitArray>
#include <QDate>
#include <QHash>

#include <memory>

namespace tovik::gpt_stock {

// Declaration order is not the tab bar's order: the bar maps by name (see gptStockHomeTabOrder).
enum class GptStockHomeTab { usMarket, crypto, earnings, predictions, politicians };

// The tabs in the order the home's tab bar shows them.
inline const QList<GptStockHomeTab>& gptStockHomeTabOrder() {
    static const QList<GptStockHomeTab> order{GptStockHomeTab::usMarket, GptStockHomeTab::crypto,
                                              GptStockHomeTab::earnings, GptStockHomeTab::politicians,
                                              GptStockHomeTab::predictions};
    return order;
}

enum class PoliticianSort { symbol, name, type, filedAfter, amount };

// The sub-tabs of the Predictions tab; each goes to the API unchanged as `sector`.
inline const QStringList& gptStockPredictionSectors() {
    static const QStringList s{"Finance", "Crypto",      "Politics", "Culture", "Tech",
                               "Economy", "Geopolitics", "Earnings", "World"};
    return s;
}

inline constexpr int kGptStockPageSize = 10;

// "2025-03-05": the date's own fields, no time-zone conversion.
QString gptStockDayKey(const QDate& date);

// One page of ten from `page` (from 0); empty past the end.
template <typename T>
QList<T> gptStockPage(const QList<T>& list, int page) {
    const qsizetype from = qsizetype(page) * kGptStockPageSize;
    if (page < 0 || list.isEmpty() || from >= list.size()) return {};
    return list.mid(from, std::min<qsizetype>(kGptStockPageSize, list.size() - from));
}

// The lower bound of an amount text ("$1,001 - $15,000" gives 1001), -1 without one.
double gptStockAmountLowerBound(const QString& amount);
// Whole days (the span truncated toward zero) from the transaction to its disclosure, -1 without
// both dates.
int gptStockFiledAfterDays(const PoliticianTrade& trade);
// Matching trades (trimmed, lower-case needle in name or symbol), sorted stably by key and
// direction; the symbol order is total: a missing symbol last, then dated before dateless.
QList<PoliticianTrade> gptStockSortedPoliticians(const QList<PoliticianTrade>& trades, const QString& query,
                                                 PoliticianSort sort, bool ascending);

// The trades' sort and filter keys, made once per list of trades.
struct PreparedPoliticians {
    QList<PoliticianTrade> source;   // holds the trades' storage, so its address stays theirs
    QStringList name, symbol, type;  // lower case
    QList<double> amount;
    QList<int> filedAfter;
    QList<StockDate> date;  // the transaction's, else the disclosure's
};

// The memo behind visiblePoliticians: the keys per list of trades, the order per key and
// direction, the matches per filter (a longer filter is looked for only among the matches of a
// shorter one it contains), and the matching positions in the current order.
struct SortedPoliticians {
    std::shared_ptr<const PreparedPoliticians> prepared;
    QHash<int, QList<int>> orders;              // key * 2 + ascending
    QHash<QString, QBitArray> matchesByNeedle;  // trimmed lower-case filter
    bool valid = false;
    int orderKey = -1;
    QString needle;
    QList<int> shown;  // positions of the matching trades, in order
};

struct GptStockHomeState {
    GptStockHomeTab tab = GptStockHomeTab::usMarket;
    QList<StockQuote> quotes;
    std::optional<QString> selectedSymbol;
    QString chartRange = QStringLiteral("1D");
    QList<double> chartValues;
    StockNum chartPrice, chartChange, chartChangePercent;
    QString chartExchange;
    bool chartLoading = false;
    std::optional<MarketSentiment> sentiment;
    QList<HeatmapSector> heatmap;
    QList<StockQuote> gainers, losers;
    QList<NewsItem> news;
    QList<CryptoQuote> topCrypto;
    QList<MarketSector> equitySectors, fixedIncome;
    QList<PredictionQuestion> ideaPredictions;
    bool usLoading = false;
    std::optional<QString> usError;
    QList<CryptoQuote> crypto;
    QList<PredictionQuestion> cryptoPredictions;
    bool cryptoLoading = false;
    std::optional<QString> cryptoError;
    QDate earningsDate, earningsDateWindowCenter;
    QList<EarningsItem> earnings;
    int earningsPage = 0;
    bool earningsLoading = false;
    std::optional<QString> earningsError;
    QString predictionSector = QStringLiteral("Finance");
    QList<PredictionQuestion> predictions;
    bool predictionsLoading = false;
    std::optional<QString> predictionsError;
    QList<PoliticianTrade> politicians;
    QString politicianQuery;
    PoliticianSort politicianSort = PoliticianSort::symbol;
    bool politicianAscending = true;
    int politicianPage = 0;
    bool politiciansLoading = false;
    std::optional<QString> politiciansError;

    // Both dates are `today` (the local date).
    static GptStockHomeState initial(const QDate& today = QDate::currentDate());

    QList<EarningsItem> visibleEarnings() const { return gptStockPage(earnings, earningsPage); }
    int earningsPageCount() const;
    // Filtering and sorting are kept between reads while the trades, query, key and direction stay.
    QList<PoliticianTrade> visiblePoliticians() const;
    int politicianPageCount() const;

    bool operator==(const GptStockHomeState&) const = default;

  private:
    // Shared by copies of a state; keyed by its inputs, so a copy with other inputs recomputes.
    struct SortedMemo {
        std::shared_ptr<SortedPoliticians> value = std::make_shared<SortedPoliticians>();
        bool operator==(const SortedMemo&) const { return true; }
    };
    const SortedPoliticians& _sortedPoliticians() const;
    SortedMemo _memo;
};

}  // namespace tovik::gpt_stock
