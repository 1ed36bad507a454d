#pragma once

#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"

namespace tovik::rovivod_ai {

// "apply_patch": a unified diff of one or more text files, applied exactly (no fuzz) and all or
// nothing: every file is planned in memory first, and a failed write puts back every file touched.
class ApplyPatchTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("apply_patch"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

    // Tests make the n-th write of a call fail, to see the others put back; 0 for none.
    static void failWriteForTesting(int nth);
};

}  // namespace tovik::rovivod_ai
