/*
 * Records the files below granted folders, some with their text, and answers listings, trees and
 * stored texts from that record. Operations on the record run as jobs on a one-thread pool; the
 * first job loads the JSON file, and jobs share the Private state without a lock. Indexing walks a
 * whole tree and replaces what was recorded there. Queries first bring the record up to the disk,
 * and listings and trees are answered only where a coverage record vouches for them. Pause and
 * cancel reach a running walk through atomic flags and a condition variable.
 */
#include "rovivod_ai/src/data/index/json_directory_file_index.h"

#include "core/storage/new_file_writer.h"
#include "platform/async/pool_task.h"
#include "platform/json/json.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/index/index_disk.h"
#include "rovivod_ai/src/domain/index/index_exclusion_store.h"
#include "rovivod_ai/src/domain/index/index_names.h"

#include <sys/stat.h>

#include <cerrno>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <variant>

#include <QCoroFuture>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrentMap>

namespace tovik::rovivod_ai {

namespace {

// Failures kept per walk and per coverage record. Later ones are dropped without a sign, so a list
// of 20 may stand for more.
constexpr qsizetype kMaxFailures = 20;
// Files between two progress reports: a walk over 60 files reports 25 and 50, and indexFolder
// reports the final 60.
constexpr qint64 kReportEvery = 25;

// `path` lies below `folder`; both are in the normal form.
bool isUnder(const QString& folder, const QString& path) {
    // The size test turns away the folder itself. After the prefix a slash has to follow, or
    // "/a/bc" would count as below "/a/b"; a folder such as "C:/" already ends in its slash.
    if (path.size() <= folder.size() || !path.startsWith(folder)) return false;
    return folder.endsWith(u'/') || path[folder.size()] == u'/';
}

// `parentOf(path) == folder` without building the parent's text: this runs over every entry.
bool isDirectChild(const QString& folder, const QString& path) {
    if (!isUnder(folder, path)) return false;
    // Where the child's own name begins: 3 for "/a" and "/a/b.txt". Another slash from there on
    // means the entry lies deeper.
    const qsizetype from = folder.endsWith(u'/') ? folder.size() : folder.size() + 1;
    if (path.indexOf(u'/', from) >= 0) return false;
    // A child of "/" is its own parent by the text rule, and so is a top-level entry of a drive.
    return JsonDirectoryFileIndex::parentOf(path) == folder;
}

// Asked by indexFolder and both remember methods before they touch the entries, so a refused
// folder changes nothing.
bool refuses(const QString& folder) {
    return FolderPath::isDriveRoot(folder) || FolderPath::isBlockedRoot(folder);
}

// What is known of one folder that was indexed or remembered as a whole. `level` vouches for its
// direct children and `recursive` for the files of the whole tree; levelNames and recursiveTree
// answer none while their flag is false. `modified` is the folder's own time, which later looks
// compare with the disk.
struct Coverage {
    qint64 modified = 0;
    bool level = false;
    bool recursive = false;
    // Set by a finished walk. A remembered listing starts from the old record and leaves this as
    // it was.
    std::optional<qint64> finishedAt;
    QList<IndexReadFailure> failures;
};

// Path to entry in insertion order: a replaced value keeps its place, a removed key re-added goes to
// the end. Removal leaves a hole that the next compaction closes.
class EntryMap {
  public:
    const FileIndexEntry* find(const QString& path) const {
        const auto it = _where.constFind(path);
        // Points into the slots. Adding an entry may move them, and so may a compaction, so a
        // caller must not keep the pointer across either.
        return it == _where.cend() ? nullptr : &*_slots[size_t(*it)];
    }
    void put(FileIndexEntry entry) {
        ++_generation;
        const auto it = _where.constFind(entry.path);
        if (it != _where.cend()) {
            _slots[size_t(*it)] = std::move(entry);
            return;
        }
        _where.insert(entry.path, qsizetype(_slots.size()));
        _slots.push_back(std::move(entry));
    }
    bool remove(const QString& path) {
        const auto it = _where.find(path);
        if (it == _where.end()) return false;
        ++_generation;
        // The slot stays behind empty, because erasing it would shift the positions that `_where`
        // holds for the entries after it.
        _slots[size_t(*it)].reset();
        _where.erase(it);
        ++_holes;
        return true;
    }
    template <typename F>
    void forEach(F&& f) const {
        for (const auto& slot : _slots)
            if (slot) f(*slot);
    }
    template <typename P>
    bool removeIf(P&& pred) {
        bool any = false;
        for (auto& slot : _slots) {
            if (slot && pred(*slot)) {
                _where.remove(slot->path);
                slot.reset();
                ++_holes;
                any = true;
            }
        }
        if (any) ++_generation;
        compact();
        return any;
    }
    bool isEmpty() const { return _where.isEmpty(); }
    void clear() {
        ++_generation;
        _slots.clear();
        _where.clear();
        _holes = 0;
    }
    void compact() {
        // Compacts once the holes reach half the slots plus 32: with 1000 slots, 531 holes still
        // return here (1062 < 1064) and 532 go on. A map of fewer than 64 slots is not rebuilt at
        // all, since even all holes would not reach the bound.
        if (_holes * 2 < qsizetype(_slots.size()) + 64) return;
        std::vector<std::optional<FileIndexEntry>> kept;
        kept.reserve(_slots.size() - size_t(_holes));
        // Positions shift as the holes close, so the index is built anew. The generation stays,
        // since the entries and their order are the same and whatever was derived from them still
        // holds.
        _where.clear();
        for (auto& slot : _slots) {
            if (!slot) continue;
            _where.insert(slot->path, qsizetype(kept.size()));
            kept.push_back(std::move(slot));
        }
        _slots = std::move(kept);
        _holes = 0;
    }

    // Moves on with every change, so what is derived from the entries can be kept until then.
    quint64 generation() const { return _generation; }

  private:
    std::vector<std::optional<FileIndexEntry>> _slots;
    QHash<QString, qsizetype> _where;
    qsizetype _holes = 0;
    quint64 _generation = 0;
};

// What a walk found, kept apart from the recorded entries so that a cancelled walk can be thrown
// away whole.
struct WalkResult {
    QList<FileIndexEntry> entries;
    QList<IndexReadFailure> failures;
    // Counts files; folders get an entry but are not counted.
    qint64 recorded = 0;
    bool cancelled = false;
    QList<QString> unsettled;  // folders listed close to their own last change
};

std::runtime_error loadError(const char* member) {
    return std::runtime_error(std::string("The index file holds a wrong value under \"") + member + "\".");
}

std::optional<qint64> integerAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    // Missing and null read as none, but a value that is there and is no integer throws: text or
    // 1.5 is reported under its key, not taken as 0.
    if (it->is_number_integer()) return it->get<qint64>();
    if (it->is_number_unsigned() && it->get<quint64>() <= quint64(std::numeric_limits<qint64>::max()))
        return qint64(it->get<quint64>());
    throw loadError(key);
}

std::optional<QString> stringAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw loadError(key);
    return json::toQString(it->get_ref<const std::string&>());
}

