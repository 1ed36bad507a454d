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
    try {
        co_return co_await std::move(request);
    } catch (const GptStockFailure&) {
    }
    co_return fallback;
}

QCoro::Task<std::optional<MarketSentiment>> sentimentOrNone(GptStockRepo& repo) {
    try {
        co_return co_await repo.marketSentiment();
    } catch (const GptStockFailure&) {
    }
    co_return std::nullopt;
}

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
        if (!first) first = std::current_exception();
    }
    co_return std::nullopt;
}

// The message a loader shows: a failure's own text; anything else that escapes a load nobody
// awaits is reported the same way instead of vanishing.
QString failureText(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const GptStockFailure& f) {
        return f.message();
    } catch (...) {
        return describeError(std::current_exception());
    }
}

int compareText(const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseSensitive);  // both already in lower case
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

std::shared_ptr<const PreparedPoliticians> prepare(const QList<PoliticianTrade>& trades) {
    auto p = std::make_shared<PreparedPoliticians>();
    p->source = trades;
    const qsizetype n = trades.size();
    p->name.reserve(n);
    p->symbol.reserve(n);
    p->type.reserve(n);
    p->amount.reserve(n);
    p->filedAfter.reserve(n);
    p->date.reserve(n);
    for (const PoliticianTrade& t : trades) {
        p->name << t.name.toLower();
        p->symbol << t.symbol.toLower();
        p->type << t.transactionType.toLower();
        p->amount << gptStockAmountLowerBound(t.amount);
        p->filedAfter << gptStockFiledAfterDays(t);
        p->date << (t.transactionDate ? t.transactionDate : t.disclosureDate);
    }
    return p;
}

int comparePrepared(const PreparedPoliticians& p, int a, int b, PoliticianSort sort) {
    switch (sort) {
        case PoliticianSort::symbol: {
            const QString &sa = p.symbol[a], &sb = p.symbol[b];
            const bool ea = sa.isEmpty(), eb = sb.isEmpty();
            if (!ea && !eb) {
                if (const int c = compareText(sa, sb)) return c;
            } else if (ea != eb) {
                return ea ? 1 : -1;  // the trade with a symbol first
            }
            const StockDate &da = p.date[a], &db = p.date[b];
            // Dateless after dated keeps the order total (equal-to-everything would not be).
            if (!da || !db) return !da && !db ? 0 : !da ? 1 : -1;
            return *da < *db ? -1 : *db < *da ? 1 : 0;
        }
        case PoliticianSort::name:
            return compareText(p.name[a], p.name[b]);
        case PoliticianSort::type:
            return compareText(p.type[a], p.type[b]);
        case PoliticianSort::filedAfter: {
            const int x = p.filedAfter[a], y = p.filedAfter[b];
            return x < y ? -1 : x > y ? 1 : 0;
        }
        case PoliticianSort::amount: {
            const double x = p.amount[a], y = p.amount[b];
            return x < y ? -1 : x > y ? 1 : 0;
        }
    }
    return 0;
}

QList<int> orderOf(const PreparedPoliticians& p, PoliticianSort sort, bool ascending) {
    QList<int> order(p.source.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = comparePrepared(p, a, b, sort);
        return ascending ? c < 0 : c > 0;
    });
    return order;
}

QString needleOf(const QString& query) { return text::trim(query).toLower(); }

// Which trades match `needle`; only the matches of `within` (a filter the needle contains) are looked at.
QBitArray matchesOf(const PreparedPoliticians& p, const QString& needle, const QBitArray* within) {
    const qsizetype n = p.source.size();
    QBitArray bits(n, needle.isEmpty());
    if (needle.isEmpty()) return bits;
    for (qsizetype i = 0; i < n; ++i)
        if ((!within || within->testBit(i)) && (p.name[i].contains(needle) || p.symbol[i].contains(needle)))
            bits.setBit(i);
    return bits;
}

QList<int> shownOf(const QList<int>& order, const QBitArray& matches) {
    QList<int> out;
    out.reserve(order.size());
    for (const int i : order)
        if (matches.testBit(i)) out.append(i);
    return out;
}

int pageCount(qsizetype n) { return n == 0 ? 1 : int((n + kGptStockPageSize - 1) / kGptStockPageSize); }

}  // namespace

QString gptStockDayKey(const QDate& date) {
    return QString::number(date.year()) + u'-' + QStringLiteral("%1").arg(date.month(), 2, 10, QChar(u'0')) +
           u'-' + QStringLiteral("%1").arg(date.day(), 2, 10, QChar(u'0'));
}

