#pragma once
// The music API's request forms (fields in the order the server reads them) and its reply readers.
// Every reply is first made a map by core::jsonMap: noise before the first "{" is skipped, and
// anything that is not an object reads as the empty map.
#include "core/network/http_engine.h"
#include "features/assistant_kit/domain/assistant_identity.h"
#include "features/gpt_music/domain/music_entities.h"

namespace tovik::gpt_music {

core::FormFields musicAiForm(const QString& prompt, const std::optional<QString>& styles,
                             const std::optional<QString>& lyrics, bool vocalOnly, const QString& gender,
                             const assistant_kit::AssistantIdentity& id);
core::FormFields lyricsForm(const QString& prompt, const assistant_kit::AssistantIdentity& id);
core::FormFields soundForm(const QString& prompt, int lengthSeconds,
                           const assistant_kit::AssistantIdentity& id);
core::FormFields stemsForm(const QString& audioUrl, const QString& stem,
                           const assistant_kit::AssistantIdentity& id);
core::FormFields audioUrlForm(const QString& taskId, const QString& type);

struct MusicQueueReply {
    std::optional<QString> taskId, error, response;
    bool hasError() const;
};
struct LyricsReply {
    std::optional<QString> coverImage, result, taskId, title, error, response;
    bool hasError() const;
};
struct AudioUrlReply {
    std::optional<QString> status, taskId, coverThumb, audioUrl, coverImage;
};

MusicQueueReply readQueueReply(const Json& reply);
LyricsReply readLyricsReply(const Json& reply);
AudioUrlReply readAudioUrlReply(const Json& reply);
// The map entries of "data", in order; none when "data" is no list.
QList<MusicHistoryItemEntity> readHistory(const Json& reply);
// "status" "success" in any case, or "statusCode" / "status_code" the number 200.
bool readDeleted(const Json& reply);

// "http://" at the head of a trimmed address becomes "https://".
QString upgradedAddress(const QString& address);

}  // namespace tovik::gpt_music
