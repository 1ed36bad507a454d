#include "rovivod_ai/src/domain/tools/file/content_search_tools.h"

#include "rovivod_ai/src/domain/tools/file/file_reading_tools.h"

#include "platform/async/handoff.h"
#include "platform/async/pool_task.h"
#include "platform/json/json.h"
#include "platform/regex/regex.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/index/directory_file_index.h"
#include "rovivod_ai/src/domain/index/index_disk.h"
#include "rovivod_ai/src/domain/tools/file/contained_files.h"
#include "rovivod_ai/src/domain/tools/file/folder_tool_support.h"
#include "rovivod_ai/src/domain/tools/file/text_reading_tools.h"

#include <sys/stat.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>

#include <algorithm>
#include <optional>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

#include <QCoroFuture>
#include <QFile>
#include <QThreadPool>
#include <QtConcurrentMap>

namespace tovik::rovivod_ai {

namespace {

constexpr qsizetype kSnippets = 10;
constexpr qsizetype kBatch = 512;

std::optional<QString> queryOf(const ToolArguments& arguments, const char* fallback) {
    if (arguments.is_object()) {
        const auto it = arguments.find("query");
        if (it != arguments.end() && !it->is_null()) return DesktopFolderTool::optionalString(*it);
    }
    return DesktopFolderTool::firstString(arguments, {fallback});
}

std::optional<QString> patternOf(const ToolArguments& arguments) {
    if (arguments.is_object()) {
        const auto it = arguments.find("pattern");
        if (it != arguments.end() && !it->is_null()) return DesktopFolderTool::optionalString(*it);
    }
    return DesktopFolderTool::firstString(arguments, {"query"});
}

bool endsWithDocumentExtension(const QString& path) {
    const QString lower = path.toLower();
    for (const char* ext : {".txt", ".md", ".markdown", ".csv", ".json", ".log"})
        if (lower.endsWith(QLatin1String(ext))) return true;
    return false;
}

// One file searched: whether it counts as searched, and its matching lines in order.
struct FileHits {
    bool searched = false;
    QStringList lines;
};

// The pool the files are read on, sized to the cores: the caller usually runs on the global pool
// itself and waits here, so the readers have threads of their own.
QThreadPool& contentPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        p->setExpiryTimeout(10'000);
        return p;
    }();
    return *pool;
}

// A child found by the walk of a normalised folder lies inside it by construction (its path is
// the folder's path and names read from the listing, which never holds "." or ".."), unless one
// of those names holds a backslash, which the path normalisation reads as a separator; only then,
// or below a folder given in another form, is the full check needed.
bool insideWalkedFolder(const QString& folder, bool normalFolder, const QString& path) {
    const qsizetype n = folder.size();
    if (normalFolder && path.size() > n && path.startsWith(folder) &&
        (folder.endsWith(u'/') || path[n] == u'/') && path.indexOf(u'\\', n) < 0)
        return true;
    return FolderPath::covers(folder, path);
}

// The part of `path` below the searched folder, when the folder's reader can open it by that
// part: the folder given in its normal form and no backslash below it.
std::optional<QStringView> belowFolder(const QString& folder, bool normalFolder, const QString& path) {
    const qsizetype prefix = folder.size() + (folder.endsWith(u'/') ? 0 : 1);
    if (normalFolder && path.size() > prefix && path.startsWith(folder) && path[prefix - 1] == u'/' &&
        path.indexOf(u'\\', prefix) < 0)
        return QStringView(path).sliced(prefix);
    return std::nullopt;
}

// One buffer per reader thread: most files are passed over on their bytes alone.
QByteArray& readBuffer() {
    thread_local QByteArray buffer;
    return buffer;
}

// Matches one file's bytes, read into `buffer`.
FileHits matchBytes(const QString& folder, const QString& path, const QByteArray& buffer,
                    const ContentSearch& search) {
    FileHits out;
    const QByteArray* bytes = &buffer;
    if (search.maybeInBytes && !search.maybeInBytes(*bytes)) {
        // No line can match. Whether the file counts as searched matters only under a file cap,
        // and is then the decode's answer, taken without decoding.
        out.searched = search.maxFiles < 0 || (QByteArrayView(*bytes).isValidUtf8() &&
                                               !(search.skipNulText && bytes->contains('\0')));
        return out;
    }
    const auto text = decodeStrictUtf8(*bytes);
    if (!text || (search.skipNulText && text->contains(QChar(0)))) return out;
    out.searched = true;
    if (search.maybeInText && !search.maybeInText(*text)) return out;
    const QString relative = FolderPath::relativeChild(folder, path);
    qsizetype number = 0;
    for (QStringView line : QStringView(*text).split(u'\n')) {
        ++number;
        if (!search.matches(line)) continue;
        // Built in one block: a file of matching lines makes one string per line.
        const QString count = QString::number(number);
        QString text;
        text.reserve(relative.size() + count.size() + line.size() + 3);
        text.append(relative).append(u':').append(count).append(QLatin1StringView(": ")).append(line);
        out.lines.append(std::move(text));
        if (out.lines.size() >= search.maxLines) break;
    }
    return out;
}

FileHits searchOneFile(const QString& folder, const QString& rootReal, const index_disk::FolderReader& reader,
                       bool normalFolder, const QString& path, const ContentSearch& search) {
    int error = 0;
    QByteArray& buffer = readBuffer();
    if (const auto relative = belowFolder(folder, normalFolder, path)) {
        if (!reader.read(*relative, kTextFileLimit, buffer, &error)) return {};
    } else {
        auto read = index_disk::readRegular(path, rootReal, kTextFileLimit, &error);
        if (!read) return {};
        buffer = std::move(*read);
    }
    return matchBytes(folder, path, buffer, search);
}

}  // namespace

