#pragma once
// The doctor assistant's screen at "/doctor-gpt": a compact form/result switch with a records
// sheet below 600 px of the page's width, the form beside the result or records from 600 px on.
#include <QWidget>

#include <memory>

namespace tovik::gpt_doctor {

class GptDoctorCubit;

// The page keeps the state holder, starts the records' first load and closes it when it goes.
QWidget* makeGptDoctorPage(std::shared_ptr<GptDoctorCubit> cubit);

}  // namespace tovik::gpt_doctor
