#include "rovivod_ai/src/data/system/linux_desktop_sources.h"
#include "rovivod_ai/src/data/system/linux_system_sources.h"
#include "rovivod_ai/src/domain/tools/system/desktop_action_tools.h"
#include "rovivod_ai/src/domain/tools/system/system_info_tools.h"
#include "rovivod_ai/src/domain/tools/system/system_tool_registration.h"

#include "rovivod_ai/tests/local_test_support.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

namespace tovik::rovivod_ai::test {
namespace {

using tovik::Json;
using tovik::test::runSync;

void put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(SystemInfoToolsTest, TimeTextAndRecords) {
    const QDate day(2025, 3, 9);
    const QTime at(14, 5, 7, 450);
    EXPECT_EQ(GetCurrentTimeTool::localTimeText(QDateTime(day, at, QTimeZone(5 * 3600 + 1800))),
              "2025-03-09T14:05:07+05:30");
    EXPECT_EQ(GetCurrentTimeTool::localTimeText(QDateTime(day, at, QTimeZone(-1800))),
              "2025-03-09T14:05:07-00:30");
    EXPECT_EQ(GetCurrentTimeTool::localTimeText(QDateTime(day, at, Qt::UTC)), "2025-03-09T14:05:07+00:00");

    const auto [total, available] = LinuxSystemInfoSource::memoryFigures(
        "MemTotal:       16318020 kB\nMemFree:  100 kB\nMemAvailable:    8159010 kB\n");
    EXPECT_EQ(total, qint64(16318020) * 1024);
    EXPECT_EQ(available, qint64(8159010) * 1024);
    EXPECT_EQ(LinuxSystemInfoSource::architectureName("x86_64-little_endian-lp64"), "x86_64");
    SystemInfoSnapshot info{
        "linux", "Debian 12", "x86_64", 1, total, available, QStringLiteral("Firefox"), std::nullopt};
    EXPECT_EQ(
        info.summary(),
        "linux Debian 12 (x86_64), 1 processor, 7.8 GB available of 15.6 GB, default web browser Firefox");

    BatteryStatusSnapshot battery{true, 80, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(battery.summary(), "Battery: 80%, discharging.");
    EXPECT_EQ(BatteryStatusSnapshot{}.summary(), "No battery detected.");

    QTemporaryDir sys;
    put(sys.path() + "/AC/type", "Mains\n");
    put(sys.path() + "/AC/online", "1\n");
    put(sys.path() + "/BAT0/type", "Battery\n");
    put(sys.path() + "/BAT0/capacity", "100\n");
    put(sys.path() + "/BAT0/status", "Full\n");
    const BatteryStatusSnapshot read = SysfsBatteryStatusSource::readRoot(sys.path());
    EXPECT_EQ(read.summary(), "Battery: 100%, fully charged, source: AC Power.");
    EXPECT_FALSE(SysfsBatteryStatusSource::readRoot(sys.path() + "/none").hasBattery);

    GetActiveWindowTool window(std::make_shared<UnavailableActiveWindowSource>());
    EXPECT_EQ(runSync(window.execute(Json::object())).message, "Could not determine the active window.");
    const EnvironmentInfoSnapshot env = LinuxEnvironmentInfoSource::snapshot();
    EXPECT_EQ(env.toMap().begin().key(), "qt_version");
}

TEST(SystemInfoToolsTest, PermissionStatus) {
    GetPermissionStatusTool tool(std::make_shared<LinuxPermissionStatusSource>());
    EXPECT_FALSE(tool.refusal(Json{{"permission", "Screen_Capture "}}));
    EXPECT_EQ(
        tool.refusal(Json{{"permission", "disk"}}).value_or(""),
        "Unknown permission: \"disk\". Supported: camera, microphone, location, notifications, contacts, "
        "calendar, photos, screen_capture, accessibility, bluetooth, files.");
    const AgentToolResult camera = runSync(tool.execute(Json{{"permission", "camera"}}));
    EXPECT_TRUE(camera.success);
    EXPECT_EQ(camera.data["status"], "not_determined");
    EXPECT_TRUE(
        camera.message.startsWith(QString::fromUtf8("camera permission: not_determined \u2014 Could not")));
}

TEST(SettingsPaneTest, NamesResolveToPanels) {
    for (const char* name : {"Wi-Fi", "wireless", "WLAN"})
        EXPECT_EQ(canonicalSettingsPane(QString(name)), "wifi");
    EXPECT_EQ(canonicalSettingsPane(QStringLiteral("Date & Time")), "datetime");
    EXPECT_EQ(canonicalSettingsPane(QStringLiteral("blutooth")), "bluetooth");
    EXPECT_EQ(canonicalSettingsPane(std::nullopt), "general");
    EXPECT_EQ(resolveSystemSettings("linux", QStringLiteral("trackpad"))->arguments, QStringList{"mouse"});
    EXPECT_FALSE(resolveSystemSettings("linux", QStringLiteral("storage")));
    EXPECT_TRUE(resolveSystemSettings("linux", std::nullopt)->arguments.isEmpty());
    EXPECT_EQ(resolveSystemSettings("macos", QStringLiteral("sound"))->arguments,
              QStringList{"x-apple.systempreferences:com.apple.preference.sound"});
    EXPECT_EQ(systemSettingsRejection(QStringLiteral("storage")),
              "The storage settings pane is not available on this platform.");
    EXPECT_EQ(
        systemSettingsRejection(QStringLiteral("zzzzqqqq")),
        "Unknown settings pane \"zzzzqqqq\". Supported panes: accessibility, battery, bluetooth, datetime, "
        "display, keyboard, mouse, network, notifications, printers, privacy, softwareupdate, sound, "
        "storage, "
        "trackpad, users, wifi.");
}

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
    const AgentToolResult shown = runSync(notify.execute(Json{{"title", "Build\ndone"}}));
    EXPECT_EQ(shown.message, "Showed a notification: Build done");
    EXPECT_EQ(notifier->shown, QStringList{"Build done|Build done"});
    EXPECT_TRUE(runSync(notify.execute(Json{{"title", std::string(80, 'x')}})).success);
    EXPECT_EQ(runSync(notify.execute(Json{{"title", std::string(81, 'x')}})).message,
              "Notification title is longer than 80 characters.");
    EXPECT_EQ(notify.refusal(Json{{"title", "\n\t"}}).value_or(""), "Missing required \"title\" argument.");

    OpenUrlTool open(QStringLiteral("open_in_browser"), QStringLiteral("true"));
    EXPECT_EQ(open.name(), "open_in_browser");
    EXPECT_EQ(open.refusal(Json{{"url", "example.com"}}).value_or(""),
              "URL must begin with http:// or https://");
    EXPECT_EQ(open.refusal(Json{{"url", "HTTPS://example.com"}}).value_or(""),
              "URL must begin with http:// or https://");
    EXPECT_EQ(open.refusal(Json{{"url", "file:///etc/passwd"}}).value_or(""),
              "URL must begin with http:// or https://");
    const AgentToolResult opened = runSync(open.execute(Json{{"url", "https://example.com"}}));
    EXPECT_EQ(opened.message, "Opened https://example.com in external browser.");
    OpenUrlTool failing(std::nullopt, QStringLiteral("false"));
    EXPECT_EQ(runSync(failing.execute(Json{{"link", "http://x"}})).data,
              (Json{{"url", "http://x"}, {"opened", false}}));

    RequestPermissionTool request(std::make_shared<LinuxPermissionHandler>());
    EXPECT_FALSE(request.refusal(Json{{"resource", "Camera"}}));
    EXPECT_TRUE(
        request.refusal(Json{{"resource", "disk"}})
            .value_or("")
            .startsWith("Unknown or disallowed resource: \"disk\". Allowed: screen_capture, camera,"));

    GetOperationStatusTool status;
    EXPECT_EQ(runSync(status.execute(Json::object())).message, "No tracked operations.");
    EXPECT_EQ(runSync(status.execute(Json{{"id", "op1"}})).message, "No operation found with ID \"op1\".");
    EXPECT_EQ(CancelOperationTool().refusal(Json::object()).value_or(""),
              "Missing required \"operation_id\" argument.");
}

TEST(SystemToolRegistrationTest, RegistersTheLinuxSystemTools) {
    AgentToolRegistry registry;
    registerSystemTools(registry);
    registerCommandTool(registry, [] { return QStringList(); });
    EXPECT_TRUE(registry.lookup("get_disk_usage")->requiresApproval());
    EXPECT_TRUE(registry.lookup("run_command")->alwaysConfirm());
    EXPECT_EQ(registry.names().last(), "run_command");
    for (const char* name : {"get_current_time", "get_system_info", "list_running_processes", "launch_url",
                             "open_in_browser", "get_app_version", "cancel_operation"})
        EXPECT_TRUE(registry.lookup(name)) << name;
    const AgentToolResult info = runSync(registry.lookup("get_system_info")->execute(Json::object()));
    EXPECT_TRUE(info.success);
    EXPECT_EQ(info.data["operating_system"], "linux");
}

}  // namespace
}  // namespace tovik::rovivod_ai::test
