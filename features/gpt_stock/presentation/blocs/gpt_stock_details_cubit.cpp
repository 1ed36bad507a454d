/*
 * Drives the details view of one symbol: its methods copy the current state, change the copy and
 * emit it. loadOverview fetches six parts together and then the chart of the selected range, while
 * the other tabs are fetched on selection through _loadTab and _runTab. _loaded remembers which
 * tabs have their data, and _chartCache keeps charts already fetched. After a request the lifetime
 * token and isClosed() are checked before the state is touched, so a late answer changes nothing
 * after close.
 */
#include "features/gpt_stock/presentation/blocs/gpt_stock_details_cubit.h"

#include "features/gpt_stock/presentation/formatters/gpt_stock_date_format.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_num_format.h"
#include "platform/text/trim.h"

namespace tovik::gpt_stock {
namespace {

using S = GptStockDetailsState;

// An optional part of the overview: any error gives the fallback.
template <typename T>
QCoro::Task<T> optionalPart(QCoro::Task<T> request, T fallback) {
    try {
        co_return co_await std::move(request);
    } catch (...) {
    }
    co_return fallback;
}

// Unlike a fallback value, nullopt lets loadOverview tell a failed request from an empty answer.
template <typename T>
QCoro::Task<std::optional<T>> maybePart(QCoro::Task<T> request) {
    try {
        co_return co_await std::move(request);
    } catch (...) {
    }
    co_return std::nullopt;
}

}  // namespace

GptStockDetailsCubit::GptStockDetailsCubit(std::shared_ptr<GptStockRepo> repo, QString symbol)
    : Cubit(GptStockDetailsState::initial(std::move(symbol))), _repo(std::move(repo)) {}

QCoro::Task<void> GptStockDetailsCubit::close() {
    // Ended first, so requests still in flight find their token dead while the base class closes.
    _lifetime.end();
    co_await Cubit::close();
}

// Only fills the caller's copy of the state; the caller must emit it.
void GptStockDetailsCubit::_showChart(GptStockDetailsState& s, const StockChart& chart) {
    s.chart = chart;
    s.chartValues = chart.values;
    s.chartPrice = chart.price;
    s.chartChange = chart.change;
    s.chartChangePercent = chart.changePercentage;
    s.chartLoading = false;
}

// Gives up to three points from the end, last first, paired by index up to the shorter list: with
// 5 labels and 4 values n is 4, and indices 3, 2 and 1 are taken.
QList<StockTimelineEntry> GptStockDetailsCubit::datedTextEntries(const std::optional<StockChart>& chart) {
    QList<StockTimelineEntry> out;
    if (!chart || chart->labels.isEmpty() || chart->values.isEmpty()) return out;
    const qsizetype n = std::min(chart->labels.size(), chart->values.size());
    for (qsizetype i = n - 1; i >= 0 && i >= n - 3; --i)
        out.append({date_format::chartLabelDate(chart->labels[i]), num_format::toCurrency(chart->values[i])});
    return out;
}

QCoro::Task<void> GptStockDetailsCubit::loadOverview() {
    if (isClosed()) co_return;
    const auto alive = _lifetime.token();
    {
        S s = state();
        s.overviewLoading = true;
        s.overviewError.reset();
        emitState(s);
    }
    const QString symbol = state().symbol;
    const QString month = QStringLiteral("1M");
    // All six start at once; the optional ones never fail.
    QCoro::Task<StockProfile> profile = _repo->profile(symbol);
    QCoro::Task<QList<StockPeer>> peers = _repo->peers(symbol);
    QCoro::Task<MarketMovers> movers = optionalPart(_repo->movers(), MarketMovers{});
    QCoro::Task<QList<PredictionQuestion>> predictions =
        optionalPart(_repo->symbolPredictions(symbol), QList<PredictionQuestion>{});
    QCoro::Task<std::optional<StockFinancials>> financials = maybePart(_repo->financials(symbol));
    QCoro::Task<std::optional<StockChart>> monthChart = maybePart(_repo->chart(month, symbol));

    // Profile and peers are required, but their errors are held back until all six tasks have been
    // awaited; the first one found is reported, so the profile's wins over the peers'.
    std::exception_ptr required;
    std::optional<StockProfile> gotProfile;
    QList<StockPeer> gotPeers;
    try {
        gotProfile = co_await std::move(profile);
    } catch (...) {
        required = std::current_exception();
    }
    try {
        gotPeers = co_await std::move(peers);
    } catch (...) {
        if (!required) required = std::current_exception();
    }
    const MarketMovers gotMovers = co_await std::move(movers);
    const QList<PredictionQuestion> gotPredictions = co_await std::move(predictions);
    const std::optional<StockFinancials> gotFinancials = co_await std::move(financials);
    const std::optional<StockChart> gotChart = co_await std::move(monthChart);
    // The cubit may have been closed during the awaits above; the token is tested before any
    // member is touched.
    if (!alive || isClosed()) co_return;

    if (required) {
        try {
            std::rethrow_exception(required);
        } catch (const GptStockFailure& f) {
            // Only the flag and the message change, so parts from an earlier load stay in the
            // state.
            S s = state();
            s.overviewLoading = false;
            s.overviewError = f.message();
            emitState(s);
            co_return;
        }
    }
    // The financial tab uses the same state field, so selecting it will not request the data
    // again. Predictions are not marked, since a failed request and an empty list look the same
    // here.
    if (gotFinancials) _loaded[GptStockDetailsTab::financial] = true;
    if (gotChart) _chartCache.insert(_key(month), *gotChart);
    // Copied again after the awaits: the tab or the range may have changed meanwhile, and an older
    // copy would undo that.
    S s = state();
    s.profile = gotProfile;
    s.peers = gotPeers;
    s.gainers = gotMovers.gainers;
    s.losers = gotMovers.losers;
    s.predictions = gotPredictions;
    if (gotFinancials) s.financials = gotFinancials;
    s.timelineEntries = datedTextEntries(gotChart);
    s.overviewLoading = false;
    // Raised in this emission, so _loadChart finds it set and does not emit a loading state of its
    // own.
    s.chartLoading = true;
    s.overviewError.reset();
    emitState(s);
    // Reads the range now, so the latest choice is loaded; if it is "1M", a chart cached above
    // answers without a request.
    co_await _loadChart(state().chartRange);
}

QCoro::Task<void> GptStockDetailsCubit::_loadChart(QString range) {
    if (isClosed()) co_return;
    const auto alive = _lifetime.token();
    const QString key = _key(range);
    if (const auto it = _chartCache.constFind(key); it != _chartCache.constEnd()) {
        S s = state();
        _showChart(s, *it);
        emitState(s);
        co_return;
    }
    if (!state().chartLoading) {
        S s = state();
        s.chartLoading = true;
        emitState(s);
    }
    try {
        const StockChart chart = co_await _repo->chart(range, state().symbol);
        if (!alive || isClosed() || state().chartRange != range) co_return;  // the user moved on
        _chartCache.insert(key, chart);
        S s = state();
        // Fills the timeline only when it has no entries yet, as after a failed month chart.
        if (s.timelineEntries.isEmpty()) s.timelineEntries = datedTextEntries(chart);
        _showChart(s, chart);
        emitState(s);
    } catch (const GptStockFailure&) {
        // The same check as the success path: a stale failure leaves the newer range's load alone.
        if (!alive || isClosed() || state().chartRange != range) co_return;
        S s = state();
        s.chartLoading = false;
        s.chartValues.clear();
        emitState(s);
    }
}

QCoro::Task<void> GptStockDetailsCubit::selectChartRange(QString range) {
    if (isClosed() || range == state().chartRange) co_return;
    S s = state();
    // Set before _loadChart runs, which drops an answer whose range is not the selected one.
    s.chartRange = range;
    if (const auto it = _chartCache.constFind(_key(range)); it != _chartCache.constEnd()) {
        _showChart(s, *it);
        emitState(s);
        co_return;
    }
    // Removes the old range's points so they are not taken for the new one while it loads.
    s.chartValues.clear();
    s.chartLoading = true;
    emitState(s);
    co_await _loadChart(range);
}

QCoro::Task<void> GptStockDetailsCubit::selectTab(GptStockDetailsTab tab) {
    if (isClosed()) co_return;
    if (tab != state().tab) {
        S s = state();
        s.tab = tab;
        emitState(s);
    }
    if (tab == GptStockDetailsTab::overview) {
        // A missing profile means the overview has not loaded yet, so selecting the tab after a
        // failure tries again; a load under way is not repeated.
        if (!state().profile && !state().overviewLoading) co_await loadOverview();
        co_return;
    }
    if (!_loaded.value(tab)) co_await _loadTab(tab);
}

QCoro::Task<void> GptStockDetailsCubit::refresh() {
    if (isClosed()) co_return;
    const GptStockDetailsTab tab = state().tab;
    if (tab == GptStockDetailsTab::overview) {
        _chartCache.clear();
        co_await loadOverview();
        co_return;
    }
    // Cleared first, so if the reload fails the next selection of the tab tries again.
    _loaded[tab] = false;
    co_await _loadTab(tab);
}

// Runs one tab's request, with member pointers naming the state fields to write. Field and Value
// are separate types because a field may be an optional of the fetched value, as with the
// financials. _loaded is set only on success; a failure stores its message and keeps the older
// data.
template <typename Field, typename Value>
QCoro::Task<void> GptStockDetailsCubit::_runTab(GptStockDetailsTab tab, Field S::*data, bool S::*loading,
                                                std::optional<QString> S::*error,
                                                QCoro::Task<Value> request) {
    const auto alive = _lifetime.token();
    {
        S s = state();
        s.*loading = true;
        (s.*error).reset();
        emitState(s);
    }
    try {
        Value value = co_await std::move(request);
        if (!alive || isClosed()) co_return;
        _loaded[tab] = true;
        S s = state();
        s.*data = std::move(value);
        s.*loading = false;
        (s.*error).reset();
        emitState(s);
    } catch (const GptStockFailure& f) {
        if (!alive || isClosed()) co_return;
        S s = state();
        s.*loading = false;
        s.*error = f.message();
        emitState(s);
    }
}

QCoro::Task<void> GptStockDetailsCubit::_loadTab(GptStockDetailsTab tab) {
    const QString symbol = state().symbol;
    switch (tab) {
        case GptStockDetailsTab::financial:
            co_await _runTab(tab, &S::financials, &S::financialsLoading, &S::financialsError,
                             _repo->financials(symbol));
            break;
        case GptStockDetailsTab::earnings:
            co_await _runTab(tab, &S::earnings, &S::earningsLoading, &S::earningsError,
                             _repo->symbolEarnings(symbol));
            break;
        case GptStockDetailsTab::holders:
            co_await _runTab(tab, &S::holders, &S::holdersLoading, &S::holdersError, _repo->holders(symbol));
            break;
        case GptStockDetailsTab::predictions:
            co_await _runTab(tab, &S::predictions, &S::predictionsLoading, &S::predictionsError,
                             _repo->symbolPredictions(symbol));
            break;
        case GptStockDetailsTab::historical:
            co_await _runTab(tab, &S::history, &S::historyLoading, &S::historyError,
                             _repo->historical(symbol));
            break;
        case GptStockDetailsTab::analysis:
            co_await _runTab(tab, &S::analysis, &S::analysisLoading, &S::analysisError,
                             _repo->analysis(symbol));
            break;
        case GptStockDetailsTab::overview:
            // Nothing to do: selectTab and refresh send this tab to loadOverview before they come
            // here.
            break;
    }
}

void GptStockDetailsCubit::setPredictionsQuery(const QString& text) {
    // Trimmed before the comparison, so typing a trailing blank emits nothing.
    const QString trimmed = text::trim(text);
    if (isClosed() || trimmed == state().predictionsQuery) return;
    S s = state();
    s.predictionsQuery = trimmed;
    emitState(s);
}

void GptStockDetailsCubit::clearPredictionsQuery() {
    if (isClosed() || state().predictionsQuery.isEmpty()) return;
    S s = state();
    s.predictionsQuery.clear();
    emitState(s);
}

}  // namespace tovik::gpt_stock
