/*
 * Moves a file or folder to the Trash, deletes a file for good, or brings a trashed item back.
 * Each tool places the path argument, checks that the parent folder may be written, then tests
 * what is on disk at that path. The confirmation texts are built from the path alone, so they also
 * have wording for an argument that cannot be placed. Each execute repeats the refusal checks,
 * runs the disk work on the global thread pool with the current grant folders, and looks at the
 * path again before it reports success.
 */
#include "rovivod_ai/src/domain/tools/file/file_changing_tools.h"

#include "platform/async/pool_task.h"
#include "platform/json/json.h"
#include "rovivod_ai/src/domain/tools/file/file_ops.h"
#include "rovivod_ai/src/domain/tools/file/folder_tool_support.h"
#include "rovivod_ai/src/domain/tools/file/freedesktop_trash.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoroFuture>
#include <QFile>
#include <QThreadPool>

namespace tovik::rovivod_ai {

namespace {

// The path argument placed, with the write refusals of its folder.
using Placed = DesktopFolderTool::PlacedPath;

// The write check is made on the parent folder because removing or restoring an item changes that
// folder's entries. It also works for a restore, where nothing exists at the path itself yet.
Placed placeItem(const DesktopFolderTool& tool, const ToolArguments& arguments) {
    const auto [refused, placed] = tool.placePathArgument(arguments);
    if (!placed) return {refused, {}};
    return {tool.writeFolderRefusal(DesktopFolderTool::parentOf(placed)), placed};
}

// The size starts at -1, so an entry for which no size is filled in reads as unknown instead of 0
// bytes.
QString sizeText(const QString& path) {
    qint64 size = -1;
    if (entryKindOf(path, &size) == EntryKind::none || size < 0) return QStringLiteral("unknown size");
    return QString::number(size) + QStringLiteral(" bytes");
}

// A refused or unplaced path asks for no approval. Otherwise the target is the containing folder:
// for /home/u/Docs/a.txt it is /home/u/Docs.
QList<FolderApproval> writeTargets(const Placed& placed) {
    if (placed.refusal || !placed.path) return {};
    return DesktopFolderTool::writeOf(DesktopFolderTool::parentOf(placed.path));
}

}  // namespace

QList<FolderApproval> ConfirmedItemTool::approvalTargets(const ToolArguments& arguments) const {
    return writeTargets(placeItem(*this, arguments));
}

std::optional<QString> TrashFileTool::refusal(const ToolArguments& arguments) const {
    const Placed placed = placeItem(*this, arguments);
    // With no path this returns the refusal as it stands, which may be empty. An empty refusal
    // therefore does not prove that a path exists, and execute tests for one again.
    if (placed.refusal || !placed.path) return placed.refusal;
    if (entryKindOf(*placed.path) == EntryKind::none)
        return QStringLiteral("Path does not exist: ") + *placed.path;
    return std::nullopt;
}

QString TrashFileTool::confirmTitle(const ToolArguments& arguments) const {
    // Uses only the placement, not the write check, so a title can be given even for a folder that
    // would be refused.
    const auto path = placePath(pathArgument(arguments)).second;
    return QStringLiteral("Move ") + (path ? displayName(*path) : QStringLiteral("this item")) +
           QStringLiteral(" to the Trash");
}

QString TrashFileTool::confirmDetail(const ToolArguments& arguments) const {
    const auto path = placePath(pathArgument(arguments)).second;
    if (!path) return QStringLiteral("The item will go to the Trash.");
    // Folders are described without a size; the size wording below is for other entries.
    if (entryKindOf(*path) == EntryKind::folder)
        return displayName(*path) +
               QStringLiteral(" is a folder. It will go to the Trash and can be restored.");
    return displayName(*path) + QStringLiteral(" (") + sizeText(*path) +
           QStringLiteral(") will go to the Trash and can be restored.");
}

QCoro::Task<AgentToolResult> TrashFileTool::execute(ToolArguments arguments) {
    // The disk may have changed while the user was being asked, so the checks made before the
    // confirmation are made again here.
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const auto placed = placeItem(*this, arguments).path;
    if (!placed) co_return AgentToolResult::failure(QStringLiteral("Cannot move that item."));
    const QString path = *placed;
    // Path and grants are copied into the lambda because it runs on a pool thread while this
    // coroutine is suspended.
    const QStringList grants = grantFolders();
    auto work =
        onPool(*QThreadPool::globalInstance(), [path, grants] { return trash::moveToTrash(path, grants); });
    // An empty result means the move succeeded; a value is the failure text.
    if (auto failed = co_await work) co_return AgentToolResult::failure(*failed);
    // Success is reported only once the path is vacant, whatever the move returned.
    if (entryKindOf(path) != EntryKind::none)
        co_return AgentToolResult::failure(QStringLiteral("The item is still in place."));
    Json data = Json::object();
    data["path"] = json::toStdString(path);
    data["trashed"] = true;
    co_return AgentToolResult::ok(json::toQString(json::dump(data)), data);
}

std::optional<QString> DeleteFileTool::refusal(const ToolArguments& arguments) const {
    const Placed placed = placeItem(*this, arguments);
    if (placed.refusal || !placed.path) return placed.refusal;
    // A missing path and a folder both fail this one test and get the same message, so a folder
    // can never be deleted for good through this tool.
    if (entryKindOf(*placed.path) != EntryKind::file)
        return QStringLiteral("Path is not a file: ") + *placed.path;
    return std::nullopt;
}

QString DeleteFileTool::confirmTitle(const ToolArguments& arguments) const {
    const auto path = placePath(pathArgument(arguments)).second;
    return QStringLiteral("Permanently delete ") + (path ? displayName(*path) : QStringLiteral("this file"));
}

QString DeleteFileTool::confirmDetail(const ToolArguments& arguments) const {
    const auto path = placePath(pathArgument(arguments)).second;
    // The warning that the file will not be in the Trash is kept even when the file cannot be
    // named.
    if (!path)
        return QStringLiteral(
            "This permanently deletes the file. It will not be in the Recycle Bin or Trash.");
    return displayName(*path) + QStringLiteral(" (") + sizeText(*path) +
           QStringLiteral(") will be permanently deleted. It will not be in the Recycle Bin or Trash.");
}

QCoro::Task<AgentToolResult> DeleteFileTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const auto placed = placeItem(*this, arguments).path;
    if (!placed) co_return AgentToolResult::failure(QStringLiteral("Cannot delete that file."));
    const QString path = *placed;
    const QStringList grants = grantFolders();
    auto work =
        onPool(*QThreadPool::globalInstance(), [path, grants] { return file_ops::removeFile(path, grants); });
    const file_ops::Outcome done = co_await work;
    // A failed outcome may carry no reason, hence the general text as fallback.
    if (!done.ok())
        co_return AgentToolResult::failure(done.refusal.value_or(QStringLiteral("Cannot delete that file.")));
    if (entryKindOf(*placed) == EntryKind::file)
        co_return AgentToolResult::failure(QStringLiteral("The file is still in place."));
    Json data = Json::object();
    data["path"] = json::toStdString(*placed);
    data["deleted"] = true;
    co_return AgentToolResult::ok(QStringLiteral("Deleted ") + *placed, std::move(data));
}