bool trueAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    // Unlike the two readers above it does not throw: a flag that is missing or of another type is
    // false.
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

// The state behind the public class. The worker-thread part has no lock, because it is used inside
// jobs and the pool runs one job at a time. The atomics, the mutex and the condition variable are
// what other threads use to steer a walk.
struct JsonDirectoryFileIndex::Private {
    std::shared_ptr<IndexExclusionStore> exclusions;
    QString file;
    QThreadPool pool;
    // Lives on the thread that made the index. Progress calls are queued to it, so they run on
    // that thread, and those still waiting are dropped when it is destroyed.
    std::unique_ptr<QObject> context = std::make_unique<QObject>();

    // Worker-thread state.
    QList<QString> coverageOrder;
    QHash<QString, Coverage> coverage;
    EntryMap entries;
    bool loaded = false;
    // Folders to list again at the next look whatever their time says (see kSettleMs).
    QSet<QString> unsettled;

    std::atomic<bool> paused{false};
    std::atomic<bool> cancelled{false};
    // True while an index job executes. cancel() does nothing without it, so a cancel that comes
    // too late does not stop the next walk.
    std::atomic<bool> running{false};
    // Guards no data of its own. resume() and cancel() hold it while they change the flags, so
    // that the change cannot fall between a waiting walk's test and its sleep, where the wake-up
    // would be lost.
    std::mutex waitLock;
    std::condition_variable resumed;

    bool excluded(const QString& path) const { return exclusions && exclusions->covers(path); }

    // The grant folders, read on the caller's thread when a job is queued; the job's walks and
    // reads are held inside their real folders (index_disk::anchoredRoot).
    std::function<QStringList()> grants;
    // The grants of the job now running, set at its start by the jobs that walk, refresh or read
    // text.
    QStringList grantsNow;
    QStringList grantsSnapshot() const { return grants ? grants() : QStringList(); }

    void setCoverage(const QString& folder, Coverage record) {
        // The order list names each folder once, in the order first recorded, and save() writes by
        // it. The hash and the list have to change together, which is why both go through these
        // two methods.
        if (!coverage.contains(folder)) coverageOrder.append(folder);
        coverage.insert(folder, std::move(record));
    }
    void dropCoverage(const QString& folder) {
        if (coverage.remove(folder)) coverageOrder.removeOne(folder);
    }
    // The listed entries at or below `folder`, their paths normalised; folders left out with `filesOnly`.
    void putListed(const QString& folder, QList<FileIndexEntry> given, bool filesOnly) {
        for (FileIndexEntry e : given) {
            if (filesOnly && e.directory) continue;
            const auto p = FolderPath::normalize(e.path);
            // The list comes from a caller, so an entry that does not belong is dropped: for "/a",
            // the path "/b/x" is passed over.
            if (!p || !(*p == folder || isUnder(folder, *p))) continue;
            e.path = *p;
            entries.put(std::move(e));
        }
    }
    // The coverage of `folder` at its time on disk, as `mark` changes it; false when the time cannot
    // be read (nothing recorded).
    template <typename Mark>
    bool cover(const QString& folder, Mark mark) {
        const auto modified = index_disk::modifiedOf(folder);
        if (!modified) return false;
        // Starts from the record already there, if any, so that `mark` can set one flag while the
        // other flag, the finish time and the failures stay.
        Coverage record = coverage.value(folder);
        record.modified = *modified;
        mark(record);
        setCoverage(folder, std::move(record));
        return true;
    }

    // --- The index file ---------------------------------------------------------------------------

    void load() {
        if (loaded) return;
        // Set before the read, so the file is read at most once per object, whatever comes of it.
        loaded = true;
        QFile in(file);
        if (!in.exists()) return;
        if (!in.open(QIODevice::ReadOnly)) return;
        const QByteArray bytes = in.readAll();
        const auto parsed = json::parse(bytes);
        if (!parsed) {
            // Bytes that do not parse begin an empty index, and the next save replaces the file.
            coverage.clear();
            coverageOrder.clear();
            entries.clear();
            return;
        }
        if (!parsed->is_object()) return;
        const Json& root = *parsed;
        if (const auto it = root.find("coverage"); it != root.end() && it->is_object()) {
            for (const auto& [name, value] : it->items()) {
                if (!value.is_object()) continue;
                const auto folder = FolderPath::normalize(json::toQString(name));
                if (!folder) continue;
                Coverage record;
                record.modified = integerAt(value, "modified").value_or(0);
                record.level = trueAt(value, "level");
                record.recursive = trueAt(value, "recursive");
                record.finishedAt = integerAt(value, "finishedAt");
                if (const auto f = value.find("failures"); f != value.end() && f->is_array()) {
                    for (const Json& failure : *f) {
                        // The limit holds for what the file states too, so a longer list in it is
                        // cut to 20.
                        if (record.failures.size() >= kMaxFailures) break;
                        if (!failure.is_object()) continue;
                        const auto p = failure.find("path");
                        const auto m = failure.find("message");
                        if (p == failure.end() || m == failure.end() || !p->is_string() || !m->is_string())
                            continue;
                        record.failures.append({json::toQString(p->get_ref<const std::string&>()),
                                                json::toQString(m->get_ref<const std::string&>())});
                    }
                }
                setCoverage(*folder, std::move(record));
            }
        }
        if (const auto it = root.find("entries"); it != root.end() && it->is_array()) {
            for (const Json& value : *it) {
                if (!value.is_object()) continue;
                const auto p = value.find("path");
                if (p == value.end() || !p->is_string()) continue;
                const auto path = FolderPath::normalize(json::toQString(p->get_ref<const std::string&>()));
                if (!path) continue;
                FileIndexEntry entry;
                entry.path = *path;
                // The name can be made from the path when it is missing; the other members fall
                // back to empty, zero, false or none.
                entry.name = stringAt(value, "name").value_or(FolderPath::label(*path));
                entry.extension = stringAt(value, "extension").value_or(QString());
                entry.size = integerAt(value, "size").value_or(0);
                entry.modified = integerAt(value, "modified").value_or(0);
                entry.directory = trueAt(value, "directory");
                entry.text = stringAt(value, "text");
                entries.put(std::move(entry));
            }
        }
        // How near to its last change each folder was listed is not kept: each is listed once more.
        for (const QString& folder : coverageOrder) unsettled.insert(folder);
        entries.forEach([&](const FileIndexEntry& e) {
            if (e.directory) unsettled.insert(e.path);
        });
    }

