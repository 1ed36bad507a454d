/*
 * Hands the agent an image, or a JPEG preview of a file, as base64 text. Both tools repeat their
 * refusal checks when execute starts, then do the blocking read on a pool thread while the
 * coroutine waits. ReadImageTool returns the bytes unchanged, whereas PreviewFileTool has a
 * Thumbnailer make a JPEG and races that work against a timer through one shared Completer. The
 * path and the grants are copied into the pool work, so a worker never touches the tool object.
 */
#include "rovivod_ai/src/domain/tools/file/file_reading_tools.h"

#include "platform/async/completer.h"
#include "platform/async/pool_task.h"
#include "platform/json/json.h"
#include "rovivod_ai/src/domain/index/index_disk.h"
#include "rovivod_ai/src/domain/tools/file/contained_files.h"
#include "rovivod_ai/src/domain/tools/file/folder_tool_support.h"

#include <sys/stat.h>

#include <QCoroFuture>
#include <QFile>
#include <QHash>
#include <QThreadPool>
#include <QTimer>

#include <atomic>

namespace tovik::rovivod_ai {

namespace {

constexpr qint64 kImageLimit = 8 * 1'048'576;
constexpr qint64 kPreviewLimit = 20 * 1'048'576;
// Atomic, so it can be changed while previews run on other threads; each call reads it once.
std::atomic<int> gPreviewTimeoutMs{15'000};

// Unlike extensionOf, this keeps the dot and ignores a leading one: "B.PNG" gives ".png", but a
// file named ".png" has no extension.
QString imageExtensionOf(const QString& path) {
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0) return {};
    return name.mid(dot).toLower();
}

// The type follows from the name alone, the content is not inspected. An unknown extension gives
// an empty text, which the refusal takes to mean "not an image".
QString mediaTypeOf(const QString& ext) {
    static const QHash<QString, QString> types = {{".png", "image/png"},
                                                  {".jpg", "image/jpeg"},
                                                  {".jpeg", "image/jpeg"},
                                                  {".gif", "image/gif"},
                                                  {".webp", "image/webp"}};
    return types.value(ext);
}

}  // namespace

std::optional<QString> ReadImageTool::refusal(const ToolArguments& arguments) const {
    const PlacedRegularFile p = placeRegularFile(*this, arguments);
    if (p.refusal || !p.path) return p.refusal;
    if (mediaTypeOf(imageExtensionOf(*p.path)).isEmpty())
        return QStringLiteral("Path is not a png, jpg, jpeg, gif, or webp image: ") + *p.path;
    // The limit itself is allowed: 8388608 bytes pass and one more is refused.
    if (p.size > kImageLimit) return QStringLiteral("File is too large to read as an image.");
    return std::nullopt;
}

QList<FolderApproval> ReadImageTool::approvalTargets(const ToolArguments& arguments) const {
    if (refusal(arguments)) return {};
    return readOf(parentOf(placeRegularFile(*this, arguments).path));
}

QCoro::Task<AgentToolResult> ReadImageTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const auto path = placeRegularFile(*this, arguments).path;
    if (!path) co_return AgentToolResult::failure(QStringLiteral("Cannot read that image."));
    const QString file = *path;
    const QStringList grants = grantFolders();
    auto work = onPool(*QThreadPool::globalInstance(), [file, grants] {
        int error = 0;
        // The limit and the grants are applied again at the read, because the file may have grown
        // or its folder changed since the refusal check.
        return readHeldFile(file, grants, kImageLimit, &error);
    });
    const auto bytes = co_await work;
    if (!bytes) co_return AgentToolResult::failure(QStringLiteral("Cannot read that image."));
    const QString type = mediaTypeOf(imageExtensionOf(file));
    Json data = Json::object();
    data["path"] = json::toStdString(file);
    data["mediaType"] = json::toStdString(type);
    data["imageBase64"] = bytes->toBase64().toStdString();
    co_return AgentToolResult::ok(
        type + u' ' + file + u' ' + QString::number(bytes->size()) + QStringLiteral(" bytes"),
        std::move(data));
}

PreviewFileTool::PreviewFileTool(GrantFolderProvider grants, std::shared_ptr<const Thumbnailer> thumbnailer)
    : DesktopFolderTool(std::move(grants)), _thumbnailer(std::move(thumbnailer)) {}

// Only plain text and oversized files are turned away here. Other types without a preview pass,
// and execute answers them with a line of text.
std::optional<QString> PreviewFileTool::refusal(const ToolArguments& arguments) const {
    const PlacedRegularFile p = placeRegularFile(*this, arguments);
    if (p.refusal || !p.path) return p.refusal;
    const QString ext = imageExtensionOf(*p.path);
    if (ext == u".txt" || ext == u".md" || ext == u".markdown")
        return QStringLiteral("Use read_file_preview for plain text.");
    if (p.size > kPreviewLimit) return QStringLiteral("File is too large to preview.");
    return std::nullopt;
}

