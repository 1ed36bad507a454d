// The file tools that look at files and folders without changing them: listings and searches,
// facts, reads, diffs, previews and opening on the desktop. Each asks for read access to the
// folders it touches; the registration builds them (file_tool_registration.h).
#pragma once

#include "rovivod_ai/src/domain/tools/file/content_search_tools.h"
#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"
#include "rovivod_ai/src/domain/tools/file/document_readers.h"
#include "rovivod_ai/src/domain/tools/file/indexed_folder_tool.h"
#include "rovivod_ai/src/domain/tools/file/thumbnailer.h"

#include <functional>
#include <memory>

class QThreadPool;

namespace tovik::rovivod_ai {

class DirectoryFileIndex;

// "list_directory": the names in one folder, from the index when it holds the level, else the disk;
// with the Recents folder, the files the desktop lists as recently used.
class ListDirectoryTool final : public IndexedFolderTool {
  public:
    using IndexedFolderTool::IndexedFolderTool;
    QString toolId() const override { return QStringLiteral("list_directory"); }
    QStringList folderChoices(const ToolArguments& arguments) const override;
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

    // ls -1p output: trimmed lines without "./" and "../", at most 200, sorted.
    static QStringList lsLines(const QString& output);
};

// "directory_tree" (also "folder_tree"): relative paths five levels deep, at most 200 lines.
class DirectoryTreeTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("directory_tree"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

// "search_files": names by substring or "*"/"?" pattern, or "*.ext" by extension, anywhere below a
// folder; from the index's tree when it holds one, else from a walk that it records.
class SearchFilesTool final : public IndexedFolderTool {
  public:
    using IndexedFolderTool::IndexedFolderTool;
    QString toolId() const override { return QStringLiteral("search_files"); }
    QStringList folderChoices(const ToolArguments& arguments) const override;
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

    struct Hit {
        QStringList lines;
        bool truncated = false;
    };
    // The search of one folder; none when the folder could not be searched.
    QCoro::Task<std::optional<Hit>> search(QString folder, QString query);

  private:
    QCoro::Task<std::optional<Hit>> listLevel(QString folder);
};

// "filter_files": every file below a folder by extension, part of the name and size bounds.
class FilterFilesTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("filter_files"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

// "get_recent_files": the folder's files the desktop used last, else the latest modified.
class GetRecentFilesTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("get_recent_files"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

// A tool that tells the facts of a file or folder: once its own checks pass, it asks to read the
// folder itself, or the folder of anything else.
class FileFactsTool : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
};

// "file_info": file or folder, with a file's size and the modification time.
class FileInfoTool final : public FileFactsTool {
  public:
    using FileFactsTool::FileFactsTool;
    QString toolId() const override { return QStringLiteral("file_info"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

// "get_file_metadata": kind, size, change and modification times, and a MIME type by extension.
class GetFileMetadataTool final : public FileFactsTool {
  public:
    using FileFactsTool::FileFactsTool;
    QString toolId() const override { return QStringLiteral("get_file_metadata"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

    static QString mimeType(const QString& path);
};

// "get_file_hash": SHA-256, SHA-1 or MD5 of a file, streamed.
class GetFileHashTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("get_file_hash"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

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

// "read_image": a PNG, JPEG, GIF or WebP file of at most 8 MiB as base64.
class ReadImageTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("read_image"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

// "preview_file": a JPEG thumbnail of an image or a document, else a line about the file.
class PreviewFileTool final : public DesktopFolderTool {
  public:
    PreviewFileTool(GrantFolderProvider grants, std::shared_ptr<const Thumbnailer> thumbnailer);
    QString toolId() const override { return QStringLiteral("preview_file"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

    // The wait for one thumbnail, 15 seconds unless a test shortens it.
    static void setTimeoutForTesting(int milliseconds);
    // Thumbnails are made on a small pool of their own: an image or PDF decoder cannot be
    // interrupted, so a decode past its limit goes on there, and repeated time-outs hold at most
    // this pool's threads, never the application's global pool.
    static QThreadPool& thumbnailPool();

  private:
    std::shared_ptr<const Thumbnailer> _thumbnailer;
};

// "open_file": opens a file with its default application. Opening can start programs, so it asks for
// read access to the file's folder, and asks on a card every time for a program, script or desktop
// entry and for a file changed since the tools came up (the agent may have written it, or the handler
// that would open it).
class OpenFileTool final : public DesktopFolderTool {
  public:
    OpenFileTool(GrantFolderProvider grants, std::shared_ptr<DesktopLauncher> launcher,
                 std::optional<QString> alias = std::nullopt);
    QString toolId() const override { return QStringLiteral("open_file"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    bool confirmThisCall(const ToolArguments& arguments) const override;
    QString confirmTitle(const ToolArguments& arguments) const override;
    QString confirmDetail(const ToolArguments& arguments) const override;
    QString confirmCategory(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::shared_ptr<DesktopLauncher> _launcher;
    // When the tools came up, on the clock file change times are stamped with.
    qint64 _sinceSeconds = 0;
    qint64 _sinceNanos = 0;
};

// "reveal_file_in_explorer": shows a file selected in the file manager. It changes nothing and runs
// nothing of the file's, so it needs no approval.
class RevealFileInExplorerTool final : public DesktopFolderTool {
  public:
    RevealFileInExplorerTool(GrantFolderProvider grants, std::shared_ptr<DesktopLauncher> launcher,
                             std::optional<QString> alias = std::nullopt)
        : DesktopFolderTool(std::move(grants), std::move(alias)), _launcher(std::move(launcher)) {}
    QString toolId() const override { return QStringLiteral("reveal_file_in_explorer"); }
    bool requiresApproval() const override { return false; }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::shared_ptr<DesktopLauncher> _launcher;
};

// "search_file_content": the lines of one text file holding a phrase, each with its neighbours; the
// text comes from the index while it is current there.
class SearchFileContentTool final : public DesktopFolderTool {
  public:
    SearchFileContentTool(GrantFolderProvider grants, std::shared_ptr<DirectoryFileIndex> index);
    QString toolId() const override { return QStringLiteral("search_file_content"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::shared_ptr<DirectoryFileIndex> _index;
};

// A tool that searches below one folder (the path argument may be left out): once its own checks
// pass, it asks to read the folder placeFolder places.
class FolderSearchTool : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
};

// "regex_search_files" (also "grep_files"): lines matching an ECMAScript pattern in the text files
// below a folder; at most 200 files read and 20 lines answered.
class RegexSearchFilesTool final : public FolderSearchTool {
  public:
    using FolderSearchTool::FolderSearchTool;
    QString toolId() const override { return QStringLiteral("regex_search_files"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

// "search_documents": lines holding a phrase in the plain-text documents below a folder.
class SearchDocumentsTool final : public FolderSearchTool {
  public:
    using FolderSearchTool::FolderSearchTool;
    QString toolId() const override { return QStringLiteral("search_documents"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

// "diff_files": a unified diff of two text files of at most 1 MiB.
class DiffFilesTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("diff_files"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

// "compare_file_content": identical or not; for text formats, the lines that differ.
class CompareFileContentTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("compare_file_content"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

// "find_duplicate_files": files of equal content below a folder, by size then SHA-256.
class FindDuplicateFilesTool final : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    QString toolId() const override { return QStringLiteral("find_duplicate_files"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

// A tool that reads one regular file: it refuses, and asks for the file's folder, as
// placeRegularFile places the path argument.
class RegularFileTool : public DesktopFolderTool {
  public:
    using DesktopFolderTool::DesktopFolderTool;
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
};

// "validate_file": whether a file is well formed for the format its extension names. An invalid file
// is still a successful call; the verdict is in the data.
class ValidateFileTool final : public RegularFileTool {
  public:
    using RegularFileTool::RegularFileTool;
    QString toolId() const override { return QStringLiteral("validate_file"); }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

    struct Report {
        bool valid = false;
        QString format;
        QStringList problems;
    };
    static Report check(const QString& path, const QByteArray& bytes);
};

// Text keys to text values in the order first set.
using MetadataMap = QList<std::pair<QString, QString>>;

// "extract_file_metadata": EXIF of a JPEG, PNG text chunks, Office core properties, PDF page count.
class ExtractFileMetadataTool final : public RegularFileTool {
  public:
    ExtractFileMetadataTool(GrantFolderProvider grants, std::shared_ptr<const PdfTextReader> pdf);
    QString toolId() const override { return QStringLiteral("extract_file_metadata"); }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

    // The parsers, each reading only what it needs and stopping quietly at what does not fit.
    static MetadataMap jpeg(const QByteArray& bytes);
    static MetadataMap png(const QByteArray& bytes);
    static MetadataMap office(const QByteArray& bytes);

  private:
    std::shared_ptr<const PdfTextReader> _pdf;
};

}  // namespace tovik::rovivod_ai
