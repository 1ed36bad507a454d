#include "features/deals/data/deals_remote_data_source.h"

#include "core/network/api_client.h"
#include "features/deals/data/deals_mapper.h"
#include "features/deals/domain/deal_entity.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"

#include <QDebug>
#include <QUrl>

namespace tovik::deals {
namespace {

Json str(const QString& s) {
    return Json(json::toStdString(s));
}

QCoro::Task<Json> postForm(core::IApiClient& client, QString path, core::FormFields fields) {
    core::PostOptions o;  // named before the await
    o.body = std::move(fields);
    o.bodyType = core::ApiBodyType::formUrlEncoded;
    QCoro::Task<Json> posting = client.post(std::move(path), std::move(o));
    const Json reply = co_await posting;
    co_return reply.is_object() ? reply : Json::object();
}

}  // namespace

DealsRemoteDataSourceImpl::DealsRemoteDataSourceImpl(std::shared_ptr<core::IApiClient> client)
    : _client(std::move(client)) {}

QCoro::Task<Json> DealsRemoteDataSourceImpl::getDealsRaw(QString userId, std::optional<QString> alphabet,
                                                         std::optional<QString> category) {
    const DealsListRequest request{userId, alphabet, category};
    QString path = QStringLiteral("app/dealsData");
    core::FormFields fields{{QStringLiteral("user_id"), str(userId)}};
    if (request.hasAlphabet()) {
        // The letter is one path segment ("0-9" included); nothing of it may reach another path.
        path += u'/' + QString::fromLatin1(QUrl::toPercentEncoding(*alphabet));
        fields.emplace_back(QStringLiteral("search"), str(*alphabet == kDigitsLetter ? QString() : *alphabet));
    }
    if (isRealCategory(category)) fields.emplace_back(QStringLiteral("category"), str(*category));
    QCoro::Task<Json> posting = postForm(*_client, std::move(path), std::move(fields));
    const Json reply = co_await posting;
    if (DealsResponseMapper::isFlagSet(reply, "status") || DealsResponseMapper::isFlagSet(reply, "success") || DealsResponseMapper::isNoDealsResponse(reply))
        co_return reply;
    const Json* message = json::member(reply, "message");
    if (!message) co_return reply;
    throw core::ServerException(message->is_null() ? QStringLiteral("Failed to load deals.") : json::asText(*message));
}

QCoro::Task<Json> DealsRemoteDataSourceImpl::searchDealsRaw(QString category, QString search, QString userId) {
    core::FormFields fields{{QStringLiteral("user_id"), str(userId)}, {QStringLiteral("search"), str(search)}};
    if (isRealCategory(category)) fields.emplace_back(QStringLiteral("category"), str(category));
    QCoro::Task<Json> posting = postForm(*_client, QStringLiteral("app/dealsData"), std::move(fields));
    const Json reply = co_await posting;
    co_return reply;
}

QCoro::Task<void> DealsRemoteDataSourceImpl::storeExitClick(QString email, QString ip, QString merchant,
                                                            QString redirectUrl) {
    core::FormFields fields{{QStringLiteral("merchant"), str(merchant)},
                            {QStringLiteral("redirect_url"), str(redirectUrl)},
                            {QStringLiteral("email"), str(email)},
                            {QStringLiteral("ip"), str(ip)}};
    try {
        QCoro::Task<Json> posting = postForm(*_client, QStringLiteral("app/store-exit-clicks"), std::move(fields));
        co_await posting;
    } catch (const std::exception&) {
        // The click is a report; a lost one changes nothing for the person.
    }
}

}  // namespace tovik::deals
