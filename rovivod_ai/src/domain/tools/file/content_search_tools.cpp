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

#include <QCoroFuture>
#include <QFile>
#include <QtConcurrent>

namespace tovik::rovivod_ai {

namespace {

constexpr qint64 kTextLimit = 1'048'576;
constexpr qsizetype kSnippets = 10;
constexpr qsizetype kBatch = 256;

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

Json textList(const QStringList& list) {
    Json out = Json::array();
    for (const QString& s : list) out.push_back(json::toStdString(s));
    return out;
}

bool endsWithDocumentExtension(const QString& path) {
    const QString lower = path.toLower();
    for (const char* ext : {".txt", ".md", ".markdown", ".csv", ".json", ".log"})
        if (lower.endsWith(QLatin1String(ext))) return true;
    return false;
}

// A file read for a search: its text, or none when it is too large, not UTF-8 or unreadable.
struct ReadFile {
    QString relative;
    std::optional<QString> text;
};

}  // namespace

ContentHits searchContent(const QString& folder, const ContentSearch& search) {
    ContentHits hits;
    qsizetype searched = 0;
    QList<QString> pending;
    bool stop = false;
    // Reads the pending files in parallel and matches them in listing order.
    const auto flush = [&] {
        const QList<ReadFile> read = QtConcurrent::blockingMapped(pending, [&folder](const QString& path) {
            ReadFile out{FolderPath::relativeChild(folder, path), std::nullopt};
            int error = 0;
            if (auto bytes = index_disk::readRegular(path, kTextLimit, &error))
                out.text = decodeStrictUtf8(*bytes);
            return out;
        });
        pending.clear();
        for (const ReadFile& file : read) {
            if (!file.text || (search.skipNulText && file.text->contains(QChar(0)))) continue;
            if (search.maxFiles >= 0 && searched >= search.maxFiles) {
                stop = true;
                return;
            }
            ++searched;
            qsizetype number = 0;
            for (QStringView line : QStringView(*file.text).split(u'\n')) {
                ++number;
                const QString text = line.toString();
                if (!search.matches(text)) continue;
                hits.lines.append(file.relative + u':' + QString::number(number) + QStringLiteral(": ") +
                                  text);
                if (hits.lines.size() >= search.maxLines) {
                    stop = true;
                    return;
                }
            }
        }
    };
    const bool ok = index_disk::walk(folder, [&](const index_disk::Child& child) {
        if (child.directory || child.symlink || !FolderPath::covers(folder, child.path)) return true;
        struct stat st {};
        if (::lstat(QFile::encodeName(child.path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
        if (st.st_size > kTextLimit || (search.wants && !search.wants(child.path, qint64(st.st_size))))
            return true;
        pending.append(child.path);
        // A file cap reads one batch at a time no larger than what is still allowed.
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
    if (entry.size > kTextLimit) return QStringLiteral("File is larger than 1 MB.");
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
        const Regex regex(pattern);
        ContentSearch search;
        search.matches = [&regex](const QString& line) { return regex.test(line, 0); };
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
    data["results"] = textList(hits.lines);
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
        const QString lowered = query.toLower();
        ContentSearch search;
        search.wants = [](const QString& path, qint64) { return endsWithDocumentExtension(path); };
        search.matches = [lowered](const QString& line) {
            return line.contains(lowered, Qt::CaseInsensitive);
        };
        return searchContent(root, search);
    });
    const ContentHits hits = co_await work;
    if (hits.failed && hits.lines.isEmpty())
        co_return AgentToolResult::failure(QStringLiteral("Cannot search that folder."));
    Json data = Json::object();
    data["query"] = json::toStdString(query);
    data["folder"] = json::toStdString(root);
    data["results"] = textList(hits.lines);
    data["count"] = qint64(hits.lines.size());
    co_return AgentToolResult::ok(
        hits.lines.isEmpty() ? QStringLiteral("No documents matched \"") + query + QStringLiteral("\".")
                             : hits.lines.join(u'\n'),
        std::move(data));
}

}  // namespace tovik::rovivod_ai
