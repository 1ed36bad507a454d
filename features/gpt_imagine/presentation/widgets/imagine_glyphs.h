#pragma once
// Material glyphs of the image-to-video screens.

namespace tovik::gpt_imagine {

namespace glyph {
inline constexpr char32_t play = 0xe037, pause = 0xe034, replay = 0xe042, movieFilter = 0xe43a,
                          volumeOff = 0xe04f, volumeUp = 0xe050, fullscreen = 0xe5d0, fullscreenExit = 0xe5d1,
                          copy = 0xe14d, quote = 0xe244, chevronLeft = 0xe5cb, chevronRight = 0xe5cc,
                          error = 0xe000, photo = 0xe410, movie = 0xe02c, share = 0xe80d;
}

}  // namespace tovik::gpt_imagine