namespace {

// One folder of a search without a file cap: listed and its files read by one task, each
// sub-folder handed to a task of its own as it is listed, so listing and reading spread over the
// pool. `items` follows the listing: a file's lines, or a sub-folder in its place.
struct FolderJob {
    QString path;
    bool listed = false;  // the listing succeeded (written by the task, read once `done`)
    bool done = false;    // guarded by FolderSearch::mutex
    struct Item {
        FileHits file;
        FolderJob* folder = nullptr;
    };
    std::vector<Item> items;
};

class FolderSearch {
  public:
    FolderSearch(const QString& folder, const QString& rootReal, const index_disk::FolderReader& reader,
                 bool normalFolder, const ContentSearch& search)
        : _folder(folder),
          _rootReal(rootReal),
          _reader(reader),
          _normalFolder(normalFolder),
          _search(search) {}

    // The lines in listing order, as the one-thread walk would take them: a folder that cannot be
    // listed ends the walk there, marked failed.
    ContentHits run() {
        ContentHits hits;
        FolderJob* root = start(_folder);
        const bool complete = take(root, hits);
        if (!complete && hits.lines.size() < _search.maxLines) hits.failed = true;
        // The tasks still going read this search and its strings: they stop early and are waited for.
        _stop.store(true, std::memory_order_relaxed);
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [this] { return _outstanding == 0; });
        return hits;
    }

  private:
    FolderJob* start(const QString& path) {
        FolderJob* job = nullptr;
        {
            std::lock_guard lock(_mutex);
            _jobs.push_back(std::make_unique<FolderJob>());
            job = _jobs.back().get();
            ++_outstanding;
        }
        job->path = path;
        const bool isRoot = path == _folder;
        // The job and the task (made first) are handed over through the pool's queue.
        std::function<void()> task = [this, job, isRoot] {
            takeOver(&contentPool());
            list(job, isRoot);
        };
        handOff(&contentPool());
        contentPool().start(std::move(task));
        return job;
    }

