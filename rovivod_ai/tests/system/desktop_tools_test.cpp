/*
 * Tests the desktop and system tools: time, memory, battery, active window, program version,
 * permissions, settings panes, notifications, links and registration. Fixed input replaces the
 * machine where it can: temporary folders stand for device and power files, a private X server for
 * the desktop, and recording objects for programs and notifications. Environment variables and the
 * application version belong to the whole process, so the tests set them only for a while. Where
 * the outcome depends on the machine, a test skips or checks either result.
 */
#include "rovivod_ai/src/data/system/linux_desktop_sources.h"
#include "rovivod_ai/src/data/system/linux_system_sources.h"
#include "rovivod_ai/src/data/system/system_tool_registration.h"
#include "rovivod_ai/src/data/system/xcb_active_window_source.h"
#include "rovivod_ai/src/domain/tools/system/desktop_action_tools.h"
#include "rovivod_ai/src/domain/tools/system/system_info_tools.h"

#include "rovivod_ai/tests/local_test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

namespace tovik::rovivod_ai::test {
namespace {

using tovik::Json;
using tovik::test::runSync;

// A failed assertion leaves only this helper and not the test that called it, so the test goes on
// without the file.
void put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(SystemInfoToolsTest, TimeTextAndRecords) {
    const QDate day(2025, 3, 9);
    const QTime at(14, 5, 7, 450);
    // 5 * 3600 + 1800 seconds are 5 hours 30 minutes. The 450 milliseconds do not appear in the
    // text.
    EXPECT_EQ(GetCurrentTimeTool::localTimeText(QDateTime(day, at, QTimeZone(5 * 3600 + 1800))),
              "2025-03-09T14:05:07+05:30");
    // Less than an hour west of UTC the hours are 00, so the minus sign has to be written
    // separately from them.
    EXPECT_EQ(GetCurrentTimeTool::localTimeText(QDateTime(day, at, QTimeZone(-1800))),
              "2025-03-09T14:05:07-00:30");
    EXPECT_EQ(GetCurrentTimeTool::localTimeText(QDateTime(day, at, Qt::UTC)), "2025-03-09T14:05:07+00:00");

    // Available memory is taken from MemAvailable and not from MemFree. The figures are in units
    // of 1024 bytes and are returned in bytes.
    const auto [total, available] = LinuxSystemInfoSource::memoryFigures(
        "MemTotal:       16318020 kB\nMemFree:  100 kB\nMemAvailable:    8159010 kB\n");
    EXPECT_EQ(total, qint64(16318020) * 1024);
    EXPECT_EQ(available, qint64(8159010) * 1024);
    // Only the part before the first dash is the architecture; byte order and data model are cut
    // off.
    EXPECT_EQ(LinuxSystemInfoSource::architectureName("x86_64-little_endian-lp64"), "x86_64");
    SystemInfoSnapshot info{
        "linux", "Debian 12", "x86_64", 1, total, available, QStringLiteral("Firefox"), std::nullopt};
    // 16318020 kB divided by 1024 twice is 15.56, shown as 15.6 GB. One processor takes the
    // singular, and the last field, being empty, adds nothing.
    EXPECT_EQ(
        info.summary(),
        "linux Debian 12 (x86_64), 1 processor, 7.8 GB available of 15.6 GB, default web browser Firefox");

    BatteryStatusSnapshot battery{true, 80, std::nullopt, std::nullopt, std::nullopt};
    // With a charge level but no word on charging, the summary says discharging.
    EXPECT_EQ(battery.summary(), "Battery: 80%, discharging.");
    EXPECT_EQ(BatteryStatusSnapshot{}.summary(), "No battery detected.");

    // A folder laid out like the kernel's power supply directory: one folder per supply, one value
    // per file, each ending in a line break that must not reach the summary. The mains entry being
    // online gives the source, the battery's status gives "fully charged".
    QTemporaryDir sys;
    put(sys.path() + "/AC/type", "Mains\n");
    put(sys.path() + "/AC/online", "1\n");
    put(sys.path() + "/BAT0/type", "Battery\n");
    put(sys.path() + "/BAT0/capacity", "100\n");
    put(sys.path() + "/BAT0/status", "Full\n");
    const BatteryStatusSnapshot read = SysfsBatteryStatusSource::readRoot(sys.path());
    EXPECT_EQ(read.summary(), "Battery: 100%, fully charged, source: AC Power.");
    // A folder that does not exist means no battery and is not an error.
    EXPECT_FALSE(SysfsBatteryStatusSource::readRoot(sys.path() + "/none").hasBattery);

    const EnvironmentInfoSnapshot env = LinuxEnvironmentInfoSource::snapshot();
    EXPECT_EQ(env.toMap().begin().key(), "qt_version");
}

// A private X server with a window that plays the window manager's part: it names the frontmost
// window on the root, as an EWMH window manager does.
struct PrivateX {
    QProcess server;
    QByteArray display;
    // Stays null until the server has started and named its display, which is how `ready` tells
    // that there is nothing to test against.
    xcb_connection_t* c = nullptr;