    // Writes the whole record, however small the change. A folder or file that cannot be written
    // throws, and job() passes that on to the caller.
    void save() {
        Json cover = Json::object();
        for (const QString& folder : coverageOrder) {
            const Coverage& c = coverage[folder];
            Json record = Json::object();
            record["modified"] = c.modified;
            record["level"] = c.level;
            record["recursive"] = c.recursive;
            // Left out when there is none, which integerAt reads back as none.
            if (c.finishedAt) record["finishedAt"] = *c.finishedAt;
            if (!c.failures.isEmpty()) {
                Json failures = Json::array();
                for (const auto& f : c.failures) {
                    Json one = Json::object();
                    one["path"] = json::toStdString(f.path);
                    one["message"] = json::toStdString(f.message);
                    failures.push_back(std::move(one));
                }
                record["failures"] = std::move(failures);
            }
            cover[json::toStdString(folder)] = std::move(record);
        }
        Json list = Json::array();
        entries.forEach([&](const FileIndexEntry& e) {
            Json one = Json::object();
            one["path"] = json::toStdString(e.path);
            one["name"] = json::toStdString(e.name);
            one["extension"] = json::toStdString(e.extension);
            one["size"] = e.size;
            one["modified"] = e.modified;
            one["directory"] = e.directory;
            // Written even when empty: a file with an empty text and a file without a captured one
            // stay apart across a reload.
            if (e.text) one["text"] = json::toStdString(*e.text);
            list.push_back(std::move(one));
        });
        Json root = Json::object();
        root["coverage"] = std::move(cover);
        root["entries"] = std::move(list);

        const QString folder = QFileInfo(file).absolutePath();
        if (!QDir().mkpath(folder)) throw std::runtime_error("Cannot create the index folder.");
        // Our own state: readable by the user alone.
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Whole or not at all: a disk that takes only part of it keeps the index written before.
        if (!core::writeFileAtomically(file, json::dumpUtf8(root, 2), nullptr,
                                       QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw std::runtime_error("Cannot write the index file.");
    }

    // --- Walk --------------------------------------------------------------------------------------

    void waitIfPaused() {
        std::unique_lock lock(waitLock);
        // Wakes for a cancel as well, since a paused walk could not end otherwise. It does not
        // tell which of the two happened, so the walk tests `cancelled` right after.
        resumed.wait(lock, [&] { return !paused.load() || cancelled.load(); });
    }

    void report(const DirectoryFileIndex::OnRecorded& onRecorded, qint64 count) {
        if (!onRecorded) return;
        // Queued, not called, because this runs on the worker thread; the walk goes on without
        // waiting for the callback.
        QMetaObject::invokeMethod(
            context.get(), [onRecorded, count] { onRecorded(count); }, Qt::QueuedConnection);
    }

    static void addFailure(QList<IndexReadFailure>& failures, const QString& path, int error) {
        // The first failures are kept, not the latest. One path may appear more than once, as
        // nothing here looks for duplicates.
        if (failures.size() >= kMaxFailures) return;
        failures.append({FolderPath::normalize(path).value_or(path), index_disk::errorText(error)});
    }

    // The text of a file by the capture rule; a link is read only where it stays inside the root.
    std::optional<QString> capture(const QString& path, bool symlink, const QString& rootReal, int* error) {
        QString target = path;
        if (symlink) {
            const auto real = index_disk::realPath(path);
            // A link has to end below the real root. The added slash keeps "/a/bc" out of "/a/b",
            // and "/" needs its own case because "/" plus a slash begins no real path. A link that
            // leads elsewhere leaves `error` untouched, so the file goes without text and is not
            // counted as a failure.
            if (!real || !(real->startsWith(rootReal + u'/') || rootReal == u"/")) return std::nullopt;
            target = *real;
        }
        // Read through `rootReal` again, with the capture limit passed along; a failed read leaves
        // its number in `error` for entryFrom.
        const auto bytes = index_disk::readRegular(target, rootReal, IndexNames::kCaptureLimit, error);
        if (!bytes) return std::nullopt;
        return IndexNames::decodeCaptured(*bytes);
    }

    WalkResult walk(const QString& root, qint64 rootModified,
                    const DirectoryFileIndex::OnRecorded& onRecorded) {
        WalkResult result;
        const auto anchored = index_disk::anchoredRoot(root, grantsNow);
        // Without an anchored root nothing is listed: the walk ends with this one failure and no
        // entries.
        if (!anchored) {
            addFailure(result.failures, root, ELOOP);
            return result;
        }
        const QString rootReal = *anchored;
        // Folders wait here with their modification times, and the last one added is taken first.
        // This goes depth first without recursion, so a deep tree cannot exhaust the call stack.
        QList<std::pair<QString, qint64>> stack{{root, rootModified}};
        qint64 sinceReport = 0;
        while (true) {
            if (stack.isEmpty()) return result;
            if (cancelled) {
                result.cancelled = true;
                return result;
            }
            const auto [folder, modified] = stack.takeLast();
            if (excluded(folder)) continue;
            // Taken before the listing, so that a slow listing does not make the folder look
            // settled when a change could still have slipped in.
            const qint64 listedAt = QDateTime::currentMSecsSinceEpoch();
            int error = 0;
            const auto children = index_disk::list(folder, rootReal, &error, folder == root);
            if (!children) {
                // A folder that cannot be listed costs its own contents; the walk goes on with the
                // rest of the stack.
                addFailure(result.failures, folder, error);
                continue;
            }
            if (listedAt - modified < kSettleMs) result.unsettled.append(folder);
            for (const index_disk::Child& child : *children) {
                if (cancelled) {
                    result.cancelled = true;
                    return result;
                }
                int statError = 0, readError = 0;
                auto entry = entryFrom(child, root, rootReal, false, &statError, &readError);
                if (!entry) {
                    // No entry and no status error means that a rule passed the child over, which
                    // is no failure.
                    if (statError) addFailure(result.failures, child.path, statError);
                    continue;
                }
                if (readError) addFailure(result.failures, entry->path, readError);
                // Copied out first, because the entry is moved away on the next line and a
                // folder's path is still needed for the stack.
                const QString path = entry->path;
                result.entries.append(std::move(*entry));
                if (child.directory) {
                    stack.append({path, result.entries.back().modified});
                    continue;
                }
                ++result.recorded;
                if (++sinceReport >= kReportEvery) {
                    report(onRecorded, result.recorded);
                    sinceReport = 0;
                }
                // Pause is looked at after a file is recorded, so the walk stops between files and
                // not in the middle of a read. The plain test comes first to spare the lock while
                // nothing is paused.
                if (paused) waitIfPaused();
                if (cancelled) {
                    result.cancelled = true;
                    return result;
                }
            }
            // A listing can give children and an error together. What was read is kept, and the
            // gap is noted.
            if (error) addFailure(result.failures, folder, error);
        }
    }

    qint64 recordedFileCount(const QString& folder) const {
        qint64 n = 0;
        entries.forEach([&](const FileIndexEntry& e) {
            if (!e.directory && isUnder(folder, e.path)) ++n;
        });
        return n;
    }

    // Lets an unforced index job end without a walk. Both flags have to be set and the folder's
    // own time has to equal the recorded one; changes further down are left to refresh().
    bool grantIsCurrent(const QString& folder) const {
        const auto it = coverage.constFind(folder);
        if (it == coverage.cend() || !it->level || !it->recursive) return false;
        const auto modified = index_disk::modifiedOf(folder);
        if (!modified || *modified != it->modified) return false;
        bool current = true;
        // A file that qualifies for text but has none, as a remembered listing may have left it,
        // also calls for a walk, since the walk is what captures it.
        entries.forEach([&](const FileIndexEntry& e) {
            if (current && !e.directory && !e.text && e.size >= 0 && isUnder(folder, e.path) &&
                IndexNames::capturesText(e.extension, e.size))
                current = false;
        });
        return current;
    }

    void indexFolder(const QString& raw, bool force, const DirectoryFileIndex::OnRecorded& onRecorded) {
        const auto folder = FolderPath::normalize(raw);
        if (!folder || refuses(*folder)) return;
        if (!force && grantIsCurrent(*folder)) {
            // A skipped walk still reports, so the caller gets the count of files already
            // recorded.
            report(onRecorded, recordedFileCount(*folder));
            return;
        }
        // The folder's time before its listing: a change made during the walk moves it past this.
        const auto modified = index_disk::modifiedOf(*folder);
        WalkResult result = walk(*folder, modified.value_or(0), onRecorded);
        // A cancelled walk is dropped whole: the earlier entries, coverage and marks stay as they
        // were, and nothing is saved.
        if (result.cancelled || cancelled) return;
        // The old entries go first and the new ones follow, so a file that has disappeared since
        // the last walk does not linger.
        entries.removeIf([&](const FileIndexEntry& e) { return isUnder(*folder, e.path); });
        for (FileIndexEntry& e : result.entries) entries.put(std::move(e));
        // Marks below the folder belong to the entries just replaced; the walk brought its own.
        unsettled.removeIf([&](const QString& f) { return f == *folder || isUnder(*folder, f); });
        for (const QString& f : result.unsettled) unsettled.insert(f);
        report(onRecorded, result.recorded);
        // Without the folder's time a later look would have nothing to compare, so no coverage is
        // recorded and nothing is written.
        if (!modified) return;
        // A fresh record, not the old one changed, so failures of an earlier walk do not outlive
        // it.
        Coverage record;
        record.modified = *modified;
        record.level = true;
        record.recursive = true;
        record.finishedAt = QDateTime::currentMSecsSinceEpoch();
        record.failures = std::move(result.failures);
        setCoverage(*folder, std::move(record));
        save();
    }

    // --- Refresh -----------------------------------------------------------------------------------

    // The entry of a listed child of a folder below `root` (or `root` itself with `rootItself`):
    // none when it is passed over, or when its status cannot be read (`statError` set). A text that
    // cannot be read leaves the text none and sets `readError`.
    std::optional<FileIndexEntry> entryFrom(const index_disk::Child& child, const QString& root,
                                            const QString& rootReal, bool rootItself,
                                            int* statError = nullptr, int* readError = nullptr) {
        const auto path = FolderPath::normalize(child.path);
        // The listed path has to lie below `root` in the normal form, whatever the listing gave;
        // the root itself passes on request.
        if (!path || !((rootItself && *path == root) || isUnder(root, *path))) return std::nullopt;
        // Both tests come before the status call, so a passed-over child costs no status and its
        // text is not read.
        if (IndexNames::insideSkipped(*path) || excluded(*path)) return std::nullopt;
        const QString name = FolderPath::label(*path);
        if (IndexNames::skip(name)) return std::nullopt;
        const auto st = index_disk::status(*path, rootReal, statError);
        if (!st) return std::nullopt;
        FileIndexEntry entry;
        entry.path = *path;
        entry.name = name;
        entry.directory = child.directory;
        entry.size = child.directory ? 0 : st->size;
        entry.modified = st->modified;
        if (!child.directory) {
            entry.extension = IndexNames::extensionOf(name);
            // A child that vanished after its folder was listed can still get an entry, but no
            // text is tried for it.
            if (st->exists && IndexNames::capturesText(entry.extension, st->size)) {
                int error = 0;
                entry.text = capture(*path, child.symlink, rootReal, &error);
                if (!entry.text && error && readError) *readError = error;
            }
        }
        return entry;
    }

    // A folder listed within this long of its own modification may change again within the same
    // tick of the file system's clock, leaving its time as recorded: it is listed again until the
    // time lies further back (FAT keeps two seconds, most others a few milliseconds).
    static constexpr qint64 kSettleMs = 2000;

    void noteListed(const QString& folder, qint64 modified, qint64 listedAt) {
        // With a folder time of 10000, a listing at 11500 leaves the folder marked (1500 < 2000),
        // and one at 12000 clears the mark. A time in the future gives a negative difference, so
        // the folder stays marked until the clock has passed it.
        if (listedAt - modified < kSettleMs)
            unsettled.insert(folder);
        else
            unsettled.remove(folder);
    }

    // The parent's text of an entry's path as a view (parentOf without a copy).
    static QStringView parentView(const QString& path) {
        // Has to follow the same rule as parentOf, or planFor would file entries under the wrong
        // folder. The view points into `path` and is good only while that text lives.
        const qsizetype slash = path.lastIndexOf(u'/');
        if (slash <= 0) return QStringView(path);
        if (path.size() > 2 && path[1] == u':' && slash == 2) return QStringView(path).left(3);
        return QStringView(path).left(slash);
    }

    // Lists a folder found since the last look, and every folder below it, into the entries.
    void listNewFolder(const QString& top, qint64 modified, const QString& rootReal) {
        // Works like walk() but puts the entries straight into the record. It runs inside a query,
        // so there is no progress, no pause or cancel, and failures are not collected.
        QList<std::pair<QString, qint64>> stack{{top, modified}};
        while (!stack.isEmpty()) {
            const auto [d, m] = stack.takeLast();
            if (excluded(d)) continue;
            const qint64 listedAt = QDateTime::currentMSecsSinceEpoch();
            int error = 0;
            const auto children = index_disk::list(d, rootReal, &error);
            if (!children) continue;
            noteListed(d, m, listedAt);
            for (const auto& child : *children) {
                // The folder being listed serves as the root for its own children, so a child has
                // to lie below that folder.
                auto entry = entryFrom(child, d, rootReal, false);
                if (!entry) continue;
                // Before the next line, which moves the entry away.
                if (entry->directory) stack.append({entry->path, entry->modified});
                entries.put(std::move(*entry));
            }
        }
    }

    // The recorded folders below one folder with their recorded children, and the files with no
    // recorded folder of their own: derived from the entries and kept while they do not change.
    struct Plan {
        struct Folder {
            QString path;
            QList<QString> children;
        };
        quint64 generation = 0;
        QString folder;
        std::vector<Folder> folders;  // `folder` itself first
        QList<QString> untracked;
    };
    std::shared_ptr<const Plan> plan;
    // The last tree answered, while the entries have not changed.
    struct Tree {
        quint64 generation = 0;
        QString folder;
        IndexedTree tree;
    };
    std::optional<Tree> tree;

    std::shared_ptr<const Plan> planFor(const QString& folder) {
        // One plan is kept, for the last folder asked. A change of the entries or another folder
        // makes a new one.
        if (plan && plan->generation == entries.generation() && plan->folder == folder) return plan;
        struct ViewHash {
            size_t operator()(QStringView v) const noexcept { return size_t(qHash(v)); }
        };
        auto made = std::make_shared<Plan>();
        made->generation = entries.generation();
        made->folder = folder;
        // Placed first whether or not it has an entry of its own; usually its time is kept in the
        // coverage instead.
        made->folders.push_back({folder, {}});
        entries.forEach([&](const FileIndexEntry& e) {
            if (e.directory && isUnder(folder, e.path)) made->folders.push_back({e.path, {}});
        });
        // Each entry's folder, found by a view of its path: no text is made per entry.
        std::unordered_map<QStringView, size_t, ViewHash> byPath;
        // The keys are views into the texts of `made->folders`, which must not change while this
        // map is in use.
        byPath.reserve(made->folders.size());
        for (size_t i = 0; i < made->folders.size(); ++i)
            byPath.emplace(QStringView(made->folders[i].path), i);
        entries.forEach([&](const FileIndexEntry& e) {
            if (!isUnder(folder, e.path)) return;
            // For "/a" with a recorded folder "/a/b", the file "/a/b/x" becomes a child of "/a/b".
            // The file "/a/c/y" goes to `untracked` when "/a/c" has no entry. A folder without a
            // recorded parent needs no such place, as it is in `folders` itself.
            const auto it = byPath.find(parentView(e.path));
            if (it != byPath.end())
                made->folders[it->second].children.append(e.path);
            else if (!e.directory)
                made->untracked.append(e.path);
        });
        plan = made;
        return made;
    }

    // Brings the recorded names below `folder` up to the disk by the folders' own times: only a
    // folder whose time moved (or that is not settled) is listed again, so a query costs a status
    // of each folder rather than of each file. Files are only looked at where their folder
    // changed, or where no folder of theirs is recorded (`untracked`). False when `folder` itself
    // is gone (and forgotten).
    bool syncFolders(const QString& folder, const QString& rootReal, bool* changed,
                     QList<QString>* untracked) {
        struct Dirty {
            const Plan::Folder* folder;
            qint64 read;
            bool timeMoved;
        };
        // Held for the whole call: `dirty` points into its folders, and the entries change
        // meanwhile, which makes the plan stale for the next caller but not for this one.
        const std::shared_ptr<const Plan> known = planFor(folder);
        *untracked = known->untracked;
        const bool hasRecord = coverage.contains(folder);
        QList<QString> gone;
        std::vector<Dirty> dirty;
        for (const Plan::Folder& f : known->folders) {
            const auto st = index_disk::linkStatus(f.path);
            // A status that cannot be read proves nothing, so the folder stays as recorded.
            if (!st) continue;
            const bool isRoot = f.path == folder;
            // Below the root, a path that is there but is no longer a folder counts as gone too;
            // the root only has to exist.
            if (!st->exists || !(st->directory || isRoot)) {
                if (isRoot) {
                    entries.removeIf([&](const FileIndexEntry& e) { return isUnder(folder, e.path); });
                    dropCoverage(folder);
                    // Saved here because refresh() returns at once on false and does not reach its
                    // own save.
                    save();
                    return false;
                }
                gone.append(f.path);
                continue;
            }
            // The root's time is read by the call that cover() and indexFolder() use when they
            // record it, so the two values can be compared.
            const auto read = isRoot ? index_disk::modifiedOf(f.path) : std::optional<qint64>(st->modified);
            if (!read) continue;
            std::optional<qint64> recorded;
            if (isRoot) {
                if (hasRecord) recorded = coverage[folder].modified;
            } else if (const FileIndexEntry* own = entries.find(f.path)) {
                recorded = own->modified;
            }
            // Any difference counts, not just a later time: a folder put back from an older copy
            // may carry an earlier one. A folder with no recorded time differs as well and so gets
            // listed.
            const bool timeMoved = recorded != read;
            if (timeMoved || unsettled.contains(f.path)) dirty.push_back({&f, *read, timeMoved});
        }
        if (!gone.isEmpty()) {
            // All vanished folders are taken out in a single pass over the entries, each with what
            // lies below it.
            entries.removeIf([&](const FileIndexEntry& e) {
                for (const QString& g : gone)
                    if (e.path == g || isUnder(g, e.path)) return true;
                return false;
            });
            *changed = true;
        }
        for (const Dirty& d : dirty) {
            const QString& path = d.folder->path;
            if (path != folder && !entries.find(path)) continue;  // below a folder dropped above
            const bool isRoot = path == folder;
            const qint64 listedAt = QDateTime::currentMSecsSinceEpoch();
            int error = 0;
            const auto children = index_disk::list(path, rootReal, &error, isRoot);
            // The time and the mark are still untouched here, so a folder whose listing failed is
            // tried again at the next look.
            if (!children) continue;
            noteListed(path, d.read, listedAt);
            // A folder listed only because it was unsettled has no new time to record, and without
            // other findings the query writes nothing.
            if (d.timeMoved) {
                if (isRoot && hasRecord) {
                    coverage[folder].modified = d.read;
                } else if (const FileIndexEntry* own = entries.find(path)) {
                    // put() assigns over the slot that `own` points into, so the new entry is
                    // built from a copy.
                    FileIndexEntry copy = *own;
                    copy.modified = d.read;
                    entries.put(std::move(copy));
                }
                *changed = true;
            }
            QSet<QString> listed;
            listed.reserve(children->size());
            for (const auto& child : *children) {
                const QString childPath = FolderPath::normalize(child.path).value_or(QString());
                // Noted before any test, so a child that is passed over below is still known to be
                // on the disk and is not taken for removed.
                listed.insert(childPath);
                const FileIndexEntry* own = entries.find(childPath);
                if (own && own->directory == child.directory) {
                    // The same name and kind: a file is read again only when its status moved.
                    if (!d.timeMoved || child.directory) continue;
                    const auto st = index_disk::status(childPath, rootReal);
                    // Equal size and time keep the entry with its text, which spares reading the
                    // file again.
                    if (st && st->exists && st->size == own->size && st->modified == own->modified) continue;
                } else if (own && own->directory) {
                    // A folder became a file of the same name: what was recorded below it goes,
                    // and the put further down replaces its own entry.
                    entries.removeIf([&](const FileIndexEntry& e) { return isUnder(childPath, e.path); });
                }
                auto entry = entryFrom(child, path, rootReal, false);
                // A child passed over by the rules is no change, so it does not cause a save.
                if (!entry) continue;
                *changed = true;
                if (entry->directory) {
                    // Path and time are copied because the put moves the entry away before the new
                    // folder is listed.
                    const QString at = entry->path;
                    const qint64 modified = entry->modified;
                    entries.put(std::move(*entry));
                    // A new folder is not in the plan, so this loop would not reach it; it is read
                    // to its full depth now.
                    listNewFolder(at, modified, rootReal);
                } else {
                    entries.put(std::move(*entry));
                }
            }
            // A listing cut short proves nothing missing.
            if (error) continue;
            // Goes by the children the plan knew before this listing. One that was not listed
            // again has been removed or renamed.
            for (const QString& childPath : d.folder->children) {
                if (listed.contains(childPath)) continue;
                const FileIndexEntry* own = entries.find(childPath);
                // It may already be gone with a folder dropped earlier in this pass.
                if (!own) continue;
                if (own->directory)
                    entries.removeIf([&](const FileIndexEntry& e) { return isUnder(childPath, e.path); });
                // Takes out the child's own entry; for a folder, the pass above has already
                // removed what lay below it.
                entries.remove(childPath);
                unsettled.remove(childPath);
                *changed = true;
            }
        }
        return true;
    }

    // Brings what is recorded below `folder` up to the disk: the names by the folders' times, and
    // with `everyFile` the status of every recorded file (its size, time and captured text).
    void refresh(const QString& folder, bool everyFile) {
        if (!coverage.contains(folder)) {
            // Without coverage or a single entry below the folder there is nothing to bring up to
            // date, and the disk is not touched.
            bool any = false;
            entries.forEach([&](const FileIndexEntry& e) { any = any || isUnder(folder, e.path); });
            if (!any) return;
        }
        // Every listing and read stays inside the real folder of the grant: a folder below it
        // swapped for a link since it was recorded leads nowhere. A folder that no longer resolves
        // holds nothing ("//" begins no real path), so what is gone is still dropped below.
        const QString rootReal =
            index_disk::anchoredRoot(folder, grantsNow).value_or(QStringLiteral("//unresolved"));
        bool changed = false;
        QList<QString> untracked;
        if (!syncFolders(folder, rootReal, &changed, &untracked)) return;
        // Copies, so that the parallel step reads nothing out of the map and the loop after it can
        // change the map freely.
        QList<FileIndexEntry> files;
        // Writing into an existing file does not move its folder's time, so a stale text shows
        // only in the file's own status. Names alone do not need that, and then just the files
        // without a recorded folder are looked at.
        if (everyFile) {
            entries.forEach([&](const FileIndexEntry& e) {
                if (!e.directory && isUnder(folder, e.path)) files.append(e);
            });
        } else {
            for (const QString& path : untracked)
                if (const FileIndexEntry* e = entries.find(path)) files.append(*e);
        }
        // The status of every recorded file, read in parallel: on a large tree the calls dominate.
        struct Seen {
            bool gone = false;
            bool unchanged = true;
            bool symlink = false;
        };
        // Blocks until all are done, so capturing `rootReal` by reference holds. The results come
        // in the order of the input: seen[i] belongs to files[i].
        const QList<Seen> seen = QtConcurrent::blockingMapped(files, [&rootReal](const FileIndexEntry& file) {
            Seen out;
            struct stat st {};
            const QByteArray native = QFile::encodeName(file.path);
            if (::lstat(native.constData(), &st) != 0) {
                // Only a missing file or a missing folder above it counts as gone. After another
                // error, such as a denied one, `unchanged` is still true and the entry stays.
                out.gone = errno == ENOENT || errno == ENOTDIR;
                return out;
            }
            out.symlink = S_ISLNK(st.st_mode);
            if (!out.symlink) {
                // For a plain file lstat already gives the size and time, so the check costs one
                // call.
                out.unchanged = qint64(st.st_size) == file.size &&
                                index_disk::millis(qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec)) ==
                                    file.modified;
                return out;
            }
            // lstat describes the link itself, but the entry holds what index_disk::status gave,
            // so a link is compared through that call. A status that cannot be read counts as
            // unchanged.
            const auto status = index_disk::status(file.path, rootReal);
            out.unchanged = !status || (status->size == file.size && status->modified == file.modified);
            return out;
        });
        for (qsizetype i = 0; i < files.size(); ++i) {
            const FileIndexEntry& file = files[i];
            if (seen[i].gone) {
                entries.remove(file.path);
                changed = true;
                continue;
            }
            if (seen[i].unchanged) continue;
            const index_disk::Child child{file.path, file.name, false, seen[i].symlink};
            // Builds the entry anew, text included; put() keeps its place in the order.
            if (auto entry = entryFrom(child, folder, rootReal, true)) entries.put(std::move(*entry));
            changed = true;
        }
        // The single removals above leave holes without closing them, so this is done once after
        // the loop.
        entries.compact();
        if (changed) save();
    }

    void refreshCovering(const QString& path) {
        const QString* best = nullptr;
        // The deepest recorded folder wins: with "/a" and "/a/b" covered, "/a/b/c.txt" refreshes
        // "/a/b" alone, which means far fewer status calls.
        for (const QString& folder : coverageOrder)
            if ((folder == path || isUnder(folder, path)) && (!best || folder.size() > best->size()))
                best = &folder;
        // Passed as a copy, because refresh() may drop this coverage and destroy the text that
        // `best` points to.
        if (best) refresh(QString(*best), true);
    }

    QStringList levelNamesOf(const QString& folder) const {
        QStringList names;
        entries.forEach([&](const FileIndexEntry& e) {
            // The slash marks folders in the answer, and recursiveTree picks the subfolders out by
            // it.
            if (e.path != folder && isDirectChild(folder, e.path))
                names.append(e.directory ? e.name + u'/' : e.name);
        });
        // QString's own order, by code unit and not by language: "Z" comes before "a".
        std::sort(names.begin(), names.end());
        return names;
    }
};

// --- Jobs ----------------------------------------------------------------------------------------

namespace {

// Carries a job's result or its error text from the worker back to the caller. An empty `value`
// means that the job threw.
template <typename T>
struct Outcome {
    std::optional<T> value;
    QString error;
};

}  // namespace

// Every caller names its lambda and the task: GCC 12 destroys a temporary of a co_await expression
// twice.
template <typename T, typename F>
QCoro::Task<T> JsonDirectoryFileIndex::job(F work) {
    // A plain pointer is enough for the work, since the destructor waits for the pool before the
    // state is destroyed.
    Private* d = _d.get();
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    // A named task: GCC 12 destroys a temporary lambda of a co_await expression twice.
    auto running = onPool(d->pool, [d, work = std::move(work)]() mutable -> Outcome<Value> {
        Outcome<Value> out;
        try {
            // Loading inside the job keeps the file off the caller's thread, and an error in it
            // reaches the caller like one of the work itself.
            d->load();
            if constexpr (std::is_void_v<T>) {
                work();
                out.value = std::monostate{};
            } else {
                out.value = work();
            }
        } catch (const std::exception& e) {
            out.error = QString::fromUtf8(e.what());
        }
        return out;
    });
    Outcome<Value> out = co_await running;
    // Thrown again on the caller's side. Only the text survives the way here, so the exception's
    // original type cannot be told apart.
    if (!out.value) throw std::runtime_error(out.error.toStdString());
    if constexpr (!std::is_void_v<T>) co_return std::move(*out.value);
}

JsonDirectoryFileIndex::JsonDirectoryFileIndex(std::shared_ptr<IndexExclusionStore> exclusions,
                                               QString indexFile, std::function<QStringList()> grants)
    : _d(std::make_unique<Private>()) {
    _d->exclusions = std::move(exclusions);
    _d->grants = std::move(grants);
    _d->file = std::move(indexFile);
    // One thread means one job at a time, and the worker state in Private relies on that for want
    // of a lock. More threads would let jobs change the entries under each other.
    _d->pool.setMaxThreadCount(1);
    // A negative timeout keeps the idle thread from ending, so later jobs do not have to start a
    // new one.
    _d->pool.setExpiryTimeout(-1);
}

JsonDirectoryFileIndex::~JsonDirectoryFileIndex() {
    // Set before the pause is lifted, so a walk that wakes finds the cancel and does not go on.
    _d->cancelled = true;
    _d->paused = false;
    _d->resumed.notify_all();
    // Jobs hold a plain pointer to Private, so they have to be finished before it goes away.
    _d->pool.waitForDone();
}

QString JsonDirectoryFileIndex::defaultIndexFile() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/rovivod_ai/file_index.json");
}

