/*
 * Turns enumeration values into text through constant tables indexed by the value's integer. The
 * order of a table is therefore the order of its enumeration, and inserting or moving an
 * enumerator means moving its table entry too. Names come in two layers: a table gives the bare
 * name, and the text form puts the type name in front of it. The index is not checked at run time,
 * so a value has to be one of the declared enumerators.
 */
#include "reactive_revev/src/core/revev_vocabulary.h"

#include <array>

namespace tovik::reactive_revev {

namespace {

// The count fixes the size: one entry too many fails to compile, but one too few still compiles
// and leaves a null pointer at the end.
constexpr std::array<const char*, kRevevStateCount> kStates = {"idle",  "thinking", "wink",    "wide",
                                                               "alert", "notify",   "exclaim", "sleep",
                                                               "play",  "orbit",    "swirl",   "burst"};
constexpr std::array<const char*, kRevevShapeCount> kShapes = {"circle",   "pebble", "squircle",  "capsule",
                                                               "triangle", "cloud",  "droplet",   "flame",
                                                               "medal",    "acorn",  "jellyfish", "clover"};
constexpr std::array<const char*, kRevevExpressionCount> kExpressions = {
    "neutral", "attentif",   "surprised", "excited", "happy", "angry",
    "sad",     "suspicious", "curious",   "proud",   "shy",   "unimpressed"};
constexpr std::array<const char*, kRevevPredefinedColorCount> kColors = {
    "black", "brown", "red", "orange", "yellow", "green", "teal", "blue", "purple", "magenta", "grey"};
// Shares its index with kColors, so the two tables change together: index 1 gives "brown" and
// "#765339".
constexpr std::array<const char*, kRevevPredefinedColorCount> kColorTexts = {
    "#000000", "#765339", "#F3483F", "#F89822", "#FFCC2E", "#3DD685",
    "#13CDAC", "#2C90FF", "#7E4CFF", "#F4407B", "#A1AAB4"};

}  // namespace

QString stateName(RevevState state) {
    return QString::fromLatin1(kStates[static_cast<int>(state)]);
}
QString shapeName(RevevShape shape) {
    return QString::fromLatin1(kShapes[static_cast<int>(shape)]);
}
QString expressionName(RevevExpression expression) {
    return QString::fromLatin1(kExpressions[static_cast<int>(expression)]);
}
QString predefinedColorName(RevevPredefinedColor color) {
    return QString::fromLatin1(kColors[static_cast<int>(color)]);
}

QString toText(RevevState state) {
    return QStringLiteral("RevevState.") + stateName(state);
}
QString toText(RevevShape shape) {
    return QStringLiteral("RevevShape.") + shapeName(shape);
}
QString toText(RevevExpression expression) {
    return QStringLiteral("RevevExpression.") + expressionName(expression);
}
QString toText(RevevPredefinedColor color) {
    return QStringLiteral("RevevPredefinedColor.") + predefinedColorName(color);
}

QString predefinedColorText(RevevPredefinedColor color) {
    return QString::fromLatin1(kColorTexts[static_cast<int>(color)]);
}

}  // namespace tovik::reactive_revev
