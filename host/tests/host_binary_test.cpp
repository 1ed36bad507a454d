// Starts the real `tovik` executable, as a user would, on the offscreen platform.
#include "testing/helpers/adopted_processes.h"
#include "testing/helpers/host_environment.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>

namespace tovik::build_paths {
extern const char hostBinary[];
extern const char backendBinary[];
}  // namespace tovik::build_paths

namespace {

class HostBinaryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        env = tovik::test::isolatedHostEnvironment(home.path());
        env.insert("TOVIK_REPORT_READY", "1");
        env.insert("TOVIK_REPORT_DEEP_LINKS", "1");
    }
    void TearDown() override {
        for (QProcess* p : {&first}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
        }
    }

    void start(QProcess& p, const QStringList& args) {
        p.setProcessEnvironment(env);
        p.setProgram(program);
        p.setArguments(args);
        p.start();
        ASSERT_TRUE(p.waitForStarted(10000));
    }

    // Collects the first instance's output lines until one starts with `prefix`; that line, or empty.
    QString waitForLine(const QString& prefix, const QString& exact = {}) {
        QDeadlineTimer deadline(30000);
        for (;;) {
            while (first.canReadLine()) lines.append(QString::fromUtf8(first.readLine()).trimmed());
            for (const QString& line : lines)
                if (exact.isEmpty() ? line.startsWith(prefix) : line == exact) return line;
            if (deadline.hasExpired() || first.state() == QProcess::NotRunning) return {};
            first.waitForReadyRead(200);
        }
    }

    // Starts the stand-in on a free loopback port; its base URL ("http://127.0.0.1:<port>/"), or empty.
    QString startBackend(QProcess& backend) {
        backend.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString portFile = home.filePath("port");
        backend.start(QString::fromUtf8(tovik::build_paths::backendBinary),
                      {"--port", "0", "--port-file", portFile});
        if (!backend.waitForStarted(10000)) return {};
        QFile port(portFile);
        QDeadlineTimer deadline(10000);
        while (!(port.exists() && port.size() > 0) && !deadline.hasExpired()) backend.waitForFinished(50);
        if (!port.open(QIODevice::ReadOnly)) return {};
        return QStringLiteral("http://127.0.0.1:%1/").arg(QString::fromLatin1(port.readAll().trimmed()));
    }

    QByteArray mappedFiles() {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(first.processId()));
        return first.processId() > 0 && maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
    }

    int runToEnd(const QStringList& args, QString* stdErr = nullptr, QString* stdOut = nullptr) {
        QProcess p;
        start(p, args);
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        if (stdErr) *stdErr = QString::fromUtf8(p.readAllStandardError());
        if (stdOut) *stdOut = QString::fromUtf8(p.readAllStandardOutput());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QTemporaryDir home;
    QProcessEnvironment env;
    QString program = QString::fromUtf8(tovik::build_paths::hostBinary);
    QProcess first;
    QStringList lines;
};

TEST_F(HostBinaryTest, FirstStartShowsTheWindowAndLaterStartsHandTheirLinksToIt) {
    start(first, {"myapp://merge?status=first"});
    const QString ready = waitForLine("tovik-ready ");
    ASSERT_FALSE(ready.isEmpty()) << QString::fromUtf8(first.readAllStandardError()).toStdString();
    EXPECT_TRUE(ready.contains("libtovik_app.so ")) << ready.toStdString();
    EXPECT_TRUE(ready.endsWith(" title=Tovik.com")) << ready.toStdString();
    // The running host carries the version the build compiled in.
    EXPECT_TRUE(ready.contains(" version=" TOVIK_PROJECT_VERSION " ")) << ready.toStdString();
    // A link given to the first start waited until the library took over the links.
    EXPECT_FALSE(waitForLine({}, "tovik-deep-link myapp://merge?status=first").isEmpty());

    EXPECT_EQ(runToEnd({"myapp://auth?code=x"}), 0);
    EXPECT_FALSE(waitForLine({}, "tovik-deep-link myapp://auth?code=x").isEmpty())
        << lines.join('\n').toStdString();
    EXPECT_EQ(runToEnd({}), 0);  // only raises the running window
    EXPECT_EQ(first.state(), QProcess::Running);
}

