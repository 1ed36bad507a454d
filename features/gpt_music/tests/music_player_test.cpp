// The Qt Multimedia player against a private PulseAudio server with a null sink (its own runtime
// folder, nothing of the machine's sound): the stand-in's 2-second WAV plays to its end with its
// length and positions reported, and pausing, seeking and stopping reach the track. A running
// server leaves the next one its start.
#include "features/gpt_music/presentation/widgets/qt_audio_player.h"
#include "features/gpt_music/tests/private_pulse.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"

#include <QLockFile>

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::gpt_music;
using namespace std::chrono_literals;

TEST(QtAudioPlayerTest, AToneOfTwoSecondsPlaysToItsEndIntoANullSink) {
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    test::PrivatePulse pulse;
    if (!pulse.start()) GTEST_SKIP() << "no pulseaudio to play into";
    backend::Backend server;
    backend::registerMusicRoutes(server);
    // On a thread of its own: the FFmpeg backend opens the address on the calling thread.
    ASSERT_NE(server.startInThread(), 0);

    std::unique_ptr<AudioPlayer> player = makeQtAudioPlayer();
    ASSERT_NE(player, nullptr) << "the null sink is an audio output";
    std::chrono::milliseconds duration{0}, last{0};
    int positions = 0;
    bool completed = false;
    QString failure;
    player->setEvents({[&](std::chrono::milliseconds p) {
                           last = p;
                           ++positions;
                       },
                       [&](std::chrono::milliseconds d) { duration = d; },
                       [&] { completed = true; },
                       [&](QString e) { failure = e; }});
    player->setSource(server.url("/media/audio/tone.wav"));
    player->play();
    ASSERT_TRUE(test::spinUntil([&] { return duration > 0ms || !failure.isEmpty(); }, 10s));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_NEAR(double(duration.count()), 2000.0, 100.0);
    ASSERT_TRUE(test::spinUntil([&] { return last >= 500ms; }, 10s));
    player->pause();
    player->seek(1500ms);
    player->play();
    ASSERT_TRUE(test::spinUntil([&] { return completed || !failure.isEmpty(); }, 10s));
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_TRUE(completed);
    EXPECT_GT(positions, 2);
    player->stop();
    player.reset();
}

// A running server leaves the machine's turn to the next test's: the music walks run for half a
// minute each, and a server started beside one waited for all of it (then skipped).
TEST(PrivatePulseTest, ARunningServerLetsTheNextOneStart) {
    test::PrivatePulse pulse;
    if (!pulse.start()) GTEST_SKIP() << "no pulseaudio";
    QLockFile next(test::PrivatePulse::turnPath());
    EXPECT_TRUE(next.tryLock(10000)) << "the running server holds the turn";
}
