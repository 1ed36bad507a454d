/*
 * Maps the tools and their option enums to the texts used around them: labels for people, wire
 * words, endpoints and codes for requests. The functions are pure lookups, and the only lasting
 * data is the constant list of fill colours. Action codes are derived from enum positions, and
 * toolFromActionCode inverts them by searching allTools, so the enum, that list and the switches
 * have to change together.
 */
#include "features/gpt_improve/domain/improve_options.h"

namespace tovik::gpt_improve {

// A tool left out here could not be found by toolFromActionCode, and its code would fall back to
// removeBackground.
QList<ImproveToolType> allTools() {
    return {ImproveToolType::removeBackground, ImproveToolType::improveQuality, ImproveToolType::blurBackground,
            ImproveToolType::aiEdit, ImproveToolType::createImage};
}

// Position plus one: blurBackground is the third enumerator, value 2, and gives "3". Reordering
// the enum or inserting a tool in the middle would change the codes and misread stored history;
// new tools belong at the end.
QString actionCodeOf(ImproveToolType tool) {
    return QString::number(static_cast<int>(tool) + 1);
}

QString labelOf(ImproveToolType tool) {
    switch (tool) {
        case ImproveToolType::removeBackground: return QStringLiteral("Remove Background");
        case ImproveToolType::improveQuality: return QStringLiteral("Improve Quality & Upscale");
        case ImproveToolType::blurBackground: return QStringLiteral("Blur Background");
        case ImproveToolType::aiEdit: return QStringLiteral("AI Edit");
        case ImproveToolType::createImage: return QStringLiteral("Create Image");
    }
    // Reached only by a value outside the enum, for instance from a cast. With no default case,
    // compilers can warn when a new enumerator is not handled.
    return {};
}

// The paths are relative, with no leading slash or host. Their spelling follows no rule from the
// enum names (blurbg, imageaiedit), so they cannot be derived.
QString endpointOf(ImproveToolType tool) {
    switch (tool) {
        case ImproveToolType::removeBackground: return QStringLiteral("app/removebackground");
        case ImproveToolType::improveQuality: return QStringLiteral("app/improvequality");
        case ImproveToolType::blurBackground: return QStringLiteral("app/blurbg");
        case ImproveToolType::aiEdit: return QStringLiteral("app/imageaiedit");
        case ImproveToolType::createImage: return QStringLiteral("app/imageaicreate");
    }
    return {};
}

// Written as an exclusion, so a newly added tool counts as taking an image until it is named here.
bool takesImage(ImproveToolType tool) {
    return tool != ImproveToolType::createImage;
}

// Compares whole texts without trimming or parsing: "3" gives blurBackground, while "03" and " 3"
// fall through to removeBackground.
ImproveToolType toolFromActionCode(const std::optional<QString>& code) {
    if (code)
        for (ImproveToolType t : allTools())
            if (*code == actionCodeOf(t)) return t;
    return ImproveToolType::removeBackground;
}

// Each option enum has its own specialization, because C++ cannot enumerate an enum's values; a
// new enumerator has to be added by hand. The general template has no body, so using it with
// another enum fails at link time.
template <>
QList<BgRemovalMode> allValues<BgRemovalMode>() {
    return {BgRemovalMode::general, BgRemovalMode::transparent, BgRemovalMode::color};
}
template <>
QList<QualityEnhanceMode> allValues<QualityEnhanceMode>() {
    return {QualityEnhanceMode::general, QualityEnhanceMode::people, QualityEnhanceMode::digitalArt};
}
template <>
QList<BlurCategory> allValues<BlurCategory>() {
    return {BlurCategory::general, BlurCategory::product};
}
template <>
QList<BlurLevel> allValues<BlurLevel>() {
    return {BlurLevel::low, BlurLevel::medium, BlurLevel::high};
}
template <>
QList<BlurStyle> allValues<BlurStyle>() {
    return {BlurStyle::regular, BlurStyle::lens};
}

QString labelOf(BgRemovalMode v) {
    switch (v) {
        case BgRemovalMode::general: return QStringLiteral("General");
        case BgRemovalMode::transparent: return QStringLiteral("Transparent");
        case BgRemovalMode::color: return QStringLiteral("Color Fill");
    }
    return {};
}
QString labelOf(QualityEnhanceMode v) {
    switch (v) {
        case QualityEnhanceMode::general: return QStringLiteral("General");
        case QualityEnhanceMode::people: return QStringLiteral("Portraits & People");
        case QualityEnhanceMode::digitalArt: return QStringLiteral("Digital Art");
    }
    return {};
}
// With two values a conditional is enough, but a third category would silently get the product
// label; the same holds for the other two-way lookups below.
QString labelOf(BlurCategory v) {
    return v == BlurCategory::general ? QStringLiteral("General Subject") : QStringLiteral("Product Showcase");
}
QString labelOf(BlurLevel v) {
    switch (v) {
        case BlurLevel::low: return QStringLiteral("Low");
        case BlurLevel::medium: return QStringLiteral("Medium");
        case BlurLevel::high: return QStringLiteral("High");
    }
    return {};
}
QString labelOf(BlurStyle v) {
    return v == BlurStyle::regular ? QStringLiteral("Regular Soft") : QStringLiteral("Optical Lens");
}

// These words go into requests and are kept apart from the labels, so a label can be reworded
// without changing what is sent.
QString wireOf(BgRemovalMode v) {
    switch (v) {
        case BgRemovalMode::general: return QStringLiteral("general");
        case BgRemovalMode::transparent: return QStringLiteral("transparent");
        case BgRemovalMode::color: return QStringLiteral("color");
    }
    return {};
}
QString wireOf(QualityEnhanceMode v) {
    switch (v) {
        case QualityEnhanceMode::general: return QStringLiteral("general");
        case QualityEnhanceMode::people: return QStringLiteral("people");
        // The wire word has an underscore, so it is neither the enumerator's name nor its label in
        // lower case.
        case QualityEnhanceMode::digitalArt: return QStringLiteral("digital_art");
    }
    return {};
}
QString wireOf(BlurCategory v) {
    return v == BlurCategory::general ? QStringLiteral("general") : QStringLiteral("product");
}
QString wireOf(BlurLevel v) {
    switch (v) {
        case BlurLevel::low: return QStringLiteral("low");
        case BlurLevel::medium: return QStringLiteral("medium");
        case BlurLevel::high: return QStringLiteral("high");
    }
    return {};
}
QString wireOf(BlurStyle v) {
    return v == BlurStyle::regular ? QStringLiteral("regular") : QStringLiteral("lens");
}

// General and transparent share "1", so this code alone does not tell them apart; wireOf does.
QString colorTypeOf(BgRemovalMode v) {
    return v == BgRemovalMode::color ? QStringLiteral("2") : QStringLiteral("1");
}

// Each channel is padded to two hex digits, so 0 gives "00" and the text is always seven
// characters long. For 0xB3D4FF the channels 179, 212 and 255 give "#b3d4ff", then "#B3D4FF".
QString colorText(const QColor& c) {
    return QStringLiteral("#%1%2%3")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString decompressText(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The list is built on the first call and kept until the program ends, so the returned reference
// stays valid. QColor's QRgb constructor ignores the alpha byte, so these literals without one are
// opaque colours.
const QList<QColor>& fillColors() {
    static const QList<QColor> colors{QColor(QRgb(0xB3D4FF)), QColor(QRgb(0xFFFFFF)), QColor(QRgb(0x000000)), QColor(QRgb(0xFFD1DC)),
                                      QColor(QRgb(0xD4EDDA)), QColor(QRgb(0xE2E3E5)), QColor(QRgb(0xFFF3CD)), QColor(QRgb(0xCCE5FF))};
    return colors;
}

// Position decides the default, here 0xB3D4FF: reordering the list changes it, and first() needs
// the list not to be empty.
QColor defaultFillColor() {
    return fillColors().first();
}

}  // namespace tovik::gpt_improve
