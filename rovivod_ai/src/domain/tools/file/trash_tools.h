/*
 * Declares three tools that take items out of a folder or put them back, each of which asks the
 * user every time. The category, title and detail supply the wording of that question, and refusal
 * turns away a request that cannot be carried out. The work itself is a coroutine in execute,
 * which returns success or failure as its result.
 */
#pragma once

#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"

namespace tovik::rovivod_ai {

// "trash_file": a file or folder to the desktop's Trash, after the user confirmed it.
class TrashFileTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("trash_file"); }
    // True whatever the arguments are, so the answer does not depend on which folder or item is
    // named.
    bool alwaysConfirm() const override { return true; }
    QString confirmCategory(const ToolArguments&) const override { return QStringLiteral("Trash"); }
    // Accepts files and folders alike; the path only has to exist.
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QString confirmTitle(const ToolArguments& arguments) const override;
    QString confirmDetail(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

// "delete_file": one regular file deleted for good, after the user confirmed it.
class DeleteFileTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("delete_file"); }
    bool alwaysConfirm() const override { return true; }
    QString confirmCategory(const ToolArguments&) const override { return QStringLiteral("Delete"); }
    // Stricter than trashing: the path must be a file, so folders and missing paths are refused.
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QString confirmTitle(const ToolArguments& arguments) const override;
    QString confirmDetail(const ToolArguments& arguments) const override;
    QString deniedMessage() const override {
        return QStringLiteral("The user declined to delete that file.");
    }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

// "restore_file": a trashed file back at the path it is to have, never over an existing entry.
class RestoreFileTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("restore_file"); }
    bool alwaysConfirm() const override { return true; }
    QString confirmCategory(const ToolArguments&) const override {
        return QStringLiteral("Restore from Trash");
    }
    // Refuses when the destination is taken or no Trash item matches. Several matches are not
    // refused here but fail in execute.
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QString confirmTitle(const ToolArguments& arguments) const override;
    QString confirmDetail(const ToolArguments& arguments) const override;
    QString deniedMessage() const override {
        return QStringLiteral("The user declined to restore that file.");
    }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

}  // namespace tovik::rovivod_ai