QString JsonDirectoryFileIndex::parentOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    // "/a/b" gives "/a", and "C:/x" gives "C:/" with its slash kept. "/x" and a text without a
    // slash come back unchanged, so a caller must not climb in a loop until the text is empty.
    if (slash <= 0) return path;
    if (path.size() > 2 && path[1] == u':' && slash == 2) return path.left(3);
    return path.left(slash);
}

QCoro::Task<void> JsonDirectoryFileIndex::indexGrantedFolder(QString folder, bool force,
                                                             OnRecorded onRecorded) {
    Private* d = _d.get();
    auto work = [d, folder, force, onRecorded, grants = d->grantsSnapshot()] {
        d->grantsNow = grants;
        d->running = true;
        // Resets the flags on each way out, a throw included. A cancel thus ends with the walk it
        // was meant for and does not stop the next one.
        struct Clear {
            Private* d;
            ~Clear() {
                d->running = false;
                d->cancelled = false;
            }
        } clear{d};
        d->indexFolder(folder, force, onRecorded);
    };
    auto task = job<void>(std::move(work));
    co_await task;
}

void JsonDirectoryFileIndex::pause() {
    // Needs no running walk: set beforehand, it holds the next one after its first file. Queries
    // queued behind a paused walk wait too, as they share its one thread.
    _d->paused = true;
}

