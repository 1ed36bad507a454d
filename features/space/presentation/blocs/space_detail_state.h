#pragma once
#include "features/space/domain/space_entities.h"

#include <variant>

namespace tovik::space {

struct SpaceDetailInitial {
    bool operator==(const SpaceDetailInitial&) const = default;
};
struct SpaceDetailLoading {
    bool operator==(const SpaceDetailLoading&) const = default;
};
struct SpaceDetailError {
    QString message;
    bool operator==(const SpaceDetailError&) const = default;
};
struct SpaceDetailLoaded {
    SpaceDetailEntity space;
    int activeTabIndex = 0;
    bool isActionInProgress = false;
    std::optional<QString> notificationMessage;  // shown once; every later copy clears it
    bool isDeleted = false;
    // An action succeeded but the detail could not be read again: what is shown is older.
    bool isStale = false;

    SpaceDetailLoaded cleared() const {
        SpaceDetailLoaded copy = *this;
        copy.notificationMessage.reset();
        return copy;
    }
    bool operator==(const SpaceDetailLoaded&) const = default;
};

using SpaceDetailState =
    std::variant<SpaceDetailInitial, SpaceDetailLoading, SpaceDetailLoaded, SpaceDetailError>;

}  // namespace tovik::space
