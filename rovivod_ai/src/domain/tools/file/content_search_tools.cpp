#include "rovivod_ai/src/domain/tools/file/content_search_tools.h"

#include "platform/json/json.h"
#include "platform/regex/regex.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/index/directory_file_index.h"
#include "rovivod_ai/src/domain/index/index_disk.h"
#include "rovivod_ai/src/domain/tools/file/contained_files.h"
#include "rovivod_ai/src/domain/tools/file/folder_tool_support.h"
#include "rovivod_ai/src/domain/tools/file/text_reading_tools.h"

#include <sys/stat.h>

#include <functional>
#include <string_view>

#include <QCoroFuture>
#include <QFile>
#include <QtConcurrent>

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

}  // namespace

ContentHits searchContent(const QString& folder, const ContentSearch& search) {
    ContentHits hits;
    qsizetype searched = 0;
    QList<QString> pending;
    bool stop = false;
    // Reads and matches the pending files in parallel, then takes their lines in listing order.
    const auto flush = [&] {
        const QList<FileHits> found = QtConcurrent::blockingMapped(pending, [&](const QString& path) {
            FileHits out;
            int error = 0;
            const auto bytes = index_disk::readRegular(path, kTextFileLimit, &error);
            if (!bytes) return out;
            if (search.maybeInBytes && search.maxFiles < 0 && !search.maybeInBytes(*bytes)) {
                out.searched = true;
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
                out.lines.append(relative + u':' + QString::number(number) + QStringLiteral(": ") +
                                 line.toString());
                if (out.lines.size() >= search.maxLines) break;
            }
            return out;
        });
        pending.clear();
        for (const FileHits& file : found) {
            if (!file.searched) continue;
            if (search.maxFiles >= 0 && searched >= search.maxFiles) {
                stop = true;
                return;
            }
            ++searched;
            for (const QString& line : file.lines) {
                hits.lines.append(line);
                if (hits.lines.size() >= search.maxLines) {
                    stop = true;
                    return;
                }
            }
        }
    };
    const bool ok = index_disk::walk(folder, [&](const index_disk::Child& child) {
        // The listing's own type: links and folders are passed over; the read checks size and kind.
        if (child.directory || child.symlink || !FolderPath::covers(folder, child.path)) return true;
        if (search.wants && !search.wants(child.path)) return true;
        pending.append(child.path);
        // A file cap reads no more than what is still allowed at once.
        const qsizetype batch = search.maxFiles >= 0
                                    ? std::min(kBatch, std::max<qsizetype>(1, search.maxFiles - searched))
                                    : kBatch;
        if (pending.size() >= batch) flush();
        return !stop;
    });
    if (!stop && !pending.isEmpty()) flush();
    hits.failed = !ok;
    return hits;
}

namespace {

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
struct CaseHash {
    size_t operator()(char c) const { return size_t(static_cast<unsigned char>(asciiLower(c))); }
};
struct CaseEqual {
    bool operator()(char a, char b) const { return asciiLower(a) == asciiLower(b); }
};
using CaseSearcher = std::boyer_moore_horspool_searcher<const char*, CaseHash, CaseEqual>;

}  // namespace

void setPhrase(ContentSearch& search, const QString& phrase) {
    const QString lowered = phrase.toLower();
    search.matches = [lowered](QStringView line) { return line.toString().toLower().contains(lowered); };
    bool ascii = !lowered.isEmpty();
    for (QChar c : lowered) ascii = ascii && c.unicode() < 0x80;
    if (!ascii) return;
    // An ASCII phrase can only be in a line whose bytes hold it, letter case aside, unless the text
    // has one of the two characters whose lower case is ASCII (KELVIN SIGN, capital I with dot above).
    const auto needle = std::make_shared<const std::string>(lowered.toStdString());
    const auto searcher = std::make_shared<const CaseSearcher>(
        needle->data(), needle->data() + needle->size(), CaseHash{}, CaseEqual{});
    search.maybeInBytes = [needle, searcher](QByteArrayView bytes) {
        const char* begin = bytes.data();
        const char* end = begin + bytes.size();
        if ((*searcher)(begin, end).first != end) return true;
        const std::string_view view(begin, size_t(bytes.size()));
        return view.find("\xE2\x84\xAA") != std::string_view::npos ||
               view.find("\xC4\xB0") != std::string_view::npos;
    };
}