void JsonDirectoryFileIndex::resume() {
    {
        std::lock_guard lock(_d->waitLock);
        _d->paused = false;
    }
    _d->resumed.notify_all();
}

void JsonDirectoryFileIndex::cancel() {
    // Between walks nothing would clear the flag, and the next walk would end at its start.
    if (!_d->running) return;
    {
        std::lock_guard lock(_d->waitLock);
        _d->cancelled = true;
        // A paused walk has to wake to see the cancel, and the next walk should not begin paused.
        _d->paused = false;
    }
    _d->resumed.notify_all();
}

QCoro::Task<std::optional<QStringList>> JsonDirectoryFileIndex::levelNames(QString folder) {
    Private* d = _d.get();
    auto work = [d, folder, grants = d->grantsSnapshot()]() -> std::optional<QStringList> {
        d->grantsNow = grants;
        const auto normal = FolderPath::normalize(folder);
        if (!normal) return std::nullopt;
        d->refresh(*normal, false);
        // Looked up after the refresh, which may have dropped the coverage of a folder that is
        // gone.
        const auto it = d->coverage.constFind(*normal);
        // None means that the level is not known, which differs from an empty list for a folder
        // known to be empty.
        if (it == d->coverage.cend() || !it->level) return std::nullopt;
        return d->levelNamesOf(*normal);
    };
    auto task = job<std::optional<QStringList>>(std::move(work));
    co_return co_await task;
}

