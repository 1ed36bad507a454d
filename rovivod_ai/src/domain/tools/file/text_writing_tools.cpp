/*
 * Changes text files for the agent: writes a whole file, appends to one, or replaces a passage
 * wherever it occurs. Each tool's refusal settles the arguments and the target, and both
 * approvalTargets and execute begin with it, so a rejected call neither asks for approval nor
 * starts a write. Writing and appending share writeText, which receives the contained write
 * function as data. Replacing has a pool job of its own, as it must read, change and write in
 * turn. Failures of all three are worded by writeFailure.
 */
#include "rovivod_ai/src/domain/tools/file/file_changing_tools.h"

#include "platform/async/pool_task.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/tools/file/contained_files.h"

#include <QCoroFuture>
#include <QThreadPool>

namespace tovik::rovivod_ai {

namespace {

const QString kMissingPath = QStringLiteral("Missing required \"path\" argument.");
const QString kMissingContent = QStringLiteral("Missing required \"content\" argument.");

// `content`, or `text` when `content` is absent; a value of another type counts as missing.
std::optional<QString> contentOf(const ToolArguments& arguments) {
    if (!arguments.is_object()) return std::nullopt;
    auto it = arguments.find("content");
    if (it == arguments.end()) it = arguments.find("text");
    if (it == arguments.end() || !it->is_string()) return std::nullopt;
    return json::toQString(it->get_ref<const std::string&>());
}

// `key` wins whenever it is present, even with a value of the wrong type: {"old": 5, "find": "x"}
// gives none, and the alias is not tried. An empty string is returned as a value.
std::optional<QString> textOf(const ToolArguments& arguments, const char* key, const char* alias) {
    if (!arguments.is_object()) return std::nullopt;
    auto it = arguments.find(key);
    if (it == arguments.end()) it = arguments.find(alias);
    if (it == arguments.end() || !it->is_string()) return std::nullopt;
    return json::toQString(it->get_ref<const std::string&>());
}

// Appending writes in place, so it would change the file under every other name it has; a copy on
// append would instead quietly split the names apart. Neither is what the agent asked for.
const QString kLinkedText = QStringLiteral("Refusing to append to a file with more than one link.");

// The checks every write target shares: where the parent folder really leads, and an existing entry
// that is not a regular file (a link is never written through).
std::optional<QString> targetRefusal(const DesktopFolderTool& tool, const QString& file) {
    // The folder is judged before the entry is probed, so a refused folder is reported without a
    // word about what the file is.
    if (auto r = tool.writeFolderRefusal(DesktopFolderTool::parentOf(file))) return r;
    const auto kind = contained::probe(file).kind;
    // A missing entry passes, so a tool that needs an existing file must test for it, as
    // ReplaceFileContentTool does.
    if (kind == contained::EntryKind::symlink || kind == contained::EntryKind::other ||
        kind == contained::EntryKind::directory)
        return QStringLiteral("Path is not a file: ") + file;
    return std::nullopt;
}

// Statuses with a meaning for the agent get their own text and the others get `fallback`. Call it
// only after a failure, since ok would come out as a failure too.
AgentToolResult writeFailure(const contained::WriteResult& result, const QString& path,
                             const QString& fallback) {
    if (result.status == contained::Status::escaped)
        return AgentToolResult::failure(result.refusal.value_or(fallback));
    if (result.status == contained::Status::notRegular)
        return AgentToolResult::failure(QStringLiteral("Path is not a file: ") + path);
    if (result.status == contained::Status::linked) return AgentToolResult::failure(kLinkedText);
    return AgentToolResult::failure(fallback);
}

// How write_file and append_to_file write: the contained call, the failure without a reason of
// its own, the message before the path, and whether the data counts the bytes.
struct TextWrite {
    // contained::replace and contained::append both fit this signature, which lets one coroutine
    // serve both tools.
    contained::WriteResult (*write)(const QString& folder, const QString& name, const QByteArray& bytes,
                                    const QStringList& grantFolders, bool createFolders);
    QString cannot;
    QString done;
    bool countsBytes;
};

// The text written into the located file off the UI thread, folders on the way made.
QCoro::Task<AgentToolResult> writeText(std::optional<QString> file, std::optional<QString> content,
                                       QStringList grants, TextWrite how) {
    // Callers pass what located and contentOf gave without testing it, so absence is settled here.
    // The parameters are taken by value, so the coroutine owns them while it waits for the pool.
    if (!file || !content) co_return AgentToolResult::failure(how.cannot);
    const QString path = *file;
    const QByteArray bytes = content->toUtf8();
    // A named task: GCC 12 destroys a temporary lambda of a co_await expression twice.
    auto work = onPool(*QThreadPool::globalInstance(), [path, grants, bytes, write = how.write] {
        return write(*DesktopFolderTool::parentOf(path), DesktopFolderTool::fileNameOf(path), bytes, grants,
                     true);
    });
    const auto result = co_await work;
    if (result.status != contained::Status::ok) co_return writeFailure(result, path, how.cannot);
    Json data = Json::object();
    data["path"] = json::toStdString(path);
    if (how.countsBytes) data["bytes"] = qint64(content->size());
    co_return AgentToolResult::ok(how.done + path, std::move(data));
}

}  // namespace

// One match without a refusal is used as it stands. Otherwise an unmatched name or a bare relative
// path goes under the fallback folder, if there is one. Several matches, or an absolute path with
// no unmatched name, give none.
std::optional<QString> WriteFileTool::located(const ToolArguments& arguments) const {
    const auto path = pathArgument(arguments);
    if (!path) return std::nullopt;
    const ResolvedFolders found = locate(path);
    if (!found.refusal && found.folders.size() == 1) return found.folders.front();
    // An absolute path already says where it belongs, and found folders mean the lookup did match,
    // so neither is moved to the fallback folder.
    if (!found.unmatchedName && (FolderPath::isAbsolute(*path) || !found.folders.isEmpty()))
        return std::nullopt;
    // A refusal of the lookup for a hostile text stays a refusal; only a name that matched nothing falls
    // back.
    if (found.refusal && !found.unmatchedName &&
        *found.refusal != QStringLiteral("Pass the folder in the path, such as Downloads/") + *path + u'.')
        return std::nullopt;
    // A bare name such as notes.txt gets here when its refusal equals the "Pass the folder in the
    // path" text above to the letter. If the lookup worded it differently, that call would fail
    // instead of using the fallback folder.
    const auto fallback = fallbackFolder();
    if (!fallback) return std::nullopt;
    return FolderPath::normalize(FolderPath::join(*fallback, *path));
}

std::optional<QString> WriteFileTool::refusal(const ToolArguments& arguments) const {
    const auto path = pathArgument(arguments);
    if (!path) return kMissingPath;
    const ResolvedFolders found = locate(path);
    // With two or more matches there is no single file to check yet, so this is no refusal. If the
    // call still runs undecided, writeText finds no file and gives the general failure.
    if (found.folders.size() < 2) {
        // located is asked before the unmatched name is reported, because the fallback folder can
        // still turn that name into a file. A file placed there passes through the same target
        // checks as any other.
        if (const auto file = located(arguments)) {
            if (auto r = targetRefusal(*this, *file)) return r;
        } else if (found.unmatchedName) {
            return DesktopFolderTool::noFolderNamed(*found.unmatchedName);
        } else {
            return found.refusal.value_or(QStringLiteral("Cannot use that path."));
        }
    }
    // Tested last, so a bad path is reported first; AppendToFileTool has the opposite order. An
    // empty string counts as content.
    if (!contentOf(arguments)) return kMissingContent;
    return std::nullopt;
}

QList<FolderApproval> WriteFileTool::approvalTargets(const ToolArguments& arguments) const {
    if (refusal(arguments)) return {};
    // The approval concerns the parent of the file located finds, which may lie in the fallback
    // folder.
    return writeOf(parentOf(located(arguments)));
}

QCoro::Task<AgentToolResult> WriteFileTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    // The task is named before it is awaited, for the reason given at the pool task in writeText.
    auto writing = writeText(
        located(arguments), contentOf(arguments), grantFolders(),
        {contained::replace, QStringLiteral("Cannot write that file."), QStringLiteral("Wrote "), true});
    co_return co_await writing;
}

