#pragma once
#include "features/space/domain/space_entities.h"

#include <variant>

namespace tovik::space {

struct SpaceInitial {
    bool operator==(const SpaceInitial&) const = default;
};
struct SpaceLoading {
    bool operator==(const SpaceLoading&) const = default;
};
struct SpaceEmpty {
    bool operator==(const SpaceEmpty&) const = default;
};
struct SpaceError {
    QString message;
    // The service's answer for a user without spaces; the list shows a blank body for it.
    bool isEmptySpacesResponse() const { return message.toLower().contains(u"failed to fetch space"); }
    bool operator==(const SpaceError&) const = default;
};
struct SpaceLoaded {
    QList<SpaceEntity> spaces;
    QString searchQuery;
    SpaceFilter activeFilter = SpaceFilter::all;
    bool isSubmitting = false;
    std::optional<QString> notificationMessage;  // shown once; every later copy clears it

    // A copy without the notification (as every copy that gives none).
    SpaceLoaded cleared() const;
    SpaceLoaded submitting() const;
    SpaceLoaded notified(QString message) const;  // not submitting, with the message

    QList<SpaceEntity> filteredSpaces() const;
    int sharedCount() const;
    int privateCount() const;
    int totalCount() const { return int(spaces.size()); }
    bool operator==(const SpaceLoaded&) const = default;
};

using SpaceState = std::variant<SpaceInitial, SpaceLoading, SpaceLoaded, SpaceEmpty, SpaceError>;

}  // namespace tovik::space
