/*
 * Answers three kinds of file lookup below one folder: by name or extension, by size bounds, and
 * by recent use. A call's arguments are first turned into a folder or a refusal, and execute
 * repeats that refusal check before it touches the disk. The disk work runs on the global thread
 * pool with copies of the arguments and grant folders, and starts from an anchored root found
 * among those grants. The name search asks the index first when there is one, and feeds it what a
 * disk read finds; the other two tools do not use the index. Results come back as text for reading
 * and as JSON data with the same paths.
 */
#include "rovivod_ai/src/domain/tools/file/file_reading_tools.h"

#include "platform/async/pool_task.h"
#include "platform/json/json.h"
#include "rovivod_ai/src/domain/grants/folder_grant_store.h"
#include "rovivod_ai/src/domain/grants/folder_lookup.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/index/directory_file_index.h"
#include "rovivod_ai/src/domain/index/index_disk.h"
#include "rovivod_ai/src/domain/index/index_names.h"
#include "rovivod_ai/src/domain/tools/file/folder_tool_support.h"

#include <sys/stat.h>

#include <cmath>

#include <QCoroFuture>
#include <QFile>
#include <QThreadPool>

namespace tovik::rovivod_ai {

namespace {

constexpr qsizetype kLevelCap = 200;
constexpr qsizetype kExtensionCap = 100;
constexpr qsizetype kNameCap = 20;
constexpr qsizetype kFilterCap = 100;
// Counts the files kept by the fallback walk for recent files, not the files returned, which the
// limit argument holds to 50 at most.
constexpr qsizetype kRecentWalkCap = 2000;

// A bare "*." is too short to name an extension and is handled as a name query.
bool isExtensionQuery(const QString& q) {
    return q.startsWith(QStringLiteral("*.")) && q.size() > 2;
}

// The query a search uses. An absolute path reads as a place with no pattern, which the lookup
// answers with "*"; a query given beside such a path is still the search's query.
QString effectiveQuery(const ToolArguments& arguments, const ResolvedFolders& r) {
    const QString resolved = r.query.value_or(QStringLiteral("*"));
    const auto query = DesktopFolderTool::firstString(arguments, {"query"});
    auto path = DesktopFolderTool::pathArgument(arguments);
    // Only a "*" with both arguments present leaves anything to decide; a real pattern from the
    // lookup wins over the raw query.
    if (resolved != u"*" || !query || !path) return resolved;
    path->replace(u'\\', u'/');
    // Without a slash lastIndexOf gives -1, so mid(0) takes the whole path as its last part.
    const QString last = path->mid(path->lastIndexOf(u'/') + 1);
    if (last == u"*" || last.startsWith(QStringLiteral("*."))) return resolved;
    // A query that is itself a place cannot serve as a name pattern: one starting with a slash,
    // holding a backslash, or with a colon second, as in "C:". A slash further in does not count
    // here.
    if (query->startsWith(u'/') || query->contains(u'\\') || (query->size() >= 2 && query->at(1) == u':'))
        return resolved;
    return *query;
}

// Matching of one entry against a search query (already known not to be "*").
struct Matcher {
    bool byExtension = false;
    QString value;  // the extension with its dot, or the lower-cased name query
    qsizetype cap = kNameCap;