    void list(FolderJob* job, bool isRoot) {
        if (!_stop.load(std::memory_order_relaxed)) {
            int error = 0;
            const auto children = index_disk::list(job->path, _rootReal, &error, isRoot);
            job->listed = children && !error;
            // The folder's files opened through its own descriptor, by name: one step of the kernel's
            // path walk per file instead of one per folder below the root. The folder itself is
            // opened beneath the root's descriptor.
            std::optional<index_disk::FolderReader> here;
            if (job->listed && !isRoot)
                if (const auto relative = belowFolder(_folder, _normalFolder, job->path))
                    here.emplace(_reader, *relative);
            if (job->listed) {
                for (const index_disk::Child& child : *children) {
                    if (_stop.load(std::memory_order_relaxed)) break;
                    if (child.directory) {
                        job->items.push_back({{}, start(child.path)});
                        continue;
                    }
                    // The listing's own type: links are passed over; the read checks size and kind.
                    if (child.symlink || !insideWalkedFolder(_folder, _normalFolder, child.path)) continue;
                    if (_search.wants && !_search.wants(child.path)) continue;
                    FileHits file;
                    if (here && !child.name.contains(u'\\')) {
                        int error = 0;
                        QByteArray& buffer = readBuffer();
                        if (!here->read(child.name, kTextFileLimit, buffer, &error)) continue;
                        file = matchBytes(_folder, child.path, buffer, _search);
                    } else {
                        file = searchOneFile(_folder, _rootReal, _reader, _normalFolder, child.path, _search);
                    }
                    if (!file.lines.isEmpty()) job->items.push_back({std::move(file), nullptr});
                }
            }
        }
        std::lock_guard lock(_mutex);
        job->done = true;
        --_outstanding;
        _changed.notify_all();
    }

    // False once a cap is reached or a listing failed.
    bool take(FolderJob* job, ContentHits& hits) {
        {
            std::unique_lock lock(_mutex);
            _changed.wait(lock, [job] { return job->done; });
        }
        if (!job->listed) return false;
        for (const FolderJob::Item& item : job->items) {
            if (item.folder) {
                if (!take(item.folder, hits)) return false;
                continue;
            }
            for (const QString& line : item.file.lines) {
                hits.lines.append(line);
                if (hits.lines.size() >= _search.maxLines) return false;
            }
        }
        return true;
    }

    const QString& _folder;
    const QString& _rootReal;
    const index_disk::FolderReader& _reader;
    const bool _normalFolder;
    const ContentSearch& _search;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<std::unique_ptr<FolderJob>> _jobs;
    int _outstanding = 0;
    std::atomic<bool> _stop{false};
};

}  // namespace

ContentHits searchContent(const QString& folder, const ContentSearch& search) {
    ContentHits hits;
    const auto anchored = index_disk::anchoredRoot(folder, search.grants);
    if (!anchored) {
        hits.failed = true;
        return hits;
    }
    const QString rootReal = *anchored;
    const bool normalFolder = FolderPath::normalize(folder) == folder;
    const index_disk::FolderReader reader(folder, rootReal);
    if (search.maxFiles < 0) return FolderSearch(folder, rootReal, reader, normalFolder, search).run();

    // A file cap reads in batches of no more than what is still allowed, so no file past the cap
    // is read.
    qsizetype searched = 0;
    bool stop = false;
    // Takes one file's lines in listing order; false once a cap is reached.
    const auto take = [&](const FileHits& file) {
        if (!file.searched) return true;
        if (searched >= search.maxFiles) return false;
        ++searched;
        for (const QString& line : file.lines) {
            hits.lines.append(line);
            if (hits.lines.size() >= search.maxLines) return false;
        }
        return true;
    };
    QList<QString> pending;
    const auto flushBatch = [&] {
        const QList<FileHits> found =
            QtConcurrent::blockingMapped(&contentPool(), pending, [&](const QString& path) {
                return searchOneFile(folder, rootReal, reader, normalFolder, path, search);
            });
        pending.clear();
        for (const FileHits& file : found) {
            if (!take(file)) {
                stop = true;
                return;
            }
        }
    };
    const bool ok = index_disk::walk(folder, rootReal, [&](const index_disk::Child& child) {
        // The listing's own type: links and folders are passed over; the read checks size and kind.
        if (child.directory || child.symlink || !insideWalkedFolder(folder, normalFolder, child.path))
            return true;
        if (search.wants && !search.wants(child.path)) return true;
        pending.append(child.path);
        const qsizetype batch = std::min(kBatch, std::max<qsizetype>(1, search.maxFiles - searched));
        if (pending.size() >= batch) flushBatch();
        return !stop;
    });
    if (!stop && !pending.isEmpty()) flushBatch();
    hits.failed = !ok;
    return hits;
}