void setPattern(ContentSearch& search, const QString& pattern) {
    const auto regex = std::make_shared<const Regex>(pattern);
    search.matches = [regex](QStringView line) { return regex->test(line.toString(), 0); };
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
        auto work = QtConcurrent::run([this, path] { return readLimited(path); });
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

std::optional<QString> RegexSearchFilesTool::refusal(const ToolArguments& arguments) const {
    const auto pattern = patternOf(arguments);
    if (!pattern) return QStringLiteral("Missing required \"pattern\" argument.");
    if (!Regex(*pattern).isValid()) return QStringLiteral("That pattern is not a valid regular expression.");
    return placeFolder(*this, arguments, true, false).refusal;
}

QList<FolderApproval> RegexSearchFilesTool::approvalTargets(const ToolArguments& arguments) const {
    if (refusal(arguments)) return {};
    return readOf(placeFolder(*this, arguments, true, false).folder);
}

QCoro::Task<AgentToolResult> RegexSearchFilesTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const auto folder = placeFolder(*this, arguments, true, false).folder;
    if (!folder) co_return AgentToolResult::failure(QStringLiteral("Cannot search that folder."));
    const QString pattern = *patternOf(arguments);
    const QString root = *folder;
    auto work = QtConcurrent::run([root, pattern] {
        ContentSearch search;
        setPattern(search, pattern);
        search.maxFiles = 200;
        search.skipNulText = true;
        return searchContent(root, search);
    });
    const ContentHits hits = co_await work;
    if (hits.failed && hits.lines.isEmpty())
        co_return AgentToolResult::failure(QStringLiteral("Cannot search that folder."));
    Json data = Json::object();
    data["pattern"] = json::toStdString(pattern);
    data["folder"] = json::toStdString(root);
    data["results"] = json::stringArray(hits.lines);
    data["count"] = qint64(hits.lines.size());
    co_return AgentToolResult::ok(hits.lines.isEmpty()
                                      ? QStringLiteral("No matches for \"") + pattern + QStringLiteral("\".")
                                      : hits.lines.join(u'\n'),
                                  std::move(data));
}

std::optional<QString> SearchDocumentsTool::refusal(const ToolArguments& arguments) const {
    if (!queryOf(arguments, "phrase")) return QStringLiteral("Missing required \"query\" argument.");
    return placeFolder(*this, arguments, true, false).refusal;
}

QList<FolderApproval> SearchDocumentsTool::approvalTargets(const ToolArguments& arguments) const {
    if (refusal(arguments)) return {};
    return readOf(placeFolder(*this, arguments, true, false).folder);
}

QCoro::Task<AgentToolResult> SearchDocumentsTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const auto folder = placeFolder(*this, arguments, true, false).folder;
    if (!folder) co_return AgentToolResult::failure(QStringLiteral("Cannot search that folder."));
    const QString query = *queryOf(arguments, "phrase");
    const QString root = *folder;
    auto work = QtConcurrent::run([root, query] {
        ContentSearch search;
        search.wants = [](const QString& path) { return endsWithDocumentExtension(path); };
        setPhrase(search, query);
        return searchContent(root, search);
    });
    const ContentHits hits = co_await work;
    if (hits.failed && hits.lines.isEmpty())
        co_return AgentToolResult::failure(QStringLiteral("Cannot search that folder."));
    Json data = Json::object();
    data["query"] = json::toStdString(query);
    data["folder"] = json::toStdString(root);
    data["results"] = json::stringArray(hits.lines);
    data["count"] = qint64(hits.lines.size());
    co_return AgentToolResult::ok(
        hits.lines.isEmpty() ? QStringLiteral("No documents matched \"") + query + QStringLiteral("\".")
                             : hits.lines.join(u'\n'),
        std::move(data));
}

}  // namespace tovik::rovivod_ai