    // "*.PDF" loses its star and becomes ".pdf" with a cap of 100; "Report" becomes "report" with
    // a cap of 20.
    explicit Matcher(const QString& query) {
        byExtension = isExtensionQuery(query);
        value = byExtension ? query.mid(1).toLower() : query.toLower();
        cap = byExtension ? kExtensionCap : kNameCap;
    }
    // The extension must be equal as a whole, so this relies on the entry's extension being lower
    // case and carrying its dot, like value.
    bool matches(const FileIndexEntry& e) const {
        return byExtension ? e.extension == value : matchesLoweredQuery(e.name, value);
    }
};

// filter_files' byte bounds: none, a bound, or the error text.
struct Bytes {
    std::optional<qint64> value;
    std::optional<QString> error;
};
// Reads one bound from a number or a numeric string. An absent key, null, a blank string and zero
// all give no bound, while a negative, fractional or unreadable value gives the error text.
Bytes bytesOf(const ToolArguments& arguments, const char* key) {
    const QString bad =
        QStringLiteral("\"") + QString::fromLatin1(key) + QStringLiteral("\" must be a whole number.");
    if (!arguments.is_object()) return {};
    const auto it = arguments.find(key);
    if (it == arguments.end() || it->is_null()) return {};
    std::optional<qint64> v;
    if (it->is_number_integer()) {
        v = it->get<qint64>();
    } else if (it->is_number_unsigned()) {
        v = qint64(std::min<quint64>(it->get<quint64>(), quint64(std::numeric_limits<qint64>::max())));
    } else if (it->is_number_float()) {
        const double d = it->get<double>();
        // 1e3 passes as 1000 and 2.5 is refused. The 9e18 limit stays under the largest qint64,
        // about 9.22e18, because casting a larger double would be undefined.
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9e18) return {{}, bad};
        v = qint64(d);
    } else if (it->is_string()) {
        const QString t = json::toQString(it->get_ref<const std::string&>()).trimmed();
        if (t.isEmpty()) return {};
        bool ok = false;
        // toLongLong clears ok for text such as "10k" and for numbers that do not fit, so both end
        // in the error.
        v = t.toLongLong(&ok);
        if (!ok) return {{}, bad};
    } else {
        return {{}, bad};
    }
    if (*v < 0) return {{}, bad};
    // Zero switches the bound off, so a "maxBytes" of 0 does not select empty files but leaves the
    // size open upwards.
    if (*v == 0) return {};
    return {v, {}};
}

// Shared by the refusal, approval and execute steps of the filter and recent tools. The placement
// is copied to out even when the call is refused.
std::optional<QString> folderRefusal(const DesktopFolderTool& tool, const ToolArguments& arguments,
                                     PlacedFolder* out) {
    PlacedFolder placed = placeFolder(tool, arguments, false);
    if (out) *out = placed;
    // This can return no refusal although no folder was placed, which is why both execute methods
    // test placed.folder again before using it.
    if (placed.refusal || !placed.folder) return placed.refusal;
    if (!isFolderNoFollow(*placed.folder))
        return QStringLiteral("Path is not a directory: ") + *placed.folder;
    return std::nullopt;
}

// A walked file the name-walking tools keep: normalised, outside skipped names, not itself skipped.
std::optional<QString> keptFile(const index_disk::Child& child, const QString& folder) {
    if (child.directory) return std::nullopt;
    const auto path = FolderPath::normalize(child.path);
    // The path is compared after normalising, so one that resolves to the folder itself or to
    // somewhere outside it is dropped.
    if (!path || *path == folder || !FolderPath::covers(folder, *path)) return std::nullopt;
    if (IndexNames::insideSkipped(*path) || IndexNames::skip(FolderPath::label(*path))) return std::nullopt;
    return path;
}

}  // namespace

// Offers a choice only when the lookup found two or more folders; with one or none there is
// nothing to choose, and the list is empty.
QStringList SearchFilesTool::folderChoices(const ToolArguments& arguments) const {
    const ResolvedFolders r = resolved(arguments);
    return r.folders.size() >= 2 ? r.folders : QStringList();
}

std::optional<QString> SearchFilesTool::refusal(const ToolArguments& arguments) const {
    const auto query = firstString(arguments, {"query"});
    // A path alone is enough, since it can name the place and the pattern together.
    if (!query && !pathArgument(arguments)) return QStringLiteral("Missing required \"query\" argument.");
    const ResolvedFolders r = resolved(arguments);
    if (query) {
        // A query that names a place is judged by its pattern.
        const bool namesPlace = query->contains(u'/') || query->contains(u'\\');
        const QString judged = namesPlace ? effectiveQuery(arguments, r) : *query;
        // "*" and extension queries escape the two-character minimum but not the maximum of 200.
        // So "a" is refused, while "*" and "*.c" pass.
        const bool exempt = judged == u"*" || isExtensionQuery(judged);
        if (judged.size() > 200 || (!exempt && judged.size() < 2))
            return QStringLiteral("Query must be 2 to 200 characters.");
    }
    // Folder problems come last, so a query of the wrong length is reported before a folder that
    // could not be found.
    return lookupRefusal(r);
}

// Approval is asked for one settled folder only. While several remain, the list is empty, and
// execute also refuses to run until exactly one is left.
QList<FolderApproval> SearchFilesTool::approvalTargets(const ToolArguments& arguments) const {
    const ResolvedFolders r = resolved(arguments);
    return r.folders.size() == 1 ? readOf(r.folders.front()) : QList<FolderApproval>();
}