namespace {

unsigned char asciiLower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// How common a byte is in text, lower for rarer: the two rarest bytes of a phrase are the ones
// tested first at every place, so few places get as far as the whole comparison.
int commonness(unsigned char c) {
    static constexpr char kLetters[] = "zqjxkvbpygfwmucldrhsnioate";  // rarest first
    if (c == ' ') return 100;
    if (c >= 'a' && c <= 'z') return 40 + int(std::strchr(kLetters, c) - kLetters) * 2;
    if (c >= '0' && c <= '9') return 50;
    if (c == '\n' || c == ',' || c == '.') return 60;
    return 20;
}

// Search for a lower-case ASCII needle in bytes of any letter case. Sixteen places at a time: two
// of the needle's bytes (its rarest) are compared at each place, a letter with its case folded, and
// only where both agree is the whole needle compared.
class CaseSearcher {
  public:
    explicit CaseSearcher(std::string needle) : _needle(std::move(needle)) {
        const size_t m = _needle.size();
        for (size_t j = 0; j < m; ++j) {
            const auto c = static_cast<unsigned char>(_needle[j]);
            if (commonness(c) < commonness(static_cast<unsigned char>(_needle[_first]))) _first = j;
        }
        _second = _first == 0 && m > 1 ? 1 : 0;
        for (size_t j = 0; j < m; ++j) {
            const auto c = static_cast<unsigned char>(_needle[j]);
            if (j != _first && commonness(c) < commonness(static_cast<unsigned char>(_needle[_second])))
                _second = j;
        }
    }

    bool foundIn(const char* text, size_t n) const {
        const size_t m = _needle.size();
        if (m == 0 || m > n) return m == 0;
        const auto* p = reinterpret_cast<const unsigned char*>(text);
        size_t i = 0;
#if defined(__SSE2__)
        // A letter's byte matched with 0x20 set: that makes both cases one, and what else it makes
        // equal is sorted out by the whole comparison.
        const auto fold = [](unsigned char c) { return char(c >= 'a' && c <= 'z' ? 0x20 : 0); };
        const auto c1 = static_cast<unsigned char>(_needle[_first]);
        const auto c2 = static_cast<unsigned char>(_needle[_second]);
        const __m128i want1 = _mm_set1_epi8(char(c1)), fold1 = _mm_set1_epi8(fold(c1));
        const __m128i want2 = _mm_set1_epi8(char(c2)), fold2 = _mm_set1_epi8(fold(c2));
        // Each block's sixteen places all have the whole needle inside the text.
        for (; i + 15 + m <= n; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + _first));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + _second));
            unsigned mask =
                unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, fold1), want1),
                                                         _mm_cmpeq_epi8(_mm_or_si128(b, fold2), want2))));
            while (mask != 0) {
                if (equalAt(p + i + size_t(__builtin_ctz(mask)))) return true;
                mask &= mask - 1;
            }
        }
#endif
        for (; i + m <= n; ++i)
            if (equalAt(p + i)) return true;
        return false;
    }

  private:
    bool equalAt(const unsigned char* at) const {
        for (size_t j = 0; j < _needle.size(); ++j)
            if (asciiLower(at[j]) != static_cast<unsigned char>(_needle[j])) return false;
        return true;
    }

    std::string _needle;
    size_t _first = 0;
    size_t _second = 0;
};

}  // namespace

