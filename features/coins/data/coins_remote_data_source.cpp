/*
 * Sends the coins requests and turns each reply into a value or a ServerException with words for
 * the user. Replies are first brought to null or an object, then judged by one of two rules:
 * reading calls fail only on a missing reply or an unflagged message, while actions fail unless a
 * flag confirms them.
 */
#include "features/coins/data/coins_remote_data_source.h"

#include "core/errors/exceptions.h"
#include "core/network/api_client.h"
#include "features/coins/data/coins_models.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"
#include "platform/text/trim.h"

namespace tovik::coins {
namespace {

// A flag counts only as the JSON value true (not "true", not 1).
bool isTrue(const Json& reply, std::string_view key) {
    const Json* v = json::member(reply, key);
    return v && v->is_boolean() && v->get<bool>();
}

// No reply (null) stays null; any other value that is not an object reads as an empty one.
Json mapOf(const Json& reply) {
    // Keeping null apart lets both checks below tell a missing reply from a strange one. A bare
    // list, say, becomes {}, which passes checkRead but fails as an action.
    if (reply.is_null() || reply.is_object()) return reply;
    return Json::object();
}

// The reading calls: a failure only when neither flag is set and a "message" is there.
void checkRead(const Json& reply, const QString& fallback) {
    // With neither flag set, {"success": false} alone passes, {"message": null} throws the
    // fallback, and a message with content throws its own text.
    if (reply.is_null()) throw core::ServerException(fallback);
    if (isTrue(reply, "success") || isTrue(reply, "status")) return;
    const Json* message = json::member(reply, "message");
    if (!message) return;
    throw core::ServerException(message->is_null() ? fallback : json::asText(*message));
}

// The actions: success only with a flag set.
QString actionText(const Json& reply, const QString& noReply, const QString& succeeded,
                   const QString& failed) {
    if (reply.is_null()) throw core::ServerException(noReply);
    // The server's own message is preferred in both outcomes; the caller's words fill in when none
    // is found.
    const std::optional<QString> message = json::findText(reply, "message");
    if (isTrue(reply, "success") || isTrue(reply, "status")) return message.value_or(succeeded);
    throw core::ServerException(message.value_or(failed));
}

// `path` is taken by value so that it lives in the coroutine's frame. `client` is only a
// reference, and the caller must keep it alive.
QCoro::Task<Json> postEmpty(core::IApiClient& client, QString path) {
    core::PostOptions o;  // named before the await
    QCoro::Task<Json> posting = client.post(std::move(path), std::move(o));
    const Json reply = co_await posting;
    co_return mapOf(reply);
}

// The words of an action's answer (see actionText).
QCoro::Task<QString> actionAnswer(QCoro::Task<Json> call, QString noReply, QString succeeded,
                                  QString failed) {
    // The texts are by-value parameters because they are needed after this suspension, when the
    // caller's temporaries are gone. A failure thrown by actionText comes out where the returned
    // task is awaited.
    const Json answer = co_await call;
    co_return actionText(mapOf(answer), noReply, succeeded, failed);
}

}  // namespace

CoinsRemoteDataSourceImpl::CoinsRemoteDataSourceImpl(std::shared_ptr<core::IApiClient> client)
    : _client(std::move(client)) {}

QCoro::Task<Json> CoinsRemoteDataSourceImpl::getCoinsData() {
    QCoro::Task<Json> posting = postEmpty(*_client, QStringLiteral("app/get_coins_data"));
    const Json reply = co_await posting;
    checkRead(reply, QStringLiteral("Failed to load coins data."));
    const Json* data = json::member(reply, "data");
    // Checked even after a success flag, since the dashboard cannot be read without an object
    // here. The server's message, if there is one, explains the failure.
    if (!data || !data->is_object())
        throw core::ServerException(
            json::findText(reply, "message").value_or(QStringLiteral("Invalid coins data received.")));
    // Returns the whole reply, not just "data"; coinDashboardFromJson expects the inner object, so
    // the caller has to take it out.
    co_return reply;
}

QCoro::Task<qint64> CoinsRemoteDataSourceImpl::getAvailableCoins() {
    QCoro::Task<Json> posting = postEmpty(*_client, QStringLiteral("app/get-available-coins"));
    const Json reply = co_await posting;
    checkRead(reply, QStringLiteral("Failed to fetch available coins."));
    // The count itself is in "data". When it is absent or unreadable the result is 0, not an
    // error.
    co_return parseCoinCount(json::member(reply, "data"));
}

QCoro::Task<std::optional<QString>> CoinsRemoteDataSourceImpl::getReferralLink() {
    QCoro::Task<Json> posting = postEmpty(*_client, QStringLiteral("app/generate_referral_link"));
    const Json reply = co_await posting;
    checkRead(reply, QStringLiteral("Failed to fetch referral link."));
    // A reply that passes the check but has no "response" gives nullopt, so callers must be ready
    // for a missing link.
    co_return json::findText(reply, "response");
}

QCoro::Task<QString> CoinsRemoteDataSourceImpl::redeemCoins() {
    core::GetOptions o;  // named before the await
    QCoro::Task<Json> getting = _client->get(QStringLiteral("app/redeem_coins"), std::move(o));
    // No coroutine itself: it passes the pending call on and returns actionAnswer's task, which
    // checks the reply. A reply without a true flag is a failure here, even if it carries no
    // message.
    return actionAnswer(std::move(getting), QStringLiteral("Unable to redeem coins."),
                        QStringLiteral("Coins redeemed successfully!"),
                        QStringLiteral("Unable to redeem coins at this time."));
}

QCoro::Task<QString> CoinsRemoteDataSourceImpl::sendInviteEmail(QString email) {
    core::PostOptions o;  // named before the await
    // The address is trimmed before it goes into the form, so spaces around the typed text are not
    // sent.
    o.body = core::FormFields{{QStringLiteral("email_id"), Json(json::toStdString(text::trim(email)))}};
    o.bodyType = core::ApiBodyType::formUrlEncoded;
    QCoro::Task<Json> posting = _client->post(QStringLiteral("app/send_invite_email"), std::move(o));
    return actionAnswer(std::move(posting), QStringLiteral("Unable to send invitation email."),
                        QStringLiteral("Invitation email sent successfully!"),
                        QStringLiteral("Unable to send invitation email."));
}

}  // namespace tovik::coins
