#pragma once
// A PulseAudio server of one test alone with a null sink (its own runtime folder, nothing of the
// machine's sound), reached through PULSE_SERVER; none when the program is missing or does not
// come up. Start it before anything asks Qt Multimedia for its devices.
#include "testing/helpers/event_loop.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace tovik::test {

class PrivatePulse {
  public:
    bool start() {
        using namespace std::chrono_literals;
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
        if (!spinUntil([&] { return QFile::exists(socket); }, 5s)) return false;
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

}  // namespace tovik::test
