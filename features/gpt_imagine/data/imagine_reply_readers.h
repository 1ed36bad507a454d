#pragma once
// How the image-to-video endpoints' replies are read. Every reader is lenient: an unreadable reply
// becomes an empty map or a single "response" text, never an error.
#include "features/gpt_imagine/domain/entities/imagine_entities.h"
#include "platform/json/json_fwd.h"

#include <QString>

namespace tovik::gpt_imagine {

// A map as it is; a text decoded from its first "{" when that gives an object, else
// {"response": trimmed text} (or {} when blank); anything else {}.
Json normalizeReply(const Json& reply);

// The visible text of a reply: processing instructions dropped, HTML reduced to its body's text
// without scripts, styles and videos, remaining tags blanked, white space folded.
QString cleanResponseMessage(const QString& text);

ImagineGenerationResultEntity readGenerationReply(const Json& normalized);
// A generation that the server refused with an error status: its body's "response" or "message",
// else the exception's message, cleaned; a fixed text when nothing readable is left.
ImagineGenerationResultEntity readRejectedGeneration(const Json& body, const QString& exceptionMessage);

struct ImagineVideoState {
    enum class Kind { rendering, ready, failed };
    Kind kind = Kind::rendering;
    QString videoUrl;  // ready: an http or https address
    QString message;   // failed: the server's cleaned text or the fixed one
    bool operator==(const ImagineVideoState&) const = default;
};
// The video-state reply (normalised). A ready address that is not http or https is not a video
// this application fetches: the job counts as still rendering.
ImagineVideoState readVideoState(const Json& normalized);

// The "data" list of the history reply, in the server's order; elements that are not maps are
// skipped.
QList<ImagineCreationEntity> readCreations(const Json& normalized);

// http or https with a host: the only addresses fetched without the user's click.
bool isWebAddress(const QString& address);

inline const QString kGenerationFailed = QStringLiteral("Failed to generate video. Please try again.");
inline const QString kVideoFailed = QStringLiteral("Video generation failed. Please try again.");

}  // namespace tovik::gpt_imagine