// Unlike WriteFileTool this has no fallback folder: the lookup itself must end in exactly one
// file.
std::optional<QString> AppendToFileTool::located(const ToolArguments& arguments) const {
    const ResolvedFolders found = locate(pathArgument(arguments));
    if (!found.refusal && found.folders.size() == 1) return found.folders.front();
    return std::nullopt;
}

std::optional<QString> AppendToFileTool::refusal(const ToolArguments& arguments) const {
    const auto path = pathArgument(arguments);
    if (!path) return kMissingPath;
    if (!contentOf(arguments)) return kMissingContent;
    const ResolvedFolders found = locate(path);
    // Several matches are left open here too, before the checks that need a single file.
    if (found.folders.size() >= 2) return std::nullopt;
    if (found.unmatchedName) return DesktopFolderTool::noFolderNamed(*found.unmatchedName);
    if (const auto file = located(arguments)) {
        if (auto r = targetRefusal(*this, *file)) return r;
        const auto entry = contained::probe(*file);
        // A file with one link passes and one with two is refused. writeFailure gives the same
        // text if the write itself reports the links.
        if (entry.kind == contained::EntryKind::regular && entry.links > 1) return kLinkedText;
        return std::nullopt;
    }
    return found.refusal.value_or(QStringLiteral("Cannot use that path."));
}