double gptStockAmountLowerBound(const QString& amount) {
    if (amount.isEmpty()) return -1;
    const auto inRun = [](QChar c) { return (c >= u'0' && c <= u'9') || c == u','; };
    qsizetype i = 0;
    while (i < amount.size() && !inRun(amount[i])) ++i;
    if (i == amount.size()) return -1;
    QString digits;
    for (; i < amount.size() && inRun(amount[i]); ++i)
        if (amount[i] != u',') digits.append(amount[i]);
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok ? v : -1;
}

int gptStockFiledAfterDays(const PoliticianTrade& trade) {
    if (!trade.transactionDate || !trade.disclosureDate) return -1;
    return int(trade.transactionDate->date().daysTo(trade.disclosureDate->date()));
}

QList<PoliticianTrade> gptStockSortedPoliticians(const QList<PoliticianTrade>& trades, const QString& query,
                                                 PoliticianSort sort, bool ascending) {
    const auto prepared = prepare(trades);
    QList<PoliticianTrade> out;
    for (const int i : shownOf(orderOf(*prepared, sort, ascending), matchesOf(*prepared, needleOf(query), nullptr)))
        out.append(trades[i]);
    return out;
}

GptStockHomeState GptStockHomeState::initial(const QDate& today) {
    GptStockHomeState s;
    s.earningsDate = today;
    s.earningsDateWindowCenter = today;
    return s;
}

int GptStockHomeState::earningsPageCount() const { return pageCount(earnings.size()); }

const SortedPoliticians& GptStockHomeState::_sortedPoliticians() const {
    SortedPoliticians& m = *_memo.value;
    if (!m.prepared || m.prepared->source.constData() != politicians.constData() ||
        m.prepared->source.size() != politicians.size()) {
        m = SortedPoliticians{};
        m.prepared = prepare(politicians);
    }
    const int key = int(politicianSort) * 2 + (politicianAscending ? 1 : 0);
    const QString needle = needleOf(politicianQuery);
    if (m.valid && m.orderKey == key && m.needle == needle) return m;
    auto order = m.orders.constFind(key);
    if (order == m.orders.constEnd()) order = m.orders.insert(key, orderOf(*m.prepared, politicianSort, politicianAscending));
    auto matches = m.matchesByNeedle.constFind(needle);
    if (matches == m.matchesByNeedle.constEnd()) {
        // Typing one more letter looks only among the matches of the text before it.
        const QBitArray* within = nullptr;
        qsizetype fewest = std::numeric_limits<qsizetype>::max();
        for (auto it = m.matchesByNeedle.constBegin(); it != m.matchesByNeedle.constEnd(); ++it)
            if (!it.key().isEmpty() && needle.contains(it.key()) && it.value().count(true) < fewest) {
                within = &it.value();
                fewest = it.value().count(true);
            }
        QBitArray found = matchesOf(*m.prepared, needle, within);
        if (m.matchesByNeedle.size() >= 64) m.matchesByNeedle.clear();
        matches = m.matchesByNeedle.insert(needle, std::move(found));
    }
    m.shown = shownOf(*order, *matches);
    m.orderKey = key;
    m.needle = needle;
    m.valid = true;
    return m;
}

QList<PoliticianTrade> GptStockHomeState::visiblePoliticians() const {
    const SortedPoliticians& m = _sortedPoliticians();
    QList<PoliticianTrade> out;
    for (const int i : gptStockPage(m.shown, politicianPage)) out.append(m.prepared->source[i]);
    return out;
}

int GptStockHomeState::politicianPageCount() const { return pageCount(_sortedPoliticians().shown.size()); }

GptStockHomeCubit::GptStockHomeCubit(std::shared_ptr<GptStockRepo> repo, QDate today)
    : Cubit(GptStockHomeState::initial(today)), _repo(std::move(repo)) {}

QCoro::Task<void> GptStockHomeCubit::close() {
    _lifetime.end();
    co_await Cubit::close();
}

QCoro::Task<void> GptStockHomeCubit::loadInitial() {
    if (_closed()) co_return;
    co_await _ensureTab(state().tab, false);
}

