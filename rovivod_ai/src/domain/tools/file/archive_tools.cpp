/*
 * Packs files and folders into a new ZIP, and unpacks ZIP and TAR archives into a destination
 * folder. Each tool derives a plan from the raw arguments, and refusal, approval and execution all
 * recompute it, so nothing is carried from one call to the next. When a folder name needs a
 * choice, the arguments are rewritten with it and planned afresh. Execution collects the grants on
 * the calling thread and does the file work on a pool thread. Packing gathers all content in
 * memory before writing the ZIP; extraction checks the entries and the layout before writing the
 * first file.
 */
#include "rovivod_ai/src/domain/tools/file/file_changing_tools.h"

#include "platform/async/pool_task.h"
#include "platform/json/json.h"
#include "rovivod_ai/src/domain/grants/folder_lookup.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/index/index_disk.h"
#include "rovivod_ai/src/domain/tools/file/archive_codec.h"
#include "rovivod_ai/src/domain/tools/file/contained_files.h"
#include "rovivod_ai/src/domain/tools/file/file_ops.h"
#include "rovivod_ai/src/domain/tools/file/folder_tool_support.h"

#include <sys/stat.h>

#include <QCoroFuture>
#include <QFile>
#include <QSet>
#include <QThreadPool>

namespace tovik::rovivod_ai {

namespace {

// Bounds the number of sources named, the files packed, and the entries other than folders that
// are unpacked.
constexpr qint64 kArchiveMaxFiles = 500;
// 50 MiB (50 * 1024 * 1024). It bounds the content packed, the stored archive read for extraction,
// and the content unpacked from it.
constexpr qint64 kMaxBytes = 52'428'800;
// Beyond this many bytes out per byte in, an archive is a bomb whatever its absolute size.
constexpr qint64 kMaxRatio = 200;
const QString kTooLargeFolder = QStringLiteral("That folder is too large to archive.");
const QString kOutside = QStringLiteral("That archive contains a path outside its folder.");
const QString kTooLarge = QStringLiteral("That archive is too large.");
const QString kCannotExtract = QStringLiteral("Cannot extract that archive.");

// Where the sources came from, so a folder choice can be written back under the same key.
struct Sources {
    QStringList raw;
    std::optional<std::string> listKey;  // none when taken from the path argument
};

// The first list key with a value other than null decides, and a lone string counts as a list of
// one. When it yields no usable string, the path argument is used: a list of [] beside a path "a"
// gives the one source "a" and no list key.
Sources sourcesOf(const ToolArguments& arguments) {
    Sources out;
    if (arguments.is_object()) {
        for (const char* key : DesktopFolderTool::kPathListKeys) {
            const auto it = arguments.find(key);
            if (it == arguments.end() || it->is_null()) continue;
            out.listKey = key;
            if (it->is_array()) {
                for (const Json& v : *it)
                    if (auto s = DesktopFolderTool::optionalString(v)) out.raw.append(*s);
            } else if (auto s = DesktopFolderTool::optionalString(*it)) {
                out.raw.append(*s);
            }
            break;
        }
    }
    if (out.raw.isEmpty()) {
        // The key was noted before its content was known. Left set, it would make a later choice
        // go into the list instead of the path argument.
        out.listKey.reset();
        if (auto p = DesktopFolderTool::pathArgument(arguments)) out.raw.append(*p);
    }
    return out;
}

// Gives back the key along with the value, so that a folder choice can be stored under the
// argument it came from. The key outputZipPath wins over the general destination keys.
std::pair<std::optional<std::string>, std::optional<QString>> outputOf(const ToolArguments& arguments) {
    if (auto o = DesktopFolderTool::firstString(arguments, {"outputZipPath"})) return {"outputZipPath", o};
    if (arguments.is_object())
        for (const char* key : DesktopFolderTool::kDestinationKeys)
            if (auto o = DesktopFolderTool::firstString(arguments, {key})) return {key, o};
    return {std::nullopt, std::nullopt};
}

// A choice applied to one raw argument: joined with its unresolved tail when a name was unmatched.
QString applyChoice(const DesktopFolderTool& tool, const QString& raw, const QString& choice) {
    const ResolvedFolders found = tool.locate(raw);
    if (found.unmatchedName) return FolderLookup::joinTail(choice, found.tail);
    return choice;
}

// Two or more matching folders, or a name that matched none, need the user's choice; a single
// match does not.
bool wantsChoice(const DesktopFolderTool& tool, const QString& raw) {
    const ResolvedFolders found = tool.locate(raw);
    return found.folders.size() >= 2 || found.unmatchedName.has_value();
}

// Picks an entry name not yet in the set and records it, so one set must serve the whole archive.
// With "docs/a.txt" taken the next is "docs/a_2.txt", then "docs/a_3.txt".
QString uniqueName(const QString& wanted, QSet<QString>& used) {
    QString name = wanted;
    name.replace(u'\\', u'/');
    if (!used.contains(name)) {
        used.insert(name);
        return name;
    }
    const qsizetype slash = name.lastIndexOf(u'/');
    const QString folder = name.left(slash + 1), rest = name.mid(slash + 1);
    // Only a dot after the first character starts an extension: a second ".env" becomes ".env_2",
    // and a second "a.tar.gz" becomes "a.tar_2.gz".
    const qsizetype dot = rest.lastIndexOf(u'.');
    const QString stem = dot >= 1 ? rest.left(dot) : rest, ext = dot >= 1 ? rest.mid(dot) : QString();
    for (int n = 2;; ++n) {
        const QString candidate = folder + stem + u'_' + QString::number(n) + ext;
        if (!used.contains(candidate)) {
            used.insert(candidate);
            return candidate;
        }
    }
}

// Compares whole segments without regard to case: "src/Build/x.o" is skipped, "src/builder/x.cpp"
// is not.
bool skippedSegment(const QString& path) {
    QString p = path;
    p.replace(u'\\', u'/');
    for (const QString& segment : p.toLower().split(u'/'))
        if (segment == u".git" || segment == u"build" || segment == u"node_modules" ||
            segment == u".dart_tool")
            return true;
    return false;
}

// Goes by the name's ending alone, in any case; the content is not looked at. A plain ".gz" has no
// format here.
std::optional<archive_codec::Format> formatOf(const QString& path) {
    const QString lower = path.toLower();
    if (lower.endsWith(QStringLiteral(".tar.gz")) || lower.endsWith(QStringLiteral(".tgz")))
        return archive_codec::Format::tarGz;
    if (lower.endsWith(QStringLiteral(".tar"))) return archive_codec::Format::tar;
    if (lower.endsWith(QStringLiteral(".zip"))) return archive_codec::Format::zip;
    return std::nullopt;
}

// Lower case serves only for the comparison, so "Photos.TAR.GZ" gives "Photos". A file named just
// ".zip" gives an empty string, which planExtract treats as having no default destination.
QString withoutSuffix(const QString& name) {
    const QString lower = name.toLower();
    for (const char* suffix : {".tar.gz", ".tgz", ".tar", ".zip"})
        if (lower.endsWith(QLatin1String(suffix))) return name.left(name.size() - qsizetype(qstrlen(suffix)));
    return name;
}

// A name that stays inside the destination once joined and normalised; the target path.
std::optional<QString> targetFor(const QString& destination, const QString& rawName) {
    QString name = rawName;
    name.replace(u'\\', u'/');
    // Backslashes are already slashes here, so "..\x" is caught as well. The test is on the text,
    // not the result: "docs/../a" is refused although it would end up inside the destination. The
    // colon rules out drive letters.
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(QStringLiteral("../")) ||
        name.contains(u':') || name == u".." || name.endsWith(QStringLiteral("/..")))
        return std::nullopt;
    const auto target = FolderPath::normalize(FolderPath::join(destination, name));
    // A second test on the normalised path. A name that comes out as the destination itself is
    // refused, since a file cannot take the folder's place.
    if (!target || *target == destination || !FolderPath::covers(destination, *target)) return std::nullopt;
    return target;
}

// A link entry may stay only when what it names lies inside the destination too.
bool linkStaysInside(const QString& destination, const QString& entryName, const QString& linkTarget,
                     bool hardlink) {
    if (linkTarget.isEmpty() || linkTarget.startsWith(u'/') || linkTarget.contains(u':')) return false;
    // A hard link names another entry from the archive's root, so it obeys the same rules as an
    // entry name.
    if (hardlink) return targetFor(destination, linkTarget).has_value();
    // A symbolic link is resolved from the folder holding it, and ".." is allowed. For the entry
    // "a/b/link" under D:/out, "../c" leads to D:/out/a/c and stays inside, while "../../../c"
    // leads to D:/c and does not.
    const QString folder = FolderPath::join(destination, entryName).section(u'/', 0, -2);
    const auto resolved = FolderPath::normalize(FolderPath::join(folder, linkTarget));
    return resolved && FolderPath::covers(destination, *resolved);
}

// The outcome of the layout check. The set of fresh files is complete only when there is no
// refusal.
struct Layout {
    std::optional<QString> refusal;
    QSet<QString> fresh;  // file targets that do not exist yet
};

// The folders a target needs below the destination, nearest first.
QStringList foldersAbove(const QString& destination, const QString& target) {
    // For D:/out and D:/out/a/b/c.txt this gives D:/out/a/b, then D:/out/a. The destination itself
    // is left out, because checkLayout tests it separately.
    QStringList out;
    for (auto folder = DesktopFolderTool::parentOf(target);
         folder && *folder != destination && FolderPath::covers(destination, *folder);
         folder = DesktopFolderTool::parentOf(folder))
        out.append(*folder);
    return out;
}

// Whether the files of an archive can all be laid out before any is written: no name is both a file
// and a folder (a file "a" and an entry "a/" or "a/b"), and nothing on disk other than a folder
// stands where a folder is needed, or other than a file where a file goes.
Layout checkLayout(const QString& destination, const QList<archive_codec::Entry>& entries,
                   const QList<std::pair<QString, QByteArray>>& plan) {
    Layout out;
    QSet<QString> files, folders;
    for (const auto& entry : entries) {
        if (entry.type != archive_codec::Entry::Type::folder) continue;
        // Trailing slashes go so that the entry "a/" yields the same path as a file "a" and the
        // clash shows.
        QString name = entry.name;
        while (name.endsWith(u'/')) name.chop(1);
        // A folder entry with an unusable name is passed over, not refused: folder entries are
        // never written themselves, they only take part in this check.
        if (const auto target = targetFor(destination, name)) {
            folders.insert(*target);
            for (const QString& above : foldersAbove(destination, *target)) folders.insert(above);
        }
    }
    for (const auto& item : plan) {
        files.insert(item.first);
        for (const QString& above : foldersAbove(destination, item.first)) folders.insert(above);
    }
    // Compares the archive with itself first, before the disk is looked at.
    for (const QString& file : files) {
        if (folders.contains(file)) {
            out.refusal = QStringLiteral("That archive holds a file and a folder of the same name.");
            return out;
        }
    }
    const auto kind = [](const QString& path) { return contained::probe(path).kind; };
    // The destination may be absent or already a folder, even one with files in it.
    const auto destinationKind = kind(destination);
    if (destinationKind != contained::EntryKind::missing &&
        destinationKind != contained::EntryKind::directory) {
        out.refusal = kCannotExtract;
        return out;
    }
    for (const QString& folder : folders) {
        const auto k = kind(folder);
        if (k != contained::EntryKind::missing && k != contained::EntryKind::directory) {
            out.refusal = kCannotExtract;
            return out;
        }
    }
    // An existing regular file is accepted and will be replaced. Only a missing one counts as
    // fresh, which later decides what a failed extraction may remove.
    for (const QString& file : files) {
        const auto k = kind(file);
        if (k == contained::EntryKind::missing)
            out.fresh.insert(file);
        else if (k != contained::EntryKind::regular) {
            out.refusal = kCannotExtract;
            return out;
        }
    }
    return out;
}

}  // namespace

