#pragma once

#include "rovivod_ai/src/domain/tools/agent_tool.h"
#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"
#include "rovivod_ai/src/domain/tools/system/system_records.h"

#include <map>
#include <memory>

namespace tovik::rovivod_ai {

// What runs and what is installed, and starting an application. Only launch_application asks the
// user first; it refuses command interpreters and system utilities by name, also where an entry's
// Exec line names one.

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

// Starts an installed application after the user saw, on a card of this very call, the program and
// the arguments exactly as they will run.
class LaunchApplicationTool final : public AgentTool {
  public:
    explicit LaunchApplicationTool(std::shared_ptr<ApplicationLauncher> launcher,
                                   GrantFolderProvider grants = {})
        : _launcher(std::move(launcher)), _grants(std::move(grants)) {}
    QString name() const override { return QStringLiteral("launch_application"); }
    bool requiresApproval() const override { return true; }
    bool alwaysConfirm() const override { return true; }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QString confirmTitle(const ToolArguments& arguments) const override;
    QString confirmDetail(const ToolArguments& arguments) const override;
    QString confirmCategory(const ToolArguments&) const override { return QStringLiteral("Application"); }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

    static bool isBlockedTarget(const QString& application);
    static QStringList launchArguments(const ToolArguments& arguments);

  private:
    LaunchPlan planFor(const ToolArguments& arguments) const;
    // The plan a card shows for these arguments: planned afresh for its title, kept for its detail
    // and for the call itself, so that what starts is what the card showed.
    LaunchPlan shownPlan(const ToolArguments& arguments, bool fresh) const;
    std::optional<QString> refusalOf(const QString& application, const LaunchPlan& plan) const;

    std::shared_ptr<ApplicationLauncher> _launcher;
    GrantFolderProvider _grants;
    mutable std::map<std::string, LaunchPlan> _shown;  // by the arguments' JSON, a few at most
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
