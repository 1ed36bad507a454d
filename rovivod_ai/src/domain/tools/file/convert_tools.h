#pragma once

#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"
#include "rovivod_ai/src/domain/tools/file/document_readers.h"
#include "rovivod_ai/src/domain/tools/file/spreadsheet_writer.h"

#include <memory>

namespace tovik::rovivod_ai {

// The tools' own CSV grammar.
namespace csv {
QList<QStringList> read(const QString& text);
QString write(const QList<QStringList>& rows);
}  // namespace csv

// "convert_file": CSV to XLSX, or the first sheet of a workbook to CSV.
class ConvertFileTool final : public DesktopFolderTool {
  public:
    ConvertFileTool(GrantFolderProvider grants, std::shared_ptr<const SpreadsheetReader> reader,
                    std::shared_ptr<const SpreadsheetWriter> writer);
    QString toolId() const override { return QStringLiteral("convert_file"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    bool confirmThisCall(const ToolArguments& arguments) const override;
    QString confirmTitle(const ToolArguments& arguments) const override;
    QString confirmCategory(const ToolArguments&) const override { return QStringLiteral("Replace file"); }
    QString confirmDetail(const ToolArguments& arguments) const override;
    QString deniedMessage() const override {
        return QStringLiteral("The user declined to replace that file.");
    }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::shared_ptr<const SpreadsheetReader> _reader;
    std::shared_ptr<const SpreadsheetWriter> _writer;
};

// "merge_files": up to 20 text files of one kind joined into a new file.
class MergeFilesTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("merge_files"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

// "split_file": a text file cut into numbered parts of 100 lines (a CSV keeps its header in each).
class SplitFileTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("split_file"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

}  // namespace tovik::rovivod_ai
