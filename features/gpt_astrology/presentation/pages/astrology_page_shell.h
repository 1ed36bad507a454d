#pragma once
// The page over the astrology state holder, the app bar both layouts put on top, and the views
// the layouts are made of.
#include "features/assistant_kit/presentation/page/assistant_page.h"
#include "features/gpt_astrology/presentation/gpt_astrology_cubit.h"

#include <QList>

class QScrollArea;

namespace tovik::assistant_kit {
class AssistantSegments;
}

namespace tovik::gpt_astrology {

class AstrologyFormHost;
class AstrologyHistoryView;
class AstrologyResultView;
class AstrologyTabSelector;

// The kit's page shell: the layout by width, and the state's messages as snack bars.
using GptAstrologyPageShell = assistant_kit::AssistantPage<GptAstrologyCubit>;

// "Zizudeded OZA" with the given actions; a wide one keeps 32 px from the sides.
QWidget* astrologyAppBar(QList<QWidget*> actions, bool wide);

}  // namespace tovik::gpt_astrology
