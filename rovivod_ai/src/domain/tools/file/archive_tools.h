#pragma once

#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"

namespace tovik::rovivod_ai {

// "create_archive" (also "zip_files", "compress_archive"): a new ZIP of files and folders.
class CreateArchiveTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("create_archive"); }
    QStringList folderChoices(const ToolArguments& arguments) const override;
    ToolArguments argumentsForChoice(const ToolArguments& arguments, const QString& choice) const override;
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

    struct Plan {
        QStringList sources;
        std::optional<QString> output;
        std::optional<QString> refusal;
    };
    Plan plan(const ToolArguments& arguments) const;
};

// "extract_archive" (also "unzip", "untar"): a ZIP, TAR or .tar.gz unpacked into a folder. Every
// entry is read and checked before the first file is written: names that leave the folder, links
// that point out of it, device entries, too many files, too many bytes and bombs are refused whole.
class ExtractArchiveTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("extract_archive"); }
    QStringList folderChoices(const ToolArguments& arguments) const override;
    ToolArguments argumentsForChoice(const ToolArguments& arguments, const QString& choice) const override;
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

}  // namespace tovik::rovivod_ai
