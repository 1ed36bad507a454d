/*
 * Forwards each market-data operation to the shared data source and returns its task wrapped in
 * guard. The public methods are plain functions, not coroutines: they start the source's call and
 * hand its task over, and guard alone awaits it. A value passes through as it came, while an error
 * is turned into text by gptStockFailureMessage and thrown as a GptStockFailure.
 */
#include "features/gpt_stock/data/gpt_stock_repo_impl.h"

namespace tovik::gpt_stock {
namespace {

// Awaits the source's call: a cancellation passes on, anything else becomes the failure (no retry,
// no log, no cache).
template <typename T>
QCoro::Task<T> guard(QCoro::Task<T> call) {
    // Held outside the try so that the error outlives its handler and can be turned into text
    // after the catch blocks.
    std::exception_ptr error;
    try {
        co_return co_await std::move(call);
    } catch (const core::RequestCancelledException&) {
        // Must stand before the catch-all, or a cancelled search would reach the caller as a
        // failure message; the bare throw keeps the exception object.
        throw;
    } catch (...) {
        error = std::current_exception();
    }
    throw GptStockFailure(gptStockFailureMessage(error));
}

}  // namespace

// Rethrows the error only to pick its text by type. Handlers are tried from top to bottom, so a
// general type must stay below those derived from it. The pointer must not be null, which
// std::rethrow_exception requires.
QString gptStockFailureMessage(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const core::ServerException& e) {
        return e.message();
    } catch (const core::NetworkException& e) {
        return e.message();
    } catch (const core::ApiException& e) {
        return e.toString();  // UnauthorizedException and the rest: their text form
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        // Reached when the thrown object is not a std::exception, such as a plain int.
        return QStringLiteral("An unexpected error occurred");
    }
}

GptStockRepoImpl::GptStockRepoImpl(std::shared_ptr<GptStockRemoteDataSource> source)
    : _source(std::move(source)) {}

QCoro::Task<StockProfile> GptStockRepoImpl::profile(QString symbol) {
    return guard(_source->profile(symbol));
}

QCoro::Task<QList<StockPeer>> GptStockRepoImpl::peers(QString symbol) {
    return guard(_source->peers(symbol));
}

// Both arguments are QString, so swapping range and symbol would still compile.
QCoro::Task<StockChart> GptStockRepoImpl::chart(QString range, QString symbol) {
    return guard(_source->chart(range, symbol));
}

QCoro::Task<MarketMovers> GptStockRepoImpl::movers() {
    return guard(_source->movers());
}

QCoro::Task<StockFinancials> GptStockRepoImpl::financials(QString symbol) {
    return guard(_source->financials(symbol));
}

QCoro::Task<StockAnalysis> GptStockRepoImpl::analysis(QString symbol) {
    return guard(_source->analysis(symbol));
}

QCoro::Task<QList<HistoricalRow>> GptStockRepoImpl::historical(QString symbol) {
    return guard(_source->historical(symbol));
}

QCoro::Task<QList<PredictionQuestion>> GptStockRepoImpl::symbolPredictions(QString symbol) {
    return guard(_source->symbolPredictions(symbol));
}

QCoro::Task<QList<HolderTrade>> GptStockRepoImpl::holders(QString symbol) {
    return guard(_source->holders(symbol));
}

QCoro::Task<QList<EarningsItem>> GptStockRepoImpl::symbolEarnings(QString symbol) {
    return guard(_source->symbolEarnings(symbol));
}

QCoro::Task<QList<EarningsItem>> GptStockRepoImpl::earnings(QString day) {
    return guard(_source->earnings(day));
}

QCoro::Task<QList<PredictionQuestion>> GptStockRepoImpl::predictions(int limit, QString sector) {
    return guard(_source->predictions(limit, sector));
}

QCoro::Task<QList<PoliticianTrade>> GptStockRepoImpl::politicianTrades() {
    return guard(_source->politicianTrades());
}

// An empty optional is a successful answer here, not an error, so guard passes it on.
QCoro::Task<std::optional<MarketSentiment>> GptStockRepoImpl::marketSentiment() {
    return guard(_source->marketSentiment());
}

QCoro::Task<QList<StockQuote>> GptStockRepoImpl::marketQuotes() {
    return guard(_source->marketQuotes());
}

QCoro::Task<QList<MarketSector>> GptStockRepoImpl::fixedIncome() {
    return guard(_source->fixedIncome());
}

QCoro::Task<QList<MarketSector>> GptStockRepoImpl::equitySectors() {
    return guard(_source->equitySectors());
}

QCoro::Task<QList<CryptoQuote>> GptStockRepoImpl::cryptoList() {
    return guard(_source->cryptoList());
}

QCoro::Task<QList<CryptoQuote>> GptStockRepoImpl::topCrypto() {
    return guard(_source->topCrypto());
}

QCoro::Task<QList<HeatmapSector>> GptStockRepoImpl::heatmap() {
    return guard(_source->heatmap());
}

QCoro::Task<QList<StockSearchResult>> GptStockRepoImpl::searchTickers(QString query, core::RequestCancel cancel) {
    return guard(_source->searchTickers(query, cancel));
}

}  // namespace tovik::gpt_stock
