/*
 * Turns loosely typed JSON into records and the records into entities, and writes the records back
 * to JSON. Reading goes field by field: a missing text becomes a default or stays absent, and a
 * list field of the wrong type throws. The records keep flags and dates nearly as they came, and
 * only the step to an entity interprets them. A space detail builds on the thread record for both
 * of its thread lists.
 */
#include "features/space/data/space_models.h"

#include "platform/json/json.h"
#include "platform/json/json_getters.h"
#include "platform/text/iso_time.h"

#include <algorithm>
#include <climits>

namespace tovik::space {
namespace {

using json::findText;

// An empty text counts as no date and is never given to the parser.
std::optional<QDateTime> dateOf(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return std::nullopt;
    return text::parseIso8601(*text);
}

// "1" and "true" in any case mean public; everything else, such as "0" or "yes", means private.
bool publicFlag(const QString& text) {
    return text == u"1" || text.toLower() == u"true";
}

std::optional<qint64> integerOf(const Json& map, std::string_view key) {
    const Json* v = json::member(map, key);
    if (!v || v->is_null()) return std::nullopt;
    // A number above the signed 64-bit range would turn negative in the conversion, so it gives
    // none instead.
    if (v->is_number_integer())
        return v->is_number_unsigned() && v->get<quint64>() > quint64(INT64_MAX)
                   ? std::nullopt
                   : std::optional<qint64>(v->get<qint64>());
    bool ok = false;
    // Other types go through their text: "12" gives 12, and what does not parse as a whole number
    // gives none, not 0.
    const qint64 parsed = json::asText(*v).toLongLong(&ok);
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

// The items of a list field; absent or null gives none, another type is a format error.
const Json* listField(const Json& map, std::string_view key) {
    // The result points into the given map and is valid only as long as that map is.
    const Json* v = json::member(map, key);
    if (!v || v->is_null()) return nullptr;
    if (!v->is_array())
        throw SpaceFormatError("SpaceDetailModel: \"" + std::string(key) + "\" is not a list");
    return v;
}

QList<QString> texts(const Json& map, std::string_view key) {
    QList<QString> out;
    if (const Json* list = listField(map, key))
        for (const Json& item : *list) out.append(json::asText(item));
    return out;
}

// An item that is not an object is dropped without a word, whereas a field that is no list throws
// in listField.
QList<SpaceThreadModel> threadsOf(const Json& map, std::string_view key) {
    QList<SpaceThreadModel> out;
    if (const Json* list = listField(map, key))
        for (const Json& item : *list)
            if (item.is_object()) out.append(SpaceThreadModel::fromJson(item));
    return out;
}

// An absent value is written as null, so the key is there in the output either way.
Json optionalText(const std::optional<QString>& v) {
    return v ? Json(json::toStdString(*v)) : Json();
}

Json textList(const QList<QString>& list) {
    Json out = Json::array();
    for (const QString& s : list) out.push_back(json::toStdString(s));
    return out;
}

// Falls back to "space_id" for records without "id"; with neither, the id is empty.
QString idOf(const Json& map) {
    if (auto id = findText(map, "id")) return *id;
    return findText(map, "space_id").value_or(QString());
}

// Strict: the number 1 and the text "true" do not count here.
bool isTrueValue(const Json* v) {
    return v && v->is_boolean() && v->get<bool>();
}

// The fields a list entry and a detail share, read and written alike.
template <class M>
void readHead(M& m, const Json& map) {
    // A record without the public flag is read as "0", which publicFlag takes as private.
    m.id = idOf(map);
    m.title = findText(map, "title").value_or(QString());
    m.spaceId = findText(map, "space_id");
    m.description = findText(map, "description");
    m.instructions = findText(map, "instructions");
    m.isPublic = findText(map, "is_public").value_or(QStringLiteral("0"));
}

// Writes the same keys readHead reads, so a head survives the way out and back. A new shared field
// belongs in both.
template <class M>
Json headOf(const M& m) {
    Json j = Json::object();
    j["id"] = json::toStdString(m.id);
    j["title"] = json::toStdString(m.title);
    j["space_id"] = optionalText(m.spaceId);
    j["description"] = optionalText(m.description);
    j["instructions"] = optionalText(m.instructions);
    j["is_public"] = json::toStdString(m.isPublic);
    return j;
}

}  // namespace

SpaceModel SpaceModel::fromJson(const Json& map) {
    SpaceModel m;
    readHead(m, map);
    m.updatedAt = findText(map, "updated_at");
    m.ownerId = findText(map, "owner_id");
    m.shareUserStatus = findText(map, "share_user_status");
    return m;
}

Json SpaceModel::toJson() const {
    Json j = headOf(*this);
    j["updated_at"] = optionalText(updatedAt);
    j["owner_id"] = optionalText(ownerId);
    j["share_user_status"] = optionalText(shareUserStatus);
    return j;
}

SpaceEntity SpaceModel::toEntity() const {
    // Filled by position, so the order here must follow the order of the entity's fields.
    return SpaceEntity{
        id,      title,          spaceId, description, instructions, publicFlag(isPublic), dateOf(updatedAt),
        ownerId, shareUserStatus};
}

// A thread's id may come under three names; the first found wins, in the order "chat_id",
// "message_id", "id".
SpaceThreadModel SpaceThreadModel::fromJson(const Json& map) {
    SpaceThreadModel m;
    if (auto v = findText(map, "chat_id"))
        m.chatId = *v;
    else if (auto w = findText(map, "message_id"))
        m.chatId = *w;
    else
        m.chatId = findText(map, "id").value_or(QString());
    m.prompt = findText(map, "prompt").value_or(QString());
    m.response = findText(map, "response").value_or(QString());
    m.timestamp = integerOf(map, "timestamp");
    m.humanised = findText(map, "humanised");
    // The second name is asked only when the first gave nothing.
    if (!m.humanised) m.humanised = findText(map, "humanised_timestamp");
    m.chatUserId = findText(map, "chat_user_id");
    m.spaceName = findText(map, "space_name");
    const Json* shared = json::member(map, "is_shared");
    // Shared when "is_shared" is true, 1 or "1", or when "shared" is true. A false "is_shared"
    // does not outweigh a true "shared".
    m.isShared = isTrueValue(shared) || isTrueValue(json::member(map, "shared")) ||
                 (shared && shared->is_number_integer() && shared->get<qint64>() == 1) ||
                 (shared && shared->is_string() && shared->get_ref<const std::string&>() == "1");
    return m;
}

// Whatever name a value was read under, it is written under one: "chat_id", "humanised", and
// "is_shared" as a boolean. fromJson reads all of these back.
Json SpaceThreadModel::toJson() const {
    Json j = Json::object();
    j["chat_id"] = json::toStdString(chatId);
    j["prompt"] = json::toStdString(prompt);
    j["response"] = json::toStdString(response);
    j["timestamp"] = timestamp ? Json(*timestamp) : Json();
    j["humanised"] = optionalText(humanised);
    j["chat_user_id"] = optionalText(chatUserId);
    j["space_name"] = optionalText(spaceName);
    j["is_shared"] = isShared;
    return j;
}

SpaceThreadEntity SpaceThreadModel::toEntity() const {
    return SpaceThreadEntity{chatId,     prompt,    response, timestamp, humanised,
                             chatUserId, spaceName, isShared, {}};
}

SpaceDetailModel SpaceDetailModel::fromJson(const Json& outer) {
    const Json* data = json::member(outer, "data");
    // Without an object under "data" the outer map itself is read, which is also the flat form
    // toJson writes.
    const Json& map = data && data->is_object() ? *data : outer;
    SpaceDetailModel m;
    readHead(m, map);
    const auto owner = integerOf(map, "is_owner");
    // An absent or unreadable flag counts as owner. The clamp keeps a large number from wrapping:
    // 4294967297 cut to 32 bits would be 1, an owner, but is held at INT_MAX, which toEntity takes
    // as not an owner.
    m.isOwner = owner ? int(std::clamp<qint64>(*owner, INT_MIN, INT_MAX)) : 1;
    m.encryptedSpaceId = findText(map, "encrypted_space_id");
    m.shareUserStatus = findText(map, "share_user_status");
    m.shareReqId = findText(map, "share_req_id");
    m.shareEmails = texts(map, "share_emails");
    m.threads = threadsOf(map, "thread_data");
    m.sharedThreads = threadsOf(map, "shared_thread_data");
    m.sharedChats = texts(map, "shared_chats");
    m.updatedAt = findText(map, "updated_at");
    m.ownerId = findText(map, "owner_id");
    return m;
}

Json SpaceDetailModel::toJson() const {
    Json j = headOf(*this);
    j["is_owner"] = isOwner;
    j["encrypted_space_id"] = optionalText(encryptedSpaceId);
    j["share_user_status"] = optionalText(shareUserStatus);
    j["share_req_id"] = optionalText(shareReqId);
    j["share_emails"] = textList(shareEmails);
    // Started as arrays so that empty lists are written as [] and not as null.
    Json own = Json::array(), shared = Json::array();
    for (const auto& t : threads) own.push_back(t.toJson());
    for (const auto& t : sharedThreads) shared.push_back(t.toJson());
    j["thread_data"] = own;
    j["shared_thread_data"] = shared;
    j["shared_chats"] = textList(sharedChats);
    j["updated_at"] = optionalText(updatedAt);
    j["owner_id"] = optionalText(ownerId);
    return j;
}

SpaceDetailEntity SpaceDetailModel::toEntity() const {
    SpaceDetailEntity e;
    e.id = id;
    e.title = title;
    e.spaceId = spaceId;
    e.description = description;
    e.instructions = instructions;
    e.isPublic = publicFlag(isPublic);
    // Only exactly 1 means owner; 0, 2 or a negative number does not.
    e.isOwner = isOwner == 1;
    e.encryptedSpaceId = encryptedSpaceId;
    e.shareUserStatus = shareUserStatus;
    e.shareReqId = shareReqId;
    e.shareEmails = shareEmails;
    // The digest is worked out here for each thread, so the cost of this call grows with the
    // number and length of the answers.
    for (const auto& t : threads) e.threads.append(t.toEntity().withDigest());
    for (const auto& t : sharedThreads) e.sharedThreads.append(t.toEntity().withDigest());
    e.sharedChats = sharedChats;
    e.updatedAt = dateOf(updatedAt);
    e.ownerId = ownerId;
    return e;
}

}  // namespace tovik::space
