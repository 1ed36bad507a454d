/*
 * Runs the cubit and the input on the PocketSphinx recogniser, once with synthesised speech from a
 * WAV file and twice under conditions where it cannot start, which must end in a failure state.
 * The last test checks the WAV reader alone.
 */
#include "core/speech/pocketsphinx_recognizer.h"
#include "core/speech/prompt_speech_cubit.h"
#include "core/speech/speech_input.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace tovik;
using namespace tovik::core;

namespace {

// True only for a normal exit with code 0 within 60 seconds; a program that cannot be started also
// gives false.
bool run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// flite's voice, resampled to what the recogniser takes (16 kHz mono 16-bit).
QString spokenWav(const QTemporaryDir& dir, const QString& words) {
    const QString raw = dir.filePath("raw.wav"), wav = dir.filePath("speech.wav");
    // A failure of either tool gives an empty path, which the caller asserts against.
    if (!run("flite", {"-t", words, "-o", raw})) return {};
    if (!run("sox", {raw, "-r", "16000", "-c", "1", "-b", "16", wav})) return {};
    return wav;
}

TEST(PocketSphinx, RecognisesASpokenWavThroughTheCubit) {
    // Missing tools skip the test, but tools that are present and fail make it fail.
    if (QStandardPaths::findExecutable("flite").isEmpty() || QStandardPaths::findExecutable("sox").isEmpty())
        GTEST_SKIP() << "flite and sox make the spoken sample";
    // The directory is deleted with its files when this object goes, so it is declared before the
    // recogniser that reads from it.
    QTemporaryDir dir;
    const QString wav = spokenWav(dir, "hello world");
    ASSERT_FALSE(wav.isEmpty());
    ASSERT_FALSE(WavFileFeed::readPcm(wav).isEmpty());

    auto recognizer = std::make_shared<PocketSphinxRecognizer>(AudioFeedFactory::wavFile(wav));
    PromptSpeechCubit cubit(std::make_shared<SpeechToTextInput>(recognizer));
    double peak = 0;
    // The level is back at 0 once the dictation ends, so the highest value has to be caught on the
    // way.
    QObject::connect(&cubit.level(), &SoundLevel::changed, [&](double v) { peak = std::max(peak, v); });
    test::runSync(cubit.start(""), std::chrono::seconds(60));
    // The end of the dictation arrives by callback and may come after start() has returned, so the
    // event loop runs until the state changes.
    ASSERT_TRUE(test::spinUntil([&] { return !cubit.state().isListening(); }, std::chrono::seconds(60)));
    EXPECT_EQ(cubit.state(), (PromptSpeechState{PromptSpeechIdle{"hello world"}}));
    EXPECT_GT(peak, 0);
    test::runSync(cubit.close());
}

TEST(PocketSphinx, WithoutAnAudioInputDictationIsUnavailable) {
    AudioFeedFactory none{[] { return false; }, [] { return std::unique_ptr<AudioFeed>(); }};
    auto recognizer = std::make_shared<PocketSphinxRecognizer>(none);
    PromptSpeechCubit cubit(std::make_shared<SpeechToTextInput>(recognizer));
    test::runSync(cubit.start("typed"));
    // The typed text is carried into the failure state, so the field keeps its content.
    EXPECT_EQ(cubit.state(), (PromptSpeechState{PromptSpeechFailure{"typed", kSpeechUnavailableMessage}}));
}

TEST(PocketSphinx, AMissingModelIsUnavailable) {
    QTemporaryDir empty;
    // The model directory exists but is empty, so there is nothing to load from it.
    auto recognizer =
        std::make_shared<PocketSphinxRecognizer>(AudioFeedFactory::wavFile("/dev/null"), empty.path());
    PromptSpeechCubit cubit(std::make_shared<SpeechToTextInput>(recognizer));
    test::runSync(cubit.start(""));
    EXPECT_TRUE(cubit.state().isFailure());
}

TEST(WavFileFeed, RejectsWhatIsNotA16kHzMonoWav) {
    QTemporaryDir dir;
    QFile f(dir.filePath("bad.wav"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RIFF\x10\0\0\0WAVEfmt ");  // cut off inside the header
    f.close();
    // Unusable and missing files both give an empty buffer, with no exception to catch.
    EXPECT_TRUE(WavFileFeed::readPcm(f.fileName()).isEmpty());
    EXPECT_TRUE(WavFileFeed::readPcm(dir.filePath("missing.wav")).isEmpty());
}

}  // namespace
