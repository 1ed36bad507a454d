/*
 * Turns a unified diff into new file contents and carries them out as one unit. The refusal check
 * parses the patch and tests each path without writing; the approval step and the execution both
 * run it first and then parse again. Execution places the paths on the calling thread, then hands
 * a pool task copies of all it needs. That task works out each file's result in memory, and only
 * when all of them succeed does it snapshot, write and delete in patch order. An exception there
 * makes it undo the snapshots, newest first.
 */
#include "rovivod_ai/src/domain/tools/file/file_changing_tools.h"

#include "platform/async/pool_task.h"
#include "platform/json/json.h"
#include "rovivod_ai/src/domain/tools/file/contained_files.h"
#include "rovivod_ai/src/domain/tools/file/file_ops.h"
#include "rovivod_ai/src/domain/tools/file/unified_patch.h"

#include <atomic>
#include <stdexcept>

#include <QCoroFuture>
#include <QFile>
#include <QThreadPool>

namespace tovik::rovivod_ai {

namespace {

// Shared by all tools in the process and kept until set again. It is atomic because a test sets it
// on one thread while the pool task reads it on another.
std::atomic<int> gFailWrite{0};

using unified_patch::displayPathOf;
using unified_patch::FilePatch;

// What one patch section comes to, worked out before any write. The content is empty when the file
// is to be deleted.
struct Plan {
    std::optional<QString> error;
    QString path;
    std::optional<QString> content;
    bool deleteFile = false;
    // False makes the write loop skip the section, which also keeps it out of the reported files.
    bool changed = false;
    // The old path of a rename, removed only after the new file has been written.
    std::optional<QString> removePath;
};

// The state of one path just before it is touched. When it did not exist, undoing means removing
// the file, not writing empty bytes.
struct Snapshot {
    QString path;
    QByteArray bytes;
    bool existed = false;
};

// Needs a placed path that has a parent, because the result is dereferenced without a test.
QString folderOf(const QString& path) {
    return *DesktopFolderTool::parentOf(path);
}

// The refusal of one path the patch writes: placed, its folder writable, where it really leads.
std::optional<QString> writeRefusal(const DesktopFolderTool& tool, const QString& raw, QString* placedOut) {
    const auto [refused, placed] = tool.placePath(raw);
    if (!placed) return refused.value_or(QStringLiteral("Cannot use that path."));
    if (placedOut) *placedOut = *placed;
    return tool.writeFolderRefusal(DesktopFolderTool::parentOf(placed));
}

// A section that makes a file (from /dev/null, or a rename) never replaces one that is there: the
// patch was made against a tree without it, and replacing it would lose a file nobody read.
std::optional<QString> existingTarget(const FilePatch& f, const std::optional<QString>& target,
                                      const std::optional<QString>& oldPlaced) {
    // A deletion has no new path, and an edit in place has a target equal to its old path; both
    // expect the file to be there. Renaming a.txt to b.txt while b.txt exists goes on to the probe
    // and is refused.
    if (!f.newPath || !target || (oldPlaced && *oldPlaced == *target)) return std::nullopt;
    const auto entry = contained::probe(*target);
    if (entry.kind == contained::EntryKind::missing) return std::nullopt;
    if (entry.kind == contained::EntryKind::error) return QStringLiteral("Cannot read that file.");
    return QStringLiteral("File already exists: ") + *target;
}

// Places the raw paths itself, so it belongs on the calling thread. The pool task calls
// existingTarget directly with paths placed beforehand.
std::optional<QString> existingTargetRefusal(const DesktopFolderTool& tool, const FilePatch& f) {
    if (!f.newPath) return std::nullopt;
    const auto target = tool.placePath(*f.newPath).second;
    const auto oldPlaced = f.oldPath ? tool.placePath(*f.oldPath).second : std::nullopt;
    return existingTarget(f, target, oldPlaced);
}

}  // namespace

void ApplyPatchTool::failWriteForTesting(int nth) {
    gFailWrite = nth;
}

std::optional<QString> ApplyPatchTool::refusal(const ToolArguments& arguments) const {
    const auto patch = firstString(arguments, {"patch"});
    if (!patch) return QStringLiteral("Missing required \"patch\" argument.");
    const unified_patch::Parsed parsed = unified_patch::parse(*patch);
    if (parsed.error) return parsed.error;
    if (parsed.files.isEmpty()) return QStringLiteral("patch does not contain any file diffs");
    for (const FilePatch& f : parsed.files) {
        const auto display = displayPathOf(f);
        if (!display) return QStringLiteral("patch is missing a file path");
        if (auto r = writeRefusal(*this, *display, nullptr)) return r;
        // A rename also removes the old file, so the old path's folder must be writable as well as
        // the new one's.
        if (f.oldPath && *f.oldPath != *display)
            if (auto r = writeRefusal(*this, *f.oldPath, nullptr)) return r;
        if (auto r = existingTargetRefusal(*this, f)) return r;
        // An early answer about the file to be patched. The pool task reads it again under the
        // same limit, since the disk can change in between.
        if (f.oldPath) {
            const auto [refused, placed] = placePath(*f.oldPath);
            if (!placed) return QStringLiteral("Cannot use that path.");
            const auto entry = contained::probe(*placed);
            if (entry.kind == contained::EntryKind::error) return QStringLiteral("Cannot read that file.");
            if (entry.kind == contained::EntryKind::missing)
                return QStringLiteral("File not found: ") + *placed;
            if (entry.kind == contained::EntryKind::regular && entry.size > kTextFileLimit)
                return QStringLiteral("File is larger than 1 MB.");
        }
    }
    return std::nullopt;
}

QList<FolderApproval> ApplyPatchTool::approvalTargets(const ToolArguments& arguments) const {
    // A refused patch asks for no approval. Past this line the patch argument is present and each
    // section has a display path, which the dereferences below rely on.
    if (refusal(arguments)) return {};
    const unified_patch::Parsed parsed = unified_patch::parse(*firstString(arguments, {"patch"}));
    QList<FolderApproval> targets;
    for (const FilePatch& f : parsed.files) {
        const auto display = displayPathOf(f);
        targets += writeOf(parentOf(placePath(*display).second));
        // Moving src/a.txt to lib/a.txt asks to write in both src and lib; a rename within one
        // folder gives the same folder twice, which dedupe is there to merge.
        if (f.oldPath && *f.oldPath != *display) targets += writeOf(parentOf(placePath(*f.oldPath).second));
    }
    return dedupe(targets);
}

QCoro::Task<AgentToolResult> ApplyPatchTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const unified_patch::Parsed parsed = unified_patch::parse(*firstString(arguments, {"patch"}));
    if (parsed.error) co_return AgentToolResult::failure(QStringLiteral("Cannot apply that patch."));
    // Placing reads the grants and the lookup; it stays on this thread, the file work goes off it.
    struct Placed {
        FilePatch patch;
        QString display;
        std::optional<QString> target;
        std::optional<QString> oldPlaced;
    };
    QList<Placed> placed;
    for (const FilePatch& f : parsed.files) {
        Placed p{f, displayPathOf(f).value_or(QString()), {}, {}};
        if (f.newPath) p.target = placePath(*f.newPath).second;
        if (f.oldPath) p.oldPlaced = placePath(*f.oldPath).second;
        // A deletion has no new path, so its target becomes the old file, the one to remove.
        if (!f.newPath) p.target = p.oldPlaced;
        placed.append(std::move(p));
    }
    const QStringList grants = grantFolders();
    auto work = onPool(*QThreadPool::globalInstance(), [placed, grants]() -> AgentToolResult {
        QList<Plan> plans;
        // Nothing is written in this loop, so any return from it leaves the disk as it was.
        for (const Placed& p : placed) {
            Plan plan;
            if (p.display.isEmpty())
                return AgentToolResult::failure(QStringLiteral("patch is missing a file path"));
            if (!p.target || (p.patch.oldPath && !p.oldPlaced))
                return AgentToolResult::failure(QStringLiteral("Cannot use that path."));
            if (auto r = existingTarget(p.patch, p.target, p.oldPlaced)) return AgentToolResult::failure(*r);
            QString oldText;
            bool existed = false;
            if (p.oldPlaced) {
                const auto read =
                    contained::read(folderOf(*p.oldPlaced), DesktopFolderTool::fileNameOf(*p.oldPlaced),
                                    kTextFileLimit, grants);
                if (read.status == contained::Status::missing)
                    return AgentToolResult::failure(QStringLiteral("File not found: ") + *p.oldPlaced);
                if (read.status == contained::Status::tooLarge)
                    return AgentToolResult::failure(QStringLiteral("File is larger than 1 MB."));
                if (read.status == contained::Status::escaped)
                    return AgentToolResult::failure(
                        read.refusal.value_or(QStringLiteral("Cannot use that path.")));
                if (read.status != contained::Status::ok)
                    return AgentToolResult::failure(QStringLiteral("Cannot read that file."));
                // A NUL byte is valid UTF-8 but still marks the file as binary. Undecodable bytes
                // are refused too, as the decoded text is what gets written back.
                const auto text = read.bytes.contains('\0') ? std::nullopt : decodeStrictUtf8(read.bytes);
                if (!text)
                    return AgentToolResult::failure(QStringLiteral("Refusing to patch a binary file."));
                oldText = *text;
                existed = true;
            }
            const unified_patch::Applied applied = unified_patch::apply(oldText, p.patch.hunks, p.display);
            if (applied.error) return AgentToolResult::failure(*applied.error);
            // The old text had no NUL, but the patch's own lines can bring one in.
            if (applied.text->contains(QChar(0)))
                return AgentToolResult::failure(QStringLiteral("Refusing to write a binary file."));
            const bool rename = p.patch.newPath && p.oldPlaced && *p.oldPlaced != *p.target;
            plan.path = *p.target;
            plan.deleteFile = !p.patch.newPath;
            if (!plan.deleteFile) plan.content = applied.text;
            // Creating an empty file counts as a change although old and new text are both empty,
            // and so does a rename without hunks. An edit in place counts only when the text
            // differs.
            plan.changed = plan.deleteFile ? existed : (!existed || rename || *applied.text != oldText);
            if (rename) plan.removePath = p.oldPlaced;
            plans.append(std::move(plan));
        }

        QList<Snapshot> snapshots;
        // Must run before its path is touched, or the undo would restore the new state. Failing to
        // read an existing file throws, because a file that cannot be saved could not be put back.
        const auto capture = [&](const QString& path) {
            Snapshot s{path, {}, false};
            // Every file the patch touches was checked to hold at most the text limit, or to be absent;
            // anything larger here appeared meanwhile and stops the patch rather than filling memory.
            const auto read =
                contained::read(folderOf(path), DesktopFolderTool::fileNameOf(path), kTextFileLimit, grants);
            if (read.status == contained::Status::ok) {
                s.bytes = read.bytes;
                s.existed = true;
            } else if (read.status != contained::Status::missing) {
                throw std::runtime_error("capture");
            }
            snapshots.append(std::move(s));
        };
        // A file already gone is the wanted outcome, so it does not set off the undo.
        const auto removeFile = [&](const QString& path) {
            const auto removed = file_ops::removeFile(path, grants);
            if (!removed.ok() && removed.result != file_ops::Result::missing)
                throw std::runtime_error("remove");
        };
        int writes = 0;
        Json files = Json::array();
        try {
            for (const Plan& plan : plans) {
                if (!plan.changed) continue;
                capture(plan.path);
                if (plan.removePath) capture(*plan.removePath);
                if (plan.deleteFile) {
                    removeFile(plan.path);
                } else {
                    // Counts content writes, not deletions. The count is raised before the
                    // comparison, so 1 fails the first write and 0 never matches.
                    if (++writes == gFailWrite.load()) throw std::runtime_error("test failure");
                    // The new file is written before the old one is removed, so a failed write in
                    // a rename finds the old file still in place.
                    const auto written =
                        contained::replace(folderOf(plan.path), DesktopFolderTool::fileNameOf(plan.path),
                                           plan.content.value_or(QString()).toUtf8(), grants, true);
                    if (written.status != contained::Status::ok) throw std::runtime_error("write");
                    if (plan.removePath) removeFile(*plan.removePath);
                }
                files.push_back({{"path", json::toStdString(plan.path)}, {"changed", true}});
            }
        } catch (const std::exception&) {
            // Newest first matters when a path was captured twice: the later snapshot holds the
            // patch's own output, and the earlier one, restored last, brings back the original.
            // With no snapshots the signed index starts at -1 and nothing runs.
            for (qsizetype i = snapshots.size() - 1; i >= 0; --i) {
                const Snapshot& s = snapshots[i];
                if (s.existed) {
                    contained::replace(folderOf(s.path), DesktopFolderTool::fileNameOf(s.path), s.bytes,
                                       grants, true);
                } else {
                    file_ops::removeFile(s.path, grants);
                }
            }
            return AgentToolResult::failure(QStringLiteral("Cannot apply that patch."));
        }
        Json data = Json::object();
        data["files"] = std::move(files);
        return AgentToolResult::ok(json::toQString(json::dump(data)), data);
    });
    co_return co_await work;
}

}  // namespace tovik::rovivod_ai
