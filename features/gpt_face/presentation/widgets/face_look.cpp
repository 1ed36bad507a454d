/*
 * Holds the look that the face screens share: the card colour by theme, and the accent button and
 * tappable card, both made by filling in the options of a ui kit widget.
 */
#include "features/gpt_face/presentation/widgets/face_look.h"

#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/tovik_icon.h"

namespace tovik::gpt_face {

QColor cardColor(const QWidget* w) {
    const auto& t = ui::themeOf(w);
    return t.isDark() ? t.scheme.surfaceContainerLow : t.scheme.surface;
}

// Without a width the button is told to expand; with one it keeps that width. A filled button has
// white text and icons on the accent colour, an outlined one has everything in the accent colour.
ui::TovikAppButton* button(bool filled, const QString& text, std::function<void()> action,
                           ui::TovikAppButtonSize size, std::optional<char32_t> prefix,
                           std::optional<char32_t> suffix, std::optional<double> width) {
    ui::TovikAppButton::Options o;
    o.size = size;
    o.width = width;
    o.expand = !width;
    const QColor ink = filled ? QColor(Qt::white) : kFaceAccent;
    if (filled) {
        o.backgroundColor = kFaceAccent;
        o.labelColor = QColor(Qt::white);
    } else {
        o.labelColor = kFaceAccent;
        o.outlineColor = kFaceAccent;
    }
    // The icons take the size's own icon size from the button.
    if (prefix) o.prefix = ui::TovikIcon::material(*prefix).withColor(ink);
    if (suffix) o.suffix = ui::TovikIcon::material(*suffix).withColor(ink);
    return filled ? ui::TovikAppButton::elevated(text, std::move(action), o)
                  : ui::TovikAppButton::outlined(text, std::move(action), o);
}

// The margin is part of the card's own size, so a caller that fixes the size must add it. There is
// no padding, so the child sets its own insets.
ui::TovikCard* faceCard(QWidget* child, QColor fill, QColor border, double radius, double borderWidth,
                        std::optional<ui::BoxShadow> shadow, double pressedScale, QMargins margin,
                        std::function<void()> onTap) {
    ui::TovikCard::Options o;
    o.onTap = std::move(onTap);
    o.margin = margin;
    o.padding = QMargins();
    o.pressedScale = pressedScale;
    o.decoration = ui::BoxDecoration{fill, ui::CornerRadii::all(radius), border, borderWidth, {}};
    // The shadow list starts empty, so a card without a shadow gets none.
    if (shadow) o.decoration->shadows << *shadow;
    return new ui::TovikCard(child, o);
}

}  // namespace tovik::gpt_face
