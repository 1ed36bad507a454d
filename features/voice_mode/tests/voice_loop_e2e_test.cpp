// The voice loop end to end: flite speaks a question into a WAV, the offline recogniser hears it
// through the capture, the stand-in answers the voice reply request, and the flite engine of Qt
// TextToSpeech speaks the reply; then the loop listens again.
#include "core/network/api_client.h"
#include "core/speech/pocketsphinx_recognizer.h"
#include "features/voice_mode/data/device_voice_speaker.h"
#include "features/voice_mode/data/speech_voice_capture.h"
#include "features/voice_mode/data/voice_reply_repository_impl.h"
#include "features/voice_mode/presentation/voice_mode_cubit.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/loopback_clients.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextToSpeech>

namespace tovik::voice_mode {
namespace {

// True only for a normal exit with code 0 within 60 seconds; a program that cannot start gives
// false as well.
bool run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

TEST(VoiceLoop, SpokenQuestionRepliedAndSpoken) {
    if (QStandardPaths::findExecutable("flite").isEmpty() || QStandardPaths::findExecutable("sox").isEmpty())
        GTEST_SKIP() << "flite and sox make the spoken question";
    if (!QTextToSpeech::availableEngines().contains(QStringLiteral("flite")))
        GTEST_SKIP() << "the flite engine of Qt TextToSpeech speaks the reply";
    // Deletes the files when it goes out of scope, so it is declared before the recogniser that
    // reads them and outlives it.
    QTemporaryDir dir;
    const QString raw = dir.filePath("raw.wav"), wav = dir.filePath("question.wav");
    ASSERT_TRUE(run("flite", {"-t", "hello world", "-o", raw}));
    // Converted to 16000 Hz, one channel and 16 bits for the recogniser. ASSERT ends the test
    // here, since without the file there is no question to hear.
    ASSERT_TRUE(run("sox", {raw, "-r", "16000", "-c", "1", "-b", "16", wav}));

    backend::Backend server;
    backend::registerDefaultRoutes(server);
    ASSERT_NE(server.listen(), 0);
    auto client = test::loopbackClients(server.baseUrl()).api;
    auto recognizer = std::make_shared<core::PocketSphinxRecognizer>(core::AudioFeedFactory::wavFile(wav));
    auto capture = std::make_shared<SpeechVoiceCapture>(recognizer);
    auto speaker = std::make_shared<DeviceVoiceSpeaker>(QStringLiteral("flite"));
    auto cubit = std::make_shared<VoiceModeCubit>(
        std::make_shared<AskVoice>(std::make_shared<VoiceReplyRepositoryImpl>(client)), capture, speaker);
    QList<VoiceModeState> states;
    // Subscribed before start, so that the short thinking and speaking states are recorded even
    // though they are over when the checks run.
    auto sub = cubit->stream().listen([&](const VoiceModeState& s) { states.append(s); });

    // Goes the way of the intro: the claim succeeds once, and start then leaves the intro.
    ASSERT_TRUE(cubit->claimIntro());
    // Returns when the listen request has been made, not when the question is answered, hence the
    // two waits below.
    test::runSync(cubit->start(), std::chrono::seconds(60));
    // The count goes up as soon as the text is handed to the engine, so this shows that speech was
    // requested, not that it has finished.
    ASSERT_TRUE(test::spinUntil([&] { return speaker->spokenCount() >= 1; }, std::chrono::seconds(90)));
    ASSERT_TRUE(test::spinUntil(
        [&] {
            // The reply stays as caption when the loop listens again. The first listening states
            // carry no reply, so the prefix tells the second round from the first.
            return states.size() >= 2 && states.last().kind == VoiceModeKind::listening &&
                   states.last().caption.startsWith("You said");
        },
        std::chrono::seconds(90)));
    const auto thinking = std::find_if(states.begin(), states.end(),
                                       [](const auto& s) { return s.kind == VoiceModeKind::thinking; });
    ASSERT_NE(thinking, states.end());
    // The text was recognised from the audio, and answer later sends this same transcript as the
    // prompt.
    EXPECT_EQ(thinking->transcript, "hello world");
    const auto speaking = std::find_if(states.begin(), states.end(),
                                       [](const auto& s) { return s.kind == VoiceModeKind::speaking; });
    ASSERT_NE(speaking, states.end());
    // plainSpeech writes a space for a tag, so "world</b>." would read "world ." as it does here.
    EXPECT_EQ(speaking->caption, "You said: hello world . Here is a short spoken answer & a tip.");
    const auto requests = server.requestsTo("/app/get-prompt-response");
    // Exactly one request: the final words and the end of the same run must not both be sent.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].parts.value(0).name, "prompt");
    EXPECT_EQ(requests[0].parts.value(0).data, "hello world");
    // Cancelled before close, so that the lambda no longer writes to the local list while the
    // services are disposed.
    sub.cancel();
    test::runSync(cubit->close());
}

}  // namespace
}  // namespace tovik::voice_mode
