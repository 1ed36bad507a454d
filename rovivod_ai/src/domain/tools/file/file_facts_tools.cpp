/*
 * Answers questions about one path without returning its content: kind, size, times, a MIME type
 * taken from the extension, and a checksum. Each refusal places the path argument, checks that the
 * folder concerned may be read, and only then tells whether the entry is there. approvalTargets
 * builds on that refusal and asks for nothing when the call would be refused, and execute runs it
 * once more before reading. The kind comes from lstat on the entry itself, while sizes and times
 * come through followed(), which is bounded by the granted folders. Only hashing is sent to the
 * thread pool.
 */
#include "rovivod_ai/src/domain/tools/file/file_reading_tools.h"

#include "platform/async/pool_task.h"
#include "platform/json/json.h"
#include "rovivod_ai/src/domain/index/index_disk.h"
#include "rovivod_ai/src/domain/tools/file/folder_tool_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QThreadPool>

namespace tovik::rovivod_ai {

namespace {

// The status a tool may report: a link's target only when it stays inside the link's folder tree
// as it really is, so nothing about a file outside the granted folders comes back.
std::optional<index_disk::Status> followed(const QString& path, const QStringList& grants) {
    const auto parent = DesktopFolderTool::parentOf(path);
    if (!parent) return std::nullopt;
    const auto rootReal = heldFolder(*parent, grants);
    // A folder that the grants do not hold gives a default Status instead of none. Callers go on
    // to test `exists` on it, whereas none makes them answer "Cannot access that path."
    if (!rootReal) return index_disk::Status{};
    return index_disk::status(path, *rootReal);
}

// lstat judges the entry itself, so a symbolic link to a folder is "link" and not "directory". An
// empty result stands for a failed lstat and also for sockets, FIFOs and devices.
QString fileFactsKindOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return {};
    if (S_ISREG(st.st_mode)) return QStringLiteral("file");
    if (S_ISDIR(st.st_mode)) return QStringLiteral("directory");
    if (S_ISLNK(st.st_mode)) return QStringLiteral("link");
    return {};
}

QString timeText(qint64 millis) {
    // Splits milliseconds into whole seconds and the rest in nanoseconds: 1500 becomes 1 and
    // 500'000'000.
    return localTimeText(millis / 1000, (millis % 1000) * 1'000'000);
}

std::optional<QString> algorithmOf(const ToolArguments& arguments) {
    if (!arguments.is_object()) return std::nullopt;
    const auto it = arguments.find("algorithm");
    if (it == arguments.end() || !it->is_string()) return std::nullopt;
    // Spaces around the name and its case do not matter, so " SHA256 " is taken as "sha256"; a
    // spelling such as "sha-256" gives none. The normalized name is also what the result reports.
    const QString a = json::toQString(it->get_ref<const std::string&>()).trimmed().toLower();
    if (a == u"sha256" || a == u"sha1" || a == u"md5") return a;
    return std::nullopt;
}

}  // namespace

QList<FolderApproval> FileFactsTool::approvalTargets(const ToolArguments& arguments) const {
    if (refusal(arguments)) return {};
    const auto path = placePathArgument(arguments).path;
    if (!path) return {};
    // A folder is asked for itself, anything else through the folder that holds it. A link to a
    // folder counts as an entry of its parent here.
    return readOf(fileFactsKindOf(*path) == u"directory" ? path : parentOf(path));
}

std::optional<QString> FileInfoTool::refusal(const ToolArguments& arguments) const {
    const PlacedPath t = placePathArgument(arguments);
    // A path can be missing without a refusal text. None is returned then, so execute has to test
    // the path again before it uses it.
    if (t.refusal || !t.path) return t.refusal;
    const auto st = followed(*t.path, grantFolders());
    const bool folder = st && st->exists && fileFactsKindOf(*t.path) == u"directory";
    // The folder's read access is judged before the missing entry is reported, so the answer does
    // not reveal what exists in a folder that may not be read.
    if (auto r = readFolderRefusal(folder ? t.path : parentOf(t.path), false)) return r;
    if (!st || !st->exists) return QStringLiteral("Path does not exist: ") + *t.path;
    return std::nullopt;
}