    PrivateX() {
        // With -displayfd 1 the server picks a free display and writes its number to standard
        // output, so it cannot collide with a display already in use.
        server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x240x24"});
        if (!server.waitForStarted(10000)) return;
        // Waits for a whole line, up to 100 times 200 ms, which is about 20 seconds. If none
        // arrives, the number is empty and the test is skipped.
        for (int i = 0; i < 100 && !server.canReadLine(); ++i) server.waitForReadyRead(200);
        const QByteArray number = server.readLine().trimmed();
        if (number.isEmpty()) return;
        display = ":" + number;
        c = xcb_connect(display.constData(), nullptr);
    }
    ~PrivateX() {
        // The connection is closed before its server is stopped. It has to be released even when
        // it is in an error state.
        if (c) xcb_disconnect(c);
        server.terminate();
        server.waitForFinished(5000);
    }
    // xcb_connect does not return null on failure but a connection in an error state, so both are
    // checked.
    bool ready() const { return c && !xcb_connection_has_error(c); }
    xcb_atom_t atom(const char* name) {
        // The 0 asks the server to create the atom if it does not exist yet. The caller owns the
        // reply and frees it; freeing null does nothing.
        auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return a;
    }
    xcb_window_t root() { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }
    // `units` counts items of `format` bits and not bytes: one 32-bit window id is 1, while a text
    // in 8-bit items is its length in bytes. The request is only queued until the connection is
    // flushed.
    void set(xcb_window_t w, xcb_atom_t name, xcb_atom_t type, int format, const void* data, uint32_t units) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, name, type, uint8_t(format), units, data);
    }
    void setText(xcb_window_t w, const char* name, const char* type, const QByteArray& text) {
        set(w, atom(name), atom(type), 8, text.constData(), uint32_t(text.size()));
    }
};

