#pragma once

#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"
#include "rovivod_ai/src/domain/tools/file/document_readers.h"

namespace tovik::rovivod_ai {

// "open_file": opens a file with its default application. Opening can start programs, so it asks for
// read access to the file's folder and refuses executables and .desktop launchers.
class OpenFileTool final : public DesktopFolderTool {
  public:
    OpenFileTool(GrantFolderProvider grants, std::shared_ptr<DesktopLauncher> launcher,
                 std::optional<QString> alias = std::nullopt)
        : DesktopFolderTool(std::move(grants), std::move(alias)), _launcher(std::move(launcher)) {}
    QString toolId() const override { return QStringLiteral("open_file"); }
    bool requiresApproval() const override { return true; }
    bool alwaysConfirm() const override { return false; }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::shared_ptr<DesktopLauncher> _launcher;
};

// "reveal_file_in_explorer": shows a file selected in the file manager. It changes nothing and runs
// nothing of the file's, so it needs no approval.
class RevealFileInExplorerTool final : public DesktopFolderTool {
  public:
    RevealFileInExplorerTool(GrantFolderProvider grants, std::shared_ptr<DesktopLauncher> launcher,
                             std::optional<QString> alias = std::nullopt)
        : DesktopFolderTool(std::move(grants), std::move(alias)), _launcher(std::move(launcher)) {}
    QString toolId() const override { return QStringLiteral("reveal_file_in_explorer"); }
    bool requiresApproval() const override { return false; }
    bool alwaysConfirm() const override { return false; }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::shared_ptr<DesktopLauncher> _launcher;
};

}  // namespace tovik::rovivod_ai
