#pragma once

#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"
#include "rovivod_ai/src/domain/tools/file/thumbnailer.h"

#include <memory>

class QThreadPool;

namespace tovik::rovivod_ai {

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

}  // namespace tovik::rovivod_ai
