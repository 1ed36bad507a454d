/*
 * Passes each call on to the data source and turns what it throws into a CoinsFailure. Four
 * methods wrap the source's task in asCoins; the dashboard awaits the reply itself, since it must
 * also build the entity from it. Both paths end in coinsFailureOf.
 */
#include "features/coins/data/coins_repo_impl.h"

#include "features/coins/data/coins_models.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"

namespace tovik::coins {

// `error` must not be null, as rethrowing a null pointer is undefined. CoinsFailure stands before
// its base core::Failure, and std::exception after the named types, because the first matching
// handler wins.
CoinsFailure coinsFailureOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const CoinsFailure& f) {
        return f;
    } catch (const core::ServerException& e) {
        return CoinsFailure(e.message());
    } catch (const core::ApiException& e) {
        return CoinsFailure(e.toString());
    } catch (const core::Failure& f) {
        return CoinsFailure(f.message());
    } catch (const std::exception& e) {
        return CoinsFailure(QString::fromUtf8(e.what()));
    } catch (...) {
        return CoinsFailure(QStringLiteral("Unknown error"));
    }
}

namespace {

// The value of `call`, or its failure as a CoinsFailure.
template <typename T>
QCoro::Task<T> asCoins(QCoro::Task<T> call) {
    std::exception_ptr error;
    try {
        T result = co_await call;
        co_return result;
    } catch (...) {
        error = std::current_exception();
    }
    throw coinsFailureOf(error);
}

}  // namespace

CoinsRepoImpl::CoinsRepoImpl(std::shared_ptr<CoinsRemoteDataSource> source) : _source(std::move(source)) {}

QCoro::Task<CoinDashboardEntity> CoinsRepoImpl::getCoinsDashboard() {
    std::exception_ptr error;
    try {
        QCoro::Task<Json> loading = _source->getCoinsData();
        const Json reply = co_await loading;
        // Read inside the try, so an error thrown while reading "data" or building the entity also
        // becomes a CoinsFailure.
        co_return coinDashboardFromJson(core::jsonMap(json::getObject(reply, "data")));
    } catch (...) {
        error = std::current_exception();
    }
    throw coinsFailureOf(error);
}

QCoro::Task<qint64> CoinsRepoImpl::getAvailableCoins() {
    return asCoins(_source->getAvailableCoins());
}

QCoro::Task<std::optional<QString>> CoinsRepoImpl::getReferralLink() {
    return asCoins(_source->getReferralLink());
}

QCoro::Task<QString> CoinsRepoImpl::redeemCoins() {
    return asCoins(_source->redeemCoins());
}

QCoro::Task<QString> CoinsRepoImpl::sendInviteEmail(QString email) {
    return asCoins(_source->sendInviteEmail(std::move(email)));
}

}  // namespace tovik::coins
