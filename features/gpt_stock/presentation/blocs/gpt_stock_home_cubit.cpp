/*
 * Loads the market home's tabs on demand and turns the answers into new states. loadInitial,
 * selectTab and refresh meet in _ensureTab, which asks a loaded flag or a cache whether a request
 * is needed and hands over to the matching loader. A loader takes a lifetime token, emits a
 * loading state, awaits the repository, then checks the token and, where one applies, the current
 * selection before it emits again. The closing state is built from a fresh state() after the
 * await, so changes emitted meanwhile are kept. Flags and caches are filled on success, so a
 * failed load can be asked for again.
 */
#include "features/gpt_stock/presentation/blocs/gpt_stock_home_cubit.h"

#include "platform/async/error_text.h"
#include "platform/text/trim.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace tovik::gpt_stock {
namespace {

using HomeS = GptStockHomeState;

// An optional part: a failure gives the fallback; anything else goes on.
template <typename T>
QCoro::Task<T> failureFallback(QCoro::Task<T> request, T fallback) {
    // GptStockFailure alone is absorbed; another exception travels through the task to the loader
    // that awaits it and fails the whole load there.
    try {
        co_return co_await std::move(request);
    } catch (const GptStockFailure&) {
    }
    co_return fallback;
}

// Like failureFallback, with the absence of a value as the fallback. The two loaders treat that
// differently: _loadUsMarket stores it, _loadCrypto leaves the sentiment in the state as it is.
QCoro::Task<std::optional<MarketSentiment>> sentimentOrNone(GptStockRepo& repo) {
    try {
        co_return co_await repo.marketSentiment();
    } catch (const GptStockFailure&) {
    }
    co_return std::nullopt;
}

// Gives a value already at hand the same task type as a request, so both branches of the choices
// in _loadCrypto fit together and are awaited alike.
template <typename T>
QCoro::Task<T> readyTask(T value) {
    co_return value;
}

// Awaits a required part, keeping its value or the first failure; the others still run to their end.
template <typename T>
QCoro::Task<std::optional<T>> requiredPart(QCoro::Task<T> request, std::exception_ptr& first) {
    try {
        co_return co_await std::move(request);
    } catch (...) {
        // The loader's parts share this pointer, so the failure that happens first in time is
        // kept, whatever the order of awaiting. The reference points into the loader's frame,
        // which therefore has to outlast this task.
        if (!first) first = std::current_exception();
    }
    co_return std::nullopt;
}

// The message a loader shows: a failure's own text; anything else that escapes a load nobody
// awaits is reported the same way instead of vanishing.
QString failureText(const std::exception_ptr& e) {
    // Rethrowing is the way to get at the type behind the pointer. The pointer must not be null:
    // callers pass the current exception or one they have tested.
    try {
        std::rethrow_exception(e);
    } catch (const GptStockFailure& f) {
        return f.message();
    } catch (...) {
        return describeError(std::current_exception());
    }
}

}  // namespace

GptStockHomeCubit::GptStockHomeCubit(std::shared_ptr<GptStockRepo> repo, QDate today)
    : Cubit(GptStockHomeState::initial(today)), _repo(std::move(repo)) {}

// The guard ends before the base class is awaited, so a load that wakes up during that wait
// already finds its token dead, and _closed() is already true for new calls.
QCoro::Task<void> GptStockHomeCubit::close() {
    _lifetime.end();
    co_await Cubit::close();
}

QCoro::Task<void> GptStockHomeCubit::loadInitial() {
    if (_closed()) co_return;
    co_await _ensureTab(state().tab, false);
}