void setPhrase(ContentSearch& search, const QString& phrase) {
    const QString lowered = phrase.toLower();
    search.matches = [lowered](QStringView line) { return line.toString().toLower().contains(lowered); };
    bool ascii = !lowered.isEmpty();
    for (QChar c : lowered) ascii = ascii && c.unicode() < 0x80;
    if (!ascii) return;
    // An ASCII phrase can only be in a line whose bytes hold it, letter case aside, unless the text
    // has one of the two characters whose lower case is ASCII (KELVIN SIGN, capital I with dot above).
    const auto searcher = std::make_shared<const CaseSearcher>(lowered.toStdString());
    search.maybeInBytes = [searcher](QByteArrayView bytes) {
        if (searcher->foundIn(bytes.data(), size_t(bytes.size()))) return true;
        const std::string_view view(bytes.data(), size_t(bytes.size()));
        return view.find("\xE2\x84\xAA") != std::string_view::npos ||
               view.find("\xC4\xB0") != std::string_view::npos;
    };
}

QList<QByteArray> requiredLiterals(const QString& pattern) {
    QList<QByteArray> out;
    QString run;
    bool plain = true;  // the run holds no surrogate (a quantifier may apply to half a pair)
    const auto end = [&] {
        if (run.size() >= 2 && plain) out.append(run.toUtf8());
        run.clear();
        plain = true;
    };
    const qsizetype n = pattern.size();
    // From a '[' to just past its ']' ("[]" is an empty class, as in JS), or -1 when it never closes.
    const auto skipClass = [&](qsizetype i) -> qsizetype {
        for (++i; i < n; ++i) {
            if (pattern[i] == u'\\') {
                ++i;
            } else if (pattern[i] == u']') {
                return i + 1;
            }
        }
        return -1;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = pattern[i];
        switch (c.unicode()) {
            case u'|':
                return {};  // either side may match alone
            case u')':
                return {};
            case u'(': {
                // A group (look-arounds included) is passed over whole: what it needs may be optional.
                int depth = 0;
                qsizetype j = i;
                for (; j < n; ++j) {
                    const QChar g = pattern[j];
                    if (g == u'\\') {
                        ++j;
                    } else if (g == u'[') {
                        const qsizetype k = skipClass(j);
                        if (k < 0) return {};
                        j = k - 1;
                    } else if (g == u'(') {
                        ++depth;
                    } else if (g == u')' && --depth == 0) {
                        break;
                    }
                }
                if (j >= n) return {};
                end();
                i = j + 1;
                continue;
            }
            case u'[': {
                const qsizetype k = skipClass(i);
                if (k < 0) return {};
                end();
                i = k;
                continue;
            }
            case u'\\': {
                if (i + 1 >= n) return {};
                const QChar e = pattern[i + 1];
                // Letters and digits after a backslash are classes, anchors, escapes or references.
                if (e.unicode() < 0x80 && (e.isLetterOrNumber() || e == u'_')) {
                    end();
                } else {
                    run.append(e);
                    if (e.isSurrogate()) plain = false;
                }
                i += 2;
                continue;
            }
            case u'*':
            case u'?':
            case u'{': {
                // The atom before may be absent: it leaves the run. A bound "{n}", "{n,}" or
                // "{n,m}" is passed over; any other '{' stands for itself and only ends the run.
                if (!run.isEmpty()) run.chop(1);
                end();
                qsizetype j = i + 1;
                if (c == u'{') {
                    while (j < n && (pattern[j].isDigit() || pattern[j] == u',')) ++j;
                    j = j < n && pattern[j] == u'}' && j > i + 1 ? j + 1 : i + 1;
                }
                i = j;
                continue;
            }
            case u'+':
                // The atom before is there at least once, but what follows need not touch it.
                end();
                ++i;
                continue;
            case u'.':
            case u'^':
            case u'$':
                end();
                ++i;
                continue;
            default:
                run.append(c);
                if (c.isSurrogate()) plain = false;
                ++i;
        }
    }
    end();
    return out;
}

