#pragma once

#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"

namespace tovik::rovivod_ai {

// "read_file_range" (also "read_file_lines"): a window of lines of a text file of at most 1 MiB.
class ReadFileRangeTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("read_file_range"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

    // A whole positive number from an integer, a number (truncated) or a text; else the default.
    static qint64 positive(const Json* value, qint64 fallback);
};

// "read_file_preview": the first characters of a file without reading it whole.
class ReadFilePreviewTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("read_file_preview"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

// "read_file_encoding": the text encoding of a file, from its first 4096 bytes.
class ReadFileEncodingTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("read_file_encoding"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

    static QString detect(const QByteArray& prefix);
};

}  // namespace tovik::rovivod_ai