QCoro::Task<std::optional<IndexedTree>> JsonDirectoryFileIndex::recursiveTree(QString folder) {
    Private* d = _d.get();
    auto work = [d, folder, grants = d->grantsSnapshot()]() -> std::optional<IndexedTree> {
        d->grantsNow = grants;
        const auto normal = FolderPath::normalize(folder);
        if (!normal) return std::nullopt;
        d->refresh(*normal, false);
        const auto it = d->coverage.constFind(*normal);
        if (it == d->coverage.cend() || !it->recursive) return std::nullopt;
        // Unchanged entries answer the tree made last time: a query then copies nothing.
        if (d->tree && d->tree->generation == d->entries.generation() && d->tree->folder == *normal)
            return d->tree->tree;
        // `directories` gets the names of the direct subfolders, each with its slash, while
        // `files` gets the entries of the recorded files at any depth.
        IndexedTree tree;
        for (const QString& name : d->levelNamesOf(*normal))
            if (name.endsWith(u'/')) tree.directories.append(name);
        d->entries.forEach([&](const FileIndexEntry& e) {
            if (!e.directory && isUnder(*normal, e.path)) tree.files.append(e);
        });
        // Stored with the generation after the refresh, so any later change of the entries makes
        // this tree unusable. One tree is kept, for the last folder asked.
        d->tree = Private::Tree{d->entries.generation(), *normal, tree};
        return tree;
    };
    auto task = job<std::optional<IndexedTree>>(std::move(work));
    co_return co_await task;
}

