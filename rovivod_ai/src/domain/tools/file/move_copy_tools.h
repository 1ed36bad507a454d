#pragma once

#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"

namespace tovik::rovivod_ai {

// The shared contract of move_file and copy_file: a source and the full new path of the item.
class TransferTool : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QStringList folderChoices(const ToolArguments& arguments) const override;
    ToolArguments argumentsForChoice(const ToolArguments& arguments, const QString& choice) const override;
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;

  protected:
    virtual QString intoItselfText() const = 0;
    // A move changes the folder it takes the item from, so that folder needs write access.
    virtual bool writesSource() const { return false; }
    struct Pair {
        std::optional<QString> refusal;
        std::optional<QString> source;
        std::optional<QString> destination;
    };
    Pair placed(const ToolArguments& arguments) const;
};

// "move_file" (also "rename_file"). Never over an existing entry; across file systems the item is
// copied, checked, and only then removed.
class MoveFileTool final : public TransferTool {
  public:
    using TransferTool::TransferTool;
    QString toolId() const override { return QStringLiteral("move_file"); }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  protected:
    QString intoItselfText() const override { return QStringLiteral("Cannot move a folder into itself."); }
    bool writesSource() const override { return true; }
};

// "copy_file" (also "copy_directory"): a file, or a folder tree of at most 501 files.
class CopyFileTool final : public TransferTool {
  public:
    using TransferTool::TransferTool;
    QString toolId() const override { return QStringLiteral("copy_file"); }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  protected:
    QString intoItselfText() const override { return QStringLiteral("Cannot copy a folder into itself."); }
};

// "create_directory" (also "make_directory"); a relative name goes into the last granted folder.
class CreateDirectoryTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("create_directory"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::pair<std::optional<QString>, std::optional<QString>> target(const ToolArguments& arguments) const;
};

}  // namespace tovik::rovivod_ai