TEST(SystemInfoToolsTest, ActiveWindowOfAnX11SessionAndWhyThereIsNone) {
    GetActiveWindowTool tool(std::make_shared<XcbActiveWindowSource>());
    // Runs the tool afresh each time, so each call sees the environment as it is at that moment.
    const auto message = [&] { return runSync(tool.execute(Json::object())).message; };
    {
        test::ScopedEnv display("DISPLAY", "");
        test::ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-0");
        EXPECT_EQ(message(),
                  "Could not determine the active window. This Wayland session does not tell other "
                  "programs which window is in front.");
        // The Wayland variable has to be gone here, or the first explanation would be given again
        // in place of the one about DISPLAY.
        qunsetenv("WAYLAND_DISPLAY");
        test::ScopedEnv session("XDG_SESSION_TYPE", "x11");
        EXPECT_EQ(message(),
                  "Could not determine the active window. This session has no X11 display (DISPLAY is "
                  "not set).");
    }
    PrivateX x;
    // The two checks above need no server and have run by now; only the rest is skipped.
    if (!x.ready()) GTEST_SKIP() << "no Xvfb";
    test::ScopedEnv display("DISPLAY", x.display);
    test::ScopedEnv wayland("WAYLAND_DISPLAY", "");
    test::ScopedEnv session("XDG_SESSION_TYPE", "x11");
    // A fresh server without a window manager has no active-window property on its root.
    EXPECT_EQ(message(),
              "Could not determine the active window. The window manager does not say which window "
              "is in front.");

    // The window is never shown. The tool goes by the properties, so creating it is enough.
    const xcb_window_t w = xcb_generate_id(x.c);
    xcb_create_window(x.c, XCB_COPY_FROM_PARENT, w, x.root(), 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    x.setText(w, "_NET_WM_NAME", "UTF8_STRING", "Notes \xE2\x80\x94 draft");
    // WM_CLASS holds two texts, each ended by a NUL: the instance and the class. The length of 12
    // is given because of those NULs (5 + 1 + 5 + 1). The tool reports the second, "Gedit".
    x.setText(w, "WM_CLASS", "STRING", QByteArray("gedit\0Gedit\0", 12));
    x.setText(w, "_GTK_APPLICATION_ID", "UTF8_STRING", "org.gnome.gedit");
    const uint32_t pid = 4242;
    // The process id is a single 32-bit item, so the count is 1 and the value must be a 32-bit
    // integer.
    x.set(w, x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, &pid, 1);
    x.set(x.root(), x.atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, &w, 1);
    // Sends what is still queued; otherwise the tool could ask the server before the properties
    // are there.
    xcb_flush(x.c);
    const AgentToolResult found = runSync(tool.execute(Json::object()));
    EXPECT_EQ(found.message, QString::fromUtf8("Gedit \u2014 Notes \u2014 draft (PID 4242)"));
    EXPECT_EQ(found.data, (Json{{"title", "Notes \u2014 draft"},
                                {"application", "Gedit"},
                                {"pid", 4242},
                                {"bundle_id", "org.gnome.gedit"}}));
    // A plain X11 program: only WM_NAME, in Latin-1.
    x.setText(w, "_NET_WM_NAME", "UTF8_STRING", "");
    // The UTF-8 title is removed so that the older WM_NAME is the one left. Its type STRING means
    // Latin-1, so the byte E9 must come out as the character U+00E9.
    xcb_delete_property(x.c, w, x.atom("_NET_WM_NAME"));
    x.setText(w, "WM_NAME", "STRING", "caf\xE9");
    xcb_flush(x.c);
    EXPECT_EQ(runSync(tool.execute(Json::object())).data["title"], "caf\u00e9");
    // The window manager may also publish none.
    const uint32_t nothing = XCB_WINDOW_NONE;
    // A property that holds the null window is a different case from a missing property, but it
    // also has to end in a failure.
    x.set(x.root(), x.atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, &nothing, 1);
    xcb_flush(x.c);
    EXPECT_FALSE(runSync(tool.execute(Json::object())).success);
}

TEST(SystemInfoToolsTest, AppVersionFromTheSourceTreesManifest) {
    QTemporaryDir tree;
    QDir().mkpath(tree.path() + "/a/b/c/d/e/f");
    // The manifest lies in "a". From a/b/c/d/e it is four folders up and found; from f it is five
    // up and out of reach.
    put(tree.path() + "/a/CMakeLists.txt",
        "cmake_minimum_required(VERSION 3.25)\nproject(Tovik VERSION 0.1.0 LANGUAGES C CXX)\n");
    const auto found = QtAppVersionSource::fromManifest(tree.path() + "/a/b/c/d/e");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->summary(), "Tovik v0.1.0");
    EXPECT_FALSE(QtAppVersionSource::fromManifest(tree.path() + "/a/b/c/d/e/f"));  // five folders up
    // The search goes only upwards, so a manifest in a folder below the start is not found.
    EXPECT_FALSE(QtAppVersionSource::fromManifest(tree.path()));
}

// An installed copy names the release its tree came from, not the version its programs were built
// as (a development release packages a build under a version of its own); a marker that names no
// release is no installed copy.
TEST(SystemInfoToolsTest, AnInstalledCopyReportsTheReleaseOfItsMarker) {
    QTemporaryDir tree;
    // The application version is global to the process, so it is saved here and put back before
    // the checks.
    const QString before = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(TOVIK_PROJECT_VERSION);
    // The second word of the marker is the version and the third the build number. With "linux"
    // alone, the values of the running program are reported.
    put(tree.path() + "/.tovik-install", "linux 9.0.0 9000\n");
    const AppVersionSnapshot installed = runSync(QtAppVersionSource(tree.path()).read());
    put(tree.path() + "/.tovik-install", "linux\n");
    const AppVersionSnapshot unnamed = runSync(QtAppVersionSource(tree.path()).read());
    QCoreApplication::setApplicationVersion(before);
    EXPECT_EQ(installed.version, "9.0.0");
    EXPECT_EQ(installed.buildNumber.value_or(""), "9000");
    EXPECT_EQ(unnamed.version, TOVIK_PROJECT_VERSION);
    EXPECT_EQ(unnamed.buildNumber.value_or(""), TOVIK_EXPECTED_BUILD_NUMBER);
}

