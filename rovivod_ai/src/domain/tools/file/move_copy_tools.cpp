/*
 * Moves and copies files or folders and creates folders, all within the granted folders. Moving
 * and copying share one path: both ends are placed, checked, turned into approval targets, and
 * handed to a step function that does the disk work on the global thread pool. Creating a folder
 * goes through a single target function, which the refusal, the approval and the run all use. The
 * checks run again at execution, and the disk operation still reports its own outcome, since the
 * disk can change in between.
 */
#include "rovivod_ai/src/domain/tools/file/file_changing_tools.h"

#include "platform/async/pool_task.h"
#include "platform/json/json.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/tools/file/file_ops.h"
#include "rovivod_ai/src/domain/tools/file/folder_tool_support.h"

#include <sys/stat.h>

#include <QCoroFuture>
#include <QFile>
#include <QThreadPool>

namespace tovik::rovivod_ai {

namespace {

// A folder is read as itself, anything else through its parent: /a/docs gives /a/docs when it is a
// folder, and the file /a/f.txt gives /a.
std::optional<QString> readFolderOf(const std::optional<QString>& source) {
    if (source && entryKindOf(*source) == EntryKind::folder) return source;
    return DesktopFolderTool::parentOf(source);
}

}  // namespace

// The source is settled first, so a problem with the destination shows up only once the source has
// a place. A path may be missing without any refusal text, so callers must test source and
// destination as well as refusal.
TransferTool::Pair TransferTool::placed(const ToolArguments& arguments) const {
    const auto rawSource = sourceArgument(arguments);
    const auto rawDestination = destinationArgument(arguments);
    if (!rawSource || !rawDestination)
        return {QStringLiteral("Missing required \"source\" and \"destination\" arguments."), {}, {}};
    const auto [sourceRefusal, source] = placePath(rawSource);
    if (!source) return {sourceRefusal, {}, {}};
    const auto [destinationRefusal, destination] = placePath(rawDestination);
    if (!destination) return {destinationRefusal, source, {}};
    return {std::nullopt, source, destination};
}

QStringList TransferTool::folderChoices(const ToolArguments& arguments) const {
    const QStringList source = choicesFor(sourceArgument(arguments));
    // One question at a time: the destination's choices are offered only when the source is not
    // ambiguous.
    if (source.size() >= 2) return source;
    return choicesFor(destinationArgument(arguments));
}

ToolArguments TransferTool::argumentsForChoice(const ToolArguments& arguments, const QString& choice) const {
    ToolArguments out = arguments;
    // Repeats the test of folderChoices on the same arguments, so the answer goes to the side that
    // was asked about. If both are ambiguous, the first choice fills "source" and a later round
    // can ask about "destination".
    const bool source = choicesFor(sourceArgument(arguments)).size() >= 2;
    out[source ? "source" : "destination"] = json::toStdString(choice);
    return out;
}

std::optional<QString> TransferTool::refusal(const ToolArguments& arguments) const {
    const Pair p = placed(arguments);
    if (p.refusal || !p.source || !p.destination) return p.refusal;
    // The folder checks come before the existence checks, so a path in a refused folder gets the
    // folder's refusal and not word of whether it exists.
    if (auto r = readFolderRefusal(readFolderOf(p.source), true)) return r;
    if (auto r = writeFolderRefusal(parentOf(p.destination))) return r;
    const EntryKind kind = entryKindOf(*p.source);
    if (kind != EntryKind::file && kind != EntryKind::folder)
        return QStringLiteral("Path does not exist: ") + *p.source;
    if (entryKindOf(*p.destination) != EntryKind::none)
        return QStringLiteral("Destination already exists: ") + *p.destination;
    // Stops a folder from being put inside itself, such as /a/b to /a/b/c, where the copy would
    // become part of its own source.
    if (FolderPath::covers(*p.source, *p.destination)) return intoItselfText();
    return std::nullopt;
}

QList<FolderApproval> TransferTool::approvalTargets(const ToolArguments& arguments) const {
    if (refusal(arguments)) return {};
    const Pair p = placed(arguments);
    // Taking an entry away changes its parent, so a tool that writes its source needs write
    // approval there, while the other needs read approval. Renaming /a/x to /a/y asks to write /a
    // twice before dedupe.
    const auto from = writesSource() ? writeOf(parentOf(p.source)) : readOf(readFolderOf(p.source));
    return dedupe(from + writeOf(parentOf(p.destination)));
}

// The parameters are taken by value because the coroutine can be suspended after its caller has
// returned; references to the caller's temporaries would dangle.
QCoro::Task<AgentToolResult> TransferTool::transfer(ToolArguments arguments, QString cannot, QString done,
                                                    Step step) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const Pair p = placed(arguments);
    if (!p.source || !p.destination) co_return AgentToolResult::failure(cannot);
    const QString from = *p.source, to = *p.destination;
    const QStringList grants = grantFolders();
    auto work = onPool(*QThreadPool::globalInstance(),
                       [step = std::move(step), from, to, grants] { return step(from, to, grants); });
    const file_ops::Outcome outcome = co_await work;
    // The destination can appear between the check above and the step, so this outcome gets the
    // same text as the earlier check.
    if (outcome.result == file_ops::Result::exists)
        co_return AgentToolResult::failure(QStringLiteral("Destination already exists: ") + to);
    if (!outcome.ok()) co_return AgentToolResult::failure(outcome.refusal.value_or(cannot));
    Json data = Json::object();
    data["source"] = json::toStdString(from);
    data["destination"] = json::toStdString(to);
    co_return AgentToolResult::ok(done + u' ' + from + QStringLiteral(" to ") + to, std::move(data));
}

