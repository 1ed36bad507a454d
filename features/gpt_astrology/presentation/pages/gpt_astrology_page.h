#pragma once
// The astrology assistant's page at "/astrology-gpt": the tab chips, the form of the selected
// reading, the result and the saved readings, in a narrow and a wide layout.
#include <memory>

class QWidget;

namespace tovik::gpt_astrology {

class GptAstrologyCubit;

// The page owns the state holder from here on: it loads the history at once and closes the holder
// when it goes.
QWidget* makeGptAstrologyPage(std::shared_ptr<GptAstrologyCubit> cubit);

}  // namespace tovik::gpt_astrology
