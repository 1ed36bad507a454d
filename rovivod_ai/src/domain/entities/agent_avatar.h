// What an agent looks like: its avatar shape, what the avatar shows, and the palette of agent
// colours with their names (colours are 32-bit ARGB values).
#pragma once

#include "reactive_revev/src/core/revev_vocabulary.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace tovik::rovivod_ai {

// An avatar's shape is the mascot's body shape (the mascot draws it by its position); its name
// below is its wire form.
using AgentAvatarShape = reactive_revev::RevevShape;
inline constexpr int kAgentAvatarShapeCount = reactive_revev::kRevevShapeCount;

QString avatarShapeName(AgentAvatarShape shape);
QString avatarShapeLabel(AgentAvatarShape shape);
// The shape whose name is exactly `name`.
std::optional<AgentAvatarShape> avatarShapeFromName(const QString& name);
// The shape a loosely written name stands for: any case and spacing, the service's older names
// ("drop", "square", "hexagon"), a name within a longer word; a circle when none matches.
AgentAvatarShape avatarShapeFromText(const QString& text);
AgentAvatarShape avatarShapeAt(int index);  // index modulo 12

enum class AgentActionState { idle, thinking, burst, staticAvatar };

// Symbolic icons of the roster and the cards.
enum class AgentIcon { robot, group, openFolder };

using ArgbColor = quint32;

struct AgentAvatarPalette {
    // The eleven colours in palette order: black, brown, red, orange, yellow, green, teal, blue,
    // purple, magenta, grey.
    static const std::array<ArgbColor, 11>& colors();
    // The palette name of a colour; pure black and 1E1F2B also give "black"; "blue" otherwise.
    static QString toName(ArgbColor color);
    // Looked up trimmed and lower-cased, with the aliases amber, pink and gray; blue otherwise.
    static ArgbColor fromName(const QString& name);
};

}  // namespace tovik::rovivod_ai
