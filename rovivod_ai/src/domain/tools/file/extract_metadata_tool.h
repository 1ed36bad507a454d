#pragma once

#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"
#include "rovivod_ai/src/domain/tools/file/document_readers.h"

#include <memory>

namespace tovik::rovivod_ai {

// Text keys to text values in the order first set.
using MetadataMap = QList<std::pair<QString, QString>>;

// "extract_file_metadata": EXIF of a JPEG, PNG text chunks, Office core properties, PDF page count.
class ExtractFileMetadataTool final : public DesktopFolderTool {
  public:
    ExtractFileMetadataTool(GrantFolderProvider grants, std::shared_ptr<const PdfTextReader> pdf);
    QString toolId() const override { return QStringLiteral("extract_file_metadata"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

    // The parsers, each reading only what it needs and stopping quietly at what does not fit.
    static MetadataMap jpeg(const QByteArray& bytes);
    static MetadataMap png(const QByteArray& bytes);
    static MetadataMap office(const QByteArray& bytes);

  private:
    std::shared_ptr<const PdfTextReader> _pdf;
};

}  // namespace tovik::rovivod_ai