// With force the flag or cache entry is dropped first, which makes the test after it fail and the
// loader run. If that reload fails the flag stays down, so the next visit to the tab tries again.
QCoro::Task<void> GptStockHomeCubit::_ensureTab(GptStockHomeTab tab, bool force) {
    if (_closed()) co_return;
    switch (tab) {
        case GptStockHomeTab::usMarket:
            if (force) {
                _usLoaded = false;
                // Charts belong to this tab, so a refresh forgets them for all symbols and ranges;
                // otherwise _loadChart would answer from the cache and show the old prices.
                _chartCache.clear();
            }
            if (!_usLoaded) co_await _loadUsMarket();
            break;
        case GptStockHomeTab::crypto:
            if (force) _cryptoLoaded = false;
            if (!_cryptoLoaded) co_await _loadCrypto();
            break;
        case GptStockHomeTab::earnings: {
            const QString key = gptStockDayKey(state().earningsDate);
            // Just the day on show is forgotten; other days stay cached and are still answered
            // without a request. The predictions do the same per sector.
            if (force) _earningsCache.remove(key);
            if (!_earningsCache.contains(key)) co_await _loadEarnings(state().earningsDate);
            break;
        }
        case GptStockHomeTab::predictions: {
            const QString sector = state().predictionSector;
            if (force) _predictionsCache.remove(sector);
            if (!_predictionsCache.contains(sector)) co_await _loadPredictions(sector);
            break;
        }
        case GptStockHomeTab::politicians:
            if (force) _politiciansLoaded = false;
            if (!_politiciansLoaded) co_await _loadPoliticians();
            break;
    }
}

// Fetches eight parts in parallel, of which quotes, heatmap and movers are required. If one of
// those fails, the data already in the state stays and just the error and the loading flag change.
QCoro::Task<void> GptStockHomeCubit::_loadUsMarket() {
    // Taken before the first await, as a local that stays usable when the cubit does not.
    const auto alive = _lifetime.token();
    {
        HomeS s = state();
        s.usLoading = true;
        s.usError.reset();
        emitState(s);
    }
    GptStockRepo& repo = *_repo;
    const QString finance = QStringLiteral("Finance");
    std::exception_ptr failed;
    // All eight start here, before the first await.
    auto quotes = requiredPart(repo.marketQuotes(), failed);
    auto heatmap = requiredPart(repo.heatmap(), failed);
    auto movers = requiredPart(repo.movers(), failed);
    auto sentiment = sentimentOrNone(repo);
    auto topCrypto = failureFallback(repo.topCrypto(), QList<CryptoQuote>{});
    auto equity = failureFallback(repo.equitySectors(), QList<MarketSector>{});
    auto fixed = failureFallback(repo.fixedIncome(), QList<MarketSector>{});
    auto ideas = failureFallback(repo.predictions(2, finance), QList<PredictionQuestion>{});
    std::optional<QList<StockQuote>> gotQuotes;
    std::optional<QList<HeatmapSector>> gotHeatmap;
    std::optional<MarketMovers> gotMovers;
    std::optional<MarketSentiment> gotSentiment;
    QList<CryptoQuote> gotTop;
    QList<MarketSector> gotEquity, gotFixed;
    QList<PredictionQuestion> gotIdeas;
    try {
        // The three required parts come first for a reason: they hold a reference to `failed` and
        // do not throw, so they have all ended before an optional part can throw and leave this
        // block early.
        gotQuotes = co_await std::move(quotes);
        gotHeatmap = co_await std::move(heatmap);
        gotMovers = co_await std::move(movers);
        gotSentiment = co_await std::move(sentiment);
        gotTop = co_await std::move(topCrypto);
        gotEquity = co_await std::move(equity);
        gotFixed = co_await std::move(fixed);
        gotIdeas = co_await std::move(ideas);
    } catch (...) {
        if (!failed) failed = std::current_exception();
    }
    // The token is tested before isClosed(), so no member is touched once the guard has ended. The
    // order of the two matters.
    if (!alive || isClosed()) co_return;
    if (failed) {
        HomeS s = state();
        s.usLoading = false;
        s.usError = failureText(failed);
        emitState(s);
        co_return;
    }
    // Each successful load selects the first quote again, also after a refresh. Without quotes the
    // selection becomes empty and no chart is requested. Reading the optionals is sound here
    // because a required part without a value has set `failed`, and that case has returned above.
    std::optional<QString> symbol;
    if (!gotQuotes->isEmpty()) symbol = gotQuotes->first().symbol;
    _usLoaded = true;
    HomeS s = state();
    s.quotes = *gotQuotes;
    s.heatmap = *gotHeatmap;
    s.gainers = gotMovers->gainers;
    s.losers = gotMovers->losers;
    s.news = gotMovers->trendingNews;
    s.topCrypto = gotTop;
    s.equitySectors = gotEquity;
    s.fixedIncome = gotFixed;
    s.ideaPredictions = gotIdeas;
    s.sentiment = gotSentiment;
    s.selectedSymbol = symbol;
    // Raised together with the new symbol, so the page goes straight from loading the tab to
    // loading the chart, and _loadChart need not emit a loading state of its own.
    s.chartLoading = symbol.has_value();
    s.usLoading = false;
    s.usError.reset();
    emitState(s);
    if (symbol) co_await _loadChart(*symbol, state().chartRange);
}

