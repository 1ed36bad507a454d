#pragma once

#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>

namespace tovik::rovivod_ai {

// The folder a folder tool works in: the path argument placed, the folder refusals of the base and
// where the folder really leads, in that order.
struct PlacedFolder {
    std::optional<QString> refusal;
    std::optional<QString> folder;
};
PlacedFolder placeFolder(const DesktopFolderTool& tool, const ToolArguments& arguments, bool mustExist,
                         bool requireArgument = true);

// A file a tool reads: the path argument placed, its folder checked (it need not exist) and where it
// really leads, and a regular file (links not followed) with its size.
struct PlacedRegularFile {
    std::optional<QString> refusal;
    std::optional<QString> path;
    qint64 size = -1;
};
PlacedRegularFile placeRegularFile(const DesktopFolderTool& tool, const ToolArguments& arguments);

// The digest of a file read as a stream without following a link, only when the opened file really
// lies inside `rootReal` and outside the refused places; none otherwise or on an error.
std::optional<QByteArray> digestOf(const QString& path, const QString& rootReal,
                                   QCryptographicHash::Algorithm algorithm);

// Where `folder` really leads, when that lies inside the real folder of the grants that cover it
// (index_disk::anchoredRoot): the `rootReal` for the facts and reads of the entries in it. None
// otherwise.
std::optional<QString> heldFolder(const QString& folder, const QStringList& grants);
// A regular file read whole (index_disk::readRegular, at most `maxBytes`), held inside the real
// folder heldFolder gives for its parent; none otherwise, with `error` set (ELOOP when not held).
std::optional<QByteArray> readHeldFile(const QString& path, const QStringList& grants, qint64 maxBytes,
                                       int* error);

// A folder itself, links not followed; a file-system error counts as not a folder.
bool isFolderNoFollow(const QString& path);

// What a path names, links not followed; none when it cannot be read (missing or otherwise).
// `size`, when given, receives the entry's size for any kind but none.
enum class EntryKind { none, file, folder, other };
EntryKind entryKindOf(const QString& path, qint64* size = nullptr);

// The last segment of a path; the path itself when it has no slash or ends with one.
QString displayName(const QString& path);
// The extension of the path's last segment, lower-cased and without its dot; "" for none or a
// trailing dot.
QString extensionOf(const QString& path);

// Local ISO-8601 time without a zone: milliseconds always, microseconds only when not zero.
QString localTimeText(qint64 seconds, qint64 nanoseconds);
// The modification time text of the entry itself (links not followed), or none on an error.
std::optional<QString> modifiedTextOf(const QString& path, bool* regular = nullptr);

// One run of a program with an argument list (no shell), awaited. Blocking: call off the UI thread.
struct ProgramRun {
    bool started = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};
ProgramRun runProgram(const QString& program, const QStringList& arguments, int timeoutMs = 30000);

// "*" any run, "?" one character, neither crossing a line break; both lower-cased first. Without
// wildcards, the name contains the query.
bool matchesSearchFileName(const QString& name, const QString& query);
// The same with the query already lower-cased, for loops over many names.
bool matchesLoweredQuery(const QString& name, const QString& loweredQuery);

// Files the desktop lists as recently used (the freedesktop recently-used.xbel), newest first.
struct UsedFile {
    QString path;
    QDateTime usedAt;
};
QList<UsedFile> recentlyUsedFiles();

}  // namespace tovik::rovivod_ai
