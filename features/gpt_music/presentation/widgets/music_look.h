#pragma once
// What the music views share of their look: the glyphs they draw, the filter chip in a tool's
// accent, and the tool's glyph and accent.
#include "core/theme/theme_data.h"
#include "features/assistant_kit/presentation/widgets/assistant_text.h"
#include "features/gpt_music/domain/music_entities.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tovik::ui {
class TovikFilterChip;
}

namespace tovik::gpt_music {

struct GptMusicState;

namespace glyph = ui::MaterialIcons;

char32_t toolGlyph(MusicToolType t);
QColor accentOf(const GptMusicState& s);

ui::TovikFilterChip* chip(const QString& text, bool selected, QColor accent, std::function<void()> onTap,
                          std::optional<int> count = std::nullopt);

}  // namespace tovik::gpt_music
