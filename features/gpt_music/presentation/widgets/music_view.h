#pragma once
// What a music view is: it keeps the music state holder and takes each state it is handed;
// `Base` is the widget it is (a plain QWidget unless said).
#include "ui_kit/public/tovik_state_view.h"

namespace tovik::gpt_music {

class GptMusicCubit;
struct GptMusicState;

template <class Base = QWidget>
using MusicView = ui::CubitView<GptMusicCubit, GptMusicState, Base>;

}  // namespace tovik::gpt_music
