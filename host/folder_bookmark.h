#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace tovik::host {

// A folder as the file system knows it: its canonical path and the device and inode behind it.
struct FolderIdentity {
    QString path;
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const FolderIdentity&) const = default;
};

// The identity of the directory at `path` (symbolic links resolved), or none when it is not an
// existing directory.
std::optional<FolderIdentity> identifyFolder(const QString& path);

// Linux form of a folder bookmark: an opaque Base64 text (standard alphabet, padded) of a small
// versioned record holding the identity and a keyed check (HMAC-SHA256 under `key`, the install's
// bookmark key), so that a damaged text, or one built by hand, is refused. Empty when `key` is.
QString makeFolderBookmark(const FolderIdentity& folder, const QByteArray& key);

// Reads a bookmark text without touching the file system; none when it is not one of ours, damaged
// or not made under `key`.
std::optional<FolderIdentity> readFolderBookmark(const QString& text, const QByteArray& key);

// Resolves a bookmark to the folder's identity now: refused when the folder is gone, no longer a
// directory, or another folder (other device or inode) stands at its path.
std::optional<FolderIdentity> resolveFolderBookmark(const QString& text, const QByteArray& key);

}  // namespace tovik::host
