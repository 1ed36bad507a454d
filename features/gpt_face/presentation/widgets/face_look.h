#pragma once
// What the face views share of their look: the accent and success colours, the glyphs, the card
// colour, the filled and outlined buttons and the pressable card (text is the kit's).
#include "core/theme/theme_data.h"
#include "core/theme/theme_tokens.h"
#include "features/assistant_kit/presentation/widgets/assistant_text.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QColor>

#include <functional>
#include <optional>

namespace tovik::gpt_face {

inline const QColor kFaceAccent(0xFF0183FF);
inline const QColor kFaceSuccess = core::tokens::color::statusGreen;

namespace glyph {
inline constexpr char32_t arrowBack = 0xe5c4;
inline constexpr char32_t arrowForward = 0xe5c8;
inline constexpr char32_t autoAwesome = 0xe65f;
inline constexpr char32_t check = 0xe5ca;
inline constexpr char32_t checkCircle = 0xe86c;
inline constexpr char32_t chevronLeft = 0xe5cb;
inline constexpr char32_t chevronRight = 0xe5cc;
inline constexpr char32_t download = 0xf090;
inline constexpr char32_t downloading = 0xf001;
inline constexpr char32_t face = 0xe87c;
inline constexpr char32_t openInNew = 0xe89e;
inline constexpr char32_t refresh = 0xe5d5;
inline constexpr char32_t photo = 0xe3f4;
}  // namespace glyph

// Room around a grid tile for its shadow; the grids' gap makes up for it.
inline constexpr int kTileMargin = 2;

QColor cardColor(const QWidget* w);

ui::TovikAppButton* button(bool filled, const QString& text, std::function<void()> action,
                           ui::TovikAppButtonSize size, std::optional<char32_t> prefix = {},
                           std::optional<char32_t> suffix = {}, std::optional<double> width = {});

// A pressable card of the face screens: its frame, a soft shadow when given one, and the sink
// to `pressedScale` while pressed.
ui::TovikCard* faceCard(QWidget* child, QColor fill, QColor border, double radius, double borderWidth,
                        std::optional<ui::BoxShadow> shadow, double pressedScale, QMargins margin,
                        std::function<void()> onTap);

}  // namespace tovik::gpt_face
