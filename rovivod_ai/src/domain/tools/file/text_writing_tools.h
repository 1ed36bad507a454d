#pragma once

#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"

namespace tovik::rovivod_ai {

// "write_file": creates or replaces a file; a path that names no known folder falls back to the last
// granted folder (else Downloads).
class WriteFileTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("write_file"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::optional<QString> located(const ToolArguments& arguments) const;
};

// "append_to_file": adds text to the end of a file (created when missing).
class AppendToFileTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("append_to_file"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::optional<QString> located(const ToolArguments& arguments) const;
};

// "replace_file_content": replaces every occurrence of one text in a file of at most 1 MiB.
class ReplaceFileContentTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("replace_file_content"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

}  // namespace tovik::rovivod_ai