QList<FolderApproval> AppendToFileTool::approvalTargets(const ToolArguments& arguments) const {
    if (refusal(arguments)) return {};
    return writeOf(parentOf(located(arguments)));
}

QCoro::Task<AgentToolResult> AppendToFileTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    auto writing = writeText(located(arguments), contentOf(arguments), grantFolders(),
                             {contained::append, QStringLiteral("Cannot change that file."),
                              QStringLiteral("Appended to "), false});
    co_return co_await writing;
}

std::optional<QString> ReplaceFileContentTool::refusal(const ToolArguments& arguments) const {
    const auto path = pathArgument(arguments);
    if (!path) return kMissingPath;
    const auto old = textOf(arguments, "old", "find");
    // An empty "old" would match at every position, so it counts as missing. An empty "new" is
    // allowed and deletes the passage.
    if (!old || old->isEmpty() || !textOf(arguments, "new", "replace"))
        return QStringLiteral("Missing required \"old\" and \"new\" arguments.");
    const auto [refused, placed] = placePath(path);
    if (refused || !placed) return refused;
    if (auto r = targetRefusal(*this, *placed)) return r;
    const auto entry = contained::probe(*placed);
    // targetRefusal lets a missing file pass, but a replacement needs text to search.
    if (entry.kind == contained::EntryKind::missing) return QStringLiteral("File not found: ") + *placed;
    // Links, folders and other non-files are refused by now, so what this catches is an entry that
    // could not be probed.
    if (entry.kind != contained::EntryKind::regular) return QStringLiteral("Cannot change that file.");
    if (entry.size > kTextFileLimit) return QStringLiteral("File is larger than 1 MB.");
    return std::nullopt;
}

QList<FolderApproval> ReplaceFileContentTool::approvalTargets(const ToolArguments& arguments) const {
    if (refusal(arguments)) return {};
    // The second half of the pair is the placed path; the first is the refusal, which has been
    // ruled out by the check above.
    return writeOf(parentOf(placePath(pathArgument(arguments)).second));
}

QCoro::Task<AgentToolResult> ReplaceFileContentTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const auto placed = placePath(pathArgument(arguments)).second;
    const auto old = textOf(arguments, "old", "find");
    const auto replacement = textOf(arguments, "new", "replace");
    if (!placed || !old || !replacement)
        co_return AgentToolResult::failure(QStringLiteral("Cannot change that file."));
    const QString path = *placed;
    const QStringList grants = grantFolders();
    const QString from = *old;
    const QString to = *replacement;
    // 0 written, 1 not found, 2 failed
    // A named task: GCC 12 destroys a temporary lambda of a co_await expression twice.
    auto work = onPool(
        *QThreadPool::globalInstance(), [path, grants, from, to]() -> std::pair<int, contained::WriteResult> {
            // The write is the last step of the job, so a failure in reading, decoding or
            // searching leaves the file as it was.
            const auto read = contained::read(*parentOf(path), fileNameOf(path), kTextFileLimit, grants);
            // The read's status and reason are carried over into a WriteResult, so writeFailure
            // can word a failed read as well.
            if (read.status != contained::Status::ok) return {2, {read.status, read.refusal}};
            auto text = decodeStrictUtf8(read.bytes);
            // Decoding loosely and writing back would alter bytes outside the passage, so text
            // that is not strict UTF-8 is turned down.
            if (!text) return {2, {}};
            // Searched before replacing, so that a miss is reported and the file is not rewritten
            // unchanged.
            if (!text->contains(from)) return {1, {}};
            // All occurrences change, and case matters: with "a" for "b", the text "a A a" becomes
            // "b A b".
            text->replace(from, to);
            // No folders are to be made here, as the file has just been read from its folder.
            return {0, contained::replace(*parentOf(path), fileNameOf(path), text->toUtf8(), grants, false)};
        });
    const auto [outcome, write] = co_await work;
    // Tested before write.status, because no write took place for this outcome and its WriteResult
    // says nothing.
    if (outcome == 1)
        co_return AgentToolResult::failure(QStringLiteral("That text was not found in the file."));
    if (outcome == 2 || write.status != contained::Status::ok)
        co_return writeFailure(write, path, QStringLiteral("Cannot change that file."));
    Json data = Json::object();
    data["path"] = json::toStdString(path);
    co_return AgentToolResult::ok(QStringLiteral("Updated ") + path, std::move(data));
}

}  // namespace tovik::rovivod_ai
