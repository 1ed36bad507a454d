#pragma once
// The page over the astrology state holder, and the app bar both layouts put on top.
#include "features/gpt_astrology/presentation/gpt_astrology_cubit.h"
#include "ui_kit/components/layout/tovik_state_page.h"

#include <QList>

namespace tovik::gpt_astrology {

using GptAstrologyPageShell = ui::TovikStatePage<GptAstrologyCubit>;

// "Zizudeded OZA" with the given actions; a wide one keeps 32 px from the sides.
QWidget* astrologyAppBar(QList<QWidget*> actions, bool wide);

}  // namespace tovik::gpt_astrology