// Lists one folder without descending. Names known to the index are returned at once; otherwise
// the folder is read on the pool and the result is handed to the index.
QCoro::Task<std::optional<SearchFilesTool::Hit>> SearchFilesTool::listLevel(QString folder) {
    if (_index) {
        auto asked = _index->levelNames(folder);
        if (auto names = co_await asked) co_return Hit{*names, false};
    }
    struct Level {
        bool ok = false;
        QStringList lines;
        QList<FileIndexEntry> entries;
        bool truncated = false;
        bool exists = false;
    };
    // Taken before the pool work starts and copied into the lambda, so the worker does not reach
    // back into this tool.
    const QStringList grants = grantFolders();
    auto work = onPool(*QThreadPool::globalInstance(), [folder, grants] {
        Level level;
        const auto st = index_disk::linkStatus(folder);
        // A folder that is gone counts as an empty result rather than a failure. exists stays
        // false, so nothing is recorded in the index for it.
        if (st && !st->exists) {
            level.ok = true;
            return level;
        }
        const auto anchored = index_disk::anchoredRoot(folder, grants);
        // ok is still false here, so the caller gets no Hit, which execute reports as a folder
        // that cannot be searched.
        if (!anchored) return level;
        const QString rootReal = *anchored;
        int error = 0;
        const auto children = index_disk::list(folder, rootReal, &error, true);
        if (!children || error) return level;
        level.exists = true;
        for (const auto& child : *children) {
            if (!FolderPath::covers(folder, child.path)) continue;
            auto entry = index_disk::readIndexEntry(child, rootReal);
            if (!entry) continue;
            // The trailing slash marks a folder; search picks the top-level folders out of these
            // lines by it.
            level.lines.append(FolderPath::relativeChild(folder, entry->path) +
                               (child.directory ? QStringLiteral("/") : QString()));
            level.entries.append(std::move(*entry));
            if (level.lines.size() >= kLevelCap) {
                level.truncated = true;
                break;
            }
        }
        // Sorting follows the cap, so a truncated level holds the first 200 entries in the order
        // they were listed, not the first 200 by name. Only the lines are sorted, so they no
        // longer pair with entries by position.
        std::sort(level.lines.begin(), level.lines.end());
        level.ok = true;
        return level;
    });
    Level level = co_await work;
    if (!level.ok) co_return std::nullopt;
    if (_index && level.exists) {
        // The last argument tells the index whether these entries are the whole level, so a capped
        // listing is not passed on as complete.
        auto recorded = _index->rememberLevel(folder, level.entries, !level.truncated);
        co_await recorded;
    }
    co_return Hit{level.lines, level.truncated};
}

