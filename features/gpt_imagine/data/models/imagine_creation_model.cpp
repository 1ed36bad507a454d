#include "features/gpt_imagine/data/models/imagine_creation_model.h"

#include "features/assistant_kit/data/reply_fields.h"
#include "platform/json/json_getters.h"

namespace tovik::gpt_imagine {
namespace {

bool flagOf(const Json& map, std::string_view key) {
    const Json* v = json::member(map, key);
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    return v->is_string() && v->get<std::string>() == "1";
}

using assistant_kit::textOrNull;

}  // namespace

ImagineCreationEntity creationFromJson(const Json& map) {
    ImagineCreationEntity c;
    c.creationId = json::findText(map, "id").value_or(QString());
    c.ownerId = json::findText(map, "user_id");
    c.conversationId = json::findText(map, "chat_id");
    c.requestPrompt = json::findText(map, "prompt");
    c.sourceImageUrl = json::findText(map, "s3_url");
    c.isFavourite = flagOf(map, "is_fav");
    c.isDeleted = flagOf(map, "is_deleted");
    c.uploadTime = json::findText(map, "uploaded_at");
    c.isVideo = flagOf(map, "isvideo");
    c.imageKind = json::findText(map, "image_type");
    c.videoUrl = json::findText(map, "vedimgurl");
    c.videoJobId = json::findText(map, "videoid");
    c.uploadStatus = json::findText(map, "v_upload_status");
    return c;
}

Json creationToJson(const ImagineCreationEntity& c) {
    const auto flag = [](bool b) { return Json(b ? "1" : "0"); };
    Json j = Json::object();
    j["id"] = json::toStdString(c.creationId);
    j["user_id"] = textOrNull(c.ownerId);
    j["chat_id"] = textOrNull(c.conversationId);
    j["prompt"] = textOrNull(c.requestPrompt);
    j["s3_url"] = textOrNull(c.sourceImageUrl);
    j["is_fav"] = flag(c.isFavourite);
    j["is_deleted"] = flag(c.isDeleted);
    j["uploaded_at"] = textOrNull(c.uploadTime);
    j["isvideo"] = flag(c.isVideo);
    j["image_type"] = textOrNull(c.imageKind);
    j["vedimgurl"] = textOrNull(c.videoUrl);
    j["videoid"] = textOrNull(c.videoJobId);
    j["v_upload_status"] = textOrNull(c.uploadStatus);
    return j;
}

}  // namespace tovik::gpt_imagine
