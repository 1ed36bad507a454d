#pragma once
// The kinds as chips in index order; a tap selects its kind in the state holder.
#include "features/assistant_kit/presentation/widgets/kind_chips.h"
#include "features/gpt_doctor/domain/doctor_entities.h"

#include <memory>

namespace tovik::gpt_doctor {

class GptDoctorCubit;
struct GptDoctorState;

class DoctorTabSelector : public assistant_kit::KindChips<DoctorAnalysisType> {
  public:
    explicit DoctorTabSelector(std::shared_ptr<GptDoctorCubit> cubit);
    void apply(const GptDoctorState& s);
};

}  // namespace tovik::gpt_doctor
