/*
 * Answers the stock repository's calls from memory, under the control of a test. Each override
 * first awaits step(), which records the call's key, waits at that key's gate if one is held, and
 * throws if a failure is set for it; only then does the override build its answer, mostly from a
 * value field. The same key text addresses the record, the gates and the failures. A gate has to
 * be held before the call is made, while a value or failure set during the wait still counts.
 * Nothing here locks, so calls and test are to share one thread.
 */
#pragma once
// A repository whose answers the test sets and holds: every call is recorded as "name:argument",
// a gate keeps a call waiting until the test opens it, and a failure makes it throw.
#include "features/gpt_stock/domain/gpt_stock_repo.h"
#include "platform/async/completer.h"

#include <QHash>
#include <QStringList>

#include <memory>

namespace tovik::gpt_stock::fakes {

class FakeStockRepo final : public GptStockRepo {
  public:
    QStringList calls;
    // An entry stays until the test removes it, so later calls of the same key throw as well.
    QHash<QString, QString> failures;  // key -> GptStockFailure message
    // Shared ownership keeps a completer alive for the step() that waits on it after open() has
    // taken its entry out of the hash.
    QHash<QString, std::shared_ptr<Completer<Nothing>>> gates;
    QHash<QString, QList<StockSearchResult>> searchResults;
    StockProfile profileValue{.companyName = "Apple Inc.", .symbol = "AAPL"};
    MarketMovers moversValue{.gainers = {StockQuote{.symbol = "NVDA"}},
                             .losers = {StockQuote{.symbol = "INTC"}}};
    // Counts searches that got past the gate and found their token cancelled. A search with a
    // failure set throws earlier and is not counted.
    int cancelledSearches = 0;
    // The symbol page's tabs.
    StockFinancials financialsValue{.periods = {FinancialPeriod{.period = "2024-09-30"}}};
    QList<HistoricalRow> historyValue{HistoricalRow{.date = "2024-01-05", .close = 10}};
    QList<PredictionQuestion> symbolPredictionsValue{PredictionQuestion{.question = "Up?"}};
    QList<HolderTrade> holdersValue{HolderTrade{.name = "Ro Khanna"}};
    // An optional rather than a plain list, so that a test can ask for no earnings at all: a set
    // but empty list is returned as it is.
    std::optional<QList<EarningsItem>> symbolEarningsValue;  // else one entry of the symbol
    // The market home's answers (empty unless a test sets them).
    QList<StockQuote> quotesValue;
    QList<HeatmapSector> heatmapValue;
    std::optional<MarketSentiment> sentimentValue;
    QList<CryptoQuote> cryptoValue, topCryptoValue;
    QList<MarketSector> equityValue, fixedValue;
    QHash<QString, QList<EarningsItem>> earningsByDay;
    QHash<QString, QList<PredictionQuestion>> predictionsBySector;
    QList<PoliticianTrade> politiciansValue;
    // Changes the key only, not the chart returned. Gates and failures for charts have to be
    // written in the same form as the flag gives.
    bool chartKeyWithSymbol = false;  // "chart:AAPL|1D" instead of "chart:1D"

    // Holds the next calls of `key` until open(key).
    void hold(const QString& key) { gates.insert(key, std::make_shared<Completer<Nothing>>()); }
    // The gate leaves the hash before it completes, so a call made by the resumed code is not held
    // again. For a key without a gate take() gives a null pointer and nothing happens.
    void open(const QString& key) {
        if (auto g = gates.take(key)) g->complete(Nothing{});
    }

    // Static, so that a test can build the chart it expects. Of the numbers only the change
    // depends on the range: -1.5 and -0.42 for 1D, 2.0 and 2.0 for the others.
    static StockChart chartOf(const QString& range, const QString& symbol) {
        StockChart c;
        c.symbol = symbol;
        c.range = range;
        c.values = {100, 101, 99.5, 102};
        c.labels = {"Jan 02, 24", "Jan 03, 24", "Jan 04, 24", "2024-01-05"};
        c.price = 102;
        c.change = range == u"1D" ? -1.5 : 2.0;
        c.changePercentage = range == u"1D" ? -0.42 : 2.0;
        return c;
    }