QCoro::Task<std::optional<SearchFilesTool::Hit>> SearchFilesTool::search(QString folder, QString query) {
    // "*" lists the folder's own level and does not descend; every other query looks through the
    // whole tree.
    if (query == u"*") {
        auto level = listLevel(folder);
        co_return co_await level;
    }
    const Matcher matcher(query);
    if (_index) {
        auto asked = _index->recursiveTree(folder);
        if (auto tree = co_await asked) {
            // The tree's directories go in first, without being matched against the query;
            // matching files follow them.
            Hit hit{tree->directories, false};
            // The matches alone are put in path order: the cap still keeps the first by path.
            QList<const FileIndexEntry*> matched;
            // The pointers refer into tree->files, so they are valid only while tree lives, which
            // is until the return below.
            for (const auto& e : tree->files)
                if (matcher.matches(e)) matched.append(&e);
            std::sort(matched.begin(), matched.end(),
                      [](const FileIndexEntry* a, const FileIndexEntry* b) { return a->path < b->path; });
            for (const FileIndexEntry* e : matched) {
                if (hit.lines.size() == matcher.cap) {
                    hit.truncated = true;
                    break;
                }
                hit.lines.append(FolderPath::relativeChild(folder, e->path));
            }
            co_return hit;
        }
    }
    // An unreadable status is a failure, but a folder known to be missing is a search with no
    // results.
    const auto st = index_disk::linkStatus(folder);
    if (!st) co_return std::nullopt;
    if (!st->exists) co_return Hit{};
    auto levelTask = listLevel(folder);
    // A level that could not be listed does not end the search; the walk then begins with no
    // folder lines.
    const auto level = co_await levelTask;
    QStringList start;
    if (level)
        for (const QString& line : level->lines)
            if (line.endsWith(u'/')) start.append(line);
    struct Walked {
        QStringList lines;
        QList<FileIndexEntry> entries;
        bool capped = false;
        bool failed = false;
    };
    const QStringList grants = grantFolders();
    auto work = onPool(*QThreadPool::globalInstance(), [folder, matcher, start, grants] {
        Walked w;
        w.lines = start;
        const auto anchored = index_disk::anchoredRoot(folder, grants);
        if (!anchored) {
            w.failed = true;
            return w;
        }
        const QString rootReal = *anchored;
        // The callback returns true to go on and false to stop the walk.
        const bool ok = index_disk::walk(folder, rootReal, [&](const index_disk::Child& child) {
            if (child.directory || !FolderPath::covers(folder, child.path)) return true;
            auto entry = index_disk::readIndexEntry(child, rootReal);
            if (!entry) return true;
            // Both the match and the relative path are worked out before the entry is moved into
            // w.entries, since it must not be read afterwards.
            const bool match = matcher.matches(*entry);
            const QString relative = FolderPath::relativeChild(folder, entry->path);
            // Entries are kept whether they match or not, because the index records the tree and
            // not the answer to this one query.
            w.entries.append(std::move(*entry));
            if (!match) return true;
            if (w.lines.size() == matcher.cap) {
                w.capped = true;
                return false;
            }
            w.lines.append(relative);
            return true;
        });
        w.failed = !ok;
        return w;
    });
    Walked walked = co_await work;
    // A failed walk that still has lines gives those as a truncated result; only one with nothing
    // to show is a failure.
    if (walked.failed && walked.lines.isEmpty()) co_return std::nullopt;
    // The index and the caller get the same verdict: a walk that was capped or failed is recorded
    // as partial and shown as truncated.
    const bool complete = !walked.capped && !walked.failed;
    if (_index) {
        auto recorded = _index->rememberRecursive(folder, walked.entries, complete);
        co_await recorded;
    }
    co_return Hit{walked.lines, !complete};
}

QCoro::Task<AgentToolResult> SearchFilesTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const ResolvedFolders r = resolved(arguments);
    // Covers both no folder and several. The lookup's own refusal is preferred, and the fixed text
    // stands in when it gave none.
    if (r.folders.size() != 1)
        co_return AgentToolResult::failure(
            r.refusal.value_or(QStringLiteral("Choose one folder before searching.")));
    const QString folder = r.folders.front();
    const QString query = effectiveQuery(arguments, r);
    auto searching = search(folder, query);
    const auto hit = co_await searching;
    if (!hit) co_return AgentToolResult::failure(QStringLiteral("Cannot search that folder."));
    QString listing = hit->lines.join(u'\n');
    if (hit->lines.isEmpty())
        listing = query == u"*" ? QStringLiteral("That folder is empty.")
                                : QStringLiteral("No file matched ") + query + u'.';
    Json data = Json::object();
    data["query"] = json::toStdString(query);
    data["searchedFolder"] = json::toStdString(folder);
    data["results"] = json::stringArray(hit->lines);
    data["truncated"] = hit->truncated;
    // Counts the returned lines, folders included, so for a truncated result it is not the total
    // number of matches.
    data["count"] = qint64(hit->lines.size());
    co_return AgentToolResult::ok(QStringLiteral("Folder: ") + folder + u'\n' + listing, std::move(data));
}

std::optional<QString> FilterFilesTool::refusal(const ToolArguments& arguments) const {
    if (auto r = folderRefusal(*this, arguments, nullptr)) return r;
    const Bytes lo = bytesOf(arguments, "minBytes");
    if (lo.error) return lo.error;
    const Bytes hi = bytesOf(arguments, "maxBytes");
    if (hi.error) return hi.error;
    // Equal bounds are allowed and select one exact size. A bound of zero has no value here, so it
    // cannot conflict with the other.
    if (lo.value && hi.value && *hi.value < *lo.value)
        return QStringLiteral("\"minBytes\" cannot be greater than \"maxBytes\".");
    return std::nullopt;
}

QList<FolderApproval> FilterFilesTool::approvalTargets(const ToolArguments& arguments) const {
    PlacedFolder placed;
    // The full refusal comes first so that bad byte bounds do not lead to an approval request; the
    // second call is there to fill placed.
    if (refusal(arguments) || folderRefusal(*this, arguments, &placed)) return {};
    return readOf(placed.folder);
}