QList<FolderApproval> PreviewFileTool::approvalTargets(const ToolArguments& arguments) const {
    if (refusal(arguments)) return {};
    return readOf(parentOf(placeRegularFile(*this, arguments).path));
}

QThreadPool& PreviewFileTool::thumbnailPool() {
    // Never deleted: abandoned decodes may still run on it when the application ends.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        // At most two decodes run at once, and slow ones hold up only this pool, not the global
        // one used for other work.
        p->setMaxThreadCount(2);
        return p;
    }();
    return *pool;
}

void PreviewFileTool::setTimeoutForTesting(int milliseconds) {
    gPreviewTimeoutMs = milliseconds;
}

QCoro::Task<AgentToolResult> PreviewFileTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const PlacedRegularFile p = placeRegularFile(*this, arguments);
    if (!p.path) co_return AgentToolResult::failure(QStringLiteral("Cannot preview that file."));
    const QString file = *p.path, ext = imageExtensionOf(file);
    static const QStringList kImages = {".png", ".jpg", ".jpeg", ".gif", ".webp", ".bmp"};
    static const QStringList kDocuments = {".pdf", ".doc", ".docx", ".xls", ".xlsx", ".ppt", ".pptx"};
    // The file is not opened in this case. A 1200-byte "x.zip" succeeds with ".zip 1200 bytes. No
    // preview is available for this file."
    if (!kImages.contains(ext) && !kDocuments.contains(ext)) {
        const QString line = ext + u' ' + QString::number(p.size) +
                             QStringLiteral(" bytes. No preview is available for this file.");
        Json data = Json::object();
        data["path"] = json::toStdString(file);
        data["preview"] = json::toStdString(line);
        co_return AgentToolResult::ok(line, std::move(data));
    }
    // The worker holds its own shared pointer, so an abandoned decode keeps the thumbnailer alive
    // even after the tool is gone.
    auto thumbnailer = _thumbnailer;
    const QStringList grants = grantFolders();
    const int limit = gPreviewTimeoutMs.load();
    const QDeadlineTimer deadline(limit);
    // Past the limit the decoding is abandoned: it ends on its pool thread with only its own copies,
    // and its result is dropped (a converter program is ended by the same deadline).
    auto outcome = std::make_shared<Completer<std::optional<Thumbnail>>>();
    // The lambda captures nothing on purpose. Its task and completer are parameters, which live in
    // the coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension.
    [](QCoro::Task<Thumbnail> making, std::shared_ptr<Completer<std::optional<Thumbnail>>> out)
        -> QCoro::Task<void> {
        try {
            out->complete(co_await making);
        } catch (...) {
            out->completeError(std::current_exception());
        }
    }(onPool(thumbnailPool(),
             [file, ext, thumbnailer, grants, deadline]() -> Thumbnail {
                 // Queued behind abandoned work until its caller stopped waiting: nothing left to do.
                 if (deadline.hasExpired()) return {std::nullopt, true};
                 const auto read = contained::read(*parentOf(file), fileNameOf(file), kPreviewLimit, grants);
                 // An empty Thumbnail means the preview could not be made, as distinct from the
                 // one above with its timed-out flag set; the caller reports the two differently.
                 if (read.status != contained::Status::ok || !thumbnailer) return {};
                 return thumbnailer->thumbnail(read.bytes, ext, deadline);
             }),
        outcome);
    // Whichever side completes first decides the outcome. The timer fires through the calling
    // thread's event loop, so execute has to run on a thread that has one.
    QTimer::singleShot(limit, [outcome] { outcome->complete(std::nullopt); });
    auto waiting = outcome->future();
    const std::optional<Thumbnail> made = co_await waiting;
    // A timeout shows up in two ways: no value when the timer won, or the flag when the worker
    // itself noticed the deadline.
    if (!made || made->timedOut) co_return AgentToolResult::failure(QStringLiteral("Preview timed out."));
    const std::optional<QByteArray>& jpeg = made->jpeg;
    if (!jpeg) co_return AgentToolResult::failure(QStringLiteral("Could not preview that file."));
    Json data = Json::object();
    data["path"] = json::toStdString(file);
    data["mediaType"] = "image/jpeg";
    data["imageBase64"] = jpeg->toBase64().toStdString();
    co_return AgentToolResult::ok(QStringLiteral("Preview image/jpeg ") + file, std::move(data));
}

}  // namespace tovik::rovivod_ai
