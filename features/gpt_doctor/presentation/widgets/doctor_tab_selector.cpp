/*
 * Supplies the kit's chip row with the doctor kinds and passes a tap to the cubit; the highlight
 * follows when the resulting state comes back through apply.
 */
#include "features/gpt_doctor/presentation/widgets/doctor_tab_selector.h"

#include "features/gpt_doctor/presentation/gpt_doctor_cubit.h"
#include "features/gpt_doctor/presentation/widgets/doctor_glyphs.h"
#include "ui_kit/src/widgets/tovik_icon.h"

namespace tovik::gpt_doctor {

DoctorTabSelector::DoctorTabSelector(std::shared_ptr<GptDoctorCubit> cubit)
    : KindChips(
          kDoctorTypes,
          [](DoctorAnalysisType t) -> Tab {
              // The object name uses the API value, so rewording a label does not change it.
              return {label(t), ui::TovikIcon::material(kindGlyph(t)).withSize(18),
                      QStringLiteral("doctor-tab-") + apiValue(t)};
          },
          [c = std::move(cubit)](DoctorAnalysisType t) { c->selectTab(t); }) {
    setObjectName(QStringLiteral("doctor-tabs"));
}

void DoctorTabSelector::apply(const GptDoctorState& s) {
    show(s.selectedTab);
}

}  // namespace tovik::gpt_doctor