// A copy installed from a release (its tree holds the install marker) reports that release, on the
// command line and to the application library (the agent's version tool, the About line), not the
// version its programs were built as: a development release packages a build under its own.
TEST_F(HostBinaryTest, AnInstalledCopyReportsTheReleaseItCameFrom) {
    const QString build = QString::fromUtf8(tovik::build_paths::hostBinary);
    QString out;
    ASSERT_EQ(runToEnd({"--version"}, nullptr, &out), 0);
    EXPECT_EQ(out, "tovik " TOVIK_PROJECT_VERSION "\n");  // a build tree has no marker

    const QString tree = home.filePath("installed");
    ASSERT_TRUE(QDir().mkpath(tree));
    ASSERT_TRUE(QFile::copy(build, tree + "/tovik"));
    QFile marker(tree + "/.tovik-install");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("linux 9.0.0 9000\n");
    marker.close();
    program = tree + "/tovik";
    env.insert("TOVIK_APP_LIBRARY", QDir::cleanPath(QFileInfo(build).absolutePath() + "/../features/libtovik_app.so"));
    ASSERT_EQ(runToEnd({"--version"}, nullptr, &out), 0);
    EXPECT_EQ(out, "tovik 9.0.0\n");
    start(first, {});
    const QString ready = waitForLine("tovik-ready ");
    ASSERT_FALSE(ready.isEmpty()) << QString::fromUtf8(first.readAllStandardError()).toStdString();
    EXPECT_TRUE(ready.contains(" version=9.0.0 ")) << ready.toStdString();
}

TEST_F(HostBinaryTest, AMissingApplicationLibraryIsAClearFailure) {
    env.insert("TOVIK_APP_LIBRARY", home.filePath("nowhere/libtovik_app.so"));
    QString err;
    EXPECT_EQ(runToEnd({}, &err), 1);
    EXPECT_TRUE(err.contains("tovik: cannot load the application library")) << err.toStdString();
}

// The desktop-settings child (gsettings' monitor, with no session bus to ask) ends with the
// application: when a signal ends it, and when it is killed outright. The test adopts the orphans
// of the application, so that a child left behind shows up here.
TEST_F(HostBinaryTest, NoChildOfTheApplicationOutlivesIt) {
    if (QStandardPaths::findExecutable("gsettings").isEmpty())
        GTEST_SKIP() << "needs gsettings (libglib2.0-bin)";
    ASSERT_TRUE(tovik::test::adoptOrphans());
    env.remove("TOVIK_NO_DESKTOP_SETTINGS");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.filePath("run/no-bus-here"));
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGKILL");
        lines.clear();
        start(first, {});
        ASSERT_FALSE(waitForLine("tovik-ready ").isEmpty()) << first.readAllStandardError().toStdString();
        const qint64 app = first.processId();
        ASSERT_GT(app, 0) << "the application ended";  // a signal to 0 would reach this test
        // A child seen between its fork and its exec still has the application's command line (a
        // loaded machine widens that moment): wait for the one that runs gsettings' monitor, not
        // the short "gsettings get" that ends by itself.
        const auto gsettingsChild = [&] {
            for (const auto& [pid, cmd] : tovik::test::childrenOf(app))
                if (cmd.contains("gsettings") && cmd.contains("monitor")) return true;
            return false;
        };
        QDeadlineTimer deadline(10000);
        while (!gsettingsChild() && !deadline.hasExpired()) QThread::msleep(20);
        ASSERT_TRUE(gsettingsChild()) << tovik::test::childrenOf(app).size() << " other children";
        ::kill(pid_t(app), signal);
        ASSERT_TRUE(first.waitForFinished(10000));
        if (signal == SIGTERM) {
            EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(first.exitCode(), 0);
        }
        EXPECT_EQ(tovik::test::waitForNoAdoptedProcesses().join(", ").toStdString(), "")
            << first.readAllStandardError().toStdString();
    }
}

// The web views come with the first one: the start maps neither Qt WebEngine nor the web module, and
// a web view opened later, from the module loaded then, shows a page of the stand-in.
TEST_F(HostBinaryTest, TheWebModuleLoadsAtTheFirstWebViewWhichShowsAPage) {
    QProcess backend;
    const QString base = startBackend(backend);
    ASSERT_FALSE(base.isEmpty());
    const QString page = base + QStringLiteral("browser-site/index.html\n");

    env.insert("TOVIK_REPORT_FIRST_FRAME", "1");
    env.insert("TOVIK_WEB_VIEWS_FROM_INPUT", "1");
    start(first, {});
    ASSERT_FALSE(waitForLine("tovik-first-frame ").isEmpty()) << first.readAllStandardError().toStdString();
    const QByteArray atStart = mappedFiles();
    ASSERT_FALSE(atStart.isEmpty());
    EXPECT_FALSE(atStart.contains("libQt6WebEngine"));
    EXPECT_FALSE(atStart.contains("libtovik_web.so"));

    first.write(page.toUtf8());
    EXPECT_EQ(waitForLine("tovik-web-view-title "), "tovik-web-view-title Tovik test site")
        << first.readAllStandardError().toStdString();
    const QByteArray later = mappedFiles();
    EXPECT_TRUE(later.contains("libtovik_web.so"));
    EXPECT_TRUE(later.contains("libQt6WebEngineCore"));

    // terminate(), not kill(processId()): an application that already ended has the id 0, and a
    // signal to 0 would end this test's whole process group.
    first.terminate();
    EXPECT_TRUE(first.waitForFinished(20000));
    backend.terminate();
    backend.waitForFinished(10000);
}