// Here the coin list is the one required part. The others are requested just when the state lacks
// them, so coming from a loaded US tab costs few requests, and a refresh renews the coins but not
// the parts already held.
QCoro::Task<void> GptStockHomeCubit::_loadCrypto() {
    const auto alive = _lifetime.token();
    {
        HomeS s = state();
        s.cryptoLoading = true;
        s.cryptoError.reset();
        emitState(s);
    }
    GptStockRepo& repo = *_repo;
    // One snapshot decides for all parts what is missing, even if another load changes the state
    // while the requests are being started.
    const HomeS now = state();
    std::exception_ptr failed;
    auto coins = requiredPart(repo.cryptoList(), failed);
    auto predictions =
        now.cryptoPredictions.isEmpty()
            ? failureFallback(repo.predictions(2, QStringLiteral("Crypto")), QList<PredictionQuestion>{})
            : readyTask(now.cryptoPredictions);
    auto equity = now.equitySectors.isEmpty() ? failureFallback(repo.equitySectors(), QList<MarketSector>{})
                                              : readyTask(now.equitySectors);
    auto fixed = now.fixedIncome.isEmpty() ? failureFallback(repo.fixedIncome(), QList<MarketSector>{})
                                           : readyTask(now.fixedIncome);
    auto sentiment = !now.sentiment ? sentimentOrNone(repo) : readyTask(now.sentiment);
    // Movers are fetched for their news alone. With news present an empty MarketMovers stands in,
    // and the emptiness test before storing then leaves the existing news in place.
    auto movers =
        now.news.isEmpty() ? failureFallback(repo.movers(), MarketMovers{}) : readyTask(MarketMovers{});
    std::optional<QList<CryptoQuote>> gotCoins;
    QList<PredictionQuestion> gotPredictions;
    QList<MarketSector> gotEquity, gotFixed;
    std::optional<MarketSentiment> gotSentiment;
    MarketMovers gotMovers;
    try {
        gotCoins = co_await std::move(coins);
        gotPredictions = co_await std::move(predictions);
        gotEquity = co_await std::move(equity);
        gotFixed = co_await std::move(fixed);
        gotSentiment = co_await std::move(sentiment);
        gotMovers = co_await std::move(movers);
    } catch (...) {
        if (!failed) failed = std::current_exception();
    }
    if (!alive || isClosed()) co_return;
    if (failed) {
        HomeS s = state();
        s.cryptoLoading = false;
        s.cryptoError = failureText(failed);
        emitState(s);
        co_return;
    }
    _cryptoLoaded = true;
    HomeS s = state();
    s.crypto = *gotCoins;
    s.cryptoPredictions = gotPredictions;
    // These parts are shared with the US tab, whose load may have filled them during the wait. An
    // empty answer, which can also be the fallback of a failed request, must not wipe them.
    if (!gotEquity.isEmpty()) s.equitySectors = gotEquity;
    if (!gotFixed.isEmpty()) s.fixedIncome = gotFixed;
    if (gotSentiment) s.sentiment = gotSentiment;
    if (!gotMovers.trendingNews.isEmpty()) s.news = gotMovers.trendingNews;
    s.cryptoLoading = false;
    s.cryptoError.reset();
    emitState(s);
}

