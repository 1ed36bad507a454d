#pragma once
// The four reading tabs as chips; a tap selects its tab in the state holder.
#include "ui_kit/components/forms/tovik_chip_tabs.h"

#include <memory>

namespace tovik::gpt_astrology {

class GptAstrologyCubit;
struct GptAstrologyState;

class AstrologyTabSelector : public ui::TovikChipTabs {
  public:
    explicit AstrologyTabSelector(std::shared_ptr<GptAstrologyCubit> cubit);
    void apply(const GptAstrologyState& s);

  private:
    static QList<ui::TovikChipTabs::Tab> tabs();
};

}  // namespace tovik::gpt_astrology
