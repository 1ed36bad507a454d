#include "features/deals/data/deals_repo_impl.h"

#include "core/storage/local_store.h"
#include "core/user/user_provider.h"
#include "features/deals/data/deals_mapper.h"
#include "platform/json/json.h"
#include "platform/text/trim.h"

namespace tovik::deals {
namespace {

DealsFailure failureOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const DealsFailure& f) {
        return f;
    } catch (const core::ServerException& e) {
        return DealsFailure(e.message());
    } catch (const core::ApiException& e) {
        return DealsFailure(e.toString());
    } catch (const std::exception& e) {
        return DealsFailure(QString::fromUtf8(e.what()));
    } catch (...) {
        return DealsFailure(QStringLiteral("Unknown error"));
    }
}

QList<DealEntity> searchOnDevice(const QList<DealEntity>& deals, const QString& category, const QString& query) {
    const QString q = text::trim(query).toLower();
    const bool byCategory = isRealCategory(category);
    const QString wanted = category.toLower();
    QList<DealEntity> out;
    for (const DealEntity& d : deals) {
        const QString c = d.category.toLower();
        if (!d.name.toLower().contains(q) && !c.contains(q)) continue;
        if (byCategory && c != wanted) continue;
        out.append(d);
    }
    return out;
}

}  // namespace

DealsIdentity sessionIdentity() {
    DealsIdentity id;
    id.userId = [] {
        const auto& user = core::UserProvider::currentUser();
        return user ? text::trim(user->userId()) : QString();
    };
    id.email = [] {
        const auto& user = core::UserProvider::currentUser();
        return user ? user->email() : QString();
    };
    id.ipAddress = [] {
        try {
            return core::LocalStore::ipAddress().value().value_or(QString());
        } catch (const std::exception&) {
            return QString();
        }
    };
    return id;
}

DealsRepoImpl::DealsRepoImpl(std::shared_ptr<DealsRemoteDataSource> source, DealsIdentity identity)
    : _source(std::move(source)),
      _identity(std::move(identity)),
      _cachedResponse(std::make_shared<std::optional<Json>>()) {}

const std::optional<Json>& DealsRepoImpl::cachedResponse() const {
    return *_cachedResponse;
}

QString DealsRepoImpl::_currentUserId() const {
    return _identity.userId ? text::trim(_identity.userId()) : QString();
}

QCoro::Task<QList<DealEntity>> DealsRepoImpl::getDeals(std::optional<QString> alphabet,
                                                       std::optional<QString> category) {
    const bool unfiltered = !isRealLetter(alphabet) && !isRealCategory(category);
    std::exception_ptr error;
    Json reply;
    try {
        QCoro::Task<Json> loading = _source->getDealsRaw(_currentUserId(), alphabet, category);
        reply = co_await loading;
    } catch (...) {
        error = std::current_exception();
    }
    if (error) throw failureOf(error);
    QList<DealEntity> deals = DealsResponseMapper::fromResponse(reply);
    if (unfiltered) {
        *_cachedResponse = std::move(reply);
        _cachedDeals = deals;
    }
    if (isRealCategory(category)) {
        const QString wanted = text::trim(*category).toLower();
        deals.removeIf([&](const DealEntity& d) { return text::trim(d.category).toLower() != wanted; });
    }
    if (isRealLetter(alphabet)) {
        const QString letter = *alphabet;
        deals.removeIf([&](const DealEntity& d) { return !nameMatchesLetter(d.name, letter); });
    }
    co_return deals;
}

QCoro::Task<QStringList> DealsRepoImpl::getCategories() {
    if (!_cachedResponse->has_value()) {
        bool failed = false;
        try {
            QCoro::Task<Json> loading = _source->getDealsRaw(_currentUserId(), std::nullopt, std::nullopt);
            Json reply = co_await loading;
            *_cachedResponse = std::move(reply);
        } catch (...) {
            failed = true;
        }
        if (failed) co_return QStringList{kAllCategories};
    }
    co_return DealsResponseMapper::categoriesFromResponse(**_cachedResponse);
}

QCoro::Task<QList<DealEntity>> DealsRepoImpl::searchDeals(QString category, QString query) {
    QList<DealEntity> found;
    try {
        QCoro::Task<Json> searching = _source->searchDealsRaw(category, query, _currentUserId());
        const Json reply = co_await searching;
        found = DealsResponseMapper::fromResponse(reply);
    } catch (...) {
        found.clear();
    }
    if (!found.isEmpty()) co_return found;
    co_return searchOnDevice(_cachedDeals, category, query);
}

QCoro::Task<void> DealsRepoImpl::recordExitClick(QString merchant, QString redirectUrl) {
    const QString url = fillShopperPlaceholder(redirectUrl, _currentUserId());
    const QString email = _identity.email ? _identity.email() : QString();
    const QString ip = _identity.ipAddress ? _identity.ipAddress() : QString();
    QCoro::Task<void> sending = _source->storeExitClick(email, ip, merchant, url);
    co_await sending;
}

}  // namespace tovik::deals