QCoro::Task<AgentToolResult> FilterFilesTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    PlacedFolder placed;
    // The returned refusal can be ignored, as the check above has just covered it; the call is
    // made for the placement.
    folderRefusal(*this, arguments, &placed);
    if (!placed.folder) co_return AgentToolResult::failure(QStringLiteral("Cannot access that path."));
    const auto optionalText = [&](const char* key) -> std::optional<QString> {
        auto t = firstString(arguments, {key});
        // The text "0" counts as not given, so it does not filter by name or extension.
        if (!t || *t == u"0") return std::nullopt;
        return t;
    };
    std::optional<QString> extension = optionalText("extension");
    if (extension) {
        // One leading dot is removed, so ".PDF" and "pdf" both end as "pdf", the form compared
        // with the text after a file name's last dot.
        if (extension->startsWith(u'.')) extension = extension->mid(1);
        *extension = extension->toLower();
    }
    std::optional<QString> name = optionalText("name");
    if (name) *name = name->toLower();
    // Errors can be dropped here because refusal has already turned back arguments with a bad
    // bound.
    const auto lo = bytesOf(arguments, "minBytes").value;
    const auto hi = bytesOf(arguments, "maxBytes").value;
    const QString folder = *placed.folder;
    struct Found {
        QStringList paths;
        bool truncated = false;
        bool failed = false;
    };
    const QStringList grants = grantFolders();
    auto work = onPool(*QThreadPool::globalInstance(), [folder, extension, name, lo, hi, grants] {
        Found found;
        const auto anchored = index_disk::anchoredRoot(folder, grants);
        if (!anchored) {
            found.failed = true;
            return found;
        }
        const QString rootReal = *anchored;
        const bool ok = index_disk::walk(folder, rootReal, [&](const index_disk::Child& child) {
            const auto path = keptFile(child, folder);
            if (!path) return true;
            const QString fileName = FolderPath::label(*path);
            if (extension) {
                const qsizetype dot = fileName.lastIndexOf(u'.');
                // A name needs text on both sides of its last dot: ".bashrc" has it at 0, "notes."
                // at the end, and "README" gives -1, so none has an extension. "Report.PDF" has it
                // at 6 and compares as "pdf".
                if (dot <= 0 || dot == fileName.size() - 1 || fileName.mid(dot + 1).toLower() != *extension)
                    return true;
            }
            // The name may match anywhere in the file name, its extension included.
            if (name && !fileName.toLower().contains(*name)) return true;
            // The size costs a status read per file, so it is read only when a bound is set and
            // the name tests have passed. A file that vanished meanwhile is passed over.
            if (lo || hi) {
                const auto st = index_disk::status(*path, rootReal);
                if (!st || !st->exists) return true;
                // Both bounds are inclusive: with "minBytes" 10, a file of 10 bytes stays.
                if ((lo && st->size < *lo) || (hi && st->size > *hi)) return true;
            }
            // Tested before adding, so exactly 100 matches are a full answer and only the 101st
            // marks it truncated.
            if (found.paths.size() >= kFilterCap) {
                found.truncated = true;
                return false;
            }
            found.paths.append(*path);
            return true;
        });
        found.failed = !ok;
        return found;
    });
    Found found = co_await work;
    // A failed walk discards the paths already found, unlike the name search, which returns them
    // as partial.
    if (found.failed) co_return AgentToolResult::failure(QStringLiteral("Cannot access that path."));
    // Puts the kept paths in order; which ones were kept was settled earlier by the order of the
    // walk.
    std::sort(found.paths.begin(), found.paths.end());
    Json data = Json::object();
    data["files"] = json::stringArray(found.paths);
    data["truncated"] = found.truncated;
    co_return AgentToolResult::ok(
        found.paths.isEmpty() ? QStringLiteral("No files matched.") : found.paths.join(u'\n'),
        std::move(data));
}

std::optional<QString> GetRecentFilesTool::refusal(const ToolArguments& arguments) const {
    return folderRefusal(*this, arguments, nullptr);
}

QList<FolderApproval> GetRecentFilesTool::approvalTargets(const ToolArguments& arguments) const {
    PlacedFolder placed;
    if (folderRefusal(*this, arguments, &placed)) return {};
    return readOf(placed.folder);
}

