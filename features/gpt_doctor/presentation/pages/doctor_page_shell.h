#pragma once
// The page over the doctor state holder, the app bar both layouts put on top, and the views the
// layouts are made of.
#include "features/assistant_kit/presentation/page/assistant_page.h"
#include "features/gpt_doctor/presentation/gpt_doctor_cubit.h"

#include <QList>

class QScrollArea;

namespace tovik::assistant_kit {
class AssistantSegments;
}

namespace tovik::gpt_doctor {

class DoctorFormHost;
class DoctorHistoryView;
class DoctorResultHost;
class DoctorTabSelector;

// The kit's page shell: the layout by width, and the state's messages as snack bars.
using GptDoctorPageShell = assistant_kit::AssistantPage<GptDoctorCubit>;

// "Vidave ZIR" with the given actions; a wide one keeps 32 px from the sides.
QWidget* doctorAppBar(const QString& name, QList<QWidget*> actions, bool wide);

}  // namespace tovik::gpt_doctor