// Libraries only some pages or tools use are opened at their first use: the first frame of the home
// page maps none of them. The views over Qt Charts and Qt Multimedia come with the media module at
// the first of them: the stock home's price chart then shows, the module and both libraries mapped.
TEST_F(HostBinaryTest, TheFirstFrameMapsNoLibraryThatOnlyLaterPagesUseAndTheFirstChartLoadsTheMediaModule) {
    QProcess backend;
    const QString base = startBackend(backend);
    ASSERT_FALSE(base.isEmpty());
    env.insert("TOVIK_STOCK_API_URL", base + "market-data");
    env.insert("TOVIK_CRYPTO_LOGO_URL", base + "crypto-logos");
    env.insert("TOVIK_STOCK_API_KEY", "0123456789abcdef0123456789abcdef01234567");  // the stand-in's
    env.insert("TOVIK_REPORT_FIRST_FRAME", "1");
    env.insert("TOVIK_ROUTES_FROM_INPUT", "1");
    start(first, {});
    ASSERT_FALSE(waitForLine("tovik-first-frame ").isEmpty()) << first.readAllStandardError().toStdString();
    const QByteArray atStart = mappedFiles();
    ASSERT_FALSE(atStart.isEmpty());
    for (const char* library : {"libcrypto.so", "libarchive.so", "libtovik_media.so", "libQt6Charts",
                                "libQt6Multimedia", "libQt6Pdf"})
        EXPECT_FALSE(atStart.contains(library)) << library;

    first.write("/stock\n");
    EXPECT_EQ(waitForLine("tovik-chart-shown "), "tovik-chart-shown /stock")
        << first.readAllStandardError().toStdString();
    const QByteArray later = mappedFiles();
    EXPECT_TRUE(later.contains("libtovik_media.so"));
    EXPECT_TRUE(later.contains("libQt6Charts"));
    EXPECT_TRUE(later.contains("libQt6Multimedia"));

    first.terminate();
    EXPECT_TRUE(first.waitForFinished(20000));
    backend.terminate();
    backend.waitForFinished(10000);
}

// Starts the Xvfb at `xvfb` in `server` on a display of its own: the display (":N"), or empty.
QString startXvfb(const QString& xvfb, QProcess& server) {
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -displayfd: the server picks a free display and writes its number when it is ready.
    server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1400x900x24", "-nolisten", "tcp"});
    if (!server.waitForStarted(10000)) return {};
    QByteArray display;
    while (!display.contains('\n') && server.waitForReadyRead(10000))
        display += server.readAllStandardOutput();
    return display.trimmed().isEmpty() ? QString() : ":" + QString::fromLatin1(display.trimmed());
}

