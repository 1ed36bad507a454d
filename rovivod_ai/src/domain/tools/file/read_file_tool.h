#pragma once

#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"
#include "rovivod_ai/src/domain/tools/file/document_readers.h"

namespace tovik::rovivod_ai {

// "read_file": the whole text of a small text file, a PDF's text page by page, or a workbook's sheets
// as Markdown tables.
class ReadFileTool final : public DesktopFolderTool {
  public:
    ReadFileTool(GrantFolderProvider grants, std::shared_ptr<const PdfTextReader> pdf,
                 std::shared_ptr<const SpreadsheetReader> sheets, std::optional<QString> alias = std::nullopt)
        : DesktopFolderTool(std::move(grants), std::move(alias)),
          _pdf(std::move(pdf)),
          _sheets(std::move(sheets)) {}

    QString toolId() const override { return QStringLiteral("read_file"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

    // The texts the tool builds from a document, exposed for their own tests.
    static QString pdfText(const PdfTextReader& reader, const QByteArray& bytes);
    static QString sheetsText(const std::vector<Sheet>& sheets);
    static QString cellText(const std::optional<SheetCell>& cell);
    static QString truncated(const QString& text);

  private:
    std::shared_ptr<const PdfTextReader> _pdf;
    std::shared_ptr<const SpreadsheetReader> _sheets;
};

}  // namespace tovik::rovivod_ai