// Checks the sources in order, then the output; the first problem found is the one returned. A
// plan without a refusal has at least one source and an output.
CreateArchiveTool::Plan CreateArchiveTool::plan(const ToolArguments& arguments) const {
    Plan plan;
    const Sources sources = sourcesOf(arguments);
    if (sources.raw.isEmpty())
        return {{}, {}, QStringLiteral("Missing required \"path\" or \"sourcePaths\" argument.")};
    // Counts the named sources before any of them is looked up on disk.
    if (sources.raw.size() > kArchiveMaxFiles) return {{}, {}, kTooLargeFolder};
    QStringList placed;
    for (const QString& raw : sources.raw) {
        const auto [refused, path] = placePath(raw);
        if (!path) return {{}, {}, refused.value_or(QStringLiteral("Choose one folder for that path."))};
        const EntryKind kind = entryKindOf(*path);
        // Read access is asked for a folder source itself, but for the parent of anything else.
        const auto folder = kind == EntryKind::folder ? path : parentOf(path);
        // Comes before the existence test, so a path in a folder that may not be read gets the
        // folder's refusal and not word of whether it exists.
        if (auto r = readFolderRefusal(folder, true)) return {{}, {}, r};
        if (kind != EntryKind::file && kind != EntryKind::folder)
            return {{}, {}, QStringLiteral("Path does not exist: ") + *path};
        placed.append(*path);
    }
    const auto [outputKey, rawOutput] = outputOf(arguments);
    std::optional<QString> output;
    if (rawOutput) {
        const auto [refused, path] = placePath(rawOutput);
        if (!path) return {{}, {}, refused.value_or(QStringLiteral("Cannot use that path."))};
        output = path;
    } else if (placed.size() == 1) {
        // A single source lends its name to the ZIP beside it: D:/work/photos gives
        // D:/work/photos.zip, and D:/work/notes.txt gives D:/work/notes.txt.zip. Several sources
        // offer no single name, so the output must then be passed.
        output = FolderPath::normalize(FolderPath::join(
            *parentOf(placed.front()), FolderPath::label(placed.front()) + QStringLiteral(".zip")));
    }
    if (!output) return {{}, {}, QStringLiteral("Missing required \"outputZipPath\" argument.")};
    if (!output->toLower().endsWith(QStringLiteral(".zip")))
        return {{}, {}, QStringLiteral("The archive must be a .zip file.")};
    if (auto r = writeFolderRefusal(parentOf(output))) return {{}, {}, r};
    // Anything already at the output path is refused, whatever its kind.
    if (entryKindOf(*output) != EntryKind::none)
        return {{}, {}, QStringLiteral("Destination already exists: ") + *output};
    return {placed, output, std::nullopt};
}