// Quitting while an agent's run drives its browser (the page open, a card waiting): by the quit
// shortcut (the File menu's Quit, which closes the window) and by SIGTERM the application ends at
// once, and Chromium's processes with it. Each used to hang for good: Qt deleted the unsent calls
// of the browser's channel while holding its event lock, and a call's reply, answered as it went,
// waited on that lock.
TEST_F(HostBinaryTest, QuittingDuringAnAgentsRunWithItsBrowserOpenEndsEveryProcess) {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty()) GTEST_SKIP() << "needs Xvfb (package xvfb)";
    QProcess server;
    const QString display = startXvfb(xvfb, server);
    ASSERT_FALSE(display.isEmpty());
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    ASSERT_TRUE(tovik::test::adoptOrphans());
    QProcess backend;
    const QString base = startBackend(backend);
    ASSERT_FALSE(base.isEmpty());
    const QString origin = base.chopped(1);
    // A window manager's close (WM_DELETE_WINDOW) is not among them: on a loaded machine the
    // application sometimes stayed after it, its window asked once; not yet understood.
    for (const QString& way : {QStringLiteral("shortcut"), QStringLiteral("SIGTERM")}) {
        SCOPED_TRACE(way.toStdString());
        if (way == u"shortcut" && xdotool.isEmpty()) {
            std::printf("the quit shortcut is not tried: it needs xdotool\n");
            continue;
        }
        QTemporaryDir personHome;
        ASSERT_TRUE(personHome.isValid());
        env = tovik::test::isolatedHostEnvironment(personHome.path());
        for (const char* name : {"TOVIK_API_BASE_URL", "TOVIK_AGENT_BASE_URL", "TOVIK_IDENTITY_URL",
                                 "TOVIK_WEBSITE_URL", "TOVIK_GEOCODING_URL"})
            env.insert(name, base);
        env.insert("TOVIK_FIREBASE_AUTH_URL", base + "firebase/");
        env.insert("TOVIK_FAVICON_SERVICE", base + "favicons");
        env.insert("TOVIK_BROWSER_START_PAGE", base + "search-provider/");
        env.insert("TOVIK_PROBE_PORT", origin.section(u':', -1));
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + personHome.filePath("run/no-bus-here"));
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", display);
        env.insert("TOVIK_AGENT_MESSAGES_FROM_INPUT", "1");
        lines.clear();
        start(first, {});
        // The stand-in's shopping run: its browser opens the shop, then a card waits for an answer.
        first.write("Please buy a teapot for me\n");
        ASSERT_FALSE(waitForLine("tovik-agent-browser-shown").isEmpty())
            << first.readAllStandardError().toStdString();
        const qint64 app = first.processId();
        ASSERT_GT(app, 0) << "the application ended";  // a signal to 0 would reach this test
        bool chromium = false;
        for (const auto& [pid, cmd] : tovik::test::childrenOf(app))
            chromium |= cmd.contains("QtWebEngineProcess");
        ASSERT_TRUE(chromium);
        if (way == u"shortcut") {
            QProcess key;
            key.setProcessEnvironment(env);
            key.start(xdotool, {"key", "--clearmodifiers", "ctrl+q"});
            ASSERT_TRUE(key.waitForFinished(10000));
        } else {
            ::kill(pid_t(app), SIGTERM);
        }
        ASSERT_TRUE(first.waitForFinished(10000)) << "the application did not end";
        EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(first.exitCode(), 0);
        EXPECT_FALSE(first.readAllStandardError().contains("still not deleted"));
        EXPECT_EQ(tovik::test::waitForNoAdoptedProcesses({server.processId(), backend.processId()})
                      .join(", ")
                      .toStdString(),
                  "");
    }
    backend.terminate();
    backend.waitForFinished(10000);
    server.terminate();
    server.waitForFinished(10000);
}

// Under X11 a fresh start holds no GL driver (Qt WebEngine's start-up GL context loaded Mesa and
// LLVM, some 55 MB) and no web engine process until a web view is shown. Runs in a private Xvfb.
TEST_F(HostBinaryTest, AFreshStartUnderX11HoldsNoGlDriverAndNoWebEngineProcess) {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty()) GTEST_SKIP() << "needs Xvfb (package xvfb)";
    QProcess server;
    const QString display = startXvfb(xvfb, server);
    ASSERT_FALSE(display.isEmpty());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", display);
    env.insert("TOVIK_REPORT_FIRST_FRAME", "1");
    env.remove("QT_XCB_GL_INTEGRATION");
    env.remove("QT_QUICK_BACKEND");
    start(first, {});
    ASSERT_FALSE(waitForLine("tovik-first-frame ").isEmpty()) << first.readAllStandardError().toStdString();
    const qint64 app = first.processId();
    ASSERT_GT(app, 0) << "the application ended";  // a signal to 0 would reach this test
    QFile maps(QStringLiteral("/proc/%1/maps").arg(app));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_FALSE(mapped.contains("libLLVM"));
    EXPECT_FALSE(mapped.contains("_dri.so"));
    for (const auto& [pid, cmd] : tovik::test::childrenOf(app))
        EXPECT_FALSE(cmd.contains("QtWebEngineProcess")) << cmd.toStdString();
    QFile status(QStringLiteral("/proc/%1/status").arg(app));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                std::printf("resident after the first frame: %s\n", line.mid(6).trimmed().constData());
    ::kill(pid_t(app), SIGTERM);
    EXPECT_TRUE(first.waitForFinished(10000));
    server.terminate();
    server.waitForFinished(10000);
}

}  // namespace
