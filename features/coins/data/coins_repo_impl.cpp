#include "features/coins/data/coins_repo_impl.h"

#include "features/coins/data/coins_models.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"

namespace tovik::coins {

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

CoinsRepoImpl::CoinsRepoImpl(std::shared_ptr<CoinsRemoteDataSource> source) : _source(std::move(source)) {}

QCoro::Task<CoinDashboardEntity> CoinsRepoImpl::getCoinsDashboard() {
    std::exception_ptr error;
    try {
        QCoro::Task<Json> loading = _source->getCoinsData();
        const Json reply = co_await loading;
        co_return coinDashboardFromJson(core::jsonMap(json::getObject(reply, "data")));
    } catch (...) {
        error = std::current_exception();
    }
    throw coinsFailureOf(error);
}

QCoro::Task<qint64> CoinsRepoImpl::getAvailableCoins() {
    std::exception_ptr error;
    try {
        QCoro::Task<qint64> loading = _source->getAvailableCoins();
        auto result = co_await loading;
        co_return result;
    } catch (...) {
        error = std::current_exception();
    }
    throw coinsFailureOf(error);
}

QCoro::Task<std::optional<QString>> CoinsRepoImpl::getReferralLink() {
    std::exception_ptr error;
    try {
        QCoro::Task<std::optional<QString>> loading = _source->getReferralLink();
        auto result = co_await loading;
        co_return result;
    } catch (...) {
        error = std::current_exception();
    }
    throw coinsFailureOf(error);
}

QCoro::Task<QString> CoinsRepoImpl::redeemCoins() {
    std::exception_ptr error;
    try {
        QCoro::Task<QString> sending = _source->redeemCoins();
        auto result = co_await sending;
        co_return result;
    } catch (...) {
        error = std::current_exception();
    }
    throw coinsFailureOf(error);
}

QCoro::Task<QString> CoinsRepoImpl::sendInviteEmail(QString email) {
    std::exception_ptr error;
    try {
        QCoro::Task<QString> sending = _source->sendInviteEmail(std::move(email));
        auto result = co_await sending;
        co_return result;
    } catch (...) {
        error = std::current_exception();
    }
    throw coinsFailureOf(error);
}

}  // namespace tovik::coins
