#pragma once
// The kinds as chips in index order; a tap selects its kind in the state holder.
#include "ui_kit/components/forms/tovik_chip_tabs.h"

#include <memory>

namespace tovik::gpt_doctor {

class GptDoctorCubit;
struct GptDoctorState;

class DoctorTabSelector : public ui::TovikChipTabs {
  public:
    explicit DoctorTabSelector(std::shared_ptr<GptDoctorCubit> cubit);
    void apply(const GptDoctorState& s);

  private:
    static QList<Tab> tabs();
};

}  // namespace tovik::gpt_doctor
