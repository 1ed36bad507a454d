// The Qt Multimedia player against a private PulseAudio server with a null sink (its own runtime
// folder, nothing of the machine's sound): the stand-in's 2-second WAV plays to its end with its
// length and positions reported, and pausing, seeking and stopping reach the track. A running
// server leaves the next one its start.
#include "features/gpt_music/presentation/widgets/qt_audio_player.h"
#include "features/gpt_music/tests/private_pulse.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sched.h>
#include <sys/resource.h>
#include <atomic>
#include <thread>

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

// Closing the page frees its player, and so does a new track. An underflow with nothing left to
// play (a track's end, a pause) makes Qt's PulseAudio output drain its stream; a player freed
// inside the drain's answer ended the process on a busy machine. Here the test and the sound
// server share one core with a spinning thread (the server at the lowest priority, so that its
// answers lag as on a starved machine), and each player is freed the moment its output starts
// draining: after its short track's end, or after a pause mid-track. One sound server a process
// (Qt's PulseAudio engine stays with the first it met), as ctest runs each case.
TEST(QtAudioPlayerTest, PlayersFreedAsTheirOutputDrainsOnAStarvedCore) {
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int core = 0;
    while (core < CPU_SETSIZE && !CPU_ISSET(core, &allowed)) ++core;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    // Before the server starts, so that it shares the core as well.
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const auto restore = qScopeGuard([&] { sched_setaffinity(0, sizeof allowed, &allowed); });
    test::PrivatePulse pulse;
    if (!pulse.start()) GTEST_SKIP() << "no pulseaudio to play into";
    setpriority(PRIO_PROCESS, id_t(pulse.processId()), 19);
    QTemporaryDir dir;
    QFile tone(dir.filePath(QStringLiteral("short.wav")));
    ASSERT_TRUE(tone.open(QIODevice::WriteOnly));
    tone.write(backend::musicTone(0.15));
    tone.close();

    // The moment a drain starts, from the output's own debug line (on libpulse's thread). Without
    // it (another Qt) each round frees its player 5 s on.
    static std::atomic<bool> draining{false};
    static QtMessageHandler previous = nullptr;
    QLoggingCategory::setFilterRules(QStringLiteral("qt.multimedia.pulseaudio.output.debug=true"));
    previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& m) {
            if (m.startsWith(QLatin1String("Draining stream"))) draining = true;
            if (type != QtDebugMsg) previous(type, context, m);
        });
    const auto quiet = qScopeGuard([] {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules({});
    });

    std::atomic<bool> spin{true};
    std::thread spinner([&] {
        sched_setaffinity(0, sizeof one, &one);
        while (spin.load(std::memory_order_relaxed)) {
        }
    });
    const auto stopSpinner = qScopeGuard([&] {
        spin = false;
        spinner.join();
    });
    int ended = 0;
    for (int round = 0; round < 30; ++round) {
        std::unique_ptr<AudioPlayer> player = makeQtAudioPlayer();
        ASSERT_NE(player, nullptr);
        bool completed = false;
        QString failure;
        player->setEvents({{}, {}, [&] { completed = true; }, [&](QString e) { failure = e; }});
        player->setSource(QUrl::fromLocalFile(tone.fileName()));
        player->play();
        if (round % 2) {
            test::spinUntil([] { return false; }, 50ms);
            player->pause();
        } else {
            test::spinUntil([&] { return completed || !failure.isEmpty(); }, 10s);
            ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
            ended += completed;
        }
        QElapsedTimer waited;
        waited.start();
        while (!draining && waited.elapsed() < 5000) QCoreApplication::processEvents();
        player.reset();
        // A freed player's own stop may drain once more: past that before the next round aims.
        test::spinUntil([] { return false; }, 300ms);
        draining = false;
    }
    EXPECT_EQ(ended, 15);
    // The players freed above go in their own time; the test sees them go.
    test::spinUntil([] { return false; }, 5s);
}
