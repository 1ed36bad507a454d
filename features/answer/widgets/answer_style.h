#pragma once
// Small shared pieces of the answer screen's look: the theme and type scale in effect at a widget,
// and the glyphs that stand in for the screen's vector icons.
#include "core/theme/theme_data.h"
#include "core/theme/theme_tokens.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/theme/typography/app_text_styles.h"
#include "ui_kit/src/widgets/box_decoration.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QColor>

class QPainter;
class QWidget;

namespace tovik::answer {

const ui::AppTextStyles& textStylesOf(const QWidget* w);
// The ground of the rail's tiles and the page's pills: the surface inside a 1 px outline-variant
// ring, rounded by `radius`.
void paintOutlinedGround(QPainter& p, const QWidget* w, const core::ColorScheme& s, double radius);
inline const QColor kLinkBlue{0x01, 0x83, 0xFF};

// Roles with their fallbacks where a scheme leaves them unset.
inline QColor variantOf(const core::ColorScheme& s) {
    return s.onSurfaceVariant.isValid() ? s.onSurfaceVariant : s.onSurface;
}
inline QColor outlineOf(const core::ColorScheme& s) {
    return s.outline.isValid() ? s.outline : s.onBackground;
}
inline QColor outlineVariantOf(const core::ColorScheme& s) {
    return s.outlineVariant.isValid() ? s.outlineVariant : s.onBackground;
}
inline QColor highestOf(const core::ColorScheme& s) {
    return s.surfaceContainerHighest.isValid() ? s.surfaceContainerHighest : s.surface;
}
// A filled, bordered box with round corners.
inline ui::BoxDecoration decoration(QColor fill, QColor border, double radius) {
    ui::BoxDecoration d;
    d.color = fill;
    d.borderColor = border;
    d.radii = ui::CornerRadii::all(radius);
    return d;
}

// Material glyphs for the screen's icons (the font is the design system's icon source).
namespace glyph {
inline constexpr char32_t copy = 0xe14d;
inline constexpr char32_t thumbUp = 0xe8dc;
inline constexpr char32_t thumbUpOutline = 0xe8dc;
inline constexpr char32_t thumbDown = 0xe8db;
inline constexpr char32_t volumeUp = 0xe050;
inline constexpr char32_t download = 0xf090;
inline constexpr char32_t schedule = 0xe8b5;
inline constexpr char32_t expandMore = 0xe5cf;
inline constexpr char32_t expandLess = 0xe5ce;
inline constexpr char32_t language = 0xe894;
inline constexpr char32_t openInNew = 0xe89e;
inline constexpr char32_t arrowForward = 0xe5c8;
inline constexpr char32_t arrowBack = 0xe5c4;
inline constexpr char32_t arrowDownward = 0xe5db;
inline constexpr char32_t refresh = 0xe5d5;
inline constexpr char32_t errorOutline = 0xe001;
inline constexpr char32_t infoOutline = 0xe88f;
inline constexpr char32_t lightbulb = 0xe0f0;
inline constexpr char32_t moreHoriz = 0xe5d3;
inline constexpr char32_t moreVert = 0xe5d4;
inline constexpr char32_t share = 0xe80d;
inline constexpr char32_t deleteIcon = 0xe872;
inline constexpr char32_t close = 0xe5cd;
inline constexpr char32_t image = 0xe3f4;
inline constexpr char32_t imageNotSupported = 0xf116;
inline constexpr char32_t brokenImage = 0xe3ad;
inline constexpr char32_t article = 0xef42;
inline constexpr char32_t subject = 0xe8d2;
inline constexpr char32_t shoppingBag = 0xf1cc;
inline constexpr char32_t search = 0xe8b6;
inline constexpr char32_t star = 0xe838;
inline constexpr char32_t add = 0xe145;
inline constexpr char32_t remove = 0xe15b;
inline constexpr char32_t playArrow = 0xe037;
inline constexpr char32_t pause = 0xe034;
inline constexpr char32_t fullscreen = 0xe5d0;
inline constexpr char32_t videocamOff = 0xe04c;
inline constexpr char32_t forum = 0xe0bf;
inline constexpr char32_t travelExplore = 0xe2db;
inline constexpr char32_t description = 0xe873;
inline constexpr char32_t attachFile = 0xe226;
}  // namespace glyph

}  // namespace tovik::answer
