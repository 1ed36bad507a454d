// The capture tools: the visible page as an image, and the page saved as a file. A saved page goes
// to the downloads folder, or to a folder the user grants for writing (the call names it as a write
// target, like the file tools); it never replaces a file that is there.
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

#include "rovivod_ai/src/domain/grants/folder_path.h"

#include <QDir>
#include <QFileInfo>

namespace tovik::rovivod_ai {

namespace {

// The approval target, the refusal and the saving itself read the path through this one function,
// so they judge the same argument. A new alias has to be added here and not in one of them.
QString savePath(const ToolArguments& args) {
    return browser_args::text(args, {"path", "file_path", "filename", "destination"});
}

// The folder of an absolute path outside the downloads folder, links followed; empty otherwise.
QString outsideFolder(const BrowserService& driver, const ToolArguments& args) {
    const QString path = savePath(args);
    // A relative path gives an empty folder and therefore asks for no folder grant; its parent
    // steps are caught in savePageRefusal.
    if (!QDir::isAbsolutePath(path)) return QString();
    // The path is cleaned before the parent is taken, so "/a/b/../c.html" gives "/a" and not
    // "/a/b/..".
    const QString parent = QFileInfo(QDir::cleanPath(path)).path();
    // canonicalFilePath is empty for a folder that does not exist, and then the cleaned parent
    // stands in for it. The downloads root is resolved the same way, so that a link on either side
    // does not spoil the comparison. If the root itself cannot be resolved, the folder counts as
    // outside.
    const QString real = QFileInfo(parent).canonicalFilePath();
    const QString folder = real.isEmpty() ? parent : real;
    const QString root = QFileInfo(driver.downloadsRoot()).canonicalFilePath();
    if (!root.isEmpty() && FolderPath::covers(root, folder)) return QString();
    return folder;
}

std::optional<QString> savePageRefusal(const BrowserService& driver, const ToolArguments& args) {
    const QString path = savePath(args);
    // Whole path parts are compared, so "a/../b.html" is refused and "a..b.html" passes. Absolute
    // paths skip this test because outsideFolder cleans them first.
    if (!QDir::isAbsolutePath(path) && path.split(u'/').contains(QStringLiteral("..")))
        return QStringLiteral("Save path cannot contain parent traversal (\"..\").");
    const QString folder = outsideFolder(driver, args);
    // Tested only for a target outside the downloads folder, and on the full cleaned path, not on
    // its parent folder.
    if (!folder.isEmpty() && FolderPath::isBlockedRoot(QDir::cleanPath(path)))
        return QStringLiteral("Refusing to save into a restricted folder: ") + path;
    return std::nullopt;
}

QCoro::Task<AgentToolResult> savePage(BrowserCall call) {
    using namespace browser_tools;
    const QString path = savePath(call.args);
    const QString format = browser_args::text(call.args, {"format", "type"}, QStringLiteral("html"));
    const bool fullPage = browser_args::strictBool(call.args, {"full_page"}, true);
    const Json echo{{"format", json::toStdString(format)}, {"path", json::toStdString(path)}};
    // Repeats the check behind refusal(), so the driver is not reached with a refused path even if
    // the caller did not ask refusal() first.
    if (const auto refused = savePageRefusal(*call.driver, call.args))
        return settled(failed(*refused, *refused, echo));
    // This is a plain function that returns a task, not a coroutine, so its parameter and locals
    // end at the return. The lambda therefore holds copies; capturing by reference would leave it
    // with dangling values.
    return answered<BrowserSavePageResult>(
        [call, format, fullPage, path] {
            return call.driver->savePage(call.agentId, format, fullPage, path);
        },
        [](const BrowserSavePageResult& r) {
            return QStringLiteral("Saved webpage (") + quotedText(pageText(r.title)) +
                   QStringLiteral(") as ") + r.format.toUpper() + QStringLiteral(" to ") + r.filePath +
                   QStringLiteral(" (") + QString::number(double(r.sizeBytes) / 1024.0, 'f', 1) +
                   QStringLiteral(" KB)");
        },
        QStringLiteral("Failed to save page: "), echo);
}

class BrowserSavePageTool final : public BrowserTool {
  public:
    explicit BrowserSavePageTool(std::shared_ptr<BrowserService> d)
        : BrowserTool("browser_save_page", std::move(d), savePage) {}
    bool requiresApproval() const override { return true; }
    // An empty list means that no folder has to be granted, which holds for relative paths and for
    // the downloads folder. requiresApproval still answers true for those.
    QList<FolderApproval> approvalTargets(const ToolArguments& args) const override {
        const QString folder = outsideFolder(*_driver, args);
        if (folder.isEmpty()) return {};
        return {FolderApproval{FolderAccess::write, folder}};
    }
    std::optional<QString> refusal(const ToolArguments& args) const override {
        return savePageRefusal(*_driver, args);
    }
    QString deniedMessage() const override {
        return QStringLiteral("The user did not allow saving the page there.");
    }
};

}  // namespace

QCoro::Task<AgentToolResult> browser_tools::screenshot(BrowserCall call) {
    return answeredCall(
        call, &BrowserService::screenshot,
        [](const BrowserScreenshotResult& r) {
            // The address is joined after both numbers are filled in, so a sequence such as %20 in
            // it is not taken for a place marker.
            return QStringLiteral("Captured screenshot (%1x%2) on ").arg(r.width).arg(r.height) + r.url;
        },
        QStringLiteral("Failed to capture screenshot: "), false);
}

std::shared_ptr<AgentTool> makeBrowserSavePageTool(std::shared_ptr<BrowserService> d) {
    return std::make_shared<BrowserSavePageTool>(std::move(d));
}

}  // namespace tovik::rovivod_ai
