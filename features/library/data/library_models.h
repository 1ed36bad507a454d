#pragma once
// The library's replies: any reply read as an object (a text from its first "{"), one creation
// record with its typed fields, and the picture file's extension and media type.
#include "features/library/domain/library_entities.h"
#include "platform/json/json_fwd.h"

#include <optional>

namespace tovik::library {

struct LibraryCreationModel {
    QString creationId;
    std::optional<QString> ownerId, conversationId, requestPrompt, imageUrl;
    bool isFavourite = false, isDeleted = false;
    std::optional<QString> uploadTime;

    // Throws std::invalid_argument when a text field holds another kind of value.
    static LibraryCreationModel fromJson(const Json& j);
    Json toJson() const;
    LibraryCreationEntity toEntity() const { return {creationId, requestPrompt, imageUrl}; }
};

Json normalizeLibraryReply(const Json& reply);
// The map elements of "images" (others skipped), read in order; throws as fromJson does.
QList<LibraryCreationModel> readCreations(const Json& reply);
bool readDeleted(const Json& reply);

// "jpg", "jpeg", "png", "webp" or "gif" from the address's last dot before any "?", else "jpg".
QString imageExtensionOf(const QString& url);
QString imageMimeTypeOf(const QString& extension);

}  // namespace tovik::library