void setPattern(ContentSearch& search, const QString& pattern) {
    const auto regex = std::make_shared<const Regex>(pattern);
    // The line read in place: the match made from it ends inside the call.
    search.matches = [regex](QStringView line) {
        return regex->test(QString::fromRawData(line.data(), line.size()), 0);
    };
    // The literal runs every match holds, looked for in the raw bytes before any decoding: their
    // UTF-8 form is in the bytes of a valid UTF-8 text exactly when the text holds them.
    if (regex->isValid()) {
        const QList<QByteArray> literals = requiredLiterals(pattern);
        if (!literals.isEmpty()) {
            search.maybeInBytes = [literals](QByteArrayView bytes) {
                for (const QByteArray& l : literals)
                    if (!::memmem(bytes.data(), size_t(bytes.size()), l.constData(), size_t(l.size())))
                        return false;
                return true;
            };
        }
    }
    // One multi-line search of the whole text finds a match wherever a line has one, except through a
    // look-behind that tests the start of the text; such patterns are tested line by line only.
    if (pattern.contains(QStringLiteral("(?<"))) return;
    const auto whole = std::make_shared<const Regex>(pattern, QStringLiteral("m"));
    if (!whole->isValid()) return;
    search.maybeInText = [whole](const QString& text) {
        // A copy per call: the limit flag is per object, and files are tested on several threads.
        const Regex local = *whole;
        return local.test(text, 0) || local.lastExecHitLimit();
    };
}

SearchFileContentTool::SearchFileContentTool(GrantFolderProvider grants,
                                             std::shared_ptr<DirectoryFileIndex> index)
    : DesktopFolderTool(std::move(grants)), _index(std::move(index)) {}

std::optional<QString> SearchFileContentTool::refusal(const ToolArguments& arguments) const {
    if (!pathArgument(arguments)) return QStringLiteral("Missing required \"path\" argument.");
    if (!queryOf(arguments, "phrase")) return QStringLiteral("Missing required \"query\" argument.");
    const PlacedFile placed = placeReadTarget(*this, arguments, true);
    if (placed.refusal || !placed.path) return placed.refusal;
    const auto entry = contained::probe(*placed.path);
    if (entry.kind == contained::EntryKind::error) return QStringLiteral("Cannot read that file.");
    if (entry.kind != contained::EntryKind::regular) return QStringLiteral("File not found: ") + *placed.path;
    if (entry.size > kTextFileLimit) return QStringLiteral("File is larger than 1 MB.");
    return std::nullopt;
}

QList<FolderApproval> SearchFileContentTool::approvalTargets(const ToolArguments& arguments) const {
    if (refusal(arguments)) return {};
    return readOf(placeReadTarget(*this, arguments, true).parent);
}

QCoro::Task<AgentToolResult> SearchFileContentTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const PlacedFile placed = placeReadTarget(*this, arguments, true);
    if (!placed.path) co_return AgentToolResult::failure(QStringLiteral("Cannot read that file."));
    const QString path = *placed.path;
    const QString query = *queryOf(arguments, "phrase");
    std::optional<QString> text;
    if (_index) {
        auto stored = _index->storedText(path);
        text = co_await stored;
    }
    if (!text) {
        auto work = onPool(*QThreadPool::globalInstance(), [this, path] { return readLimited(path); });
        text = co_await work;
    }
    if (!text) co_return AgentToolResult::failure(QStringLiteral("Cannot read that file."));
    const QString lowered = query.toLower();
    const QStringList lines = text->split(u'\n');
    QStringList snippets;
    for (qsizetype i = 0; i < lines.size() && snippets.size() < kSnippets; ++i) {
        if (!lines[i].toLower().contains(lowered)) continue;
        snippets.append(QString::number(i + 1) + QStringLiteral(": ") + (i > 0 ? lines[i - 1] : QString()) +
                        u'\n' + lines[i] + u'\n' + (i + 1 < lines.size() ? lines[i + 1] : QString()));
    }
    Json data = Json::object();
    data["path"] = json::toStdString(path);
    data["query"] = json::toStdString(query);
    data["count"] = qint64(snippets.size());
    co_return AgentToolResult::ok(snippets.isEmpty()
                                      ? QStringLiteral("No matches for \"") + query + QStringLiteral("\".")
                                      : snippets.join(QStringLiteral("\n---\n")),
                                  std::move(data));
}