QCoro::Task<AgentToolResult> MoveFileTool::execute(ToolArguments arguments) {
    return transfer(std::move(arguments), QStringLiteral("Cannot move that path."), QStringLiteral("Moved"),
                    [](const QString& from, const QString& to, const QStringList& grants) {
                        return file_ops::move(from, to, grants);
                    });
}

QCoro::Task<AgentToolResult> CopyFileTool::execute(ToolArguments arguments) {
    return transfer(std::move(arguments), QStringLiteral("Cannot copy that path."), QStringLiteral("Copied"),
                    [](const QString& from, const QString& to, const QStringList& grants) {
                        return file_ops::copy(from, to, 500, grants);
                    });
}

// Returns a refusal or a path; both are empty only when several folders match, which leaves the
// choice open. One match is used as it is, and otherwise a relative or unmatched name is placed
// under the fallback folder, if there is one.
std::pair<std::optional<QString>, std::optional<QString>> CreateDirectoryTool::target(
    const ToolArguments& arguments) const {
    const auto raw = pathArgument(arguments);
    if (!raw) return {QStringLiteral("Missing required \"path\" argument."), std::nullopt};
    const ResolvedFolders found = locate(raw);
    if (found.folders.size() >= 2) return {std::nullopt, std::nullopt};
    std::optional<QString> target;
    if (found.folders.size() == 1) {
        target = found.folders.front();
    } else {
        const QString text = raw->trimmed();
        const bool relative = !FolderPath::isAbsolute(text);
        // ".." is refused before joining, because normalizing could lead out of the fallback
        // folder. Backslashes are turned first so that "..\x" is caught, and whole parts are
        // compared, so "a..b" passes.
        if (relative && QString(text).replace(u'\\', u'/').split(u'/').contains(QStringLiteral("..")))
            return {QStringLiteral("Cannot use that path."), std::nullopt};
        if (found.unmatchedName || relative)
            if (const auto fallback = fallbackFolder())
                target = FolderPath::normalize(FolderPath::join(*fallback, text));
    }
    if (target) {
        // The write check covers the matched folder and the fallback path alike, so neither way of
        // finding a target goes round it.
        if (auto r = writeFolderRefusal(target)) return {r, std::nullopt};
        return {std::nullopt, target};
    }
    if (found.unmatchedName) return {noFolderNamed(*found.unmatchedName), std::nullopt};
    return {found.refusal.value_or(QStringLiteral("Cannot use that path.")), std::nullopt};
}

std::optional<QString> CreateDirectoryTool::refusal(const ToolArguments& arguments) const {
    return target(arguments).first;
}

QList<FolderApproval> CreateDirectoryTool::approvalTargets(const ToolArguments& arguments) const {
    const auto [refused, path] = target(arguments);
    if (refused) return {};
    return writeOf(path);
}

QCoro::Task<AgentToolResult> CreateDirectoryTool::execute(ToolArguments arguments) {
    const auto [refused, path] = target(arguments);
    if (refused) co_return AgentToolResult::failure(*refused);
    // No refusal does not yet mean a path: with several matching folders target gives neither, and
    // dereferencing would be undefined.
    if (!path)
        co_return AgentToolResult::failure(
            QStringLiteral("Pass an absolute path, such as D:/Projects. There is no default folder."));
    const QString folder = *path;
    const QStringList grants = grantFolders();
    auto work = onPool(*QThreadPool::globalInstance(),
                       [folder, grants] { return file_ops::makeFolder(folder, grants); });
    const file_ops::Outcome done = co_await work;
    if (!done.ok())
        co_return AgentToolResult::failure(
            done.refusal.value_or(QStringLiteral("Cannot create that folder.")));
    Json data = Json::object();
    data["path"] = json::toStdString(folder);
    // A folder that was already there counts as success, and this flag and the text tell the two
    // cases apart.
    data["created"] = done.created;
    co_return AgentToolResult::ok(
        (done.created ? QStringLiteral("Created ") : QStringLiteral("Folder already exists: ")) + folder,
        std::move(data));
}

}  // namespace tovik::rovivod_ai
