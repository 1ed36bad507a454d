/*
 * Plans and runs bulk copies, moves and renames of files for three agent tools. Copy and move
 * share planFileBatch, which keeps a file's name and changes its folder, while planRename keeps
 * the folder and changes the name. The tools' refusal, approvalTargets and execute methods build a
 * fresh plan from the arguments, so no plan is stored between calls and execute checks the disk
 * again before it acts. A plan without a refusal runs its pairs in list order on the global thread
 * pool, and the same pairs then become the result's text and JSON.
 */
#include "rovivod_ai/src/domain/tools/file/file_changing_tools.h"

#include "platform/async/pool_task.h"
#include "platform/json/json.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/tools/file/file_ops.h"

#include <sys/stat.h>

#include <QCoroFuture>
#include <QFile>
#include <QSet>
#include <QThreadPool>

namespace tovik::rovivod_ai {

namespace {

struct FilePair {
    QString from;
    QString to;
};

// The plan of one bulk call, made whole before anything is touched; one bad entry refuses it all.
struct FileBatch {
    // In the order of the caller's list. Empty whenever refusal is set, because the planners
    // return a separate object for refusals.
    QList<FilePair> pairs;
    QString destination;
    // The folder a copy or move must be allowed to write to. planRename leaves it unset, since
    // sourceWrites derives a rename's folders from the pairs.
    std::optional<QString> writeFolder;
    std::optional<QString> refusal;
};

enum class BulkKind { none, file, folder, other, error };
BulkKind bulkKindOf(const QString& path) {
    struct stat st {};
    // lstat does not follow links, so a symlink is "other": it is refused as a source, and even a
    // dangling one counts as an occupied target. ENOTDIR means a parent in the path is not a
    // folder, so nothing can exist there. Other failures, such as EACCES, give "error", which the
    // planners treat as neither a file nor a free name.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? BulkKind::none : BulkKind::error;
    return S_ISREG(st.st_mode) ? BulkKind::file : S_ISDIR(st.st_mode) ? BulkKind::folder : BulkKind::other;
}

// Gives nullopt for a missing list, a non-array, an empty list, more than 50 entries or one
// unusable entry. Callers cannot tell these apart and answer with one general message.
std::optional<QStringList> bulkPathList(const ToolArguments& arguments) {
    const Json* list = DesktopFolderTool::pathListArgument(arguments);
    if (!list || !list->is_array() || list->empty() || list->size() > 50) return std::nullopt;
    QStringList out;
    for (const Json& v : *list) {
        const auto s = DesktopFolderTool::optionalString(v);
        if (!s) return std::nullopt;
        out.append(*s);
    }
    return out;
}

std::optional<QString> bulkWriteRefusal(const DesktopFolderTool& tool, const std::optional<QString>& folder) {
    return tool.writeFolderRefusal(folder);
}

// sameFileText selects the mode. A move passes the message for a file already in the destination;
// a copy passes nullopt, and such a file becomes a pair whose two paths are equal.
FileBatch planFileBatch(const DesktopFolderTool& tool, const ToolArguments& arguments,
                        const std::optional<QString>& sameFileText) {
    FileBatch refused;
    const auto list = bulkPathList(arguments);
    const auto rawDestination = DesktopFolderTool::destinationArgument(arguments);
    if (!list || !rawDestination) {
        refused.refusal = QStringLiteral("Missing required \"sourcePaths\" and \"destinationDirectory\".");
        return refused;
    }
    const auto [dr, destination] = tool.placePath(rawDestination);
    if (!destination) {
        refused.refusal = dr.value_or(QStringLiteral("Cannot use that path."));
        return refused;
    }
    // An existing folder is written to directly. Otherwise the write access concerns its parent:
    // for /a/new with no folder there yet, that is /a.
    const auto write =
        bulkKindOf(*destination) == BulkKind::folder ? destination : DesktopFolderTool::parentOf(destination);
    if (auto r = bulkWriteRefusal(tool, write)) {
        refused.refusal = r;
        return refused;
    }
    FileBatch plan;
    plan.destination = *destination;
    plan.writeFolder = write;
    // Targets claimed earlier in this batch. /a/x.txt and /b/x.txt both lead to x.txt in the
    // destination, and the disk check alone would miss that because neither has been written yet.
    QSet<QString> used;
    for (const QString& raw : *list) {
        const auto [sr, source] = tool.placePath(raw);
        const auto fail = [&](const QString& text) {
            refused.refusal = text;
            return refused;
        };
        if (!source) return fail(sr.value_or(QStringLiteral("Cannot use that path.")));
        if (auto r = tool.readFolderRefusal(DesktopFolderTool::parentOf(source), false)) return fail(*r);
        if (bulkKindOf(*source) != BulkKind::file)
            return fail(QStringLiteral("Path is not a file: ") + *source);
        const auto target = FolderPath::normalize(FolderPath::join(*destination, FolderPath::label(*source)));
        if (!target) return fail(QStringLiteral("Cannot use that path."));
        if (sameFileText && *target == *source) return fail(*sameFileText);
        // The target != source test exempts a copy whose file is already in place; it exists on
        // disk and would otherwise be refused as a clash.
        if (used.contains(*target) || (*target != *source && bulkKindOf(*target) != BulkKind::none))
            return fail(QStringLiteral("Destination already exists: ") + *target);
        used.insert(*target);
        plan.pairs.append({*source, *target});
    }
    return plan;
}

// The key names the JSON array, as in {"moved": [{"from": ..., "to": ...}]}. A copy's result also
// lists the pairs that were skipped as already in place.
AgentToolResult batchResult(const char* key, const QList<FilePair>& pairs) {
    QStringList lines;
    Json list = Json::array();
    for (const FilePair& p : pairs) {
        lines.append(p.from + QStringLiteral(" -> ") + p.to);
        list.push_back({{"from", json::toStdString(p.from)}, {"to", json::toStdString(p.to)}});
    }
    Json data = Json::object();
    data[key] = std::move(list);
    return AgentToolResult::ok(lines.join(u'\n'), std::move(data));
}

FileBatch planRename(const DesktopFolderTool& tool, const ToolArguments& arguments) {
    FileBatch refused;
    const auto list = bulkPathList(arguments);
    if (!list) {
        refused.refusal = QStringLiteral("\"paths\" must list 1 to 50 files.");
        return refused;
    }
    const auto pattern = DesktopFolderTool::firstString(arguments, {"pattern"});
    if (!pattern ||
        (!pattern->contains(QStringLiteral("{name}")) && !pattern->contains(QStringLiteral("{n}")))) {
        refused.refusal = QStringLiteral("\"pattern\" must contain {name}, {n}, or both.");
        return refused;
    }
    FileBatch plan;
    QSet<QString> used;
    int n = 0;
    for (const QString& raw : *list) {
        // {n} is the 1-based position in the list, so the first file gets 1.
        ++n;
        const auto fail = [&](const QString& text) {
            refused.refusal = text;
            return refused;
        };
        const auto [sr, source] = tool.placePath(raw);
        if (!source) return fail(sr.value_or(QStringLiteral("Cannot use that path.")));
        const auto parent = DesktopFolderTool::parentOf(source);
        if (auto r = bulkWriteRefusal(tool, parent)) return fail(*r);
        if (bulkKindOf(*source) != BulkKind::file)
            return fail(QStringLiteral("Path is not a file: ") + *source);
        const auto name = BulkRenameFilesTool::expand(*pattern, FolderPath::label(*source), n);
        if (!name) return fail(QStringLiteral("Pattern produced an invalid file name."));
        const auto target = FolderPath::normalize(FolderPath::join(parent.value_or(*source), *name));
        if (!target) return fail(QStringLiteral("Cannot use that path."));
        if (used.contains(*target)) return fail(QStringLiteral("Destination already exists: ") + *target);
        // The disk is checked as it stands before any rename, so a name that a later pair would
        // free still counts as taken. With "{n}" and the list 2.txt, 1.txt, the first target is
        // 1.txt, which exists, and the whole batch is refused.
        if (*target != *source && bulkKindOf(*target) != BulkKind::none)
            return fail(QStringLiteral("Destination already exists: ") + *target);
        if (*target == *source) return fail(QStringLiteral("Cannot rename a file onto itself: ") + *source);
        used.insert(*target);
        plan.pairs.append({*source, *target});
    }
    return plan;
}

// A move or a rename changes the folders the files leave, so each needs write access.
QList<FolderApproval> sourceWrites(const FileBatch& b) {
    // Files that share a folder yield the same approval more than once; the callers pass the list
    // through dedupe.
    QList<FolderApproval> targets;
    for (const FilePair& p : b.pairs)
        targets += DesktopFolderTool::writeOf(DesktopFolderTool::parentOf(p.from));
    return targets;
}

// Every pair of a planned batch moved off the UI thread, stopping at the first that fails.
QCoro::Task<AgentToolResult> moveBatch(FileBatch b, QStringList grants, const char* key, QString cannot) {
    // The worker holds its own copies of the batch and grants. The key is a plain pointer used
    // again after the await, so callers must pass a string that outlives the coroutine, such as a
    // literal.
    auto work = onPool(*QThreadPool::globalInstance(), [b, grants] {
        for (const FilePair& p : b.pairs)
            if (!file_ops::move(p.from, p.to, grants).ok()) return false;
        return true;
    });
    if (!co_await work) co_return AgentToolResult::failure(cannot);
    co_return batchResult(key, b.pairs);
}

}  // namespace

std::optional<QString> BulkRenameFilesTool::expand(const QString& pattern, const QString& name, int n) {
    // A dot at position 0 does not start an extension, so .profile is all stem. For a.tar.gz the
    // stem is a.tar and the extension .gz.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot >= 1 ? name.left(dot) : name;
    const QString ext = dot >= 1 ? name.mid(dot) : QString();
    QString out = pattern;
    out.replace(QStringLiteral("{name}"), stem);
    out.replace(QStringLiteral("{n}"), QString::number(n));
    // The old extension returns only if the expanded name has no dot. For report.txt as file 2,
    // "{name}_{n}" gives report_2.txt, while "{name}.md" gives report.md.
    if (!out.contains(u'.') && !ext.isEmpty()) out += ext;
    // Separators and dot names are rejected because planRename joins the result to the source's
    // folder, the only folder whose write access it checked.
    if (out.isEmpty() || out.contains(u'/') || out.contains(u'\\') || out == u"." || out == u"..")
        return std::nullopt;
    return out;
}

std::optional<QString> BulkCopyFilesTool::refusal(const ToolArguments& arguments) const {
    return planFileBatch(*this, arguments, std::nullopt).refusal;
}

// A refused plan asks for no approvals. Otherwise a copy needs read access where the files are and
// write access only at the destination.
QList<FolderApproval> BulkCopyFilesTool::approvalTargets(const ToolArguments& arguments) const {
    const FileBatch b = planFileBatch(*this, arguments, std::nullopt);
    if (b.refusal || b.pairs.isEmpty()) return {};
    QList<FolderApproval> targets;
    for (const FilePair& p : b.pairs) targets += readOf(parentOf(p.from));
    targets += writeOf(b.writeFolder);
    return dedupe(targets);
}

QCoro::Task<AgentToolResult> BulkCopyFilesTool::execute(ToolArguments arguments) {
    const FileBatch b = planFileBatch(*this, arguments, std::nullopt);
    if (b.refusal) co_return AgentToolResult::failure(*b.refusal);
    // Taken before the work moves to the pool, so the worker uses this list and does not touch the
    // tool.
    const QStringList grants = grantFolders();
    auto work = onPool(*QThreadPool::globalInstance(), [b, grants] {
        for (const FilePair& p : b.pairs) {
            if (p.from == p.to) continue;  // already there: left intact
            if (!file_ops::copyFile(p.from, p.to, grants).ok()) return false;
        }
        return true;
    });
    if (!co_await work) co_return AgentToolResult::failure(QStringLiteral("Cannot copy those files."));
    co_return batchResult("copied", b.pairs);
}

std::optional<QString> BulkMoveFilesTool::refusal(const ToolArguments& arguments) const {
    return planFileBatch(*this, arguments, QStringLiteral("Cannot move a file onto itself.")).refusal;
}

QList<FolderApproval> BulkMoveFilesTool::approvalTargets(const ToolArguments& arguments) const {
    // The same-file message must be passed here as in refusal and execute, or the three would plan
    // by different rules.
    const FileBatch b = planFileBatch(*this, arguments, QStringLiteral("Cannot move a file onto itself."));
    if (b.refusal || b.pairs.isEmpty()) return {};
    return dedupe(sourceWrites(b) + writeOf(b.writeFolder));
}

QCoro::Task<AgentToolResult> BulkMoveFilesTool::execute(ToolArguments arguments) {
    const FileBatch b = planFileBatch(*this, arguments, QStringLiteral("Cannot move a file onto itself."));
    if (b.refusal) co_return AgentToolResult::failure(*b.refusal);
    co_return co_await moveBatch(b, grantFolders(), "moved", QStringLiteral("Cannot move those files."));
}

std::optional<QString> BulkRenameFilesTool::refusal(const ToolArguments& arguments) const {
    return planRename(*this, arguments).refusal;
}

QList<FolderApproval> BulkRenameFilesTool::approvalTargets(const ToolArguments& arguments) const {
    const FileBatch b = planRename(*this, arguments);
    if (b.refusal || b.pairs.isEmpty()) return {};
    // A rename stays inside the source's folder, so write access there covers both the old and the
    // new name.
    return dedupe(sourceWrites(b));
}

QCoro::Task<AgentToolResult> BulkRenameFilesTool::execute(ToolArguments arguments) {
    const FileBatch b = planRename(*this, arguments);
    if (b.refusal) co_return AgentToolResult::failure(*b.refusal);
    co_return co_await moveBatch(b, grantFolders(), "renamed", QStringLiteral("Cannot rename those files."));
}

}  // namespace tovik::rovivod_ai
