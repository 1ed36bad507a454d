#pragma once
// The message dialog of a refused submission, once: shown, then the holder's messages cleared.
#include <QWidget>

namespace tovik::gpt_music {

class GptMusicCubit;
struct GptMusicState;

void showMusicDialog(QWidget* where, GptMusicCubit& cubit, const GptMusicState& s);

}  // namespace tovik::gpt_music