namespace {

// What regex_search_files and search_documents search for: the data's key and text, the message
// before the quoted text when nothing matched, and the search's settings besides the grants.
struct FolderSearchWords {
    const char* key;
    QString text;
    QString none;
    std::function<void(ContentSearch&)> configure;
};

// The lines of the text files below the placed folder, searched off the UI thread.
QCoro::Task<AgentToolResult> searchedFolder(std::optional<QString> folder, QStringList grants,
                                            FolderSearchWords what) {
    if (!folder) co_return AgentToolResult::failure(QStringLiteral("Cannot search that folder."));
    const QString root = *folder;
    auto work = onPool(*QThreadPool::globalInstance(), [root, grants, configure = what.configure] {
        ContentSearch search;
        search.grants = grants;
        configure(search);
        return searchContent(root, search);
    });
    const ContentHits hits = co_await work;
    if (hits.failed && hits.lines.isEmpty())
        co_return AgentToolResult::failure(QStringLiteral("Cannot search that folder."));
    Json data = Json::object();
    data[what.key] = json::toStdString(what.text);
    data["folder"] = json::toStdString(root);
    data["results"] = json::stringArray(hits.lines);
    data["count"] = qint64(hits.lines.size());
    co_return AgentToolResult::ok(
        hits.lines.isEmpty() ? what.none + what.text + QStringLiteral("\".") : hits.lines.join(u'\n'),
        std::move(data));
}

}  // namespace

QList<FolderApproval> FolderSearchTool::approvalTargets(const ToolArguments& arguments) const {
    if (refusal(arguments)) return {};
    return readOf(placeFolder(*this, arguments, true, false).folder);
}

std::optional<QString> RegexSearchFilesTool::refusal(const ToolArguments& arguments) const {
    const auto pattern = patternOf(arguments);
    if (!pattern) return QStringLiteral("Missing required \"pattern\" argument.");
    if (!Regex(*pattern).isValid()) return QStringLiteral("That pattern is not a valid regular expression.");
    return placeFolder(*this, arguments, true, false).refusal;
}

QCoro::Task<AgentToolResult> RegexSearchFilesTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const QString pattern = *patternOf(arguments);
    auto searching = searchedFolder(
        placeFolder(*this, arguments, true, false).folder, grantFolders(),
        {"pattern", pattern, QStringLiteral("No matches for \""), [pattern](ContentSearch& search) {
             setPattern(search, pattern);
             search.maxFiles = 200;
             search.skipNulText = true;
         }});
    co_return co_await searching;
}

std::optional<QString> SearchDocumentsTool::refusal(const ToolArguments& arguments) const {
    if (!queryOf(arguments, "phrase")) return QStringLiteral("Missing required \"query\" argument.");
    return placeFolder(*this, arguments, true, false).refusal;
}

QCoro::Task<AgentToolResult> SearchDocumentsTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const QString query = *queryOf(arguments, "phrase");
    auto searching = searchedFolder(
        placeFolder(*this, arguments, true, false).folder, grantFolders(),
        {"query", query, QStringLiteral("No documents matched \""), [query](ContentSearch& search) {
             search.wants = [](const QString& path) { return endsWithDocumentExtension(path); };
             setPhrase(search, query);
         }});
    co_return co_await searching;
}

}  // namespace tovik::rovivod_ai
