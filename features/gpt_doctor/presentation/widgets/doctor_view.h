#pragma once
// What a doctor view is: it keeps the doctor state holder and takes each state it is handed;
// `Base` is the widget it is (a plain QWidget unless said).
#include "ui_kit/public/tovik_state_view.h"

namespace tovik::gpt_doctor {

class GptDoctorCubit;
struct GptDoctorState;

template <class Base = QWidget>
using DoctorView = ui::CubitView<GptDoctorCubit, GptDoctorState, Base>;

}  // namespace tovik::gpt_doctor
