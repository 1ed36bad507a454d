#pragma once

#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"
#include "rovivod_ai/src/domain/tools/file/indexed_folder_tool.h"

namespace tovik::rovivod_ai {

// "list_directory": the names in one folder, from the index when it holds the level, else the disk;
// with the Recents folder, the files the desktop lists as recently used.
class ListDirectoryTool final : public IndexedFolderTool {
  public:
    using IndexedFolderTool::IndexedFolderTool;
    QString toolId() const override { return QStringLiteral("list_directory"); }
    QStringList folderChoices(const ToolArguments& arguments) const override;
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

    // ls -1p output: trimmed lines without "./" and "../", at most 200, sorted.
    static QStringList lsLines(const QString& output);
};

// "directory_tree" (also "folder_tree"): relative paths five levels deep, at most 200 lines.
class DirectoryTreeTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("directory_tree"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

}  // namespace tovik::rovivod_ai
