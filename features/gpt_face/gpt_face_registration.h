#pragma once
// The face assistant: its services in the locator and its page at "/face-gpt".
namespace tovik::gpt_face {

// Registers what is not registered yet; a later call changes nothing.
void registerGptFaceDependencies();
// The services and the route.
void registerGptFaceFeature();

}  // namespace tovik::gpt_face
