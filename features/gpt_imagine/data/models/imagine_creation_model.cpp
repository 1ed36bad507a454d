/*
 * Translates a creation between the history endpoint's map and the entity through one table that
 * pairs keys with fields. Reading and writing both hand that table to the shared record helpers,
 * so the two directions cannot drift apart. Two codecs cover the fields whose form differs from
 * plain optional text: the flags and the id.
 */
#include "features/gpt_imagine/data/models/imagine_creation_model.h"

#include "features/assistant_kit/data/reply_records.h"
#include "platform/json/json_getters.h"

namespace tovik::gpt_imagine {
namespace {

bool flagOf(const Json& map, std::string_view key) {
    const Json* v = json::member(map, key);
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    // Only the exact text "1" counts as set: "true", "0" and the number 1 all give false, as does
    // a missing key.
    return v->is_string() && v->get<std::string>() == "1";
}

// A flag written back as "1" or "0".
struct FlagCodec {
    static bool read(const Json& map, const char* key) { return flagOf(map, key); }
    static Json write(bool flag) { return Json(flag ? "1" : "0"); }
};
// The creation's id: "" when missing, and always written as a text.
struct IdCodec {
    static QString read(const Json& map, const char* key) {
        return json::findText(map, key).value_or(QString());
    }
    static Json write(const QString& id) { return json::toStdString(id); }
};

using assistant_kit::replyMember;
using C = ImagineCreationEntity;
// A new field needs an entry here to be both read and written. The keys are the endpoint's own
// spelling, "vedimgurl" included, so correcting one would lose its value.
constexpr std::tuple kCreationMembers{replyMember<IdCodec>("id", &C::creationId),
                                      replyMember("user_id", &C::ownerId),
                                      replyMember("chat_id", &C::conversationId),
                                      replyMember("prompt", &C::requestPrompt),
                                      replyMember("s3_url", &C::sourceImageUrl),
                                      replyMember<FlagCodec>("is_fav", &C::isFavourite),
                                      replyMember<FlagCodec>("is_deleted", &C::isDeleted),
                                      replyMember("uploaded_at", &C::uploadTime),
                                      replyMember<FlagCodec>("isvideo", &C::isVideo),
                                      replyMember("image_type", &C::imageKind),
                                      replyMember("vedimgurl", &C::videoUrl),
                                      replyMember("videoid", &C::videoJobId),
                                      replyMember("v_upload_status", &C::uploadStatus)};

}  // namespace

ImagineCreationEntity creationFromJson(const Json& map) {
    return assistant_kit::readRecord<ImagineCreationEntity>(map, kCreationMembers);
}

Json creationToJson(const ImagineCreationEntity& c) {
    return assistant_kit::writeRecord(c, kCreationMembers);
}

}  // namespace tovik::gpt_imagine