QCoro::Task<void> GptStockHomeCubit::_ensureTab(GptStockHomeTab tab, bool force) {
    if (_closed()) co_return;
    switch (tab) {
        case GptStockHomeTab::usMarket:
            if (force) {
                _usLoaded = false;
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

QCoro::Task<void> GptStockHomeCubit::_loadUsMarket() {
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
    if (!alive || isClosed()) co_return;
    if (failed) {
        HomeS s = state();
        s.usLoading = false;
        s.usError = failureText(failed);
        emitState(s);
        co_return;
    }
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
    s.chartLoading = symbol.has_value();
    s.usLoading = false;
    s.usError.reset();
    emitState(s);
    if (symbol) co_await _loadChart(*symbol, state().chartRange);
}

QCoro::Task<void> GptStockHomeCubit::_loadCrypto() {
    const auto alive = _lifetime.token();
    {
        HomeS s = state();
        s.cryptoLoading = true;
        s.cryptoError.reset();
        emitState(s);
    }
    GptStockRepo& repo = *_repo;
    const HomeS now = state();
    std::exception_ptr failed;
    auto coins = requiredPart(repo.cryptoList(), failed);
    auto predictions = now.cryptoPredictions.isEmpty()
                           ? failureFallback(repo.predictions(2, QStringLiteral("Crypto")), QList<PredictionQuestion>{})
                           : readyTask(now.cryptoPredictions);
    auto equity = now.equitySectors.isEmpty() ? failureFallback(repo.equitySectors(), QList<MarketSector>{})
                                              : readyTask(now.equitySectors);
    auto fixed = now.fixedIncome.isEmpty() ? failureFallback(repo.fixedIncome(), QList<MarketSector>{})
                                           : readyTask(now.fixedIncome);
    auto sentiment = !now.sentiment ? sentimentOrNone(repo) : readyTask(now.sentiment);
    auto movers = now.news.isEmpty() ? failureFallback(repo.movers(), MarketMovers{}) : readyTask(MarketMovers{});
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
    if (!gotEquity.isEmpty()) s.equitySectors = gotEquity;
    if (!gotFixed.isEmpty()) s.fixedIncome = gotFixed;
    if (gotSentiment) s.sentiment = gotSentiment;
    if (!gotMovers.trendingNews.isEmpty()) s.news = gotMovers.trendingNews;
    s.cryptoLoading = false;
    s.cryptoError.reset();
    emitState(s);
}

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
        s.predictions.clear();
        s.predictionsLoading = true;
        s.predictionsError.reset();
        emitState(s);
    }
    try {
        QList<PredictionQuestion> list = co_await _repo->predictions(12, sector);
        if (!alive || isClosed()) co_return;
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

QCoro::Task<void> GptStockHomeCubit::_loadChart(QString symbol, QString range) {
    const auto alive = _lifetime.token();
    const QString key = symbol + u'|' + range;
    if (const auto it = _chartCache.constFind(key); it != _chartCache.constEnd()) {
        emitState(_chartState(*it));
        co_return;
    }
    if (!state().chartLoading) {
        HomeS s = state();
        s.chartLoading = true;
        emitState(s);
    }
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
        s.usError = message;
        emitState(s);
    }
}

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
    if (_closed() || page < 0 || page >= state().earningsPageCount()) return;
    HomeS s = state();
    s.earningsPage = page;
    emitState(s);
}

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
    s.earnings.clear();
    s.earningsLoading = true;
    emitState(s);
    co_await _loadEarnings(day);
}

QCoro::Task<void> GptStockHomeCubit::selectChartRange(QString range) {
    if (_closed() || range == state().chartRange) co_return;
    const std::optional<QString> symbol = state().selectedSymbol;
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
    s.chartValues.clear();
    s.chartPrice.reset();
    s.chartChange.reset();
    s.chartChangePercent.reset();
    s.chartExchange.clear();
    emitState(s);
    co_await _loadChart(*symbol, range);
}

QCoro::Task<void> GptStockHomeCubit::selectQuote(QString symbol) {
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
    s.politicianAscending = sort == s.politicianSort ? !s.politicianAscending : true;
    s.politicianSort = sort;
    s.politicianPage = 0;
    emitState(s);
}

void GptStockHomeCubit::politicianPage(int page) {
    if (_closed() || page < 0 || page >= state().politicianPageCount()) return;
    HomeS s = state();
    s.politicianPage = page;
    emitState(s);
}

void GptStockHomeCubit::politicianQuery(const QString& text) {
    if (_closed()) return;
    HomeS s = state();
    s.politicianQuery = text;
    s.politicianPage = 0;
    emitState(s);
}

}  // namespace tovik::gpt_stock