TEST(SystemInfoToolsTest, PermissionStatus) {
    GetPermissionStatusTool tool(std::make_shared<LinuxPermissionStatusSource>());
    // Case and surrounding spaces in a permission's name do not matter.
    EXPECT_FALSE(tool.refusal(Json{{"permission", "Screen_Capture "}}));
    EXPECT_EQ(
        tool.refusal(Json{{"permission", "disk"}}).value_or(""),
        "Unknown permission: \"disk\". Supported: camera, microphone, location, notifications, contacts, "
        "calendar, photos, screen_capture, accessibility, bluetooth, files.");
    const AgentToolResult contacts = runSync(tool.execute(Json{{"permission", "contacts"}}));
    // Not being able to tell is an answer and not a failure: the call succeeds with
    // "not_determined".
    EXPECT_TRUE(contacts.success);
    EXPECT_EQ(contacts.data["status"], "not_determined");
    EXPECT_TRUE(contacts.message.startsWith(
        QString::fromUtf8("contacts permission: not_determined \u2014 Could not")));

    // Devices present and open to this user, present and closed, absent.
    QTemporaryDir dev;
    const auto touch = [&](const QString& name, int mode) {
        // The mode is set after the file is made, so the process's umask cannot narrow it.
        put(dev.path() + "/" + name, "");
        ::chmod(QFile::encodeName(dev.path() + "/" + name).constData(), mode_t(mode));
    };
    // Both paths lie in the temporary folder, so the machine's own devices have no influence. The
    // second one is never created.
    const LinuxPermissionStatusSource source(dev.path(), dev.path() + "/no-sandbox");
    EXPECT_EQ(source.local("camera").status, "unavailable");
    EXPECT_EQ(source.local("camera").message, "No camera was found.");
    touch("snd/pcmC0D0p", 0666);  // playback only
    EXPECT_EQ(source.local("microphone").status, "unavailable");
    touch("video0", 0666);
    // The final letter tells the sound devices apart: "c" is for capture, "p" for playback. Only
    // the capture device makes a microphone.
    touch("snd/pcmC0D0c", 0666);
    EXPECT_EQ(source.local("camera").status, "granted");
    EXPECT_EQ(source.local("camera").message,
              "A camera is present and this user may use it (" + dev.path() + "/video0).");
    EXPECT_EQ(source.local("microphone").status, "granted");
    if (::geteuid() != 0) {  // root opens anything
        ::chmod(QFile::encodeName(dev.path() + "/video0").constData(), 0);
        EXPECT_EQ(source.local("camera").status, "denied");
    }
    {
        // Under Wayland the status cannot be known beforehand, while an X11 session with a display
        // counts as granted. The display ":5" is only named; this test starts no server for it.
        test::ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-0");
        EXPECT_EQ(source.local("screen_capture").status, "not_determined");
    }
    {
        test::ScopedEnv wayland("WAYLAND_DISPLAY", "");
        test::ScopedEnv session("XDG_SESSION_TYPE", "x11");
        test::ScopedEnv display("DISPLAY", ":5");
        EXPECT_EQ(source.local("screen_capture").status, "granted");
    }
    EXPECT_EQ(source.local("files").status, "granted");
}

