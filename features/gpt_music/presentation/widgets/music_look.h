#pragma once
// What the music views share of their look: the glyphs they draw, the filter chip in a tool's
// accent, and the tool's glyph and accent.
#include "core/theme/theme_data.h"
#include "features/assistant_kit/presentation/widgets/assistant_text.h"
#include "features/gpt_music/domain/music_entities.h"
#include "ui_kit/public/theme_of.h"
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

namespace glyph {
inline constexpr char32_t musicNote = 0xe405;
inline constexpr char32_t lyrics = 0xec0b;
inline constexpr char32_t graphicEq = 0xe1b8;
inline constexpr char32_t callSplit = 0xe0b6;
inline constexpr char32_t autoAwesome = 0xe65f;
inline constexpr char32_t history = 0xe889;
inline constexpr char32_t refresh = 0xe5d5;
inline constexpr char32_t equalizer = 0xe01d;
inline constexpr char32_t play = 0xe037;
inline constexpr char32_t pause = 0xe034;
inline constexpr char32_t stop = 0xe047;
inline constexpr char32_t close = 0xe5cd;
inline constexpr char32_t download = 0xf090;
inline constexpr char32_t remove = 0xe872;
inline constexpr char32_t musicOff = 0xe440;
inline constexpr char32_t info = 0xe88e;
inline constexpr char32_t copy = 0xe14d;
inline constexpr char32_t arrowBack = 0xe5c4;
inline constexpr char32_t arrowForward = 0xe5c8;
}  // namespace glyph

char32_t toolGlyph(MusicToolType t);
QColor accentOf(const GptMusicState& s);

ui::TovikFilterChip* chip(const QString& text, bool selected, QColor accent, std::function<void()> onTap,
                          std::optional<int> count = std::nullopt);

}  // namespace tovik::gpt_music
