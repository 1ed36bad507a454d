#include "features/gpt_doctor/presentation/widgets/doctor_tab_selector.h"

#include "features/gpt_doctor/presentation/gpt_doctor_cubit.h"
#include "features/gpt_doctor/presentation/widgets/doctor_glyphs.h"
#include "ui_kit/src/widgets/tovik_icon.h"

namespace tovik::gpt_doctor {

using T = DoctorAnalysisType;

DoctorTabSelector::DoctorTabSelector(std::shared_ptr<GptDoctorCubit> cubit)
    : ui::TovikChipTabs(tabs(), [c = std::move(cubit)](int i) { c->selectTab(kDoctorTypes[i]); }) {
    setObjectName(QStringLiteral("doctor-tabs"));
}

void DoctorTabSelector::apply(const GptDoctorState& s) {
    select(int(std::find(std::begin(kDoctorTypes), std::end(kDoctorTypes), s.selectedTab) -
               std::begin(kDoctorTypes)));
}

QList<ui::TovikChipTabs::Tab> DoctorTabSelector::tabs() {
    QList<Tab> out;
    for (T t : kDoctorTypes)
        out.append({label(t), ui::TovikIcon::material(kindGlyph(t)).withSize(18),
                    QStringLiteral("doctor-tab-") + apiValue(t)});
    return out;
}

}  // namespace tovik::gpt_doctor
