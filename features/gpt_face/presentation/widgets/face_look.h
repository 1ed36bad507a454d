#pragma once
// What the face views share of their look: the accent and success colours, the glyphs, the card
// colour, the filled and outlined buttons and the pressable card (text is the kit's).
#include "core/theme/theme_data.h"
#include "core/theme/theme_tokens.h"
#include "features/assistant_kit/presentation/widgets/assistant_text.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QColor>

#include <functional>
#include <optional>

namespace tovik::gpt_face {

inline const QColor kFaceAccent(0xFF0183FF);
inline const QColor kFaceSuccess = core::tokens::color::statusGreen;

namespace glyph = ui::MaterialIcons;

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