// Offers the sources first and the output last, the order in which argumentsForChoice looks for
// the argument to fill.
QStringList CreateArchiveTool::folderChoices(const ToolArguments& arguments) const {
    const Sources sources = sourcesOf(arguments);
    QList<std::optional<QString>> raw;
    for (const QString& source : sources.raw) raw.append(source);
    raw.append(outputOf(arguments).second);
    return firstChoices(raw);
}

ToolArguments CreateArchiveTool::argumentsForChoice(const ToolArguments& arguments,
                                                    const QString& choice) const {
    ToolArguments out = arguments;
    const Sources sources = sourcesOf(arguments);
    // One choice settles one argument, the first source that needs it. With "a" clear and "b"
    // ambiguous, the choice D:/x/b turns the list into "a" and "D:/x/b"; a further ambiguous
    // source is left for another choice.
    for (qsizetype i = 0; i < sources.raw.size(); ++i) {
        if (!wantsChoice(*this, sources.raw[i])) continue;
        QStringList list = sources.raw;
        list[i] = applyChoice(*this, sources.raw[i], choice);
        if (sources.listKey) {
            // Written back as an array even when the argument was a single string, which sourcesOf
            // reads the same way.
            Json array = Json::array();
            for (const QString& s : list) array.push_back(json::toStdString(s));
            out[*sources.listKey] = std::move(array);
        } else {
            out["path"] = json::toStdString(list.front());
        }
        return out;
    }
    // No source needed the choice, so it belongs to the output.
    const auto [key, raw] = outputOf(arguments);
    if (key && raw) out[*key] = json::toStdString(applyChoice(*this, *raw, choice));
    return out;
}

