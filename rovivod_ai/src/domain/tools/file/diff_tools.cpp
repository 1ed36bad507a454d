/*
 * Backs three tools that compare file contents: a line diff of two texts, a same-or-different
 * check of two files, and a search for equal files below a folder. In each tool, refusal() places
 * the path arguments and tests them, approvalTargets() names the folders to ask for and gives an
 * empty list when refusal() objects, and execute() runs refusal() again before it starts. The
 * reading for the result happens in a job on the global thread pool, which gets its paths and
 * grant folders by value and resolves the folders again there. A job reports failure through its
 * result struct, and the coroutine turns that into the tool's answer once it resumes.
 */
#include "rovivod_ai/src/domain/tools/file/file_reading_tools.h"

#include "platform/async/pool_task.h"
#include "platform/json/json.h"
#include "rovivod_ai/src/domain/index/index_disk.h"
#include "rovivod_ai/src/domain/tools/file/contained_files.h"
#include "rovivod_ai/src/domain/tools/file/folder_tool_support.h"
#include "rovivod_ai/src/domain/tools/file/line_diff.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QThreadPool>

namespace tovik::rovivod_ai {

namespace {

// Upper bound on the files one duplicate search collects; the closing note of
// FindDuplicateFilesTool::execute spells out the same number, so change both together.
constexpr qsizetype kMaxFiles = 2000;
const QString kMissingPair = QStringLiteral("Missing required \"pathA\" and \"pathB\" arguments.");

// Either a refusal or two placed paths. Callers still test a and b, because placeOne can return no
// refusal and yet leave a path unset.
struct Pair {
    std::optional<QString> refusal;
    std::optional<QString> a;
    std::optional<QString> b;
};

// A placed file and its parent folder's refusals; `mustExist` for the parent's existence test.
std::optional<QString> placeOne(const DesktopFolderTool& tool, const std::optional<QString>& raw,
                                bool mustExist, std::optional<QString>* placedOut) {
    // When placing yields neither a refusal nor a path, this returns none and placedOut stays
    // empty, so a none result alone does not prove that there is a path.
    const auto [refused, placed] = tool.placePath(raw);
    if (refused || !placed) return refused;
    *placedOut = placed;
    return tool.readFolderRefusal(DesktopFolderTool::parentOf(placed), mustExist);
}

// readText sets exactly one of the two members, so testing error is enough before text is
// dereferenced.
struct Text {
    std::optional<QString> text;
    std::optional<QString> error;
};

// Reads a file to compare as text, inside its checked folder.
Text readText(const QString& path, const QStringList& grants) {
    // The read is given the parent folder and the bare file name separately, along with the
    // grants, so the folder is checked at the time of reading and not only when the path was
    // placed.
    const auto read = contained::read(*DesktopFolderTool::parentOf(path), DesktopFolderTool::fileNameOf(path),
                                      kTextFileLimit, grants);
    switch (read.status) {
        case contained::Status::missing:
            return {{}, QStringLiteral("File not found: ") + path};
        case contained::Status::tooLarge:
            return {{}, QStringLiteral("File is larger than 1 MB.")};
        case contained::Status::escaped:
            return {{}, read.refusal.value_or(QStringLiteral("Cannot use that path."))};
        case contained::Status::ok:
            break;
        default:
            return {{}, QStringLiteral("Cannot read that file.")};
    }
    // A NUL byte is valid UTF-8, so it is looked for separately; a file counts as text only if it
    // has none and also decodes strictly.
    const auto text = read.bytes.contains('\0') ? std::nullopt : decodeStrictUtf8(read.bytes);
    if (!text) return {{}, QStringLiteral("Refusing to compare a binary file.")};
    return {text, {}};
}

Pair placePair(const DesktopFolderTool& tool, const ToolArguments& arguments, bool mustExist) {
    Pair out;
    const auto a = DesktopFolderTool::sourceArgument(arguments);
    const auto b = DesktopFolderTool::destinationArgument(arguments);
    // Both arguments must be present before either is placed, so a call with only one of them gets
    // the general message and not one about a path.
    if (!a || !b) return {kMissingPair, {}, {}};
    // The first path is settled before the second is looked at, so when both are bad the user
    // hears about pathA only.
    if (auto r = placeOne(tool, a, mustExist, &out.a)) return {r, {}, {}};
    if (auto r = placeOne(tool, b, mustExist, &out.b)) return {r, {}, {}};
    return out;
}

// lstat describes the last path component itself, so a symbolic link to a regular file gives false
// here, as does a missing path. Links in the folders above are still followed.
bool isRegularNoFollow(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// SHA-256 of a file read as a stream, as lower-case hexadecimal.
std::optional<QByteArray> sha256Of(const QString& path, const QString& rootReal) {
    // The file is hashed as a stream and never held whole, which is why callers can use this on
    // files without a size limit. None means it could not be read.
    const auto digest = digestOf(path, rootReal, QCryptographicHash::Sha256);
    if (!digest) return std::nullopt;
    return digest->toHex();
}

// Approval is asked for folders, not files: /x/a.txt and /x/b.txt share the parent /x, which
// dedupe reduces to one entry.
QList<FolderApproval> pairTargets(const Pair& pair) {
    return DesktopFolderTool::dedupe(DesktopFolderTool::readOf(DesktopFolderTool::parentOf(pair.a)) +
                                     DesktopFolderTool::readOf(DesktopFolderTool::parentOf(pair.b)));
}

}  // namespace

// Reads both files in full, so a missing, oversized or binary file is refused before any approval
// is asked for. Only the error is kept; execute reads the texts again.
std::optional<QString> DiffFilesTool::refusal(const ToolArguments& arguments) const {
    const Pair pair = placePair(*this, arguments, true);
    if (pair.refusal || !pair.a || !pair.b) return pair.refusal;
    const QStringList grants = grantFolders();
    if (auto e = readText(*pair.a, grants).error) return e;
    return readText(*pair.b, grants).error;
}

QList<FolderApproval> DiffFilesTool::approvalTargets(const ToolArguments& arguments) const {
    if (refusal(arguments)) return {};
    return pairTargets(placePair(*this, arguments, true));
}

QCoro::Task<AgentToolResult> DiffFilesTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    // refusal() hands back only a message, so the paths are placed a second time to get at their
    // values.
    const Pair pair = placePair(*this, arguments, true);
    if (!pair.a || !pair.b) co_return AgentToolResult::failure(QStringLiteral("Cannot read those files."));
    const QString a = *pair.a, b = *pair.b;
    const QStringList grants = grantFolders();
    struct Done {
        std::optional<QString> error;
        std::optional<QString> diff;
    };
    // The lambda copies the paths and grants because it runs on another thread. The files are read
    // afresh here, so one that changed or vanished since refusal() still ends in a proper error.
    auto work = onPool(*QThreadPool::globalInstance(), [a, b, grants] {
        const Text ta = readText(a, grants);
        if (ta.error) return Done{ta.error, {}};
        const Text tb = readText(b, grants);
        if (tb.error) return Done{tb.error, {}};
        return Done{{}, line_diff::unified(a, b, line_diff::lines(*ta.text), line_diff::lines(*tb.text))};
    });
    const Done done = co_await work;
    if (done.error) co_return AgentToolResult::failure(*done.error);
    // No error and no diff together mean that both files were read but line_diff gave up on them.
    if (!done.diff)
        co_return AgentToolResult::failure(QStringLiteral("Those files differ in too many lines to diff."));
    Json data = Json::object();
    data["pathA"] = json::toStdString(a);
    data["pathB"] = json::toStdString(b);
    data["diff"] = json::toStdString(*done.diff);
    co_return AgentToolResult::ok(*done.diff, std::move(data));
}

std::optional<QString> CompareFileContentTool::refusal(const ToolArguments& arguments) const {
    // The parent's existence test is switched off, since the lstat check below already turns down
    // a file in a folder that is not there.
    const Pair pair = placePair(*this, arguments, false);
    if (pair.refusal || !pair.a || !pair.b) return pair.refusal;
    for (const QString& path : {*pair.a, *pair.b})
        if (!isRegularNoFollow(path)) return QStringLiteral("Path is not a file: ") + path;
    return std::nullopt;
}

QList<FolderApproval> CompareFileContentTool::approvalTargets(const ToolArguments& arguments) const {
    if (refusal(arguments)) return {};
    return pairTargets(placePair(*this, arguments, false));
}

QCoro::Task<AgentToolResult> CompareFileContentTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const Pair pair = placePair(*this, arguments, false);
    if (!pair.a || !pair.b) co_return AgentToolResult::failure(QStringLiteral("Cannot read those files."));
    const QString a = *pair.a, b = *pair.b;
    static const QStringList kText = {"txt", "md", "markdown", "csv", "json", "log"};
    // Both extensions must be in the list: a.txt with b.md is compared by lines, while a.txt with
    // b.bin falls back to digests and gets no line counts.
    const bool textMode = kText.contains(extensionOf(a)) && kText.contains(extensionOf(b));
    struct Compared {
        bool ok = false;
        bool same = false;
        QString summary;
    };
    const QStringList grants = grantFolders();
    auto work = onPool(*QThreadPool::globalInstance(), [a, b, textMode, grants] {
        // ok starts out false, so each early return below reports a failure without setting
        // anything.
        Compared out;
        // Each file is read only where its folder really leads inside the grants.
        const auto parentA = DesktopFolderTool::parentOf(a), parentB = DesktopFolderTool::parentOf(b);
        // The real folder is resolved inside the job and passed on to the reads, which ties each
        // file to the folder that was checked.
        const auto realA = parentA ? heldFolder(*parentA, grants) : std::nullopt;
        const auto realB = parentB ? heldFolder(*parentB, grants) : std::nullopt;
        if (!realA || !realB) return out;
        if (!textMode) {
            const auto ha = sha256Of(a, *realA), hb = sha256Of(b, *realB);
            if (!ha || !hb) return out;
            out.ok = true;
            out.same = *ha == *hb;
            out.summary = out.same ? QStringLiteral("Identical.") : QStringLiteral("Binary files differ.");
            return out;
        }
        // Text mode holds both texts; they are read only up to a bound well above any text a person
        // compares line by line.
        int error = 0;
        const auto ba = index_disk::readRegular(a, *realA, 64 * kTextFileLimit, &error);
        const auto bb = index_disk::readRegular(b, *realB, 64 * kTextFileLimit, &error);
        if (!ba || !bb) return out;
        // Text mode insists on valid UTF-8 in both files; if either fails to decode, the
        // comparison fails and no digest is tried.
        const auto ta = decodeStrictUtf8(*ba), tb = decodeStrictUtf8(*bb);
        if (!ta || !tb) return out;
        out.ok = true;
        if (*ta == *tb) {
            out.same = true;
            out.summary = QStringLiteral("Identical.");
            return out;
        }
        const QStringList la = line_diff::lines(*ta), lb = line_diff::lines(*tb);
        QStringList removed, added;
        // Lines are matched by position, without realigning after an insertion. For [a, b] against
        // [x, a, b], every index differs, giving 2 lines removed and 3 added. The loop runs to the
        // longer length, so surplus lines count on one side only.
        for (qsizetype i = 0; i < std::max(la.size(), lb.size()); ++i) {
            const bool hasA = i < la.size(), hasB = i < lb.size();
            if (hasA && hasB && la[i] == lb[i]) continue;
            if (hasA) removed.append(la[i]);
            if (hasB) added.append(lb[i]);
        }
        out.summary = QString::number(removed.size()) + QStringLiteral(" lines removed, ") +
                      QString::number(added.size()) + QStringLiteral(" lines added.");
        // Shows at most three pairs, and only as many as both lists can supply: with 0 removed and
        // 5 added, the summary has counts but no sample. Pair i joins the i-th removed with the
        // i-th added line, which need not come from the same position.
        for (qsizetype i = 0; i < std::min<qsizetype>({3, removed.size(), added.size()}); ++i)
            out.summary += QStringLiteral("\n- ") + removed[i] + QStringLiteral("\n+ ") + added[i] + u'\n';
        return out;
    });
    const Compared c = co_await work;
    if (!c.ok) co_return AgentToolResult::failure(QStringLiteral("Cannot read those files."));
    Json data = Json::object();
    data["pathA"] = json::toStdString(a);
    data["pathB"] = json::toStdString(b);
    data["same"] = c.same;
    data["summary"] = json::toStdString(c.summary);
    co_return AgentToolResult::ok(c.summary, std::move(data));
}

