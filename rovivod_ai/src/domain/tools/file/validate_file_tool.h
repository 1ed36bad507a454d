#pragma once

#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"

namespace tovik::rovivod_ai {

// "validate_file": whether a file is well formed for the format its extension names. An invalid file
// is still a successful call; the verdict is in the data.
class ValidateFileTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("validate_file"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

    struct Report {
        bool valid = false;
        QString format;
        QStringList problems;
    };
    static Report check(const QString& path, const QByteArray& bytes);
};

}  // namespace tovik::rovivod_ai
