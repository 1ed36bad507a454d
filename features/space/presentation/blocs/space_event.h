/*
 * Describes what can be asked of the spaces list, as plain value structs joined in one variant so
 * that a handler is chosen by type. Events about an existing space carry its id, because the list
 * shows many; load and refresh carry nothing. The defaulted comparisons make two events equal when
 * all their fields are.
 */
#pragma once
#include "features/space/domain/space_entities.h"

#include <variant>

namespace tovik::space {

struct LoadSpacesEvent {
    bool operator==(const LoadSpacesEvent&) const = default;
};
struct RefreshSpacesEvent {
    bool operator==(const RefreshSpacesEvent&) const = default;
};
struct CreateSpaceEvent {
    QString title;
    // Nullopt means not given, which stays distinct from an empty text.
    std::optional<QString> description, instructions;
    bool operator==(const CreateSpaceEvent&) const = default;
};
struct UpdateSpaceEvent {
    QString id, title;
    std::optional<QString> description, instructions;
    bool operator==(const UpdateSpaceEvent&) const = default;
};
struct DeleteSpaceEvent {
    QString id;
    bool operator==(const DeleteSpaceEvent&) const = default;
};
// The detail screen deleted this space; no server call.
struct RemoveSpaceFromListEvent {
    QString id;
    bool operator==(const RemoveSpaceFromListEvent&) const = default;
};
struct ShareSpaceEvent {
    QString spaceId, email;
    bool operator==(const ShareSpaceEvent&) const = default;
};
struct SearchSpacesEvent {
    QString query;
    bool operator==(const SearchSpacesEvent&) const = default;
};
struct FilterSpacesEvent {
    // A default-constructed event selects all spaces, the same starting value as in SpaceLoaded.
    SpaceFilter filter = SpaceFilter::all;
    bool operator==(const FilterSpacesEvent&) const = default;
};

using SpaceEvent =
    std::variant<LoadSpacesEvent, RefreshSpacesEvent, CreateSpaceEvent, UpdateSpaceEvent, DeleteSpaceEvent,
                 RemoveSpaceFromListEvent, ShareSpaceEvent, SearchSpacesEvent, FilterSpacesEvent>;

}  // namespace tovik::space