// Loads one day under its day key, which serves as the request argument, the cache key and the
// test for whether the day is still selected.
QCoro::Task<void> GptStockHomeCubit::_loadEarnings(QDate date) {
    const auto alive = _lifetime.token();
    const QString key = gptStockDayKey(date);
    {
        HomeS s = state();
        s.earningsLoading = true;
        s.earningsError.reset();
        emitState(s);
    }
    try {
        QList<EarningsItem> list = co_await _repo->earnings(key);
        if (!alive || isClosed()) co_return;
        // Stored before the selection is compared. If the user went from the 5th to the 6th, the
        // late answer for the 5th is cached and its return finds it at once, while the 6th keeps
        // its own loading flag.
        _earningsCache.insert(key, list);
        if (gptStockDayKey(state().earningsDate) != key) co_return;  // kept, not shown
        HomeS s = state();
        s.earnings = std::move(list);
        s.earningsPage = 0;
        s.earningsLoading = false;
        s.earningsError.reset();
        emitState(s);
    } catch (...) {
        const QString message = failureText(std::current_exception());
        // The same check as the answer: a failure for a day left behind leaves the newer day alone.
        if (!alive || isClosed() || gptStockDayKey(state().earningsDate) != key) co_return;
        HomeS s = state();
        // The rows go with the failure, so after a failed refresh the day shows its error without
        // the earlier list.
        s.earnings.clear();
        s.earningsLoading = false;
        s.earningsError = message;
        emitState(s);
    }
}

QCoro::Task<void> GptStockHomeCubit::_loadPredictions(QString sector) {
    const auto alive = _lifetime.token();
    {
        HomeS s = state();
        // Emptied at the start, unlike the earnings, so a refresh shows no old questions while it
        // waits and a failure leaves the list empty.
        s.predictions.clear();
        s.predictionsLoading = true;
        s.predictionsError.reset();
        emitState(s);
    }
    try {
        QList<PredictionQuestion> list = co_await _repo->predictions(12, sector);
        if (!alive || isClosed()) co_return;
        // As with the earnings, an answer for a sector already left is cached and then not shown.
        _predictionsCache.insert(sector, list);
        if (state().predictionSector != sector) co_return;
        HomeS s = state();
        s.predictions = std::move(list);
        s.predictionsLoading = false;
        s.predictionsError.reset();
        emitState(s);
    } catch (...) {
        const QString message = failureText(std::current_exception());
        if (!alive || isClosed() || state().predictionSector != sector) co_return;
        HomeS s = state();
        s.predictionsLoading = false;
        s.predictionsError = message;
        emitState(s);
    }
}

// Loads the whole list once; filtering, sorting and paging then work in memory. A failure keeps
// the trades of an earlier load, and success returns to the first page because the old page may no
// longer exist.
QCoro::Task<void> GptStockHomeCubit::_loadPoliticians() {
    const auto alive = _lifetime.token();
    {
        HomeS s = state();
        s.politiciansLoading = true;
        s.politiciansError.reset();
        emitState(s);
    }
    try {
        QList<PoliticianTrade> list = co_await _repo->politicianTrades();
        if (!alive || isClosed()) co_return;
        _politiciansLoaded = true;
        HomeS s = state();
        s.politicians = std::move(list);
        s.politicianPage = 0;
        s.politiciansLoading = false;
        s.politiciansError.reset();
        emitState(s);
    } catch (...) {
        const QString message = failureText(std::current_exception());
        if (!alive || isClosed()) co_return;
        HomeS s = state();
        s.politiciansLoading = false;
        s.politiciansError = message;
        emitState(s);
    }
}

