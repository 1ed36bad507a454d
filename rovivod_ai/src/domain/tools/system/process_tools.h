#pragma once

#include "rovivod_ai/src/domain/tools/agent_tool.h"
#include "rovivod_ai/src/domain/tools/system/system_records.h"

#include <memory>

namespace tovik::rovivod_ai {

// What runs and what is installed, and starting an application. None asks the user first;
// launch_application refuses command interpreters and system utilities by name.

class ListRunningProcessesTool final : public AgentTool {
  public:
    explicit ListRunningProcessesTool(std::shared_ptr<ProcessInfoSource> source)
        : _source(std::move(source)) {}
    QString name() const override { return QStringLiteral("list_running_processes"); }
    bool requiresApproval() const override { return false; }
    bool alwaysConfirm() const override { return false; }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::shared_ptr<ProcessInfoSource> _source;
};

class GetProcessInfoTool final : public AgentTool {
  public:
    explicit GetProcessInfoTool(std::shared_ptr<ProcessInfoSource> source) : _source(std::move(source)) {}
    QString name() const override { return QStringLiteral("get_process_info"); }
    bool requiresApproval() const override { return false; }
    bool alwaysConfirm() const override { return false; }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::shared_ptr<ProcessInfoSource> _source;
};

class LaunchApplicationTool final : public AgentTool {
  public:
    explicit LaunchApplicationTool(std::shared_ptr<ApplicationLauncher> launcher)
        : _launcher(std::move(launcher)) {}
    QString name() const override { return QStringLiteral("launch_application"); }
    bool requiresApproval() const override { return false; }
    bool alwaysConfirm() const override { return false; }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

    static bool isBlockedTarget(const QString& application);

  private:
    std::shared_ptr<ApplicationLauncher> _launcher;
};

class GetInstalledApplicationsTool final : public AgentTool {
  public:
    GetInstalledApplicationsTool(std::shared_ptr<InstalledApplicationsSource> source,
                                 std::shared_ptr<DefaultWebBrowserSource> browser)
        : _source(std::move(source)), _browser(std::move(browser)) {}
    QString name() const override { return QStringLiteral("get_installed_applications"); }
    bool requiresApproval() const override { return false; }
    bool alwaysConfirm() const override { return false; }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::shared_ptr<InstalledApplicationsSource> _source;
    std::shared_ptr<DefaultWebBrowserSource> _browser;
};

// The user's drives (one drives card) and the network probe.
class GetDiskUsageTool final : public AgentTool {
  public:
    explicit GetDiskUsageTool(std::shared_ptr<DiskUsageSource> source) : _source(std::move(source)) {}
    QString name() const override { return QStringLiteral("get_disk_usage"); }
    bool requiresApproval() const override { return true; }
    bool alwaysConfirm() const override { return false; }
    QList<FolderApproval> approvalTargets(const ToolArguments&) const override {
        return {FolderApproval{FolderAccess::drives, QString()}};
    }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::shared_ptr<DiskUsageSource> _source;
};

class GetNetworkStatusTool final : public AgentTool {
  public:
    explicit GetNetworkStatusTool(std::shared_ptr<NetworkStatusSource> source) : _source(std::move(source)) {}
    QString name() const override { return QStringLiteral("get_network_status"); }
    bool requiresApproval() const override { return false; }
    bool alwaysConfirm() const override { return false; }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::shared_ptr<NetworkStatusSource> _source;
};

}  // namespace tovik::rovivod_ai
