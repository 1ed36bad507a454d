#include "host/scoped_folder_access_channel.h"

#include "host/bookmark_key.h"
#include "host/folder_bookmark.h"

#include <stdlib.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include <algorithm>

namespace tovik::host {

namespace {

bool isText(const QVariant& v) {
    return v.metaType().id() == QMetaType::QString;
}

QString cleanAbsolute(const QString& path) {
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

std::optional<QString> realPath(const QString& path) {
    char* resolved = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!resolved) return std::nullopt;
    const QString out = QFile::decodeName(resolved);
    ::free(resolved);
    return out;
}

// The path as the file system will resolve it: its longest existing prefix with every symbolic
// link and ".." resolved in order (a ".." after a link leaves the link's target, not the link),
// then the part that does not exist yet, cleaned.
QString canonicalPath(const QString& path) {
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path);
    QStringList parts = absolute.split(u'/', Qt::SkipEmptyParts);
    QStringList missing;
    for (;;) {
        const QString prefix = u'/' + parts.join(u'/');
        if (const auto real = realPath(prefix)) {
            if (missing.isEmpty()) return *real;
            std::reverse(missing.begin(), missing.end());
            return QDir::cleanPath(*real + u'/' + missing.join(u'/'));
        }
        if (parts.isEmpty()) return QDir::cleanPath(absolute);
        missing.append(parts.takeLast());
    }
}

// Linux has no security-scoped access to start: the folder counts as started when the process may
// list and enter it.
bool startAccess(const QString& path) {
    return ::access(QFile::encodeName(path).constData(), R_OK | X_OK) == 0;
}

}  // namespace

ScopedFolderAccessChannel::ScopedFolderAccessChannel(QObject* parent) : QObject(parent) {}

MethodResult ScopedFolderAccessChannel::handle(const MethodCall& call) {
    const QVariantMap arguments =
        call.arguments.metaType().id() == QMetaType::QVariantMap ? call.arguments.toMap() : QVariantMap{};
    if (call.method == u"covers") return MethodResult::success(coversCall(arguments));
    if (call.method == u"restore") return MethodResult::success(restoreCall(arguments));
    if (call.method == u"bookmark") return MethodResult::success(bookmarkCall(arguments));
    if (call.method == u"release") {
        releaseCall(arguments);
        return MethodResult::success();
    }
    return MethodResult::notImplemented();
}

std::optional<QString> ScopedFolderAccessChannel::standardizedRawPath(const QVariantMap& arguments) {
    const QVariant value = arguments.value(QStringLiteral("path"));
    const QString text = isText(value) ? value.toString() : QString();
    if (text.trimmed().isEmpty()) return std::nullopt;
    return QDir::isAbsolutePath(text) ? text : QDir::current().absoluteFilePath(text);
}

std::optional<QString> ScopedFolderAccessChannel::standardizedFolderPath(const QVariantMap& arguments) {
    const QVariant value = arguments.value(QStringLiteral("path"));
    // Spaces belong to the name: a path is never trimmed, only refused when it is nothing else.
    const QString text = isText(value) ? value.toString() : QString();
    if (text.trimmed().isEmpty()) return std::nullopt;
    return cleanAbsolute(text);
}

bool ScopedFolderAccessChannel::covers(const QString& folder, const QString& path) {
    if (path == folder) return true;
    // The root folder is the one key that already ends in a slash; it covers every absolute path.
    if (folder.endsWith(u'/')) return path.startsWith(folder);
    return path.size() > folder.size() && path.startsWith(folder) && path[folder.size()] == u'/';
}

QVariant ScopedFolderAccessChannel::coversCall(const QVariantMap& arguments) const {
    const auto path = standardizedRawPath(arguments);
    if (!path) return false;
    const QString real = canonicalPath(*path);
    for (auto it = _open.cbegin(); it != _open.cend(); ++it)
        if (covers(it.value(), real)) return true;
    return false;
}

QVariant ScopedFolderAccessChannel::bookmarkCall(const QVariantMap& arguments) {
    const auto path = standardizedFolderPath(arguments);
    if (!path) return {};
    const QString real = canonicalPath(*standardizedRawPath(arguments));
    QString chosen;
    for (auto it = _bookmarks.cbegin(); it != _bookmarks.cend(); ++it)
        if (covers(_open.value(it.key()), real) && it.key().size() > chosen.size()) chosen = it.key();
    if (!chosen.isEmpty())
        return QVariantMap{{QStringLiteral("path"), chosen},
                           {QStringLiteral("bookmark"), _bookmarks.value(chosen)}};
    // No held folder covers the path. Linux has no picker-granted bookmark to report, so a folder the
    // user just granted gets its first bookmark here, and is held from now on as a restored one is.
    const auto folder = identifyFolder(*path);
    if (!folder) return {};
    return holdFolder(folder->path);
}

QVariant ScopedFolderAccessChannel::restoreCall(const QVariantMap& arguments) {
    const QVariant value = arguments.value(QStringLiteral("bookmark"));
    if (!isText(value)) return {};
    const auto folder = resolveFolderBookmark(value.toString(), BookmarkKey::current());
    if (!folder) return {};
    return holdFolder(folder->path);
}

QVariantMap ScopedFolderAccessChannel::holdFolder(const QString& path) {
    const QString key = cleanAbsolute(path);
    if (!_open.contains(key)) {
        _open.insert(key, path);
        if (startAccess(path)) _started.insert(key);
    }
    if (const auto folder = identifyFolder(path)) {
        const QString bookmark = makeFolderBookmark(*folder, BookmarkKey::current());
        if (!bookmark.isEmpty()) _bookmarks.insert(key, bookmark);
    }
    QVariantMap answer{{QStringLiteral("path"), key}};
    if (_bookmarks.contains(key)) answer.insert(QStringLiteral("bookmark"), _bookmarks.value(key));
    return answer;
}

void ScopedFolderAccessChannel::releaseCall(const QVariantMap& arguments) {
    const auto path = standardizedFolderPath(arguments);
    if (!path || !_open.remove(*path)) return;
    _bookmarks.remove(*path);
    // Nothing to stop on Linux: access was never more than the process's own rights.
    _started.remove(*path);
}

}  // namespace tovik::host
