#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tovik::rovivod_ai {

// The moving, copying, folder making and deleting under the move, copy, folder, delete, patch and
// bulk tools. Each path's folder is opened once and judged against the grants by where its
// descriptor really leads (contained::openFolder); every step after that is made relative to the
// open folders with links never followed, so a folder swapped for a link after the check leads
// nowhere. Nothing replaces an existing entry: copies create their target exclusively and renames
// refuse an existing name. Blocking.
namespace file_ops {

enum class Result { ok, exists, missing, notRegular, tooMany, escaped, failed };

struct Outcome {
    Result result = Result::failed;
    std::optional<QString> refusal;  // with escaped: the containment text
    bool created = false;            // makeFolder: the folder was made by this call

    bool ok() const { return result == Result::ok; }
};

// Copies one regular file to a new path, keeping its permission bits; the copy is synced and its
// length checked before it counts. The target's missing parent folders are made.
Outcome copyFile(const QString& from, const QString& to, const QStringList& grants);

// Copies a regular file, or a folder tree (links and special files skipped, empty folders kept) of
// at most `maxFiles` files; the file after the limit ends the copy with tooMany. The target's missing
// parent folders are made.
Outcome copy(const QString& from, const QString& to, int maxFiles, const QStringList& grants);

// Renames without replacing, making the target's missing parent folders. Across file systems,
// copies, checks the copy against the source (every file's length and SHA-256), and only then
// deletes the source.
Outcome move(const QString& from, const QString& to, const QStringList& grants);

// Makes a folder and its missing parents; `created` tells whether it was there already.
Outcome makeFolder(const QString& path, const QStringList& grants);

// Deletes one regular file; a folder, a link or anything else is refused with notRegular.
Outcome removeFile(const QString& path, const QStringList& grants);

}  // namespace file_ops

}  // namespace tovik::rovivod_ai
