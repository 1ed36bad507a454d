/*
 * Builds the Linux sources and wraps each in the tool that the agent calls, adding them to the
 * registry in a fixed order. Sources that serve two tools are created once and shared through
 * their pointers. Clipboard and screen tools are added only when the caller hands in a source, so
 * a program without a GUI simply registers fewer tools. The command tool has its own function so
 * that the caller decides when it is added.
 */
#include "rovivod_ai/src/data/system/system_tool_registration.h"

#include "rovivod_ai/src/data/system/linux_desktop_sources.h"
#include "rovivod_ai/src/data/system/linux_disk_usage_source.h"
#include "rovivod_ai/src/data/system/linux_process_info_source.h"
#include "rovivod_ai/src/data/system/linux_system_sources.h"
#include "rovivod_ai/src/data/system/tcp_network_status_source.h"
#include "rovivod_ai/src/data/system/xcb_active_window_source.h"
#include "rovivod_ai/src/data/system/xdg_applications.h"
#include "rovivod_ai/src/domain/tools/system/desktop_action_tools.h"
#include "rovivod_ai/src/domain/tools/system/process_tools.h"
#include "rovivod_ai/src/domain/tools/system/run_command_tool.h"
#include "rovivod_ai/src/domain/tools/system/system_info_tools.h"

namespace tovik::rovivod_ai {

void registerSystemTools(AgentToolRegistry& registry, std::shared_ptr<ClipboardTextSource> clipboard,
                         std::shared_ptr<ScreenCapturer> capturer, GrantFolderProvider grants) {
    // The browser source feeds both the system information and the installed applications tool;
    // the process source feeds both the process list and the details of one process.
    auto browser = std::make_shared<XdgDefaultWebBrowserSource>();
    auto processes = std::make_shared<LinuxProcessInfoSource>();
    auto settings = std::make_shared<GnomeSystemSettings>();
    registry.registerTool(std::make_shared<GetCurrentTimeTool>());
    // RecordTool is one template over several source types, so the tool name has to be passed in
    // with the source. The other record tools below follow the same pattern.
    registry.registerTool(std::make_shared<RecordTool<SystemInfoSource>>(
        QStringLiteral("get_system_info"), std::make_shared<LinuxSystemInfoSource>(browser)));
    registry.registerTool(std::make_shared<GetDiskUsageTool>(std::make_shared<LinuxDiskUsageSource>()));
    registry.registerTool(std::make_shared<ListRunningProcessesTool>(processes));
    registry.registerTool(std::make_shared<GetProcessInfoTool>(processes));
    // `grants` is copied here and not moved, because the screen capture tool further down needs it
    // too.
    registry.registerTool(
        std::make_shared<LaunchApplicationTool>(std::make_shared<XdgApplicationLauncher>(), grants));
    registry.registerTool(std::make_shared<GetInstalledApplicationsTool>(
        std::make_shared<XdgInstalledApplicationsSource>(), browser));
    // Reading and writing go together: without a clipboard source neither tool exists, so the
    // agent is not offered a call that has nothing behind it.
    if (clipboard) {
        registry.registerTool(std::make_shared<GetClipboardTextTool>(clipboard));
        registry.registerTool(std::make_shared<SetClipboardTextTool>(clipboard));
    }
    registry.registerTool(
        std::make_shared<ShowDesktopNotificationTool>(std::make_shared<DbusDesktopNotifier>()));
    registry.registerTool(std::make_shared<OpenSystemSettingsTool>(settings));
    registry.registerTool(std::make_shared<RecordTool<EnvironmentInfoSource>>(
        QStringLiteral("get_environment_info"), std::make_shared<LinuxEnvironmentInfoSource>()));
    registry.registerTool(std::make_shared<GetNetworkStatusTool>(std::make_shared<TcpNetworkStatusSource>()));
    registry.registerTool(std::make_shared<RecordTool<BatteryStatusSource>>(
        QStringLiteral("get_battery_status"), std::make_shared<SysfsBatteryStatusSource>()));
    registry.registerTool(std::make_shared<GetActiveWindowTool>(std::make_shared<XcbActiveWindowSource>()));
    // The grant folders go along with the capturer because the screenshot has to be placed in one
    // of them.
    if (capturer) registry.registerTool(std::make_shared<CaptureScreenTool>(capturer, grants));
    registry.registerTool(
        std::make_shared<RequestPermissionTool>(std::make_shared<LinuxPermissionHandler>()));
    registry.registerTool(
        std::make_shared<GetPermissionStatusTool>(std::make_shared<LinuxPermissionStatusSource>()));
    registry.registerTool(std::make_shared<RecordTool<AppVersionSource>>(
        QStringLiteral("get_app_version"), std::make_shared<QtAppVersionSource>()));
    registry.registerTool(std::make_shared<OpenUrlTool>());
    // The same tool is registered again under three more names, so a call by one of these aliases
    // reaches the same behaviour as the default name.
    for (const char* alias : {"launch_url", "open_external_browser", "open_in_browser"})
        registry.registerTool(std::make_shared<OpenUrlTool>(QString::fromLatin1(alias)));
    registry.registerTool(std::make_shared<GetOperationStatusTool>());
    registry.registerTool(std::make_shared<CancelOperationTool>());
}

// The provider is used just once here, so it can be moved into the tool.
void registerCommandTool(AgentToolRegistry& registry, GrantFolderProvider grants) {
    registry.registerTool(std::make_shared<RunCommandTool>(std::move(grants)));
}

}  // namespace tovik::rovivod_ai
