#pragma once
// What an astrology view is: it keeps the astrology state holder and takes each state it is handed;
// `Base` is the widget it is (a plain QWidget unless said).
#include "ui_kit/public/tovik_state_view.h"

namespace tovik::gpt_astrology {

class GptAstrologyCubit;
struct GptAstrologyState;

template <class Base = QWidget>
using AstrologyView = ui::CubitView<GptAstrologyCubit, GptAstrologyState, Base>;

}  // namespace tovik::gpt_astrology
