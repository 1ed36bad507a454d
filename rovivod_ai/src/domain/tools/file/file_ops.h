#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace tovik::rovivod_ai {

// The moving and copying under the move, copy and bulk tools. Nothing here replaces an existing
// entry: copies create their target exclusively and renames refuse an existing name, so a file that
// appears between the check and the write is left alone. Links are never followed. Blocking.
namespace file_ops {

enum class Result { ok, exists, tooMany, failed };

// Copies one regular file to a new path (the parent must exist), keeping its permission bits; the
// copy is synced and its length checked before it counts.
Result copyFile(const QString& from, const QString& to);

// Copies a folder tree (links and special files skipped, empty folders kept), at most `maxFiles`
// files; the file after the limit ends the copy with tooMany.
Result copyTree(const QString& from, const QString& to, int maxFiles);

// Renames without replacing. Across file systems, copies, checks the copy against the source
// (every file's length and SHA-256), and only then deletes the source.
Result move(const QString& from, const QString& to);

// The parent folders of a path, made as needed (links on the way are not followed).
bool makeParents(const QString& path);

}  // namespace file_ops

}  // namespace tovik::rovivod_ai
