/*
 * Wires voice mode into the service locator and the route table. The page's builder asks for a
 * VoiceModeCubit, whose factory pulls in the shared AskVoice and a new capture and speaker;
 * AskVoice in turn rests on the repository and the API client, and each capture on the shared
 * recogniser.
 */
#include "features/voice_mode/voice_mode_registration.h"

#include "core/network/api_client.h"
#include "core/speech/pocketsphinx_recognizer.h"
#include "features/routes/feature_routes.h"
#include "features/voice_mode/data/device_voice_speaker.h"
#include "features/voice_mode/data/speech_voice_capture.h"
#include "features/voice_mode/data/voice_reply_repository_impl.h"
#include "features/voice_mode/presentation/voice_mode_cubit.h"
#include "features/voice_mode/views/voice_mode_page.h"
#include "platform/locator/service_locator.h"

namespace tovik::voice_mode {

void registerVoiceModeDependencies() {
    ServiceLocator& l = locator();
    // This check stands for the whole set: registering a repository beforehand also skips the
    // factories and the route, so whoever does that must supply the rest too.
    if (l.isRegistered<VoiceReplyRepository>()) return;
    l.registerLazySingleton<VoiceReplyRepository>(
        [] { return std::make_shared<VoiceReplyRepositoryImpl>(locator().get<core::IApiClient>()); });
    l.registerLazySingleton<AskVoice>(
        [] { return std::make_shared<AskVoice>(locator().get<VoiceReplyRepository>()); });
    // One recogniser for the application, unless core already provides it.
    if (!l.isRegistered<core::SpeechRecognizer>())
        l.registerLazySingleton<core::SpeechRecognizer>(
            [] { return std::make_shared<core::PocketSphinxRecognizer>(); });
    l.registerFactory<VoiceCapture>(
        [] { return std::make_shared<SpeechVoiceCapture>(locator().get<core::SpeechRecognizer>()); });
    l.registerFactory<VoiceSpeaker>([] { return std::make_shared<DeviceVoiceSpeaker>(); });
    l.registerFactory<VoiceModeCubit>([] {
        return std::make_shared<VoiceModeCubit>(locator().get<AskVoice>(), locator().get<VoiceCapture>(),
                                                locator().get<VoiceSpeaker>());
    });
    // The page is made without a parent, so its receiver has to take ownership.
    routes::registerRoutePage(QStringLiteral("/voice-mode"), [](const RouteState&) -> QWidget* {
        return new VoiceModePage(locator().get<VoiceModeCubit>());
    });
}

}  // namespace tovik::voice_mode