QCoro::Task<AgentToolResult> FileInfoTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const PlacedPath t = placePathArgument(arguments);
    if (!t.path) co_return AgentToolResult::failure(QStringLiteral("Cannot access that path."));
    // Read afresh, since the entry can vanish between the refusal check and this point.
    const auto st = followed(*t.path, grantFolders());
    if (!st) co_return AgentToolResult::failure(QStringLiteral("Cannot access that path."));
    if (!st->exists) co_return AgentToolResult::failure(QStringLiteral("Path does not exist: ") + *t.path);
    Json data = Json::object();
    data["path"] = json::toStdString(*t.path);
    if (fileFactsKindOf(*t.path) == u"directory") {
        data["type"] = "directory";
        co_return AgentToolResult::ok(QStringLiteral("directory modified ") + timeText(st->modified),
                                      std::move(data));
    }
    data["type"] = "file";
    data["size"] = st->size;
    co_return AgentToolResult::ok(QStringLiteral("file ") + QString::number(st->size) +
                                      QStringLiteral(" bytes modified ") + timeText(st->modified),
                                  std::move(data));
}

// Goes by the extension after the last dot, ignoring case, and never opens the file. An extension
// that is not in the table gives application/octet-stream.
QString GetFileMetadataTool::mimeType(const QString& path) {
    static const QHash<QString, QString> table = {
        {"txt", "text/plain"},        {"text", "text/plain"},        {"log", "text/plain"},
        {"md", "text/markdown"},      {"markdown", "text/markdown"}, {"html", "text/html"},
        {"htm", "text/html"},         {"css", "text/css"},           {"csv", "text/csv"},
        {"json", "application/json"}, {"pdf", "application/pdf"},    {"xml", "application/xml"},
        {"zip", "application/zip"},   {"png", "image/png"},          {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},       {"gif", "image/gif"},          {"webp", "image/webp"},
        {"svg", "image/svg+xml"},     {"mp3", "audio/mpeg"},         {"wav", "audio/wav"},
        {"mp4", "video/mp4"},         {"dart", "text/x-dart"},
    };
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot before the last slash belongs to a folder name: "/a.b/readme" has no extension, while
    // "/a.b/readme.MD" looks up "md".
    if (dot < 0 || dot < path.lastIndexOf(u'/')) return QStringLiteral("application/octet-stream");
    return table.value(path.mid(dot + 1).toLower(), QStringLiteral("application/octet-stream"));
}

std::optional<QString> GetFileMetadataTool::refusal(const ToolArguments& arguments) const {
    const PlacedPath t = placePathArgument(arguments);
    if (t.refusal || !t.path) return t.refusal;
    // The kind is taken without following links, so a link whose target is gone still counts as
    // existing and is not refused; execute then reports it with placeholder values.
    const QString kind = fileFactsKindOf(*t.path);
    if (auto r = readFolderRefusal(kind == u"directory" ? t.path : parentOf(t.path), false)) return r;
    if (kind.isEmpty()) return QStringLiteral("Path does not exist: ") + *t.path;
    return std::nullopt;
}

QCoro::Task<AgentToolResult> GetFileMetadataTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const PlacedPath t = placePathArgument(arguments);
    if (!t.path) co_return AgentToolResult::failure(QStringLiteral("Cannot access that path."));
    const QString path = *t.path;
    const QString kind = fileFactsKindOf(path);
    if (kind.isEmpty()) co_return AgentToolResult::failure(QStringLiteral("Path does not exist: ") + path);
    // These values stay as they are when the status below says that the entry does not exist.
    qint64 size = -1, changed = 0, modified = 0;
    const auto shown = followed(path, grantFolders());
    if (!shown) co_return AgentToolResult::failure(QStringLiteral("Cannot access that path."));
    if (shown->exists) {
        size = shown->size;
        changed = shown->changed;
        modified = shown->modified;
    }
    // A link that leads nowhere (or out) reads as a missing entry: size -1, both times the epoch in UTC.
    const auto text = [&](qint64 millis) {
        // Both times go through this one test, so a missing target shows 1970-01-01T00:00:00.000Z
        // whatever the local time zone is.
        return shown->exists ? timeText(millis)
                             : QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)
                                       .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
                                   u'Z';
    };
    // Folders and links get an empty MIME type, even when their name ends in a known extension.
    const QString mime = kind == u"file" ? mimeType(path) : QString();
    Json data = Json::object();
    data["path"] = json::toStdString(path);
    data["kind"] = json::toStdString(kind);
    data["bytes"] = size;
    // The value is the status's `changed` time, so it is a change time that goes out under this
    // key.
    data["createdAt"] = json::toStdString(text(changed));
    data["modifiedAt"] = json::toStdString(text(modified));
    data["mimeType"] = json::toStdString(mime);
    co_return AgentToolResult::ok(kind + u' ' + path + u' ' + QString::number(size) +
                                      QStringLiteral(" bytes mime ") + mime + QStringLiteral(" created ") +
                                      text(changed) + QStringLiteral(" modified ") + text(modified),
                                  std::move(data));
}

