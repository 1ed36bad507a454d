#include "features/gpt_music/data/music_wire.h"

#include "core/network/api_client.h"
#include "features/assistant_kit/data/direct_addresses.h"
#include "features/assistant_kit/data/form_posts.h"
#include "features/assistant_kit/data/identity_form.h"
#include "features/assistant_kit/data/reply_fields.h"
#include "features/assistant_kit/data/reply_lists.h"
#include "platform/json/json_getters.h"
#include "platform/text/trim.h"

#include <QUrl>

#include <algorithm>

namespace tovik::gpt_music {
namespace {

using assistant_kit::firstText;

using core::FormFields;

std::optional<QString> trimmedAddress(const std::optional<QString>& s) {
    if (!s) return s;
    return upgradedAddress(*s);
}

}  // namespace

QString upgradedAddress(const QString& address) {
    QString t = text::trim(address);
    if (!t.startsWith(QLatin1String("http://"))) return t;
    // This machine keeps plain http: the local stand-in of the services has no certificate.
    if (assistant_kit::isThisMachine(QUrl(t).host())) return t;
    return QStringLiteral("https://") + t.mid(7);
}

FormFields musicAiForm(const QString& prompt, const std::optional<QString>& styles,
                       const std::optional<QString>& lyrics, bool vocalOnly, const QString& gender,
                       const assistant_kit::AssistantIdentity& id) {
    FormFields f;
    f.emplace_back(QStringLiteral("prompt"), assistant_kit::formText(text::trim(prompt)));
    if (styles && !styles->isEmpty())
        f.emplace_back(QStringLiteral("styles"), assistant_kit::formText(*styles));
    if (lyrics && !text::trim(*lyrics).isEmpty())
        f.emplace_back(QStringLiteral("lyrics"), assistant_kit::formText(text::trim(*lyrics)));
    f.emplace_back(QStringLiteral("instrumental"),
                   assistant_kit::formText(vocalOnly ? QStringLiteral("0") : QStringLiteral("1")));
    f.emplace_back(QStringLiteral("vocal_only"),
                   assistant_kit::formText(vocalOnly ? QStringLiteral("1") : QStringLiteral("0")));
    if (!gender.isEmpty()) f.emplace_back(QStringLiteral("gender"), assistant_kit::formText(gender));
    f.emplace_back(QStringLiteral("conversionType"), assistant_kit::formText(QStringLiteral("MUSIC_AI")));
    assistant_kit::appendIdentity(f, id);
    return f;
}

FormFields lyricsForm(const QString& prompt, const assistant_kit::AssistantIdentity& id) {
    FormFields f;
    f.emplace_back(QStringLiteral("prompt"), assistant_kit::formText(text::trim(prompt)));
    f.emplace_back(QStringLiteral("conversionType"),
                   assistant_kit::formText(QStringLiteral("LYRICS_GENERATOR")));
    assistant_kit::appendIdentity(f, id);
    return f;
}

FormFields soundForm(const QString& prompt, int lengthSeconds, const assistant_kit::AssistantIdentity& id) {
    FormFields f;
    f.emplace_back(QStringLiteral("prompt"), assistant_kit::formText(text::trim(prompt)));
    f.emplace_back(QStringLiteral("conversionType"),
                   assistant_kit::formText(QStringLiteral("SOUND_GENERATOR")));
    f.emplace_back(QStringLiteral("length"), Json(std::clamp(lengthSeconds, 5, 30)));
    assistant_kit::appendIdentity(f, id);
    return f;
}

FormFields stemsForm(const QString& audioUrl, const QString& stem,
                     const assistant_kit::AssistantIdentity& id) {
    FormFields f;
    f.emplace_back(QStringLiteral("audio_url"), assistant_kit::formText(text::trim(audioUrl)));
    f.emplace_back(QStringLiteral("conversionType"), assistant_kit::formText(QStringLiteral("EXTRACTION")));
    f.emplace_back(QStringLiteral("stems"),
                   assistant_kit::formText(json::toQString(Json::array({json::toStdString(stem)}).dump())));
    assistant_kit::appendIdentity(f, id);
    f.emplace_back(QStringLiteral("preprocessing"), assistant_kit::formText(QStringLiteral("[]")));
    return f;
}

FormFields audioUrlForm(const QString& taskId, const QString& type) {
    FormFields f;
    f.emplace_back(QStringLiteral("task_id"), assistant_kit::formText(taskId));
    f.emplace_back(QStringLiteral("type"), assistant_kit::formText(type));
    return f;
}

bool MusicQueueReply::hasError() const {
    return notBlank(error) || notBlank(response);
}

bool LyricsReply::hasError() const {
    return notBlank(error) || notBlank(response);
}

MusicQueueReply readQueueReply(const Json& reply) {
    const Json m = core::jsonMap(reply);
    return {firstText(m, {"TaskId", "task_id"}), firstText(m, {"error"}),
            firstText(m, {"response", "message"})};
}

LyricsReply readLyricsReply(const Json& reply) {
    const Json m = core::jsonMap(reply);
    return {firstText(m, {"CoverImg", "coverImg"}),
            firstText(m, {"Result", "result"}),
            firstText(m, {"TaskId", "task_id"}),
            firstText(m, {"Title", "title"}),
            firstText(m, {"error"}),
            firstText(m, {"response", "message"})};
}

AudioUrlReply readAudioUrlReply(const Json& reply) {
    const Json m = core::jsonMap(reply);
    return {firstText(m, {"status"}), firstText(m, {"Task_Id", "TaskId", "task_id"}),
            firstText(m, {"coverthumb", "coverThumb"}), firstText(m, {"Audiourl", "audio_url"}),
            firstText(m, {"CoverImg", "coverImg"})};
}

QList<MusicHistoryItemEntity> readHistory(const Json& reply) {
    const Json m = core::jsonMap(reply);
    return assistant_kit::readObjects(json::member(m, "data"), [](const Json& item) {
        MusicHistoryItemEntity e;
        e.id = assistant_kit::wholeNumberOf(item, "id").value_or(0);
        e.taskId = firstText(item, {"taskid", "TaskId", "task_id"});
        e.coverUrl = trimmedAddress(
            firstText(item, {"coverThumb", "coverthumb", "cover_thumb", "coverImg", "CoverImg"}));
        e.audioUrl = trimmedAddress(
            firstText(item, {"audiourl", "Audiourl", "audio_url", "audioUrl", "audio", "Audio"}));
        e.type = firstText(item, {"mType", "type", "m_type"});
        e.title = firstText(item, {"prompt", "title", "Title"});
        e.uploadedAt = firstText(item, {"uploaded_at", "uploadedAt", "created_at"});
        e.tool = resolveTool(e.type);
        return e;
    });
}

bool readDeleted(const Json& reply) {
    return assistant_kit::deletedIn(core::jsonMap(reply), {.anyNumber = true});
}

}  // namespace tovik::gpt_music
