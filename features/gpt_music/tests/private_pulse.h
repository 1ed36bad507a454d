#pragma once
// A PulseAudio server of one test alone with a null sink (its own runtime folder, nothing of the
// machine's sound), reached through PULSE_SERVER; none when the program is missing or does not
// come up. Start it before anything asks Qt Multimedia for its devices.
#include "core/process/owned_process.h"

#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QStringList>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace tovik::test {

class PrivatePulse {
  public:
    bool start() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty() || !_dir.isValid()) return false;
        // One start at a time on the machine (tests run in parallel; the lock is in the temporary
        // folder every test process shares), held only until this server answers. Each server has
        // its own folder and socket, so running ones never meet: a test started beside a long
        // walk waits for a start, not for the walk.
        QLockFile turn(turnPath());
        if (!turn.tryLock(60000)) return false;
        const QString socket = _dir.filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), _dir.path());
        env.insert(QStringLiteral("HOME"), _dir.path());
        _server.setProcessEnvironment(env);
        _server.setProcessChannelMode(QProcess::MergedChannels);
        // A test process that crashes takes its server along (it would live on, with no idle exit).
        core::tieToApplication(&_server);
        _server.start(program, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                                QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=true"),
                                QStringLiteral("-F"), QStringLiteral("/dev/null"),
                                QStringLiteral("--load=module-null-sink sink_name=tovik_test"),
                                QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket});
        if (!_server.waitForStarted(5000)) return false;
        // The socket's file is there once bound, a moment before the server listens: ready is
        // when a connection goes through.
        bool ready = false;
        for (int tries = 0; !ready && tries < 100 && _server.state() == QProcess::Running; ++tries) {
            QLocalSocket probe;
            probe.connectToServer(socket);
            ready = probe.waitForConnected(200);
            if (!ready) QThread::msleep(50);
        }
        if (!ready) return false;
        _address = QStringLiteral("unix:") + socket;
        qputenv("PULSE_SERVER", _address.toUtf8());
        qputenv("XDG_RUNTIME_DIR", _dir.path().toUtf8());
        return true;
    }
    // Takes the null sink away (a server without any output, as on a machine without a sound
    // device) or gives it back; false when the server did not do it.
    bool setOutput(bool present) {
        QProcess pactl;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), _address);
        pactl.setProcessEnvironment(env);
        pactl.start(QStringLiteral("pactl"),
                    present ? QStringList{QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                          QStringLiteral("sink_name=tovik_test")}
                            : QStringList{QStringLiteral("unload-module"), QStringLiteral("module-null-sink")});
        return pactl.waitForFinished(5000) && pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
    }
    // The server's process, for a test that changes how it is scheduled.
    qint64 processId() const { return _server.processId(); }
    ~PrivatePulse() {
        _server.kill();
        _server.waitForFinished(3000);
    }

    static QString turnPath() {
        return qEnvironmentVariable("TOVIK_TEST_SHARED_TMPDIR", QDir::tempPath()) +
               QStringLiteral("/tovik-test-pulseaudio.lock");
    }

  private:
    QTemporaryDir _dir;
    QProcess _server;
    QString _address;
};

}  // namespace tovik::test
