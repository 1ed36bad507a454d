// The capture tools: the visible page as an image, and the page saved as a file. A saved page goes
// to the downloads folder, or to a folder the user grants for writing (the call names it as a write
// target, like the file tools); it never replaces a file that is there.
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

#include "rovivod_ai/src/domain/grants/folder_path.h"

#include <QDir>
#include <QFileInfo>

namespace tovik::rovivod_ai {

namespace {

class BrowserScreenshotTool final : public BrowserTool {
  public:
    explicit BrowserScreenshotTool(std::shared_ptr<BrowserService> d)
        : BrowserTool("browser_screenshot", std::move(d)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments, QString agentId, QString) override {
        auto answering = answered<BrowserScreenshotResult>(
            [this, agentId] { return _driver->screenshot(agentId); },
            [](const BrowserScreenshotResult& r) {
                return QStringLiteral("Captured screenshot (%1x%2) on ").arg(r.width).arg(r.height) + r.url;
            },
            QStringLiteral("Failed to capture screenshot: "));
        co_return co_await answering;
    }
};

class BrowserSavePageTool final : public BrowserTool {
  public:
    explicit BrowserSavePageTool(std::shared_ptr<BrowserService> d)
        : BrowserTool("browser_save_page", std::move(d)) {}
    bool requiresApproval() const override { return true; }
    QList<FolderApproval> approvalTargets(const ToolArguments& args) const override {
        const QString folder = outsideFolder(args);
        if (folder.isEmpty()) return {};
        return {FolderApproval{FolderAccess::write, folder}};
    }
    std::optional<QString> refusal(const ToolArguments& args) const override {
        const QString path = pathOf(args);
        if (!QDir::isAbsolutePath(path) && path.split(u'/').contains(QStringLiteral("..")))
            return QStringLiteral("Save path cannot contain parent traversal (\"..\").");
        const QString folder = outsideFolder(args);
        if (!folder.isEmpty() && FolderPath::isBlockedRoot(QDir::cleanPath(path)))
            return QStringLiteral("Refusing to save into a restricted folder: ") + path;
        return std::nullopt;
    }
    QString deniedMessage() const override {
        return QStringLiteral("The user did not allow saving the page there.");
    }

    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const QString path = pathOf(args);
        const QString format = browser_args::text(args, {"format", "type"}, QStringLiteral("html"));
        const bool fullPage = browser_args::strictBool(args, {"full_page"}, true);
        const Json echo{{"format", json::toStdString(format)}, {"path", json::toStdString(path)}};
        if (const auto refused = refusal(args)) co_return failed(*refused, *refused, echo);
        auto answering = answered<BrowserSavePageResult>(
            [this, agentId, format, fullPage, path] {
                return _driver->savePage(agentId, format, fullPage, path);
            },
            [](const BrowserSavePageResult& r) {
                return QStringLiteral("Saved webpage (") + quotedText(pageText(r.title)) +
                       QStringLiteral(") as ") + r.format.toUpper() + QStringLiteral(" to ") + r.filePath +
                       QStringLiteral(" (") + QString::number(double(r.sizeBytes) / 1024.0, 'f', 1) +
                       QStringLiteral(" KB)");
            },
            QStringLiteral("Failed to save page: "), echo);
        co_return co_await answering;
    }

  private:
    static QString pathOf(const ToolArguments& args) {
        return browser_args::text(args, {"path", "file_path", "filename", "destination"});
    }
    // The folder of an absolute path outside the downloads folder, links followed; empty otherwise.
    QString outsideFolder(const ToolArguments& args) const {
        const QString path = pathOf(args);
        if (!QDir::isAbsolutePath(path)) return QString();
        const QString parent = QFileInfo(QDir::cleanPath(path)).path();
        const QString real = QFileInfo(parent).canonicalFilePath();
        const QString folder = real.isEmpty() ? parent : real;
        const QString root = QFileInfo(_driver->downloadsRoot()).canonicalFilePath();
        if (!root.isEmpty() && FolderPath::covers(root, folder)) return QString();
        return folder;
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserScreenshotTool(std::shared_ptr<BrowserService> d) {
    return std::make_shared<BrowserScreenshotTool>(std::move(d));
}
std::shared_ptr<AgentTool> makeBrowserSavePageTool(std::shared_ptr<BrowserService> d) {
    return std::make_shared<BrowserSavePageTool>(std::move(d));
}

}  // namespace tovik::rovivod_ai
