#pragma once
// The page over the doctor state holder, and the app bar both layouts put on top.
#include "features/assistant_kit/presentation/page/assistant_page.h"
#include "features/gpt_doctor/presentation/gpt_doctor_cubit.h"

#include <QList>

namespace tovik::gpt_doctor {

// The kit's page shell: the layout by width, and the state's messages as snack bars.
using GptDoctorPageShell = assistant_kit::AssistantPage<GptDoctorCubit>;

// "Vidave ZIR" with the given actions; a wide one keeps 32 px from the sides.
QWidget* doctorAppBar(const QString& name, QList<QWidget*> actions, bool wide);

}  // namespace tovik::gpt_doctor
