#pragma once

#include "rovivod_ai/src/domain/index/file_index_entry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tovik::rovivod_ai {

class IndexExclusionStore;

// The file-system reads of the index and of the walking tools, on POSIX calls: folders are opened
// without following a link in their last component and checked against the real path of the walk's
// root, so a folder swapped for a link mid-walk leads nowhere; pseudo file systems (/proc, /sys and
// the like) are never listed. Blocking: run off the UI thread.
namespace index_disk {

// A direct child as the listing reports it: a link is never a folder.
struct Child {
    QString path;
    QString name;
    bool directory = false;
    bool symlink = false;
};

// Size and time as the index records them; a missing entry reads size -1 and time 0.
struct Status {
    qint64 size = -1;
    qint64 modified = 0;
    qint64 changed = 0;  // the status change time, milliseconds
    bool exists = false;
    bool directory = false;  // the entry itself, links not followed
};

// Milliseconds since the epoch, the floor of the microseconds divided by 1000.
qint64 millis(qint64 seconds, qint64 nanoseconds);

// An error's text for the failure lists.
QString errorText(int error);

// The real path of a folder, links resolved; none when it cannot be resolved.
std::optional<QString> realPath(const QString& path);

// The real folder every open below `folder` must stay inside (the `rootReal` of the calls below): the
// real path of the outermost of `grants` that covers `folder`, so a folder inside the grant swapped
// for a link later leads nowhere; the real path of `folder` itself when no grant covers it (a folder
// the person approved by name). None when it cannot be resolved or lies in a refused place.
std::optional<QString> anchoredRoot(const QString& folder, const QStringList& grants);

// Status of `path`. A link reports its target when the target lies inside `rootReal` (the real path
// of the walk's root) and the status of a missing entry otherwise, so nothing about a file outside
// the granted folder reaches the index; the entry itself is judged by where its descriptor leads,
// so a folder on the way swapped for a link reads as missing too. An empty `rootReal` allows any
// target. Errors other than a missing entry answer none with `error` set.
std::optional<Status> status(const QString& path, const QString& rootReal, int* error = nullptr);
// The entry itself, links not followed; none on an error (a missing entry is a status).
std::optional<Status> linkStatus(const QString& path, int* error = nullptr);

// Whether `path` is `rootReal` or lies below it (both real paths); an empty `rootReal` holds all.
bool inside(const QString& rootReal, const QString& path);

// The folder's own modification time in milliseconds (0 when missing); none on an error.
std::optional<qint64> modifiedOf(const QString& folder);

// Lists a folder's direct children. None with `error` set when the folder cannot be opened, is a
// link (unless it is the root itself) or lies outside `rootReal` once its links are resolved; a
// pseudo file system and a refused place (~/.ssh in a granted home) list as empty. A failure
// part-way returns what was read with `error` set.
std::optional<QList<Child>> list(const QString& folder, const QString& rootReal, int* error,
                                 bool isRoot = false);

// Reads a regular file whole (at most `maxBytes`), not following a link in its last component and
// only when the opened file really lies inside `rootReal` and outside the refused places (ELOOP
// otherwise). An empty `rootReal` holds it to the refused places alone.
std::optional<QByteArray> readRegular(const QString& path, const QString& rootReal, qint64 maxBytes,
                                      int* error);

// Regular files read below one folder through its descriptor: each open resolves the path beneath
// the folder with no link on the way (openat2), so what is read lies inside it whatever is swapped
// meanwhile, without asking the kernel for each file's real path; the refused places are asked per
// file only when one lies below the folder. Where openat2 is refused (an older kernel, a sandbox)
// a read falls back to readRegular. Reads may run on several threads at once.
class FolderReader {
  public:
    // The folder must lie inside `rootReal` once its links are resolved, outside the refused places;
    // otherwise every read fails.
    FolderReader(const QString& folder, const QString& rootReal);
    // The folder at `relative` below `outer`'s (names joined by '/', no "." or ".."), opened beneath
    // its descriptor with no link on the way: inside it by construction, so its real path is asked
    // for only when `outer` holds a refused place.
    FolderReader(const FolderReader& outer, QStringView relative);
    ~FolderReader();
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    // The file at `relative` below the folder (names joined by '/', no "." or ".."), whole, into
    // `bytes` (its storage kept for the next read); false with `error` set as readRegular would.
    bool read(QStringView relative, qint64 maxBytes, QByteArray& bytes, int* error) const;

  private:
    void openChecked();

    int _fd = -1;
    QString _folder;      // as given, for the fallback
    QString _folderReal;  // the real path, joined with `relative` for the refused places
    QString _rootReal;
    bool _askEach = true;  // a refused place lies below the folder
};

// The index entry of a listed child, without text; none when its path does not normalise, lies
// inside a skipped name, has a skipped name or cannot be read.
std::optional<FileIndexEntry> readIndexEntry(const Child& child, const QString& rootReal = QString());

// Walks below `root` depth first without following links, every listing held inside `rootReal`,
// calling `visit` for each child until it answers false. Answers false when a listing failed (the
// walk then stops).
bool walk(const QString& root, const QString& rootReal, const std::function<bool(const Child&)>& visit);

}  // namespace index_disk

}  // namespace tovik::rovivod_ai