// Copies the state with the chart's figures put in, without emitting. Symbol and range are left to
// the caller, so that a new selection and its chart can go out in a single emission.
GptStockHomeState GptStockHomeCubit::_chartState(const StockChart& chart) const {
    HomeS s = state();
    s.chartValues = chart.values;
    s.chartPrice = chart.price;
    s.chartChange = chart.change;
    s.chartChangePercent = chart.changePercentage;
    s.chartExchange = chart.exchange;
    s.chartLoading = false;
    return s;
}

// Serves a chart from the cache or requests it. The caller must already have emitted the state
// with this symbol and range, because the answer is dropped when they differ from the selection.
QCoro::Task<void> GptStockHomeCubit::_loadChart(QString symbol, QString range) {
    const auto alive = _lifetime.token();
    const QString key = symbol + u'|' + range;
    if (const auto it = _chartCache.constFind(key); it != _chartCache.constEnd()) {
        emitState(_chartState(*it));
        co_return;
    }
    // The select methods and _loadUsMarket have raised the flag in their own emission; this avoids
    // a second, identical one.
    if (!state().chartLoading) {
        HomeS s = state();
        s.chartLoading = true;
        emitState(s);
    }
    // Captures the parameters by reference, which holds because they are copies living in this
    // coroutine's frame. It reads the cubit, so it is called after the token test.
    const auto current = [this, &symbol, &range] {
        return state().selectedSymbol == symbol && state().chartRange == range;
    };
    try {
        StockChart chart = co_await _repo->chart(range, symbol);
        if (!alive || isClosed() || !current()) co_return;  // the user moved on: neither cached nor shown
        _chartCache.insert(key, chart);
        emitState(_chartState(chart));
    } catch (...) {
        const QString message = failureText(std::current_exception());
        // A failure for a selection left behind leaves the newer selection's load alone.
        if (!alive || isClosed() || !current()) co_return;
        HomeS s = state();
        s.chartLoading = false;
        // The chart has no error field of its own; its failure is reported through the US tab's.
        s.usError = message;
        emitState(s);
    }
}

// The tab is emitted before its data is asked for, so the page switches at once. Selecting the
// current tab does nothing, so a failed tab is retried by refresh or by leaving and returning.
QCoro::Task<void> GptStockHomeCubit::selectTab(GptStockHomeTab tab) {
    if (_closed() || tab == state().tab) co_return;
    HomeS s = state();
    s.tab = tab;
    emitState(s);
    co_await _ensureTab(tab, false);
}

QCoro::Task<void> GptStockHomeCubit::refresh() {
    if (_closed()) co_return;
    co_await _ensureTab(state().tab, true);
}

void GptStockHomeCubit::earningsPage(int page) {
    // Pages outside the list are ignored rather than clamped. With 23 entries there are 3 pages,
    // so 0 to 2 pass; an empty list still counts one page, so 0 passes.
    if (_closed() || page < 0 || page >= state().earningsPageCount()) return;
    HomeS s = state();
    s.earningsPage = page;
    emitState(s);
}

// Shows a cached day in one emission, or else clears the rows and loads. There is no test for the
// same day, so choosing the shown day again after a failure retries it. shiftWindow also centres
// the strip of days on the new one.
QCoro::Task<void> GptStockHomeCubit::selectEarningsDate(QDate day, bool shiftWindow) {
    if (_closed() || !day.isValid()) co_return;
    HomeS s = state();
    s.earningsDate = day;
    if (shiftWindow) s.earningsDateWindowCenter = day;
    s.earningsPage = 0;
    s.earningsError.reset();
    if (const auto it = _earningsCache.constFind(gptStockDayKey(day)); it != _earningsCache.constEnd()) {
        s.earnings = *it;
        s.earningsLoading = false;
        emitState(s);
        co_return;
    }
    // The old day's rows leave in the same emission that brings the new date, so they are never
    // seen under it.
    s.earnings.clear();
    s.earningsLoading = true;
    emitState(s);
    co_await _loadEarnings(day);
}