TEST(SystemInfoToolsTest, PermissionPanes) {
    QStringList started;
    // The handler starts programs through this function, so the test records the command line and
    // opens no window.
    LinuxPermissionHandler handler([&](const QString& program, const QStringList& arguments) {
        started.append(program + " " + arguments.join(' '));
        return true;
    });
    EXPECT_EQ(LinuxPermissionHandler::panelFor("camera"), "camera");
    EXPECT_EQ(LinuxPermissionHandler::panelFor("screen_capture"), "sharing");
    EXPECT_FALSE(LinuxPermissionHandler::panelFor("contacts"));
    EXPECT_EQ(runSync(handler.request("contacts")).message, "No known Linux settings pane for \"contacts\".");
    const PermissionResult microphone = runSync(handler.request("microphone"));
    // Opening the settings pane is not a grant; the user still has to decide there.
    EXPECT_FALSE(microphone.granted);
    // The result depends on whether the settings program is installed. Without it the handler must
    // say so and start nothing.
    if (QStandardPaths::findExecutable("gnome-control-center").isEmpty()) {
        EXPECT_EQ(microphone.message, "Could not open Settings for \"microphone\".");
        EXPECT_TRUE(started.isEmpty());
    } else {
        EXPECT_EQ(started, QStringList{"gnome-control-center microphone"});
    }
}

TEST(SettingsPaneTest, NamesResolveToPanels) {
    for (const char* name : {"Wi-Fi", "wireless", "WLAN"})
        EXPECT_EQ(canonicalSettingsPane(QString(name)), "wifi");
    // Spaces, case and punctuation are ignored, and the next line shows that a small misspelling
    // still finds its pane.
    EXPECT_EQ(canonicalSettingsPane(QStringLiteral("Date & Time")), "datetime");
    EXPECT_EQ(canonicalSettingsPane(QStringLiteral("blutooth")), "bluetooth");
    EXPECT_EQ(canonicalSettingsPane(std::nullopt), "general");
    // The touchpad has no panel of its own on Linux, so it leads to the mouse panel. Storage is a
    // known name without a Linux panel, and no name at all opens the settings without an argument.
    EXPECT_EQ(resolveSystemSettings("linux", QStringLiteral("trackpad"))->arguments, QStringList{"mouse"});
    EXPECT_FALSE(resolveSystemSettings("linux", QStringLiteral("storage")));
    EXPECT_TRUE(resolveSystemSettings("linux", std::nullopt)->arguments.isEmpty());
    // The platform is passed in, so the macOS mapping can be checked on any machine.
    EXPECT_EQ(resolveSystemSettings("macos", QStringLiteral("sound"))->arguments,
              QStringList{"x-apple.systempreferences:com.apple.preference.sound"});
    // A known pane that this platform lacks gets a different message from an unknown name, which
    // is answered with the list of supported panes.
    EXPECT_EQ(systemSettingsRejection(QStringLiteral("storage")),
              "The storage settings pane is not available on this platform.");
    EXPECT_EQ(
        systemSettingsRejection(QStringLiteral("zzzzqqqq")),
        "Unknown settings pane \"zzzzqqqq\". Supported panes: accessibility, battery, bluetooth, datetime, "
        "display, keyboard, mouse, network, notifications, printers, privacy, softwareupdate, sound, "
        "storage, "
        "trackpad, users, wifi.");
}

// Keeps each notification as "title|body" and shows nothing. The empty result means there was no
// error, so the tool reports success.
class RecordingNotifier final : public DesktopNotifier {
  public:
    QStringList shown;
    QCoro::Task<std::optional<QString>> show(QString title, QString body) override {
        shown.append(title + "|" + body);
        co_return std::nullopt;
    }
};

