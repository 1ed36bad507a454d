#pragma once
// How the image-to-video endpoints' replies are read; the video state's reader is the answer's,
// shared with its video card. Every reader is lenient: an unreadable reply becomes an empty map or
// a single "response" text, never an error.
#include "features/answer/public/video_state.h"
#include "features/gpt_imagine/domain/entities/imagine_entities.h"
#include "platform/json/json_fwd.h"

#include <QString>

namespace tovik::gpt_imagine {

// The lenient reading these endpoints share with the video-state reply (see there).
using answer::cleanResponseMessage;
using answer::isWebAddress;
using answer::normalizeReply;

ImagineGenerationResultEntity readGenerationReply(const Json& normalized);
// A generation that the server refused with an error status: its body's "response" or "message",
// else the exception's message, cleaned; a fixed text when nothing readable is left.
ImagineGenerationResultEntity readRejectedGeneration(const Json& body, const QString& exceptionMessage);

// The "data" list of the history reply, in the server's order; elements that are not maps are
// skipped.
QList<ImagineCreationEntity> readCreations(const Json& normalized);

}  // namespace tovik::gpt_imagine
