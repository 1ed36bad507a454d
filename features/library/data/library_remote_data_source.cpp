/*
 * Sends the library's two requests as GETs through the API client and leaves it to readCreations
 * and readDeleted to interpret the replies.
 */
#include "features/library/data/library_remote_data_source.h"

#include "platform/json/json.h"

#include <QUrlQuery>

namespace tovik::library {
namespace {

// The query in the path keeps the parameters in the order given.
QString withQuery(const QString& path, const QList<std::pair<QString, QString>>& items) {
    QUrlQuery q;
    // Values are encoded before they are added, so that a separator inside one cannot start a new
    // parameter: "a&b" travels as "a%26b".
    for (const auto& [k, v] : items) q.addQueryItem(k, QString::fromLatin1(QUrl::toPercentEncoding(v)));
    return path + QLatin1Char('?') + q.toString(QUrl::FullyEncoded);
}

}  // namespace

LibraryRemoteDataSourceImpl::LibraryRemoteDataSourceImpl(std::shared_ptr<core::IApiClient> client)
    : _client(std::move(client)) {}

QCoro::Task<QList<LibraryCreationModel>> LibraryRemoteDataSourceImpl::fetchCreations(QString userId) {
    QCoro::Task<Json> getting = _client->get(withQuery(QStringLiteral("library"), {{QStringLiteral("user_id"), userId}}));
    const Json reply = co_await getting;
    co_return readCreations(reply);
}

// False means the service answered without a "success" status; whatever the client throws passes
// through to the awaiting caller.
QCoro::Task<bool> LibraryRemoteDataSourceImpl::deleteCreation(QString imageId, QString userId) {
    QCoro::Task<Json> getting = _client->get(withQuery(
        QStringLiteral("delete_image"), {{QStringLiteral("user_id"), userId}, {QStringLiteral("image_id"), imageId}}));
    const Json reply = co_await getting;
    co_return readDeleted(reply);
}

}  // namespace tovik::library