QCoro::Task<void> GptStockHomeCubit::selectChartRange(QString range) {
    if (_closed() || range == state().chartRange) co_return;
    const std::optional<QString> symbol = state().selectedSymbol;
    // With nothing selected the range is just remembered; _loadUsMarket reads it when it has a
    // first quote.
    if (!symbol || symbol->isEmpty()) {
        HomeS s = state();
        s.chartRange = range;
        emitState(s);
        co_return;
    }
    if (const auto it = _chartCache.constFind(*symbol + u'|' + range); it != _chartCache.constEnd()) {
        HomeS s = _chartState(*it);
        s.chartRange = range;
        emitState(s);
        co_return;
    }
    HomeS s = state();
    s.chartRange = range;
    s.chartLoading = true;
    // The old figures go together with the range change, so the page does not label the previous
    // range's chart with the new one while it waits.
    s.chartValues.clear();
    s.chartPrice.reset();
    s.chartChange.reset();
    s.chartChangePercent.reset();
    s.chartExchange.clear();
    emitState(s);
    co_await _loadChart(*symbol, range);
}

QCoro::Task<void> GptStockHomeCubit::selectQuote(QString symbol) {
    // An empty optional equals no symbol, so a first selection gets through.
    if (_closed() || state().selectedSymbol == symbol) co_return;
    const QString range = state().chartRange;
    if (const auto it = _chartCache.constFind(symbol + u'|' + range); it != _chartCache.constEnd()) {
        HomeS s = _chartState(*it);
        s.selectedSymbol = symbol;
        emitState(s);
        co_return;
    }
    HomeS s = state();
    s.selectedSymbol = symbol;
    s.chartLoading = true;
    s.chartValues.clear();
    s.chartPrice.reset();
    s.chartChange.reset();
    s.chartChangePercent.reset();
    s.chartExchange.clear();
    emitState(s);
    co_await _loadChart(symbol, range);
}

QCoro::Task<void> GptStockHomeCubit::selectPredictionSector(QString sector) {
    if (_closed()) co_return;
    const auto cached = _predictionsCache.constFind(sector);
    const bool has = cached != _predictionsCache.constEnd();
    // The same sector is skipped just when its answer is cached; after a failure it is not, so
    // choosing it again retries.
    if (sector == state().predictionSector && has) co_return;
    HomeS s = state();
    s.predictionSector = sector;
    s.predictionsError.reset();
    if (has) {
        s.predictions = *cached;
        s.predictionsLoading = false;
        emitState(s);
        co_return;
    }
    s.predictions.clear();
    s.predictionsLoading = true;
    emitState(s);
    co_await _loadPredictions(sector);
}

void GptStockHomeCubit::sortPoliticians(PoliticianSort sort) {
    if (_closed()) return;
    HomeS s = state();
    // The same key flips the direction, another key starts ascending. From the initial symbol
    // ascending, choosing symbol gives descending, and choosing name after that gives ascending.
    s.politicianAscending = sort == s.politicianSort ? !s.politicianAscending : true;
    s.politicianSort = sort;
    s.politicianPage = 0;
    emitState(s);
}

void GptStockHomeCubit::politicianPage(int page) {
    // The count is that of the filtered trades, so the range shrinks with the query.
    if (_closed() || page < 0 || page >= state().politicianPageCount()) return;
    HomeS s = state();
    s.politicianPage = page;
    emitState(s);
}

void GptStockHomeCubit::politicianQuery(const QString& text) {
    if (_closed()) return;
    HomeS s = state();
    // Kept as typed; trimming and lower-casing happen where the state filters. The page goes back
    // to 0 because a narrower filter may have fewer pages than the one on show.
    s.politicianQuery = text;
    s.politicianPage = 0;
    emitState(s);
}

}  // namespace tovik::gpt_stock
