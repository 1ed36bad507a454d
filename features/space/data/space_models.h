#pragma once
// The server's space records as it sends them (texts, the owner flag as an integer), read
// field by field with defaults, written back, and turned into entities.
#include "features/space/domain/space_entities.h"
#include "platform/json/json_fwd.h"

#include <stdexcept>

namespace tovik::space {

// A list field that is present but not a list.
class SpaceFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct SpaceModel {
    QString id, title;
    std::optional<QString> spaceId, description, instructions;
    QString isPublic = QStringLiteral("0");
    std::optional<QString> updatedAt, ownerId, shareUserStatus;

    static SpaceModel fromJson(const Json& map);
    Json toJson() const;
    SpaceEntity toEntity() const;
    bool operator==(const SpaceModel&) const = default;
};

struct SpaceThreadModel {
    QString chatId, prompt, response;
    std::optional<qint64> timestamp;
    std::optional<QString> humanised, chatUserId, spaceName;
    bool isShared = false;

    static SpaceThreadModel fromJson(const Json& map);
    Json toJson() const;
    // Without the digest; SpaceDetailModel::toEntity adds it.
    SpaceThreadEntity toEntity() const;
    bool operator==(const SpaceThreadModel&) const = default;
};

struct SpaceDetailModel {
    QString id, title;
    std::optional<QString> spaceId, description, instructions;
    QString isPublic = QStringLiteral("0");
    int isOwner = 1;
    std::optional<QString> encryptedSpaceId, shareUserStatus, shareReqId;
    QList<QString> shareEmails;
    QList<SpaceThreadModel> threads, sharedThreads;
    QList<QString> sharedChats;
    std::optional<QString> updatedAt, ownerId;

    // Reads the map under "data" when there is one; throws SpaceFormatError for a list field
    // of another type.
    static SpaceDetailModel fromJson(const Json& map);
    Json toJson() const;
    // Threads with their excerpts and kinds computed (parses every answer).
    SpaceDetailEntity toEntity() const;
    bool operator==(const SpaceDetailModel&) const = default;
};

}  // namespace tovik::space
