/*
 * Describes what the space screen can ask of its bloc, as plain value structs joined in one
 * variant so that a handler is chosen by type. Apart from load and refresh, no event names the
 * space: the bloc applies it to the one it holds.
 */
#pragma once
#include "features/space/domain/space_entities.h"

#include <variant>

namespace tovik::space {

struct LoadSpaceDetailEvent {
    QString spaceId;
    bool operator==(const LoadSpaceDetailEvent&) const = default;
};
// Unlike a load, leaves the shown detail and its tab in place while waiting.
struct RefreshSpaceDetailEvent {
    QString spaceId;
    bool operator==(const RefreshSpaceDetailEvent&) const = default;
};
struct SwitchDetailTabEvent {
    int tabIndex = 0;  // 0 own threads, 1 shared threads
    bool operator==(const SwitchDetailTabEvent&) const = default;
};
struct RemoveThreadFromSpaceEvent {
    QString chatId;
    bool operator==(const RemoveThreadFromSpaceEvent&) const = default;
};
struct ShareThreadWithSpaceEvent {
    QString chatId;
    bool operator==(const ShareThreadWithSpaceEvent&) const = default;
};
struct MakeThreadPrivateEvent {
    QString chatId;
    bool operator==(const MakeThreadPrivateEvent&) const = default;
};
// False declines, so a default-constructed event never joins a space.
struct RespondToInvitationEvent {
    bool accept = false;
    bool operator==(const RespondToInvitationEvent&) const = default;
};
struct UpdateSpaceDetailInfoEvent {
    QString title;
    // Nullopt stays distinct from an empty text all the way to the use case.
    std::optional<QString> description, instructions;
    bool operator==(const UpdateSpaceDetailInfoEvent&) const = default;
};
struct DeleteSpaceDetailEvent {
    bool operator==(const DeleteSpaceDetailEvent&) const = default;
};
struct ShareSpaceDetailEvent {
    QString email;
    bool operator==(const ShareSpaceDetailEvent&) const = default;
};

using SpaceDetailEvent =
    std::variant<LoadSpaceDetailEvent, RefreshSpaceDetailEvent, SwitchDetailTabEvent,
                 RemoveThreadFromSpaceEvent, ShareThreadWithSpaceEvent, MakeThreadPrivateEvent,
                 RespondToInvitationEvent, UpdateSpaceDetailInfoEvent, DeleteSpaceDetailEvent,
                 ShareSpaceDetailEvent>;

}  // namespace tovik::space
