#pragma once
// The page over the doctor state holder, and the app bar both layouts put on top.
#include "features/gpt_doctor/presentation/gpt_doctor_cubit.h"
#include "ui_kit/components/layout/tovik_state_page.h"

#include <QList>

namespace tovik::gpt_doctor {

using GptDoctorPageShell = ui::TovikStatePage<GptDoctorCubit>;

// "Vidave ZIR" with the given actions; a wide one keeps 32 px from the sides.
QWidget* doctorAppBar(const QString& name, QList<QWidget*> actions, bool wide);

}  // namespace tovik::gpt_doctor