    QCoro::Task<StockProfile> profile(QString s) override {
        co_await step("profile", s);
        co_return StockProfile(profileValue);  // a copy: QCoro moves from an lvalue
    }
    QCoro::Task<QList<StockPeer>> peers(QString s) override {
        co_await step("peers", s);
        co_return QList<StockPeer>{StockPeer{.symbol = "MSFT"}};
    }
    QCoro::Task<StockChart> chart(QString range, QString s) override {
        const QString key = chartKeyWithSymbol ? s + u'|' + range : range;  // named before the await
        co_await step("chart", key);
        co_return chartOf(range, s);
    }
    QCoro::Task<MarketMovers> movers() override {
        co_await step("movers", {});
        co_return MarketMovers(moversValue);
    }
    QCoro::Task<StockFinancials> financials(QString s) override {
        co_await step("financials", s);
        co_return StockFinancials(financialsValue);
    }
    QCoro::Task<StockAnalysis> analysis(QString s) override {
        co_await step("analysis", s);
        co_return StockAnalysis{.targetHigh = 300};
    }
    QCoro::Task<QList<HistoricalRow>> historical(QString s) override {
        co_await step("historical", s);
        co_return QList<HistoricalRow>(historyValue);
    }
    QCoro::Task<QList<PredictionQuestion>> symbolPredictions(QString s) override {
        co_await step("symbolPredictions", s);
        co_return QList<PredictionQuestion>(symbolPredictionsValue);
    }
    QCoro::Task<QList<HolderTrade>> holders(QString s) override {
        co_await step("holders", s);
        co_return QList<HolderTrade>(holdersValue);
    }
    QCoro::Task<QList<EarningsItem>> symbolEarnings(QString s) override {
        co_await step("symbolEarnings", s);
        co_return symbolEarningsValue ? QList<EarningsItem>(*symbolEarningsValue)
                                      : QList<EarningsItem>{EarningsItem{.symbol = s}};
    }
    QCoro::Task<QList<EarningsItem>> earnings(QString day) override {
        co_await step("earnings", day);
        // A day that the test did not set gives an empty list, not a failure.
        co_return QList<EarningsItem>(earningsByDay.value(day));
    }
    // The int is dropped: it shows neither in the recorded key nor in the answer.
    QCoro::Task<QList<PredictionQuestion>> predictions(int, QString sector) override {
        co_await step("predictions", sector);
        co_return QList<PredictionQuestion>(predictionsBySector.value(sector));
    }
    QCoro::Task<QList<PoliticianTrade>> politicianTrades() override {
        co_await step("politicianTrades", {});
        co_return QList<PoliticianTrade>(politiciansValue);
    }
    QCoro::Task<std::optional<MarketSentiment>> marketSentiment() override {
        co_await step("marketSentiment", {});
        co_return std::optional<MarketSentiment>(sentimentValue);
    }
    QCoro::Task<QList<StockQuote>> marketQuotes() override {
        co_await step("marketQuotes", {});
        co_return QList<StockQuote>(quotesValue);
    }
    QCoro::Task<QList<MarketSector>> fixedIncome() override {
        co_await step("fixedIncome", {});
        co_return QList<MarketSector>(fixedValue);
    }
    QCoro::Task<QList<MarketSector>> equitySectors() override {
        co_await step("equitySectors", {});
        co_return QList<MarketSector>(equityValue);
    }
    QCoro::Task<QList<CryptoQuote>> cryptoList() override {
        co_await step("cryptoList", {});
        co_return QList<CryptoQuote>(cryptoValue);
    }
    QCoro::Task<QList<CryptoQuote>> topCrypto() override {
        co_await step("topCrypto", {});
        co_return QList<CryptoQuote>(topCryptoValue);
    }
    QCoro::Task<QList<HeatmapSector>> heatmap() override {
        co_await step("heatmap", {});
        co_return QList<HeatmapSector>(heatmapValue);
    }
    QCoro::Task<QList<StockSearchResult>> searchTickers(QString query, core::RequestCancel cancel) override {
        co_await step("search", query);
        // Read after step(), so a test can hold a search, cancel it and then open the gate. The
        // cancelled search is still in calls.
        if (cancel.isCancelled()) {
            ++cancelledSearches;
            throw core::RequestCancelledException(QStringLiteral("Request was cancelled"));
        }
        co_return searchResults.value(query);
    }

  private:
    // The references point to temporaries of the caller, which live on because each caller awaits
    // the task in the same expression.
    QCoro::Task<void> step(const QString& name, const QString& arg) {
        // An empty argument leaves the colon out: "movers" but "profile:AAPL". A search for an
        // empty text is thus recorded as "search".
        const QString key = arg.isEmpty() ? name : name + u':' + arg;
        // Recorded before the wait, so a test can see a call that is still held.
        calls.append(key);
        if (const auto gate = gates.value(key)) co_await gate->future();
        // Looked up after the wait, so a failure added while the call is held still makes it
        // throw.
        if (failures.contains(key)) throw GptStockFailure(failures.value(key));
    }
};

}  // namespace tovik::gpt_stock::fakes