std::optional<QString> FindDuplicateFilesTool::refusal(const ToolArguments& arguments) const {
    const PlacedFolder placed = placeFolder(*this, arguments, false);
    if (placed.refusal || !placed.folder) return placed.refusal;
    // A symbolic link to a folder is meant to be told apart from a folder here, so the search
    // starts only at a real directory.
    if (!isFolderNoFollow(*placed.folder))
        return QStringLiteral("Path is not a directory: ") + *placed.folder;
    return std::nullopt;
}

QList<FolderApproval> FindDuplicateFilesTool::approvalTargets(const ToolArguments& arguments) const {
    if (refusal(arguments)) return {};
    return readOf(placeFolder(*this, arguments, false).folder);
}

QCoro::Task<AgentToolResult> FindDuplicateFilesTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const auto folder = placeFolder(*this, arguments, false).folder;
    if (!folder) co_return AgentToolResult::failure(QStringLiteral("Cannot access that path."));
    const QString root = *folder;
    struct Groups {
        bool ok = false;
        bool capped = false;
        QList<std::pair<QString, QStringList>> groups;
    };
    const QStringList grants = grantFolders();
    auto work = onPool(*QThreadPool::globalInstance(), [root, grants] {
        Groups out;
        QList<std::pair<QString, qint64>> files;
        bool statFailed = false;
        // The root is resolved once against the grants, and that real path accompanies the walk,
        // the status calls and the hashing, so all of them are held to the same place.
        const auto anchored = index_disk::anchoredRoot(root, grants);
        if (!anchored) return out;
        const QString rootReal = *anchored;
        const bool listed = index_disk::walk(root, rootReal, [&](const index_disk::Child& child) {
            // Returning true skips the entry and goes on. Links are left out, so a link to a file
            // does not show up as its duplicate.
            if (child.directory || child.symlink) return true;
            // Tested before adding, so exactly 2000 files do not set capped; the next file does.
            // Hitting the cap is not marked as an error, unlike the failed status below.
            if (files.size() >= kMaxFiles) {
                out.capped = true;
                return false;
            }
            const auto st = index_disk::status(child.path, rootReal);
            if (!st) {
                statFailed = true;
                return false;
            }
            if (st->exists && !st->directory) files.append({child.path, st->size});
            return true;
        });
        if (!listed || statFailed) return out;
        // QHash has no stable order, so the sizes are also listed as first seen, which keeps the
        // groups in walk order. hashOrder does the same for digests.
        QList<qint64> sizeOrder;
        QHash<qint64, QStringList> bySize;
        for (const auto& [path, size] : files) {
            if (!bySize.contains(size)) sizeOrder.append(size);
            bySize[size].append(path);
        }
        for (qint64 size : sizeOrder) {
            const QStringList& same = bySize[size];
            // Files of different size cannot be equal, so a size that occurs once is never hashed.
            // For sizes 10, 10 and 7, only the two 10-byte files are read.
            if (same.size() < 2) continue;
            QList<QString> hashOrder;
            QHash<QString, QStringList> byHash;
            for (const QString& path : same) {
                const auto digest = sha256Of(path, rootReal);
                // One unreadable candidate fails the whole search, as ok is still false, so an
                // incomplete list is not passed off as a full one.
                if (!digest) return out;
                const QString hex = QString::fromLatin1(*digest);
                if (!byHash.contains(hex)) hashOrder.append(hex);
                byHash[hex].append(path);
            }
            // Equal size is not enough: if three files of one size have digests p, q and p, only
            // the two with p form a group.
            for (const QString& hex : hashOrder)
                if (byHash[hex].size() >= 2) out.groups.append({hex, byHash[hex]});
        }
        out.ok = true;
        return out;
    });
    const Groups g = co_await work;
    if (!g.ok) co_return AgentToolResult::failure(QStringLiteral("Cannot access that path."));
    QStringList lines;
    Json groups = Json::array();
    for (const auto& [hash, paths] : g.groups) {
        lines.append(hash + u' ' + paths.join(QStringLiteral(", ")));
        Json paths_ = Json::array();
        for (const QString& p : paths) paths_.push_back(json::toStdString(p));
        groups.push_back({{"hash", json::toStdString(hash)}, {"paths", std::move(paths_)}});
    }
    if (g.capped) lines.append(QStringLiteral("Stopped after 2000 files."));
    // Applies only when nothing else was written. A capped search without groups says just that it
    // stopped, since it cannot claim there are no duplicates.
    if (lines.isEmpty()) lines.append(QStringLiteral("No duplicate files."));
    Json data = Json::object();
    data["groups"] = std::move(groups);
    co_return AgentToolResult::ok(lines.join(u'\n'), std::move(data));
}

}  // namespace tovik::rovivod_ai
