/*
 * Converts avatar shapes and palette colours to and from their names. Both directions rest on
 * tables read by position: a shape's numeric value picks its row in kShapes, and kColorNames runs
 * parallel to AgentAvatarPalette::colors(), so reordering one side alone silently changes what a
 * name means. Loose lookups fall back to circle or blue, while avatarShapeFromName reports a miss
 * as nullopt.
 */
#include "rovivod_ai/src/domain/entities/agent_avatar.h"

namespace tovik::rovivod_ai {
namespace {

struct ShapeInfo {
    const char* name;
    const char* label;
};
// Rows must follow the enum's numeric order. A surplus row fails to compile, but a missing one
// would leave null pointers for the lookups below.
constexpr std::array<ShapeInfo, kAgentAvatarShapeCount> kShapes{{
    {"circle", "Circle"},
    {"pebble", "Pebble"},
    {"squircle", "Squircle"},
    {"capsule", "Capsule"},
    {"triangle", "Triangle"},
    {"cloud", "Cloud"},
    {"droplet", "Droplet"},
    {"flame", "Flame"},
    {"medal", "Medal"},
    {"acorn", "Acorn"},
    {"jellyfish", "Jellyfish"},
    {"clover", "Clover"},
}};

constexpr std::array<const char*, 11> kColorNames{"black", "brown", "red",    "orange",  "yellow", "green",
                                                  "teal",  "blue",  "purple", "magenta", "grey"};

}  // namespace

QString avatarShapeName(AgentAvatarShape shape) {
    return QString::fromLatin1(kShapes[static_cast<int>(shape)].name);
}

QString avatarShapeLabel(AgentAvatarShape shape) {
    return QString::fromLatin1(kShapes[static_cast<int>(shape)].label);
}

std::optional<AgentAvatarShape> avatarShapeFromName(const QString& name) {
    for (int i = 0; i < kAgentAvatarShapeCount; ++i)
        if (name == QLatin1String(kShapes[i].name)) return static_cast<AgentAvatarShape>(i);
    return std::nullopt;
}

AgentAvatarShape avatarShapeFromText(const QString& text) {
    const QString t = text.trimmed().toLower();
    // Aliases match the whole text only. They are needed because the loop looks for full names,
    // and "drop" does not contain "droplet".
    if (t == QLatin1String("drop")) return AgentAvatarShape::droplet;
    if (t == QLatin1String("square")) return AgentAvatarShape::squircle;
    if (t == QLatin1String("hexagon")) return AgentAvatarShape::medal;
    if (t.isEmpty()) return AgentAvatarShape::circle;
    // The first matching row wins: "Cloud circle" gives circle, since that row comes before cloud.
    for (int i = 0; i < kAgentAvatarShapeCount; ++i) {
        const QString name = avatarShapeName(static_cast<AgentAvatarShape>(i));
        if (t == name || t.contains(name)) return static_cast<AgentAvatarShape>(i);
    }
    return AgentAvatarShape::circle;
}

AgentAvatarShape avatarShapeAt(int index) {
    // The remainder keeps the sign of the index, so the count is added and the sum reduced again:
    // with 12 shapes, index -1 gives -1, then 11, which is clover.
    const int i = ((index % kAgentAvatarShapeCount) + kAgentAvatarShapeCount) % kAgentAvatarShapeCount;
    return static_cast<AgentAvatarShape>(i);
}

const std::array<ArgbColor, 11>& AgentAvatarPalette::colors() {
    static const std::array<ArgbColor, 11> kColors{0xFF2E2F3C, 0xFF8D5B4C, 0xFFEF4444, 0xFFF97316,
                                                   0xFFF59E0B, 0xFF10B981, 0xFF14B8A6, 0xFF3B82F6,
                                                   0xFF8B5CF6, 0xFFEC4899, 0xFF9CA3AF};
    return kColors;
}

QString AgentAvatarPalette::toName(ArgbColor color) {
    // These two blacks do not survive a round trip, as fromName("black") returns 0xFF2E2F3C.
    if (color == 0xFF000000 || color == 0xFF1E1F2B) return QStringLiteral("black");
    const auto& all = colors();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] == color) return QString::fromLatin1(kColorNames[i]);
    return QStringLiteral("blue");
}

ArgbColor AgentAvatarPalette::fromName(const QString& name) {
    const QString n = name.trimmed().toLower();
    // Fixed positions in colors(): 4 is yellow, 9 magenta, 10 grey, and the fallback 7 is blue.
    // They must move with the palette.
    if (n == QLatin1String("amber")) return colors()[4];
    if (n == QLatin1String("pink")) return colors()[9];
    if (n == QLatin1String("gray")) return colors()[10];
    for (std::size_t i = 0; i < kColorNames.size(); ++i)
        if (n == QLatin1String(kColorNames[i])) return colors()[i];
    return colors()[7];
}

}  // namespace tovik::rovivod_ai