QCoro::Task<std::optional<QString>> JsonDirectoryFileIndex::storedText(QString path) {
    Private* d = _d.get();
    auto work = [d, path, grants = d->grantsSnapshot()]() -> std::optional<QString> {
        d->grantsNow = grants;
        const auto normal = FolderPath::normalize(path);
        if (!normal) return std::nullopt;
        // Looks at each recorded file of the deepest covering folder, so the text of an edited
        // file is captured again before it is answered.
        d->refreshCovering(*normal);
        const FileIndexEntry* entry = d->entries.find(*normal);
        if (!entry || !entry->text) return std::nullopt;
        // The refresh does nothing for a path outside all coverage, so the entry may still be old.
        // It is answered only if size and time on the disk equal the recorded ones.
        const auto root = index_disk::anchoredRoot(JsonDirectoryFileIndex::parentOf(*normal), d->grantsNow);
        if (!root) return std::nullopt;
        const auto st = index_disk::status(*normal, *root);
        if (!st || !st->exists || st->size != entry->size || st->modified != entry->modified)
            return std::nullopt;
        return entry->text;
    };
    auto task = job<std::optional<QString>>(std::move(work));
    co_return co_await task;
}

QCoro::Task<void> JsonDirectoryFileIndex::rememberLevel(QString folder, QList<FileIndexEntry> given,
                                                        bool complete) {
    Private* d = _d.get();
    auto work = [d, folder, given = std::move(given), complete] {
        const auto normal = FolderPath::normalize(folder);
        if (!normal || refuses(*normal)) return;
        // The recorded children go even when the new listing is incomplete; `level` then becomes
        // false, so the gap is not answered as an empty folder. Entries deeper down stay.
        d->entries.removeIf(
            [&](const FileIndexEntry& e) { return e.path != *normal && isDirectChild(*normal, e.path); });
        // An incomplete listing is not recorded at all, not even in part.
        if (complete) d->putListed(*normal, std::move(given), false);
        if (!d->cover(*normal, [&](Coverage& record) { record.level = complete; })) return;
        // Its time was read after the tool's listing: listed again at the next look.
        d->unsettled.insert(*normal);
        d->save();
    };
    auto task = job<void>(std::move(work));
    co_await task;
}

