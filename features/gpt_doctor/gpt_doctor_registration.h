#pragma once
// The doctor assistant: its services in the locator and its page at "/doctor-gpt".
#include "features/gpt_doctor/domain/gpt_doctor_repo.h"

namespace tovik::gpt_doctor {

// The first call registers the data source, the repository and the state holder's factory; a later
// one only gives the repository the new providers.
void registerGptDoctorDependencies(DoctorProviders providers);
// The session's providers and the route.
void registerGptDoctorFeature();

}  // namespace tovik::gpt_doctor
