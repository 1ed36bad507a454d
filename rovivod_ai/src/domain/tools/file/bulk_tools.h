#pragma once

#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"

namespace tovik::rovivod_ai {

struct FilePair {
    QString from;
    QString to;
};

// The plan of one bulk call, made whole before anything is touched; one bad entry refuses it all.
struct FileBatch {
    QList<FilePair> pairs;
    QString destination;
    std::optional<QString> writeFolder;
    std::optional<QString> refusal;
};

// "bulk_copy_files": up to 50 files into one folder.
class BulkCopyFilesTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("bulk_copy_files"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

// "bulk_move_files": up to 50 files into one folder. Every folder a file leaves is asked for write
// access too, since the move changes it.
class BulkMoveFilesTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("bulk_move_files"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

// "bulk_rename_files": each file renamed in place after a pattern with {name} and {n}.
class BulkRenameFilesTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("bulk_rename_files"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

    // The new name for `name` at position `n`; none when the result is no valid file name.
    static std::optional<QString> expand(const QString& pattern, const QString& name, int n);
};

}  // namespace tovik::rovivod_ai