std::optional<QString> CreateArchiveTool::refusal(const ToolArguments& arguments) const {
    return plan(arguments).refusal;
}

QList<FolderApproval> CreateArchiveTool::approvalTargets(const ToolArguments& arguments) const {
    const Plan p = plan(arguments);
    if (p.refusal) return {};
    QList<FolderApproval> targets;
    // Asks for the same folders the plan checked: the source itself when it is a folder, otherwise
    // its parent.
    for (const QString& s : p.sources)
        targets += readOf(entryKindOf(s) == EntryKind::folder ? std::optional<QString>(s) : parentOf(s));
    targets += writeOf(parentOf(p.output));
    return dedupe(targets);
}

QCoro::Task<AgentToolResult> CreateArchiveTool::execute(ToolArguments arguments) {
    const Plan p = plan(arguments);
    if (p.refusal) co_return AgentToolResult::failure(*p.refusal);
    if (!p.output) co_return AgentToolResult::failure(QStringLiteral("Cannot create that archive."));
    // Copied before the work leaves this thread, so the pool task does not have to ask the tool
    // for it.
    const QStringList grants = grantFolders();
    auto work = onPool(*QThreadPool::globalInstance(), [p, grants]() -> AgentToolResult {
        const QString cannot = QStringLiteral("Cannot create that archive.");
        QList<std::pair<QString, QByteArray>> files;
        // Shared by all sources: main.cpp from both D:/a/src and D:/b/src becomes "src/main.cpp"
        // and "src/main_2.cpp".
        QSet<QString> used;
        qint64 bytes = 0;
        const bool several = p.sources.size() >= 2;
        for (const QString& source : p.sources) {
            if (entryKindOf(source) == EntryKind::folder) {
                // With several sources, each folder's entries go under its own name. A single
                // folder's entries start at its content, without the folder's name.
                const QString prefix = several ? FolderPath::label(source) + u'/' : QString();
                std::optional<QString> failure;
                const auto anchored = index_disk::anchoredRoot(source, grants);
                if (!anchored) return AgentToolResult::failure(cannot);
                const QString rootReal = *anchored;
                // Returning true goes on to the next child and false ends the walk. The reason for
                // an early end is left in the failure variable.
                const bool ok = index_disk::walk(source, rootReal, [&](const index_disk::Child& child) {
                    if (child.directory || child.symlink || !FolderPath::covers(source, child.path))
                        return true;
                    // The output may lie inside the folder being packed, and the archive must not
                    // take itself in.
                    if (skippedSegment(child.path) || FolderPath::normalize(child.path) == p.output)
                        return true;
                    int error = 0;
                    // The limit holds for one file, and the running total is tested after it. With
                    // up to 52,428,800 bytes already gathered, one more file can bring the content
                    // in memory to 104,857,600 before the packing stops.
                    auto content = index_disk::readRegular(child.path, rootReal, kMaxBytes, &error);
                    if (!content) {
                        if (error == EFBIG) {
                            failure = kTooLargeFolder;
                            return false;
                        }
                        // Leaving such an entry out does not spoil the rest of the archive.
                        if (error == EINVAL) return true;  // not a regular file
                        failure = cannot;
                        return false;
                    }
                    bytes += content->size();
                    files.append({uniqueName(prefix + FolderPath::relativeChild(source, child.path), used),
                                  std::move(*content)});
                    // Exactly 500 files pass; the 501st stops the walk.
                    if (files.size() > kArchiveMaxFiles || bytes > kMaxBytes) {
                        failure = kTooLargeFolder;
                        return false;
                    }
                    return true;
                });
                // Tested before the walk's own result, so that a folder over the limit is reported
                // as too large and not with the general message.
                if (failure) return AgentToolResult::failure(*failure);
                if (!ok) return AgentToolResult::failure(cannot);
            } else {
                if (FolderPath::normalize(source) == p.output)
                    return AgentToolResult::failure(QStringLiteral("Cannot archive the zip into itself."));
                int error = 0;
                auto content = readHeldFile(source, grants, kMaxBytes, &error);
                if (!content)
                    return AgentToolResult::failure(
                        error == EFBIG ? QStringLiteral("That file is too large to archive.") : cannot);
                bytes += content->size();
                // A file source is stored under its bare name, even among several sources.
                files.append({uniqueName(FolderPath::label(source), used), std::move(*content)});
                if (files.size() > kArchiveMaxFiles || bytes > kMaxBytes)
                    return AgentToolResult::failure(QStringLiteral("That file is too large to archive."));
            }
            if (files.size() > kArchiveMaxFiles || bytes > kMaxBytes)
                return AgentToolResult::failure(kTooLargeFolder);
        }
        // Reached when the folders held nothing but skipped items, for example only a .git folder.
        // No empty ZIP is made.
        if (files.isEmpty()) return AgentToolResult::failure(QStringLiteral("Nothing to archive."));
        // The ZIP is complete in memory before the output path is touched, so a failure in packing
        // leaves no partial file.
        const auto zip = archive_codec::writeZip(files);
        if (!zip) return AgentToolResult::failure(cannot);
        const auto written = contained::replace(*DesktopFolderTool::parentOf(p.output),
                                                FolderPath::label(*p.output), *zip, grants, true);
        if (written.status != contained::Status::ok)
            return AgentToolResult::failure(written.refusal.value_or(cannot));
        Json data = Json::object();
        data["path"] = json::toStdString(*p.output);
        data["files"] = qint64(files.size());
        return AgentToolResult::ok(QStringLiteral("Created ") + *p.output, std::move(data));
    });
    co_return co_await work;
}

