// The Qt Multimedia player against a private PulseAudio server with a null sink (its own runtime
// folder, nothing of the machine's sound): the stand-in's 2-second WAV plays to its end with its
// length and positions reported, and pausing, seeking and stopping reach the track.
#include "features/gpt_music/presentation/widgets/qt_audio_player.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::gpt_music;
using namespace std::chrono_literals;

namespace {

// A PulseAudio server of this test alone, reached through PULSE_SERVER; none when the program is
// missing or does not come up.
class PrivatePulse {
  public:
    bool start() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty() || !_dir.isValid()) return false;
        const QString socket = _dir.filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), _dir.path());
        env.insert(QStringLiteral("HOME"), _dir.path());
        _server.setProcessEnvironment(env);
        _server.setProcessChannelMode(QProcess::MergedChannels);
        _server.start(program, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                                QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=true"),
                                QStringLiteral("-F"), QStringLiteral("/dev/null"),
                                QStringLiteral("--load=module-null-sink sink_name=tovik_test"),
                                QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket});
        if (!_server.waitForStarted(5000)) return false;
        if (!test::spinUntil([&] { return QFile::exists(socket); }, 5s)) return false;
        qputenv("PULSE_SERVER", (QStringLiteral("unix:") + socket).toUtf8());
        qputenv("XDG_RUNTIME_DIR", _dir.path().toUtf8());
        return true;
    }
    ~PrivatePulse() {
        _server.kill();
        _server.waitForFinished(3000);
    }

  private:
    QTemporaryDir _dir;
    QProcess _server;
};

}  // namespace

TEST(QtAudioPlayerTest, AToneOfTwoSecondsPlaysToItsEndIntoANullSink) {
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    PrivatePulse pulse;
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
