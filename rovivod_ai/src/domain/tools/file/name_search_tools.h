#pragma once

#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"
#include "rovivod_ai/src/domain/tools/file/indexed_folder_tool.h"

namespace tovik::rovivod_ai {

// "search_files": names by substring or "*"/"?" pattern, or "*.ext" by extension, anywhere below a
// folder; from the index's tree when it holds one, else from a walk that it records.
class SearchFilesTool final : public IndexedFolderTool {
  public:
    using IndexedFolderTool::IndexedFolderTool;
    QString toolId() const override { return QStringLiteral("search_files"); }
    QStringList folderChoices(const ToolArguments& arguments) const override;
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

    struct Hit {
        QStringList lines;
        bool truncated = false;
    };
    // The search of one folder; none when the folder could not be searched.
    QCoro::Task<std::optional<Hit>> search(QString folder, QString query);

  private:
    QCoro::Task<std::optional<Hit>> listLevel(QString folder);
};

// "filter_files": every file below a folder by extension, part of the name and size bounds.
class FilterFilesTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("filter_files"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

// "get_recent_files": the folder's files the desktop used last, else the latest modified.
class GetRecentFilesTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("get_recent_files"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

}  // namespace tovik::rovivod_ai
