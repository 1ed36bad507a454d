#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tovik::rovivod_ai {

// The desktop's Trash as freedesktop.org's Trash layout has it: files/ and info/ with a
// .trashinfo per item in the user's data folder ($XDG_DATA_HOME/Trash), and a top-level trash on
// other mounts ($topdir/.Trash/$uid when the administrator made it sticky, else $topdir/.Trash-$uid).
// Blocking: call off the UI thread.
namespace trash {

// The home trash folder ($XDG_DATA_HOME/Trash, else ~/.local/share/Trash); none without a home.
std::optional<QString> homeTrash();

// Moves a file or folder (not followed when a link) into the trash of its mount. The item's folder
// is opened once and judged against the grants (contained::openFolder) and the item moves relative
// to that descriptor, so a folder swapped for a link meanwhile sends nothing outside to the trash.
// None on success, else the reason.
std::optional<QString> moveToTrash(const QString& path, const QStringList& grants);

// One trashed regular file that may come back.
struct TrashedFile {
    QString file;          // in the trash's files/
    QString info;          // its .trashinfo
    QString originalPath;  // where it was, as recorded (normalised)
    QString deletedAt;     // the recorded deletion date, as written
};

enum class RestoreStatus { restored, notFound, ambiguous, failed };

struct TrashMatch {
    RestoreStatus status = RestoreStatus::notFound;  // restored: `item` is the one
    TrashedFile item;
};

// The trashed regular file whose original name is the target's name (the one that was at `target`
// when several share the name), among those whose recorded original path lies inside one of
// `grantFolders`: an item from anywhere else (a key from ~/.ssh, say) never comes back through a
// grant.
TrashMatch findRestorable(const QString& target, const QStringList& grantFolders);
// Brings that item back to `target`, never over an existing entry.
RestoreStatus restore(const QString& target, const QStringList& grantFolders);

}  // namespace trash

}  // namespace tovik::rovivod_ai