std::optional<QString> RestoreFileTool::refusal(const ToolArguments& arguments) const {
    const Placed placed = placeItem(*this, arguments);
    if (placed.refusal || !placed.path) return placed.refusal;
    // The destination must be vacant, the reverse of the test in the other two tools, so that a
    // restore does not replace an existing entry.
    if (entryKindOf(*placed.path) != EntryKind::none)
        return QStringLiteral("Destination already exists: ") + *placed.path;
    // Nothing to confirm when no item of that name came from inside a grant.
    if (trash::findRestorable(*placed.path, grantFolders()).status == trash::RestoreStatus::notFound)
        return QStringLiteral("That file is not in the Trash.");
    return std::nullopt;
}

QString RestoreFileTool::confirmTitle(const ToolArguments& arguments) const {
    const auto path = placePath(pathArgument(arguments)).second;
    return QStringLiteral("Restore ") + (path ? displayName(*path) : QStringLiteral("this file"));
}

QString RestoreFileTool::confirmDetail(const ToolArguments& arguments) const {
    const auto path = placePath(pathArgument(arguments)).second;
    if (!path) return QStringLiteral("The file will be restored to its original path.");
    QString detail = displayName(*path) + QStringLiteral(" will be restored to ") + *path + u'.';
    // Which trashed item comes back: where it was and when it went.
    const trash::TrashMatch match = trash::findRestorable(*path, grantFolders());
    // The item is quoted only when the lookup settled on one. With an ambiguous or failed lookup
    // the text names just the destination, and execute reports the problem.
    if (match.status == trash::RestoreStatus::restored) {
        detail += QStringLiteral("\nFrom the Trash: ") + match.item.originalPath;
        if (!match.item.deletedAt.isEmpty()) detail += QStringLiteral(", deleted ") + match.item.deletedAt;
    }
    return detail;
}

QCoro::Task<AgentToolResult> RestoreFileTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const auto placed = placeItem(*this, arguments).path;
    // Without a home Trash there is nothing to restore from, so this stops before any work is
    // queued.
    if (!placed || !trash::homeTrash())
        co_return AgentToolResult::failure(QStringLiteral("Cannot restore that file."));
    const QString path = *placed;
    auto work = onPool(*QThreadPool::globalInstance(),
                       [path, grants = grantFolders()] { return trash::restore(path, grants); });
    // Each status other than restored ends the coroutine with its own message. The ambiguous case
    // can get this far because refusal turns away only notFound.
    switch (co_await work) {
        case trash::RestoreStatus::notFound:
            co_return AgentToolResult::failure(QStringLiteral("That file is not in the Trash."));
        case trash::RestoreStatus::ambiguous:
            co_return AgentToolResult::failure(QStringLiteral("More than one Trash item is named ") +
                                               displayName(path) + u'.');
        case trash::RestoreStatus::failed:
            co_return AgentToolResult::failure(QStringLiteral("Cannot restore that file."));
        case trash::RestoreStatus::restored:
            break;
    }
    if (entryKindOf(path) != EntryKind::file)
        co_return AgentToolResult::failure(QStringLiteral("The file was not restored."));
    Json data = Json::object();
    data["path"] = json::toStdString(path);
    data["restored"] = true;
    co_return AgentToolResult::ok(QStringLiteral("Restored ") + path, std::move(data));
}

}  // namespace tovik::rovivod_ai