TEST(DesktopActionToolsTest, NotificationsUrlsPermissionsAndOperations) {
    auto notifier = std::make_shared<RecordingNotifier>();
    ShowDesktopNotificationTool notify(notifier);
    // The line break in the title becomes a space, and with no body given the title is used for it
    // too, hence the doubled text below.
    const AgentToolResult shown = runSync(notify.execute(Json{{"title", "Build\ndone"}}));
    EXPECT_EQ(shown.message, "Showed a notification: Build done");
    EXPECT_EQ(notifier->shown, QStringList{"Build done|Build done"});
    // 80 characters is the longest title accepted; 81 is refused and not shortened.
    EXPECT_TRUE(runSync(notify.execute(Json{{"title", std::string(80, 'x')}})).success);
    EXPECT_EQ(runSync(notify.execute(Json{{"title", std::string(81, 'x')}})).message,
              "Notification title is longer than 80 characters.");
    // A title of nothing but white space counts as missing.
    EXPECT_EQ(notify.refusal(Json{{"title", "\n\t"}}).value_or(""), "Missing required \"title\" argument.");

    // The second argument is the program that opens the address. The command "true" ignores its
    // arguments and succeeds, so no browser starts; "false" further down plays the opener that
    // fails.
    OpenUrlTool open(QStringLiteral("open_in_browser"), QStringLiteral("true"));
    EXPECT_EQ(open.name(), "open_in_browser");
    EXPECT_EQ(open.refusal(Json{{"url", "example.com"}}).value_or(""),
              "URL must begin with http:// or https://");
    // The prefix is compared exactly, so a scheme in capitals is refused like a missing one.
    EXPECT_EQ(open.refusal(Json{{"url", "HTTPS://example.com"}}).value_or(""),
              "URL must begin with http:// or https://");
    EXPECT_EQ(open.refusal(Json{{"url", "file:///etc/passwd"}}).value_or(""),
              "URL must begin with http:// or https://");
    const AgentToolResult opened = runSync(open.execute(Json{{"url", "https://example.com"}}));
    EXPECT_EQ(opened.message, "Opened https://example.com in external browser.");
    OpenUrlTool failing(std::nullopt, QStringLiteral("false"));
    // The address may also come as "link", but the answer names it "url". A failed opening is
    // still reported in the data, with "opened" set to false.
    EXPECT_EQ(runSync(failing.execute(Json{{"link", "http://x"}})).data,
              (Json{{"url", "http://x"}, {"opened", false}}));

    RequestPermissionTool request(std::make_shared<LinuxPermissionHandler>());
    EXPECT_FALSE(request.refusal(Json{{"resource", "Camera"}}));
    EXPECT_TRUE(
        request.refusal(Json{{"resource", "disk"}})
            .value_or("")
            .startsWith("Unknown or disallowed resource: \"disk\". Allowed: screen_capture, camera,"));

    GetOperationStatusTool status;
    // Without an id the tool speaks of operations in general; with an unknown one it names that
    // id.
    EXPECT_EQ(runSync(status.execute(Json::object())).message, "No tracked operations.");
    EXPECT_EQ(runSync(status.execute(Json{{"id", "op1"}})).message, "No operation found with ID \"op1\".");
    EXPECT_EQ(CancelOperationTool().refusal(Json::object()).value_or(""),
              "Missing required \"operation_id\" argument.");
}

TEST(SystemToolRegistrationTest, RegistersTheLinuxSystemTools) {
    AgentToolRegistry registry;
    registerSystemTools(registry);
    // Registered after the system tools, which is why run_command is the last name in the
    // registry.
    registerCommandTool(registry, [] { return QStringList(); });
    EXPECT_TRUE(registry.lookup("get_disk_usage")->requiresApproval());
    EXPECT_TRUE(registry.lookup("run_command")->alwaysConfirm());
    EXPECT_EQ(registry.names().last(), "run_command");
    for (const char* name : {"get_current_time", "get_system_info", "list_running_processes", "launch_url",
                             "open_in_browser", "get_app_version", "cancel_operation"})
        EXPECT_TRUE(registry.lookup(name)) << name;
    // This reads the real machine, so only the values that hold on any Linux host are checked.
    const AgentToolResult info = runSync(registry.lookup("get_system_info")->execute(Json::object()));
    EXPECT_TRUE(info.success);
    EXPECT_EQ(info.data["operating_system"], "linux");

    // The version the host sets at start (the build's), with the build's number beside it.
    const QString before = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(TOVIK_PROJECT_VERSION);
    const AgentToolResult version = runSync(registry.lookup("get_app_version")->execute(Json::object()));
    QCoreApplication::setApplicationVersion(before);
    EXPECT_TRUE(version.success);
    EXPECT_EQ(version.data["version"], TOVIK_PROJECT_VERSION);
    EXPECT_EQ(version.data["build_number"], TOVIK_EXPECTED_BUILD_NUMBER);
    // Only the end of the message is compared, as the program's name stands before it. The pieces
    // join into one text because the macros are string literals.
    EXPECT_TRUE(
        version.message.endsWith(" v" TOVIK_PROJECT_VERSION " (build " TOVIK_EXPECTED_BUILD_NUMBER ")"))
        << version.message.toStdString();
}

}  // namespace
}  // namespace tovik::rovivod_ai::test
