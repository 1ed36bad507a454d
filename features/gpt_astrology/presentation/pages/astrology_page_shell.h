#pragma once
// The page over the astrology state holder, and the app bar both layouts put on top.
#include "features/assistant_kit/presentation/page/assistant_page.h"
#include "features/gpt_astrology/presentation/gpt_astrology_cubit.h"

#include <QList>

namespace tovik::gpt_astrology {

// The kit's page shell: the layout by width, and the state's messages as snack bars.
using GptAstrologyPageShell = assistant_kit::AssistantPage<GptAstrologyCubit>;

// "Zizudeded OZA" with the given actions; a wide one keeps 32 px from the sides.
QWidget* astrologyAppBar(QList<QWidget*> actions, bool wide);

}  // namespace tovik::gpt_astrology