QCoro::Task<AgentToolResult> GetRecentFilesTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    PlacedFolder placed;
    folderRefusal(*this, arguments, &placed);
    if (!placed.folder) co_return AgentToolResult::failure(QStringLiteral("Cannot access that path."));
    // This default stays for a missing limit, a string that is not a whole number, and other kinds
    // of value such as null or a boolean.
    qint64 limit = 20;
    if (arguments.is_object()) {
        const auto it = arguments.find("limit");
        if (it != arguments.end()) {
            if (it->is_number_integer()) {
                limit = it->get<qint64>();
            } else if (it->is_number_unsigned()) {
                limit = 50;
            } else if (it->is_number_float() && std::isfinite(it->get<double>())) {
                // Clamped while still a double, because casting a huge one to qint64 would be
                // undefined. 7.9 becomes 7.
                limit = qint64(std::clamp(std::trunc(it->get<double>()), -1e9, 1e9));
            } else if (it->is_string()) {
                bool ok = false;
                const qint64 v = json::toQString(it->get_ref<const std::string&>()).trimmed().toLongLong(&ok);
                if (ok) limit = v;
            }
        }
    }
    // 0 and -3 become 1, and 80 becomes 50, so an out-of-range limit is adjusted and not refused.
    limit = std::clamp<qint64>(limit, 1, 50);
    const QString folder = *placed.folder;
    struct Listed {
        QString path;
        QString modifiedAt;
    };
    struct Recent {
        QList<Listed> files;
        bool failed = false;
    };
    const QStringList grants = grantFolders();
    // Tries the used files first and walks the folder only when none of them lies inside it.
    auto work = onPool(*QThreadPool::globalInstance(), [folder, limit, grants] {
        Recent out;
        QSet<QString> taken;
        for (const UsedFile& used : recentlyUsedFiles()) {
            if (out.files.size() >= limit) break;
            const auto path = FolderPath::normalize(used.path);
            // taken keeps a file that is listed more than once from using up several places of the
            // limit.
            if (!path || !FolderPath::covers(folder, *path) || taken.contains(*path)) continue;
            bool regular = false;
            const auto time = modifiedTextOf(*path, &regular);
            if (!time || !regular) continue;
            taken.insert(*path);
            out.files.append({*path, *time});
        }
        // One used file is enough to skip the walk. With a limit of 20 and three used files, three
        // are returned and the list is not filled up with modified ones.
        if (!out.files.isEmpty()) return out;
        QList<Listed> walked;
        const auto anchored = index_disk::anchoredRoot(folder, grants);
        // Without an anchored root the walk does not run and ok is false, which leads to the
        // failure below.
        const bool ok = anchored && index_disk::walk(folder, *anchored, [&](const index_disk::Child& child) {
                            const auto path = keptFile(child, folder);
                            if (!path) return true;
                            bool regular = false;
                            const auto time = modifiedTextOf(*path, &regular);
                            if (!time || !regular) return true;
                            walked.append({*path, *time});
                            // Stops once 2000 files are kept, so in a larger folder the latest are
                            // chosen from those reached first.
                            return walked.size() < kRecentWalkCap;
                        });
        // A walk that broke off still serves with what it gathered; it fails only when it has
        // nothing.
        if (!ok && walked.isEmpty()) {
            out.failed = true;
            return out;
        }
        // The times are compared as text, so newest first depends on modifiedTextOf giving text
        // that sorts in time order. Files with equal times keep their walk order.
        std::stable_sort(walked.begin(), walked.end(),
                         [](const Listed& a, const Listed& b) { return a.modifiedAt > b.modifiedAt; });
        // mid returns what there is when fewer files than the limit were found.
        out.files = walked.mid(0, qsizetype(limit));
        return out;
    });
    Recent recent = co_await work;
    if (recent.failed) co_return AgentToolResult::failure(QStringLiteral("Cannot access that path."));
    Json files = Json::array();
    QStringList lines;
    // The data and the text lines are built in the same pass, so both list the files in the same
    // order.
    for (const Listed& f : recent.files) {
        Json one = Json::object();
        one["path"] = json::toStdString(f.path);
        one["modifiedAt"] = json::toStdString(f.modifiedAt);
        files.push_back(std::move(one));
        lines.append(f.path + QStringLiteral(" modified ") + f.modifiedAt);
    }
    Json data = Json::object();
    data["files"] = std::move(files);
    co_return AgentToolResult::ok(
        lines.isEmpty() ? QStringLiteral("No recent files were found.") : lines.join(u'\n'), std::move(data));
}

}  // namespace tovik::rovivod_ai
