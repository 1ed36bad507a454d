#pragma once
// The doctor assistant: its services in the locator and its page at "/doctor-gpt".

namespace tovik::gpt_doctor {

// The session's providers and the route.
void registerGptDoctorFeature();

}  // namespace tovik::gpt_doctor
