/*
 * Turns access kinds into names and back; the way back compares against the forward mapping, so
 * both share one spelling.
 */
#include "rovivod_ai/src/domain/grants/folder_access.h"

namespace tovik::rovivod_ai {

QString folderAccessName(FolderAccess access) {
    switch (access) {
        case FolderAccess::read:
            return QStringLiteral("read");
        case FolderAccess::write:
            return QStringLiteral("write");
        case FolderAccess::drives:
            return QStringLiteral("drives");
        case FolderAccess::confirm:
            return QStringLiteral("confirm");
    }
    return QStringLiteral("read");
}

std::optional<FolderAccess> folderAccessFromName(const QString& name) {
    // A new kind must be listed here too, or its name is not recognised. Matching is
    // case-sensitive.
    for (auto access : {FolderAccess::read, FolderAccess::write, FolderAccess::drives, FolderAccess::confirm})
        if (folderAccessName(access) == name) return access;
    return std::nullopt;
}

}  // namespace tovik::rovivod_ai
