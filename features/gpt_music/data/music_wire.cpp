/*
 * Translates between the music API's fields and the feature's own types. Outward, each form
 * builder appends its fields in a fixed order, and all but the poll form add the caller's
 * identity. Inward, a table binds reply keys to struct members and readRecord() fills the struct
 * from it. Most members are bound to several spellings of a key, so replies that differ in case or
 * underscores fill the same field.
 */
#include "features/gpt_music/data/music_wire.h"

#include "core/network/api_client.h"
#include "features/assistant_kit/data/direct_addresses.h"
#include "features/assistant_kit/data/form_posts.h"
#include "features/assistant_kit/data/identity_form.h"
#include "features/assistant_kit/data/reply_fields.h"
#include "features/assistant_kit/data/reply_lists.h"
#include "features/assistant_kit/data/reply_records.h"
#include "platform/json/json_getters.h"
#include "platform/text/trim.h"

#include <QUrl>

#include <algorithm>

namespace tovik::gpt_music {
namespace {

using assistant_kit::replyMember;
using core::FormFields;

// Media addresses, trimmed and upgraded to https.
struct AddressCodec {
    // An address that is not there stays none; only a found text is passed on to be trimmed and
    // upgraded.
    static std::optional<QString> read(const Json& map, const char* key) {
        std::optional<QString> s = json::findText(map, key);
        if (s) s = upgradedAddress(*s);
        return s;
    }
    static Json write(const std::optional<QString>& s) { return assistant_kit::textOrNull(s); }
};

using Queue = MusicQueueReply;
// "message" feeds the same member as "response", so a reply with nothing but a non-blank message
// also counts as an error in hasError().
constexpr std::tuple kQueueMembers{replyMember({"TaskId", "task_id"}, &Queue::taskId),
                                   replyMember("error", &Queue::error),
                                   replyMember({"response", "message"}, &Queue::response)};

using Lyrics = LyricsReply;
constexpr std::tuple kLyricsMembers{replyMember({"CoverImg", "coverImg"}, &Lyrics::coverImage),
                                    replyMember({"Result", "result"}, &Lyrics::result),
                                    replyMember({"TaskId", "task_id"}, &Lyrics::taskId),
                                    replyMember({"Title", "title"}, &Lyrics::title),
                                    replyMember("error", &Lyrics::error),
                                    replyMember({"response", "message"}, &Lyrics::response)};

using Audio = AudioUrlReply;
// The addresses are bound here without AddressCodec, so a poll's audio and cover addresses do not
// go through upgradedAddress() as those of history items do.
constexpr std::tuple kAudioMembers{replyMember("status", &Audio::status),
                                   replyMember({"Task_Id", "TaskId", "task_id"}, &Audio::taskId),
                                   replyMember({"coverthumb", "coverThumb"}, &Audio::coverThumb),
                                   replyMember({"Audiourl", "audio_url"}, &Audio::audioUrl),
                                   replyMember({"CoverImg", "coverImg"}, &Audio::coverImage)};

using Item = MusicHistoryItemEntity;
// Thumbnail and full cover keys both feed the one cover address, and a prompt can serve as the
// title. The id and the tool are not in this table; readHistory() sets them afterwards.
constexpr std::tuple kItemMembers{
    replyMember({"taskid", "TaskId", "task_id"}, &Item::taskId),
    replyMember<AddressCodec>({"coverThumb", "coverthumb", "cover_thumb", "coverImg", "CoverImg"},
                              &Item::coverUrl),
    replyMember<AddressCodec>({"audiourl", "Audiourl", "audio_url", "audioUrl", "audio", "Audio"},
                              &Item::audioUrl),
    replyMember({"mType", "type", "m_type"}, &Item::type),
    replyMember({"prompt", "title", "Title"}, &Item::title),
    replyMember({"uploaded_at", "uploadedAt", "created_at"}, &Item::uploadedAt)};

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
    // Empty styles leave the field out altogether. Styles are sent as given, while lyrics are
    // trimmed first, so lyrics of spaces alone are left out too.
    if (styles && !styles->isEmpty())
        f.emplace_back(QStringLiteral("styles"), assistant_kit::formText(*styles));
    if (lyrics && !text::trim(*lyrics).isEmpty())
        f.emplace_back(QStringLiteral("lyrics"), assistant_kit::formText(text::trim(*lyrics)));
    // This flag and the next are opposites taken from one bool: vocalOnly true sends instrumental
    // "0" and vocal_only "1", false sends "1" and "0".
    f.emplace_back(QStringLiteral("instrumental"),
                   assistant_kit::formText(vocalOnly ? QStringLiteral("0") : QStringLiteral("1")));
    f.emplace_back(QStringLiteral("vocal_only"),
                   assistant_kit::formText(vocalOnly ? QStringLiteral("1") : QStringLiteral("0")));
    if (!gender.isEmpty()) f.emplace_back(QStringLiteral("gender"), assistant_kit::formText(gender));
    // The same text as the tool's apiType in toolInfo(), which resolveTool() compares with the
    // type of a history item. The other tools' forms follow the same rule, so a change to one
    // belongs in both places.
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
    // Held to 5 to 30 seconds, the range the tool's description names: 3 becomes 5, 12 stays 12
    // and 45 becomes 30. It is sent as a number, not as text.
    f.emplace_back(QStringLiteral("length"), Json(std::clamp(lengthSeconds, 5, 30)));
    assistant_kit::appendIdentity(f, id);
    return f;
}

FormFields stemsForm(const QString& audioUrl, const QString& stem,
                     const assistant_kit::AssistantIdentity& id) {
    FormFields f;
    f.emplace_back(QStringLiteral("audio_url"), assistant_kit::formText(text::trim(audioUrl)));
    f.emplace_back(QStringLiteral("conversionType"), assistant_kit::formText(QStringLiteral("EXTRACTION")));
    // The field holds a JSON list written out as text: the stem vocals is sent as ["vocals"].
    // Building it with Json and dump() escapes any quote or backslash in the name.
    f.emplace_back(QStringLiteral("stems"),
                   assistant_kit::formText(json::toQString(Json::array({json::toStdString(stem)}).dump())));
    assistant_kit::appendIdentity(f, id);
    // An empty list, again as text. It follows the identity fields, so it must stay below
    // appendIdentity() to keep the field order.
    f.emplace_back(QStringLiteral("preprocessing"), assistant_kit::formText(QStringLiteral("[]")));
    return f;
}

// The poll carries only the task id and the type; unlike the other builders it takes no identity.
FormFields audioUrlForm(const QString& taskId, const QString& type) {
    FormFields f;
    f.emplace_back(QStringLiteral("task_id"), assistant_kit::formText(taskId));
    f.emplace_back(QStringLiteral("type"), assistant_kit::formText(type));
    return f;
}

// Either text is enough, and one of spaces alone does not count: no error with response "  " is
// not an error.
bool MusicQueueReply::hasError() const {
    return notBlank(error) || notBlank(response);
}

bool LyricsReply::hasError() const {
    return notBlank(error) || notBlank(response);
}

// A reply that is no object becomes an empty map, so all members stay none and hasError() is
// false; submitJob() then throws for the missing task id.
MusicQueueReply readQueueReply(const Json& reply) {
    return assistant_kit::readRecord<Queue>(core::jsonMap(reply), kQueueMembers);
}

LyricsReply readLyricsReply(const Json& reply) {
    return assistant_kit::readRecord<Lyrics>(core::jsonMap(reply), kLyricsMembers);
}

AudioUrlReply readAudioUrlReply(const Json& reply) {
    return assistant_kit::readRecord<Audio>(core::jsonMap(reply), kAudioMembers);
}

QList<MusicHistoryItemEntity> readHistory(const Json& reply) {
    const Json m = core::jsonMap(reply);
    return assistant_kit::readObjects(json::member(m, "data"), [](const Json& item) {
        // The table must be read first, because the tool is worked out from the type it fills in.
        Item e = assistant_kit::readRecord<Item>(item, kItemMembers);
        // An item whose id is missing or is no whole number gets 0, the same as the entity's
        // default, and stays in the list.
        e.id = assistant_kit::wholeNumberOf(item, "id").value_or(0);
        e.tool = resolveTool(e.type);
        return e;
    });
}

bool readDeleted(const Json& reply) {
    return assistant_kit::deletedIn(core::jsonMap(reply), {.anyNumber = true});
}

}  // namespace tovik::gpt_music
