// What a mascot can be: its animation states, body shapes, expression presets and predefined
// colours. The enumeration order is the order of the tables that describe each value.
#pragma once

#include <QString>

namespace tovik::reactive_revev {

enum class RevevState {
    idle,
    thinking,
    wink,
    wide,
    alert,
    notify,
    exclaim,
    sleep,
    play,
    orbit,
    swirl,
    burst
};
inline constexpr int kRevevStateCount = 12;

enum class RevevShape {
    circle,
    pebble,
    squircle,
    capsule,
    triangle,
    cloud,
    droplet,
    flame,
    medal,
    acorn,
    jellyfish,
    clover,
};
inline constexpr int kRevevShapeCount = 12;

enum class RevevExpression {
    neutral,
    attentif,
    surprised,
    excited,
    happy,
    angry,
    sad,
    suspicious,
    curious,
    proud,
    shy,
    unimpressed,
};
inline constexpr int kRevevExpressionCount = 12;

enum class RevevPredefinedColor {
    black,
    brown,
    red,
    orange,
    yellow,
    green,
    teal,
    blue,
    purple,
    magenta,
    grey
};
inline constexpr int kRevevPredefinedColorCount = 11;

// The bare value names ("idle", "circle", ...).
QString stateName(RevevState state);
QString shapeName(RevevShape shape);
QString expressionName(RevevExpression expression);
QString predefinedColorName(RevevPredefinedColor color);

// The text form: type name, a point, value name ("RevevState.idle").
QString toText(RevevState state);
QString toText(RevevShape shape);
QString toText(RevevExpression expression);
QString toText(RevevPredefinedColor color);

// "#765339" and so on.
QString predefinedColorText(RevevPredefinedColor color);

}  // namespace tovik::reactive_revev
