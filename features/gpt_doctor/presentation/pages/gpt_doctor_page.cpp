#include "features/gpt_doctor/presentation/pages/gpt_doctor_page.h"

#include "features/assistant_kit/presentation/page/assistant_app_bar.h"
#include "features/gpt_doctor/presentation/pages/gpt_doctor_compact_layout.h"
#include "features/gpt_doctor/presentation/pages/gpt_doctor_expanded_layout.h"

namespace tovik::gpt_doctor {

QWidget* doctorAppBar(const QString& name, QList<QWidget*> actions, bool wide) {
    return assistant_kit::assistantAppBar({QStringLiteral("Vidave ZIR"), name, std::move(actions), wide});
}

QWidget* makeGptDoctorPage(std::shared_ptr<GptDoctorCubit> cubit) {
    auto* page = assistant_kit::assistantPageOf<GptDoctorCompactLayout, GptDoctorExpandedLayout>(
        cubit, QStringLiteral("doctor-page"));
    cubit->fetchHistory();
    return page;
}

}  // namespace tovik::gpt_doctor
