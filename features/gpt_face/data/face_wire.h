#pragma once
// The face API's look request form and its reply readers. Replies are read as they come (no noise
// skipping); a text-or-null key holding another kind makes the reply unreadable (FaceReplyError).
#include "core/network/http_engine.h"
#include "features/gpt_face/domain/face_entities.h"

#include <stdexcept>

namespace tovik::gpt_face {

struct FaceReplyError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// uid, image (the file part), the eight selections, question00 (concerns joined by ","), sub.
core::FormFields faceLookForm(const QString& uid, const QString& imagePath, const FaceLookInput& in,
                              const QString& sub);

// A look reply; anything but an object is the fixed "Unexpected response from server." result.
FaceRedesignResultEntity readLookReply(const Json& reply);
// The objects of "images", in order; anything else reads as no photos.
QList<FaceHistoryItemEntity> readHistoryReply(const Json& reply);

}  // namespace tovik::gpt_face
