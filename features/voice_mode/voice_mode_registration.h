#pragma once
// Voice mode: the reply repository and AskVoice (lazy singletons), a fresh capture and speaker for
// each conversation (factories), the VoiceModeCubit factory and the page at "/voice-mode".
// Does nothing when the repository is already registered.
namespace tovik::voice_mode {

void registerVoiceModeDependencies();

}  // namespace tovik::voice_mode
