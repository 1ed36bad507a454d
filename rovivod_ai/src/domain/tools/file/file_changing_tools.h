// The file tools that write, move, convert, pack or remove files. Each asks for write access to
// the folders it changes; the registration builds them (file_tool_registration.h).
#pragma once

#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"
#include "rovivod_ai/src/domain/tools/file/document_readers.h"
#include "rovivod_ai/src/domain/tools/file/file_ops.h"
#include "rovivod_ai/src/domain/tools/file/spreadsheet_writer.h"

#include <functional>
#include <memory>

namespace tovik::rovivod_ai {

// "write_file": creates or replaces a file; a path that names no known folder falls back to the last
// granted folder (else Downloads).
class WriteFileTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("write_file"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::optional<QString> located(const ToolArguments& arguments) const;
};

// "append_to_file": adds text to the end of a file (created when missing).
class AppendToFileTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("append_to_file"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::optional<QString> located(const ToolArguments& arguments) const;
};

// "replace_file_content": replaces every occurrence of one text in a file of at most 1 MiB.
class ReplaceFileContentTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("replace_file_content"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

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
    // The whole call: refusals, then `step` off the UI thread, answered "<done> <from> to <to>";
    // any failure without a refusal of its own is `cannot`.
    using Step =
        std::function<file_ops::Outcome(const QString& from, const QString& to, const QStringList& grants)>;
    QCoro::Task<AgentToolResult> transfer(ToolArguments arguments, QString cannot, QString done, Step step);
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

// The tools that trash, delete or restore one item where it is: every call goes before the user,
// and each asks to write the item's folder.
class ConfirmedItemTool : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    bool alwaysConfirm() const override { return true; }
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
};

// "trash_file": a file or folder to the desktop's Trash, after the user confirmed it.
class TrashFileTool final : public ConfirmedItemTool {
  public:
    using ConfirmedItemTool::ConfirmedItemTool;
    QString toolId() const override { return QStringLiteral("trash_file"); }
    QString confirmCategory(const ToolArguments&) const override { return QStringLiteral("Trash"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QString confirmTitle(const ToolArguments& arguments) const override;
    QString confirmDetail(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

// "delete_file": one regular file deleted for good, after the user confirmed it.
class DeleteFileTool final : public ConfirmedItemTool {
  public:
    using ConfirmedItemTool::ConfirmedItemTool;
    QString toolId() const override { return QStringLiteral("delete_file"); }
    QString confirmCategory(const ToolArguments&) const override { return QStringLiteral("Delete"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QString confirmTitle(const ToolArguments& arguments) const override;
    QString confirmDetail(const ToolArguments& arguments) const override;
    QString deniedMessage() const override {
        return QStringLiteral("The user declined to delete that file.");
    }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

// "restore_file": a trashed file back at the path it is to have, never over an existing entry.
class RestoreFileTool final : public ConfirmedItemTool {
  public:
    using ConfirmedItemTool::ConfirmedItemTool;
    QString toolId() const override { return QStringLiteral("restore_file"); }
    QString confirmCategory(const ToolArguments&) const override {
        return QStringLiteral("Restore from Trash");
    }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QString confirmTitle(const ToolArguments& arguments) const override;
    QString confirmDetail(const ToolArguments& arguments) const override;
    QString deniedMessage() const override {
        return QStringLiteral("The user declined to restore that file.");
    }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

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

// "bulk_copy_files": up to 50 files into one folder.
class BulkCopyFilesTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("bulk_copy_files"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

// "bulk_move_files": up to 50 files into one folder. Every folder a file leaves is asked for write
// access too, since the move changes it.
class BulkMoveFilesTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("bulk_move_files"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

// "bulk_rename_files": each file renamed in place after a pattern with {name} and {n}.
class BulkRenameFilesTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("bulk_rename_files"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

    // The new name for `name` at position `n`; none when the result is no valid file name.
    static std::optional<QString> expand(const QString& pattern, const QString& name, int n);
};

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