QCoro::Task<void> JsonDirectoryFileIndex::rememberRecursive(QString folder, QList<FileIndexEntry> given,
                                                            bool complete) {
    Private* d = _d.get();
    auto work = [d, folder, given = std::move(given), complete] {
        const auto normal = FolderPath::normalize(folder);
        if (!normal || refuses(*normal)) return;
        bool droppedChild = false;
        // Only files are replaced. Folder entries stay, and putListed leaves out folders in the
        // same way, so the times recorded for them are not lost.
        d->entries.removeIf([&](const FileIndexEntry& e) {
            const bool drop = !e.directory && isUnder(*normal, e.path);
            droppedChild = droppedChild || (drop && isDirectChild(*normal, e.path));
            return drop;
        });
        if (complete) d->putListed(*normal, std::move(given), true);
        const bool covered = d->cover(*normal, [&](Coverage& record) {
            record.recursive = complete;
            // Dropping direct children of a recorded level leaves that level incomplete; keeping the
            // flag would answer a listing without them.
            if (!complete && droppedChild) record.level = false;
        });
        if (!covered) return;
        // The time that cover() recorded may be later than the listing it stands for, so the
        // folder is listed again at the next look.
        d->unsettled.insert(*normal);
        d->save();
    };
    auto task = job<void>(std::move(work));
    co_await task;
}

QCoro::Task<void> JsonDirectoryFileIndex::omitFolder(QString folder) {
    Private* d = _d.get();
    auto work = [d, folder] {
        const auto normal = FolderPath::normalize(folder);
        if (!normal) return;
        // Drops what is recorded now. That the folder does not return with the next walk is up to
        // the exclusion list, which the walk and entryFrom ask.
        d->entries.removeIf(
            [&](const FileIndexEntry& e) { return e.path == *normal || isUnder(*normal, e.path); });
        for (const QString& key : d->coverageOrder) {
            // Other folders' records may name failures inside the omitted folder; they go too, so
            // a summary no longer shows its paths. The coverage records themselves stay.
            auto& failures = d->coverage[key].failures;
            failures.removeIf(
                [&](const IndexReadFailure& f) { return f.path == *normal || isUnder(*normal, f.path); });
        }
        d->save();
    };
    auto task = job<void>(std::move(work));
    co_await task;
}

QCoro::Task<void> JsonDirectoryFileIndex::forgetAll() {
    Private* d = _d.get();
    auto work = [d] {
        d->load();
        // With nothing recorded and no file there, saving would only create an empty index file.
        if (d->coverage.isEmpty() && d->entries.isEmpty() && !QFile::exists(d->file)) return;
        d->coverage.clear();
        d->coverageOrder.clear();
        d->entries.clear();
        d->unsettled.clear();
        // Writes an empty index over the old one instead of deleting the file.
        d->save();
    };
    auto task = job<void>(std::move(work));
    co_await task;
}

QCoro::Task<GrantedFolderSummary> JsonDirectoryFileIndex::grantedFolderSummary(QString folder) {
    Private* d = _d.get();
    // Answers from the record as it stands, without a refresh, so the numbers are those of the
    // last walk or look.
    auto work = [d, folder] {
        GrantedFolderSummary summary;
        const auto normal = FolderPath::normalize(folder);
        if (!normal) return summary;
        const auto it = d->coverage.constFind(*normal);
        if (it == d->coverage.cend()) return summary;
        summary.indexed = it->recursive;
        // Files are counted only under a recursive record; without one the sums would cover just
        // the part that happens to be known.
        if (summary.indexed) {
            d->entries.forEach([&](const FileIndexEntry& e) {
                if (e.directory || !isUnder(*normal, e.path)) return;
                ++summary.fileCount;
                // A recorded size below zero counts as nothing, so it cannot lower the sum.
                summary.totalBytes += std::max<qint64>(0, e.size);
            });
        }
        summary.finishedAt = it->finishedAt;
        summary.failures = it->failures;
        return summary;
    };
    auto task = job<GrantedFolderSummary>(std::move(work));
    co_return co_await task;
}

}  // namespace tovik::rovivod_ai
