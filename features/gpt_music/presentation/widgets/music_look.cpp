/*
 * Gives the music widgets their shared look: a glyph for each tool, the selected tool's accent and
 * filter chips coloured by the caller.
 */
#include "features/gpt_music/presentation/widgets/music_look.h"

#include "features/gpt_music/presentation/gpt_music_state.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/src/theme/typography/app_text_style.h"

namespace tovik::gpt_music {

// The enum value is used as an unchecked index, so 0 gives musicNote and 3 callSplit; a new tool
// needs its glyph at the matching place.
char32_t toolGlyph(MusicToolType t) {
    // By MusicToolType's order, as toolInfo.
    static constexpr char32_t kGlyphs[] = {glyph::musicNote, glyph::lyrics, glyph::graphicEq,
                                           glyph::callSplit};
    return kGlyphs[int(t)];
}

QColor accentOf(const GptMusicState& s) {
    return toolInfo(s.selectedTool).accentColor;
}

ui::TovikFilterChip* chip(const QString& text, bool selected, QColor accent, std::function<void()> onTap,
                          std::optional<int> count) {
    ui::TovikFilterChip::Options o;
    o.selected = selected;
    o.onTap = std::move(onTap);
    o.count = count;
    o.selectedColor = accent;
    return new ui::TovikFilterChip(text, o);
}

}  // namespace tovik::gpt_music
