/*
 * Lists the names in one folder, or walks a folder into an indented tree, and returns the text
 * together with JSON data. The checks, the approval targets and the run each work the folder out
 * from the arguments again, so a change to how a folder is chosen must reach all of them. Disk
 * work runs on the global thread pool with copies of the paths and grants, and the coroutine picks
 * up its result. Refusals and disk errors come back as failure results.
 */
#include "rovivod_ai/src/domain/tools/file/file_reading_tools.h"

#include <unistd.h>
#include "platform/async/pool_task.h"
#include "platform/json/json.h"
#include "rovivod_ai/src/domain/grants/folder_grant_store.h"
#include "rovivod_ai/src/domain/grants/folder_lookup.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/grants/profile_folders.h"
#include "rovivod_ai/src/domain/index/directory_file_index.h"
#include "rovivod_ai/src/domain/index/index_disk.h"
#include "rovivod_ai/src/domain/tools/file/contained_files.h"
#include "rovivod_ai/src/domain/tools/file/folder_tool_support.h"

#include <QCoroFuture>
#include <QThreadPool>

namespace tovik::rovivod_ai {

namespace {

const QString kLookAround = QStringLiteral(
    "Pass the folder name, such as documents, desktop, downloads, pictures, or library. Do not pass "
    "\".\", \"Users\", or \"home\" to look around.");
constexpr qsizetype kMaxNames = 200;
constexpr qsizetype kMaxRecents = 40;
constexpr qsizetype kMaxTreeLines = 200;
// Depth counts from 0 for the root's own children, so depths 0 to 4 make five levels.
constexpr int kMaxDepth = 4;

// A missing argument, blank text and the spellings of the current folder all count as naming no
// folder; " ./ " does too, since the text is trimmed first.
bool isDotOrEmpty(const std::optional<QString>& text) {
    if (!text) return true;
    const QString t = text->trimmed();
    return t.isEmpty() || t == u"." || t == u"./" || t == u".\\";
}

// The Linux stand-in for the file manager's own listing: none, so a folder that ls cannot read gives
// no names.
std::optional<QStringList> namesFromDisk(const QString& folder, const QStringList& grants) {
    // The folder is opened and judged here, and the lister is handed our descriptor of it: a folder
    // swapped for a link after the check is never what it lists.
    const contained::OpenedFolder opened = contained::openFolder(folder, grants, false);
    // The blocked-root test looks at the real path of the opened folder, not at the path that was
    // asked for, which may run through a link.
    if (opened.status != contained::Status::ok || FolderPath::isBlockedRoot(opened.realPath))
        return std::nullopt;
    // ls is a separate process, so the path names our process id; /proc/self would mean ls itself.
    // The descriptor has to stay open until ls has finished, and the final slash makes the path
    // stand for the folder and not for the link.
    const QString held = QStringLiteral("/proc/%1/fd/%2/").arg(::getpid()).arg(opened.fd.get());
    const ProgramRun ls = runProgram(QStringLiteral("/bin/ls"), {QStringLiteral("-1p"), held});
    const QString err = QString::fromLocal8Bit(ls.err).toLower();
    // Exit code 0 is not enough: a permission message on the error stream, compared in lower case,
    // also discards the names.
    if (ls.started && ls.exitCode == 0 && !err.contains(u"not permitted") &&
        !err.contains(u"permission denied"))
        return ListDirectoryTool::lsLines(QString::fromLocal8Bit(ls.out));
    return std::nullopt;
}

}  // namespace

// The limit applies in the order of the output, before sorting, so a longer listing keeps its
// first 200 names. "b", "./", "", "a/" gives "a/", "b"; the slash that ls -p puts after a folder
// stays on the name.
QStringList ListDirectoryTool::lsLines(const QString& output) {
    QStringList names;
    for (const QString& raw : output.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line == u"./" || line == u"../") continue;
        names.append(line);
        if (names.size() >= kMaxNames) break;
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Gives choices only when the lookup finds two or more folders; Recents and calls that name no
// folder have nothing to choose from.
QStringList ListDirectoryTool::folderChoices(const ToolArguments& arguments) const {
    const auto path = pathArgument(arguments);
    if (path && ProfileFolders::isRecents(*path)) return {};
    if (isDotOrEmpty(path) && isDotOrEmpty(firstString(arguments, {"query"}))) return {};
    const ResolvedFolders r = resolved(arguments);
    return r.folders.size() >= 2 ? r.folders : QStringList();
}

std::optional<QString> ListDirectoryTool::refusal(const ToolArguments& arguments) const {
    const auto path = pathArgument(arguments);
    if (path && ProfileFolders::isRecents(*path)) {
        // Recents is checked before any lookup, and it needs the home folder because execute keeps
        // only files below it.
        if (!ProfileFolders::home()) return QStringLiteral("Cannot find the home folder.");
        return std::nullopt;
    }
    if (isDotOrEmpty(path) && isDotOrEmpty(firstString(arguments, {"query"}))) return kLookAround;
    const ResolvedFolders r = resolved(arguments);
    return lookupRefusal(r);
}

QList<FolderApproval> ListDirectoryTool::approvalTargets(const ToolArguments& arguments) const {
    const auto path = pathArgument(arguments);
    if (path && ProfileFolders::isRecents(*path)) return readOf(ProfileFolders::home());
    if (isDotOrEmpty(path) && isDotOrEmpty(firstString(arguments, {"query"}))) return {};
    const ResolvedFolders r = resolved(arguments);
    // Approval is asked for exactly one folder; with none or several there is no settled target
    // yet.
    if (r.folders.size() == 1) return readOf(r.folders.front());
    return {};
}

QCoro::Task<AgentToolResult> ListDirectoryTool::execute(ToolArguments arguments) {
    const auto path = pathArgument(arguments);
    if (path && ProfileFolders::isRecents(*path)) {
        const auto home = ProfileFolders::home();
        if (!home) co_return AgentToolResult::failure(QStringLiteral("Cannot find the home folder."));
        const QString base = *home;
        auto work = onPool(*QThreadPool::globalInstance(), [base] {
            QStringList lines;
            for (const UsedFile& f : recentlyUsedFiles()) {
                // Relative paths and files outside home are skipped before counting, so the limit
                // of 40 applies to the files that are kept.
                if (!f.path.startsWith(u'/') || !FolderPath::covers(base, f.path)) continue;
                lines.append(f.path);
                if (lines.size() >= kMaxRecents) break;
            }
            return lines;
        });
        const QStringList lines = co_await work;
        Json data = Json::object();
        data["folder"] = "Recents";
        data["folders"] = json::stringArray(lines);
        data["count"] = qint64(lines.size());
        co_return AgentToolResult::ok(
            QStringLiteral("Folder: Recents\n") +
                (lines.isEmpty() ? QStringLiteral("No recent files were found.") : lines.join(u'\n')),
            std::move(data));
    }
    if (isDotOrEmpty(path) && isDotOrEmpty(firstString(arguments, {"query"})))
        co_return AgentToolResult::failure(kLookAround);
    const ResolvedFolders r = resolved(arguments);
    // With several matches the lookup may carry no refusal text, so the request to choose one
    // folder stands in for it.
    if (r.folders.size() != 1)
        co_return AgentToolResult::failure(
            r.refusal.value_or(QStringLiteral("Choose one folder before listing.")));
    const QString folder = r.folders.front();
    if (auto refused = containmentRefusal(folder)) co_return AgentToolResult::failure(*refused);

    // An empty optional means that nobody could answer, an empty list that the folder has no
    // names; the two lead to different replies below.
    std::optional<QStringList> names;
    if (_index) {
        auto asked = _index->levelNames(folder);
        names = co_await asked;
        // An empty answer from the index is not taken as proof of an empty folder: it is dropped
        // so that the disk decides.
        if (names && names->isEmpty()) names.reset();
    }
    if (!names) {
        // The grants are read here and copied into the task, so the pool thread does not touch the
        // tool.
        const QStringList grants = grantFolders();
        auto work = onPool(*QThreadPool::globalInstance(),
                           [folder, grants] { return namesFromDisk(folder, grants); });
        names = co_await work;
    }
    if (!names) co_return AgentToolResult::failure(QStringLiteral("Cannot list that folder."));
    Json data = Json::object();
    data["folder"] = json::toStdString(folder);
    data["folders"] = json::stringArray({folder});
    // Counts the entries of "folders", which is this one folder, and not the names in the text.
    data["count"] = 1;
    co_return AgentToolResult::ok(
        QStringLiteral("Folder: ") + folder + u'\n' +
            (names->isEmpty() ? QStringLiteral("That folder is empty.") : names->join(u'\n')),
        std::move(data));
}

std::optional<QString> DirectoryTreeTool::refusal(const ToolArguments& arguments) const {
    // The flags passed to placeFolder must match in refusal, approvalTargets and execute, or the
    // folder approved could differ from the one walked.
    return placeFolder(*this, arguments, true, false).refusal;
}

QList<FolderApproval> DirectoryTreeTool::approvalTargets(const ToolArguments& arguments) const {
    const PlacedFolder placed = placeFolder(*this, arguments, true, false);
    if (placed.refusal) return {};
    return readOf(placed.folder);
}

QCoro::Task<AgentToolResult> DirectoryTreeTool::execute(ToolArguments arguments) {
    const PlacedFolder placed = placeFolder(*this, arguments, true, false);
    if (placed.refusal) co_return AgentToolResult::failure(*placed.refusal);
    // A placement may hold neither a refusal nor a folder, so the folder is tested before it is
    // dereferenced.
    if (!placed.folder) co_return AgentToolResult::failure(QStringLiteral("Cannot list that folder."));
    const QString root = *placed.folder;
    struct Tree {
        QStringList lines;
        bool truncated = false;
        bool failed = false;
    };
    const QStringList grants = grantFolders();
    auto work = onPool(*QThreadPool::globalInstance(), [root, grants] {
        Tree tree;
        const auto anchored = index_disk::anchoredRoot(root, grants);
        if (!anchored) {
            tree.failed = true;
            return tree;
        }
        const QString rootReal = *anchored;
        // Answers whether the walk stopped early; `failed` marks a folder the disk refused.
        std::function<bool(const QString&, int)> walk = [&](const QString& folder, int depth) -> bool {
            int error = 0;
            const auto children = index_disk::list(folder, rootReal, &error, depth == 0);
            // A folder that cannot be read ends the whole walk, but the lines gathered before it
            // are kept.
            if (!children || error) {
                tree.failed = true;
                return true;
            }
            for (const auto& child : *children) {
                // Testing before a line is added keeps the list at 200 lines at most, however deep
                // the recursion is.
                if (tree.lines.size() >= kMaxTreeLines) return true;
                // Links are neither shown nor entered, so a link back to a parent cannot send the
                // walk round in circles.
                if (!FolderPath::covers(root, child.path) || child.symlink) continue;
                const QString line = QString(depth * 2, u' ') + FolderPath::relativeChild(root, child.path);
                if (child.directory) {
                    tree.lines.append(line + u'/');
                    if (depth == kMaxDepth) return true;
                    // An early stop below ends this loop only for a full list or a refused folder;
                    // otherwise the next sibling follows.
                    if (walk(child.path, depth + 1) && (tree.lines.size() >= kMaxTreeLines || tree.failed))
                        return true;
                } else {
                    tree.lines.append(line);
                }
            }
            return tree.lines.size() >= kMaxTreeLines;
        };
        tree.truncated = walk(root, 0);
        return tree;
    });
    Tree tree = co_await work;
    // A failed walk is an error only when it produced no lines; otherwise the partial tree is
    // returned and marked as truncated.
    if (tree.failed && tree.lines.isEmpty())
        co_return AgentToolResult::failure(QStringLiteral("Cannot list that folder."));
    Json data = Json::object();
    data["folder"] = json::toStdString(root);
    data["results"] = json::stringArray(tree.lines);
    data["count"] = qint64(tree.lines.size());
    data["truncated"] = tree.failed ? true : tree.lines.size() >= kMaxTreeLines;
    co_return AgentToolResult::ok(
        tree.lines.isEmpty() ? QStringLiteral("That folder is empty.") : tree.lines.join(u'\n'),
        std::move(data));
}

}  // namespace tovik::rovivod_ai