namespace {

// The refusal comes first here, unlike in the other tool's plan, and the brace returns below
// depend on that order. With a refusal set, both paths are empty.
struct ExtractPlan {
    std::optional<QString> refusal;
    std::optional<QString> archive;
    std::optional<QString> destination;
};

// The key archivePath wins over the general path argument; argumentsForChoice must follow the same
// order to write the choice where it was read.
std::optional<QString> rawArchive(const ToolArguments& arguments) {
    if (auto a = DesktopFolderTool::firstString(arguments, {"archivePath"})) return a;
    return DesktopFolderTool::pathArgument(arguments);
}

ExtractPlan planExtract(const DesktopFolderTool& tool, const ToolArguments& arguments) {
    const auto raw = rawArchive(arguments);
    if (!raw) return {QStringLiteral("Missing required \"path\" or \"archivePath\" argument."), {}, {}};
    const auto [refused, archive] = tool.placePath(raw);
    if (!archive) return {refused.value_or(QStringLiteral("Choose one folder for that path.")), {}, {}};
    if (!formatOf(*archive))
        return {QStringLiteral("Only .zip, .tar, and .tar.gz archives can be extracted."), {}, {}};
    const auto parent = DesktopFolderTool::parentOf(archive);
    // Comes before the file is looked up, so a folder that may not be read gives no answer about
    // what it holds.
    if (auto r = tool.readFolderRefusal(parent, true)) return {r, {}, {}};
    struct stat st {};
    // Does not follow a link at the end of the path, so an archive reached through a symbolic link
    // fails the regular file test below. ENOTDIR means that a part of the path above it is not a
    // folder.
    if (::lstat(QFile::encodeName(*archive).constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {QStringLiteral("File not found: ") + *archive, {}, {}};
        return {QStringLiteral("Cannot read that archive."), {}, {}};
    }
    if (!S_ISREG(st.st_mode)) return {QStringLiteral("File not found: ") + *archive, {}, {}};
    std::optional<QString> destination;
    const auto rawDestination = DesktopFolderTool::destinationArgument(arguments);
    if (rawDestination) {
        const auto [dRefused, placed] = tool.placePath(rawDestination);
        if (!placed) return {dRefused.value_or(QStringLiteral("Cannot use that path.")), {}, {}};
        destination = placed;
    } else {
        // D:/in/Photos.tar.gz unpacks by default into D:/in/Photos. An empty name would mean the
        // archive's own folder, so it leaves the destination unset and leads to the refusal below.
        const QString name = withoutSuffix(FolderPath::label(*archive));
        if (!name.isEmpty()) destination = FolderPath::normalize(FolderPath::join(*parent, name));
    }
    if (!destination)
        return {QStringLiteral("Pass an absolute path, such as D:/Projects. There is no default folder."),
                {},
                {}};
    // Asks about the destination itself, which need not exist yet, and not about its parent.
    if (auto r = tool.writeFolderRefusal(destination)) return {r, {}, {}};
    return {std::nullopt, archive, destination};
}

}  // namespace

QStringList ExtractArchiveTool::folderChoices(const ToolArguments& arguments) const {
    return firstChoices({rawArchive(arguments), destinationArgument(arguments)});
}

ToolArguments ExtractArchiveTool::argumentsForChoice(const ToolArguments& arguments,
                                                     const QString& choice) const {
    ToolArguments out = arguments;
    // The archive takes the choice first. Only when it needs none does the choice go to the
    // destination.
    if (const auto raw = rawArchive(arguments); raw && wantsChoice(*this, *raw)) {
        out[firstString(arguments, {"archivePath"}) ? "archivePath" : "path"] =
            json::toStdString(applyChoice(*this, *raw, choice));
        return out;
    }
    // The first destination key holding a string receives the choice, and the others stay as they
    // are.
    for (const char* key : kDestinationKeys) {
        if (auto raw = firstString(arguments, {key})) {
            out[key] = json::toStdString(applyChoice(*this, *raw, choice));
            return out;
        }
    }
    return out;
}

std::optional<QString> ExtractArchiveTool::refusal(const ToolArguments& arguments) const {
    return planExtract(*this, arguments).refusal;
}

QList<FolderApproval> ExtractArchiveTool::approvalTargets(const ToolArguments& arguments) const {
    const ExtractPlan p = planExtract(*this, arguments);
    if (p.refusal) return {};
    // Reading is asked for the folder holding the archive, writing for the destination.
    return dedupe(readOf(parentOf(p.archive)) + writeOf(p.destination));
}

QCoro::Task<AgentToolResult> ExtractArchiveTool::execute(ToolArguments arguments) {
    // Planned again from the arguments, as the disk or the grants may have changed since an
    // earlier check.
    const ExtractPlan p = planExtract(*this, arguments);
    if (p.refusal) co_return AgentToolResult::failure(*p.refusal);
    if (!p.archive || !p.destination) co_return AgentToolResult::failure(kCannotExtract);
    const QString archive = *p.archive, destination = *p.destination;
    const QStringList grants = grantFolders();
    auto work = onPool(*QThreadPool::globalInstance(), [archive, destination, grants]() -> AgentToolResult {
        // Read inside the folder that was checked, like every other read of the tools.
        const auto stored = contained::read(*DesktopFolderTool::parentOf(archive), FolderPath::label(archive),
                                            kMaxBytes, grants);
        // This is the size of the archive as stored; the unpacked size is limited separately while
        // decoding.
        if (stored.status == contained::Status::tooLarge) return AgentToolResult::failure(kTooLarge);
        if (stored.status == contained::Status::escaped)
            return AgentToolResult::failure(stored.refusal.value_or(kCannotExtract));
        if (stored.status != contained::Status::ok) return AgentToolResult::failure(kCannotExtract);
        const auto format = formatOf(archive);
        if (!format) return AgentToolResult::failure(QStringLiteral("Cannot read that archive."));
        const auto read = archive_codec::read(stored.bytes, *format, {kArchiveMaxFiles, kMaxBytes});
        if (read.status == archive_codec::Status::tooLarge) return AgentToolResult::failure(kTooLarge);
        if (read.status != archive_codec::Status::ok)
            return AgentToolResult::failure(QStringLiteral("Cannot read that archive."));
        // Every entry is checked before anything is written, so a refused archive leaves nothing.
        QList<std::pair<QString, QByteArray>> plan;
        qint64 total = 0;
        for (const auto& entry : read.entries) {
            // Folder entries get no target of their own, so an empty folder in the archive is not
            // created. The layout check still looks at them.
            if (entry.type == archive_codec::Entry::Type::folder) continue;
            const auto target = targetFor(destination, entry.name);
            if (!target) return AgentToolResult::failure(kOutside);
            if (entry.type == archive_codec::Entry::Type::special)
                return AgentToolResult::failure(
                    QStringLiteral("That archive contains a device or special file."));
            // The link's target is checked although only a plain file gets written, so an archive
            // with a link leading outside is refused as a whole.
            if ((entry.type == archive_codec::Entry::Type::symlink ||
                 entry.type == archive_codec::Entry::Type::hardlink) &&
                !linkStaysInside(destination, entry.name, entry.linkTarget,
                                 entry.type == archive_codec::Entry::Type::hardlink))
                return AgentToolResult::failure(kOutside);
            total += entry.bytes.size();
            plan.append({*target, entry.bytes});
        }
        // Both conditions must hold. A 10,000-byte archive may unpack to 2,000,000 bytes, so
        // 3,000,000 is refused; a 1,000-byte one that unpacks to 900,000 passes despite its ratio
        // of 900, because it stays under 1 MiB.
        if (total > kMaxRatio * std::max<qint64>(stored.bytes.size(), 1) && total > 1'048'576)
            return AgentToolResult::failure(kTooLarge);
        // Has to run before the first write: afterwards the files just made would no longer count
        // as fresh.
        const auto layout = checkLayout(destination, read.entries, plan);
        if (layout.refusal) return AgentToolResult::failure(*layout.refusal);
        // Holds only files that were absent before. A file that replaced an existing one is not
        // listed, so the clean-up does not delete a path the user already had.
        QStringList written;
        for (const auto& [target, content] : plan) {
            // Links are written as plain files with the entry's bytes; no link is ever made.
            const auto done = contained::replace(*DesktopFolderTool::parentOf(target),
                                                 FolderPath::label(target), content, grants, true);
            if (done.status != contained::Status::ok) {
                // Files this call made go again, so a failed extraction leaves none of its own behind.
                for (const QString& file : written) file_ops::removeFile(file, grants);
                return AgentToolResult::failure(done.status == contained::Status::escaped ? kOutside
                                                                                          : kCannotExtract);
            }
            if (layout.fresh.contains(target)) written.append(target);
        }
        Json data = Json::object();
        data["path"] = json::toStdString(archive);
        data["destination"] = json::toStdString(destination);
        // Counts the planned entries, links included and folders not. Two entries with the same
        // name count as two, although they end in one file.
        data["files"] = qint64(plan.size());
        return AgentToolResult::ok(QStringLiteral("Extracted ") + QString::number(plan.size()) +
                                       QStringLiteral(" files to ") + destination,
                                   std::move(data));
    });
    co_return co_await work;
}

}  // namespace tovik::rovivod_ai
