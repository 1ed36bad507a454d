/*
 * Carries out the operations on spaces as posts to the server and turns the replies into records
 * or exceptions. A call gathers its fields, with the user's identity read at that moment, and
 * passes them through one sending helper that makes any reply a map. The reply is then checked for
 * success before its data is read. Where creating or editing brings no record back, one is put
 * together from what was sent. The object has to outlive its pending calls, since they use its
 * client and, after the reply, its members.
 */
#include "features/space/data/space_remote_data_source.h"

#include "core/errors/exceptions.h"
#include "core/network/api_client.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"
#include "platform/text/iso_time.h"
#include "platform/text/trim.h"

namespace tovik::space {
namespace {

Json str(const QString& s) {
    return Json(json::toStdString(s));
}

// Only a real boolean true counts; 1 or "true" does not.
bool isTrue(const Json& reply, std::string_view key) {
    const Json* v = json::member(reply, key);
    return v && v->is_boolean() && v->get<bool>();
}

// Every reply is read as a map; anything else is an empty one.
Json mapOf(const Json& reply) {
    return reply.is_object() ? reply : Json::object();
}

// Success when "success" or "status" is true; a failed reply without "message" also counts as
// a success, as the service has always been read.
void checkReply(const Json& reply, const QString& fallback, bool statusInData = false) {
    if (isTrue(reply, "success") || isTrue(reply, "status")) return;
    // Some replies carry their status one level down, under "data"; only callers that ask for it
    // have it looked at.
    if (statusInData && isTrue(json::getObject(reply, "data"), "status")) return;
    const Json* message = json::member(reply, "message");
    if (!message) return;
    // A message that is null still marks a failure, and the caller's fallback is then the text.
    // {"status": false, "message": "Full"} throws "Full".
    throw core::ServerException(message->is_null() ? fallback : json::asText(*message));
}

// Path and body are taken by value so that the coroutine's frame owns them while the post is under
// way. The client is a reference and must live until the reply is there.
QCoro::Task<Json> send(core::IApiClient& client, QString path, core::RequestBody body,
                       core::ApiBodyType type) {
    core::PostOptions o;  // named before the await
    o.body = std::move(body);
    o.bodyType = type;
    QCoro::Task<Json> posting = client.post(std::move(path), std::move(o));
    const Json reply = co_await posting;
    co_return mapOf(reply);
}

bool hasText(const std::optional<QString>& v) {
    return v && !v->isEmpty();
}

}  // namespace

SpaceRemoteDataSourceImpl::SpaceRemoteDataSourceImpl(std::shared_ptr<core::IApiClient> client,
                                                     SpaceIdentity identity, SpaceClock clock)
    : _client(std::move(client)), _identity(std::move(identity)), _clock(std::move(clock)) {}

// Asked for at each call and not stored, so a change of account shows in the next request. With no
// callback or no value the text is empty, and the field is still sent. The two below work alike.
QString SpaceRemoteDataSourceImpl::_uid() const {
    return _identity.uid ? text::trim(_identity.uid().value_or(QString())) : QString();
}
QString SpaceRemoteDataSourceImpl::_userId() const {
    return _identity.userId ? text::trim(_identity.userId().value_or(QString())) : QString();
}
QString SpaceRemoteDataSourceImpl::_email() const {
    return _identity.email ? text::trim(_identity.email().value_or(QString())) : QString();
}
// A clock given from outside decides the time, which makes new ids and update times predictable;
// without one the system's time is used.
QDateTime SpaceRemoteDataSourceImpl::now() const {
    return _clock ? _clock() : QDateTime::currentDateTime();
}

// The record used when the server confirms a change without sending the space back. It is marked
// private and updated now, so it may differ from the server's until the next load.
SpaceModel SpaceRemoteDataSourceImpl::localModel(const QString& id, std::optional<QString> spaceId,
                                                 const QString& title, std::optional<QString> description,
                                                 std::optional<QString> instructions) const {
    SpaceModel m;
    m.id = id;
    m.spaceId = std::move(spaceId);
    m.title = title;
    m.description = std::move(description);
    m.instructions = std::move(instructions);
    m.isPublic = QStringLiteral("0");
    m.updatedAt = text::toIso8601String(now().toLocalTime());
    return m;
}

// "Trips" at 1700000000000 ms gives "Trips-1700000000000". The time keeps spaces with the same
// title apart, down to the millisecond.
QString SpaceRemoteDataSourceImpl::newSpaceId(const QString& title) const {
    return title + u'-' + QString::number(now().toMSecsSinceEpoch());
}

QCoro::Task<QList<SpaceModel>> SpaceRemoteDataSourceImpl::getSpaces() {
    core::FormFields f{{QStringLiteral("uid"), str(_uid())}, {QStringLiteral("user_id"), str(_userId())}};
    QCoro::Task<Json> sending =
        send(*_client, QStringLiteral("getSpaces"), std::move(f), core::ApiBodyType::multipart);
    const Json reply = co_await sending;
    checkReply(reply, QStringLiteral("Failed to load spaces."));
    QList<SpaceModel> out;
    const Json* data = json::member(reply, "data");
    // A reply that passed the check but has no list gives an empty result and no error; items that
    // are not objects are skipped.
    if (data && data->is_array())
        for (const Json& item : *data)
            if (item.is_object()) out.append(SpaceModel::fromJson(item));
    co_return out;
}

QCoro::Task<SpaceModel> SpaceRemoteDataSourceImpl::createSpace(QString title,
                                                               std::optional<QString> description,
                                                               std::optional<QString> instructions) {
    // Made once, before sending, so the request and the local record carry the same id. A second
    // call would read the clock again and could give another.
    const QString id = newSpaceId(title);
    core::FormFields f{{QStringLiteral("uid"), str(_uid())},
                       {QStringLiteral("user_id"), str(_userId())},
                       {QStringLiteral("spaceTitle"), str(title)},
                       {QStringLiteral("space_id"), str(id)}};
    // Absent and empty are treated alike here: the field is left out of the request.
    if (hasText(description)) f.emplace_back(QStringLiteral("spaceDesc"), str(*description));
    if (hasText(instructions)) f.emplace_back(QStringLiteral("spaceInstructions"), str(*instructions));
    QCoro::Task<Json> sending =
        send(*_client, QStringLiteral("createSpace"), std::move(f), core::ApiBodyType::multipart);
    const Json reply = co_await sending;
    checkReply(reply, QStringLiteral("Failed to create space."));
    const Json* data = json::member(reply, "data");
    if (data && data->is_object()) co_return SpaceModel::fromJson(*data);
    // The id made above serves as both the record's id and its space id.
    co_return localModel(id, id, title, description, instructions);
}

QCoro::Task<SpaceModel> SpaceRemoteDataSourceImpl::updateSpace(QString id, QString title,
                                                               std::optional<QString> description,
                                                               std::optional<QString> instructions) {
    Json body = Json::object();
    body["id"] = str(id);
    body["title"] = str(title);
    // Unlike on creation, an absent text is sent as an empty one, so the server cannot tell "not
    // given" from "cleared".
    body["description"] = str(description.value_or(QString()));
    body["instructions"] = str(instructions.value_or(QString()));
    QCoro::Task<Json> sending = send(*_client, QStringLiteral("editSpaceDetails"), std::move(body),
                                     core::ApiBodyType::formUrlEncoded);
    const Json reply = co_await sending;
    checkReply(reply, QStringLiteral("Failed to update space."));
    const Json* data = json::member(reply, "data");
    if (data && data->is_object()) co_return SpaceModel::fromJson(*data);
    // The caller passes no separate space id, so the record has none here.
    co_return localModel(id, std::nullopt, title, description, instructions);
}

QCoro::Task<void> SpaceRemoteDataSourceImpl::deleteSpace(QString id) {
    Json body = Json::object();
    body["id"] = str(id);
    // The body type is chosen per call: JSON here, URL-encoded for the edit, multipart for the
    // others.
    QCoro::Task<Json> sending =
        send(*_client, QStringLiteral("deleteSpaceDetails"), std::move(body), core::ApiBodyType::json);
    const Json reply = co_await sending;
    checkReply(reply, QStringLiteral("Failed to delete space."));
}

QCoro::Task<std::optional<QString>> SpaceRemoteDataSourceImpl::shareSpace(QString email, QString spaceId) {
    // The address is trimmed before sending, so spaces around a typed one do not reach the server.
    core::FormFields f{{QStringLiteral("user_id"), str(_userId())},
                       {QStringLiteral("spaceid"), str(spaceId)},
                       {QStringLiteral("sharespaceemail"), str(text::trim(email))},
                       {QStringLiteral("requested_from"), str(_email())}};
    QCoro::Task<Json> sending =
        send(*_client, QStringLiteral("shareSpace"), std::move(f), core::ApiBodyType::multipart);
    const Json reply = co_await sending;
    // Has its own check in place of checkReply: the text "success" in any case is accepted as a
    // status, and a failed reply without a message throws here, where checkReply would let it
    // pass.
    const Json* status = json::member(reply, "status");
    const bool ok = isTrue(reply, "success") || isTrue(reply, "status") ||
                    (status && json::asText(*status).toLower() == u"success");
    const Json* m = json::member(reply, "message");
    const QString message = m ? text::trim(json::asText(*m)) : QString();
    if (!ok)
        throw core::ServerException(message.isEmpty() ? QStringLiteral("Failed to share space.") : message);
    // A blank message becomes no message, so the caller need not test for empty text.
    co_return message.isEmpty() ? std::nullopt : std::optional<QString>(message);
}

QCoro::Task<SpaceDetailModel> SpaceRemoteDataSourceImpl::getSpaceDetail(QString spaceId) {
    core::FormFields f{{QStringLiteral("uid"), str(_uid())},
                       {QStringLiteral("user_id"), str(_userId())},
                       {QStringLiteral("space_id"), str(spaceId)},
                       {QStringLiteral("email"), str(_email())}};
    QCoro::Task<Json> sending =
        send(*_client, QStringLiteral("app/viewSpace"), std::move(f), core::ApiBodyType::multipart);
    const Json reply = co_await sending;
    // Checked before reading, so a refusal comes out as a server error and not as an empty space.
    checkReply(reply, QStringLiteral("Failed to load space details."));
    const Json* data = json::member(reply, "data");
    // Without an object under "data" the whole reply is read as the space. A list field of the
    // wrong type throws SpaceFormatError from here, so callers can meet two kinds of exception.
    co_return SpaceDetailModel::fromJson(data && data->is_object() ? *data : reply);
}

QCoro::Task<void> SpaceRemoteDataSourceImpl::respondToInvitation(bool accept, QString shareId,
                                                                 QString spaceMasterId) {
    core::FormFields f{
        {QStringLiteral("share_id"), str(shareId)},
        {QStringLiteral("space_master_id"), str(spaceMasterId)},
        {QStringLiteral("email"), str(_email())},
        {QStringLiteral("action"), str(accept ? QStringLiteral("accept") : QStringLiteral("decline"))}};
    QCoro::Task<Json> sending =
        send(*_client, QStringLiteral("shareActionPerform"), std::move(f), core::ApiBodyType::multipart);
    const Json reply = co_await sending;
    // Passing true accepts {"data": {"status": true}, "message": "Joined"} too, which would
    // otherwise throw "Joined" as an error.
    checkReply(reply, QStringLiteral("Failed to respond to invitation."), true);
}

// The shared body of the three thread operations, which differ in path and fallback text. The
// fallback is held by value because it is needed only after the reply has come.
QCoro::Task<void> SpaceRemoteDataSourceImpl::threadAction(QString path, QString chatId, QString spaceId,
                                                          QString fallback) {
    core::FormFields f{{QStringLiteral("space_id"), str(spaceId)},
                       {QStringLiteral("chat_id"), str(chatId)},
                       {QStringLiteral("user_id"), str(_userId())}};
    QCoro::Task<Json> sending = send(*_client, std::move(path), std::move(f), core::ApiBodyType::multipart);
    const Json reply = co_await sending;
    checkReply(reply, fallback);
}

// Not a coroutine itself: it hands on the task of threadAction, and the arguments are moved along
// so that the inner frame owns them once this call has returned.
QCoro::Task<void> SpaceRemoteDataSourceImpl::makeThreadPrivate(QString chatId, QString spaceId) {
    return threadAction(QStringLiteral("makeChatPrivate"), std::move(chatId), std::move(spaceId),
                        QStringLiteral("Failed to make thread private."));
}
// Works like the one above; a failure comes out when the returned task is awaited, not at this
// call.
QCoro::Task<void> SpaceRemoteDataSourceImpl::shareThreadWithSpace(QString chatId, QString spaceId) {
    return threadAction(QStringLiteral("shareSpaceChat"), std::move(chatId), std::move(spaceId),
                        QStringLiteral("Failed to share thread with space."));
}
// Both ids are needed, since the request names the thread and the space it is to leave.
QCoro::Task<void> SpaceRemoteDataSourceImpl::removeThreadFromSpace(QString chatId, QString spaceId) {
    return threadAction(QStringLiteral("removeChatFromSpace"), std::move(chatId), std::move(spaceId),
                        QStringLiteral("Failed to remove thread from space."));
}

}  // namespace tovik::space