std::optional<QString> GetFileHashTool::refusal(const ToolArguments& arguments) const {
    // The arguments are checked before the path is placed or the disk is touched, so a call with a
    // bad algorithm gets the same answer whether or not the file exists.
    if (!pathArgument(arguments)) return QStringLiteral("Missing required \"path\" argument.");
    if (!algorithmOf(arguments))
        return QStringLiteral("Missing or unsupported \"algorithm\". Use sha256, sha1, or md5.");
    const PlacedPath t = placePathArgument(arguments);
    if (t.refusal || !t.path) return t.refusal;
    if (auto r = readFolderRefusal(parentOf(t.path), false)) return r;
    // Only an entry that lstat calls a regular file passes. Links are refused here, even when they
    // lead to a file, and so are folders.
    if (fileFactsKindOf(*t.path) != u"file") return QStringLiteral("Path is not a file: ") + *t.path;
    return std::nullopt;
}

QList<FolderApproval> GetFileHashTool::approvalTargets(const ToolArguments& arguments) const {
    if (refusal(arguments)) return {};
    // The parent is enough, because the refusal above has already ruled out folders.
    return readOf(parentOf(placePathArgument(arguments).path));
}

QCoro::Task<AgentToolResult> GetFileHashTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const PlacedPath t = placePathArgument(arguments);
    if (!t.path) co_return AgentToolResult::failure(QStringLiteral("Cannot access that path."));
    // Dereferencing the algorithm is valid only because the refusal has already returned for an
    // unknown one.
    const QString path = *t.path, algorithm = *algorithmOf(arguments);
    // The grants are fetched before the work is queued, and the lambda captures path, algorithm
    // and grants by value, so the worker does not use the tool object.
    const QStringList grants = grantFolders();
    auto work =
        onPool(*QThreadPool::globalInstance(), [path, algorithm, grants]() -> std::optional<QByteArray> {
            // SHA-256 can be the fallback because algorithmOf lets just three names through.
            const auto kind = algorithm == u"sha1"  ? QCryptographicHash::Sha1
                              : algorithm == u"md5" ? QCryptographicHash::Md5
                                                    : QCryptographicHash::Sha256;
            const auto parent = parentOf(path);
            // The folder is checked against the grants again on the worker, right before the file
            // is read. A folder no longer held ends as none, which becomes the access failure
            // below.
            const auto rootReal = parent ? heldFolder(*parent, grants) : std::nullopt;
            if (!rootReal) return std::nullopt;
            const auto digest = digestOf(path, *rootReal, kind);
            if (!digest) return std::nullopt;
            // Two hex digits per byte: 64 characters for SHA-256, 40 for SHA-1 and 32 for MD5.
            return digest->toHex();
        });
    const auto digest = co_await work;
    if (!digest) co_return AgentToolResult::failure(QStringLiteral("Cannot access that path."));
    Json data = Json::object();
    data["path"] = json::toStdString(path);
    data["algorithm"] = json::toStdString(algorithm);
    data["hash"] = digest->toStdString();
    co_return AgentToolResult::ok(algorithm + u' ' + path + u' ' + QString::fromLatin1(*digest),
                                  std::move(data));
}

}  // namespace tovik::rovivod_ai
