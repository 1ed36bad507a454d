/*
 * Fetches stock, market and crypto answers over HTTP and turns them into domain values, with one
 * coroutine per operation. Most operations await _get, which checks that the answer is a JSON
 * object, and then hand it to a parser. The three long answers come through _getBytes instead: a
 * byte reader tries them first, and when it declines, decodedAnswer decodes the same bytes for the
 * ordinary parser. Both paths build their URL and options in requestOptions, so the configuration
 * check runs before anything is sent. The object holds only the client and the settings, and
 * nothing is cached between calls.
 */
#include "features/gpt_stock/data/gpt_stock_remote_data_source.h"

#include "core/network/api_client.h"
#include "core/network/http_engine.h"
#include "features/gpt_stock/data/gpt_stock_answer_reader.h"
#include "features/gpt_stock/data/gpt_stock_parsers.h"
#include "platform/async/pool_task.h"
#include "platform/text/url_query.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QThreadPool>
#include <QUrl>

namespace tovik::gpt_stock {
namespace {

const QList<std::pair<QString, QString>> kNoQuery;
// Thrown by both _get and decodedAnswer, so a non-object answer reads the same to the caller on
// either path.
const QString kUnexpected = QStringLiteral("Unexpected stock response.");

// One path segment: "/" "?" "#" and the rest percent-encoded; "." and ".." would move up the path.
QString pathSegment(const QString& symbol) {
    if (symbol == u"." || symbol == u"..")
        throw core::ServerException(QStringLiteral("Invalid stock symbol."));
    // The encoded text is pure ASCII, so reading it as Latin-1 loses nothing. "BRK/B" becomes
    // "BRK%2FB" and stays one segment instead of adding a path level.
    return QString::fromLatin1(QUrl::toPercentEncoding(symbol));
}

QString ymd(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// A request's options and URL: only `x-api-key`, no login; throws when the source is not configured.
core::GetOptions requestOptions(const StockApiSettings& settings, const QString& path,
                                const QList<std::pair<QString, QString>>& query,
                                const core::RequestCancel* cancel, QString* url) {
    // Checked before `url` is written. Both callers are coroutines, so the exception reaches
    // whoever awaits the task.
    if (!settings.isConfigured())
        throw core::ServerException(QStringLiteral("Market data is not configured."));
    // The query is written here, in the API's order; a QVariantMap would sort the keys.
    *url = settings.baseUrl + path;
    // With no fields the URL ends at the path, without a trailing "?".
    if (!query.isEmpty()) *url += u'?' + text::buildQuery(query);
    core::GetOptions options;
    options.authenticated = false;
    options.headers.set("x-api-key", settings.apiKey.toLatin1());
    options.cancel = cancel;  // the caller's copy outlives the request
    return options;
}

// The view borrows the bytes without copying, so the array must stay alive and unchanged while the
// view is in use.
std::string_view viewOf(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

// A byte reader run where the decoder would run: a long answer on a worker, so the window stays
// responsive while it is read.
template <typename T>
QCoro::Task<std::optional<T>> readBytes(QByteArray body, std::optional<T> (*reader)(std::string_view)) {
    // An answer of exactly the threshold size is still read here, on the calling thread; only a
    // larger one goes to the pool.
    if (body.size() <= core::HttpEngine::kBackgroundDecodeThreshold) co_return reader(viewOf(body));
    // The lambda captures its own QByteArray, which shares the data, so the view it makes points
    // at bytes that live as long as the read. Capturing a view instead would tie the worker to
    // this coroutine's frame.
    auto read = onPool(*QThreadPool::globalInstance(), [body, reader] { return reader(viewOf(body)); });
    std::optional<T> out = co_await read;
    co_return out;
}

// An answer the byte readers left alone, decoded and checked as _get decodes and checks it.
QCoro::Task<Json> decodedAnswer(QByteArray body) {
    Json answer;
    // Carries the decoder's message out of the catch block, so the exception the caller sees is
    // thrown after the handler has ended. Only JsonDecodeError is translated; other exceptions
    // pass through unchanged.
    std::optional<QString> failed;
    try {
        answer = co_await core::decodeJsonPayload(std::move(body));
    } catch (const core::JsonDecodeError& e) {
        failed = QString::fromUtf8(e.what());
    }
    if (failed)
        throw core::ServerException(failed->isEmpty() ? QStringLiteral("An unexpected network error occurred")
                                                      : *failed);
    // Valid JSON can still be an array, a string or null; the parsers expect the whole answer
    // object.
    if (!answer.is_object()) throw core::ServerException(kUnexpected);
    co_return answer;
}

}  // namespace

// Settings are stored without a check: an unconfigured source can be built, and fails when an
// operation is awaited.
GptStockRemoteDataSourceImpl::GptStockRemoteDataSourceImpl(std::shared_ptr<core::IApiClient> client,
                                                           StockApiSettings settings)
    : _client(std::move(client)), _settings(std::move(settings)) {}

QCoro::Task<Json> GptStockRemoteDataSourceImpl::_get(QString path, Query query,
                                                     const core::RequestCancel* cancel) {
    QString url;
    core::GetOptions options = requestOptions(_settings, path, query, cancel, &url);
    const Json answer = co_await _client->get(url, std::move(options));
    if (!answer.is_object()) throw core::ServerException(kUnexpected);
    co_return answer;
}

// Returns the raw body without looking at it. Whether it is a JSON object is checked in
// decodedAnswer, which runs only when the byte reader gives nothing.
QCoro::Task<QByteArray> GptStockRemoteDataSourceImpl::_getBytes(QString path, Query query) {
    QString url;
    core::GetOptions options = requestOptions(_settings, path, query, nullptr, &url);
    QByteArray body = co_await _client->getBytes(url, std::move(options));
    co_return body;
}

QCoro::Task<StockProfile> GptStockRemoteDataSourceImpl::profile(QString symbol) {
    const Query query{{"symbol", symbol}};
    co_return stockProfileFromJson(co_await _get(QStringLiteral("/stock/about"), query, nullptr));
}

QCoro::Task<QList<StockPeer>> GptStockRemoteDataSourceImpl::peers(QString symbol) {
    const Query query{{"symbol", symbol}};
    co_return stockPeersFromJson(co_await _get(QStringLiteral("/stock/peer-comparison"), query, nullptr));
}

QCoro::Task<StockChart> GptStockRemoteDataSourceImpl::chart(QString range, QString symbol) {
    const Query query{{"symbol", symbol}, {"range", range}};
    const Json answer = co_await _get(QStringLiteral("/stock/chart"), query, nullptr);
    // The requested range and symbol go to the parser along with the answer. As by-value
    // parameters they live in the coroutine frame, so they are still valid after the await.
    co_return stockChartFromJson(answer, range, symbol);
}

QCoro::Task<MarketMovers> GptStockRemoteDataSourceImpl::movers() {
    co_return moversFromJson(co_await _get(QStringLiteral("/finance/get-dashboard"), kNoQuery, nullptr));
}

QCoro::Task<StockFinancials> GptStockRemoteDataSourceImpl::financials(QString symbol) {
    // The symbol is part of the path here, not a query field, so it must pass through pathSegment;
    // a rejected symbol throws before either request is made.
    const QString quarterlyPath = QStringLiteral("/stock/quarterly-financials/") + pathSegment(symbol);
    const Json quarterly = co_await _get(quarterlyPath, kNoQuery, nullptr);
    const Query query{{"symbol", symbol}};
    const Json ratios = co_await _get(QStringLiteral("/stock/key-financial-ratios"), query, nullptr);
    // The two requests run one after the other, and a failure of either fails the whole call. The
    // parser takes the ratios first, the reverse of the fetch order; both are Json, so the
    // compiler would not notice a swap.
    co_return stockFinancialsFromJson(ratios, quarterly);
}

QCoro::Task<StockAnalysis> GptStockRemoteDataSourceImpl::analysis(QString symbol) {
    const Query query{{"symbol", symbol}, {"limit", QStringLiteral("10")}};
    const Json reports = co_await _get(QStringLiteral("/stock/analysis/reports"), query, nullptr);
    // The consensus request takes the symbol alone; the limit of 10 applies to the reports. It
    // starts only after the reports have arrived.
    const Query consensusQuery{{"symbol", symbol}};
    const Json consensus =
        co_await _get(QStringLiteral("/stock/price-target-consensus"), consensusQuery, nullptr);
    co_return stockAnalysisFromJson(reports, consensus);
}

QCoro::Task<QList<HistoricalRow>> GptStockRemoteDataSourceImpl::historical(QString symbol) {
    // Calendar days: 60 days back is the same wall-clock date whatever daylight saving did.
    const QDate today = QDate::currentDate();
    // Both ends come from the single `today` read above, so passing midnight cannot shift one
    // without the other. In a leap year, 31 March gives a "from" of 31 January.
    const Query query{{"symbol", symbol},
                      {"range", QStringLiteral("1M")},
                      {"limit", QStringLiteral("120")},
                      {"from", ymd(today.addDays(-60))},
                      {"to", ymd(today)}};
    const QByteArray body = co_await _getBytes(QStringLiteral("/stock/historical/table"), query);
    // The body is passed as a copy, not moved, because the fallback below needs the same bytes
    // when the reader returns nullopt. An empty list is still a result and does not trigger the
    // fallback.
    std::optional<QList<HistoricalRow>> rows = co_await readBytes(body, &historicalFromBytes);
    if (rows) co_return std::move(*rows);
    const Json answer = co_await decodedAnswer(body);
    co_return historicalFromJson(answer);
}

QCoro::Task<QList<PredictionQuestion>> GptStockRemoteDataSourceImpl::symbolPredictions(QString symbol) {
    const Query query{{"symbol", symbol}, {"limit", QStringLiteral("4")}};
    const Json answer = co_await _get(QStringLiteral("/stock/predictions"), query, nullptr);
    co_return symbolPredictionsFromJson(answer);
}

QCoro::Task<QList<HolderTrade>> GptStockRemoteDataSourceImpl::holders(QString symbol) {
    const Query query{{"symbol", symbol}, {"limit", QStringLiteral("10")}};
    const Json answer = co_await _get(QStringLiteral("/stock/holders/politicians"), query, nullptr);
    co_return holdersFromJson(answer);
}

QCoro::Task<QList<EarningsItem>> GptStockRemoteDataSourceImpl::symbolEarnings(QString symbol) {
    const QDate today = QDate::currentDate();
    // The window runs from 1 January of the current year to today, so early in the year it is
    // short and may hold few entries.
    const Query query{{"from", QString::number(today.year()) + QStringLiteral("-01-01")},
                      {"to", ymd(today)},
                      {"symbol", symbol}};
    const Json answer = co_await _get(QStringLiteral("/market/earnings-calendar"), query, nullptr);
    // No limit is sent, so the cut is made here: the first four entries in the parser's order, or
    // all of them when there are fewer.
    co_return earningsFromJson(answer).mid(0, 4);
}

QCoro::Task<QList<EarningsItem>> GptStockRemoteDataSourceImpl::earnings(QString day) {
    // The day is both ends of the range and is sent as the caller wrote it, with no check of its
    // format here.
    const Query query{{"from", day}, {"to", day}};
    co_return earningsFromJson(co_await _get(QStringLiteral("/market/earnings-calendar"), query, nullptr));
}

QCoro::Task<QList<PredictionQuestion>> GptStockRemoteDataSourceImpl::predictions(int limit, QString sector) {
    const Query query{{"sector", sector}, {"limit", QString::number(limit)}};
    const Json answer = co_await _get(QStringLiteral("/finance/predictions"), query, nullptr);
    co_return predictionsFromJson(answer);
}

// Follows the same steps as historical: byte reader first, then a full decode of the kept body if
// it declines.
QCoro::Task<QList<PoliticianTrade>> GptStockRemoteDataSourceImpl::politicianTrades() {
    const QByteArray body = co_await _getBytes(QStringLiteral("/politicians/all-trading"), kNoQuery);
    std::optional<QList<PoliticianTrade>> trades = co_await readBytes(body, &politiciansFromBytes);
    if (trades) co_return std::move(*trades);
    const Json answer = co_await decodedAnswer(body);
    co_return politiciansFromJson(answer);
}

// Shares its path with marketQuotes; the category alone selects the answer, so category and parser
// must be changed together. An empty optional from the parser is passed on, not turned into an
// error.
QCoro::Task<std::optional<MarketSentiment>> GptStockRemoteDataSourceImpl::marketSentiment() {
    const Query query{{"category", QStringLiteral("Ussummary")}};
    co_return sentimentFromJson(co_await _get(QStringLiteral("/market/commongetquote"), query, nullptr));
}

QCoro::Task<QList<StockQuote>> GptStockRemoteDataSourceImpl::marketQuotes() {
    const Query query{{"category", QStringLiteral("Finance")}};
    co_return stockQuotesFromData(co_await _get(QStringLiteral("/market/commongetquote"), query, nullptr));
}

QCoro::Task<QList<MarketSector>> GptStockRemoteDataSourceImpl::fixedIncome() {
    co_return sectorsFromJson(co_await _get(QStringLiteral("/market/get-fxdincome"), kNoQuery, nullptr));
}

QCoro::Task<QList<MarketSector>> GptStockRemoteDataSourceImpl::equitySectors() {
    co_return sectorsFromJson(co_await _get(QStringLiteral("/market/get-equity"), kNoQuery, nullptr));
}

// The logo base is read from the member around an await, so this object must outlive the running
// task. The same holds for topCrypto.
QCoro::Task<QList<CryptoQuote>> GptStockRemoteDataSourceImpl::cryptoList() {
    co_return cryptoFromJson(co_await _get(QStringLiteral("/crypto/mobile/cryptolist"), kNoQuery, nullptr),
                             _settings.cryptoLogoUrl);
}

QCoro::Task<QList<CryptoQuote>> GptStockRemoteDataSourceImpl::topCrypto() {
    co_return cryptoFromJson(co_await _get(QStringLiteral("/crypto/mobile/top4crypto"), kNoQuery, nullptr),
                             _settings.cryptoLogoUrl);
}

QCoro::Task<QList<HeatmapSector>> GptStockRemoteDataSourceImpl::heatmap() {
    const QByteArray body = co_await _getBytes(QStringLiteral("/market/get-heatmap"), kNoQuery);
    std::optional<QList<HeatmapSector>> sectors = co_await readBytes(body, &heatmapFromBytes);
    if (sectors) co_return std::move(*sectors);
    // Reached only when the byte reader returned nullopt; the answer is then decoded in full from
    // the same body, without a second request.
    const Json answer = co_await decodedAnswer(body);
    co_return heatmapFromJson(answer);
}

QCoro::Task<QList<StockSearchResult>> GptStockRemoteDataSourceImpl::searchTickers(
    QString query, core::RequestCancel cancel) {
    const Query params{{"q", query}, {"n", QStringLiteral("25")}};
    // The one operation that can be cancelled; the others pass nullptr. The pointer refers to the
    // by-value parameter in this coroutine's frame, which lives until the request has been
    // awaited.
    const Json answer = co_await _get(QStringLiteral("/stock/ticker-search"), params, &cancel);
    StockSearchResponse response = stockSearchResponseFromJson(answer);
    // A missing status counts as success, since the parser reads it as empty text. The comparison
    // is case-sensitive: "success" passes, while "error" or "Success" throws and the results are
    // dropped.
    if (!response.status.isEmpty() && response.status != u"success")
        throw core::ServerException(QStringLiteral("Stock search failed."));
    // A member of a local is not moved implicitly on return, so without std::move the list would
    // be copied.
    co_return std::move(response.results);
}

}  // namespace tovik::gpt_stock
