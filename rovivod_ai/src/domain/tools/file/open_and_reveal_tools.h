#pragma once

#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"
#include "rovivod_ai/src/domain/tools/file/document_readers.h"

namespace tovik::rovivod_ai {

// "open_file": opens a file with its default application. Opening can start programs, so it asks for
// read access to the file's folder, and asks on a card every time for a program, script or desktop
// entry and for a file changed since the tools came up (the agent may have written it, or the handler
// that would open it).
class OpenFileTool final : public DesktopFolderTool {
  public:
    OpenFileTool(GrantFolderProvider grants, std::shared_ptr<DesktopLauncher> launcher,
                 std::optional<QString> alias = std::nullopt);
    QString toolId() const override { return QStringLiteral("open_file"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    bool confirmThisCall(const ToolArguments& arguments) const override;
    QString confirmTitle(const ToolArguments& arguments) const override;
    QString confirmDetail(const ToolArguments& arguments) const override;
    QString confirmCategory(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::shared_ptr<DesktopLauncher> _launcher;
    // When the tools came up, on the clock file change times are stamped with.
    qint64 _sinceSeconds = 0;
    qint64 _sinceNanos = 0;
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
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::shared_ptr<DesktopLauncher> _launcher;
};

}  // namespace tovik::rovivod_ai
